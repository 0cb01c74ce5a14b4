#include "notes/ui/memo_tree_window.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <memory>

#include "notes/memo_store.h"
#include "notes/ui/memo_install.h"
#include "notes/ui/memo_menu.h"
#include "notes/ui/memo_sort_window.h"
#include "notes/ui/memo_windows.h"
#include "picture/jpeg_jobs.h"
#include "platform/testing/fake_desktop.h"
#include "richtext/text_find.h"
#include "richtext/ui/find_replace_dialog.h"
#include "richtext/ui/rich_text_editor.h"
#include "richtext/ui/rich_text_pane.h"
#include "richtext/ui/rich_text_tool_bar.h"
#include "support/fake_command_host.h"
#include "support/fake_world.h"

namespace mirokata {
namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

class MemoTreeWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<FakeWorld> world_;
  std::unique_ptr<JpegJobs> jpeg_;
  std::unique_ptr<MemoWindows> windows_;
  FakeScreen screen_;
  std::string folder_;
  std::vector<int> created_;

  Services Context() {
    Services c = world_->Context();
    c.screen = &screen_;
    c.jpeg = jpeg_.get();
    return c;
  }
  // A closed memo with this title and text in the category.
  std::string Seed(int category, const std::string& title,
                   const std::string& text) {
    const std::string name = *CreateMemo(world_->settings, folder_, category);
    world_->settings.WriteString(MemoCategorySection(category), name, title);
    world_->settings.WriteInteger(name, "Show", 0);
    std::ofstream(FileOf(name), std::ios::binary)
        << "{\\rtf1\\ansi " << text << "\\par}";
    return name;
  }
  std::string FileOf(const std::string& name) {
    return MemoFilePath(folder_, *MemoNumberOf(name));
  }
  MemoTreeWindow* Tree() {
    auto* tree = new MemoTreeWindow(
        {Context(), folder_, windows_.get(), [this](int category) {
           created_.push_back(category);
           const auto name = CreateMemo(world_->settings, folder_, category);
           windows_->Open(category, *name);
         }});
    tree->show();
    return tree;
  }
  void Select(MemoTreeWindow* tree, const std::string& name) {
    tree->SelectNode(*tree->NodeOfMemo(name));
  }
  void Type(MemoTreeWindow* tree, const QString& text) {
    QTextCursor c(tree->editor()->document());
    c.movePosition(QTextCursor::End);
    c.insertText(text);
  }
  QString Titles(int category) {
    QStringList titles;
    for (const MemoEntry& m :
         ReadMemoCategory(world_->settings.Open(), category).memos) {
      titles << QString::fromStdString(m.title);
    }
    return titles.join(',');
  }

 private slots:
  void init() {
    world_ = std::make_unique<FakeWorld>();
    jpeg_ = std::make_unique<JpegJobs>(&world_->messages);
    screen_.SetGeometry({0, 0, 1280, 1024}, {0, 0, 1280, 1000});
    folder_ = world_->dir / "Memo";
    std::filesystem::create_directory(folder_);
    created_.clear();
    windows_ = std::make_unique<MemoWindows>(
        [this](int category, const std::string& name) {
          MemoWindowContext c;
          c.services = Context();
          c.memo_folder = folder_;
          c.category = category;
          c.name = name;
          c.main_window = {100, 100, 300, 200};
          return c;
        });
  }
  void cleanup() {
    for (QWidget* w : QApplication::topLevelWidgets()) w->close();
    FlushEvents();
    windows_.reset();
    FlushEvents();
    jpeg_.reset();
    world_.reset();
  }

