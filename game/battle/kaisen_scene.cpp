// The field-battle scene: its life on the map heap, the battle heap, the battle's states and
// the forwarding of the strategy view's frame.
#include "game/battle/kaisen_scene.h"

#include <algorithm>
#include <list>
#include <new>

#include "engine/scene/camera.h"
#include "game/army/butai.h"
#include "game/army/butai_step.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_cut_in_queue.h"
#include "game/battle/kaisen_outcome.h"
#include "game/battle/kaisen_record_log.h"
#include "game/battle/kaisen_resume_store.h"
#include "game/battle/setup/kaisen_battle_ids.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/battle/units/kaisen_sub_unit.h"
#include "game/save/achievement_record.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_siege.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_object_hostility.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/map_managers.h"
#include "game/world/officers/bushou.h"
#include "game/world/quest/quest_manager.h"
#include "game/world/rules/bases/kaisen_end.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/tutorial.h"
#include "game/world/world.h"
#include "lib/owinsys/archive/data_file_loader.h"

namespace {

// States in which the battle stands still (0, 1, 2, 7, 8, 9), and those in which strategic
// time may run (0, 4), as bit masks over the state.
constexpr std::uint32_t kKaisenStillStates = 0x387;
constexpr std::uint32_t kKaisenTimeStates = 0x11;

bool KaisenSceneStateIn(std::uint32_t mask, std::int32_t state) {
  return (mask >> (static_cast<std::uint32_t>(state) & 31u) & 1u) != 0;
}

// Frames per battle step by the game-speed option 0..3.
constexpr std::int32_t kKaisenStepDivisors[] = {16, 12, 8, 2};
constexpr std::uint32_t kAllHudParts = 0xFF;
// The battle group's parts: the command-button rows (bit 1) and the battle trays (bit 0).
constexpr std::uint32_t kBattleGroupAll = 15;
// The battle runs at game speed 2.
constexpr std::int32_t kBattleGameSpeed = 2;
// The unit record's flag a cut-in of the unit is shown with.
constexpr std::uint32_t kKaisenCutInUnitFlag = 0x20;
// lingerSteps while a script's battle is not counting its steps after the decision.
constexpr std::int32_t kLingerDone = 4;
// The quest trigger request of the running battle: its events test the battle.
constexpr std::int32_t kKaisenQuestTrigger = 2;
// The game state's flag word bit that keeps the map's voice notices quiet.
constexpr std::int32_t kKaisenQuietNoticeBit = 5;

// The cameras' flights (ms) and distances: the opening flight to the battle point keeps the
// camera's distance, then the strategy camera closes in to kApproachDistance; the battle
// camera starts at kBattleStartDistance and settles at kBattleDistance; at the end it
// pulls back to its zoom level 3 plus kLeaveZoomExtra, and the strategy camera comes back
// from kReturnStartDistance to kReturnDistance.
constexpr std::int32_t kApproachFlightMs = 1000;
constexpr std::int32_t kZoomMs = 1000;
constexpr std::int32_t kDecisionFlightMs = 2000;
constexpr std::int32_t kReturnFlightMs = 500;
// The decision's flight at the month's 16 ms frames.
constexpr std::int32_t kDecidedFrames = kDecisionFlightMs / 16;
constexpr float kApproachDistance = 12.0f;
constexpr float kBattleStartDistance = 138.0f;
constexpr float kBattleDistance = 128.0f;
constexpr std::int32_t kLeaveZoomLevel = 3;
constexpr float kLeaveZoomExtra = 10.0f;
constexpr float kReturnStartDistance = 20.0f;
constexpr float kReturnDistance = 24.0f;

// The ambient effects of a game scene's frames below zoom level 2: one over the battle while
// it runs, one over the strategy map otherwise.
constexpr std::int32_t kAmbientBattleEffect = 116;
constexpr std::int32_t kAmbientMapEffect = 59;
constexpr std::int32_t kAmbientZoomLimit = 2;
// The transition veil: a square of this half size, this many near distances in front of the
// eye; the white veil is drawn this many times over (it whites the frame out quickly), the
// black one once.
constexpr float kVeilHalfSize = 1000.0f;
constexpr float kVeilNearFactor = 1.1f;
constexpr std::int32_t kWhiteVeilSubmissions = 8;
constexpr std::int32_t kBlackVeilSubmissions = 1;

// The veil of fade `fade` in grey `grey` in front of the camera.
ISimBattleView::SceneVeil MakeSceneVeil(const obgl::S_CAMERA& camera, float fade, std::uint8_t grey,
                                        std::int32_t submissions) {
  Matrix44 inverse{};
  gfx9::D3DXMatrixInverse(&inverse, nullptr, &camera.viewMatrix);
  // The view's side and up axes; ahead is toward the target, whichever way the view's own
  // depth axis points.
  const Vector4 right{inverse(0, 0), inverse(0, 1), inverse(0, 2), 0.0f};
  const Vector4 up{inverse(1, 0), inverse(1, 1), inverse(1, 2), 0.0f};
  Vector4 forward{inverse(2, 0), inverse(2, 1), inverse(2, 2), 0.0f};
  const Vector4 sight{camera.target.x - camera.eye.x, camera.target.y - camera.eye.y,
                      camera.target.z - camera.eye.z, 0.0f};
  if (forward.x * sight.x + forward.y * sight.y + forward.z * sight.z < 0.0f)
    forward = {-forward.x, -forward.y, -forward.z, 0.0f};
  const float ahead = camera.nearZ * kVeilNearFactor;
  const Vector4 centre{camera.eye.x + forward.x * ahead, camera.eye.y + forward.y * ahead,
                       camera.eye.z + forward.z * ahead, 1.0f};
  ISimBattleView::SceneVeil veil;
  constexpr float kSigns[4][2] = {{-1.0f, 1.0f}, {1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, -1.0f}};
  for (std::size_t i = 0; i < 4; ++i) {
    const float a = kSigns[i][0] * kVeilHalfSize;
    const float b = kSigns[i][1] * kVeilHalfSize;
    veil.corners[i] = {centre.x + right.x * a + up.x * b, centre.y + right.y * a + up.y * b,
                       centre.z + right.z * a + up.z * b, 1.0f};
  }
  veil.normal = {forward.x, forward.y, forward.z, 0.0f};
  const float alpha = std::min(255.0f, (fade + 0.2f) * fade * 255.0f);
  const auto a = static_cast<std::uint32_t>(std::max(alpha, 0.0f));
  veil.colour = a << 24 | std::uint32_t{grey} << 16 | std::uint32_t{grey} << 8 | grey;
  veil.submissions = submissions;
  return veil;
}

}  // namespace

