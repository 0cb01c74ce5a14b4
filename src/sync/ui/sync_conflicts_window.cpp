#include "sync/ui/sync_conflicts_window.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "platform/shell.h"
#include "platform/sound_cues.h"
#include "widgets/accessible_controls.h"

namespace mirokata {
namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

}  // namespace

SyncConflictsWindow::SyncConflictsWindow(const Services& services,
                                         std::string folder, QWidget* parent)
    : QWidget(parent, Qt::Window),
      services_(services),
      folder_(std::move(folder)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(U("同期の競合"));
  setAccessibleName(windowTitle());

  list_ = Named(new QListWidget, "競合の控え",
                "同期で両方が変わっていた予定の、サーバー側の控え(新しい順)");
  preview_ = Named(new QPlainTextEdit, "控えの内容");
  preview_->setReadOnly(true);
  preview_->setLineWrapMode(QPlainTextEdit::NoWrap);
  status_ = Named(new QLabel, "競合の件数");
  open_ =
      NamedButton("開く", "選んだ控えを関連付けられたプログラムで開きます。");
  QPushButton* refresh = NamedButton("更新", "一覧を読み直します。");
  QPushButton* close_button = NamedButton("閉じる");

  auto* splitter = new QSplitter(Qt::Horizontal);
  splitter->addWidget(list_);
  splitter->addWidget(preview_);
  splitter->setStretchFactor(1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(open_);
  buttons->addWidget(refresh);
  buttons->addStretch(1);
  buttons->addWidget(close_button);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(splitter, 1);
  layout->addWidget(status_);
  layout->addLayout(buttons);

  connect(list_, &QListWidget::currentRowChanged, this,
          [this] { ShowSelected(); });
  connect(list_, &QListWidget::itemDoubleClicked, this,
          [this] { OpenSelected(); });
  connect(open_, &QPushButton::clicked, this, [this] { OpenSelected(); });
  connect(refresh, &QPushButton::clicked, this, [this] { Refresh(); });
  connect(close_button, &QPushButton::clicked, this, &QWidget::close);
  resize(720, 420);
  Refresh();
}

void SyncConflictsWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (services_.cues) services_.cues->Play("ope");
}

void SyncConflictsWindow::Refresh() {
  const QString chosen =
      list_->currentItem() ? list_->currentItem()->text() : QString();
  QFileInfoList files =
      QDir(QString::fromStdString(folder_))
          .entryInfoList({"*.ics"}, QDir::Files | QDir::Hidden);
  // Newest first; the name decides between files of one second.
  std::sort(files.begin(), files.end(),
            [](const QFileInfo& a, const QFileInfo& b) {
              const QDateTime ta = a.lastModified(), tb = b.lastModified();
              if (ta != tb) return ta > tb;
              return a.fileName() > b.fileName();
            });
  const QSignalBlocker quiet(list_);
  list_->clear();
  int row = files.isEmpty() ? -1 : 0;
  for (const QFileInfo& f : files) {
    if (f.fileName() == chosen) row = list_->count();
    list_->addItem(f.fileName());
  }
  list_->setCurrentRow(row);
  status_->setText(files.isEmpty() ? U("競合の控えはありません。")
                                   : U("競合の控え %1件").arg(files.size()));
  ShowSelected();
}

QStringList SyncConflictsWindow::names() const {
  QStringList out;
  for (int i = 0; i < list_->count(); ++i) out << list_->item(i)->text();
  return out;
}

void SyncConflictsWindow::SelectRow(int row) { list_->setCurrentRow(row); }

int SyncConflictsWindow::current_row() const { return list_->currentRow(); }

QString SyncConflictsWindow::preview_text() const {
  return preview_->toPlainText();
}

QString SyncConflictsWindow::PathOf(int row) const {
  if (row < 0 || row >= list_->count()) return {};
  return QString::fromStdString(folder_) + "/" + list_->item(row)->text();
}

void SyncConflictsWindow::ShowSelected() {
  const QString path = PathOf(list_->currentRow());
  open_->setEnabled(!path.isEmpty());
  if (path.isEmpty()) {
    preview_->clear();
    return;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    preview_->setPlainText(U("読み込めません: ") + file.errorString());
    return;
  }
  // A huge copy shows its beginning; the rest is for the opened program.
  QByteArray bytes = file.read(kPreviewBytes);
  QString text = QString::fromUtf8(bytes);
  if (!file.atEnd()) text += U("\n…");
  preview_->setPlainText(text);
}

bool SyncConflictsWindow::OpenSelected() {
  const QString path = PathOf(list_->currentRow());
  if (path.isEmpty() || !services_.shell) return false;
  return services_.shell->OpenDocument(path.toStdString());
}

}  // namespace mirokata