  void BuildsTenCategoriesAndFollowsTheSelection() {
    const std::string a = Seed(1, "買い物", "milk");
    world_->settings.WriteInteger("Memo", "BackColor", 0x00FF00);
    world_->settings.WriteString("Memo_bun", "9", "仕事");
    MemoTreeWindow* tree = Tree();
    QCOMPARE(tree->tree()->topLevelItemCount(), 10);
    QCOMPARE(tree->tree()->topLevelItem(0)->text(0), U("メモ1"));
    QCOMPARE(tree->tree()->topLevelItem(9)->text(0), U("仕事"));
    QCOMPARE(tree->tree()->topLevelItem(1)->child(0)->text(0), U("買い物"));
    QCOMPARE(world_->sound.cues(), std::vector<std::string>{"ope"});
    // The first node, a category: its titles, read-only; only "追加".
    QCOMPARE(*tree->SelectedNode(), (MemoTreeNode{true, 0, "", "メモ1"}));
    QCOMPARE(tree->preview_caption()->text(), U("項目内のメモ一覧"));
    QVERIFY(tree->editor()->isReadOnly());
    QVERIFY(tree->add_button()->isEnabled());
    QVERIFY(!tree->delete_button()->isEnabled());
    QVERIFY(!tree->pane()->tool_bar()->isEnabled());
    tree->SelectNode(*tree->NodeOfCategory(1));
    QCOMPARE(tree->editor()->toPlainText(), U("買い物"));

    // A closed memo: its text, editable, pen icon; "削除" only.
    Select(tree, a);
    QCOMPARE(tree->preview_caption()->text(), U("編集が可能です。"));
    QVERIFY(!tree->editor()->isReadOnly());
    QVERIFY(tree->pane()->tool_bar()->isEnabled());
    QCOMPARE(tree->editor()->toPlainText(), U("milk"));
    // The memo's own colour, else the `Memo` section's.
    QCOMPARE(tree->editor()->palette().color(QPalette::Base),
             QColor(0, 255, 0));
    QVERIFY(!tree->add_button()->isEnabled());
    QVERIFY(tree->delete_button()->isEnabled());
    QCOMPARE(tree->IconOf(*tree->NodeOfMemo(a)), 3);
    QCOMPARE(tree->status(),
             U("ダブルクリックでメモ表示｡ 間隔を開けたクリックでリネーム｡"));
    // Leaving it puts its icon back to the book.
    tree->SelectNode(0);
    QCOMPARE(tree->IconOf(*tree->NodeOfMemo(a)), 0);
  }

  void AnOpenMemosPreviewIsRedAndReadOnly() {
    const std::string a = Seed(0, "a", "text");
    MemoWindow* window = windows_->Open(0, a);
    QVERIFY(window);
    MemoTreeWindow* tree = Tree();
    Select(tree, a);
    QCOMPARE(tree->preview_caption()->text(), U("メモ表示中（編集不可）"));
    QVERIFY(tree->preview_caption()->styleSheet().contains("red"));
    QVERIFY(tree->editor()->isReadOnly());
    QVERIFY(!tree->pane()->tool_bar()->isEnabled());
    QVERIFY(!tree->delete_button()->isEnabled());
    QCOMPARE(tree->IconOf(*tree->NodeOfMemo(a)), 2);
    QCOMPARE(tree->status(),
             U("このメモは開かれているので削除､リネームは出来ません｡"));
    // Nothing renames it or deletes it from here.
    QVERIFY(!(tree->tree()->currentItem()->flags() & Qt::ItemIsEditable));
    QVERIFY(!tree->RenameSelected(U("x")));
    tree->DeleteSelected();
    world_->messages.AnswerPending();
    QVERIFY(std::filesystem::exists(FileOf(a)));
    QCOMPARE(Titles(0), U("a"));
  }

  // The preview of an open memo never goes back over what its window saved.
  void AStalePreviewNeverOverwritesTheWindowsText() {
    const std::string a = Seed(0, "a", "old");
    const std::string b = Seed(0, "b", "other");
    MemoTreeWindow* tree = Tree();
    MemoWindow* window = windows_->Open(0, a);
    FlushEvents();
    Select(tree, a);
    QVERIFY(tree->editor()->isReadOnly());
    // Even a preview changed by the program stays unsaved.
    tree->editor()->document()->setModified(true);
    window->editor()->setPlainText(U("from the window"));
    QVERIFY(window->Save());
    const std::string saved = ReadAll(FileOf(a));
    Select(tree, b);
    tree->activateWindow();
    tree->tree()->setFocus();
    QCOMPARE(ReadAll(FileOf(a)), saved);
    window->close();
    FlushEvents();
    QCOMPARE(ReadAll(FileOf(a)), saved);
    // Closed again: the preview shows what the window saved, editable.
    Select(tree, a);
    QVERIFY(!tree->editor()->isReadOnly());
    QCOMPARE(tree->editor()->toPlainText(), U("from the window"));
  }