KaisenSetupBlock& GetSetupBlock() {
  static KaisenSetupBlock block;
  return block;
}

// The scene is never destroyed: the managers' own destructors at exit still give back into
// its heaps when the stage did not shut it down.
CKaisenScene& CKaisenScene::Get() {
  static CKaisenScene* const scene = new CKaisenScene();
  return *scene;
}

CKaisenScene::CKaisenScene() = default;

CKaisenScene::~CKaisenScene() = default;

// ---- life -------------------------------------------------------------------------------

std::int32_t CKaisenScene::Initialize() {
  if (mapBlock_) return 0;
  mapBlock_.reset(new (std::nothrow) std::uint8_t[kMapHeapBytes]);
  if (!mapBlock_) return 0;
  if (!mapAllocator_.Initialize(mapBlock_.get(), kMapHeapBytes, 4, 4, 16) ||
      !Setup(&mapAllocator_)) {
    ReleaseMapHeap();
    return 0;
  }
  return 1;
}

bool CKaisenScene::Setup(obgl::IMemoryAllocator* allocator) {
  if (!MapManagersInit(allocator) || !InitMapBattleSet(allocator) ||
      !GetCutInQueue().Init(allocator))
    return false;
  IMapSceneManagers* scene = MapLevelSceneManagers();
  idleManager_ = scene != nullptr ? scene->DisplayManager() : nullptr;
  battleManager_ = &GetUnitManager();
  ResetBattleState();
  return siegeTally_.Init(kSiegeTallyNodes, 2, allocator, false) != 0;
}

void CKaisenScene::ResetBattleState() {
  state_ = 0;
  stepCounter_ = 0;
  concludeNow_ = 0;
  pendingQuestion_ = -1;
  eventFade_ = eventCamera_ = inUpdate_ = steppedThisFrame_ = openingPending_ = 0;
  hudPanelShown_ = 0;
  winnerSide_ = -1;
  lingerSteps_ = 4;
  stepDivisor_ = 4;
  paused_ = 0;
  siegeBase_ = nullptr;
  siegeSoldiers_ = 0;
  battlePoint_ = {0.0f, 0.0f, 0.0f, 1.0f};
  battleGameSpeed_ = savedGameSpeed_ = -1;
  timeGate_ = 1;
}

void CKaisenScene::ReleaseBattle() {
  if (!IsBattleSetUp() && battleBlock_ == nullptr) return;
  ReleaseBattleSet();
  ReturnBattleHeap();
  if (mapBlock_) InitMapBattleSet(&mapAllocator_);
}

void CKaisenScene::AbandonBattle() {
  // A battle prepared from a record, waiting or running, names the game's officers: it goes
  // with its game, or the next game's month runs it as its own.
  const bool withCamera = GetSetupBlock().noCamera == 0;
  GetSetupBlock() = KaisenSetupBlock{};
  if (state_ == kKaisenIdle && !IsBattleSetUp() && battleBlock_ == nullptr) return;
  // The HUD and the map's veil come back as after a teardown: the HUD outlives the game.
  if (state_ != kKaisenIdle) {
    ISimBattleView& view = GetSimBattleView();
    view.SwitchHud(ISimBattleView::HudSwitch::kDetachNumberPopups, 1);
    SwitchHudBackToMap(view, withCamera);
    view.SetBattleTransition(false);
  }
  // The game speed the battle set in the active options goes back, as at its teardown: the
  // next game must not run at the battle's speed.
  if (savedGameSpeed_ >= 0)
    CSystemConfig::GetInstance().GetOptions().Set(option_number::kGameSpeed, savedGameSpeed_);
  ReleaseBattle();
  ResetBattleState();
}

void CKaisenScene::Shutdown() {
  if (!mapBlock_) return;
  ReleaseMapHeap();
  ResetBattleState();
}

void CKaisenScene::ReleaseMapHeap() {
  // The ambient effect goes with the map's effect handles.
  if (effectHandle_ != 0) GetSimBattleView().ReleaseEffect(effectHandle_);
  effectHandle_ = 0;
  siegeTally_.Release();
  GetCutInQueue().Release();
  ReleaseBattleSet();
  ReturnBattleHeap();
  ReleaseMapBattleSet();
  MapManagersTeardown();
  idleManager_ = battleManager_ = nullptr;
  mapAllocator_.Clear();
  mapBlock_.reset();
}

