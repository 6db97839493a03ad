// CPlayRecordListDlg (type 360): the items of one play record that counts a collection, each
// with its done mark: facility kinds, renovation designs, policies, traits, treasures, quests
// (record 37 with a tab per quest block), historical officers and endings. It changes
// nothing; the caller reads whether it was closed by its button or a right click.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/ui/dialogs/fade_dialog_base.h"

class CListCtrlBase;
class CWorld;
class tab_widget;

namespace play_record_list {
inline constexpr int32_t kTypeId = 360;
inline constexpr int32_t kAllQuestsRecord = 37;
// The quest blocks in the order of record 37's tabs.
inline constexpr std::array<int32_t, 10> kTabBlocks = {0, 1, 2, 6, 7, 3, 5, 4, 9, 8};
}  // namespace play_record_list

// The world records record n lists, in the list's order before any header sort: the valid
// (and collectible) items of its table, sorted for records 11, 19, 20 and 36. For a quest
// block (records 21..25) the block's valid quests with an unset data value. Empty for a
// record without a list or without a world.
std::vector<void*> CollectPlayRecordItems(const CWorld* world, int32_t n);
// The valid quests with an unset data value of quest block b.
std::vector<void*> CollectQuestBlock(const CWorld* world, int32_t block);

class CPlayRecordListDlg final : public fade_dialog_base {
 public:
  explicit CPlayRecordListDlg(int32_t record);

  int32_t GetTypeId() const override { return play_record_list::kTypeId; }
  void Initialize() override;
  void OnRButtonUp(const input_event& event) override;

  // 1 once closed by its button or a right click (or at once for a record without a list).
  bool IsClosed() const { return closed_ != 0; }
  int32_t GetRecord() const { return record_; }
  // The list control, and for record 37 the tabs and each tab's list (in tab order).
  CListCtrlBase* List() const { return list_; }
  tab_widget* Tabs() const { return tabs_; }
  CListCtrlBase* TabList(int32_t tab) const { return tabLists_[std::size_t(tab)]; }

 private:
  void BuildList(widget* frame);
  void BuildQuestTabs(widget* frame);
  void CloseList();

  int32_t record_ = 0;
  int32_t closed_ = 0;
  widget* inner_ = nullptr;
  CListCtrlBase* list_ = nullptr;
  tab_widget* tabs_ = nullptr;
  std::array<CListCtrlBase*, 10> tabLists_{};
};