  void EditsGoBackWhenTheSelectionMovesAndBeforeADoubleClickOpens() {
    const std::string a = Seed(0, "a", "old");
    const std::string b = Seed(0, "b", "other");
    MemoTreeWindow* tree = Tree();
    Select(tree, a);
    Type(tree, U(" 追記"));
    Select(tree, b);
    QVERIFY(ReadAll(FileOf(a)) != "{\\rtf1\\ansi old\\par}");
    Select(tree, a);
    QVERIFY(tree->editor()->toPlainText().contains(U("追記")));
    // Unmodified: the file is left alone.
    const auto before = std::filesystem::last_write_time(FileOf(b));
    Select(tree, b);
    Select(tree, a);
    QVERIFY(std::filesystem::last_write_time(FileOf(b)) == before);

    // Edited, then opened: the window shows the edit.
    Select(tree, b);
    Type(tree, U(" 開く前"));
    tree->OpenSelected();
    MemoWindow* window = windows_->Find(b);
    QVERIFY(window);
    QVERIFY(window->editor()->toPlainText().contains(U("開く前")));
    QVERIFY(tree->editor()->isReadOnly());
    QVERIFY(!tree->delete_button()->isEnabled());
  }

  void RenamingACategoryAndAClosedMemo() {
    const std::string a = Seed(2, "a", "x");
    MemoTreeWindow* tree = Tree();
    tree->SelectNode(*tree->NodeOfCategory(2));
    QTreeWidgetItem* item = tree->tree()->currentItem();
    QVERIFY(item->flags() & Qt::ItemIsEditable);
    // As the editor commits a slow second click's rename.
    item->setText(0, U("Work"));
    FlushEvents();
    QCOMPARE(world_->settings.ReadString("Memo_bun", "2", ""),
             std::string("Work"));
    QCOMPARE(tree->tree()->topLevelItem(2)->text(0), U("Work"));
    QCOMPARE(*tree->SelectedNode(), (MemoTreeNode{true, 2, "", "Work"}));
    // The sorting window lists it so.
    MemoSortWindow* sort = tree->OpenSortWindow();
    QCOMPARE(sort->left_choice()->itemText(2), U("Work"));
    QCOMPARE(sort->left_choice()->currentIndex(), 2);
    sort->close();
    FlushEvents();

    Select(tree, a);
    QVERIFY(tree->RenameSelected(U("新しい題名")));
    FlushEvents();
    QCOMPARE(Titles(2), U("新しい題名"));
    QCOMPARE(*tree->SelectedNode(), (MemoTreeNode{false, 2, a, "新しい題名"}));
  }

  void DeletingAClosedMemoAsksAtTheTreeAndKeepsTheOthers() {
    const std::string a = Seed(0, "a", "x");
    const std::string b = Seed(0, "b", "x");
    const std::string c = Seed(0, "c", "x");
    MemoWindow* open = windows_->Open(0, c);
    MemoTreeWindow* tree = Tree();
    Select(tree, b);
    world_->sound.Clear();
    world_->messages.QueueAnswer(MessageAnswer::kNo);
    tree->DeleteSelected();
    QCOMPARE(world_->messages.AnswerPending(), 1);
    QVERIFY(std::filesystem::exists(FileOf(b)));
    QCOMPARE(world_->messages.shown().back().request.corner_of,
             static_cast<QWidget*>(tree));

    world_->messages.QueueAnswer(MessageAnswer::kYes);
    tree->DeleteSelected();
    QCOMPARE(world_->messages.AnswerPending(), 1);
    QVERIFY(!std::filesystem::exists(FileOf(b)));
    QCOMPARE(Titles(0), U("a,c"));
    QCOMPARE(world_->sound.cues(), std::vector<std::string>{"del"});
    QVERIFY(!tree->NodeOfMemo(b));
    // The open memo's window is untouched and still saves into its place.
    QVERIFY(open->Save());
    QCOMPARE(Titles(0), U("a,c"));

    // Opened while the question is up: not deleted.
    Select(tree, a);
    world_->messages.QueueAnswer(MessageAnswer::kYes);
    tree->DeleteSelected();
    windows_->Open(0, a);
    QCOMPARE(world_->messages.AnswerPending(), 1);
    QVERIFY(std::filesystem::exists(FileOf(a)));
    QCOMPARE(Titles(0), U("a,c"));
  }

