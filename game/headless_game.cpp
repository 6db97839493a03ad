// The headless game runner.
#include "game/headless_game.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "engine/core/system.h"

#include "game/army/butai.h"
#include "game/army/butai_commands.h"
#include "game/battle/ai/kaisen_ai.h"
#include "game/battle/kaisen_scene.h"
#include "game/battle/scene/map_scene_managers.h"
#include "game/command/diplomacy/gaikou_orders.h"
#include "game/command/diplomacy/gaikou_yosan_command.h"
#include "game/command/diplomacy/koushou_command.h"
#include "game/command/diplomacy/koushou_dialog.h"
#include "game/command/diplomacy/koushou_targets.h"
#include "game/command/diplomacy/teisen_command.h"
#include "game/command/military/quick_sortie.h"
#include "game/command/order_frame.h"
#include "game/command/strategy/ronin_command.h"
#include "game/command/trade/baibai_command.h"
#include "game/core/scene_types.h"
#include "game/month/main_game_scene.h"
#include "game/save/archive.h"
#include "game/save/world_file_manager.h"
#include "game/save/world_file_names.h"
#include "game/scenes/scene_manager.h"
#include "game/sim_seams.h"
#include "game/ui/core/widget_frame.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_graph.h"
#include "game/world/map_managers.h"
#include "game/world/officers/bushou.h"
#include "game/world/quest/quest_engine.h"
#include "game/world/shared_record_transfer.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/map_display_mode.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/app/d3dapp.h"
#include "lib/owinsys/system/system_clock.h"
#include "platform/os/clock.h"
#include "platform/win/window.h"

namespace {

// The engine system's block: its pools take what it does not keep for itself.
constexpr std::size_t kHeadlessSystemBlock = std::size_t(6) << 20;
constexpr obgl::S_SYSTEM_PARAM kHeadlessSystemParam{{0, 0, 0, 0, 0, 0}, nullptr};

// The application's window, when there is one.
void* HeadlessGameWindow() {
  const od3d_app* app = od3d_app::GetInstance();
  void* window = app != nullptr ? app->GetWindow() : nullptr;
  // A handle whose window is already destroyed counts as no window, so callers can take a non-null
  // result as leave to pump or draw.
  return window != nullptr && plat::win::IsWindow(window) ? window : nullptr;
}

// The base panel's sortie page: its action button sends a unit out.
constexpr std::int32_t kSortiePage = 0;
// Room for the world's saved bytes (the playable world takes some 5 MB).
constexpr std::int32_t kWorldBytesRoom = 16 << 20;

// The army the officer leads; null when he leads none.
CButai* ArmyLedBy(const CBushou* officer) {
  CButai* army = officer != nullptr ? officer->location.GetButaiRaw() : nullptr;
  // An officer's location can be an army that somebody else commands, so the location alone does
  // not do: the army has to name him as its commander.
  return IsActiveMapObject(army) && army->GetCommander() == officer ? army : nullptr;
}

// The place as a reference; empty when the world has no such place.
CEntityRef PlaceRef(const CWorld& world, const HeadlessPlace& place) {
  CEntityRef ref;
  switch (place.kind) {
    case EntityKind::Kyoten:
      ref.SetKyoten(world.GetKyoten(place.id));
      break;
    case EntityKind::MapNetwork:
      ref.SetMapNetworkElement(CMapGraph::GetInstance().GetElementById(place.id));
      break;
    case EntityKind::Butai:
      // place.id is an officer's index here, not an army's. The army is found through the officer
      // leading it, so the reference stays empty once he leads none.
      ref.SetButai(ArmyLedBy(world.GetBushou(place.id)));
      break;
    default:
      break;
  }
  return ref;
}

// The player's lord corps, the corps the command panels act for; null without one.
CGundan* PlayerLordCorps(const CWorld& world) {
  const CGameState* state = world.GetGameState();
  CGundan* corps = state != nullptr ? state->GetPlayerGundan() : nullptr;
  return corps != nullptr && corps->IsValid() ? corps : nullptr;
}

}  // namespace

// The block comes from std::aligned_alloc, so it has to go back through std::free and not through
// delete[].
void CHeadlessGame::BlockFree::operator()(std::uint8_t* block) const { std::free(block); }

