#include "notes/memo_sort.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "notes/memo_tree.h"

namespace mirokata {
namespace {

int ValidCategory(int category) {
  return std::clamp(category, 0, kMemoCategoryCount - 1);
}

std::map<std::string, std::string> TitlesOf(const MemoCategory& category) {
  std::map<std::string, std::string> titles;
  for (const MemoEntry& m : category.memos) titles.emplace(m.name, m.title);
  return titles;
}

}  // namespace

MemoSort::MemoSort(const SettingsReader& settings, int left_category) {
  ChooseLeft(settings, left_category);
}

void MemoSort::ChooseLeft(const SettingsReader& settings, int category) {
  left_ = ValidCategory(category);
  ChooseRight(settings, left_);
}

void MemoSort::ChooseRight(const SettingsReader& settings, int category) {
  right_ = ValidCategory(category);
  left_list_ = ReadMemoCategory(settings, left_).memos;
  right_list_.clear();
  if (right_ != left_) right_list_ = ReadMemoCategory(settings, right_).memos;
}

void MemoSort::Restart(const SettingsReader& settings) {
  ChooseRight(settings, right_);
}

bool MemoSort::CanMove(const SettingsReader& settings, int index) const {
  if (index < 0 || index >= static_cast<int>(left_list_.size())) return false;
  return left_ == right_ || !MemoIsOpen(settings, left_list_[index].name);
}

MemoSort::Move MemoSort::MoveOne(const SettingsReader& settings, int index) {
  if (index < 0 || index >= static_cast<int>(left_list_.size())) {
    return Move::kNothing;
  }
  if (!CanMove(settings, index)) return Move::kOpenMemo;
  right_list_.push_back(left_list_[index]);
  left_list_.erase(left_list_.begin() + index);
  return Move::kMoved;
}

void MemoSort::MoveAll() {
  if (!CanMoveAll()) return;
  right_list_.insert(right_list_.end(), left_list_.begin(), left_list_.end());
  left_list_.clear();
}

int MemoSort::Save(SettingsFile& settings) {
  if (left_ == right_) MoveAll();
  int written = 0;
  const bool ok = settings.Batch([&](SettingsBatch& b) {
    MemoCategory source = ReadMemoCategory(b, left_);
    MemoCategory target =
        left_ == right_ ? source : ReadMemoCategory(b, right_);
    const std::map<std::string, std::string> source_titles = TitlesOf(source);
    const std::map<std::string, std::string> target_titles = TitlesOf(target);
    std::set<std::string> placed;
    auto place = [&](const std::string& name, const std::string& title,
                     std::vector<MemoEntry>* into) {
      if (placed.insert(name).second) into->push_back({name, title});
    };
    std::vector<MemoEntry> new_source;
    std::vector<MemoEntry> new_target;
    // Only memos still listed, with the titles they have now.
    for (const MemoEntry& m : right_list_) {
      auto found = target_titles.find(m.name);
      if (found == target_titles.end()) {
        found = source_titles.find(m.name);
        if (found == source_titles.end()) continue;  // deleted meanwhile
        // A window opened since keeps its memo where it is.
        if (left_ != right_ && MemoIsOpen(b, m.name)) continue;
      }
      place(m.name, found->second, &new_target);
    }
    if (left_ != right_) {
      for (const MemoEntry& m : left_list_) {
        const auto found = source_titles.find(m.name);
        if (found != source_titles.end()) {
          place(m.name, found->second, &new_source);
        }
      }
      // Memos the lists never saw, and open ones held back, stay put.
      for (const MemoEntry& m : source.memos) {
        place(m.name, m.title, &new_source);
      }
    }
    for (const MemoEntry& m : target.memos) {
      place(m.name, m.title, &new_target);
    }
    written = static_cast<int>(new_target.size());
    target.memos = std::move(new_target);
    b.ReplaceSection(MemoCategorySection(right_), MemoCategoryEntries(target));
    if (left_ != right_) {
      written += static_cast<int>(new_source.size());
      source.memos = std::move(new_source);
      b.ReplaceSection(MemoCategorySection(left_), MemoCategoryEntries(source));
    }
  });
  return ok ? written : -1;
}

}  // namespace mirokata