  void ReadOnlyInThePreviewOpensTheMemoAsStickyPaper() {
    const std::string a = Seed(0, "a", "x");
    MemoTreeWindow* tree = Tree();
    Select(tree, a);
    QMenu* menu = tree->PreparePreviewMenu(false);
    QVERIFY(menu);
    QAction* read_only = tree->FindAction(U("読み取り専用"));
    QVERIFY(read_only->isEnabled());
    QVERIFY(!read_only->isChecked());
    read_only->trigger();
    QVERIFY(world_->settings.ReadBool(a, "ReadOnly", false));
    tree->PreparePreviewMenu(false);
    QVERIFY(read_only->isChecked());
    MemoWindow* window = windows_->Open(0, a);
    QVERIFY(window->sticky());
    QVERIFY(window->editor()->isReadOnly());
  }

  void PreviewMenuFollowsWhereItOpens() {
    const std::string a = Seed(0, "a", "x");
    MemoTreeWindow* tree = Tree();
    tree->PreparePreviewMenu(false);
    QVERIFY(!tree->FindAction(U("切り抜き(&T)"))->isVisible());
    QVERIFY(!tree->FindAction(U("貼り付け(&P)"))->isVisible());
    QVERIFY(!tree->FindAction(U("テキスト"))->isEnabled());
    Select(tree, a);
    tree->PreparePreviewMenu(false);
    QVERIFY(tree->FindAction(U("テキスト"))->isVisible());
    QVERIFY(!tree->FindAction(U("画像メモ"))->isVisible());
    QVERIFY(tree->FindAction(U("切り抜き(&T)"))->isVisible());
    tree->PreparePreviewMenu(true);
    QVERIFY(!tree->FindAction(U("テキスト"))->isVisible());
    QVERIFY(tree->FindAction(U("画像メモ"))->isVisible());
    // No picture file: nothing to copy.
    QVERIFY(!tree->FindAction(U("コピー(&C)"))->isEnabled());
  }

  void TheTreeMenuAndButtonsAgree() {
    const std::string a = Seed(3, "a", "x");
    MemoTreeWindow* tree = Tree();
    tree->SelectNode(*tree->NodeOfCategory(3));
    tree->PrepareTreeMenu();
    QVERIFY(tree->FindAction(U("新しいメモを開く"))->isEnabled());
    QVERIFY(!tree->FindAction(U("このメモを削除"))->isEnabled());
    world_->sound.Clear();
    tree->FindAction(U("新しいメモを開く"))->trigger();
    QCOMPARE(created_, std::vector<int>{3});
    QCOMPARE(world_->sound.cues().front(), std::string("sav"));
    Select(tree, a);
    tree->PrepareTreeMenu();
    QVERIFY(!tree->FindAction(U("新しいメモを開く"))->isEnabled());
    QVERIFY(tree->FindAction(U("このメモを削除"))->isEnabled());
    QVERIFY(tree->FindAction(U("題名の変更"))->isEnabled());
  }

  // The preview's find has its own place, apart from a memo window's.
  void ThePreviewSearchesItsOwnText() {
    const std::string a = Seed(0, "a", "alpha beta");
    const std::string b = Seed(0, "b", "beta");
    MemoWindow* window = windows_->Open(0, b);
    MemoTreeWindow* tree = Tree();
    Select(tree, a);
    FindReplaceDialog* find =
        FindReplaceDialog::Open(tree->editor(), FindReplaceDialog::Mode::kFind);
    FindReplaceDialog* other = FindReplaceDialog::Open(
        window->editor(), FindReplaceDialog::Mode::kFind);
    QVERIFY(find != other);
    find->find_box()->setText(U("beta"));
    find->FindNext();
    QCOMPARE(tree->editor()->textCursor().selectedText(), U("beta"));
    QVERIFY(!window->editor()->textCursor().hasSelection());
    QVERIFY(other->find_box()->text().isEmpty());
  }