bool CKaisenScene::EnterBattleSet() {
  if (battleBlock_ == nullptr) {
    battleBlock_ = TakeScratchBlock(kBattleHeapBytes, 0);
    if (battleBlock_ == nullptr) return false;
    if (!battleAllocator_.Initialize(battleBlock_, kBattleHeapBytes, 4, 4, 16)) {
      ReturnBattleHeap();
      return false;
    }
  }
  return InitBattleSet(&battleAllocator_);
}

void CKaisenScene::ReturnBattleHeap() {
  if (battleBlock_ == nullptr) return;
  battleAllocator_.Clear();
  ReturnScratchBlock(battleBlock_);
  battleBlock_ = nullptr;
}

// ---- per frame --------------------------------------------------------------------------

void CKaisenScene::Update(std::int32_t paused) {
  ISimBattleView& view = GetSimBattleView();
  view.BeginSceneFrame();
  // A question is taken in the frame it was set, and no state runs in that frame; only the
  // running battle asks it.
  if (pendingQuestion_ > 0) {
    const std::int32_t question = pendingQuestion_;
    pendingQuestion_ = -1;
    AskQuestion(question);
    if (!IsRunningState(state_))
      view.RestoreMapCameraModal(kReturnFlightMs, returnDistance_, returnPosition_);
    return;
  }
  if (GetKaisenManager().GetBattleKaisen() == nullptr && !GetSetupBlock().IsSpecial()) return;
  const std::int32_t speed =
      std::clamp(CSystemConfig::GetInstance().GetOptions().Get(option_number::kGameSpeed), 0, 3);
  stepDivisor_ = kKaisenStepDivisors[speed];
  paused_ = paused;
  inUpdate_ = 1;
  handlersRunning_ = true;
  // Several states can pass in one frame: a handler that changed the state runs the next.
  for (;;) {
    const std::int32_t changed = RunState();
    if (state_ == kKaisenIdle) {
      openingPending_ = 0;
      break;
    }
    bool concludedByHooks = false;
    if (state_ == kKaisenRunning) {
      inUpdate_ = 0;
      if ((openingPending_ != 0 || steppedThisFrame_ != 0) && concludeNow_ == 0 &&
          !view.IsHudRefreshPending()) {
        // The battle's quest events and the tutorial look at the battle after every step.
        if (CQuestManager* quests = CQuestManager::Instance()) {
          quests->PushTriggerRequest(kKaisenQuestTrigger, -1, -1);
          quests->RunTriggerPass();
        }
        if (CWorld* world = GetWorld()) world->GetTutorial().OnBattleUpdate();
        // A script that closed the battle ends it on this frame.
        concludedByHooks = concludeNow_ != 0;
      }
    }
    if (changed == 0 && !concludedByHooks) break;
  }
  handlersRunning_ = false;
  inUpdate_ = 0;
}

void CKaisenScene::Conclude() {
  concludeNow_ = 1;
  // Asked from inside a handler (a battle step's end notice), the running update concludes.
  if (!handlersRunning_ && state_ == kKaisenRunning) Update(1);
}

void CKaisenScene::AskQuestion(std::int32_t question) {
  if (state_ != kKaisenRunning || concludeNow_ != 0) return;
  CWorld* world = GetWorld();
  const CBushou* speaker =
      world != nullptr ? world->GetBushou(kaisen_ids::kQuestionSpeakerOfficer) : nullptr;
  // The box steps nothing while it shows: its timer runs the scene paused.
  const bool yes = GetSimBattleView().AskKaisenQuestion(speaker, question, [this] { Update(1); });
  if (!yes) return;
  ProcessDeferredOutcomes();
  Conclude();
}

std::vector<CMapObject*> KaisenParticipantsOf(const CKaisen* engagement) {
  std::vector<CMapObject*> participants;
  if (engagement == nullptr) return participants;
  for (auto it = engagement->ParticipantsBegin(); it != engagement->ParticipantsEnd(); ++it)
    if (IsActiveMapObject(it->object)) participants.push_back(it->object);
  return participants;
}

void SettleKaisenParticipant(CMapObject* participant, ButaiStepNotice& notice) {
  if (!IsActiveMapObject(participant)) return;
  if (CButai* unit = AsButai(participant)) {
    if (unit->IsOnMap()) SettleButaiStep(*unit, notice);
  } else if (CKyoten* base = AsKyoten(participant)) {
    ResolveKyotenCombatStep(base);
  }
}

void PlayKaisenNotice(const ButaiStepNotice& notice) {
  if (IsTutorialRunning()) return;
  if (const CQuestManager* quests = CQuestManager::Instance(); quests && quests->IsScriptRunning())
    return;
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  if (state != nullptr && state->TestFlagWordBit(kKaisenQuietNoticeBit)) return;
  PlayMapEventVoice({notice.kind, notice.officer, notice.object});
}

CKaisenScene::StateObserver CKaisenScene::SetStateObserver(StateObserver observer) {
  return std::exchange(observer_, std::move(observer));
}

CKaisenScene::StepObserver CKaisenScene::SetStepObserver(StepObserver observer) {
  return std::exchange(stepObserver_, std::move(observer));
}

std::int32_t CKaisenScene::Enter(std::int32_t state) {
  state_ = state;
  if (observer_) observer_(state);
  return 1;
}

std::int32_t CKaisenScene::RunState() {
  switch (state_) {
    case kKaisenIdle:
      return RunIdle();
    case kKaisenApproach:
      return RunApproach();
    case kKaisenDeploy:
      return RunDeploy();
    case kKaisenEnterBattle:
      return RunEnterBattle();
    case kKaisenRunning:
      return RunRunning();
    case kKaisenDecided:
      return RunDecided();
    case kKaisenTeardown:
      return RunTeardown();
    case kKaisenReturnCamera:
      return RunReturnCamera();
    case kKaisenSettle:
      return RunSettle();
    case kKaisenAftermath:
      return RunAftermath();
    case kKaisenCutIn:
      return RunCutIn();
    case kKaisenOpening:
      return RunOpening();
    default:
      return 0;
  }
}

