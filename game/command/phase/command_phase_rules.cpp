// The command phase's world steps.
#include "game/command/phase/command_phase_rules.h"

#include "game/command/domestic/development_marks.h"
#include "game/command/phase/phase_start_events.h"
#include "game/command/strategy/command_reports.h"
#include "game/command/trade/merchant_visit.h"
#include "game/core/param_table.h"
#include "game/save/first_time_help.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_cells.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/quest/quest_manager.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/stratagems/keiryaku_month.h"
#include "game/world/turn/expense_ledger.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/turn/world_bookkeeping.h"
#include "game/world/tutorial.h"
#include "game/world/voice_cues.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

// This sizes the gain and delta arrays and bounds the kind loops, but RunKyotenDevelopment also
// spells out three outputs and three flags by hand. A change here must be carried through there.
constexpr std::int32_t kPhaseKinds = 3;
constexpr std::int32_t kUpkeepLedgerCategory = 0;
constexpr std::int32_t kPendingReportsLogKind = 4;
constexpr std::array<std::int32_t, 3> kFirstTimeHelpPages = {1, 2, 3};

// The class adds nothing: ICommandPhaseWorld's own method bodies are the default behaviour, and
// this type only provides an instance of them.
class CGameCommandPhaseWorld final : public ICommandPhaseWorld {};

CGameCommandPhaseWorld gDefaultCommandPhaseWorld;
// Null means the default world is in use. The pointer is not owned, so an installed world must
// outlive its use.
ICommandPhaseWorld* gCommandPhaseWorld = nullptr;

CGameState* PhaseGameState() {
  CWorld* world = GetWorld();
  return world != nullptr ? world->GetGameState() : nullptr;
}

// Missing world, missing state and invalid corps all come out as null, so callers need just one
// test.
CGundan* PhaseRulesPlayerCorps() {
  const CGameState* state = PhaseGameState();
  CGundan* corps = state != nullptr ? state->GetPlayerGundan() : nullptr;
  return IsValidRecord(corps) ? corps : nullptr;
}

// The corps' headquarters when it stands on the map, else the base where the clan's lord
// is (none when he is elsewhere).
CKyoten* PhaseHeadquarters(const CGundan* corps) {
  CKyoten* base = corps->GetHeadquarters();
  // The headquarters is returned only if it is active, or if there is no valid lord to follow; in
  // that second case the result may be inactive or null.
  if (IsActiveMapObject(base)) return base;
  const CSeiryoku* clan = corps->GetSeiryoku();
  const CBushou* lord = clan != nullptr ? clan->GetDaimyou() : nullptr;
  if (!IsValidRecord(lord)) return base;
  CMapObject* location = lord->GetLocationObject();
  // The cast is allowed only after IsKyoten has confirmed the kind of place; a lord anywhere else
  // gives null.
  return location != nullptr && location->IsKyoten() ? static_cast<CKyoten*>(location) : nullptr;
}

void RecomputeClanWorkers(const CSeiryoku* clan) {
  if (clan == nullptr) return;
  // The loop walks a copy, so it does not depend on the clan's list staying unchanged while
  // workers are recomputed.
  const std::vector<CGundan*> corpsList(clan->GetGundanList().begin(), clan->GetGundanList().end());
  for (CGundan* corps : corpsList)
    if (corps != nullptr) GetCommandPhaseWorld().RecomputeWorkers(corps);
}

std::string PhaseText(std::int32_t msgId, std::span<const MsgArg> args) {
  const char* text =
      GetSimPresentation().GetMsg(msgId, args.data(), static_cast<std::int32_t>(args.size()));
  // A missing message becomes an empty string, since building a std::string from null is
  // undefined.
  return text != nullptr ? text : "";
}

// A report of the corps' clan dated yesterday, with its best officer as subject.
void PostPhaseReport(const CGundan* corps, std::int32_t kind, std::string_view title,
                     std::int32_t textMsg, std::span<const MsgArg> textArgs) {
  CBushou* officer = PickBestOfficer(corps, nullptr);
  const std::string text = PhaseText(textMsg, textArgs);
  const std::string titleText(title);
  CGameDate yesterday;
  PostActionLogDated(GetYesterdayDate(yesterday), kind, 0, text.c_str(), corps->GetSeiryoku(),
                     officer, titleText.c_str());
}

}  // namespace

// ---- the world the phase asks ----------------------------------------------------------------

void ICommandPhaseWorld::AssignKyotenToGundan(CSeiryoku* clan, CKyoten* headquarters, bool notify) {
  ::AssignKyotenToGundan(clan, headquarters, notify);
}

