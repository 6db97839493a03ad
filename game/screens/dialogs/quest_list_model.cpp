/*
 * Works out list contents afresh from the quest records and the game state; apart from the hovered
 * index in HoverTracker, nothing is kept between calls. A page collects the parent's sub-quests
 * first, lets ChooseLineQuest pick whose text it reads, then passes that same quest and mode to
 * DetailItemCount and DetailLine, so that count and lines agree. ToggleTracked alone writes to the
 * game state, and it does not ask IsTrackable, so a caller that wants that rule applied asks
 * first.
 */
#include "game/screens/dialogs/quest_list_model.h"

#include "game/world/record_table.h"
#include "game/world/records/quest.h"
#include "game/world/turn/game_state.h"

#include <algorithm>
#include <array>

namespace quest_list {

namespace {

bool IsQuestSlot(const CQuest* quest) { return IsValidRecord(quest); }

// A quest without a date entry counts as date 0, so the sort below has a value for it.
std::int16_t StartDate(const CGameState& state, std::int32_t quest) {
  // The date table is not changed by reading it; the accessor is simply not const.
  std::int16_t* date = const_cast<CGameState&>(state).GetQuestDate(quest);
  return date != nullptr ? *date : 0;
}

}  // namespace

bool IsFinishedQuest(const CGameState& state, const CQuest* quest) {
  return IsQuestSlot(quest) && state.GetQuestState(quest->GetIndex()) == kQuestFinished;
}

std::vector<const CQuest*> CollectSubQuests(const CGameState& state, const CQuest* parent) {
  std::vector<const CQuest*> items;
  // A finished parent gives an empty list even while some of its sub-quests are still in states 1
  // to 3.
  if (!IsQuestSlot(parent) || IsFinishedQuest(state, parent)) return items;
  const std::int32_t parentId = parent->GetIndex();
  // Scanning from the highest id down gives the id order the stable month sort keeps.
  for (std::int32_t id = CQuest::kCount - 1; id >= 0; --id) {
    const CQuest* quest = LookupRecord<CQuest>(id);
    if (!IsQuestSlot(quest)) continue;
    const std::int32_t s = state.GetQuestState(id);
    if (s < 1 || s > 3 || quest->GetParentQuest() != parentId) continue;
    items.push_back(quest);
  }
  // The sort must stay stable: if sub-quests 12 and 7 compare equal, the loop pushed 12 first and
  // it stays first.
  std::stable_sort(items.begin(), items.end(), [&](const CQuest* a, const CQuest* b) {
    return CompareQuestDates(StartDate(state, a->GetIndex()), StartDate(state, b->GetIndex()));
  });
  return items;
}

const CQuest* ChooseLineQuest(DetailMode mode, const CQuest* parent,
                              const std::vector<const CQuest*>& subQuests) {
  if (mode == DetailMode::SubQuests) return parent;
  // Entries are dereferenced unchecked, which holds for lists from CollectSubQuests, as it adds
  // valid slots only.
  const auto has = [mode](const CQuest* q) {
    return (mode == DetailMode::FailureLines ? q->CountStepTexts() : q->CountStepResultTexts()) > 0;
  };
  const auto it = std::find_if(subQuests.begin(), subQuests.end(), has);
  return it != subQuests.end() ? *it : parent;
}

std::int32_t DetailItemCount(DetailMode mode, const CQuest* lineQuest,
                             const std::vector<const CQuest*>& subQuests) {
  switch (mode) {
    case DetailMode::SubQuests:
      return static_cast<std::int32_t>(subQuests.size());
    case DetailMode::FailureLines:
      return IsQuestSlot(lineQuest) ? lineQuest->CountStepTexts() : 0;
    case DetailMode::CompletionLines:
      return IsQuestSlot(lineQuest) ? lineQuest->CountStepResultTexts() : 0;
  }
  return 0;
}

const char* DetailLine(DetailMode mode, const CQuest* lineQuest, std::int32_t index) {
  // An index that passes also proves lineQuest valid, because an invalid slot counts 0 lines. The
  // empty list is enough here, since the sub-quest mode has already returned.
  if (mode == DetailMode::SubQuests || index < 0 || index >= DetailItemCount(mode, lineQuest, {})) {
    return "";
  }
  const char* line = mode == DetailMode::FailureLines ? lineQuest->GetStepText(index)
                                                      : lineQuest->GetStepResultText(index);
  return line != nullptr ? line : "";
}

bool IsTrackable(const CGameState& state, const CQuest* quest) {
  if (!IsQuestSlot(quest) || state.GetQuestState(quest->GetIndex()) != kQuestRunning) return false;
  const CQuest* parent = LookupRecord<CQuest>(quest->GetParentQuest());
  if (!IsQuestSlot(parent) || state.GetQuestState(parent->GetIndex()) != kQuestRunning) {
    return false;
  }
  const IQuestData* data = quest->GetData();
  // Room for one target is enough, as only the presence of a target matters.
  std::array<QuestTarget, 1> target{};
  return data != nullptr && data->GetTargets(quest->GetIndex(), target.data(), 1) > 0;
}

bool ToggleTracked(CGameState& state, const CQuest* quest) {
  if (!IsQuestSlot(quest)) return false;
  const std::int32_t id = quest->GetIndex();
  state.SetQuestShownBit(id, !state.IsQuestShownBit(id));
  return true;
}

bool HoverTracker::Move(std::int32_t hovered) {
  // Starting from -1, the moves 3, 3, -1, 3 answer true, false, false, true: leaving an item is
  // silent, but coming back to it sounds again.
  const bool changed = hovered != hovered_;
  hovered_ = hovered;
  return changed && hovered != -1;
}

}  // namespace quest_list
