// The program's callees of the time-running scenes.
#include "game/month/main_game_callees.h"

#include "game/ai/diplomacy/allied_supplies.h"
#include "game/ai/diplomacy/court_missions.h"
#include "game/ai/diplomacy/diplomatic_events.h"
#include "game/ai/diplomacy/negotiation_pass.h"
#include "game/ai/diplomacy/reinforcement.h"
#include "game/army/ai_think_queue.h"
#include "game/army/butai_step_driver.h"
#include "game/army/daily_passes.h"
#include "game/month/main_game_hour_passes.h"
#include "game/month/main_game_scene.h"
#include "game/save/system_config.h"
#include "game/screens/guide/gundan_houkoku_widget.h"
#include "game/screens/view/progress_screen.h"
#include "game/units/presentation/display/map_object_display.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/coalitions/rengou_logic.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_passes.h"
#include "game/world/corps/gundan_remarks.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/rules/bases/kaisen_end.h"
#include "game/world/rules/clans/monthly_clan_update.h"
#include "game/world/sim_presentation.h"
#include "game/world/stratagems/keiryaku_pass.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/front_line_refresh.h"
#include "game/world/turn/game_clock.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/turn/weather.h"
#include "game/world/world.h"
#include "lib/owinsys/system/system_clock.h"

namespace {

// Null without a world, so each caller checks the answer and falls back to a neutral value.
CGameState* CalleesGameState() {
  const CWorld* world = GetWorld();
  return world != nullptr ? world->GetGameState() : nullptr;
}

// A plain pointer that is not owned: whoever installs callees keeps them alive until they are
// replaced. Null means the program's own.
IMainGameCallees* g_installedMainGameCallees = nullptr;

}  // namespace

CGameDate CMainGameCallees::CurrentDate() {
  const CGameState* state = CalleesGameState();
  return state != nullptr ? state->GetCurrentDate() : CGameDate{};
}

// The leading :: picks the free function. Without it the name would find this member, which would
// call itself without end; the other forwards of the same name need it too.
bool CMainGameCallees::IsStrategyTimeRunning() { return ::IsStrategyTimeRunning(); }

bool CMainGameCallees::IsKaisenRunning() { return ::IsKaisenRunning(); }

bool CMainGameCallees::IsKaisenTimeAllowed() { return CKaisenScene::Get().IsTimeAllowed() != 0; }

// CKaisenBattleScene::Update ends its scene when this reads 0.
std::int32_t CMainGameCallees::KaisenState() { return CKaisenScene::Get().GetState(); }

bool CMainGameCallees::IsWatchMode() {
  const CGameState* state = CalleesGameState();
  return state != nullptr && state->IsWatchMode();
}

bool CMainGameCallees::HasPlayerClan() {
  const CGameState* state = CalleesGameState();
  // A clan pointer alone does not count: the record must also pass IsValidRecord.
  return state != nullptr && IsValidRecord(state->GetPlayerSeiryoku());
}

std::int32_t CMainGameCallees::GameSpeed() {
  // Read from the options at each call, so nothing here keeps an older speed.
  return CSystemConfig::GetInstance().GetOptions().Get(option_number::kGameSpeed);
}

std::uint64_t CMainGameCallees::NowMs() { return GetTimeMs(); }

void CMainGameCallees::SetRefreshSuspended(bool suspended) {
  SetMapObjectRefreshSuspended(suspended);
}

void CMainGameCallees::ShownCorpsPass(std::int32_t slot) {
  char remark[CGundanRemarkBoard::kTextSize] = {};
  CGundan* corps = GetShownGundan(slot);
  // A slot without a corps ends here: no pass runs and its report row is left as it is.
  if (corps == nullptr) return;
  // The pass runs alike with and without a screen; the remark taken (none closes the row)
  // goes to the corps' report row when the time-running screen shows one.
  const char* text = RunShownGundanPass(corps, remark);
  // Without a screen only the remark is dropped; the pass above has already had its effect on the
  // corps.
  if (CProgressScreen* screen = CMainGameScene::GetProgressScreen())
    PostGundanHoukoku(screen->GetReportRows(), corps, text);
}

std::int32_t CMainGameCallees::CountMarked() { return CountPendingRefresh(); }

bool CMainGameCallees::RefreshMarked(std::int32_t limit) { return RefreshPendingMapObjects(limit); }

void CMainGameCallees::ThinkQueueSlice() { AiThinkQueueStep(); }

void CMainGameCallees::OrderRegistryUpdate() {
  if (CMeireiManager* registry = GetMeireiManager()) registry->Update();
}

void CMainGameCallees::TribesStep() {
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  for (CKokujin* tribe : world->GetKokujinList())
    if (tribe != nullptr) tribe->TickStayCountdown();
}

void CMainGameCallees::CorpsPasses(const CGameDate& now) { RunGundanPasses(now); }

