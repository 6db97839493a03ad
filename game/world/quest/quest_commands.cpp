// The quest script executor and the commands on the quest system itself.
#include "game/world/quest/quest_commands.h"

#include "game/save/first_time_help.h"
#include "game/save/system_config.h"
#include "game/world/quest/quest_format.h"
#include "game/world/quest/quest_info_table.h"
#include "game/world/quest/quest_manager.h"
#include "game/world/quest/quest_world_commands.h"
#include "game/world/records/quest.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world.h"

namespace {

// Runs one quest script record at a time: word 0 is the command code and the following words are
// its operands. QuestScriptExecutor::Execute handles the commands on counters, flags and quest
// states here and passes other known codes to RunWorldCommand, which maps them to functions on the
// world. Script variables live in the quest manager's active file state, while quest states live
// in the game state. Execute returns the address of the next record, so a caller can walk a script
// by feeding each result back in.
std::int32_t Arg(const std::byte* record, std::size_t i) { return quest::WordAt(record, 4 * i); }

// Null without a quest manager or an active file state; the commands using it then do nothing, but
// their records are still passed over.
QuestFileState* CommandFileState() {
  CQuestManager* manager = CQuestManager::Instance();
  return manager != nullptr ? manager->GetActiveFileState() : nullptr;
}

// Message of a quest that is not present (content that is not installed).
constexpr std::int32_t kMsgQuestMissing = 19434;
constexpr std::int32_t kFirstContentQuest = 1800;
// The achievements of the quest id blocks, and the one over all quests.
struct QuestBlockAchievement {
  // Both ends belong to the block.
  std::int32_t first, last, achievement;
};
// Quest 450 falls in the first block and checks achievement 21; quest 700 lies in no block and
// leads only to the check over all quests.
constexpr QuestBlockAchievement kQuestBlockAchievements[] = {
    {400, 499, 21}, {500, 599, 22}, {600, 699, 23}, {1000, 1099, 24}, {1100, 1199, 25}};
constexpr std::int32_t kAllQuestsAchievement = 37;

// Word 1 is the variable and word 2 the action: 0 starts counting, 1 stops it, 2 sets the variable
// to zero without touching the counting switch. Other actions are ignored.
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

// Word 1 is the counter, word 2 the amount and word 3 the mode: 0 stores the amount, 1 adds it,
// and other modes change nothing. With amount 5 and mode 1, a counter at 3 becomes 8.
void CounterCommand(const std::byte* r) {
  QuestFileState* state = CommandFileState();
  const std::int32_t i = Arg(r, 1);
  if (state == nullptr || !QuestFileState::IsCounter(i)) return;
  if (Arg(r, 3) == 0) state->SetCounter(i, Arg(r, 2));
  if (Arg(r, 3) == 1) state->AddCounter(i, Arg(r, 2));
}

void FlagCommand(const std::byte* r) {
  // Any nonzero word 2 sets the flag; zero clears it.
  if (QuestFileState* state = CommandFileState()) state->SetFlag(Arg(r, 1), Arg(r, 2) != 0);
}

void RearmCommand(const std::byte* r) {
  if (QuestFileState* state = CommandFileState()) state->PushRearm(Arg(r, 1));
}

void RecordQuestProgress(std::int32_t quest, std::int32_t progress) {
  CAchievementRecord& record = CSystemConfig::GetInstance().GetAchievements();
  // The progress is stored before the achievements are checked. Progress 2, a completed quest, is
  // the one value that goes on to those checks.
  record.SetEventState(quest, progress);
  if (progress != 2) return;
  for (const QuestBlockAchievement& block : kQuestBlockAchievements)
    if (quest >= block.first && quest <= block.last)
      record.CheckAchievement(block.achievement, true, true);
  record.CheckAchievement(kAllQuestsAchievement, true, true);
}

// The parent -1 marks a quest of its own; quests with a parent are neither recorded as progress
// nor put to the player for acceptance.
bool IsTopLevelQuest(const CQuest* quest) { return quest->GetParentQuest() == -1; }

// The commands on world objects, each handed its operand words in record order; false for
// a code that is not one of them.
bool RunWorldCommand(std::int32_t code, const std::byte* r, CWorld& w, QuestPassState& p) {
  // Index 0 is the command code, so operands start at a(1). The number of operands read for a code
  // must fit the record size that CommandSize gives for it, or the read runs into the next record.
  auto a = [r](std::size_t i) { return Arg(r, i); };
  switch (code) {
    // clang-format off
    case 100: QuestPlayEvent(w, p, a(1)); break;
    case 400: QuestSetClanMark(w, a(1), a(2)); break;
    case 420: QuestAddCorpsStock(w, a(1), a(2), a(3)); break;
    case 430: QuestSetCorpsPlan(w, a(1), a(2)); break;
    case 470: QuestFoundClan(w, a(1), a(2), a(3)); break;
    case 480: QuestAbsorbClan(w, a(1), a(2), a(3)); break;
    case 490: QuestTakeOverHoldings(w, a(1), a(2), a(3)); break;
    case 500: QuestChangeLordTrait(w, a(1), a(2), a(3)); break;
    case 510: QuestSetClanCrest(w, a(1), a(2)); break;
    case 520: QuestSetClanBonusB(w, a(1), a(2)); break;
    case 530: QuestSetClanBonusA(w, a(1), a(2)); break;
    case 600: QuestJoinClan(w, a(1), a(2)); break;
    case 610: QuestRetireOfficer(w, a(1), a(2)); break;
    case 620: QuestEnterService(w, a(1), a(2)); break;
    case 630: QuestMakeFreeOfficer(w, a(1), a(2)); break;
    case 640: QuestMoveOfficer(w, a(1), a(2)); break;
    case 650: QuestSetOfficerValue19(w, a(1), a(2)); break;
    case 660: QuestSetOfficerFlag2(w, a(1), a(2)); break;
    case 670: QuestGiveExperience(w, a(1), a(2), a(3), a(4)); break;
    case 680: QuestChangeOfficerTrait(w, a(1), a(2), a(3)); break;
    case 690: QuestHandOverHeadship(w, a(1), a(2)); break;
    case 700: QuestLeaveClan(w, a(1)); break;
    // This command and 720 read the most operands, words 1 to 8.
    case 710: QuestSendUnitToBase(w, a(1), a(2), a(3), a(4), a(5), a(6), a(7), a(8)); break;
    case 720: QuestSendUnitToNode(w, a(1), a(2), a(3), a(4), a(5), a(6), a(7), a(8)); break;
    case 730: QuestDestroyUnitSoldiers(w, a(1), a(2)); break;
    case 740: QuestSetUnitDestination(w, a(1), a(2)); break;
    case 750: QuestDefect(w, a(1), a(2), a(3)); break;
    case 760: QuestRetireClanOfficer(w, a(1), a(2), a(3)); break;
    case 770: QuestMarchUnit(w, a(1), a(2)); break;
    case 780: QuestReturnAtLord(w, a(1), a(2), a(3)); break;
    case 790: QuestReturnAtBase(w, a(1), a(2), a(3)); break;
    case 800: QuestChangePortrait(w, a(1)); break;
    case 810: QuestMarkOfficer(w, a(1), a(2), a(3)); break;
    case 820: QuestSetDeathYear(w, a(1), a(2)); break;
    case 830: QuestSetOfficerAttributeB(w, a(1), a(2)); break;
    case 840: QuestMoveLordToBase(w, a(1), a(2)); break;
    case 850: QuestMoveBaseOfficers(w, a(1), a(2)); break;
    case 860: QuestMarry(w, a(1), a(2)); break;
    case 870: QuestSetOfficerAttributeC(w, a(1), a(2)); break;
    case 900: QuestInstallDesign(w, a(1), a(2)); break;
    case 910: QuestAddSoldiers(w, a(1), a(2)); break;
    case 920: QuestTransferBase(w, a(1), a(2), a(3)); break;
    case 940: QuestAppointCastleLord(w, a(1), a(2)); break;
    // The pass state p goes only to the commands that take it; the others work on the world alone.
    case 970: QuestQueueBasePair(w, p, a(1), a(2)); break;
    case 980: QuestEvacuateBase(w, a(1)); break;
    case 1100: QuestStartFieldBattle(w, a(1), a(2), a(3)); break;
    case 1110: QuestReleaseSpawnGroup(w, p, a(1)); break;
    case 1120: QuestBattleOrder11(w, p, a(1)); break;
    case 1130: QuestBattleOrder12(w, p, a(1)); break;
    case 1140: QuestBattleAttackUnit(w, p, a(1), a(2)); break;
    case 1150: QuestBattleMoveTo(w, p, a(1), a(2), a(3)); break;
    case 1155: QuestBattleOrder20(w, p, a(1), a(2)); break;
    case 1160: QuestBattleOrder19(w, p, a(1), a(2)); break;
    case 1170: QuestBattleOrder15(w, p, a(1), a(2)); break;
    case 1180: QuestBattleSideOrder(w, p, a(1)); break;
    case 1200: QuestSetAttitudeRecord(w, a(1), a(2), a(3), a(4)); break;
    case 1210: QuestDemandBase(w, a(1), a(2), a(3), a(4)); break;
    case 1220: QuestProposeAlliance(w, a(1), a(2), a(3), a(4)); break;
    case 1230: QuestProposeMarriage(w, a(1), a(2), a(3), a(4), a(5)); break;
    case 1240: QuestRequestAgainst(w, a(1), a(2), a(3), a(4)); break;
    case 1245: QuestImposeCeasefire(w, a(1), a(2), a(3)); break;
    case 1250: QuestProposeBreakOff(w, a(1), a(2), a(3)); break;
    case 1260: QuestProposeSubordination(w, a(1), a(2), a(3)); break;
    case 1265: QuestProposeSubmission(w, a(1), a(2), a(3)); break;
    case 1270: QuestSetFriendship(w, a(1), a(2)); break;
    case 1280: QuestRecordClanPair(w, a(1), a(2)); break;
    case 1290: QuestFormCoalitions(w, a(1), a(2), a(3), a(4)); break;
    case 1292: QuestInviteToCoalition(w, a(1), a(2), a(3), a(4)); break;
    case 1294: QuestProposeWithdrawal(w, a(1), a(2)); break;
    // Takes no operands; the record's code is enough.
    case 1295: QuestDissolveCoalitions(w); break;
    case 1296: QuestSetCoalitionSwitchB(w, a(1)); break;
    case 1310: QuestSetCorpsStrategy(w, a(1), a(2)); break;
    case 1320: QuestSetCorpsTargetBase(w, a(1), a(2), a(3)); break;
    case 1330: QuestSetCorpsTargetClan(w, a(1), a(2), a(3)); break;
    case 1340: QuestSetBaseSettingA(w, a(1), a(2)); break;
    case 1350: QuestSetBaseSettingB(w, a(1), a(2)); break;
    case 1360: QuestSetUnitFlag(w, a(1), a(2)); break;
    case 1400: QuestRunScenarioScript(w, a(1)); break;
    case 1410: QuestApplyRename(w, a(1)); break;
    case 1440: QuestGrantTreasure(w, a(1), a(2)); break;
    case 1450: QuestSetTreasureState(w, a(1), a(2)); break;
    case 1460: QuestQueueBase(w, p, a(1)); break;
    case 1470: QuestSetMapDisplay(w, a(1)); break;
    case 1480: QuestShowClanLord(w, p, a(1)); break;
    case 1490: QuestShowMapNode(w, p, a(1)); break;
    // clang-format on
    default:
      return false;
  }
  return true;
}

}  // namespace

