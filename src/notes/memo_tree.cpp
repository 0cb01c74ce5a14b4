#include "notes/memo_tree.h"

#include <algorithm>
#include <optional>

#include "notes/memo_store.h"
#include "platform/file_io.h"

namespace mirokata {

std::string MemoTreeCategoryCaption(const SettingsReader& settings,
                                    int category) {
  std::string name =
      settings.ReadString("Memo_bun", std::to_string(category), "");
  if (!name.empty()) return name;
  return "メモ" + std::to_string(category + 1);
}

std::vector<MemoTreeNode> BuildMemoTree(const SettingsReader& settings) {
  std::vector<MemoTreeNode> nodes;
  for (const MemoCategory& c : ReadAllMemoCategories(settings)) {
    nodes.push_back(
        {true, c.number, {}, MemoTreeCategoryCaption(settings, c.number)});
    for (const MemoEntry& m : c.memos) {
      nodes.push_back({false, c.number, m.name, m.title});
    }
  }
  return nodes;
}

bool MemoIsOpen(const SettingsReader& settings, std::string_view name) {
  return settings.ReadInteger(name, "Show", 0) == 1;
}

bool RenameMemoCategory(SettingsFile& settings, int category,
                        const std::string& caption) {
  if (category < 0 || category >= kMemoCategoryCount) return false;
  return settings.WriteString("Memo_bun", std::to_string(category), caption);
}

bool RenameMemo(SettingsFile& settings, int category, std::string_view name,
                const std::string& title) {
  const std::optional<int> number = MemoNumberOf(name);
  if (!number || category < 0 || category >= kMemoCategoryCount) return false;
  const std::string memo = MemoName(*number);
  bool renamed = false;
  const bool written = settings.Batch([&](SettingsBatch& b) {
    if (MemoIsOpen(b, memo)) return;
    const MemoCategory current = ReadMemoCategory(b, category);
    const bool listed =
        std::any_of(current.memos.begin(), current.memos.end(),
                    [&](const MemoEntry& m) { return m.name == memo; });
    if (!listed) return;
    renamed = b.WriteString(MemoCategorySection(category), memo, title);
  });
  return written && renamed;
}

MemoPreviewWrite WriteMemoPreview(const SettingsReader& settings,
                                  const std::string& memo_folder,
                                  const MemoPreviewSource& source,
                                  bool modified, const std::string& bytes) {
  if (!source.editable || !modified) return MemoPreviewWrite::kNone;
  const std::optional<int> number = MemoNumberOf(source.name);
  if (!number) return MemoPreviewWrite::kNone;
  if (MemoIsOpen(settings, MemoName(*number))) {
    return MemoPreviewWrite::kMemoOpen;
  }
  const std::string path = MemoFilePath(memo_folder, *number);
  std::string now;
  if (ReadWholeFile(path, &now) == ReadResult::kUnreadable ||
      now != source.loaded) {
    return MemoPreviewWrite::kChanged;
  }
  if (bytes == now) return MemoPreviewWrite::kNone;
  return WriteFileAtomic(path, bytes, PublicFileMode())
             ? MemoPreviewWrite::kWritten
             : MemoPreviewWrite::kFailed;
}

}  // namespace mirokata
