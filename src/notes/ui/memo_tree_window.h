// The memo tree ("メモ一覧"): every category with its memos, a preview in
// which a closed memo can be read, edited, recoloured or given a picture,
// renaming, adding, deleting and the sorting window.
#ifndef MIROKATA_NOTES_UI_MEMO_TREE_WINDOW_H_
#define MIROKATA_NOTES_UI_MEMO_TREE_WINDOW_H_

#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/services.h"
#include "notes/memo_tree.h"

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace mirokata {

class MemoSortWindow;
class MemoWindows;
class RichTextEditor;
class RichTextPane;

struct MemoTreeContext {
  Services services;
  std::string memo_folder;
  // The open memo windows: double-click opens through them, and the tree
  // follows their opening, renaming and closing. May be null.
  MemoWindows* memos = nullptr;
  // New memo in the category (created, opened, the tree reloaded).
  std::function<void(int category)> create_memo;
};

class MemoTreeWindow : public QWidget {
  Q_OBJECT

 public:
  explicit MemoTreeWindow(MemoTreeContext context);
  ~MemoTreeWindow() override;

  // Rebuilds the tree from the store, keeping the selected node when it
  // is still there (else the first), and refreshes the preview.
  void Reload();

  // Selects the node at `index` in display order (categories and memos).
  void SelectNode(int index);
  // The index of the node of this memo, or of this category node.
  std::optional<int> NodeOfMemo(const std::string& name) const;
  std::optional<int> NodeOfCategory(int category) const;
  std::optional<MemoTreeNode> SelectedNode() const;

  // The selected memo's window, opened (or raised) as the memo menu does,
  // after the preview has gone back to its file.
  void OpenSelected(bool shift = false);
  // The new caption of the selected node: a category's name or a closed
  // memo's title. False when renaming is not allowed.
  bool RenameSelected(const QString& caption);
  // Deletes the selected closed memo, asking first unless `Form`/`Delete`.
  void DeleteSelected();
  // "追加": a new memo in the selected category.
  void AddMemo();
  // "並び替え": the sorting window; the tree is rebuilt when it closes.
  MemoSortWindow* OpenSortWindow();
  // Toggles the previewed memo's `ReadOnly` (written at once).
  void ToggleReadOnly();
  // Writes the preview back when that is allowed (see WriteMemoPreview).
  MemoPreviewWrite SavePreview();

  QTreeWidget* tree() const { return tree_; }
  RichTextPane* pane() const { return pane_; }
  RichTextEditor* editor() const;
  QLabel* preview_caption() const { return caption_; }
  QLabel* picture() const { return picture_; }
  const QImage& picture_image() const { return image_; }
  QPushButton* add_button() const { return add_; }
  QPushButton* delete_button() const { return delete_; }
  QPushButton* sort_button() const { return sort_; }
  QString status() const;
  // The preview's context menu as it pops up on the editor or picture.
  QMenu* PreparePreviewMenu(bool on_picture);
  // The tree's context menu as it pops up.
  QMenu* PrepareTreeMenu();
  QAction* FindAction(const QString& object_name) const;
  // The icon number (0 book, 1 category, 2 memo, 3 pen) of a node.
  int IconOf(int index) const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  SettingsFile& settings() const { return *context_.services.settings; }
  void Build();
  void BuildMenus();
  void Place();
  void FillTree(const std::string& keep_name, int keep_category,
                bool keep_category_node);
  void ShowPreview();
  void ShowMemoPreview(const MemoTreeNode& node);
  void ShowCategoryPreview(const MemoTreeNode& node);
  void ClearPreview();
  void SetIcon(int index, int icon);
  void UpdateSelectedIcon();
  void OnCurrentChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
  void OnItemChanged(QTreeWidgetItem* item);
  bool SelectedMemoOpen() const;
  void FollowMemoWindows();
  void ChoosePicture();
  void PastePicture();
  void SetPreviewColor(bool background);

  MemoTreeContext context_;
  QSplitter* columns_ = nullptr;
  QSplitter* rows_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  QGroupBox* frame_ = nullptr;
  QLabel* caption_ = nullptr;
  RichTextPane* pane_ = nullptr;
  QLabel* picture_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* sort_ = nullptr;
  QStatusBar* status_ = nullptr;
  QMenu* preview_menu_ = nullptr;
  QMenu* tree_menu_ = nullptr;
  std::array<QIcon, 4> icons_;
  std::vector<MemoTreeNode> nodes_;
  std::vector<QTreeWidgetItem*> items_;
  std::vector<int> icon_numbers_;
  std::optional<MemoPreviewSource> source_;  // the memo in the preview
  QImage image_;
  std::string picture_path_;
  int picture_token_ = 0;
  int selected_ = -1;
  bool reloading_ = false;
  bool deleting_ = false;
  QPointer<MemoSortWindow> sort_window_;
};

}  // namespace mirokata

#endif  // MIROKATA_NOTES_UI_MEMO_TREE_WINDOW_H_
