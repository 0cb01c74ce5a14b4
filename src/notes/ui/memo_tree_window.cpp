#include "notes/ui/memo_tree_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "base/window_placement.h"
#include "notes/memo_store.h"
#include "notes/ui/memo_sort_window.h"
#include "notes/ui/memo_windows.h"
#include "picture/jpeg_jobs.h"
#include "picture/picture_loading.h"
#include "platform/color/color_value.h"
#include "platform/file_io.h"
#include "platform/messages.h"
#include "platform/screen.h"
#include "platform/sound_cues.h"
#include "richtext/ui/find_replace_dialog.h"
#include "richtext/ui/rich_text_editor.h"
#include "richtext/ui/rich_text_pane.h"
#include "richtext/ui/rich_text_tool_bar.h"
#include "widgets/accessible_controls.h"
#include "widgets/picture_chooser_dialog.h"

namespace mirokata {
namespace {

constexpr char kSection[] = "Memo_Tree";
constexpr int kDesignWidth = 536;
constexpr int kDesignHeight = 368;
constexpr int kDesignRichHeight = 139;
constexpr int kDesignTreeWidth = 267;
constexpr int kWhite = 0xFFFFFF;

constexpr char kBuiltStatus[] =
    "本のマークは未参照｡ メモは参照済､ 記入マークは操作可を意味します｡";
constexpr char kOpenStatus[] =
    "このメモは開かれているので削除､リネームは出来ません｡";
constexpr char kClosedStatus[] =
    "ダブルクリックでメモ表示｡ 間隔を開けたクリックでリネーム｡";

QString U(const char* text) { return QString::fromUtf8(text); }
QString Q(const std::string& text) { return QString::fromStdString(text); }

QColor FromStored(int value) {
  return ColorFromValue(static_cast<ColorValue>(value));
}

// 0 a book (not yet viewed), 1 the category, 2 a memo (viewed), 3 a pen
// (editable).
QIcon DrawIcon(int kind) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  switch (kind) {
    case 0:
      p.setBrush(QColor(150, 75, 30));
      p.setPen(QColor(90, 40, 10));
      p.drawRect(3, 1, 10, 13);
      p.setBrush(Qt::white);
      p.drawRect(11, 2, 2, 11);
      break;
    case 1:
      p.setBrush(QColor(240, 200, 60));
      p.setPen(QColor(150, 110, 20));
      p.drawRect(1, 4, 14, 10);
      p.drawRect(1, 2, 6, 3);
      break;
    case 2:
      p.setBrush(QColor(255, 255, 160));
      p.setPen(QColor(120, 120, 60));
      p.drawRect(2, 1, 11, 13);
      p.drawLine(4, 5, 11, 5);
      p.drawLine(4, 8, 11, 8);
      p.drawLine(4, 11, 9, 11);
      break;
    default:
      p.setBrush(QColor(255, 255, 160));
      p.setPen(QColor(120, 120, 60));
      p.drawRect(1, 2, 10, 12);
      p.setPen(QPen(QColor(30, 60, 200), 2));
      p.drawLine(6, 13, 14, 3);
      break;
  }
  return QIcon(pixmap);
}

}  // namespace

MemoTreeWindow::MemoTreeWindow(MemoTreeContext context)
    : QWidget(nullptr), context_(std::move(context)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(U("メモ一覧"));
  setAccessibleName(windowTitle());
  for (int i = 0; i < 4; ++i) icons_[i] = DrawIcon(i);
  Build();
  BuildMenus();
  Place();
  FollowMemoWindows();
}

MemoTreeWindow::~MemoTreeWindow() = default;

RichTextEditor* MemoTreeWindow::editor() const { return pane_->editor(); }

QString MemoTreeWindow::status() const { return status_->currentMessage(); }

