// CTutorial: the step table, the reports that move through it and each step's entry actions.
#include "game/world/tutorial.h"

#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/gaikou_resolution.h"
#include "game/ai/diplomacy/relation_events.h"
#include "game/army/butai.h"
#include "game/army/butai_create.h"
#include "game/battle/field_battle.h"
#include "game/command/command_workers.h"
#include "game/core/param_table.h"
#include "game/core/scene_types.h"
#include "game/save/archive.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_siege.h"
#include "game/world/clans/gaikou_proposal.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/meirei_registry.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"
#include "game/world/sim_presentation.h"
#include "game/world/tactics/senpou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <array>
#include <span>

namespace {

// The tutorial scenario's fixed records.
constexpr std::int32_t kTutorOfficerA = 343;
constexpr std::int32_t kCommander = 355;  // leads the enemy army the tutorial sends and fights
constexpr std::int32_t kColludingOfficer = 425;
constexpr std::int32_t kDevelopmentBase = 108;
constexpr std::int32_t kGoalBase = 111;
constexpr std::int32_t kHouseAlly = 44;
constexpr std::int32_t kHouseEnemy = 48;
constexpr std::int32_t kHouseNeighbour = 860;
constexpr std::int32_t kTargetNode = 123;
constexpr std::int32_t kScriptedTactic = 68;
constexpr std::int16_t kColludingFace = 8122;

// Months the tutorial may last before it times out.
constexpr std::int32_t kMonthLimit = 18;
// The workers test of step 13 is the need of command 17 (renovation).
constexpr std::int32_t kRenovationCommand = 17;

// Events the endings play.
constexpr std::int32_t kEventTimeOut = 707;
constexpr std::int32_t kEventBaseLost = 709;
constexpr std::int32_t kEventCollusion = 714;
constexpr std::int32_t kEventNoBattle = 721;

// Step 1: the scripted relations and the AI's hold on the tutorial's records.
constexpr std::int32_t kOfficerHoldField = 1;  // flag-word bits 47..48
constexpr std::int32_t kBaseHoldLowBit = 17;   // flag-word bits 17..18 = 1: the AI passes it over
constexpr std::int32_t kBaseHoldHighBit = 18;
constexpr std::int32_t kAttitudeEnemy = 6;
constexpr std::int32_t kAttitudeNeighbour = 1;
constexpr std::int32_t kAttitudePoints = 8999;
constexpr std::int32_t kAttitudeMonths = 24;
constexpr std::int32_t kPairCode = 7;
constexpr std::int32_t kTacticEntryA = 5;
constexpr std::int16_t kTacticEntryAId = 29;
constexpr std::int32_t kTacticEntryB = 6;

// Step 14: running poaching orders of the player raise their targets' defection.
constexpr std::int32_t kPoachingOrderKind = 16;
// Step 17: the break-off proposal and the army sent from base 111.
constexpr std::int32_t kBreakOffKind = 3;
constexpr std::int32_t kBreakOffValue = 361;
constexpr std::int32_t kSentSoldiers = 1000;
constexpr std::uint16_t kSentUnitFlag = 0x10;
// Step 18: the scripted battle's setup record and the game speed it sets.
constexpr std::int32_t kBattleSetupRecord = 0;
constexpr std::int32_t kOptionGameSpeed = 3;
// Step 19 and the battle passes: battle commands and the tests on the commander's unit.
constexpr std::int32_t kCommandTactic = 8;
constexpr std::int32_t kCommandKind19 = 19;
constexpr std::int32_t kCommandKind20 = 20;
constexpr std::int32_t kBattleEffect = 14;
constexpr std::int32_t kCountdownPasses = 10;
constexpr std::int32_t kStrengthPerSoldier = 100;
constexpr std::int32_t kWeakSoldiers = 4000;
// Step 23: the floor of clan 48's friendship for the player.
constexpr std::int32_t kFriendshipFloor = 40;

// Finish: the fade to the start-up sequence.
constexpr std::int32_t kFadeColour = 34;
constexpr float kCentisecondsPerSecond = 100.0f;

constexpr std::int32_t kNone = -1;

// When a step's own world action runs among its entry actions.
enum class ActionAt : std::uint8_t { BeforeEvents, AfterDone, AfterText };
// Each value stands for one member function that RunEntryActions calls; a new value needs a case
// in its switch as well as a row in the step table.
enum class StepAction : std::uint8_t {
  None,
  PrepareScenario,
  RaisePoachingTargets,
  SendCommander,
  StartBattle,
  OrderCommanderForward,
  KeepClan48Friendly,
  Finish,
};

// Bit i of the mask stands for action id i, so Ids({0, 1, 2}) is 7. An id must stay below 32, the
// width of the mask.
constexpr std::uint32_t Ids(std::initializer_list<std::int32_t> ids) {
  std::uint32_t mask = 0;
  for (const std::int32_t id : ids) mask |= 1u << id;
  return mask;
}
constexpr std::uint32_t kDevelopIds = Ids({0, 1, 2, 3, 4});

// One step of the script: its entry actions in order (the events, done, the text; the
// step's world action where `at` says) and the action ids it allows.
struct TutorialStep {
  std::array<std::int32_t, 2> events;
  // True when the step completes itself on entry, which arms the next one; false when it waits for
  // a report from the command phase. The steps in kImmediateSteps all have false here: otherwise
  // the next step would be entered from inside this one's entry actions, before this one's text is
  // shown.
  bool done;
  std::int32_t text;
  StepAction action;
  // Without effect in a row whose action is None.
  ActionAt at;
  std::uint32_t allowed;
};

using A = StepAction;
// Row i holds step i + 1. Steps 3, 6, 10, 12, 14 and 16 share text 17541 and wait for the command
// phase to end; each follows a step that a command completes.
constexpr std::array<TutorialStep, CTutorial::kStepCount> kSteps = {{
    {{700, kNone}, true, kNone, A::PrepareScenario, ActionAt::AfterDone, 0},                  // 1
    {{701, kNone}, false, 17524, A::None, ActionAt::AfterDone, Ids({0, 1, 2})},               // 2
    {{kNone, kNone}, false, 17541, A::None, ActionAt::AfterDone, Ids({14})},                  // 3
    {{708, kNone}, false, 17525, A::None, ActionAt::AfterDone, 0},                            // 4
    {{703, kNone}, false, 17526, A::None, ActionAt::AfterDone, Ids({8, 9})},                  // 5
    {{kNone, kNone}, false, 17541, A::None, ActionAt::AfterDone, Ids({14})},                  // 6
    {{kNone, kNone}, false, 17525, A::None, ActionAt::AfterDone, 0},                          // 7
    {{704, kNone}, true, 17527, A::None, ActionAt::AfterDone, kDevelopIds | Ids({14})},       // 8
    {{710, kNone}, false, 17861, A::None, ActionAt::AfterDone, kDevelopIds | Ids({10, 11})},  // 9
    {{kNone, kNone}, false, 17541, A::None, ActionAt::AfterDone, kDevelopIds | Ids({14})},    // 10
    {{711, kNone}, false, 17862, A::None, ActionAt::AfterDone, Ids({5, 6})},                  // 11
    {{kNone, kNone}, false, 17541, A::None, ActionAt::AfterDone, Ids({14})},                  // 12
    {{712, kNone}, false, 17863, A::None, ActionAt::AfterDone, Ids({5, 7})},                  // 13
    {{kNone, kNone}, false, 17541, A::RaisePoachingTargets, ActionAt::AfterText, Ids({14})},  // 14
    {{713, kNone}, false, 17864, A::None, ActionAt::AfterDone, Ids({10, 12, 13})},            // 15
    {{kNone, kNone}, false, 17541, A::None, ActionAt::AfterDone, Ids({14})},                  // 16
    {{705, kNone}, true, 17528, A::SendCommander, ActionAt::AfterDone, Ids({14, 15})},        // 17
    {{715, kNone}, true, kNone, A::StartBattle, ActionAt::AfterDone, Ids({14, 15})},          // 18
    {{716, kNone},
     true,
     kNone,
     A::OrderCommanderForward,
     ActionAt::AfterDone,
     Ids({14, 15})},                                                           // 19
    {{717, kNone}, true, kNone, A::None, ActionAt::AfterDone, Ids({14, 15})},  // 20
    {{718, kNone}, true, kNone, A::None, ActionAt::AfterDone, Ids({14, 15})},  // 21
    {{720, kNone}, true, kNone, A::None, ActionAt::AfterDone, Ids({14, 15})},  // 22
    {{702, kNone},
     true,
     17609,
     A::KeepClan48Friendly,
     ActionAt::BeforeEvents,
     Ids({14, 15, 16, 17})},                                       // 23
    {{706, 719}, true, kNone, A::Finish, ActionAt::AfterDone, 0},  // 24
}};

// The steps whose completion shows the next step at once, in the same command phase.
constexpr std::array<std::int32_t, 6> kImmediateSteps = {2, 5, 9, 11, 13, 15};
// What the opening and the end of a command phase report, in order.
constexpr std::array<std::int32_t, 6> kStepsCompletedAtPhaseEnd = {16, 14, 12, 10, 6, 3};
// Highest first, because step 8 completes itself on entry. With 8 armed, the call for 9 is
// ignored, then 8 is entered and arms 9, which waits for the next opening. In rising order both
// would play in one opening.
constexpr std::array<std::int32_t, 5> kStepsEnteredAtPhaseOpen = {11, 9, 8, 5, 2};

// What a command panel tests after its command ran, and the step it completes then.
enum class CommandTest : std::uint8_t { DevelopmentFlag, OrderOfKind, OrderOnClan48, PactEntry };
// Ties a command to the proof that it had an effect: running the command is not enough, the order,
// flag or pact entry must exist afterwards.
struct CommandReport {
  std::int32_t command;
  CommandTest test;
  std::int32_t kind;  // the order kind or pact entry kind tested
  std::int32_t step;
};
// The steps named here are the same six as in kImmediateSteps, so a passed test leads straight to
// the waiting step behind it. For example, command 9 with an order of kind 8 in the registry
// completes step 11 and enters step 12.
constexpr std::array<CommandReport, 6> kCommandReports = {{
    {2, CommandTest::DevelopmentFlag, 0, 2},
    {27, CommandTest::OrderOnClan48, 11, 5},
    {35, CommandTest::OrderOfKind, 16, 9},
    {9, CommandTest::OrderOfKind, 8, 11},
    {17, CommandTest::OrderOfKind, 15, 13},
    {36, CommandTest::PactEntry, 3, 15},
}};

// Steps count from 1 and the array from 0. A number outside the table gives null, which covers
// both the no-step mark and step 25, armed when step 24 completes.
const TutorialStep* StepOf(std::int32_t n) {
  return n >= 1 && n <= CTutorial::kStepCount ? &kSteps[static_cast<std::size_t>(n - 1)] : nullptr;
}

bool Contains(std::span<const std::int32_t> steps, std::int32_t n) {
  for (const std::int32_t s : steps)
    if (s == n) return true;
  return false;
}

}  // namespace