namespace {

using SceneCamera = ISimBattleView::SceneCamera;
using HudSwitch = ISimBattleView::HudSwitch;

bool KaisenSceneWaits(ISimBattleView& view, SceneCamera camera, bool hudToo) {
  return view.IsSceneCameraMoving(camera) || (hudToo && view.IsHudRefreshPending());
}

KaisenCameraState KaisenDeploymentArea(const ISimBattleView::SceneCameraState& state) {
  return {state.yaw, state.pitch, state.distance, state.target};
}

}  // namespace

std::int32_t CKaisenScene::RunIdle() {
  ISimBattleView& view = GetSimBattleView();
  const KaisenSetupBlock& script = GetSetupBlock();
  const bool withCamera = script.noCamera == 0;
  openingPending_ = 1;
  view.SetBattleTransition(true);
  view.ClearMarkedUnit();
  if (withCamera) {
    view.SwitchHud(HudSwitch::kRefreshParts, kAllHudParts);
    view.SwitchHud(HudSwitch::kPart4Disabled, 1);
  }
  WorldPoint camera{0.0f, 0.0f, 0.0f, 1.0f};
  float distance = 0.0f;
  const bool hasCamera = view.GetSceneCamera(SceneCamera::kStrategy, camera, distance);
  if (withCamera && hasCamera) {
    returnPosition_ = camera;
    returnDistance_ = distance;
  }
  if (script.IsSpecial()) {
    const std::array<float, 4>& area = script.battleArea;
    battlePoint_ = area[0] > 0.0f ? WorldPoint{area[0], area[1], area[2], area[3]} : camera;
  } else {
    battlePoint_ =
        GetSimMapView().MapPointToWorld(GetKaisenManager().GetBattleKaisen()->GetCenter());
  }
  view.StopSceneCameraMove(SceneCamera::kStrategy);
  if (withCamera)
    view.MoveSceneCamera(SceneCamera::kStrategy, battlePoint_, kApproachFlightMs, -1.0f);
  return Enter(kKaisenApproach);
}

std::int32_t CKaisenScene::RunApproach() {
  ISimBattleView& view = GetSimBattleView();
  if (KaisenSceneWaits(view, SceneCamera::kStrategy, false)) return 0;
  view.PlayEffectAtPoint(kaisen_ids::kBattlePointEffect, battlePoint_);
  view.RequestHudRefresh();
  view.SwitchHud(HudSwitch::kMapMarkersSuspended, 1);
  view.SwitchHud(HudSwitch::kSpeedBar, 0);
  if (GetSetupBlock().noCamera == 0) {
    WorldPoint position{};
    float distance = kApproachDistance;
    if (eventCamera_ != 0) view.GetSceneCamera(SceneCamera::kStrategy, position, distance);
    view.ZoomSceneCamera(SceneCamera::kStrategy, distance, kZoomMs);
  }
  return Enter(kKaisenDeploy);
}

std::int32_t CKaisenScene::RunDeploy() {
  ISimBattleView& view = GetSimBattleView();
  if (KaisenSceneWaits(view, SceneCamera::kStrategy, true)) return 0;
  KaisenSetupBlock& script = GetSetupBlock();
  const bool scripted = script.IsSpecial();
  view.SwitchHud(HudSwitch::kDetachNumberPopups, 1);
  battleRunning_ = 1;
  view.SwitchHud(HudSwitch::kHideDiplomacyReplies, 1);
  if (!EnterBattleSet()) return FailDeployment(scripted);

  mapCameraState_ = view.CopySceneCameraState(SceneCamera::kStrategy);
  const KaisenCameraState area =
      KaisenDeploymentArea(script.noCamera != 0 ? battleCameraState_ : mapCameraState_);
  CKaisenButaiManager& manager = GetUnitManager();
  if (scripted) {
    if (!manager.SetupFromRecord(script.setupRecord, area, BattleAllocator()))
      return FailDeployment(true);
    script.specialState = 2;
  } else if (!manager.SetupFromEngagement(GetKaisenManager().GetBattleKaisen(), area,
                                          BattleAllocator())) {
    return FailDeployment(false);
  }

  // The battle runs at its own speed in the active options only; the stored configuration
  // never holds it.
  CSystemOptions& options = CSystemConfig::GetInstance().GetOptions();
  savedGameSpeed_ = options.Get(option_number::kGameSpeed);
  if (script.noCamera == 0) battleGameSpeed_ = kBattleGameSpeed;
  if (battleGameSpeed_ >= 0) options.Set(option_number::kGameSpeed, battleGameSpeed_);
  timeGate_ = 1;
  GetCutInQueue().Clear();
  if (script.noCamera == 0) {
    view.SetSceneCameraDistance(SceneCamera::kBattle,
                                eventCamera_ != 0 ? kBattleDistance : kBattleStartDistance);
    view.ZoomSceneCamera(SceneCamera::kBattle, kBattleDistance, kZoomMs);
  } else {
    WorldPoint position{};
    float distance = 0.0f;
    view.GetSceneCamera(SceneCamera::kBattle, position, distance);
    view.ZoomSceneCamera(SceneCamera::kBattle, distance, kZoomMs);
  }
  return Enter(kKaisenEnterBattle);
}

