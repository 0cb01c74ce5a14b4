#include "sync/ui/sync_page.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QUrl>
#include <QVBoxLayout>
#include <utility>

#include "base/settings_file.h"
#include "sync/ui/sync_module.h"
#include "widgets/accessible_controls.h"

namespace mirokata {
namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

constexpr char kRunningText[] = "同期しています…";
constexpr char kNoAddressMessage[] =
    "同期先のアドレスを http:// か https:// で始めて入力してください。";

bool IsWebAddress(const QString& text) {
  const QUrl url(text.trimmed());
  return url.isValid() && !url.host().isEmpty() &&
         (url.scheme() == "http" || url.scheme() == "https");
}

}  // namespace

SyncPreferencesPage::SyncPreferencesPage(std::shared_ptr<SyncService> service)
    : service_(std::move(service)) {}

QWidget* SyncPreferencesPage::Widget(QWidget* parent) {
  widget_ = new QWidget(parent);
  widget_->setAccessibleName(U("同期"));
  use_ = Named(
      new QCheckBox(U("CalDAVサーバーと同期する")), "CalDAVサーバーと同期する",
      "データフォルダの予定をCalDAVのカレンダーと双方向に同期します。");
  url_ = Named(new QLineEdit, "カレンダーのアドレス",
               "同期するカレンダー(コレクション)のアドレス");
  url_->setPlaceholderText(U("https://example.org/dav/calendars/user/cal/"));
  user_ = Named(new QLineEdit, "ユーザー名");
  password_ = Named(new QLineEdit, "パスワード",
                    "設定ファイルには平文で書かれません。");
  password_->setEchoMode(QLineEdit::Password);
  interval_ =
      NamedNumberBox("同期の間隔(分)", kMinSyncInterval, kMaxSyncInterval);
  interval_->setValue(kDefaultSyncInterval);
  sync_now_ = NamedButton("今すぐ同期", "いま表示している設定で同期します。");
  result_ = Named(new QLabel, "最後の同期の結果");
  result_->setWordWrap(true);
  result_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* form = new QFormLayout;
  form->addRow(use_);
  form->addRow(U("アドレス"), url_);
  form->addRow(U("ユーザー名"), user_);
  form->addRow(U("パスワード"), password_);
  form->addRow(U("間隔(分)"), interval_);
  auto* layout = new QVBoxLayout(widget_);
  layout->addLayout(form);
  layout->addWidget(sync_now_, 0, Qt::AlignLeft);
  layout->addWidget(result_);
  layout->addStretch(1);

  QObject::connect(password_, &QLineEdit::textEdited, widget_,
                   [this] { password_edited_ = true; });
  QObject::connect(sync_now_, &QPushButton::clicked, widget_,
                   [this] { SyncNow(); });
  QObject::connect(service_.get(), &SyncService::Started, widget_,
                   [this] { ShowRunning(true); });
  QObject::connect(service_.get(), &SyncService::Finished, widget_,
                   [this](const QString& line) {
                     ShowRunning(false);
                     if (result_) result_->setText(line);
                   });
  return widget_;
}

void SyncPreferencesPage::Load(Settings& settings) {
  loaded_ = ReadSyncSettings(settings);
  loaded_password_.clear();
  password_edited_ = false;
  if (!widget_) return;
  use_->setChecked(loaded_.use);
  url_->setText(QString::fromStdString(loaded_.url));
  user_->setText(QString::fromStdString(loaded_.user));
  interval_->setValue(loaded_.interval);
  password_->clear();
  result_->setText(service_->last_result());
  ShowRunning(service_->running());
  // A keyring may answer later; the user's typing wins over it.
  QPointer<QLineEdit> field = password_;
  service_->secrets().Read(
      kSyncSecretAccount, [this, field](std::optional<std::string> password) {
        if (!field || password_edited_) return;
        loaded_password_ = password.value_or("");
        field->setText(QString::fromStdString(loaded_password_));
      });
}

SyncSettings SyncPreferencesPage::Shown() const {
  SyncSettings shown = loaded_;
  if (!widget_) return shown;
  shown.use = use_->isChecked();
  shown.url = url_->text().trimmed().toStdString();
  shown.user = user_->text().toStdString();
  shown.interval = interval_->value();
  return shown;
}

std::string SyncPreferencesPage::Validate() {
  if (!widget_ || !use_->isChecked()) return {};
  if (!IsWebAddress(url_->text())) return kNoAddressMessage;
  return {};
}

void SyncPreferencesPage::Save(SettingsBatch& batch) {
  if (!widget_) return;
  const SyncSettings shown = Shown();
  // Untouched, the page adds nothing to the file.
  if (!(shown == loaded_)) WriteSyncSettings(batch, shown);
  const std::string password = password_->text().toStdString();
  if (password_edited_ && password != loaded_password_) {
    service_->secrets().Write(kSyncSecretAccount, password, {});
  }
  loaded_ = shown;
  loaded_password_ = password;
  password_edited_ = false;
}

void SyncPreferencesPage::SyncNow() {
  if (!widget_) return;
  if (!IsWebAddress(url_->text())) {
    result_->setText(U(kNoAddressMessage));
    return;
  }
  SyncTarget target;
  target.url = QUrl(url_->text().trimmed());
  target.user = user_->text();
  target.password = password_->text();
  service_->SyncNow(std::move(target));
}

void SyncPreferencesPage::ShowRunning(bool running) {
  if (!widget_) return;
  sync_now_->setEnabled(!running);
  if (running) result_->setText(U(kRunningText));
}

}  // namespace mirokata