void ICommandPhaseWorld::RecomputeWorkers(CGundan* corps) { RecomputeFreeWorkers(corps); }

void ICommandPhaseWorld::RunDevelopment(CKyoten* base, std::int32_t kind, bool forced) {
  RunKyotenDevelopment(base, kind, forced);
}

void ICommandPhaseWorld::RefreshStratagemOrders(const CSeiryoku* clan) {
  ::RefreshStratagemOrders(clan);
}

void ICommandPhaseWorld::RunQuestTriggers(std::int32_t flag) { CheckQuests(flag); }

// The leading :: picks the free function of the same name. Without it the method would call itself
// without end; the base assignment and stratagem methods above rely on the same thing.
std::int32_t ICommandPhaseWorld::RunAutosave() { return ::RunAutosave(); }

ICommandPhaseWorld& GetCommandPhaseWorld() {
  // The choice is made on each call, so a world installed later takes effect for the next caller,
  // but not for a reference already held.
  return gCommandPhaseWorld != nullptr ? *gCommandPhaseWorld : gDefaultCommandPhaseWorld;
}

// The previous pointer is returned so that the caller can put it back; passing null restores the
// default.
ICommandPhaseWorld* SetCommandPhaseWorld(ICommandPhaseWorld* world) {
  ICommandPhaseWorld* previous = gCommandPhaseWorld;
  gCommandPhaseWorld = world;
  return previous;
}

void RunKyotenDevelopment(CKyoten* base, std::int32_t kind, bool forced) {
  // The range of kind is tested before it is used to read the flag. The mark is needed even when
  // forced is true; forced skips only the CanKyotenDevelop test below.
  if (!IsActiveMapObject(base) || kind < 0 || kind >= kPhaseKinds || !base->TestKaihatsuFlag(kind))
    return;
  if (!forced && !CanKyotenDevelop(base)) return;
  const CGameState* state = PhaseGameState();
  const std::int32_t season = state != nullptr ? state->GetSeason() : 0;
  std::array<std::int32_t, kPhaseKinds> gain = {};
  // Only the flag of the requested kind is true, though the call always fills three results.
  CalcDevelopment(&gain[0], &gain[1], &gain[2], base->GetKaihatsuBushou(), base->GetSeiryoku(),
                  GetKyotenProvince(base), base, kind == 0, kind == 1, kind == 2, season,
                  GetParam(ParamId::NAISEI_H07_PER_MONTH), true);
  // Only the requested kind is carried over. For kind 1 with a gain of 40, AddDevelopment receives
  // 0, 40, 0, so the other two values stay untouched whatever the calculation left in them.
  std::array<std::int32_t, kPhaseKinds> delta = {};
  delta[static_cast<std::size_t>(kind)] = gain[static_cast<std::size_t>(kind)];
  AddDevelopment(delta[0], delta[1], delta[2], base);
}

// ---- sums --------------------------------------------------------------------------------------

std::int32_t SumPendingReports(const CGundan* corps) {
  std::int32_t sum = 0;
  if (corps == nullptr) return sum;
  for (const CKyoten* base : corps->MemberBases())
    if (base != nullptr) sum += base->GetPendingReportCount();
  return sum;
}

std::int32_t CalcMarkedDevelopmentUpkeep(const CGundan* corps) {
  std::int32_t sum = 0;
  if (corps == nullptr) return sum;
  for (const CKyoten* base : corps->MemberBases()) {
    if (base == nullptr) continue;
    // The cost is added once for each marked kind: a base with two marks and a cost of 100 adds
    // 200.
    for (std::int32_t kind = kPhaseKinds - 1; kind >= 0; --kind)
      if (base->TestKaihatsuFlag(kind)) sum += CalcDevelopmentCost(base);
  }
  return sum;
}

// ---- the steps ---------------------------------------------------------------------------------

bool CCommandPhaseRules::IsWatchOnly() {
  // Watch mode does not count for a resumed phase, but an active engagement is enough by itself,
  // even when there is no game state.
  const CGameState* state = PhaseGameState();
  const bool watched = state != nullptr && !state->IsResumed() && state->IsWatchMode();
  return watched || IsKaisenActive();
}

bool CCommandPhaseRules::HasTenDaysPassed() {
  const CGameState* state = PhaseGameState();
  return state != nullptr && state->ElapsedTenDays > 0;
}

