#include "notes/ui/memo_sort_window.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>

#include "base/window_placement.h"
#include "platform/messages.h"
#include "platform/screen.h"
#include "platform/sound_cues.h"
#include "widgets/accessible_controls.h"

namespace mirokata {
namespace {

constexpr char kSection[] = "Memo_chg";
constexpr int kWidth = 517;
constexpr int kDesignHeight = 282;

QString U(const char* text) { return QString::fromUtf8(text); }

}  // namespace

MemoSortWindow::MemoSortWindow(Services services, int category, QWidget* parent)
    : QDialog(parent),
      services_(std::move(services)),
      sort_(services_.settings->Open(), category) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(U("Memoの並び替え"));
  setAccessibleName(windowTitle());
  setWindowModality(Qt::WindowModal);

  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  auto* before = Named(new QGroupBox(U("並び替え前")), "並び替え前");
  auto* before_layout = new QVBoxLayout(before);
  left_choice_ =
      Named(new QComboBox, "移動元のメモ項目", "移動元のメモ項目を選択");
  left_list_ = Named(new QListWidget, "現在のメモ一覧",
                     "同一ﾒﾓ項目内でなければ､ 現在表示中のﾒﾓは移動できません｡");
  before_layout->addWidget(left_choice_);
  before_layout->addWidget(left_list_, 1);
  row->addWidget(before, 1);

  auto* middle = new QVBoxLayout;
  restart_ = NamedButton("やり直し");
  move_ = NamedButton("選択したMemoを移動");
  move_all_ = NamedButton("残り全てのMemoを移動");
  middle->addStretch();
  for (QPushButton* b : {restart_, move_, move_all_}) middle->addWidget(b);
  middle->addStretch();
  row->addLayout(middle);

  auto* after = Named(new QGroupBox(U("並び替え後")), "並び替え後");
  auto* after_layout = new QVBoxLayout(after);
  right_choice_ =
      Named(new QComboBox, "移動先のメモ項目", "移動先のメモ項目を選択");
  right_list_ =
      Named(new QListWidget, "並び替え後のメモ一覧", "Saveボタンで保存します｡");
  save_ = NamedButton("保存", "並び替えの設定を保存します｡");
  after_layout->addWidget(right_choice_);
  after_layout->addWidget(right_list_, 1);
  after_layout->addWidget(save_);
  row->addWidget(after, 1);
  layout->addLayout(row, 1);

  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  close_ = NamedButton("閉じる");
  bottom->addWidget(close_);
  layout->addLayout(bottom);
  status_ = Named(new QStatusBar, "状態");
  status_->setSizeGripEnabled(false);
  layout->addWidget(status_);

  const Settings s = settings().Open();
  for (int c = 0; c < kMemoCategoryCount; ++c) {
    const QString name = QString::fromStdString(MemoCategoryName(s, c));
    left_choice_->addItem(name);
    right_choice_->addItem(name);
  }
  left_choice_->setCurrentIndex(sort_.left());
  right_choice_->setCurrentIndex(sort_.right());

  help_ = {
      {close_,
       U("ウィンドウを閉じます。保存されていないものはキャンセルされます。")},
      {before, U("現在のメモ一覧です。")},
      {left_list_, U("現在のメモ一覧です。")},
      {after, U("Saveボタンを押すまで保存されません。")},
      {right_list_, U("Saveボタンを押すまで保存されません。")},
      {save_, U("Saveボタンを押すまで保存されません。")},
  };
  for (const auto& [widget, text] : help_) widget->installEventFilter(this);

  connect(left_choice_, &QComboBox::activated, this,
          [this](int c) { ChooseLeft(c); });
  connect(right_choice_, &QComboBox::activated, this,
          [this](int c) { ChooseRight(c); });
  connect(restart_, &QPushButton::clicked, this, &MemoSortWindow::Restart);
  connect(move_, &QPushButton::clicked, this, &MemoSortWindow::MoveSelected);
  connect(left_list_, &QListWidget::itemDoubleClicked, this,
          &MemoSortWindow::MoveSelected);
  connect(move_all_, &QPushButton::clicked, this, &MemoSortWindow::MoveAll);
  connect(save_, &QPushButton::clicked, this, &MemoSortWindow::Save);
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  connect(left_list_, &QListWidget::currentRowChanged, this,
          &MemoSortWindow::OnLeftSelected);

