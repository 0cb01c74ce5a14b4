#include "notes/memo_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "notes/memo_sort.h"
#include "notes/memo_store.h"
#include "support/temp_folder.h"

namespace mirokata {
namespace {

namespace fs = std::filesystem;

class MemoTreeTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directory(folder_); }
  // A memo with this title (and text file) in the category.
  std::string Seed(int category, const std::string& title,
                   const std::string& text = "{\\rtf1 x\\par}") {
    const std::string name = *CreateMemo(file_, folder_, category);
    EXPECT_TRUE(file_.WriteString(MemoCategorySection(category), name, title));
    std::ofstream(FileOf(name), std::ios::binary) << text;
    return name;
  }
  std::string FileOf(const std::string& name) {
    return MemoFilePath(folder_, *MemoNumberOf(name));
  }
  std::string Read(const std::string& name) {
    std::ifstream in(FileOf(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::vector<std::string> Titles(int category) {
    std::vector<std::string> titles;
    for (const MemoEntry& m : ReadMemoCategory(file_.Open(), category).memos) {
      titles.push_back(m.title);
    }
    return titles;
  }

  TempFolder dir_;
  const std::string folder_ = dir_ / "Memo";
  SettingsFile file_{dir_ / "mirokata.ini"};
};

TEST_F(MemoTreeTest, TreeListsEveryCategoryWithItsMemosInKeyOrder) {
  Seed(1, "買い物");
  Seed(1, "電話");
  Seed(9, "last");
  ASSERT_TRUE(file_.WriteString("Memo_bun", "9", "仕事"));
  const std::vector<MemoTreeNode> nodes = BuildMemoTree(file_.Open());
  ASSERT_EQ(nodes.size(), 13u);
  // Ordinary digits here, unlike the memo menu's full-width ones.
  EXPECT_EQ(nodes[0], (MemoTreeNode{true, 0, "", "メモ1"}));
  EXPECT_EQ(nodes[1], (MemoTreeNode{true, 1, "", "メモ2"}));
  EXPECT_EQ(nodes[2], (MemoTreeNode{false, 1, "Memo1", "買い物"}));
  EXPECT_EQ(nodes[3], (MemoTreeNode{false, 1, "Memo2", "電話"}));
  EXPECT_EQ(nodes[11], (MemoTreeNode{true, 9, "", "仕事"}));
  EXPECT_EQ(nodes[12], (MemoTreeNode{false, 9, "Memo3", "last"}));
  EXPECT_EQ(MemoCategoryName(file_.Open(), 8), "メモ９");
}

TEST_F(MemoTreeTest, RenamingACategoryAndAMemo) {
  const std::string a = Seed(2, "a");
  ASSERT_TRUE(RenameMemoCategory(file_, 2, "Work"));
  EXPECT_EQ(file_.ReadString("Memo_bun", "2", ""), "Work");
  EXPECT_EQ(MemoCategoryName(file_.Open(), 2), "Work");
  EXPECT_FALSE(RenameMemoCategory(file_, 10, "x"));
  // An empty name brings the built-in one back.
  ASSERT_TRUE(RenameMemoCategory(file_, 2, ""));
  EXPECT_EQ(MemoCategoryName(file_.Open(), 2), "メモ３");

  ASSERT_TRUE(RenameMemo(file_, 2, a, "新しい題名"));
  EXPECT_EQ(Titles(2), std::vector<std::string>{"新しい題名"});
  // Not in that category: no stray key is made.
  EXPECT_FALSE(RenameMemo(file_, 3, a, "x"));
  EXPECT_FALSE(file_.Open().HasSection("3_Memo"));
  EXPECT_FALSE(RenameMemo(file_, 2, "../x", "x"));
  // An open memo's window owns its title.
  ASSERT_TRUE(file_.WriteInteger(a, "Show", 1));
  EXPECT_FALSE(RenameMemo(file_, 2, a, "other"));
  EXPECT_EQ(Titles(2), std::vector<std::string>{"新しい題名"});
}

TEST_F(MemoTreeTest, ThePreviewWritesBackOnlyWhatItMayWrite) {
  const std::string loaded = "{\\rtf1 old\\par}";
  const std::string edited = "{\\rtf1 new\\par}";
  struct Case {
    const char* what;
    bool editable;
    bool modified;
    bool open_now;
    const char* file_now;  // null: as loaded
    MemoPreviewWrite result;
    const char* file_after;
  };
  const Case cases[] = {
      {"editable and modified", true, true, false, nullptr,
       MemoPreviewWrite::kWritten, "{\\rtf1 new\\par}"},
      {"unmodified", true, false, false, nullptr, MemoPreviewWrite::kNone,
       "{\\rtf1 old\\par}"},
      // A read-only preview of an open memo, whose window saved since.
      {"read-only", false, true, true, "{\\rtf1 window\\par}",
       MemoPreviewWrite::kNone, "{\\rtf1 window\\par}"},
      {"opened since", true, true, true, "{\\rtf1 window\\par}",
       MemoPreviewWrite::kMemoOpen, "{\\rtf1 window\\par}"},
      {"saved by a window that closed since", true, true, false,
       "{\\rtf1 window\\par}", MemoPreviewWrite::kChanged,
       "{\\rtf1 window\\par}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = Seed(0, "m", loaded);
    if (c.file_now) std::ofstream(FileOf(name), std::ios::binary) << c.file_now;
    ASSERT_TRUE(file_.WriteInteger(name, "Show", c.open_now ? 1 : 0));
    EXPECT_EQ(WriteMemoPreview(file_.Open(), folder_,
                               {name, loaded, c.editable}, c.modified, edited),
              c.result);
    EXPECT_EQ(Read(name), c.file_after);
  }
  // A hostile name is never joined to the folder.
  EXPECT_EQ(
      WriteMemoPreview(file_.Open(), folder_, {"../x", "", true}, true, edited),
      MemoPreviewWrite::kNone);
  EXPECT_FALSE(fs::exists(dir_ / "x"));
}

TEST_F(MemoTreeTest, MovingTheThirdMemoFirstPutsItOnTop) {
  Seed(0, "a");
  Seed(0, "b");
  Seed(0, "c");
  MemoSort sort(file_.Open(), 0);
  EXPECT_EQ(sort.right(), 0);
  EXPECT_TRUE(sort.right_list().empty());
  EXPECT_TRUE(sort.CanMoveAll());
  ASSERT_EQ(sort.MoveOne(file_.Open(), 2), MemoSort::Move::kMoved);
  EXPECT_EQ(sort.Save(file_), 3);
  EXPECT_EQ(Titles(0), (std::vector<std::string>{"c", "a", "b"}));
}

TEST_F(MemoTreeTest, AClosedMemoMovesToTheEndOfAnotherCategoryInOneBatch) {
  Seed(1, "one-a");
  const std::string moving = Seed(1, "one-b");
  Seed(1, "one-c");
  Seed(4, "four-a");
  ASSERT_TRUE(file_.WriteString("1_Memo", "Comment", "kept"));
  MemoSort sort(file_.Open(), 1);
  sort.ChooseRight(file_.Open(), 4);
  EXPECT_FALSE(sort.CanMoveAll());
  ASSERT_EQ(sort.right_list().size(), 1u);
  ASSERT_EQ(sort.MoveOne(file_.Open(), 1), MemoSort::Move::kMoved);
  // Nothing is written before saving.
  EXPECT_EQ(Titles(4), std::vector<std::string>{"four-a"});
  EXPECT_EQ(sort.Save(file_), 4);
  EXPECT_EQ(Titles(4), (std::vector<std::string>{"four-a", "one-b"}));
  EXPECT_EQ(Titles(1), (std::vector<std::string>{"one-a", "one-c"}));
  EXPECT_EQ(file_.ReadString("1_Memo", "Comment", ""), "kept");
  // Its name, file and own section stay as they are.
  EXPECT_TRUE(fs::exists(FileOf(moving)));
}

TEST_F(MemoTreeTest, AnOpenMemoMovesOnlyWithinItsCategory) {
  const std::string open = Seed(1, "open");
  Seed(1, "closed");
  ASSERT_TRUE(file_.WriteInteger(open, "Show", 1));
  MemoSort sort(file_.Open(), 1);
  EXPECT_TRUE(sort.CanMove(file_.Open(), 0));
  sort.ChooseRight(file_.Open(), 4);
  EXPECT_FALSE(sort.CanMove(file_.Open(), 0));
  EXPECT_EQ(sort.MoveOne(file_.Open(), 0), MemoSort::Move::kOpenMemo);
  EXPECT_EQ(sort.left_list().size(), 2u);
  EXPECT_EQ(sort.MoveOne(file_.Open(), 1), MemoSort::Move::kMoved);
  EXPECT_EQ(sort.MoveOne(file_.Open(), 7), MemoSort::Move::kNothing);
  sort.MoveAll();  // only within one category
  EXPECT_EQ(sort.left_list().size(), 1u);
}

TEST_F(MemoTreeTest, SavingKeepsWhatChangedSinceTheListsWereRead) {
  const std::string a = Seed(1, "a");
  const std::string b = Seed(1, "b");
  const std::string c = Seed(1, "c");
  Seed(4, "x");
  MemoSort sort(file_.Open(), 1);
  sort.ChooseRight(file_.Open(), 4);
  ASSERT_EQ(sort.MoveOne(file_.Open(), 0), MemoSort::Move::kMoved);  // a
  ASSERT_EQ(sort.MoveOne(file_.Open(), 0), MemoSort::Move::kMoved);  // b
  // Meanwhile: a new memo in category 1, c deleted, b renamed and opened
  // from the memo menu, a's title changed.
  const std::string d = Seed(1, "d");
  ASSERT_TRUE(DeleteMemo(file_, folder_, 1, c).written);
  ASSERT_TRUE(file_.WriteString("1_Memo", b, "b2"));
  ASSERT_TRUE(file_.WriteInteger(b, "Show", 1));
  ASSERT_TRUE(file_.WriteString("1_Memo", a, "a2"));
  ASSERT_GT(sort.Save(file_), 0);
  EXPECT_EQ(Titles(4), (std::vector<std::string>{"x", "a2"}));
  // b's window still says category 1: it stays there; d stays listed; c
  // does not come back.
  EXPECT_EQ(Titles(1), (std::vector<std::string>{"b2", "d"}));
  (void)d;
}

TEST_F(MemoTreeTest, SavingWithinACategoryMovesTheRestBelow) {
  Seed(3, "a");
  Seed(3, "b");
  Seed(3, "c");
  MemoSort sort(file_.Open(), 3);
  ASSERT_EQ(sort.MoveOne(file_.Open(), 1), MemoSort::Move::kMoved);
  sort.Restart(file_.Open());
  EXPECT_TRUE(sort.right_list().empty());
  EXPECT_EQ(sort.left_list().size(), 3u);
  ASSERT_EQ(sort.MoveOne(file_.Open(), 1), MemoSort::Move::kMoved);
  EXPECT_EQ(sort.Save(file_), 3);
  EXPECT_EQ(Titles(3), (std::vector<std::string>{"b", "a", "c"}));
}

}  // namespace
}  // namespace mirokata