CHeadlessGame::CHeadlessGame() {
  // Set up first, so that what follows reads the manual clock. DrawFrame moves it on by kFrameMs
  // per draw, which keeps game time apart from the speed of the machine.
  plat::os::EnableTestClock(plat::os::TestClockMode::Manual, 0);
  // The size, 6 MiB, is a multiple of the alignment 64, as aligned_alloc asks. When the allocation
  // fails no system is created here, and the destructor tests system_ before releasing it.
  systemBlock_.reset(static_cast<std::uint8_t*>(std::aligned_alloc(64, kHeadlessSystemBlock)));
  if (systemBlock_)
    system_ = obgl::CDX9System::CreateInPlace(systemBlock_.get(), kHeadlessSystemBlock,
                                              &kHeadlessSystemParam);
  // The simulation's seams get the answers the program gives them, from the one table.
  InstallSimulationSeams();
  // This and the other owns flags record what this game brought up itself, so that the destructor
  // takes down just that and leaves running what was there before.
  ownsQuestEngine_ = StartQuestEngine(GetScenarioFolder());
  // The relation cache, the formula store and the grid as a stage would have them.
  if (!MapManagersAreUp()) {
    // The setter hands back the managers installed until now, so installing null for a moment is
    // how they are read. If there were some they are put back; otherwise the default set goes in
    // and this game has to remove it.
    IMapSceneManagers* installed = SetMapSceneManagers(nullptr);
    ownsSceneManagers_ = installed == nullptr;
    SetMapSceneManagers(ownsSceneManagers_ ? &GetMapSceneManagers() : installed);
    mapManagers_ = std::make_unique<CMapManagerBlock>();
    mapManagers_->Init(MapManagerForm::kHeadless);
  }
  // The field-battle scene over those managers, as the stage's start-up brings it up: its
  // map heap, the map-level battle set and the cut-in queue.
  if (!CKaisenScene::Get().HasMapHeap()) ownsKaisenScene_ = CKaisenScene::Get().Initialize() != 0;
  // The display-mode record exists from start-up on, so that every save carries its word.
  ownsDisplayMode_ = CreateMapDisplayMode();
  // The earlier host is kept for the destructor to put back, so games that overlap have to end in
  // the reverse order of their creation.
  previousHost_ = SetNestedFrameHost(this);
  // The recorder is shared with earlier games in the process. A question failure left over from
  // one of them would make CheckScript fail this game on its first frame.
  GetHeadlessPresentation().Clear();
  CSceneManager& scenes = Scenes();
  scenes.Shutdown();
  scenes.ResetInputState();
}

CHeadlessGame::~CHeadlessGame() {
  // The scenes go first, while the managers, the seams and the clock they ran with are still in
  // place.
  Scenes().Shutdown();
  if (setSecondThinker_) SetSecondKaisenAi(false);
  if (setStepHook_) CKaisenScene::Get().SetStepObserver(nullptr);
  SetNestedFrameHost(previousHost_);
  if (ownsQuestEngine_) StopQuestEngine();
  // The field-battle scene outlives a game that did not bring it up: a battle this game
  // left running must not step on over the next game's world.
  if (ownsKaisenScene_)
    CKaisenScene::Get().Shutdown();
  else if (CKaisenScene::Get().HasMapHeap())
    CKaisenScene::Get().AbandonBattle();
  // Comes after the field-battle scene, which was brought up over these managers. The reset does
  // nothing when the managers were already up and no block was made.
  mapManagers_.reset();
  if (ownsSceneManagers_) SetMapSceneManagers(nullptr);
  RemoveSimulationSeams();
  if (ownsDisplayMode_) DeleteMapDisplayMode();
  // The system was built inside systemBlock_, a member that is freed only after this body has
  // ended, so the release still finds its memory.
  if (system_ != nullptr) system_->Release();
  plat::os::DisableTestClock();
}

CSceneManager& CHeadlessGame::Scenes() { return CSceneManager::Instance(); }

// The setting is global to the battle code, so it is noted here as well: the destructor switches
// the second thinker off when this game left it on.
void CHeadlessGame::SetSecondBattleThinker(bool on) {
  SetSecondKaisenAi(on);
  setSecondThinker_ = on;
}

bool CHeadlessGame::HasSecondBattleThinker() const { return IsSecondKaisenAiOn(); }

