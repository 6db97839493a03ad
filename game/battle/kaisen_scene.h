// CKaisenScene: the field-battle mode of the real-time month. One object for the program's
// life, made on first use, that decides whether the strategy map or a field battle owns the
// 3D map. The stage brings it up with the map heap (3.25 MiB) and the managers of both
// (Initialize) and takes it down again (ReleaseBattle, Shutdown). Update is its per-frame
// entry for the month; the strategy view's per-frame services forward through it to the
// active manager: the army units' display while no battle runs, the battle unit manager
// while one does.
//
// Its state is 0 (no battle) or one of the battle's states 1..11; states 0, 1, 2, 7, 8 and
// 9 are the ones in which the battle stands still. A battle is one pass from the idle state
// (the flight to its point) through the approach, deployment, the running state with its
// openings and cut-ins, the decision, teardown, the camera's return, the settlement and the
// aftermath back to 0. The battle advances only here: a forced step of the unit manager on
// every step-divisor-th frame of the running and decided states. Each handler waits while
// its camera moves or the HUD has a refresh pending, so presentation decides only when the
// battle goes on, never what it does.
#pragma once

#include "engine/core/memory_allocator.h"
#include "game/battle/kaisen_resume_store.h"
#include "game/battle/map_manager_base.h"
#include "game/battle/setup/kaisen_setup_record.h"
#include "game/battle/view/battle_view.h"
#include "game/core/bucketed_node_pool.h"
#include "game/world/sim_presentation.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CBushou;
class CKaisen;
class CMapObject;
struct ButaiStepNotice;
class IKaisenEndHooks;
struct KaisenSettlement;

// The setup block: the battle a script or an engagement prepared for the scene, and the
// continuation snapshot an event took of a running one. One block for the program's life;
// it is not saved.
struct KaisenSetupBlock {
  // specialState: 0 none, 1 a record is prepared and waits for the scene, 2 its battle runs.
  std::int32_t specialState = 0;
  // 1 when the record was filled from a world engagement, 0 for a script's battle.
  std::int32_t fromEngagement = 0;
  KaisenSetupRecord setupRecord{};
  // The world point handed over with the record (x, y, z, w); all -1 for none. The scene
  // flies to it when x is above 0.
  std::array<float, 4> battleArea{-1.0f, -1.0f, -1.0f, -1.0f};
  // The continuation: the same fields, in the same order, as a resume record's head.
  std::int32_t continuationCount = 0;  // 18 while a snapshot is held
  std::array<KaisenUnitSnapshot, KaisenResumeRecord::kMaxUnits> continuationUnits{};
  std::int32_t continuationGauge0 = 0;
  std::int32_t continuationGauge1 = 0;
  // Towers first, then fences; in hundreds of strength.
  std::array<std::int16_t, KaisenResumeRecord::kStructures> continuationStrength{};
  std::int32_t clearedWord = 0;
  // 1 when the battle clock had run at the snapshot.
  std::int32_t continuationTimeRunning = 0;
  // Set by the scripts with the request: the battle runs without camera flights, banners or
  // HUD changes.
  std::int32_t noCamera = 0;
  // Set by the scripts with the request, per entry of the record: after a decided battle
  // the entry's officer's army unit marches on the winning side's army units in turn.
  std::array<std::int32_t, KaisenSetupRecord::kEntries> followUps{};

  // A battle prepared from a record, waiting or running.
  bool IsSpecial() const { return specialState != 0; }
  // A script's own battle: deployed from its record, not from an engagement.
  bool IsScripted() const { return specialState == 2 && fromEngagement == 0; }
  bool HoldsContinuation() const { return continuationCount != 0; }
};

KaisenSetupBlock& GetSetupBlock();

// A node of the scene's siege tally: a map object that fought and the soldiers it lost.
struct KaisenSiegeTallyNode {
  CMapObject* object;
  std::int32_t soldiersLost;
};

// The scene's states.
enum KaisenSceneState : std::int32_t {
  kKaisenIdle = 0,
  kKaisenApproach = 1,
  kKaisenDeploy = 2,
  kKaisenEnterBattle = 3,
  kKaisenRunning = 4,
  kKaisenDecided = 5,
  kKaisenTeardown = 6,
  kKaisenReturnCamera = 7,
  kKaisenSettle = 8,
  kKaisenAftermath = 9,
  kKaisenCutIn = 10,
  kKaisenOpening = 11,
};
// The scene's state while the battle runs and its clock counts.
inline constexpr std::int32_t kKaisenSceneRunningState = kKaisenRunning;