void CMainGameCallees::RunHourPass(const HourPassRow& row, const CGameDate& now) {
  // The row is run without a check of its days or hour, which is the caller's part. Passing *this
  // lets a pass come back through the virtual calls: the weather row calls UpdateWeather on it, so
  // an override in a derived class is reached. Passes such as UpdateLoyaltyStages ignore the
  // argument and go straight to the simulation.
  row.run(*this, now);
}

// Two table rows lead here, at hours 0 and 10 of days 10, 20 and 30, which makes 3 x 2 = 6 updates
// in a full month.
void CMainGameCallees::UpdateWeather() { ::UpdateWeather(); }
// The table's row skips null clans but does not test IsValidRecord, and the same goes for the
// gift, petition and title passes. CheckReinforcements and ProcessNegotiations get valid clans
// only.
void CMainGameCallees::MonthlyClanUpdate(CSeiryoku* clan) { ::MonthlyClanUpdate(clan); }

void CMainGameCallees::CheckReinforcements(CSeiryoku* clan) { ::CheckReinforcements(clan); }

void CMainGameCallees::GrantAlliedSupplies() { ::GrantAlliedSupplies(); }

void CMainGameCallees::DeliverGift(CSeiryoku* clan) { ::DeliverGift(clan); }

void CMainGameCallees::ProcessCourtPetition(CSeiryoku* clan) { ::ProcessCourtPetition(clan); }

void CMainGameCallees::ProcessTitleGrant(CSeiryoku* clan) { ::ProcessTitleGrant(clan); }

void CMainGameCallees::RunDiplomaticEvents() { ::RunDiplomaticEvents(); }

void CMainGameCallees::ResetMitsudanNeglect() { ::ResetMitsudanNeglect(); }

void CMainGameCallees::MikkokuPass() { ::MikkokuPass(); }

void CMainGameCallees::FormRengou() { ::FormRengou(); }
void CMainGameCallees::ProcessNegotiations(CSeiryoku* clan) { ::ProcessNegotiations(clan); }

// Runs in the same table row as FormRengou and right after it, so it works on the coalitions as
// that call left them.
void CMainGameCallees::RecruitIntoRengou() { ::RecruitIntoRengou(); }

std::int32_t CMainGameCallees::ConfirmMonthEnd() {
  const CGameState* state = CalleesGameState();
  const CSeiryoku* clan = state != nullptr ? state->GetPlayerSeiryoku() : nullptr;
  const CGundan* mainCorps = clan != nullptr ? clan->GetGundan(0) : nullptr;
  // A missing state, clan or main corps (slot 0) does not skip the question: it is asked with a
  // null commander.
  return ::ConfirmMonthEnd(mainCorps != nullptr ? mainCorps->GetCommander() : nullptr);
}

bool CMainGameCallees::AdvanceClock() { return AdvanceGameClock(); }

void CMainGameCallees::PlaySe(std::int32_t id) { GetSimPresentation().PlaySe(id, 0, 0); }

IMainGameCallees& GetMainGameCallees() {
  // Built at the first call, even while other callees are installed, and kept for the rest of the
  // program.
  static CMainGameCallees program;
  return g_installedMainGameCallees != nullptr ? *g_installedMainGameCallees : program;
}

// The answer is null when the program's callees were in use. Passing it back in later restores
// what was there before, in both cases.
IMainGameCallees* SetMainGameCallees(IMainGameCallees* callees) {
  IMainGameCallees* previous = g_installedMainGameCallees;
  g_installedMainGameCallees = callees;
  return previous;
}

void CMainGameCallees::TickEngagement() { CKaisenScene::Get().TickEngagement(); }

void CMainGameCallees::UpdateKaisenScene(bool paused) {
  CKaisenScene::Get().Update(paused ? 1 : 0);
}

// The state is not checked here: CKaisenBattleScene::OnLeave calls this only when KaisenState() is
// not 0 and the scene has not queued its own leave.
void CMainGameCallees::AbandonKaisenScene() { CKaisenScene::Get().AbandonBattle(); }

// The units step first, so the display's markers move on from the positions of this step and not
// of the last one.
void CMainGameCallees::ButaiStep() {
  ::UpdateButaiStep();
  // The map's unit display moves its markers one step (it only reads the units).
  MapObjectDisplay& display = GetObjectDisplay();
  // Both conditions must hold before a tick; otherwise the units still move and only the markers
  // are left out.
  if (display.IsInitialised() && display.HasServices()) display.Tick();
}
void CMainGameCallees::UpdateButaiDailyTraits() { ::UpdateButaiDailyTraits(); }
// In hour 2 the table calls this after the daily traits and before CheckSurrenderAll, so the order
// of those rows matters.
void CMainGameCallees::UpdateDailySupplyAndSiege() { ::UpdateDailySupplyAndSiege(); }
