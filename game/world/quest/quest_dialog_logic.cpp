// The quest dialogs' decisions.
#include "game/world/quest/quest_dialog_logic.h"

#include "game/resource/text_tables.h"
#include "game/world/quest/quest_format.h"
#include "game/world/records/quest.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace {

// Top-level jingles by quest id block: {first, last, started, accomplished}.
struct QuestJingleBlock {
  std::int32_t first, last, started, accomplished;
};
constexpr QuestJingleBlock kQuestJingles[] = {{400, 499, 204, 205}, {500, 599, 206, 207},
                                              {600, 699, 208, 209}, {800, 899, 210, 211},
                                              {900, 999, 212, 213}, {1300, 1399, 214, 215}};
constexpr std::int32_t kStartedJingle = 202;
constexpr std::int32_t kAccomplishedJingle = 203;
constexpr std::int32_t kChildJingles[] = {45, 46, 47};
constexpr std::int32_t kFailureJingle = 47;
constexpr std::int32_t kFirstNoticeEffect = 129;
// The list order of the categories.
constexpr std::int32_t kCategoryOrder[] = {0, 3, 1, 2};
constexpr std::int32_t kKeyYes = 0x59;
constexpr std::int32_t kKeyNo = 0x4E;

}  // namespace

// The range check runs before the world lookup, so GetQuest is called only with ids from 0 to
// 2047. A missing world or an id outside that range becomes a null pointer, which IsValidRecord
// still receives, so that check has to cope with null.
const CQuest* FindValidQuest(std::int32_t id) {
  CWorld* world = GetWorld();
  const CQuest* quest =
      world != nullptr && id >= 0 && id < quest::kQuests ? world->GetQuest(id) : nullptr;
  return IsValidRecord(quest) ? quest : nullptr;
}

QuestNoticeSounds QuestNoticeSoundsFor(std::int32_t quest, std::int32_t kind, bool topLevel) {
  if (kind < 1 || kind > 3) return {};
  QuestNoticeSounds sounds;
  // Kinds 1, 2 and 3 give effects 129, 130 and 131.
  sounds.effect = kFirstNoticeEffect + kind - 1;
  // A started child quest shows its title alone.
  sounds.statusLabel = topLevel || kind != 1;
  // A child quest's jingle depends on the kind alone; its id never reaches the block table.
  if (!topLevel) {
    sounds.jingle = kChildJingles[kind - 1];
    return sounds;
  }
  // Failure has one jingle for every top-level quest, so it returns before the block search, whose
  // rows have no failure column.
  if (kind == 3) {
    sounds.jingle = kFailureJingle;
    return sounds;
  }
  // The general jingle is set first and stays unless a block holds the id, both ends included.
  // Quest 450 starts with 204 and is accomplished with 205; quest 750 lies in no block and keeps
  // 202 or 203.
  sounds.jingle = kind == 1 ? kStartedJingle : kAccomplishedJingle;
  for (const QuestJingleBlock& block : kQuestJingles)
    if (quest >= block.first && quest <= block.last)
      sounds.jingle = kind == 1 ? block.started : block.accomplished;
  return sounds;
}

QuestAcceptKey QuestAcceptKeyFor(std::int32_t virtualKey) {
  if (virtualKey == kKeyYes) return {true, true, 35};
  if (virtualKey == kKeyNo) return {true, false, 37};
  return {};
}

QuestLists BuildQuestLists() {
  QuestLists lists;
  const CGameState* state = GetGameState();
  if (state == nullptr) return lists;
  // One full pass over the ids per category gives the grouped order without a sort: quest 900 of
  // category 0 comes before quest 5 of category 3.
  for (const std::int32_t category : kCategoryOrder) {
    for (std::int32_t id = 0; id < quest::kQuests; ++id) {
      const CQuest* quest = FindValidQuest(id);
      if (quest == nullptr || quest->GetParentQuest() != -1 || quest->GetQuestKind() != category)
        continue;
      const std::int32_t s = state->GetQuestState(id);
      // A state outside 1 to 4 puts the quest in neither list.
      if (s == 1) lists.running.push_back(id);
      if (s >= 2 && s <= 4) lists.ended.push_back(id);
    }
  }
  return lists;
}

std::optional<std::string> QuestDeadlineText(std::int32_t id) {
  CGameState* state = GetGameState();
  const CQuest* quest = FindValidQuest(id);
  if (state == nullptr || quest == nullptr) return std::nullopt;
  const std::int16_t* packed = state->GetQuestDate(id);
  // A missing date unpacks as year 0, month 0; the start matters only for a limit in days, since a
  // fixed deadline year ignores it.
  const quest::QuestMonth start = quest::UnpackQuestDate(packed != nullptr ? *packed : 0);
  const auto deadline = quest::QuestDeadline(start.year, start.month, quest->GetQuestValueA(),
                                             quest->GetQuestValueB());
  if (!deadline) return std::nullopt;
  return std::string(GetMonthAbbrev(deadline->month)) + " " + std::to_string(deadline->year);
}

bool QuitQuest(std::int32_t id) {
  CGameState* state = GetGameState();
  if (state == nullptr || FindValidQuest(id) == nullptr || state->GetQuestState(id) != 1)
    return false;
  state->SetQuestState(id, 4);
  // The state is changed first, so that the targets are rebuilt from the ended quest and not from
  // the running one.
  state->RebuildQuestTargets();
  return true;
}