std::int32_t CKaisenScene::FailDeployment(bool scripted) {
  // The state leaves the battle before the engagement is let go: the registry lets go of
  // its battle only in the idle state (and the aftermath), and unfreezes its units then.
  Enter(kKaisenIdle);
  battleRunning_ = 0;
  // The map comes back as the approach found it: no transition, the HUD's parts and the
  // markers back.
  ISimBattleView& view = GetSimBattleView();
  view.SetBattleTransition(false);
  if (GetSetupBlock().noCamera == 0) view.SwitchHud(HudSwitch::kPart4Disabled, 0);
  view.SwitchHud(HudSwitch::kMapMarkersSuspended, 0);
  view.SwitchHud(HudSwitch::kSpeedBar, 1);
  view.RequestHudRefresh();
  if (scripted) {
    KaisenSetupBlock& script = GetSetupBlock();
    script.specialState = 0;
    script.noCamera = 0;
  } else {
    GetKaisenManager().SetBattleKaisen(nullptr);
  }
  LeaveBattleSet();
  return 1;
}

void CKaisenScene::LeaveBattleSet() {
  ReleaseBattleSet();
  ReturnBattleHeap();
  if (mapBlock_) InitMapBattleSet(&mapAllocator_);
}

std::int32_t CKaisenScene::RunEnterBattle() {
  ISimBattleView& view = GetSimBattleView();
  if (KaisenSceneWaits(view, SceneCamera::kStrategy, false)) return 0;
  if (GetSetupBlock().noCamera != 0) eventFade_ = eventCamera_ = 0;
  view.SetBattleTransition(false);
  view.SwitchHud(HudSwitch::kBuildBattleTrays, 1);
  view.SwitchHud(HudSwitch::kSpeedBarBattleMode, 1);
  view.SwitchHud(HudSwitch::kCommandButtons, 0);
  view.SwitchHud(HudSwitch::kBattleTrays, 0);
  view.SwitchHud(HudSwitch::kSpeedBar, 0);
  view.SwitchHud(HudSwitch::kBattlePanel, 0);
  stepCounter_ = 0;
  concludeNow_ = steppedThisFrame_ = hudPanelShown_ = 0;
  pendingQuestion_ = winnerSide_ = -1;
  lingerSteps_ = kLingerDone;
  return Enter(kKaisenRunning);
}

bool CKaisenScene::CountStepFrame() {
  ++stepCounter_;
  if (stepCounter_ % std::max(stepDivisor_, 1) != 0 && concludeNow_ == 0) return false;
  if (paused_ == 0) {
    if (stepObserver_) stepObserver_();
    battleManager_->Tick();
    steppedThisFrame_ = 1;
  }
  return true;
}

CMapObject* KaisenFollowUpTarget(const std::vector<CMapObject*>& targets, std::size_t& next,
                                 const CMapObject* unit) {
  if (targets.empty()) return nullptr;
  CMapObject* target = targets[next % targets.size()];
  if (!IsActiveMapObject(target) || !IsHostileTo(unit, target)) return nullptr;
  ++next;
  return target;
}

void CKaisenScene::OrderScriptFollowUps() {
  std::list<CMapObject*> winners;
  GetRecordLog().CollectArmyUnits(winners, winnerSide_);
  std::vector<CMapObject*> targets;
  for (CMapObject* object : winners)
    if (AsButai(object) != nullptr && targets.size() < KaisenSetupRecord::kEntries)
      targets.push_back(object);
  const KaisenSetupBlock& script = GetSetupBlock();
  CWorld* world = GetWorld();
  std::size_t next = 0;
  for (std::size_t i = 0; i < KaisenSetupRecord::kEntries && world != nullptr; ++i) {
    const std::int32_t officerId = script.setupRecord.entries[i].officerIds[0];
    if (officerId == -1 || script.followUps[i] == 0) continue;
    const CBushou* officer = world->GetBushou(officerId);
    CButai* unit = officer != nullptr ? AsButai(officer->GetLocationUnit()) : nullptr;
    if (!IsActiveMapObject(unit)) continue;
    // Without a target the unit is given no order.
    if (CButai* target = AsButai(KaisenFollowUpTarget(targets, next, unit))) {
      CEntityRef destination;
      destination.SetButai(target);
      unit->OrderMarch(destination);
    }
  }
}

KaisenSettlement CKaisenScene::Settlement() {
  return {winnerSide_, siegeTally_, siegeBase_, siegeSoldiers_};
}

bool CKaisenScene::SideBeaten(std::int32_t side) const {
  for (auto* node = GetUnitManager().LiveUnits().Head(); node != nullptr; node = node->next)
    if (node->payload->side == side && (node->payload->flags & kUnitOutOfPlay) == 0) return false;
  return true;
}