void MemoTreeWindow::Build() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  columns_ = new QSplitter(Qt::Horizontal);
  columns_->setChildrenCollapsible(false);

  auto* left = new QWidget;
  auto* left_layout = new QVBoxLayout(left);
  left_layout->setContentsMargins(0, 0, 0, 0);
  tree_ = Named(new QTreeWidget, "メモの一覧");
  tree_->setHeaderHidden(true);
  tree_->setColumnCount(1);
  tree_->setEditTriggers(QAbstractItemView::SelectedClicked |
                         QAbstractItemView::EditKeyPressed);
  tree_->setContextMenuPolicy(Qt::CustomContextMenu);
  tree_->installEventFilter(this);
  connect(tree_, &QTreeWidget::currentItemChanged, this,
          &MemoTreeWindow::OnCurrentChanged);
  connect(tree_, &QTreeWidget::itemChanged, this,
          &MemoTreeWindow::OnItemChanged);
  connect(tree_, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item) {
            const auto node = SelectedNode();
            if (!node || node->category_node || tree_->currentItem() != item)
              return;
            OpenSelected(QApplication::keyboardModifiers() & Qt::ShiftModifier);
          });
  connect(tree_, &QTreeWidget::itemExpanded, this,
          [this] { UpdateSelectedIcon(); });
  connect(tree_, &QTreeWidget::itemCollapsed, this,
          [this] { UpdateSelectedIcon(); });
  connect(tree_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) {
            PrepareTreeMenu()->popup(tree_->viewport()->mapToGlobal(at));
          });
  left_layout->addWidget(tree_, 1);
  auto* buttons = new QHBoxLayout;
  add_ = NamedButton("追加", "新しいメモを作成します｡");
  delete_ = NamedButton("削除", "選択したメモを削除します｡");
  sort_ = NamedButton("並び替え", "メモの並び替えと移動をします｡");
  connect(add_, &QPushButton::clicked, this, &MemoTreeWindow::AddMemo);
  connect(delete_, &QPushButton::clicked, this,
          &MemoTreeWindow::DeleteSelected);
  connect(sort_, &QPushButton::clicked, this, [this] { OpenSortWindow(); });
  // The three share the column's width in thirds.
  for (QPushButton* b : {add_, delete_, sort_}) buttons->addWidget(b, 1);
  left_layout->addLayout(buttons);
  columns_->addWidget(left);

  frame_ = new QGroupBox;
  frame_->setAccessibleName(U("プレビュー"));
  auto* frame_layout = new QVBoxLayout(frame_);
  frame_layout->setContentsMargins(2, 2, 2, 2);
  caption_ = Named(new QLabel, "プレビューの状態");
  frame_layout->addWidget(caption_);
  rows_ = new QSplitter(Qt::Vertical);
  rows_->setChildrenCollapsible(false);
  pane_ = new RichTextPane(context_.services.settings);
  Named(pane_->editor(), "プレビュー");
  pane_->editor()->setContextMenuPolicy(Qt::CustomContextMenu);
  pane_->editor()->installEventFilter(this);
  connect(pane_->editor(), &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) {
            PreparePreviewMenu(false)->popup(
                pane_->editor()->viewport()->mapToGlobal(at));
          });
  connect(pane_, &RichTextPane::FormatChanged, this,
          [this] { pane_->editor()->document()->setModified(true); });
  rows_->addWidget(pane_);
  picture_ = Named(new QLabel, "画像");
  picture_->setAlignment(Qt::AlignCenter);
  picture_->setContextMenuPolicy(Qt::CustomContextMenu);
  picture_->setMinimumHeight(20);
  connect(picture_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) {
            PreparePreviewMenu(true)->popup(picture_->mapToGlobal(at));
          });
  picture_->hide();
  rows_->addWidget(picture_);
  frame_layout->addWidget(rows_, 1);
  columns_->addWidget(frame_);
  layout->addWidget(columns_, 1);

  status_ = Named(new QStatusBar, "状態");
  status_->setSizeGripEnabled(false);
  layout->addWidget(status_);

  auto shortcut = [this](const char* keys, FindReplaceDialog::Mode mode) {
    auto* s = new QShortcut(QKeySequence(U(keys)), this);
    connect(s, &QShortcut::activated, this,
            [this, mode] { FindReplaceDialog::Open(pane_->editor(), mode); });
  };
  shortcut("Ctrl+F", FindReplaceDialog::Mode::kFind);
  shortcut("Ctrl+R", FindReplaceDialog::Mode::kReplace);
}

QAction* MemoTreeWindow::FindAction(const QString& object_name) const {
  for (QMenu* menu : {preview_menu_, tree_menu_}) {
    if (QAction* a = menu->findChild<QAction*>(object_name)) return a;
  }
  return nullptr;
}