void CHeadlessGame::SetBattleStepHook(std::function<void()> hook) {
  // Read before the move below, which leaves the hook in an unspecified state. An empty hook
  // removes the observer and also clears the flag, so the destructor has nothing left to undo.
  setStepHook_ = static_cast<bool>(hook);
  CKaisenScene::Get().SetStepObserver(std::move(hook));
}

// ---- The player's strategic actions ----------------------------------------------------------

bool CHeadlessGame::BuySupplies(const HeadlessPlayerAction& action, const std::string& at) {
  CGundan* corps = PlayerLordCorps(*GetWorld());
  if (corps == nullptr) return Fail("no player's corps to trade" + at);
  std::int32_t most = 0;
  // The order of the tests matters: CheckBaibaiMarket fills `most`, which the last test reads. -1
  // is the one result that lets the trade go on.
  if (action.amount <= 0 || CheckBaibaiMarket(corps, baibai_kind::kBuySupplies, &most) != -1 ||
      action.amount > most)
    return Fail("the market does not sell " + std::to_string(action.amount) + " rice" + at);
  // The rate is the gold for 100 rice, and fractions are dropped: at a rate of 30, 255 rice cost
  // 255 * 30 / 100 = 76 gold. The 64-bit operand keeps a large amount from overflowing the
  // product.
  const std::int64_t price = std::int64_t{action.amount} * GetBaibaiRates(corps).buySupplies / 100;
  if (price > corps->GetGold())
    return Fail("the corps' gold does not pay " + std::to_string(action.amount) + " rice" + at);
  BaibaiRequest request;
  request.corps = corps;
  request.supplies = action.amount;
  ExecuteBaibai(request, ::GetCurrentSceneType() == kCommandPhaseScene);
  return true;
}

// The whole list is checked against the candidates and the corps' gold before anyone is hired, so
// a refusal leaves the corps and its gold untouched.
bool CHeadlessGame::HireRonin(const std::vector<CBushou*>& officers, const std::string& at) {
  CGundan* corps = PlayerLordCorps(*GetWorld());
  if (corps == nullptr || !CheckRoninAvailable().IsAvailable())
    return Fail("the masterless officers cannot be hired" + at);
  std::vector<CBushou*> candidates;
  CollectRoninCandidates(corps, candidates);
  for (const CBushou* officer : officers)
    if (std::find(candidates.begin(), candidates.end(), officer) == candidates.end())
      return Fail("officer " + std::to_string(officer->GetIndex()) + " is no candidate" + at);
  if (SumHireCost(officers) > corps->GetGold())
    return Fail("the corps' gold does not pay the officers" + at);
  ::HireRonin(officers, corps);
  return true;
}

// Goes through the truce command step by step: the clan, its mediators, the mediator, the order.
// The picks take a lord's location rather than a clan, so after each one the state is read back to
// see that the wanted clan was really chosen.
bool CHeadlessGame::Truce(const HeadlessPlayerAction& action, const std::string& at) {
  CWorld* world = GetWorld();
  CSeiryoku* clan = world->GetSeiryoku(action.clan);
  CSeiryoku* mediator = world->GetSeiryoku(action.mediator);
  TeisenCommandState state;
  if (!CanExecuteTeisen(state)) return Fail("the truce command is not available" + at);
  if (clan == nullptr ||
      std::find(state.candidates.begin(), state.candidates.end(), clan) == state.candidates.end())
    return Fail("clan " + std::to_string(action.clan) + " is no truce candidate" + at);
  PickTeisenClan(state, clan->GetDaimyouLocation(), false);
  if (state.truceClan != clan)
    return Fail("clan " + std::to_string(action.clan) + "'s lord stands nowhere to pick" + at);
  if (!BuildTeisenMediators(state))
    return Fail("no clan mediates the truce with clan " + std::to_string(action.clan) + at);
  // The mediator codes run in the world's clan-list order; 0 lets the clan mediate.
  std::size_t i = 0;
  // Counts up to the mediator's position: the third clan listed ends with i = 2 and reads
  // mediatorCodes[2]. A clan that is not listed leaves i at the length of the list, which is why
  // the size is tested before the code is read.
  for (const CSeiryoku* listed : world->GetSeiryokuList()) {
    if (listed == mediator) break;
    ++i;
  }
  if (mediator == nullptr || i >= state.mediatorCodes.size() || state.mediatorCodes[i] != 0)
    return Fail("clan " + std::to_string(action.mediator) + " may not mediate" + at);
  PickTeisenMediator(state, mediator->GetDaimyouLocation());
  if (state.mediator != mediator)
    return Fail("clan " + std::to_string(action.mediator) + "'s lord stands nowhere to pick" + at);
  ExecuteTeisen(state);
  return true;
}