class CKaisenScene {
 public:
  static constexpr std::size_t kMapHeapBytes = 3407872;
  static constexpr std::uint32_t kBattleHeapBytes = 6291456;
  static constexpr std::uint32_t kSiegeTallyNodes = 64;
  static constexpr std::int32_t kStates = 12;

  static CKaisenScene& Get();
  virtual ~CKaisenScene();
  CKaisenScene(const CKaisenScene&) = delete;
  CKaisenScene& operator=(const CKaisenScene&) = delete;

  // ---- life (from the stage)
  // Takes the map heap and runs Setup on it: 1, or 0 when the heap exists already, cannot be
  // had, or a manager cannot come up (nothing is kept then).
  std::int32_t Initialize();
  // While a battle holds the battle heap: the battle set goes down, the heap goes back and
  // the map-level battle set comes up again on the map heap.
  void ReleaseBattle();
  // The tally, the cut-in queue, both battle sets and the map level go down, then the map
  // heap goes back.
  void Shutdown();
  // A battle left running by a game that has gone (its world with it): the battle set goes
  // down as in ReleaseBattle and the scene stands idle, as after its set-up; the battle
  // prepared from a record (waiting or running) goes too, and a battle past its start puts
  // the HUD back in the map's mode as its teardown does.
  void AbandonBattle();
  bool HasMapHeap() const { return mapBlock_ != nullptr; }
  obgl::IMemoryAllocator* MapAllocator() { return &mapAllocator_; }

  // ---- the battle heap (deployment and teardown)
  // Takes the 6 MiB battle heap from the big scratch region and brings the battle set up on
  // it; false when either fails (a heap once taken stays until ReleaseBattle).
  bool EnterBattleSet();
  bool HasBattleHeap() const { return battleBlock_ != nullptr; }
  obgl::IMemoryAllocator* BattleAllocator() { return &battleAllocator_; }

  // ---- per frame
  // The month's entry, with paused = 1 while its own pause conditions hold.
  void Update(std::int32_t paused);
  // The strategy view's frame, forwarded to the active manager.
  void PrepareFrame(const obgl::S_CAMERA& camera);
  void Advance(float seconds, CStageRender* stage, std::int32_t mode);
  void Render();
  void DrawActive(std::vector<ManagerBoundsBox>& boxes);
  // The battle's box instances for the stage while a battle owns the map (nothing else).
  void CollectInstances(KaisenInstanceBatch& batch, std::uint32_t& count);
  // The map object under the cursor, as the active manager finds it (null for none).
  CMapObject* PickHovered();
  // The number popups advance by the active manager's last frame time (not in state 9).
  void UpdateOverlays();
  // The manager that owns the map now; null before Setup.
  CMapManagerBase* ActiveManager() const;

  // Every frame of running strategy time: in the running state of an engagement's battle
  // (none fought from a setup record) the manager takes in who joined and who left the
  // engagement.
  void TickEngagement();
  // Ends the running battle at once (the question box's yes, the end notices, a closed
  // battle): no further step frame is waited for and no cut-in, banner, camera flight or
  // deferred outcome is shown or applied. Outside the handlers of an update, in the running
  // state, the scene's update runs (paused) at once, so that the battle is over on return.
  void Conclude();
  // The battle's question `question` (1..3) through the officer question box with officer
  // 2332 speaking; yes concludes the battle. Only in the running state, not while it
  // concludes.
  void AskQuestion(std::int32_t question);
  // Told every state the scene enters (a log, a test); returns the previous observer.
  using StateObserver = std::function<void(std::int32_t state)>;
  StateObserver SetStateObserver(StateObserver observer);
  // Told just before each battle step the scene takes (the unit manager's tick, which the
  // running and decided states take every StepDivisor frames while not paused), with the
  // command queue's clock still at the step's tick: a replay of recorded orders posts there.
  // None by default; returns the previous observer.
  using StepObserver = std::function<void()>;
  StepObserver SetStepObserver(StepObserver observer);

  // 1 in state 0; 0 while a script's battle is asked for or deployed; else the time gate.
  std::int32_t IsTimeAllowed() const;
  // True in states 0 and 4: strategic game time may advance only then.
  static bool IsTimeRunningState(const CKaisenScene& scene);
  static bool IsRunningState(std::int32_t state);

