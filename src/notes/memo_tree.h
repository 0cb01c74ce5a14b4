// The memo tree's view of the memo store: one node per category with its
// memos under it, renaming both, and when the preview's text goes back to
// a memo's file.
#ifndef MIROKATA_NOTES_MEMO_TREE_H_
#define MIROKATA_NOTES_MEMO_TREE_H_

#include <string>
#include <string_view>
#include <vector>

#include "base/settings_file.h"

namespace mirokata {

struct MemoTreeNode {
  bool category_node = false;
  int category = 0;
  std::string name;  // the memo's name; empty for a category node
  std::string caption;
  bool operator==(const MemoTreeNode&) const = default;
};

// The tree's caption of a category: `Memo_bun`, else "メモ1" .. "メモ10" in
// ordinary digits (unlike the memo menu's full-width built-in names).
std::string MemoTreeCategoryCaption(const SettingsReader& settings,
                                    int category);

// Every node in display order: each category followed by its memos.
std::vector<MemoTreeNode> BuildMemoTree(const SettingsReader& settings);

// `Show` of the memo is 1: its window owns its text.
bool MemoIsOpen(const SettingsReader& settings, std::string_view name);

// Writes `Memo_bun` for the category; an empty name brings back the
// built-in one.
bool RenameMemoCategory(SettingsFile& settings, int category,
                        const std::string& caption);
// Writes the memo's title in its category, only while it is listed there
// and closed (an open window writes its own caption back on saving).
bool RenameMemo(SettingsFile& settings, int category, std::string_view name,
                const std::string& title);

// What the preview loaded of one memo.
struct MemoPreviewSource {
  std::string name;
  std::string loaded;     // the file's bytes when the preview loaded it
  bool editable = false;  // loaded writable: the memo was closed
};

enum class MemoPreviewWrite {
  kNone,      // nothing to write: read-only or unmodified
  kMemoOpen,  // its window opened since: that window's text stands
  kChanged,   // the file changed since loading: never overwritten
  kWritten,
  kFailed,
};

// Writes the preview's `bytes` to the memo's file, only when the preview
// was editable and modified, the memo is still closed and its file is as
// the preview found it. A read-only preview never writes, so it cannot
// overwrite what the memo's own window saved meanwhile.
MemoPreviewWrite WriteMemoPreview(const SettingsReader& settings,
                                  const std::string& memo_folder,
                                  const MemoPreviewSource& source,
                                  bool modified, const std::string& bytes);

}  // namespace mirokata

#endif  // MIROKATA_NOTES_MEMO_TREE_H_