// Without a world the answer is false, so callers need no check of their own.
bool IsTutorialRunning() {
  const CWorld* world = GetWorld();
  return world != nullptr && world->GetTutorial().IsActive();
}

// Outside the tutorial's play mode the object stays inactive, and nearly every report then returns
// at once. In it, step 1 is armed but not entered; its entry actions wait for OpenCommandPhase
// with newGame set.
void CTutorial::Reset() {
  const CGameState* state = world_.GetGameState();
  const bool tutorial = state != nullptr && state->GetPlayMode() == kTutorialPlayMode;
  active_ = tutorial ? 1 : 0;
  armedStep_ = tutorial ? 1 : kNoStep;
  currentStep_ = kNoStep;
  battleRan_ = tookPart_ = countdown_ = 0;
}

// The order of the transfers is the layout in the archive, so it has to stay as it is for reading
// and writing to match. The three battle fields are not part of it.
bool CTutorial::Serialize(CArchive& archive) {
  archive.Transfer(active_);
  archive.Transfer(currentStep_);
  archive.Transfer(armedStep_);
  return archive.IsHealthy();
}

// Outside the tutorial everything is allowed. During it, the two exempt ids pass at any step, and
// the others need their bit in the current step's mask: step 2 has mask 7, so id 2 gives 1 and id
// 3 gives 0. Before a first step is entered, the ids that are not exempt are refused.
std::int32_t CTutorial::IsActionAllowed(std::int32_t id) const {
  if (!IsActive() || id == kActionAlways || id == kActionCategory12) return 1;
  const TutorialStep* step = StepOf(currentStep_);
  // The range test must come before the shift below, which is undefined for a negative count or
  // one of 32 and more.
  if (step == nullptr || id < 0 || id >= kActionCount) return 0;
  return (step->allowed >> id & 1u) != 0 ? 1 : 0;
}