// This must run before StartPhase, which clears the resumed flag tested here.
void CCommandPhaseRules::SetUpPhase() {
  CGameState* state = PhaseGameState();
  if (state == nullptr) return;
  state->SetPhaseSequenceStarted(false);
  CGundan* corps = PhaseRulesPlayerCorps();
  // A resumed phase goes no further, so its base assignment, development marks and pending reports
  // are not processed a second time.
  if (corps == nullptr || state->IsResumed()) return;
  CSeiryoku* clan = corps->GetSeiryoku();
  GetCommandPhaseWorld().AssignKyotenToGundan(clan, PhaseHeadquarters(corps), HasTenDaysPassed());
  // Workers are recomputed after the bases have been assigned, because the assignment can change
  // which corps holds a base.
  RecomputeClanWorkers(clan);
  ResetPlayerBaseDevelopmentMarks();
  // The corps may have changed with the headquarters.
  corps = PhaseRulesPlayerCorps();
  // A null corps sums to 0, so the call can stand before the null test.
  const std::int32_t pending = SumPendingReports(corps);
  if (corps == nullptr || pending <= 0) return;
  const MsgArg titleArgs[] = {MsgArg::Number(pending)};
  const std::string title = PhaseText(phase_msg::kPendingReportsTitle, titleArgs);
  const MsgArg textArgs[] = {MsgArg::Of(PickBestOfficer(corps, nullptr)),
                             MsgArg::Of(corps->GetDaimyou())};
  PostPhaseReport(corps, kPendingReportsLogKind, title, phase_msg::kPendingReportsText, textArgs);
}

// Upkeep is charged and the marked development run before the alliance renewal is offered, so the
// offer is made with the money already spent.
void CCommandPhaseRules::RunWatchOnly() {
  ChargeDevelopmentUpkeep();
  if (CGundan* corps = PhaseRulesPlayerCorps()) OfferAllianceRenewal(corps);
}

PhaseStart CCommandPhaseRules::StartPhase() {
  CGameState* state = PhaseGameState();
  if (state == nullptr) return PhaseStart::kFullStart;
  // The tutorial step and quest triggers belong to a fresh start before the first ten days have
  // passed; a resumed game skips them.
  if (!HasTenDaysPassed() && !state->IsResumed()) {
    // The hold covers the tutorial, the triggers and the worker count. An early return added
    // inside this block would leave it switched on.
    state->SetRecomputeHeld(true);
    if (CWorld* world = GetWorld()) world->GetTutorial().EnterStep(1);
    GetCommandPhaseWorld().RunQuestTriggers(1);
    // The player's corps is looked up after the triggers, so the count follows whatever they have
    // changed.
    if (const CGundan* corps = PhaseRulesPlayerCorps()) RecomputeClanWorkers(corps->GetSeiryoku());
    state->SetRecomputeHeld(false);
  }
  state->SetPhaseSequenceStarted(true);
  if (!state->IsResumed()) return PhaseStart::kFullStart;
  // The flag is spent here: this start reports kResumed, and the next one is full unless the flag
  // is set again.
  state->SetResumed(false);
  return PhaseStart::kResumed;
}

// One officer, the corps' best, provides both the voice and the spoken greeting. Without a player
// corps no visit is set up and no report is posted.
void CCommandPhaseRules::GreetAndReport() {
  CGundan* corps = PhaseRulesPlayerCorps();
  if (corps == nullptr) return;
  CBushou* officer = PickBestOfficer(corps, nullptr);
  PlayBushouVoiceCue(BushouVoiceCue::k80, officer);
  const MsgArg args[] = {MsgArg::Of(officer), MsgArg::Of(corps->GetDaimyou())};
  SpeakBushou(officer, PhaseText(phase_msg::kGreeting, args));
  SetupTradeVisit(corps);
  SetupMerchantTreasures(corps);
  PostMonthReports(corps);
}