void MemoTreeWindow::BuildMenus() {
  auto add = [](QMenu* menu, const char* caption) {
    QAction* a = menu->addAction(U(caption));
    a->setObjectName(U(caption));
    return a;
  };
  auto sub = [](QMenu* menu, const char* caption, const char* name) {
    QMenu* m = menu->addMenu(U(caption));
    m->menuAction()->setObjectName(U(name));
    return m;
  };
  preview_menu_ = new QMenu(this);
  preview_menu_->setAccessibleName(U("プレビューのメニュー"));
  RichTextEditor* e = pane_->editor();
  connect(add(preview_menu_, "切り抜き(&T)"), &QAction::triggered, e,
          &QTextEdit::cut);
  QAction* copy = add(preview_menu_, "コピー(&C)");
  QAction* paste = add(preview_menu_, "貼り付け(&P)");
  connect(add(preview_menu_, "すべてを選択(&S)"), &QAction::triggered, e,
          &QTextEdit::selectAll);
  connect(add(preview_menu_, "やり直し(&U)"), &QAction::triggered, e,
          &QTextEdit::undo);
  connect(copy, &QAction::triggered, this, [this, copy, e] {
    if (copy->property("picture").toBool()) {
      if (!image_.isNull()) QApplication::clipboard()->setImage(image_);
      return;
    }
    e->copy();
  });
  connect(paste, &QAction::triggered, this, [this, paste, e] {
    if (paste->property("picture").toBool()) return PastePicture();
    e->paste();
  });
  preview_menu_->addSeparator();
  QMenu* text = sub(preview_menu_, "テキスト", "テキスト");
  QMenu* basic = sub(text, "基本属性の設定", "基本属性の設定");
  connect(add(basic, "フォント色"), &QAction::triggered, this,
          [this] { SetPreviewColor(false); });
  connect(add(basic, "背景色"), &QAction::triggered, this,
          [this] { SetPreviewColor(true); });
  QAction* read_only = add(basic, "読み取り専用");
  read_only->setCheckable(true);
  connect(read_only, &QAction::triggered, this,
          &MemoTreeWindow::ToggleReadOnly);
  connect(add(text, "名前を付けて保存"), &QAction::triggered, this, [this] {
    if (!source_) return;
    auto* dialog = new QFileDialog(
        this, QString(), Q(context_.memo_folder + "/" + source_->name + ".RTF"),
        U("Rich files (*.RTF);;Text files (*.TXT);;All files (*)"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& f) {
      const std::string bytes =
          f.toUpper().endsWith(".RTF")
              ? pane_->editor()->SaveRichText()
              : pane_->editor()->toPlainText().toLocal8Bit().toStdString();
      WriteFileAtomic(f.toStdString(), bytes, PublicFileMode());
    });
    dialog->open();
  });
  QAction* load = text->addAction(U("ファイルの読みこみ"));
  load->setObjectName("text_load");
  connect(load, &QAction::triggered, this, [this] {
    auto* dialog = new QFileDialog(
        this, QString(), QString(),
        U("Text files (*.TXT);;Rich files (*.RTF);;All files (*)"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& f) {
      std::string data;
      if (pane_->editor()->isReadOnly() ||
          ReadWholeFile(f.toStdString(), &data) != ReadResult::kOk) {
        return;
      }
      pane_->editor()->LoadRichText(data);
      pane_->editor()->document()->setModified(true);
      SavePreview();
    });
    dialog->open();
  });
  QMenu* pic = sub(preview_menu_, "画像メモ", "画像メモ");
  QAction* pic_load = pic->addAction(U("ファイルの読みこみ"));
  pic_load->setObjectName("picture_load");
  connect(pic_load, &QAction::triggered, this, &MemoTreeWindow::ChoosePicture);

  tree_menu_ = new QMenu(this);
  tree_menu_->setAccessibleName(U("メモ一覧のメニュー"));
  connect(add(tree_menu_, "題名の変更"), &QAction::triggered, this, [this] {
    if (QTreeWidgetItem* item = tree_->currentItem()) {
      if (item->flags() & Qt::ItemIsEditable) tree_->editItem(item);
    }
  });
  connect(add(tree_menu_, "新しいメモを開く"), &QAction::triggered, this,
          &MemoTreeWindow::AddMemo);
  connect(add(tree_menu_, "このメモを削除"), &QAction::triggered, this,
          &MemoTreeWindow::DeleteSelected);
  connect(add(tree_menu_, "並び変え"), &QAction::triggered, this,
          [this] { OpenSortWindow(); });
}