// Steps move in two halves: completing the current step arms its successor, and EnterStep turns
// the armed step into the current one. A report for a step that is not current changes neither
// field, so callers may report freely without knowing where the script stands.
void CTutorial::CompleteStep(std::int32_t n) {
  if (!IsActive()) return;
  if (n == currentStep_) {
    armedStep_ = n + 1;
    if (Contains(kImmediateSteps, n)) EnterStep(n + 1);
  }
  GetSimPresentation().RefreshCommandMenu();
}

// A step other than the armed one is ignored, so callers can offer several steps in a row and at
// most the fitting ones run.
void CTutorial::EnterStep(std::int32_t n) {
  if (!IsActive()) return;
  if (n == armedStep_) {
    currentStep_ = n;
    // Cleared before the entry actions run, because they may complete the step and arm the next
    // one; clearing it afterwards would lose that.
    armedStep_ = kNoStep;
    RunEntryActions(n);
  }
  GetSimPresentation().RefreshCommandMenu();
}

// Plays a step's row in a fixed order: events, completion, text, with the world action slotted in
// where the row asks. Step 17, for instance, plays event 705, arms step 18, sends the commander
// and then shows text 17528.
void CTutorial::RunEntryActions(std::int32_t n) {
  const TutorialStep* step = StepOf(n);
  if (step == nullptr) return;
  const auto runAction = [this, step] {
    switch (step->action) {
      case StepAction::None:
        break;
      case StepAction::PrepareScenario:
        PrepareScenario();
        break;
      case StepAction::RaisePoachingTargets:
        RaisePoachingTargets();
        break;
      case StepAction::SendCommander:
        SendCommander();
        break;
      case StepAction::StartBattle:
        StartScriptedBattle();
        break;
      case StepAction::OrderCommanderForward:
        OrderCommanderForward();
        break;
      case StepAction::KeepClan48Friendly:
        KeepClan48Friendly();
        break;
      case StepAction::Finish:
        Finish();
        break;
    }
  };
  if (step->at == ActionAt::BeforeEvents) runAction();
  for (const std::int32_t event : step->events)
    if (event != kNone) PlayEvent(event);
  // Arms the next step before an AfterDone action runs, so Finish in step 24 is called with that
  // step already completed.
  if (step->done) CompleteStep(n);
  if (step->at == ActionAt::AfterDone) runAction();
  if (step->text != kNone) ShowText(step->text);
  if (step->at == ActionAt::AfterText) runAction();
}

