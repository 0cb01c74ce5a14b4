// The sorting of memos: a new order for one category built by moving its
// memos over one by one, or memos moved from one category to the end of
// another. Nothing is written until Save, which writes both categories in
// one settings batch.
#ifndef MIROKATA_NOTES_MEMO_SORT_H_
#define MIROKATA_NOTES_MEMO_SORT_H_

#include <vector>

#include "base/settings_file.h"
#include "notes/memo_store.h"

namespace mirokata {

class MemoSort {
 public:
  enum class Move { kMoved, kOpenMemo, kNothing };

  MemoSort(const SettingsReader& settings, int left_category);

  // The source category: both lists read afresh, the target the same.
  void ChooseLeft(const SettingsReader& settings, int category);
  // The target: a different category starts with its own memos (moved
  // ones go below them); the same one starts empty.
  void ChooseRight(const SettingsReader& settings, int category);
  // Starts again with the categories as they are chosen.
  void Restart(const SettingsReader& settings);

  // Whether the memo at `index` of the left list may move: a memo whose
  // window is open only within its own category.
  bool CanMove(const SettingsReader& settings, int index) const;
  Move MoveOne(const SettingsReader& settings, int index);
  // Every remaining memo in its order (within one category only).
  bool CanMoveAll() const { return left_ == right_; }
  void MoveAll();

  // Writes the target list (and, between two categories, what remains of
  // the source) in one batch. Memos listed since the lists were read stay
  // listed, deleted ones are not brought back, titles changed meanwhile
  // are kept, and a memo opened meanwhile stays in its category. The
  // number of memos written, or -1 when the batch failed.
  int Save(SettingsFile& settings);

  int left() const { return left_; }
  int right() const { return right_; }
  const std::vector<MemoEntry>& left_list() const { return left_list_; }
  const std::vector<MemoEntry>& right_list() const { return right_list_; }

 private:
  int left_ = 0;
  int right_ = 0;
  std::vector<MemoEntry> left_list_;
  std::vector<MemoEntry> right_list_;
};

}  // namespace mirokata

#endif  // MIROKATA_NOTES_MEMO_SORT_H_