  // Only the height changes.
  setFixedWidth(kWidth);
  const int h = std::max(150, s.ReadInteger(kSection, "Height", kDesignHeight));
  resize(kWidth, h);
  Point at{s.ReadInteger(kSection, "left", 0),
           s.ReadInteger(kSection, "top", 0)};
  if (services_.screen) {
    const std::vector<ScreenRect> screens =
        services_.screen->AvailableGeometries();
    if (!screens.empty()) at = ClampToScreens(at, {kWidth, h}, screens);
  }
  move(at.left, at.top);
  ShowLists();
}

QString MemoSortWindow::status() const { return status_->currentMessage(); }

void MemoSortWindow::ShowLists() {
  auto fill = [](QListWidget* list, const std::vector<MemoEntry>& memos) {
    list->clear();
    for (const MemoEntry& m : memos)
      list->addItem(QString::fromStdString(m.title));
  };
  fill(left_list_, sort_.left_list());
  fill(right_list_, sort_.right_list());
  left_choice_->setCurrentIndex(sort_.left());
  right_choice_->setCurrentIndex(sort_.right());
  move_all_->setEnabled(sort_.CanMoveAll() && !sort_.left_list().empty());
  move_->setEnabled(false);
}

void MemoSortWindow::ChooseLeft(int category) {
  sort_.ChooseLeft(settings().Open(), category);
  save_->setEnabled(true);
  ShowLists();
}

void MemoSortWindow::ChooseRight(int category) {
  sort_.ChooseRight(settings().Open(), category);
  save_->setEnabled(true);
  ShowLists();
}

void MemoSortWindow::Restart() {
  sort_.Restart(settings().Open());
  save_->setEnabled(true);
  ShowLists();
}

void MemoSortWindow::OnLeftSelected() {
  move_->setEnabled(sort_.CanMove(settings().Open(), left_list_->currentRow()));
}

void MemoSortWindow::MoveSelected() {
  const int row = left_list_->currentRow();
  switch (sort_.MoveOne(settings().Open(), row)) {
    case MemoSort::Move::kMoved:
      ShowLists();
      left_list_->setCurrentRow(
          std::min(row, static_cast<int>(sort_.left_list().size()) - 1));
      break;
    case MemoSort::Move::kOpenMemo:
      if (services_.messages) {
        services_.messages->ShowNotice(
            {MessageKind::kInformation,
             "現在、このメモが開かれています。\nメモを閉じてから実行してくだ"
             "さい。\n（表示中のメモが移動できるのは同一項目内のみです。）",
             MessageButtons::kOk, this});
      }
      break;
    case MemoSort::Move::kNothing:
      break;
  }
}

void MemoSortWindow::MoveAll() {
  sort_.MoveAll();
  ShowLists();
}

void MemoSortWindow::Save() {
  if (services_.cues) services_.cues->Play("sav");
  const int written = sort_.Save(settings());
  ShowLists();
  if (written > 0) save_->setEnabled(false);
}

void MemoSortWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous() && services_.cues) services_.cues->Play("ope");
}

void MemoSortWindow::done(int result) {
  const QRect frame = frameGeometry();
  settings().Batch([&](SettingsBatch& b) {
    b.WriteInteger(kSection, "top", frame.top());
    b.WriteInteger(kSection, "left", frame.left());
    b.WriteInteger(kSection, "height", height());
  });
  if (services_.cues) services_.cues->Play("clo");
  QDialog::done(result);
}

bool MemoSortWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Enter) {
    const auto it = help_.find(watched);
    if (it != help_.end()) status_->showMessage(it->second);
  } else if (event->type() == QEvent::Leave) {
    status_->clearMessage();
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace mirokata