std::int32_t CKaisenScene::RunRunning() {
  ISimBattleView& view = GetSimBattleView();
  if (openingPending_ != 0) {
    openingPending_ = 0;
    if (concludeNow_ == 0) {
      // The battle's clock stands still while the opening shows.
      battleManager_->SetPaused(true);
      return Enter(kKaisenOpening);
    }
  }
  if (view.IsHudRefreshPending()) return 0;
  steppedThisFrame_ = 0;
  KaisenCutInEntry front{};
  if (concludeNow_ == 0 && GetCutInQueue().PeekFront(front)) {
    if (front.kind == KaisenCutInKind::kOfficerEvent)
      view.PlaySoundAtListener(kaisen_ids::kCutInSound);
    view.ClearBattleSelection();
    view.SwitchHud(HudSwitch::kBattleTrays, 0);
    view.SwitchHud(HudSwitch::kCommandButtons, 0);
    view.SwitchHud(HudSwitch::kSpeedBar, 0);
    view.SwitchHud(HudSwitch::kBattlePanel, 0);
    view.RequestHudRefresh();
    battleManager_->SetPaused(true);
    return Enter(kKaisenCutIn);
  }
  if (!CountStepFrame()) return 0;
  if (steppedThisFrame_ != 0) view.SwitchHud(HudSwitch::kRefreshBattleTray, 1);

  const std::array<bool, 2> beaten{SideBeaten(0), SideBeaten(1)};
  bool ends = false;
  if (!beaten[0] && !beaten[1]) {
    lingerSteps_ = kLingerDone;
  } else if (paused_ == 0) {
    if (!GetSetupBlock().IsScripted()) {
      ends = true;
      lingerSteps_ = kLingerDone;
    } else if (lingerSteps_ == kLingerDone) {
      // A script's battle lingers: its units stop and it ends four steps later.
      lingerSteps_ = 0;
      for (auto* node = GetUnitManager().LiveUnits().Head(); node != nullptr; node = node->next)
        node->payload->flags |= kUnitHalted | kUnitNoAi;
    } else {
      ends = ++lingerSteps_ >= kLingerDone;
    }
  }
  if (!ends && concludeNow_ == 0) return 0;

  winnerSide_ = !beaten[0] && beaten[1] ? 0 : !beaten[1] && beaten[0] ? 1 : -1;
  if (concludeNow_ == 0 && GetSetupBlock().noCamera == 0) {
    WorldPoint position{};
    float distance = 0.0f;
    view.GetSceneCamera(SceneCamera::kBattle, position, distance);
    if (eventCamera_ != 0) {
      view.ZoomSceneCamera(SceneCamera::kBattle, distance, kDecisionFlightMs);
    } else {
      // The camera looks at the unit defeated last, else at the losing side's commander
      // (side 0's without a winner).
      CKaisenButaiManager& manager = GetUnitManager();
      const std::size_t loser = winnerSide_ == 0 ? 1 : 0;
      const CKaisenButai* unit = manager.lastDefeatedUnit;
      if (unit == nullptr) unit = manager.FindUnitByBushou(manager.sideRecord[loser].commander);
      if (unit != nullptr)
        if (const CKaisenSubUnit* lead = unit->FirstSubUnit()) {
          const Vector4 ground = manager.TerrainPoint(lead->position);
          position = {ground.x, ground.y, ground.z, 1.0f};
        }
      view.MoveSceneCamera(SceneCamera::kBattle, position, kDecisionFlightMs, -1.0f);
    }
  }
  openingPending_ = 1;
  steppedThisFrame_ = 0;
  stepCounter_ = 0;
  view.ClearBattleSelection();
  view.SwitchHud(HudSwitch::kResetCommandRows, 1);
  return Enter(kKaisenDecided);
}

std::int32_t CKaisenScene::RunDecided() {
  ISimBattleView& view = GetSimBattleView();
  // Fleeing units keep moving for as many frames as the decision's flight is meant to last,
  // however long the camera takes: the flight decides only when the battle goes on.
  if (concludeNow_ == 0 && GetSetupBlock().noCamera == 0 && stepCounter_ < kDecidedFrames) {
    CountStepFrame();
    return 0;
  }
  if (KaisenSceneWaits(view, SceneCamera::kBattle, false)) return 0;
  ComputeOfficerResults();
  ComputeBattleOutcome(Settlement());
  if (concludeNow_ == 0 && winnerSide_ != -1) {
    if (winnerSide_ == 0) view.PlaySoundAtListener(kaisen_ids::kVictorySound);
    view.ShowKaisenBanner(winnerSide_ == 0 ? 1 : 2);
  }
  view.SetBattleTransition(true);
  if (hudPanelShown_ != 0) {
    view.SwitchHud(HudSwitch::kDismantleBattlePanel, 1);
    view.SwitchHud(HudSwitch::kBattleGroup, kBattleGroupAll << 8);
    view.RequestHudRefresh();
  }
  WorldPoint position{};
  float distance = 0.0f;
  view.GetSceneCamera(SceneCamera::kBattle, position, distance);
  if (eventCamera_ == 0)
    distance =
        view.SceneCameraZoomLevelDistance(SceneCamera::kBattle, kLeaveZoomLevel) + kLeaveZoomExtra;
  view.ZoomSceneCamera(SceneCamera::kBattle, distance,
                       GetSetupBlock().noCamera != 0 ? kDecisionFlightMs : kZoomMs);
  return Enter(kKaisenTeardown);
}

void CKaisenScene::SwitchHudBackToMap(ISimBattleView& view, bool withCamera) {
  view.SwitchHud(HudSwitch::kRemoveBattleParts, 1);
  view.SwitchHud(HudSwitch::kSpeedBarBattleMode, 0);
  if (withCamera) view.SwitchHud(HudSwitch::kMiniMapBattle, 0);
  view.SwitchHud(HudSwitch::kRefreshCommandMenu, 1);
  if (withCamera) {
    view.SwitchHud(HudSwitch::kUpdateParts, kAllHudParts);
    view.SwitchHud(HudSwitch::kPart4Disabled, 0);
    view.SwitchHud(HudSwitch::kMapMarkersSuspended, 0);
  }
  view.RequestHudRefresh();
}