void CTutorial::ShowText(std::int32_t msgId) {
  ISimPresentation& ui = GetSimPresentation();
  ui.ShowTutorialText(ui.GetMsg(msgId, nullptr, 0));
}

void CTutorial::PlayEvent(std::int32_t event) { GetSimPresentation().PlayEventScene(event); }

// ---- reports -------------------------------------------------------------------------------

void CTutorial::OpenCommandPhase(bool newGame) {
  if (!IsActive()) return;
  if (newGame) EnterStep(1);
  const CGameState* state = world_.GetGameState();
  if (state == nullptr) return;
  // Tested after step 1 but before the others, so in month 18 the tutorial ends without showing
  // another lesson; month 17 still plays on.
  if (state->ElapsedMonths >= kMonthLimit) {
    TimeOut();
    return;
  }
  CompleteStep(7);
  CompleteStep(4);
  const CKyoten* base = world_.GetKyoten(kDevelopmentBase);
  // Step 17 stays armed from phase to phase until base 108 has enough soldiers, because nothing
  // else here enters it.
  if (IsActiveMapObject(base) &&
      base->GetSoldiers() >= GetParam(ParamId::TUTORIAL_H07_HEISUU_BORDER))
    EnterStep(17);
  EnterStep(15);
  const CGundan* corps = state->GetPlayerGundan();
  // Step 13 teaches command 17, so it is held back until the player's corps has the free workers
  // that command needs.
  if (IsValidRecord(corps) &&
      corps->GetFreeWorkers() >= GetCommandWorkerCount(kRenovationCommand, nullptr, 0))
    EnterStep(13);
  for (const std::int32_t n : kStepsEnteredAtPhaseOpen) EnterStep(n);
}