// Applies a scripted state change with its notices, date and records. The state is stored first,
// and the follow-up steps depend on the pair of old and new state, so only real transitions
// trigger them.
void SetQuestStateByScript(std::int32_t id, std::int32_t state) {
  CWorld* world = GetWorld();
  CGameState* game = world != nullptr ? world->GetGameState() : nullptr;
  if (game == nullptr) return;
  ISimPresentation& ui = GetSimPresentation();
  // The range test comes before the table access, so a script's id outside 0..kQuests - 1 ends as
  // a null quest.
  const CQuest* quest = id >= 0 && id < quest::kQuests ? world->GetQuest(id) : nullptr;
  if (!IsValidRecord(quest)) {
    // Only ids from 1800 up show the message; an absent quest with a lower id is passed over
    // silently.
    if (id >= kFirstContentQuest && id < quest::kQuests)
      ui.ShowMessage(ui.GetMsg(kMsgQuestMissing, nullptr, 0));
    return;
  }
  const std::int32_t old = game->GetQuestState(id);
  // States 2, 3 and 4 are final: a script cannot reopen or change such a quest.
  if (old >= 2 && old <= 4) return;
  game->SetQuestState(id, state);
  // Setting state 1 again on a running quest is no start, so it brings no second notice, date or
  // question. A jump from 0 straight to 2 is stored but counts as neither started nor ended.
  const bool started = old == 0 && state == 1;
  const bool ended = old == 1 && (state == 2 || state == 3);
  if (started || ended) ui.ShowQuestNotice(id, state);
  if (started) {
    ShowFirstTimeHelp(0);
    const CGameDate& date = game->GetCurrentDate();
    game->SetQuestDate(id, quest::PackQuestDate(date.year, date.month));
    // Only a quest without a parent is offered to the player, and not while records are blocked;
    // otherwise it stays started without a question.
    if (IsTopLevelQuest(quest) && !game->IsRecordBlocked()) {
      RecordQuestProgress(id, 1);
      // A refusal replaces the state 1 stored above with the final state 4, so later script
      // commands leave the quest alone. The progress 1 already recorded stays.
      if (!ui.AskAcceptQuest(id)) game->SetQuestState(id, 4);
    }
  }
  // Completion is recorded only for a quest that was running, so a jump from 0 to 2 earns no
  // achievement check.
  if (old == 1 && state == 2 && IsTopLevelQuest(quest) && CanUpdateRecords())
    RecordQuestProgress(id, 2);
  // Runs last so that the targets are rebuilt from the final state, including a refusal.
  game->RebuildQuestTargets();
}

// Returns the position after the record, or the record itself for a code without a size. A caller
// looping over a script must stop when the address does not change, or it would loop forever.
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
    default: {
      // 110 does nothing by design.
      CWorld* world = GetWorld();
      CQuestManager* manager = CQuestManager::Instance();
      // Leaves the switch only: the record is still passed over, so the script goes on without the
      // command's effect.
      if (world == nullptr || manager == nullptr) break;
      QuestPassState& pass = manager->GetPassState();
      // Set anew before each world command, since the pass state is shared through the manager and
      // a value from an earlier command could be out of date.
      pass.inTriggerPass = manager->GetCurrentRequest() != nullptr;
      // The result is not used: a code with a size but no world command, such as 110, is simply
      // skipped.
      RunWorldCommand(code, record, *world, pass);
      break;
    }
  }
  return record + size;
}

// The executor made here lasts for this one call; what a command changes is kept in the quest
// manager, the game state and the world.
const std::byte* ExecuteQuestCommand(const std::byte* record) {
  return QuestScriptExecutor().Execute(record);
}