QMenu* MemoTreeWindow::PrepareTreeMenu() {
  FindAction(U("題名の変更"))
      ->setEnabled(add_->isEnabled() || delete_->isEnabled());
  FindAction(U("新しいメモを開く"))->setEnabled(add_->isEnabled());
  FindAction(U("このメモを削除"))->setEnabled(delete_->isEnabled());
  return tree_menu_;
}

QMenu* MemoTreeWindow::PreparePreviewMenu(bool on_picture) {
  const auto node = SelectedNode();
  const bool category = !node || node->category_node;
  const bool writable = !pane_->editor()->isReadOnly();
  const QMimeData* clip = QApplication::clipboard()->mimeData();
  QAction* copy = FindAction(U("コピー(&C)"));
  QAction* paste = FindAction(U("貼り付け(&P)"));
  copy->setProperty("picture", on_picture);
  paste->setProperty("picture", on_picture);
  FindAction(U("テキスト"))->setVisible(!on_picture);
  FindAction(U("画像メモ"))->setVisible(on_picture);
  const bool picture_file =
      !picture_path_.empty() && QFileInfo(Q(picture_path_)).isFile();
  for (const char* c : {"切り抜き(&T)", "すべてを選択(&S)", "やり直し(&U)"}) {
    FindAction(U(c))->setVisible(!on_picture && !category);
  }
  FindAction(U("すべてを選択(&S)"))->setVisible(!on_picture);
  FindAction(U("切り抜き(&T)"))->setEnabled(writable);
  FindAction(U("やり直し(&U)"))->setEnabled(writable);
  paste->setVisible(!category);
  if (on_picture) {
    paste->setEnabled(clip && clip->hasImage() && source_ && source_->editable);
    copy->setEnabled(picture_file);
  } else {
    paste->setEnabled(writable && clip && clip->hasText());
    copy->setEnabled(true);
  }
  FindAction(U("テキスト"))->setEnabled(!category);
  FindAction(U("画像メモ"))
      ->setEnabled(!category && source_ && source_->editable);
  FindAction(U("名前を付けて保存"))->setEnabled(!category);
  FindAction("text_load")->setEnabled(writable);
  QAction* read_only = FindAction(U("読み取り専用"));
  read_only->setEnabled(source_ && source_->editable);
  read_only->setChecked(node && !category &&
                        settings().ReadBool(node->name, "ReadOnly", false));
  return preview_menu_;
}

void MemoTreeWindow::Place() {
  const Settings s = settings().Open();
  const int w = std::max(200, s.ReadInteger(kSection, "Width", kDesignWidth));
  const int h = std::max(150, s.ReadInteger(kSection, "Height", kDesignHeight));
  resize(w, h);
  Point at{s.ReadInteger(kSection, "left", 0),
           s.ReadInteger(kSection, "top", 0)};
  if (context_.services.screen) {
    const std::vector<ScreenRect> screens =
        context_.services.screen->AvailableGeometries();
    if (!screens.empty()) at = ClampToScreens(at, {w, h}, screens);
  }
  move(at.left, at.top);
  const int tree_width =
      std::clamp(s.ReadInteger(kSection, "TreeWidth", kDesignTreeWidth), 20,
                 std::max(20, w - 40));
  columns_->setSizes({tree_width, std::max(20, w - tree_width)});
  const int rich =
      std::clamp(s.ReadInteger(kSection, "RichHeight", kDesignRichHeight), 20,
                 std::max(20, h - 60));
  rows_->setSizes({rich, std::max(20, h - rich)});
}

void MemoTreeWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous() || !nodes_.empty()) return;
  if (context_.services.cues) context_.services.cues->Play("ope");
  Reload();
}

void MemoTreeWindow::closeEvent(QCloseEvent* event) {
  SavePreview();
  const QRect frame = frameGeometry();
  const QList<int> columns = columns_->sizes();
  const QList<int> rows = rows_->sizes();
  settings().Batch([&](SettingsBatch& b) {
    b.WriteInteger(kSection, "top", frame.top());
    b.WriteInteger(kSection, "left", frame.left());
    b.WriteInteger(kSection, "Width", width());
    b.WriteInteger(kSection, "Height", height());
    if (!rows.isEmpty()) b.WriteInteger(kSection, "RichHeight", rows.front());
    if (!columns.isEmpty())
      b.WriteInteger(kSection, "TreeWidth", columns.front());
  });
  if (context_.services.cues) context_.services.cues->Play("clo");
  if (sort_window_) sort_window_->close();
  QWidget::closeEvent(event);
}

void MemoTreeWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::ActivationChange) return;
  if (isActiveWindow()) {
    pane_->tool_bar()->RefreshColorHistory();
  } else {
    SavePreview();
  }
}

bool MemoTreeWindow::eventFilter(QObject* watched, QEvent* event) {
  if (!pane_) return QWidget::eventFilter(watched, event);
  if ((watched == tree_ && event->type() == QEvent::FocusIn) ||
      (watched == pane_->editor() && event->type() == QEvent::FocusOut)) {
    SavePreview();
  }
  if (watched == pane_->editor() && event->type() == QEvent::MouseButtonPress)
    pane_->tool_bar()->RefreshColorHistory();
  return QWidget::eventFilter(watched, event);
}

void MemoTreeWindow::FollowMemoWindows() {
  if (!context_.memos) return;
  // A memo window opened, renamed or closed elsewhere: the tree follows,
  // so a preview never stays editable under an open window.
  auto reload_later = [this] {
    QMetaObject::invokeMethod(this, &MemoTreeWindow::Reload,
                              Qt::QueuedConnection);
  };
  auto follow = [this, reload_later](MemoWindow* window) {
    connect(window, &MemoWindow::TitleChanged, this, reload_later);
    // After `Show` has gone back to 0.
    connect(window, &MemoWindow::Closed, this, reload_later);
  };
  for (MemoWindow* w : context_.memos->windows()) follow(w);
  connect(context_.memos, &MemoWindows::Opened, this,
          [follow, reload_later](MemoWindow* window) {
            follow(window);
            reload_later();
          });
}

void MemoTreeWindow::Reload() {
  std::string keep_name;
  int keep_category = 0;
  bool keep_category_node = true;
  if (const auto node = SelectedNode()) {
    keep_name = node->name;
    keep_category = node->category;
    keep_category_node = node->category_node;
  }
  if (!deleting_) SavePreview();
  FillTree(keep_name, keep_category, keep_category_node);
}

void MemoTreeWindow::FillTree(const std::string& keep_name, int keep_category,
                              bool keep_category_node) {
  status_->showMessage(U(kBuiltStatus));
  reloading_ = true;
  ClearPreview();
  std::vector<bool> expanded(kMemoCategoryCount, false);
  for (size_t i = 0; i < nodes_.size(); ++i) {
    if (nodes_[i].category_node && items_[i]->isExpanded())
      expanded[nodes_[i].category] = true;
  }
  tree_->clear();
  items_.clear();
  nodes_ = BuildMemoTree(settings().Open());
  icon_numbers_.assign(nodes_.size(), 0);
  const Settings s = settings().Open();
  QTreeWidgetItem* parent = nullptr;
  int keep = -1;
  for (size_t i = 0; i < nodes_.size(); ++i) {
    const MemoTreeNode& n = nodes_[i];
    QTreeWidgetItem* item = n.category_node ? new QTreeWidgetItem(tree_)
                                            : new QTreeWidgetItem(parent);
    if (n.category_node) parent = item;
    item->setText(0, Q(n.caption));
    item->setIcon(0, icons_[0]);
    Qt::ItemFlags flags = item->flags();
    // Categories and closed memos can be renamed.
    if (n.category_node || !MemoIsOpen(s, n.name)) flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    items_.push_back(item);
    if (n.category == keep_category &&
        (keep_category_node ? n.category_node : n.name == keep_name)) {
      keep = static_cast<int>(i);
    }
  }
  for (size_t i = 0; i < nodes_.size(); ++i) {
    if (nodes_[i].category_node && expanded[nodes_[i].category])
      items_[i]->setExpanded(true);
  }
  if (keep < 0) keep = 0;
  selected_ = -1;
  if (!items_.empty()) {
    tree_->setCurrentItem(items_[keep]);
    tree_->scrollToItem(items_[keep]);
  }
  tree_->setFocus();
  reloading_ = false;
  selected_ = keep;
  ShowPreview();
}

void MemoTreeWindow::SelectNode(int index) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return;
  tree_->setCurrentItem(items_[index]);
}

std::optional<int> MemoTreeWindow::NodeOfMemo(const std::string& name) const {
  for (size_t i = 0; i < nodes_.size(); ++i) {
    if (!nodes_[i].category_node && nodes_[i].name == name)
      return static_cast<int>(i);
  }
  return std::nullopt;
}