// Completes the waiting step, then enters step 7 or 4 if that armed it. Current step 3 shows both
// halves: it is completed, step 4 is entered here, and the next opening completes 4 and enters 5.
// After step 10, 12, 14 or 16 the successor stays armed until a later opening.
void CTutorial::EndCommandPhase() {
  if (!IsActive()) return;
  for (const std::int32_t n : kStepsCompletedAtPhaseEnd) CompleteStep(n);
  EnterStep(7);
  EnterStep(4);
}

void CTutorial::ReportCommandExecuted(std::int32_t command) {
  if (!IsActive()) return;
  for (const CommandReport& report : kCommandReports) {
    if (report.command != command) continue;
    bool passed = false;
    switch (report.test) {
      // For this test the report's kind is the number of a development flag: command 2 looks at
      // flag 0 of base 108.
      case CommandTest::DevelopmentFlag: {
        const CKyoten* base = world_.GetKyoten(kDevelopmentBase);
        passed = IsActiveMapObject(base) && base->TestKaihatsuFlag(report.kind);
        break;
      }
      case CommandTest::OrderOfKind:
        passed = HasOrderOfKind(report.kind, nullptr);
        break;
      case CommandTest::OrderOnClan48: {
        const CSeiryoku* enemy = FindSeiryokuByHouseCode(kHouseEnemy);
        passed = enemy != nullptr && HasOrderOfKind(report.kind, enemy);
        break;
      }
      case CommandTest::PactEntry:
        passed = HasPactEntryOfKind(report.kind);
        break;
    }
    if (passed) CompleteStep(report.step);
  }
}

// A null target accepts an order of the kind whatever it aims at; otherwise the clan of the
// order's first target must match. Without a registry the answer is false.
bool CTutorial::HasOrderOfKind(std::int32_t kind, const CSeiryoku* target) const {
  const IMeireiRegistry* registry = world_.GetMeireiRegistry();
  if (registry == nullptr) return false;
  bool found = false;
  registry->ForEach([&found, kind, target](CMeirei* order) {
    // The test of found keeps a later order of the same kind but another target from setting the
    // answer back to false.
    if (found || order == nullptr || order->GetKind() != kind) return;
    const CEntityRef* first = order->GetFirstTarget();
    found = target == nullptr || (first != nullptr && first->GetSeiryoku() == target);
  });
  return found;
}

// An entry of the pact table is in force while its day count is at least 1.
bool CTutorial::HasPactEntryOfKind(std::int32_t kind) const {
  const CGameState* state = world_.GetGameState();
  if (state == nullptr) return false;
  for (const CKeiryakuSlot& slot : state->PactTable)
    if (slot.kind == kind && slot.remainingDays >= 1) return true;
  return false;
}