bool CHeadlessGame::SendEnvoy(const HeadlessPlayerAction& action, CBushou* envoy,
                              const std::string& at) {
  CSeiryoku* clan = GetWorld()->GetSeiryoku(action.clan);
  CGundan* corps = PlayerLordCorps(*GetWorld());
  CGaikouYosanCommand command;
  if (command.CheckCommandState() != 0)
    return Fail("the diplomacy budget command is not available" + at);
  CMapObject* residence = clan != nullptr ? clan->GetDaimyouLocation() : nullptr;
  if (command.CheckTarget(residence) != GaikouYosanTarget::kValid || !command.PickTarget(residence))
    return Fail("clan " + std::to_string(action.clan) + " is no diplomacy target" + at);
  // The envoy has to belong to the player's lord corps, be a general and have no order of his own.
  // SetPendingOfficer stands last because it changes the command, and the earlier tests keep it
  // from being reached with an unfit officer.
  if (corps == nullptr || envoy->GetGundan() != corps || !envoy->IsGeneral() ||
      envoy->GetMeirei() != nullptr || !command.SetPendingOfficer(envoy))
    return Fail("officer " + std::to_string(envoy->GetIndex()) + " is no free envoy" + at);
  command.Confirm();
  // Success is read from the world and not from the command: after Confirm a budget order for the
  // clan has to exist.
  if (FindBudgetOrder(clan) == nullptr)
    return Fail("no envoy works on clan " + std::to_string(action.clan) + at);
  return true;
}

bool CHeadlessGame::ProposeAlliance(const HeadlessPlayerAction& action, const std::string& at) {
  CSeiryoku* player = GetPlayerSeiryoku();
  CSeiryoku* clan = GetWorld()->GetSeiryoku(action.clan);
  CMapObject* residence = clan != nullptr ? clan->GetDaimyouLocation() : nullptr;
  if (player == nullptr || !IsKoushouTarget(player, residence))
    return Fail("clan " + std::to_string(action.clan) + " is no negotiation target" + at);
  KoushouDialog dialog = OpenKoushouDialog(player, residence);
  // action.amount is the term of the alliance here, where BuySupplies reads it as rice. The kind
  // is chosen before the term, and only with both set is the dialog asked whether it can be
  // executed.
  if (!SelectKoushouKind(dialog, koushou::kKindAlliance) ||
      !SelectAllianceTerm(dialog, action.amount) || !CanExecuteKoushouDialog(dialog))
    return Fail("no alliance of term " + std::to_string(action.amount) +
                " may be proposed to clan " + std::to_string(action.clan) + at);
  if (!ConfirmKoushou(player, dialog.target, dialog.kind, dialog.proposal))
    return Fail("the alliance with clan " + std::to_string(action.clan) + " was not confirmed" +
                at);
  return true;
}

