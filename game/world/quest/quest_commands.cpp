// The quest script executor and the commands on the quest system itself.
#include "game/world/quest/quest_commands.h"

#include "game/save/system_config.h"
#include "game/world/quest/quest_format.h"
#include "game/world/quest/quest_info_table.h"
#include "game/world/quest/quest_manager.h"
#include "game/world/records/quest.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world.h"

namespace {

std::int32_t Arg(const std::byte* record, std::size_t i) { return quest::WordAt(record, 4 * i); }

QuestFileState* CommandFileState() {
  CQuestManager* manager = CQuestManager::Instance();
  return manager != nullptr ? manager->GetActiveFileState() : nullptr;
}

// Message of a quest that is not present (content that is not installed).
constexpr std::int32_t kMsgQuestMissing = 19434;
constexpr std::int32_t kFirstContentQuest = 1800;
// The achievements of the quest id blocks, and the one over all quests.
struct QuestBlockAchievement {
  std::int32_t first, last, achievement;
};
constexpr QuestBlockAchievement kQuestBlockAchievements[] = {
    {400, 499, 21}, {500, 599, 22}, {600, 699, 23}, {1000, 1099, 24}, {1100, 1199, 25}};
constexpr std::int32_t kAllQuestsAchievement = 37;

void CountingCommand(const std::byte* r) {
  QuestFileState* state = CommandFileState();
  const std::int32_t i = Arg(r, 1);
  if (state == nullptr || !QuestFileState::IsVariable(i)) return;
  switch (Arg(r, 2)) {
    case 0:
      state->SetCounting(i, true);
      break;
    case 1:
      state->SetCounting(i, false);
      break;
    case 2:
      state->SetVariable(i, 0);
      break;
    default:
      break;
  }
}

void CounterCommand(const std::byte* r) {
  QuestFileState* state = CommandFileState();
  const std::int32_t i = Arg(r, 1);
  if (state == nullptr || !QuestFileState::IsCounter(i)) return;
  if (Arg(r, 3) == 0) state->SetCounter(i, Arg(r, 2));
  if (Arg(r, 3) == 1) state->AddCounter(i, Arg(r, 2));
}

void FlagCommand(const std::byte* r) {
  if (QuestFileState* state = CommandFileState()) state->SetFlag(Arg(r, 1), Arg(r, 2) != 0);
}

void RearmCommand(const std::byte* r) {
  if (QuestFileState* state = CommandFileState()) state->PushRearm(Arg(r, 1));
}

void RecordQuestProgress(std::int32_t quest, std::int32_t progress) {
  CAchievementRecord& record = CSystemConfig::GetInstance().GetAchievements();
  record.SetEventState(quest, progress);
  if (progress != 2) return;
  for (const QuestBlockAchievement& block : kQuestBlockAchievements)
    if (quest >= block.first && quest <= block.last)
      record.CheckAchievement(block.achievement, true, true);
  record.CheckAchievement(kAllQuestsAchievement, true, true);
}

bool IsTopLevelQuest(const CQuest* quest) { return quest->GetParentQuest() == -1; }

}  // namespace

void SetQuestStateByScript(std::int32_t id, std::int32_t state) {
  CWorld* world = GetWorld();
  CGameState* game = world != nullptr ? world->GetGameState() : nullptr;
  if (game == nullptr) return;
  ISimPresentation& ui = GetSimPresentation();
  const CQuest* quest = id >= 0 && id < quest::kQuests ? world->GetQuest(id) : nullptr;
  if (!IsValidRecord(quest)) {
    if (id >= kFirstContentQuest && id < quest::kQuests)
      ui.ShowMessage(ui.GetMsg(kMsgQuestMissing, nullptr, 0));
    return;
  }
  const std::int32_t old = game->GetQuestState(id);
  if (old >= 2 && old <= 4) return;
  game->SetQuestState(id, state);
  const bool started = old == 0 && state == 1;
  const bool ended = old == 1 && (state == 2 || state == 3);
  if (started || ended) ui.ShowQuestNotice(id, state);
  if (started) {
    ui.ShowFirstTimeHelp(0);
    const CGameDate& date = game->GetCurrentDate();
    game->SetQuestDate(id, quest::PackQuestDate(date.year, date.month));
    if (IsTopLevelQuest(quest) && !game->IsRecordBlocked()) {
      RecordQuestProgress(id, 1);
      if (!ui.AskAcceptQuest(id)) game->SetQuestState(id, 4);
    }
  }
  if (old == 1 && state == 2 && IsTopLevelQuest(quest) && CanUpdateRecords())
    RecordQuestProgress(id, 2);
  game->RebuildQuestTargets();
}

const std::byte* QuestScriptExecutor::Execute(const std::byte* record) const {
  const std::int32_t code = Arg(record, 0);
  const std::size_t size = quest::CommandSize(code);
  if (size == 0) return record;
  switch (code) {
    case 0:
      CountingCommand(record);
      break;
    case 10:
      CounterCommand(record);
      break;
    case 20:
      FlagCommand(record);
      break;
    case 30:
      RearmCommand(record);
      break;
    case 200:
      SetQuestStateByScript(Arg(record, 1), Arg(record, 2));
      break;
    default:
      // 110 does nothing by design; the world, diplomacy, presentation and battle commands
      // have their own handlers.
      break;
  }
  return record + size;
}

const std::byte* ExecuteQuestCommand(const std::byte* record) {
  return QuestScriptExecutor().Execute(record);
}