void CCommandPhaseRules::PostMonthReports(const CGundan* corps) {
  CGameState* state = PhaseGameState();
  if (state == nullptr || corps == nullptr) return;
  // Slot 0 is a filler so that flag[n] matches report n. The values are copied because the state's
  // own flags are cleared before the copies are used.
  const bool flag[5] = {false, state->TestMonthReport(1), state->TestMonthReport(2),
                        state->TestMonthReport(3), state->TestMonthReport(4)};
  const MsgArg args[] = {MsgArg::Of(PickBestOfficer(corps, nullptr)),
                         MsgArg::Of(corps->GetDaimyou()), MsgArg::Of(corps->GetSeiryoku())};
  const auto post = [&](std::int32_t title, std::int32_t text, std::int32_t kind) {
    PostPhaseReport(corps, kind, PhaseText(title, {}), text, args);
  };
  // A report is posted once: the flags are spent with it.
  for (std::int32_t n = 1; n <= CGameState::kMonthReports; ++n) state->SetMonthReport(n, false);
  if (flag[1]) post(phase_msg::kReport1Title, phase_msg::kReport1Text, 0);
  // Report 1 stands alone; reports 2 to 4 share one entry. Flags 2 and 3 give a count of 2 and
  // post only the combined report, while flag 4 alone gives 1 and posts report 4.
  const std::int32_t count = (flag[2] ? 1 : 0) + (flag[3] ? 1 : 0) + (flag[4] ? 1 : 0);
  if (count == 0) return;
  if (count > 1) post(phase_msg::kReportManyTitle, phase_msg::kReportManyText, 4);
  // Each single report also checks that the others are off, so none follows the combined one. With
  // flags 3 and 4 set, both tests at the end fail and nothing more is posted.
  if (flag[2] && !flag[3] && !flag[4]) post(phase_msg::kReport2Title, phase_msg::kReport2Text, 0);
  if (flag[2]) return;
  if (flag[3] && !flag[4]) post(phase_msg::kReport3Title, phase_msg::kReport3Text, 0);
  if (flag[4] && !flag[3]) post(phase_msg::kReport4Title, phase_msg::kReport4Text, 0);
}

void CCommandPhaseRules::ChargeDevelopmentUpkeep() {
  CExpenseLedger& ledger = GetKinLedger();
  // The ledger is emptied even without a player corps, so old entries do not remain.
  ledger.Clear();
  if (CGundan* corps = PhaseRulesPlayerCorps()) {
    const std::int32_t upkeep = CalcMarkedDevelopmentUpkeep(corps);
    // The same sum is taken from the corps and entered in the ledger, which keeps the two in step.
    SubGundanKin(corps, upkeep);
    ledger.AddCategory(kUpkeepLedgerCategory, upkeep, false);
  }
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  const std::vector<CKyoten*> bases(world->GetKyotenList().begin(), world->GetKyotenList().end());
  ICommandPhaseWorld& phaseWorld = GetCommandPhaseWorld();
  // Only the player's corps is charged above, but every base in the world is visited here. Forced
  // skips the CanKyotenDevelop test, while unmarked kinds still do nothing by default.
  for (CKyoten* base : bases)
    for (std::int32_t kind = 0; kind < kPhaseKinds; ++kind)
      phaseWorld.RunDevelopment(base, kind, true);
}

void CCommandPhaseRules::TutorialPhaseCheck() {
  if (CWorld* world = GetWorld()) world->GetTutorial().OpenCommandPhase(false);
}

void CCommandPhaseRules::TutorialPhaseEnd() {
  if (CWorld* world = GetWorld()) world->GetTutorial().EndCommandPhase();
}

void CCommandPhaseRules::AfterComputerTurns() {
  GetCommandPhaseWorld().RefreshStratagemOrders(nullptr);
  ISimPresentation& ui = GetSimPresentation();
  // The pages are tried in order, and the first call that returns 1 ends the loop, leaving the
  // later pages for another time.
  for (std::int32_t page : kFirstTimeHelpPages)
    if (ShowFirstTimeHelp(page) == 1) break;
  CGundan* corps = PhaseRulesPlayerCorps();
  if (corps == nullptr) return;
  SetupTradeVisit(corps);
  SetupMerchantTreasures(corps);
  // The marks drive both the upkeep sum and the development run, so any use of the old marks must
  // come before this loop.
  for (CKyoten* base : corps->MemberBases())
    if (base != nullptr) base->ClearKaihatsuFlags();
  ui.RefreshHud();
}

void CCommandPhaseRules::RunStartEvents() {
  if (CGundan* corps = PhaseRulesPlayerCorps()) RunPhaseStartEvents(corps);
  // Saving after the start events lets the autosave include their results. It does not depend on a
  // player corps, but is skipped during an engagement.
  if (!IsKaisenActive()) GetCommandPhaseWorld().RunAutosave();
}

PhaseEndRequest CCommandPhaseRules::EndPhase() const {
  PhaseEndRequest request;
  // Exactly one of the two requests is set: the entry action needs the setting on and recording
  // not blocked, and every other combination gives the countdown.
  request.entryAction = CSystemConfig::GetInstance().GetMonthEntryFlag() && !IsRecordBlocked();
  request.countdown = !request.entryAction;
  return request;
}