  // ---- fields the battle and its neighbours read and set
  std::int32_t GetState() const { return state_; }
  void SetState(std::int32_t state) { state_ = state; }
  // The opening-pending word: the battle opening is due; the battle commands 10 and 11 set
  // it before they run.
  std::uint32_t GetRequestFlag() const { return static_cast<std::uint32_t>(openingPending_); }
  void SetRequestFlag(std::uint32_t flag) { openingPending_ = static_cast<std::int32_t>(flag); }
  void SetPendingQuestion(std::int32_t question) { pendingQuestion_ = question; }
  std::int32_t PendingQuestion() const { return pendingQuestion_; }
  void SetConcludeNow(bool conclude) { concludeNow_ = conclude ? 1 : 0; }
  bool ConcludesNow() const { return concludeNow_ != 0; }
  std::int32_t StepCounter() const { return stepCounter_; }
  bool SteppedThisFrame() const { return steppedThisFrame_ != 0; }
  bool HudPanelShown() const { return hudPanelShown_ != 0; }
  bool EventFade() const { return eventFade_ != 0; }
  bool EventCamera() const { return eventCamera_ != 0; }
  void SetEventFade(bool fade) { eventFade_ = fade ? 1 : 0; }
  void SetEventCamera(bool camera) { eventCamera_ = camera ? 1 : 0; }
  std::int32_t StepDivisor() const { return stepDivisor_; }
  std::int32_t Paused() const { return paused_; }
  bool InUpdate() const { return inUpdate_ != 0; }
  std::int32_t WinnerSide() const { return winnerSide_; }
  std::int32_t LingerSteps() const { return lingerSteps_; }
  const WorldPoint& BattlePoint() const { return battlePoint_; }
  const WorldPoint& ReturnPosition() const { return returnPosition_; }
  float ReturnDistance() const { return returnDistance_; }
  std::int32_t SavedGameSpeed() const { return savedGameSpeed_; }
  std::int32_t BattleGameSpeed() const { return battleGameSpeed_; }
  std::int32_t TimeGate() const { return timeGate_; }
  // The battle-running word the number popups read: 1 from deployment to teardown.
  bool BattleRunning() const { return battleRunning_ != 0; }
  void SetTimeGate(std::int32_t gate) { timeGate_ = gate; }
  const CBucketedNodePool<KaisenSiegeTallyNode>& SiegeTally() const { return siegeTally_; }
  // The outcome's siege tally: the map objects that fought by side (bucket 0 and 1), the
  // base fought over (null in the field) and the soldiers to add to it.
  CBucketedNodePool<KaisenSiegeTallyNode>& SiegeTally() { return siegeTally_; }
  CMapObject* SiegeBase() const { return siegeBase_; }
  void SetSiegeBase(CMapObject* base) { siegeBase_ = base; }
  std::int32_t SiegeSoldiers() const { return siegeSoldiers_; }
  void SetSiegeSoldiers(std::int32_t soldiers) { siegeSoldiers_ = soldiers; }
  // The strategy camera's state block taken at deployment, the battle camera's at teardown.
  const ISimBattleView::SceneCameraState& MapCameraState() const { return mapCameraState_; }
  const ISimBattleView::SceneCameraState& BattleCameraState() const { return battleCameraState_; }

 private:
  CKaisenScene();

  // The map level, the map-level battle set, the cut-in queue and the scene's fields.
  bool Setup(obgl::IMemoryAllocator* allocator);
  void ReturnBattleHeap();
  void ReleaseMapHeap();

  // State handlers: 1 when the state changed, 0 while waiting.
  std::int32_t RunState();
  std::int32_t RunIdle();
  std::int32_t RunApproach();
  std::int32_t RunDeploy();
  std::int32_t RunEnterBattle();
  std::int32_t RunRunning();
  std::int32_t RunDecided();
  std::int32_t RunTeardown();
  // The battle's HUD parts and modes go, the map's come back.
  static void SwitchHudBackToMap(ISimBattleView& view, bool withCamera);
  std::int32_t RunReturnCamera();
  std::int32_t RunSettle();
  std::int32_t RunAftermath();
  std::int32_t RunCutIn();
  std::int32_t RunOpening();
  // Enters a state and tells the observer; returns 1 (the state changed).
  std::int32_t Enter(std::int32_t state);
  // The per-battle fields as the set-up leaves them: idle, no step counted, nothing asked.
  void ResetBattleState();
  // A step frame of the running and decided states: counts the frame and, on every
  // step-divisor-th one (and when concluding), steps the battle unless paused. True when the
  // frame was a step frame.
  bool CountStepFrame();
  // The battle set, the battle heap and the map-level battle set after a battle or a failed
  // deployment: the battle set down, the heap back, the map-level set up on the map heap.
  void LeaveBattleSet();
  // A deployment that failed: state 0 first, then the engagement cleared and its units
  // unfrozen (or the script's request dropped), and the map given its battle set back.
  std::int32_t FailDeployment(bool scripted);
  // The white transition's fade over the shown camera's move: rising over the second half
  // of the move in the deployment and the teardown, falling over the move into the battle
  // and back to the map; the veil is drawn in front of the camera, the stage's fade word
  // follows and, in the running states, its battle terrain shows once the fade is below one
  // half. With an event's fade a black veil instead: rising over the teardown's move,
  // falling over the move into the battle, whole in the states where the battle stands.
  void UpdateTransitionFade(const obgl::S_CAMERA& camera);
  // The ambient effect of a game scene's frame: 116 over a running battle, 59 over the map,
  // each below zoom level 2; a held effect no longer wanted stops.
  void UpdateAmbientEffect();
  // 1 when the side has no unit in play.
  bool SideBeaten(std::int32_t side) const;
  // A decided script's battle: the army units of the entries with a follow-up march on the
  // winning side's army units of the battle's tally in turn, each only on a hostile one.
  void OrderScriptFollowUps();
  // The scene's settlement fields as the outcome passes take them.
  KaisenSettlement Settlement();