std::optional<int> MemoTreeWindow::NodeOfCategory(int category) const {
  for (size_t i = 0; i < nodes_.size(); ++i) {
    if (nodes_[i].category_node && nodes_[i].category == category)
      return static_cast<int>(i);
  }
  return std::nullopt;
}

std::optional<MemoTreeNode> MemoTreeWindow::SelectedNode() const {
  if (selected_ < 0 || selected_ >= static_cast<int>(nodes_.size()))
    return std::nullopt;
  return nodes_[selected_];
}

int MemoTreeWindow::IconOf(int index) const {
  if (index < 0 || index >= static_cast<int>(icon_numbers_.size())) return -1;
  return icon_numbers_[index];
}

void MemoTreeWindow::OnCurrentChanged(QTreeWidgetItem* current,
                                      QTreeWidgetItem* previous) {
  if (reloading_) return;
  // The memo being left goes back to its file first.
  SavePreview();
  const auto at = std::find(items_.begin(), items_.end(), previous);
  if (at != items_.end()) SetIcon(static_cast<int>(at - items_.begin()), 0);
  const auto to = std::find(items_.begin(), items_.end(), current);
  selected_ = to == items_.end() ? -1 : static_cast<int>(to - items_.begin());
  ShowPreview();
}

void MemoTreeWindow::SetIcon(int index, int icon) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return;
  icon_numbers_[index] = icon;
  items_[index]->setIcon(0, icons_[icon]);
}

bool MemoTreeWindow::SelectedMemoOpen() const {
  const auto node = SelectedNode();
  if (!node || node->category_node) return false;
  return MemoIsOpen(settings().Open(), node->name) ||
         (context_.memos && context_.memos->Find(node->name));
}

void MemoTreeWindow::UpdateSelectedIcon() {
  const auto node = SelectedNode();
  if (!node) return;
  if (node->category_node) {
    SetIcon(selected_, items_[selected_]->isExpanded() ? 1 : 0);
    return;
  }
  const Settings s = settings().Open();
  if (!s.HasKey(node->name, "Show")) {
    SetIcon(selected_, 0);
  } else if (SelectedMemoOpen()) {
    SetIcon(selected_, 2);
    status_->showMessage(U(kOpenStatus));
  } else {
    SetIcon(selected_, 3);
    status_->showMessage(U(kClosedStatus));
  }
}

void MemoTreeWindow::ClearPreview() {
  ++picture_token_;
  source_.reset();
  image_ = QImage();
  picture_path_.clear();
  picture_->clear();
  picture_->hide();
  RichTextEditor* e = pane_->editor();
  e->SetPageColors(palette().color(QPalette::WindowText),
                   palette().color(QPalette::Window));
  e->LoadRichText("");
  pane_->SetReadOnly(true);
  pane_->tool_bar()->setEnabled(false);
  caption_->clear();
}

void MemoTreeWindow::ShowPreview() {
  ClearPreview();
  const auto node = SelectedNode();
  if (!node) return;
  if (node->category_node) {
    ShowCategoryPreview(*node);
  } else {
    ShowMemoPreview(*node);
  }
  pane_->tool_bar()->setEnabled(!pane_->editor()->isReadOnly());
  UpdateSelectedIcon();
}

void MemoTreeWindow::ShowCategoryPreview(const MemoTreeNode& node) {
  caption_->setText(U("項目内のメモ一覧"));
  caption_->setStyleSheet(QString());
  const Settings s = settings().Open();
  const MemoColors colors = MemoColorsOf(s, "Memo");
  RichTextEditor* e = pane_->editor();
  e->SetPageColors(FromStored(colors.font), FromStored(colors.back));
  QStringList titles;
  for (const MemoEntry& m : ReadMemoCategory(s, node.category).memos) {
    titles << Q(m.title);
  }
  e->setFont(font());
  e->setPlainText(titles.join('\n'));
  e->document()->setModified(false);
  pane_->SetReadOnly(true);
  add_->setEnabled(true);
  delete_->setEnabled(false);
}