std::int32_t CKaisenScene::RunTeardown() {
  ISimBattleView& view = GetSimBattleView();
  if (KaisenSceneWaits(view, SceneCamera::kBattle, true)) return 0;
  KaisenSetupBlock& script = GetSetupBlock();
  // An undecided engagement's battle (the offer's, prepared from a record, among them) is
  // kept to be resumed when the same sides meet again; a script's own battle is not.
  if (winnerSide_ == -1 && !script.IsScripted()) GetResumeStore().Capture();
  view.SwitchHud(HudSwitch::kDetachNumberPopups, 1);
  battleRunning_ = 0;
  battleCameraState_ = view.CopySceneCameraState(SceneCamera::kBattle);
  GetUnitManager().FinishBattle(true);
  LeaveBattleSet();

  CSystemOptions& options = CSystemConfig::GetInstance().GetOptions();
  battleGameSpeed_ = options.Get(option_number::kGameSpeed);
  if (savedGameSpeed_ >= 0) options.Set(option_number::kGameSpeed, savedGameSpeed_);
  savedGameSpeed_ = -1;

  const bool withCamera = script.noCamera == 0;
  SwitchHudBackToMap(view, withCamera);

  if (winnerSide_ == 0 && CanUpdateRecords()) {
    CAchievementRecord& records = CSystemConfig::GetInstance().GetAchievements();
    if (!records.IsSuppressed(kaisen_ids::kFieldVictoryAchievement))
      records.Unlock(kaisen_ids::kFieldVictoryAchievement);
    if (records.GetItemState(kaisen_ids::kFieldVictoryItem) == 0)
      records.SetItemState(kaisen_ids::kFieldVictoryItem, 1);
    records.UnlockCompletion();
  }

  view.RestoreSceneCameraState(SceneCamera::kStrategy, mapCameraState_);
  if (withCamera) {
    view.SetSceneCameraDistance(SceneCamera::kStrategy,
                                eventCamera_ != 0 ? kReturnDistance : kReturnStartDistance);
    view.ZoomSceneCamera(SceneCamera::kStrategy, kReturnDistance, kZoomMs);
  }
  return Enter(kKaisenReturnCamera);
}

std::int32_t CKaisenScene::RunReturnCamera() {
  ISimBattleView& view = GetSimBattleView();
  if (KaisenSceneWaits(view, SceneCamera::kStrategy, true)) return 0;
  view.SetBattleTransition(false);
  return Enter(kKaisenSettle);
}

std::int32_t CKaisenScene::RunSettle() {
  if (concludeNow_ == 0) ProcessDeferredOutcomes();
  ApplySiegeTally(Settlement());
  return Enter(kKaisenAftermath);
}

std::int32_t CKaisenScene::RunAftermath() {
  ISimBattleView& view = GetSimBattleView();
  if (KaisenSceneWaits(view, SceneCamera::kStrategy, true)) return 0;
  KaisenSetupBlock& script = GetSetupBlock();
  const bool withCamera = script.noCamera == 0;
  if (script.specialState == 2) {
    if (withCamera) WriteBattleAftermath(Settlement());
    if (winnerSide_ != -1) OrderScriptFollowUps();
    script.specialState = 0;
    script.noCamera = 0;
  } else {
    WriteBattleAftermath(Settlement());
  }
  // The registry lets its battle go (and unfreezes its units) in this state; then its
  // participants settle what the battle left them, and the weightiest of their notices
  // is heard.
  CKaisenManager& registry = GetKaisenManager();
  const std::vector<CMapObject*> participants = KaisenParticipantsOf(registry.GetBattleKaisen());
  registry.SetBattleKaisen(nullptr);
  ButaiStepNotice notice;
  for (CMapObject* participant : participants) SettleKaisenParticipant(participant, notice);
  PlayKaisenNotice(notice);
  Enter(kKaisenIdle);
  openingPending_ = 0;
  if (concludeNow_ == 0 && withCamera)
    view.RestoreMapCameraModal(kReturnFlightMs, returnDistance_, returnPosition_);
  concludeNow_ = 0;
  return 1;
}

std::int32_t CKaisenScene::RunCutIn() {
  ISimBattleView& view = GetSimBattleView();
  if (KaisenSceneWaits(view, SceneCamera::kBattle, true)) return 0;
  CKaisenCutInQueue& queue = GetCutInQueue();
  KaisenCutInEntry front{};
  if (concludeNow_ == 0 && queue.PeekFront(front)) {
    // Only an entry of a unit on the field whose record carries flag 0x20, with a valid
    // officer, is shown; any other is dropped unshown.
    const CKaisenButai* unit = front.block != nullptr ? front.block->unit : nullptr;
    const bool shows = unit != nullptr && unit->IsActive() &&
                       (unit->flags & kKaisenCutInUnitFlag) != 0 && IsValidRecord(front.officer);
    if (shows) {
      queue.PlayFront(GetUnitManager().cameraController);
      view.SwitchHud(HudSwitch::kBattleTrays, 1);
      view.SwitchHud(HudSwitch::kCommandButtons, 1);
      view.SwitchHud(HudSwitch::kSpeedBar, 1);
      view.SwitchHud(HudSwitch::kBattlePanel, 1);
      view.RequestHudRefresh();
    } else {
      queue.DropFront();
    }
  }
  battleManager_->SetPaused(false);
  return Enter(kKaisenRunning);
}

std::int32_t CKaisenScene::RunOpening() {
  ISimBattleView& view = GetSimBattleView();
  if (KaisenSceneWaits(view, SceneCamera::kBattle, true)) return 0;
  GetUnitManager().OnBattleOpening();
  hudPanelShown_ = 1;
  GetSetupBlock().noCamera = 0;
  view.SwitchHud(HudSwitch::kBattleGroup, 1 | kBattleGroupAll << 8);
  view.SwitchHud(HudSwitch::kBattlePanel, 1);
  view.RequestHudRefresh();
  battleManager_->SetPaused(false);
  return Enter(kKaisenRunning);
}