// Resolves what the action names and hands it to the method for its kind. The first three kinds
// use no officer list and branch off before it is read; the others need at least one officer, and
// the first one is the envoy or the leader of the army. What is neither a sortie nor handled
// earlier is carried out as a move order. A game that has already failed takes no more actions.
bool CHeadlessGame::PerformAction(const HeadlessPlayerAction& action) {
  if (Failed()) return false;
  CWorld* world = GetWorld();
  if (world == nullptr) return Fail("no world");
  const std::string at = std::string(" on ") + action.date.Format();
  if (action.kind == HeadlessPlayerAction::Kind::kBuySupplies) return BuySupplies(action, at);
  if (action.kind == HeadlessPlayerAction::Kind::kTruce) return Truce(action, at);
  if (action.kind == HeadlessPlayerAction::Kind::kProposeAlliance)
    return ProposeAlliance(action, at);
  std::vector<CBushou*> officers;
  for (const std::int32_t id : action.officers) {
    CBushou* officer = world->GetBushou(id);
    if (officer == nullptr) return Fail("no officer " + std::to_string(id) + at);
    officers.push_back(officer);
  }
  if (officers.empty()) return Fail("an action without officers" + at);
  if (action.kind == HeadlessPlayerAction::Kind::kHireRonin) return HireRonin(officers, at);
  if (action.kind == HeadlessPlayerAction::Kind::kDiplomacyEnvoy)
    return SendEnvoy(action, officers.front(), at);
  const CBushou* leader = officers.front();
  if (action.kind == HeadlessPlayerAction::Kind::kSortie) {
    CKyoten* base = world->GetKyoten(action.base);
    if (!IsActiveMapObject(base)) return Fail("no base " + std::to_string(action.base) + at);
    ExecuteSortieMenuItem(base, officers, kSortiePage);
    const CButai* army = ArmyLedBy(leader);
    if (army == nullptr)
      return Fail("the sortie from base " + std::to_string(action.base) + " sent no army" + at);
    // A count of 0 leaves the strength unchecked; a positive one has to match exactly. The army is
    // already out by then, so a mismatch ends the run but does not call it back.
    if (action.soldiers > 0 && army->GetSoldiers() != action.soldiers)
      return Fail("the sortie from base " + std::to_string(action.base) + " sent " +
                  std::to_string(army->GetSoldiers()) + " soldiers, not " +
                  std::to_string(action.soldiers) + at);
    return true;
  }
  CButai* army = ArmyLedBy(leader);
  if (army == nullptr)
    return Fail("officer " + std::to_string(leader->GetIndex()) + " leads no army to move" + at);
  const auto missing = [&at](const HeadlessPlace& place) {
    return "no place " + std::to_string(static_cast<std::int32_t>(place.kind)) + "/" +
           std::to_string(place.id) + " to move to" + at;
  };
  const CEntityRef destination = PlaceRef(*world, action.destination);
  if (destination.IsEmpty()) return Fail(missing(action.destination));
  std::vector<CEntityRef> vias;
  for (const HeadlessPlace& via : action.vias) {
    vias.push_back(PlaceRef(*world, via));
    if (vias.back().IsEmpty()) return Fail(missing(via));
  }
  // The move order's map pick is answered by the battle view's pick (the recorder's, as a
  // game without a map view has it); the slot's first step then reads it, as the army panel's
  // pending order does on the frame after the player's click.
  auto* pick = dynamic_cast<CRecordingBattleView*>(&GetSimBattleView());
  if (pick == nullptr) return Fail("no pick to answer the move order" + at);
  CButaiCommandSlot slot;
  slot.Begin(army, static_cast<std::int32_t>(ButaiCommand::kMove), nullptr);
  // A negative index means that the slot holds no command. Right after Begin that is a refusal,
  // while after Confirm it is the sign that the order was completed.
  if (slot.Index() < 0) return Fail("the move order is not available" + at);
  // Laid out only once Begin has accepted the order, and cleared straight after Confirm, so that a
  // later pick does not find this destination again.
  pick->pickedTarget = destination;
  pick->pickedVias = std::move(vias);
  pick->pickingMode = 0;
  slot.Confirm();
  pick->pickedTarget.Clear();
  pick->pickedVias.clear();
  if (slot.Index() >= 0) {
    // The slot still holds the unfinished order here; it is reset before the error is reported so
    // that the order does not stay pending.
    slot.Reset();
    return Fail("the move order did not take its destination" + at);
  }
  return true;
}

void CHeadlessGame::PumpInput() {
  if (void* window = HeadlessGameWindow()) PumpWindowMessages(window);
}

// The clock moves per draw and not per update, so a nested loop that draws through this game as
// its frame host also sees time pass.
void CHeadlessGame::DrawFrame() {
  // The boxes of a window's presentation open, answer and close in the widget frame.
  if (HeadlessGameWindow() != nullptr) UpdateWidgets(0);
  Scenes().Draw();
  ++draws_;
  plat::os::AdvanceTestClockMs(kFrameMs);
}

std::uint64_t CHeadlessGame::NowMs() { return GetTimeMs(); }

// Keeps the first error, since later ones are often just its consequences, and returns false so
// that a caller can report and leave in one statement. The methods here do not clear it again, so
// a failed game stays failed.
bool CHeadlessGame::Fail(const std::string& error) {
  if (error_.empty()) error_ = error;
  return false;
}

// A question is raised deep inside an update, which has no way to return an error from there. The
// recorder collects the failures, and the first one becomes the game's error after the frame.
bool CHeadlessGame::CheckScript() {
  const CRecordingPresentation& presentation = GetHeadlessPresentation();
  if (!presentation.questionFailures.empty()) return Fail(presentation.questionFailures.front());
  return true;
}