void MemoTreeWindow::ShowMemoPreview(const MemoTreeNode& node) {
  add_->setEnabled(false);
  const bool open = SelectedMemoOpen();
  delete_->setEnabled(!open);
  const Settings s = settings().Open();
  const std::optional<int> number = MemoNumberOf(node.name);
  if (!number) return;
  RichTextEditor* e = pane_->editor();
  std::string data;
  const bool file = ReadWholeFile(MemoFilePath(context_.memo_folder, *number),
                                  &data) == ReadResult::kOk;
  if (file) {
    const int back = s.ReadInteger(node.name, "BackColor",
                                   s.ReadInteger("Memo", "BackColor", kWhite));
    const int text = s.ReadInteger(node.name, "FontColor",
                                   s.ReadInteger("Memo", "FontColor", 0));
    e->SetDefaultFace(Q(s.ReadString("Memo", "FontName", "ＭＳ Ｐゴシック")),
                      std::max(1, s.ReadInteger("Memo", "FontSize", 9)));
    e->SetPageColors(FromStored(text), FromStored(back));
    e->LoadRichText(data);
    caption_->setText(U("編集が可能です。"));
    caption_->setStyleSheet(QString());
  }
  const bool editable = file && !open;
  if (open) {
    caption_->setText(U("メモ表示中（編集不可）"));
    caption_->setStyleSheet("color: red");
  }
  pane_->SetReadOnly(!editable);
  source_ = MemoPreviewSource{node.name, file ? data : std::string(), editable};
  const std::string picture = s.ReadString(node.name, "BmpFile", "");
  if (!picture.empty() && QFileInfo(Q(picture)).isFile() &&
      context_.services.jpeg) {
    picture_path_ = picture;
    picture_->show();
    const int token = ++picture_token_;
    // A later selection drops this picture when it arrives.
    LoadPicture(*context_.services.jpeg, Q(picture), false, this,
                [this, token](QImage image) {
                  if (token != picture_token_) return;
                  image_ = std::move(image);
                  picture_->setPixmap(QPixmap::fromImage(image_));
                });
  }
}

MemoPreviewWrite MemoTreeWindow::SavePreview() {
  if (!source_ || deleting_) return MemoPreviewWrite::kNone;
  RichTextEditor* e = pane_->editor();
  const bool modified = e->document()->isModified();
  if (!modified) return MemoPreviewWrite::kNone;
  const std::string bytes = e->SaveRichText();
  const MemoPreviewWrite result = WriteMemoPreview(
      settings().Open(), context_.memo_folder, *source_, modified, bytes);
  if (result == MemoPreviewWrite::kWritten) {
    source_->loaded = bytes;
    e->document()->setModified(false);
  }
  return result;
}

void MemoTreeWindow::OpenSelected(bool shift) {
  const auto node = SelectedNode();
  if (!node || node->category_node || !context_.memos) return;
  // Written before the window reads the file.
  SavePreview();
  context_.memos->Open(node->category, node->name, shift);
  delete_->setEnabled(false);
  ShowPreview();
}

bool MemoTreeWindow::RenameSelected(const QString& caption) {
  const auto node = SelectedNode();
  if (!node) return false;
  bool done = false;
  if (node->category_node) {
    done =
        RenameMemoCategory(settings(), node->category, caption.toStdString());
  } else if (!SelectedMemoOpen()) {
    done = RenameMemo(settings(), node->category, node->name,
                      caption.toStdString());
  }
  QMetaObject::invokeMethod(this, &MemoTreeWindow::Reload,
                            Qt::QueuedConnection);
  return done;
}

void MemoTreeWindow::OnItemChanged(QTreeWidgetItem* item) {
  if (reloading_ || selected_ < 0 || items_[selected_] != item) return;
  if (item->text(0) == Q(nodes_[selected_].caption)) return;
  RenameSelected(item->text(0));
}

void MemoTreeWindow::AddMemo() {
  const auto node = SelectedNode();
  if (!node || !node->category_node || !context_.create_memo) return;
  if (context_.services.cues) context_.services.cues->Play("sav");
  context_.create_memo(node->category);
  Reload();
}