// Follows the campaign between battles: it starts the scripted battle, draws its result the day
// after and watches for the siege of base 111. The calls to EnterStep repeat day after day and
// take effect only while their step is armed.
void CTutorial::OnDayChanged() {
  if (!IsActive()) return;
  CBushou* commander = world_.GetBushou(kCommander);
  CButai* unit = IsValidRecord(commander) ? commander->GetLocation().GetUsableUnit() : nullptr;
  // Once a battle ran, the result depends on whether the commander was in it. If so, his remaining
  // army loses its soldiers and step 22 follows; if not, event 721 plays and the tutorial ends.
  if (battleRan_ != 0) {
    if (tookPart_ != 0) {
      if (IsActiveMapObject(unit)) unit->SetSoldiers(0);
      EnterStep(22);
    } else {
      PlayEvent(kEventNoBattle);
      Finish();
    }
  } else if (IsActiveMapObject(unit) && IsInKaisen(unit)) {
    const CGameState* state = world_.GetGameState();
    // A meeting on the first day of a month waits: step 18 can begin on day 2 at the earliest.
    if (state != nullptr && state->CurrentDate.day > 1) EnterStep(18);
  }
  const CKyoten* goal = world_.GetKyoten(kGoalBase);
  // Comes after the battle branch, so step 22, which arms 23 on entry, and step 23 can both play
  // on one day if the base is already besieged.
  if (IsActiveMapObject(goal) && goal->TestFlag(kyoten_siege::kBitBesieged)) EnterStep(23);
}

// Each pass of the battle offers the steps from 21 down to 19. These complete themselves on entry,
// so the falling order lets at most one of them play per pass; in rising order 19 and 20 could
// follow each other at once.
void CTutorial::OnBattleUpdate() {
  if (!IsActive()) return;
  // Set before the commander is looked up, so a battle without him still counts as one that ran,
  // which OnDayChanged answers with event 721 while tookPart_ is 0.
  battleRan_ = 1;
  IFieldBattle& battle = GetFieldBattle();
  const CBushou* commander = world_.GetBushou(kCommander);
  FieldBattleOfficerUnit unit;
  if (commander == nullptr || !battle.FindOfficerUnit(commander, unit)) return;
  if (battle.IsInSpawnList(commander)) tookPart_ = 1;
  // Step 21 waits until 10 passes after the tactic was posted and then needs its effect on the
  // unit. If the effect is missing, the count is at 0 with step 21 still armed, so the block below
  // may post the tactic again in this same pass.
  if (countdown_ > 0 && --countdown_ == 0 &&
      battle.GetOfficerUnitEffect(commander, kBattleEffect) > 0)
    EnterStep(21);
  // The division drops the remainder: strength 399999 gives 3999 soldiers and passes, 400000 gives
  // 4000 and does not. The countdown test keeps the commands from being posted again while a try
  // is running.
  if (armedStep_ == 21 && countdown_ <= 0 && unit.strength / kStrengthPerSoldier < kWeakSoldiers) {
    FieldBattleOfficerUnit again;
    if (battle.FindOfficerUnit(commander, again)) {
      battle.PostOfficerUnitCommand(commander, kCommandTactic, kScriptedTactic);
      // The same two commands that OrderCommanderForward posted with 1, now with 0.
      battle.PostOfficerUnitCommand(commander, kCommandKind20, 0);
      battle.PostOfficerUnitCommand(commander, kCommandKind19, 0);
      countdown_ = kCountdownPasses;
    }
  }
  // Step 20 needs the commander's unit on side 0 or no longer advancing; step 19 below has no
  // condition beyond being armed.
  if (unit.side == 0 || (unit.flags & FieldBattleOfficerUnit::kFlagAdvancing) == 0) EnterStep(20);
  EnterStep(19);
}