CMapManagerBase* CKaisenScene::ActiveManager() const {
  return IsRunningState(state_) ? battleManager_ : idleManager_;
}

void CKaisenScene::PrepareFrame(const obgl::S_CAMERA& camera) {
  CMapManagerBase* active = ActiveManager();
  if (active == nullptr) return;
  UpdateAmbientEffect();
  if (IMapSceneManagers* scene = MapLevelSceneManagers()) scene->BeginFrame(active->LastDelta());
  active->Render(camera);
  UpdateTransitionFade(camera);
}

void CKaisenScene::UpdateAmbientEffect() {
  ISimBattleView& view = GetSimBattleView();
  if (!view.IsGameSceneCurrent()) return;
  const bool battle = IsRunningState(state_);
  const std::int32_t zoom =
      view.SceneCameraZoomLevel(battle ? SceneCamera::kBattle : SceneCamera::kStrategy);
  const std::int32_t wanted =
      zoom < kAmbientZoomLimit ? (battle ? kAmbientBattleEffect : kAmbientMapEffect) : 0;
  if (effectHandle_ != 0 && (wanted == 0 || view.EffectId(effectHandle_) != wanted)) {
    view.ReleaseEffect(effectHandle_);
    effectHandle_ = 0;
  }
  if (wanted == 0 || effectHandle_ != 0) return;
  // At the origin, scale 1.
  effectHandle_ = view.PlayEffect(wanted, IdentityMatrix44());
}

void CKaisenScene::CollectInstances(KaisenInstanceBatch& batch, std::uint32_t& count) {
  if (ActiveManager() == battleManager_ && battleManager_ == &GetUnitManager())
    GetUnitManager().CollectInstances(batch, count);
}

void CKaisenScene::UpdateTransitionFade(const obgl::S_CAMERA& camera) {
  ISimBattleView& view = GetSimBattleView();
  // The game view shows the battle camera in the running states, the strategy camera else.
  const bool running = IsRunningState(state_);
  const float progress =
      view.SceneCameraMoveProgress(running ? SceneCamera::kBattle : SceneCamera::kStrategy);
  // An event's fade is a black veil, and keeps the stage's words as they are.
  if (eventFade_ != 0) {
    float black = 1.0f;
    if (state_ == kKaisenTeardown)
      black = std::max(0.0f, progress);
    else if (state_ == kKaisenEnterBattle)
      black = 1.0f - progress;
    else if (running)
      return;
    view.DrawSceneVeil(MakeSceneVeil(camera, black, 0, kBlackVeilSubmissions));
    return;
  }
  float fade = 0.0f;
  switch (state_) {
    case kKaisenDeploy:
    case kKaisenTeardown:
      fade = std::max(0.0f, 2.0f * progress - 1.0f);
      break;
    case kKaisenEnterBattle:
    case kKaisenReturnCamera:
      fade = 1.0f - progress;
      break;
    default:
      return;
  }
  view.DrawSceneVeil(MakeSceneVeil(camera, fade, 255, kWhiteVeilSubmissions));
  view.SetSceneFade(fade);
  if (running) view.SetBattleTerrainShown(fade < 0.5f);
}

void CKaisenScene::Advance(float seconds, CStageRender* stage, std::int32_t mode) {
  if (CMapManagerBase* active = ActiveManager()) active->UpdateSeconds(seconds, stage, mode);
}

void CKaisenScene::Render() {
  CMapManagerBase* active = ActiveManager();
  if (active == nullptr) return;
  active->DrawHook();
  if (state_ == kKaisenAftermath) return;
  if (IMapSceneManagers* scene = MapLevelSceneManagers()) scene->DrawPopups();
}

void CKaisenScene::DrawActive(std::vector<ManagerBoundsBox>& boxes) {
  if (CMapManagerBase* active = ActiveManager()) active->CollectBounds(boxes);
}

CMapObject* CKaisenScene::PickHovered() {
  CMapManagerBase* active = ActiveManager();
  return active != nullptr ? active->PickFocus() : nullptr;
}

void CKaisenScene::UpdateOverlays() {
  CMapManagerBase* active = ActiveManager();
  if (active == nullptr || state_ == kKaisenAftermath) return;
  if (IMapSceneManagers* scene = MapLevelSceneManagers()) scene->AdvancePopups(active->LastDelta());
}

void CKaisenScene::TickEngagement() {
  // A battle fought from a setup record (a script's, or the offer's from an engagement) keeps
  // the participants its record placed.
  if (state_ != kKaisenSceneRunningState || GetSetupBlock().IsSpecial()) return;
  GetUnitManager().SyncParticipants(GetKaisenManager().GetBattleKaisen());
}

std::int32_t CKaisenScene::IsTimeAllowed() const {
  if (state_ == 0) return 1;
  if (GetSetupBlock().IsSpecial()) return 0;
  return timeGate_;
}

bool CKaisenScene::IsTimeRunningState(const CKaisenScene& scene) {
  return KaisenSceneStateIn(kKaisenTimeStates, scene.GetState());
}

bool CKaisenScene::IsRunningState(std::int32_t state) {
  return !KaisenSceneStateIn(kKaisenStillStates, state);
}

namespace {

class CKaisenSceneEndHooks final : public IKaisenEndHooks {
 public:
  void EndKaisen() override { CKaisenScene::Get().Conclude(); }
};

}  // namespace

IKaisenEndHooks& GetLiveKaisenEndHooks() {
  static CKaisenSceneEndHooks hooks;
  return hooks;
}