void MemoTreeWindow::DeleteSelected() {
  const auto node = SelectedNode();
  if (!node || node->category_node || SelectedMemoOpen()) return;
  const std::string name = node->name;
  const int category = node->category;
  QPointer<MemoTreeWindow> self(this);
  auto go = [self, name, category] {
    if (!self) return;
    // Opened while the question was up: its window owns it now.
    if (MemoIsOpen(self->settings().Open(), name) ||
        (self->context_.memos && self->context_.memos->Find(name))) {
      return;
    }
    self->deleting_ = true;
    const MemoDeletion done = DeleteMemo(
        self->settings(), self->context_.memo_folder, category, name);
    if (done.file_removed && self->context_.services.cues)
      self->context_.services.cues->Play("del");
    self->source_.reset();
    self->FillTree({}, category, true);
    self->deleting_ = false;
  };
  if (settings().ReadInteger("Form", "Delete", 0) != 0 ||
      !context_.services.messages) {
    go();
    return;
  }
  MessageRequest ask(MessageKind::kQuestion, "削除しますか？",
                     MessageButtons::kYesNo, this);
  ask.corner_of = this;
  context_.services.messages->Ask(ask, [go](MessageAnswer answer) {
    if (answer == MessageAnswer::kYes) go();
  });
}

MemoSortWindow* MemoTreeWindow::OpenSortWindow() {
  if (sort_window_) {
    sort_window_->raise();
    return sort_window_;
  }
  SavePreview();
  const auto node = SelectedNode();
  sort_window_ =
      new MemoSortWindow(context_.services, node ? node->category : 0, this);
  connect(sort_window_, &QDialog::finished, this, [this] { Reload(); });
  sort_window_->open();
  return sort_window_;
}

void MemoTreeWindow::ToggleReadOnly() {
  const auto node = SelectedNode();
  if (!node || node->category_node || !source_ || !source_->editable) return;
  SavePreview();
  settings().WriteBool(node->name, "ReadOnly",
                       !settings().ReadBool(node->name, "ReadOnly", false));
  ShowPreview();
}

void MemoTreeWindow::SetPreviewColor(bool background) {
  const auto node = SelectedNode();
  if (!node || node->category_node || !source_ || !source_->editable) return;
  const Settings s = settings().Open();
  const int now =
      background ? s.ReadInteger(node->name, "BackColor",
                                 s.ReadInteger("Memo", "BackColor", kWhite))
                 : s.ReadInteger(node->name, "FontColor",
                                 s.ReadInteger("Memo", "FontColor", 0));
  auto* dialog = new QColorDialog(FromStored(now), this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  const std::string name = node->name;
  connect(dialog, &QColorDialog::colorSelected, this,
          [this, name, background](const QColor& c) {
            settings().WriteInteger(name,
                                    background ? "BackColor" : "FontColor",
                                    ColorValueToInt(ValueFromColor(c)));
            SavePreview();
            ShowPreview();
          });
  dialog->open();
}

void MemoTreeWindow::ChoosePicture() {
  const auto node = SelectedNode();
  if (!node || node->category_node || !source_ || !source_->editable ||
      !context_.services.jpeg) {
    return;
  }
  auto* chooser =
      new PictureChooser(context_.services.jpeg, context_.services.cues, this);
  chooser->setAttribute(Qt::WA_DeleteOnClose);
  chooser->setWindowTitle(U("Bitmap - ") + windowTitle());
  chooser->move(pos());
  const std::string name = node->name;
  const QString now = Q(settings().ReadString(name, "BmpFile", ""));
  if (QFileInfo(now).isFile()) chooser->SetSelectedFile(now);
  connect(chooser, &QDialog::accepted, this, [this, chooser, name] {
    const QString path = chooser->SelectedFile();
    if (path.isEmpty()) return;
    settings().WriteString(name, "BmpFile", path.toStdString());
    SavePreview();
    ShowPreview();
  });
  chooser->open();
}

void MemoTreeWindow::PastePicture() {
  const auto node = SelectedNode();
  if (!node || node->category_node || !source_ || !source_->editable) return;
  const QImage image = QApplication::clipboard()->image();
  if (image.isNull()) return;
  const bool bitmap = settings().ReadInteger("Form", "PastePic", 0) != 0;
  const std::string path =
      context_.memo_folder + "/" + node->name + (bitmap ? ".BMP" : ".JPG");
  QPointer<MemoTreeWindow> self(this);
  const std::string name = node->name;
  auto written = [self, name, path](bool ok) {
    if (!self || !ok) return;
    self->settings().WriteString(name, "BmpFile", path);
    self->SavePreview();
    self->ShowPreview();
  };
  std::error_code ignored;
  std::filesystem::create_directories(context_.memo_folder, ignored);
  if (context_.services.jpeg)
    SavePicture(*context_.services.jpeg, image, path, this, written);
}

}  // namespace mirokata