// Sets the fields as if step 21 had just been played, without its event. Step 22 then comes from
// OnDayChanged, which also needs battleRan_; that one is left to OnBattleUpdate.
void CTutorial::SkipToBattleEnd() {
  tookPart_ = 1;
  currentStep_ = 21;
  armedStep_ = 22;
}

// The event plays even when officer 425 has no record; his new face is set before it.
void CTutorial::OnCollusionOfficer() {
  if (!IsActive()) return;
  if (CBushou* officer = world_.GetBushou(kColludingOfficer); officer != nullptr)
    officer->SetFaceId(kColludingFace);
  PlayEvent(kEventCollusion);
}

// The event has to come before Finish, which silences the sounds and asks for the change of scene;
// TimeOut keeps the same order.
void CTutorial::FailBaseTaken() {
  if (!IsActive()) return;
  PlayEvent(kEventBaseLost);
  Finish();
}

void CTutorial::TimeOut() {
  if (!IsActive()) return;
  PlayEvent(kEventTimeOut);
  Finish();
}

void CTutorial::Finish() {
  if (!IsActive()) return;
  ISimPresentation& ui = GetSimPresentation();
  ui.SilenceSounds();
  ui.CloseHudPopups();
  // The configuration is saved once the background writer is idle, then the pending save
  // object is closed.
  world_.WaitWorkerRequests();
  SystemSave();
  world_.FinishPendingSave();
  // The parameter is in hundredths of a second, so 150 would fade for 1.5 seconds. The cast makes
  // this a float division and keeps the fraction.
  ui.FadeOutScreen(kFadeColour, static_cast<float>(GetParam(ParamId::game_view_fadeout)) /
                                    kCentisecondsPerSecond);
  GetSimSceneRequests().ChangeScene(scene_type::kStartup, {});
}

// ---- the steps' world actions ----------------------------------------------------------------

void CTutorial::PrepareScenario() {
  for (const std::int32_t id : {kTutorOfficerA, kCommander})
    if (CBushou* officer = world_.GetBushou(id); officer != nullptr)
      officer->SetField47(kOfficerHoldField);
  if (CKyoten* goal = world_.GetKyoten(kGoalBase); IsActiveMapObject(goal)) {
    goal->SetFlag(kBaseHoldLowBit, 1);
    goal->SetFlag(kBaseHoldHighBit, 0);
  }
  CSeiryoku* enemy = FindSeiryokuByHouseCode(kHouseEnemy);
  CSeiryoku* neighbour = FindSeiryokuByHouseCode(kHouseNeighbour);
  for (const auto& [clan, attitude] :
       {std::pair{enemy, kAttitudeEnemy}, std::pair{neighbour, kAttitudeNeighbour}}) {
    if (clan == nullptr) continue;
    // The scripted attitude is set before the refresh, so the refresh already works with it.
    SetScriptedAttitude(clan, attitude, kAttitudePoints, kAttitudeMonths, "");
    RefreshAttitudeToPlayer(clan, false, false, false);
  }
  const CGameState* state = world_.GetGameState();
  // The pair entry needs both clans and the date, hence the joint test, while the attitudes above
  // are set for each clan alone.
  if (enemy != nullptr && neighbour != nullptr && state != nullptr)
    AddClanPairSlot(state->CurrentDate, enemy, neighbour, kPairCode);
  if (CSenpou* tactic = world_.GetSenpou(kScriptedTactic); tactic != nullptr) {
    // Effects are read into a copy, changed and written back, so entry 5 changes only its id and
    // entry 6 only its value2; their other values stay.
    CSenpou::Effect a = tactic->GetEffect(kTacticEntryA);
    a.id = kTacticEntryAId;
    tactic->SetEffect(kTacticEntryA, a);
    CSenpou::Effect b = tactic->GetEffect(kTacticEntryB);
    b.value2 = 0;
    tactic->SetEffect(kTacticEntryB, b);
  }
}