  void SortingSavesTwoCategoriesAndTheTreeFollows() {
    const std::string a = Seed(1, "one-a", "x");
    const std::string b = Seed(1, "one-b", "x");
    const std::string open = Seed(1, "one-open", "x");
    Seed(4, "four-a", "x");
    windows_->Open(1, open);
    MemoTreeWindow* tree = Tree();
    tree->SelectNode(*tree->NodeOfCategory(1));
    MemoSortWindow* sort = tree->OpenSortWindow();
    QCOMPARE(sort->width(), 517);
    QCOMPARE(sort->left_choice()->currentIndex(), 1);
    QCOMPARE(sort->right_choice()->currentIndex(), 1);
    QVERIFY(sort->move_all_button()->isEnabled());
    QVERIFY(!sort->move_button()->isEnabled());
    sort->ChooseRight(4);
    QVERIFY(!sort->move_all_button()->isEnabled());
    QCOMPARE(sort->right_list()->count(), 1);
    // The open memo: refused with the warning.
    sort->left_list()->setCurrentRow(2);
    QVERIFY(!sort->move_button()->isEnabled());
    sort->MoveSelected();
    QVERIFY(world_->messages.texts().back().find("現在、このメモが開かれて") !=
            std::string::npos);
    QCOMPARE(sort->left_list()->count(), 3);
    sort->left_list()->setCurrentRow(1);
    QVERIFY(sort->move_button()->isEnabled());
    sort->MoveSelected();
    QCOMPARE(sort->right_list()->item(1)->text(), U("one-b"));
    QCOMPARE(Titles(4), U("four-a"));  // nothing written yet
    world_->sound.Clear();
    sort->Save();
    QCOMPARE(world_->sound.cues(), std::vector<std::string>{"sav"});
    QVERIFY(!sort->save_button()->isEnabled());
    QCOMPARE(Titles(4), U("four-a,one-b"));
    QCOMPARE(Titles(1), U("one-a,one-open"));
    sort->close();
    FlushEvents();
    QVERIFY(world_->settings.Open().HasKey("Memo_chg", "height"));
    // The tree is rebuilt from the store.
    QCOMPARE(tree->tree()->topLevelItem(4)->childCount(), 2);
    QCOMPARE(tree->tree()->topLevelItem(1)->childCount(), 2);
    (void)a;
  }

  void TheCommandOpensOneTreeAndTheMemoMenuChecksIt() {
    FakeCommandHost host;
    bool chosen = false;
    std::unique_ptr<MemoWindows> memos =
        InstallMemos(Context(), host,
                     {[&](std::string* folder) {
                        if (chosen) *folder = world_->dir.path();
                        return chosen;
                      },
                      [] { return QRect(100, 100, 300, 200); }});
    // No data folder chosen yet: no tree.
    host.RunCommand(Command::kMemoTree);
    QVERIFY(host.opened.empty());
    chosen = true;
    const std::string a = Seed(0, "a", "x");
    host.RunCommand(Command::kMemoTree);
    QCOMPARE(host.opened, std::vector<std::string>{kMemoTreeKey});
    MemoTreeWindow* tree = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* t = qobject_cast<MemoTreeWindow*>(w)) tree = t;
    }
    QVERIFY(tree);
    tree->show();
    QVERIFY(tree->NodeOfMemo(a));

    bool open = false;
    int asked = 0;
    QMenu menu;
    FillMemoMenu(&menu, world_->settings.Open(),
                 {{}, {}, [&] { ++asked; }, [&] { return open; }});
    QAction* item = menu.actions().back();
    QCOMPARE(item->text(), U("メモ一覧"));
    QVERIFY(!item->isChecked());
    open = true;
    FillMemoMenu(&menu, world_->settings.Open(),
                 {{}, {}, [&] { ++asked; }, [&] { return open; }});
    item = menu.actions().back();
    QVERIFY(item->isChecked());
    item->trigger();
    QCOMPARE(asked, 1);
    QVERIFY(item->isChecked());
  }

  void ClosingStoresThePlaceAndSizes() {
    world_->settings.WriteInteger("Memo_Tree", "top", -50);
    world_->settings.WriteInteger("Memo_Tree", "left", 5000);
    MemoTreeWindow* tree = Tree();
    // Kept on the screen.
    QVERIFY(tree->frameGeometry().left() < 1280);
    QVERIFY(tree->y() >= 0);
    world_->sound.Clear();
    tree->close();
    FlushEvents();
    QCOMPARE(world_->sound.cues(), std::vector<std::string>{"clo"});
    const Settings s = world_->settings.Open();
    for (const char* key :
         {"top", "left", "Width", "Height", "RichHeight", "TreeWidth"}) {
      QVERIFY2(s.HasKey("Memo_Tree", key), key);
    }
    QVERIFY(s.ReadInteger("Memo_Tree", "left", 5000) < 1280);
  }
};

}  // namespace mirokata

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  mirokata::MemoTreeWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "memo_tree_window_test.moc"