  std::int32_t state_ = 0;
  std::int32_t stepCounter_ = 0;
  CMapManagerBase* idleManager_ = nullptr;
  CMapManagerBase* battleManager_ = nullptr;
  std::int32_t concludeNow_ = 0;
  std::int32_t pendingQuestion_ = -1;
  std::int32_t eventFade_ = 0;
  std::int32_t eventCamera_ = 0;
  std::int32_t inUpdate_ = 0;
  std::int32_t steppedThisFrame_ = 0;
  std::int32_t openingPending_ = 0;
  std::int32_t hudPanelShown_ = 0;
  std::int32_t winnerSide_ = -1;
  std::int32_t lingerSteps_ = 4;
  std::int32_t stepDivisor_ = 4;
  std::int32_t paused_ = 0;
  CBucketedNodePool<KaisenSiegeTallyNode> siegeTally_;
  // The base fought over and the soldiers to add to it.
  CMapObject* siegeBase_ = nullptr;
  std::int32_t siegeSoldiers_ = 0;
  WorldPoint battlePoint_{0.0f, 0.0f, 0.0f, 1.0f};
  std::int32_t savedGameSpeed_ = -1;
  std::int32_t battleGameSpeed_ = -1;
  WorldPoint returnPosition_{0.0f, 0.0f, 0.0f, 1.0f};
  float returnDistance_ = 0.0f;
  std::int32_t timeGate_ = 1;
  std::int32_t battleRunning_ = 0;
  // The ambient effect the frames hold (0 none).
  BattleViewHandle effectHandle_ = 0;
  ISimBattleView::SceneCameraState mapCameraState_{};
  ISimBattleView::SceneCameraState battleCameraState_{};
  StateObserver observer_;
  StepObserver stepObserver_;
  // The handlers of an update are running (inUpdate is cleared in the running state): a
  // conclusion asked meanwhile is left to that update.
  bool handlersRunning_ = false;

  // The map heap, from the runtime's allocator, and the battle heap, from the scratch region.
  std::unique_ptr<std::uint8_t[]> mapBlock_;
  obgl::CMemoryAllocator mapAllocator_;
  void* battleBlock_ = nullptr;
  obgl::CMemoryAllocator battleAllocator_;
};

// The next follow-up target of a script's army unit: the target at `next` modulo the
// targets' count, taken (and `next` advanced) when it is an active map object hostile to the
// unit; null otherwise, and always without targets.
CMapObject* KaisenFollowUpTarget(const std::vector<CMapObject*>& targets, std::size_t& next,
                                 const CMapObject* unit);

// The active participants of an engagement (none for null), as the aftermath settles them.
std::vector<CMapObject*> KaisenParticipantsOf(const CKaisen* engagement);
// A participant of the battle settles as at the end of a map step: an army unit its losses
// (one left without soldiers is destroyed, with its notice), a base its siege.
void SettleKaisenParticipant(CMapObject* participant, ButaiStepNotice& notice);
// The aftermath's notice as a map voice, unless the tutorial runs, a quest script runs or the
// game state keeps notices quiet.
void PlayKaisenNotice(const ButaiStepNotice& notice);

// The field battle's end hooks over the scene: EndKaisen concludes the running battle at once.
IKaisenEndHooks& GetLiveKaisenEndHooks();