// Runs after the text of step 14 and raises the hanshin of officers whom the player's orders of
// kind 16 aim at. Orders of other clans are passed over, and so is a first target that is not an
// officer.
void CTutorial::RaisePoachingTargets() {
  const IMeireiRegistry* registry = world_.GetMeireiRegistry();
  if (registry == nullptr) return;
  const std::int32_t floor = GetParam(ParamId::KEIRYAKU_H07ZV_HIKINUKI_HANSHIN_COST);
  registry->ForEach([floor](CMeirei* order) {
    if (order == nullptr || order->GetKind() != kPoachingOrderKind) return;
    const CSeiryoku* clan = order->GetClan();
    const CEntityRef* target = order->GetFirstTarget();
    CBushou* officer = target != nullptr ? target->GetBushou() : nullptr;
    if (clan == nullptr || !clan->IsPlayer() || officer == nullptr) return;
    // Raises but does not lower: with a floor of 60, an officer at 35 goes to 60 and one at 80
    // stays. The parameter must fit in a signed byte, at most 127, or the cast changes it.
    if (officer->hanshin < floor) officer->SetHanshin(static_cast<std::int8_t>(floor));
  });
}

// The break-off between clans 48 and 44 is settled before the army leaves base 111. The two parts
// are tested apart, so a missing clan does not keep the army at home.
void CTutorial::SendCommander() {
  CSeiryoku* ally = FindSeiryokuByHouseCode(kHouseAlly);
  CSeiryoku* enemy = FindSeiryokuByHouseCode(kHouseEnemy);
  if (ally != nullptr && enemy != nullptr) {
    CGaikouProposal proposal;
    proposal.Clear();
    proposal.value = kBreakOffValue;
    ResolveGaikouProposal(enemy, ally, kBreakOffKind, &proposal, true, true);
  }
  CBushou* commander = world_.GetBushou(kCommander);
  CKyoten* goal = world_.GetKyoten(kGoalBase);
  const CMapNode* node = world_.GetMapNode(kTargetNode);
  CMapGraphVertex* vertex = node != nullptr ? GetNodeNetworkVertex(node) : nullptr;
  if (commander != nullptr && goal != nullptr && vertex != nullptr) {
    CEntityRef destination;
    destination.SetMapNetworkElement(vertex);
    CButai* unit = DispatchButaiFromKyoten({commander}, goal, kSentSoldiers, 0, 0,
                                           GetParam(ParamId::BUTAI_CARRY_FOOD_PARAM), destination,
                                           true, false, false);
    // The flag is added to those the new unit already has; a dispatch that fails gives null and
    // leaves nothing to mark.
    if (unit != nullptr) unit->SetOrderFlags(unit->GetOrderFlags() | kSentUnitFlag);
  }
}

void CTutorial::StartScriptedBattle() {
  GetFieldBattle().StartScriptedBattle(kBattleSetupRecord);
  CSystemConfig& config = CSystemConfig::GetInstance();
  // The speed goes into both the options in use and the stored ones, so the two sets agree on it.
  config.GetOptions().Set(kOptionGameSpeed, 1);
  config.GetStoredOptions().Set(kOptionGameSpeed, 1);
}

// Entry action of step 19. The orders go to the battle by officer, so no unit has to be looked up
// here.
void CTutorial::OrderCommanderForward() {
  const CBushou* commander = world_.GetBushou(kCommander);
  if (commander == nullptr) return;
  GetFieldBattle().PostOfficerUnitCommand(commander, kCommandKind20, 1);
  GetFieldBattle().PostOfficerUnitCommand(commander, kCommandKind19, 1);
}

// Runs before event 702 of step 23. Friendship below 40 is lifted to 40, so 25 becomes 40, while
// 55 is left alone.
void CTutorial::KeepClan48Friendly() {
  CSeiryoku* enemy = FindSeiryokuByHouseCode(kHouseEnemy);
  const CGameState* state = world_.GetGameState();
  const CSeiryoku* player = state != nullptr ? state->GetPlayerSeiryoku() : nullptr;
  if (enemy != nullptr && player != nullptr && GetFriendship(enemy, player) < kFriendshipFloor)
    SetFriendship(enemy, player, kFriendshipFloor);
}