// ---- Starting ------------------------------------------------------------------------------

bool CHeadlessGame::StartFromScenario(std::int32_t scenario, std::int32_t playerClan,
                                      const HeadlessLordShuffle* shuffle, std::int32_t startLord,
                                      const NewGameRules* rules,
                                      const NewDaimyouCreations* creations) {
  if (Failed()) return false;
  CWorld* world = GetWorld();
  if (world == nullptr) return Fail("no world");
  if (!world->LoadScenario(scenario))
    return Fail("scenario " + std::to_string(scenario) + ": " + world->GetLastErrorText());
  // An empty text means success, anything else is the reason. The month cycle is started only on a
  // world that was set up completely.
  const std::string error = BeginNewGame(playerClan, shuffle, startLord, rules, creations);
  if (!error.empty()) return Fail(error);
  StartMonthCycle();
  return true;
}

// The scene table is emptied before the load is tried, so a load that fails leaves the game
// without its former scenes as well as with an error.
bool CHeadlessGame::StartFromSave(std::int32_t slot) {
  if (Failed()) return false;
  CWorld* world = GetWorld();
  if (world == nullptr) return Fail("no world");
  CSceneManager& scenes = Scenes();
  // The save's stack is restored into a fresh scene table.
  scenes.Shutdown();
  scenes.ResetInputState();
  if (!world->LoadGame(slot, nullptr))
    return Fail("slot " + std::to_string(slot) + ": " + world->GetLastErrorText());
  BeginLoadedGame();
  ResumeLoadedStack();
  return true;
}

// ---- Frames --------------------------------------------------------------------------------

bool CHeadlessGame::RunFrame() {
  if (Failed()) return false;
  Scenes().Update();
  // Counts updates, while draws_ counts calls of DrawFrame. The two part as soon as something
  // inside an update draws frames of its own.
  ++frames_;
  DrawFrame();
  return CheckScript();
}

// A count of zero or less runs nothing and returns true, even for a game that has already failed.
bool CHeadlessGame::RunFrames(std::int64_t frames) {
  for (std::int64_t i = 0; i < frames; ++i)
    if (!RunFrame()) return false;
  return true;
}

bool CHeadlessGame::RunUntilDate(const CGameDate& date, std::int64_t maxFrames) {
  for (std::int64_t i = 0; i < maxFrames; ++i) {
    if (Failed()) return false;
    if (GetWorld() != nullptr && GetWorld()->GetGameState() != nullptr && GetDate() >= date)
      return true;
    if (!RunFrame()) return false;
  }
  // The loop tests the date before each frame, so the date reached by the last permitted frame is
  // still untested. With maxFrames = 1 the loop tests once and runs one frame, and this line
  // judges its outcome.
  if (GetDate() >= date) return true;
  return Fail("the date " + std::string(date.Format()) + " was not reached in " +
              std::to_string(maxFrames) + " frames");
}

// Gives a default date while there is no world or no game state. RunUntilDate checks for the state
// first in its loop, so that this default is not compared as if it were a real date.
CGameDate CHeadlessGame::GetDate() const {
  CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  return state != nullptr ? state->GetCurrentDate() : CGameDate{};
}

// The month scene can exist while another scene is the current one; its counter is then not
// reported, and the result is -1.
std::int32_t CHeadlessGame::GetMonthFrame() const {
  const CMainGameScene* month = GetMainGameScene();
  return month != nullptr && GetCurrentSceneType() == scene_type::kMainGame
             ? month->GetStepper().GetFrameCounter()
             : -1;
}

// An action waits until the month scene is the current one. Within its own hour the frame decides:
// an action for frame 12 is not due at frame 11 but is at 12 or later. Once its date has passed it
// is due whatever the frame, so one whose moment went by during another scene is given late
// instead of being lost.
bool CHeadlessGame::IsDue(const HeadlessPlayerAction& action) const {
  if (GetCurrentSceneType() != scene_type::kMainGame) return false;
  const CGameDate now = GetDate();
  if (now > action.date) return true;
  return now.ToHours() == action.date.ToHours() && GetMonthFrame() >= action.frame;
}

std::int32_t CHeadlessGame::GetCurrentSceneType() const {
  const CGameScene* current = CSceneManager::Instance().GetCurrentScene();
  return current != nullptr ? current->GetType() : -1;
}

// ---- Saves ---------------------------------------------------------------------------------

