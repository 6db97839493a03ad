// The field-battle scene: its life on the map heap, the battle heap, the idle state and the
// forwarding of the strategy view's frame.
#include "game/battle/kaisen_scene.h"

#include <algorithm>
#include <new>

#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_cut_in_queue.h"
#include "game/battle/kaisen_scene_view.h"
#include "game/save/system_config.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map_managers.h"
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
constexpr std::int32_t kAftermathState = 9;
// The opening flight to the battle point keeps the camera's distance.
constexpr std::int32_t kApproachFlightMs = 1000;
constexpr std::uint32_t kAllHudParts = 0xFF;
constexpr std::int32_t kCommandHudPart = 4;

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
  state_ = 0;
  stepCounter_ = 0;
  IMapSceneManagers* scene = MapLevelSceneManagers();
  idleManager_ = scene != nullptr ? scene->DisplayManager() : nullptr;
  battleManager_ = &GetUnitManager();
  concludeNow_ = 0;
  pendingQuestion_ = -1;
  eventFade_ = eventCamera_ = inUpdate_ = steppedThisFrame_ = openingPending_ = 0;
  hudPanelShown_ = 0;
  winnerSide_ = -1;
  lingerSteps_ = 4;
  stepDivisor_ = 4;
  paused_ = 0;
  if (siegeTally_.Init(kSiegeTallyNodes, 2, allocator, false) == 0) return false;
  siegeBase_ = nullptr;
  siegeSoldiers_ = 0;
  battlePoint_ = {0.0f, 0.0f, 0.0f, 1.0f};
  battleGameSpeed_ = savedGameSpeed_ = -1;
  timeGate_ = 1;
  return true;
}

void CKaisenScene::ReleaseBattle() {
  if (!IsBattleSetUp() && battleBlock_ == nullptr) return;
  ReleaseBattleSet();
  ReturnBattleHeap();
  if (mapBlock_) InitMapBattleSet(&mapAllocator_);
}

void CKaisenScene::Shutdown() {
  if (!mapBlock_) return;
  ReleaseMapHeap();
}

void CKaisenScene::ReleaseMapHeap() {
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
  // A question is taken in the frame it was set, and no state runs in that frame; only the
  // running battle asks it.
  if (pendingQuestion_ > 0) {
    pendingQuestion_ = -1;
    return;
  }
  if (GetKaisenManager().GetBattleKaisen() == nullptr && !GetSetupBlock().IsSpecial()) return;
  const std::int32_t speed =
      std::clamp(CSystemConfig::GetInstance().GetOptions().Get(option_number::kGameSpeed), 0, 3);
  stepDivisor_ = kKaisenStepDivisors[speed];
  paused_ = paused;
  inUpdate_ = 1;
  // Several states can pass in one frame: a handler that changed the state runs the next.
  for (;;) {
    const std::int32_t changed = RunState();
    if (state_ == 0) {
      openingPending_ = 0;
      break;
    }
    if (changed == 0) break;
  }
  inUpdate_ = 0;
}

std::int32_t CKaisenScene::RunState() {
  // The battle's own states wait until the field battle handles them.
  return state_ == 0 ? RunIdle() : 0;
}

std::int32_t CKaisenScene::RunIdle() {
  IKaisenSceneView& view = GetKaisenSceneView();
  const KaisenSetupBlock& script = GetSetupBlock();
  const bool withCamera = script.noCamera == 0;
  openingPending_ = 1;
  view.SetBattleTransition(true);
  view.ClearMarkedUnit();
  if (withCamera) {
    view.RefreshHudParts(kAllHudParts);
    view.EnableHudPart(kCommandHudPart, false);
  }
  WorldPoint camera{0.0f, 0.0f, 0.0f, 1.0f};
  float distance = 0.0f;
  const bool hasCamera = view.GetCamera(camera, distance);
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
  view.StopCameraMove();
  if (withCamera) view.StartCameraMove(battlePoint_, kApproachFlightMs, -1.0f);
  state_ = 1;
  return 1;
}

CMapManagerBase* CKaisenScene::ActiveManager() const {
  return IsRunningState(state_) ? battleManager_ : idleManager_;
}

void CKaisenScene::PrepareFrame(const obgl::S_CAMERA& camera) {
  CMapManagerBase* active = ActiveManager();
  if (active == nullptr) return;
  if (IMapSceneManagers* scene = MapLevelSceneManagers()) scene->BeginFrame(active->LastDelta());
  active->Render(camera);
}

void CKaisenScene::Advance(float seconds, CStageRender* stage, std::int32_t mode) {
  if (CMapManagerBase* active = ActiveManager()) active->UpdateSeconds(seconds, stage, mode);
}

void CKaisenScene::Render() {
  CMapManagerBase* active = ActiveManager();
  if (active == nullptr) return;
  active->DrawHook();
  if (state_ == kAftermathState) return;
  if (IMapSceneManagers* scene = MapLevelSceneManagers()) scene->DrawPopups();
}

void CKaisenScene::DrawActive(std::vector<ManagerBoundsBox>& boxes) {
  if (CMapManagerBase* active = ActiveManager()) active->CollectBounds(boxes);
}

void CKaisenScene::PickHovered() {
  if (CMapManagerBase* active = ActiveManager()) active->PickFocus();
}

void CKaisenScene::UpdateOverlays() {
  CMapManagerBase* active = ActiveManager();
  if (active == nullptr || state_ == kAftermathState) return;
  if (IMapSceneManagers* scene = MapLevelSceneManagers()) scene->AdvancePopups(active->LastDelta());
}

void CKaisenScene::TickEngagement() {
  if (state_ != kKaisenSceneRunningState || GetSetupBlock().IsScripted()) return;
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