std::vector<std::uint8_t> CHeadlessGame::SerializeWorld() {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kWorldBytesRoom));
  CArchive archive(kWorldDataVersion);
  if (!archive.OpenFixedBuffer(bytes.data(), kWorldBytesRoom, CArchive::kModeSave, false)) {
    Fail("the world's bytes have no archive");
    return {};
  }
  BeginSharedObjectPass();
  CWorldFileManager::SerializeWorld(archive);
  if (!archive.IsHealthy()) {
    Fail("the world's bytes did not save");
    return {};
  }
  // Cuts the 16 MiB of room down to the bytes written, so that the result compares by the world's
  // content and length and not by the zeros behind it.
  bytes.resize(static_cast<std::size_t>(archive.GetPosition()));
  return bytes;
}

bool CHeadlessGame::SaveSlot(std::int32_t slot, const std::string& comment) {
  if (Failed()) return false;
  CWorld* world = GetWorld();
  if (world == nullptr) return Fail("no world");
  CSaveManager* manager = world->SaveGame(slot, nullptr, comment.c_str(), nullptr);
  if (manager == nullptr)
    return Fail("saving slot " + std::to_string(slot) + ": " + world->GetLastErrorText());
  // SaveGame hands back a manager with work still to be finished. The slot counts as saved only
  // when FinishSave gives a result that is not negative.
  const std::int32_t result = world->FinishSave(manager);
  if (result < 0)
    return Fail("saving slot " + std::to_string(slot) + " gave " + std::to_string(result));
  return true;
}

// ---- Playing a record ------------------------------------------------------------------------

HeadlessReplayResult CHeadlessGame::PlayRecord(const HeadlessGameRecord& record,
                                               const CGameDate& until, std::int64_t maxFrames) {
  HeadlessReplayResult result;
  CRecordingPresentation& presentation = GetHeadlessPresentation();
  for (const auto& [msgId, answer] : record.answers) presentation.ScriptAnswer(msgId, answer);
  // A battle's first step is its tick 0: the next battle's orders begin there.
  std::optional<CKaisenOrderReplay> replay;
  // Adds the orders that were missed and those still waiting, then empties the replay, so that a
  // second call counts nothing twice. It runs when the next battle begins and once more after the
  // game, for the last battle.
  const auto finishBattle = [&replay, &result] {
    if (replay) result.missedOrders += replay->Missed() + replay->Left();
    replay.reset();
  };
  SetBattleStepHook([&] {
    CKaisenCommandQueue& queue = GetKaisenCommandQueue();
    if (queue.Now() == 0) {
      finishBattle();
      // The battles are matched by their order of appearance. With two recorded, a third gets
      // index 2 and an empty order list: it is counted in the result but nothing is posted to it.
      const std::size_t battle = result.battles++;
      replay.emplace(battle < record.battles.size() ? record.battles[battle]
                                                    : std::vector<KaisenRecordedOrder>{});
    }
    if (replay) replay->PostDue(queue);
  });
  const bool played = [&] {
    if (!StartFromScenario(record.scenario, record.playerClan, nullptr, kClanLordStarts,
                           &record.rules))
      return false;
    // Actions are taken strictly in the order of the record. One that is not due yet holds back
    // those behind it, so the list has to be sorted by date and frame.
    std::size_t next = 0;
    for (std::int64_t frame = 0;; ++frame) {
      // The actions due are given between two frames, as the program takes the player's input.
      while (next < record.actions.size() && IsDue(record.actions[next]))
        if (!PerformAction(record.actions[next++])) return false;
      // Tested after the due actions, so those falling on the last date are still given, and
      // before the frame limit, so that reaching `until` with the last permitted frame counts as
      // success.
      if (GetDate() >= until) return true;
      if (frame >= maxFrames)
        return Fail("the date " + std::string(until.Format()) + " was not reached in " +
                    std::to_string(maxFrames) + " frames");
      if (!RunFrame()) return false;
    }
  }();
  // The hook refers to local variables of this call and has to be gone before they are. Playing
  // inside a lambda that is called on the spot brings its early returns through here too.
  SetBattleStepHook(nullptr);
  finishBattle();
  // The save stays empty when the play failed. The error is copied only afterwards, because
  // SerializeWorld can fail as well and reports it through the same error_.
  if (played) result.save = SerializeWorld();
  result.error = error_;
  return result;
}
