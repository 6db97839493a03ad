// The field battle's view: the installed one and the headless recorder.
#include "game/world/presentation/recording_battle_view.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// Holds the installed battle view and implements a recorder that stands in when none is installed.
// The recorder draws nothing: calls append their arguments to lists or update small models, and
// queries answer from those models or from preset fields. Effects, sounds and cues share one
// handle counter, while battle cameras are numbered by their own count. Camera moves and HUD
// refreshes are counted in frames, so they finish only as BeginSceneFrame is called.
ISimBattleView*& InstalledBattleView() {
  static ISimBattleView* view = nullptr;
  return view;
}

// The translation is read from row 3 of the matrix, and w is set to 1 to make it a point.
WorldPoint TranslationOf(const Matrix44& m) { return {m(3, 0), m(3, 1), m(3, 2), 1.0f}; }

}  // namespace

// The result points into the vector, so it must be used before anything is appended to that list.
// An unknown handle gives null, which callers treat as nothing to do.
CRecordingBattleView::Running* CRecordingBattleView::Find(std::vector<Running>& list,
                                                          BattleViewHandle handle) {
  for (Running& r : list)
    if (r.handle == handle) return &r;
  return nullptr;
}

BattleViewHandle CRecordingBattleView::PlayEffect(std::int32_t effect, const Matrix44& transform) {
  // The entry takes the handle before the increment below, so the stored and returned values
  // match.
  effects.push_back({nextHandle_, effect, TranslationOf(transform), true});
  return nextHandle_++;
}

void CRecordingBattleView::PlayEffectAtPoint(std::int32_t effect, const WorldPoint& at) {
  oneShotEffects.emplace_back(effect, at);
}

void CRecordingBattleView::MoveEffect(BattleViewHandle effect, const Matrix44& transform) {
  if (Running* r = Find(effects, effect)) {
    r->at = TranslationOf(transform);
    ++effectMoves;
  }
}

// Answers from finishedEffects alone; releasing an effect does not make it finished.
bool CRecordingBattleView::IsEffectFinished(BattleViewHandle effect) {
  return std::find(finishedEffects.begin(), finishedEffects.end(), effect) != finishedEffects.end();
}

std::int32_t CRecordingBattleView::EffectId(BattleViewHandle effect) {
  const Running* r = Find(effects, effect);
  return r != nullptr ? r->id : -1;
}

// The entry stays in the list with its flag cleared, so EffectId still answers for a released
// effect.
void CRecordingBattleView::ReleaseEffect(BattleViewHandle effect) {
  if (Running* r = Find(effects, effect)) r->running = false;
}

BattleViewHandle CRecordingBattleView::StartSound(std::int32_t sound, const WorldPoint& at) {
  sounds.push_back({nextHandle_, sound, at, true});
  return nextHandle_++;
}

bool CRecordingBattleView::IsSoundPlaying(BattleViewHandle sound) {
  const Running* r = Find(sounds, sound);
  return r != nullptr && r->running;
}

void CRecordingBattleView::MoveSound(BattleViewHandle sound, const WorldPoint& at) {
  if (Running* r = Find(sounds, sound)) {
    r->at = at;
    ++soundMoves;
  }
}

void CRecordingBattleView::StopSound(BattleViewHandle sound) {
  if (Running* r = Find(sounds, sound)) r->running = false;
}

// ---- the units' defeat, side switch and status
void CRecordingBattleView::RaiseDefeatAlert(const WorldPoint& at, std::int32_t officerId) {
  defeatAlerts.push_back({at, officerId});
}

void CRecordingBattleView::PostOfficerMessage(const WorldPoint& at, const CBushou* speaker,
                                              const char* text) {
  officerMessages.push_back({at, speaker, text != nullptr ? text : ""});
}

void CRecordingBattleView::ShowCasualtyNumber(std::int32_t number, const WorldPoint& at,
                                              bool side0) {
  casualtyNumbers.push_back({number, at, side0});
}

void CRecordingBattleView::RefreshOfficerFace(const CBushou* officer, std::int32_t colourClass,
                                              bool leaderMark, bool commander) {
  officerFaces.push_back({officer, colourClass, leaderMark, commander});
}

// ---- the units' update and combat

void CRecordingBattleView::RaiseUnitAlert(std::int32_t officerId, const WorldPoint& at,
                                          const char* text) {
  unitAlerts.push_back({officerId, at, text != nullptr ? text : ""});
}

void CRecordingBattleView::SetMiniMapMarker(const WorldPoint& at, std::int32_t marker) {
  miniMapMarkers.push_back({at, marker});
}

void CRecordingBattleView::ShowSpeechBalloon(const char* text, const CBushou* officer,
                                             const CMapObject*) {
  // Without text or officer nothing is recorded, not even the spoken line.
  if (text == nullptr || officer == nullptr) return;
  spokenLines.push_back({text, officer});
  // An officer holds at most one balloon: speaking twice gives two spoken lines but one balloon
  // with the second text. Looking for it before the capacity test lets an officer's balloon change
  // even when all are taken.
  for (Balloon& b : balloons) {
    if (b.officer == officer) {
      b.text = text;
      return;
    }
  }
  // With every balloon in use, a new officer's line stays in spokenLines only.
  if (balloons.size() < kSpeechBalloons) balloons.push_back({text, officer});
}

// ---- the battle's setup and camera
BattleViewHandle CRecordingBattleView::CreateBattleCamera() {
  if (refuseCamera) return 0;
  // Counting first turns a count of 0 into handle 1, keeping 0 free to mean no camera.
  ++camerasCreated;
  battleCamera = static_cast<BattleViewHandle>(camerasCreated);
  return battleCamera;
}

void CRecordingBattleView::ResetBattleCamera(BattleViewHandle camera) {
  // The zero test matters after a delete, when battleCamera is 0 and would match a zero handle.
  if (camera != 0 && camera == battleCamera) ++cameraResets;
}

void CRecordingBattleView::AimBattleCamera(BattleViewHandle camera, const WorldPoint& target,
                                           double yaw) {
  cameraAims.push_back({camera, target, yaw});
}

void CRecordingBattleView::RestoreBattleCamera(BattleViewHandle camera, const WorldPoint& target,
                                               double yaw, double, float) {
  cameraRestores.push_back({camera, target, yaw});
}

void CRecordingBattleView::DeleteBattleCamera(BattleViewHandle camera) {
  // Only the current camera can be deleted, so a repeated delete is not counted twice.
  if (camera == 0 || camera != battleCamera) return;
  ++camerasDeleted;
  battleCamera = 0;
}

bool CRecordingBattleView::StartBattleSelection(const WorldPoint& aim) {
  // The attempt is recorded even when the answer is a refusal.
  selectionStarts.push_back(aim);
  return !refuseSelection;
}

// ---- the battle's course: ambient sound, lighting drift, arrivals and the end
BattleViewHandle CRecordingBattleView::StartLoopingCue(std::int32_t cue) {
  if (!cueNodesFree) return 0;
  cues.push_back({nextHandle_, cue, WorldPoint{0.0f, 0.0f, 0.0f, 1.0f}, true});
  return nextHandle_++;
}

bool CRecordingBattleView::IsCuePlaying(BattleViewHandle cue) {
  const Running* node = Find(cues, cue);
  return node != nullptr && node->running;
}

std::int32_t CRecordingBattleView::CueId(BattleViewHandle cue) {
  const Running* node = Find(cues, cue);
  // A stopped cue reports 0 just like an unknown one, unlike EffectId, which ignores the running
  // flag.
  return node != nullptr && node->running ? node->id : 0;
}

void CRecordingBattleView::StopCue(BattleViewHandle cue) {
  if (Running* node = Find(cues, cue)) node->running = false;
}

// ---- the setup block and the opening

bool CRecordingBattleView::PlayBattleVoice(const CBushou* officer, std::int32_t variant,
                                           const WorldPoint& at) {
  battleVoices.push_back({officer, variant, at});
  return voiceAnswer;
}

// ---- the army unit commands

void CRecordingBattleView::StartPicking(CButai* unit, std::int32_t kind) {
  startedPickings.emplace_back(unit, kind);
  pickingActive = true;
  pickingMode = 1;
  pickingKind = kind;
}

void CRecordingBattleView::CancelPicking() {
  ++cancelledPickings;
  pickingActive = false;
  pickingMode = 0;
}

void CRecordingBattleView::ReadPicked(CEntityRef& target, std::vector<CEntityRef>& vias) {
  target = pickedTarget;
  // Replaces the caller's list with at most 8 points: 3 picked give 3, 11 give the first 8. The
  // minimum also keeps the end iterator inside pickedVias.
  vias.assign(pickedVias.begin(),
              pickedVias.begin() +
                  static_cast<std::ptrdiff_t>(std::min<std::size_t>(pickedVias.size(), 8)));
}

void CRecordingBattleView::EndPicking(CButai* unit) {
  endedPickings.push_back(unit);
  pickingActive = false;
  pickingMode = 0;
}

// ---- outcome and cut-ins

std::uint8_t CRecordingBattleView::SetBlockDisplayMode(const CKaisenSubUnit* block,
                                                       std::uint8_t mode) {
  // Returns the mode being replaced. For a new block, setting 2 returns 0, and then setting 5
  // returns 2.
  for (auto& [shown, current] : displayModes)
    if (shown == block) return std::exchange(current, mode);
  displayModes.emplace_back(block, mode);
  return 0;
}

void CRecordingBattleView::RunCutInDialog(std::int32_t kind, const CKaisenSubUnit* block,
                                          const CBushou* officer, const char* text,
                                          BattleViewHandle camera) {
  // A block with no recorded display mode counts as mode 0, matching what SetBlockDisplayMode
  // returns for it.
  std::uint8_t mode = 0;
  for (const auto& [shown, current] : displayModes)
    if (shown == block) mode = current;
  cutInDialogs.push_back({kind, block, officer, text != nullptr ? text : "", camera, mode});
  // Runs before this call returns and after the dialog is recorded, so the callback can already
  // see its entry.
  if (whileCutIn) whileCutIn();
}

// ---- the scene's transitions

bool CRecordingBattleView::GetSceneCamera(SceneCamera camera, WorldPoint& position,
                                          float& distance) {
  const SceneCameraModel& model = Camera(camera);
  position = model.position;
  distance = model.distance;
  return true;
}

void CRecordingBattleView::StopSceneCameraMove(SceneCamera camera) {
  cameraCalls.push_back({camera, CameraOp::kStop, Camera(camera).position, -1.0f, 0});
  // The position is left alone: MoveSceneCamera has already put the model at its target, so
  // stopping only ends the countdown.
  Camera(camera).framesLeft = 0;
}

void CRecordingBattleView::MoveSceneCamera(SceneCamera camera, const WorldPoint& target,
                                           std::int32_t ms, float distance) {
  cameraCalls.push_back({camera, CameraOp::kMove, target, distance, ms});
  SceneCameraModel& model = Camera(camera);
  model.position = target;
  // A negative distance keeps the current one, though the call log stores the value as passed.
  if (distance >= 0.0f) model.distance = distance;
  // The length of the move comes from cameraMoveFrames; ms is only logged.
  model.framesLeft = model.frames = cameraMoveFrames;
}

void CRecordingBattleView::ZoomSceneCamera(SceneCamera camera, float distance, std::int32_t ms) {
  SceneCameraModel& model = Camera(camera);
  cameraCalls.push_back({camera, CameraOp::kZoom, model.position, distance, ms});
  model.distance = distance;
  model.framesLeft = model.frames = cameraMoveFrames;
}

// Takes effect at once and leaves a running move's countdown untouched.
void CRecordingBattleView::SetSceneCameraDistance(SceneCamera camera, float distance) {
  SceneCameraModel& model = Camera(camera);
  cameraCalls.push_back({camera, CameraOp::kSetDistance, model.position, distance, 0});
  model.distance = distance;
}

bool CRecordingBattleView::IsSceneCameraMoving(SceneCamera camera) {
  return Camera(camera).framesLeft > 0;
}

float CRecordingBattleView::SceneCameraMoveProgress(SceneCamera camera) {
  const SceneCameraModel& model = Camera(camera);
  // A finished or stopped move reads as complete, and the division below never sees zero frames.
  // With 10 frames and 7 left the result is 0.3.
  if (model.framesLeft <= 0 || model.frames <= 0) return 1.0f;
  return static_cast<float>(model.frames - model.framesLeft) / static_cast<float>(model.frames);
}

ISimBattleView::SceneCameraState CRecordingBattleView::CopySceneCameraState(SceneCamera camera) {
  const SceneCameraModel& model = Camera(camera);
  return {model.yaw, model.pitch, model.distance, model.position};
}

void CRecordingBattleView::RestoreSceneCameraState(SceneCamera camera,
                                                   const SceneCameraState& state) {
  cameraCalls.push_back({camera, CameraOp::kRestore, state.target, state.distance, 0});
  SceneCameraModel& model = Camera(camera);
  model.yaw = state.yaw;
  model.pitch = state.pitch;
  model.distance = state.distance;
  model.position = state.target;
  // Restoring ends any move in progress, so the camera reports itself at rest.
  model.framesLeft = 0;
}

float CRecordingBattleView::SceneCameraZoomLevelDistance(SceneCamera camera, std::int32_t level) {
  const std::array<float, 6>& levels = Camera(camera).zoomLevels;
  // Out-of-range levels use the nearest end: -2 reads entry 0 and 9 reads entry 5.
  return levels[static_cast<std::size_t>(std::clamp(level, 0, 5))];
}

void CRecordingBattleView::RestoreMapCameraModal(std::int32_t ms, float distance,
                                                 const WorldPoint& position) {
  cameraCalls.push_back({SceneCamera::kStrategy, CameraOp::kModal, position, distance, ms});
  SceneCameraModel& model = Camera(SceneCamera::kStrategy);
  model.position = position;
  model.distance = distance;
}

void CRecordingBattleView::RequestHudRefresh() {
  ++hudRefreshRequests;
  // Repeated requests extend the wait but never add up: 2 frames pending and a refresh of 5 give
  // 5, not 7.
  hudPendingFrames = std::max(hudPendingFrames, hudRefreshFrames);
}

bool CRecordingBattleView::AskKaisenQuestion(const CBushou* speaker, std::int32_t question,
                                             const std::function<void()>& whileOpen) {
  questions.push_back({speaker, question});
  // Calls the callback questionTicks times before answering. The test of whileOpen skips an empty
  // std::function, which would throw if called.
  for (std::int32_t tick = 0; tick < questionTicks && whileOpen; ++tick) whileOpen();
  return questionAnswer;
}

// Steps all scene cameras and the HUD wait by one frame; a move of 3 frames stops reporting motion
// after three calls.
void CRecordingBattleView::BeginSceneFrame() {
  ++sceneFrames;
  for (SceneCameraModel& model : sceneCameras)
    if (model.framesLeft > 0) --model.framesLeft;
  if (hudPendingFrames > 0) --hudPendingFrames;
}

std::int32_t CRecordingBattleView::SceneCameraZoomLevel(SceneCamera camera) {
  // A non-negative override wins over the level worked out from the distance.
  const std::int32_t forced = zoomLevelOverride[static_cast<std::size_t>(camera)];
  if (forced >= 0) return forced;
  const SceneCameraModel& model = Camera(camera);
  std::int32_t level = 0;
  // Passes each threshold the distance exceeds. With thresholds starting 10, 20, 30, a distance of
  // 25 gives level 2 and exactly 20 gives 1. Beyond all six the result is 6, one past the last
  // index.
  while (level < static_cast<std::int32_t>(model.zoomLevels.size()) &&
         model.distance > model.zoomLevels[static_cast<std::size_t>(level)])
    ++level;
  return level;
}

ISimBattleView::BattleCameraValues CRecordingBattleView::ReadBattleCamera() {
  // Preset values marked valid are returned whole; otherwise the battle camera's model fills them
  // in, provided a camera exists.
  if (cameraValues.valid) return cameraValues;
  BattleCameraValues values = cameraValues;
  values.valid = battleCamera != 0;
  if (!values.valid) return values;
  const SceneCameraModel& model = Camera(SceneCamera::kBattle);
  values.distance = model.distance;
  values.target = model.position;
  values.moving = model.framesLeft > 0;
  values.zoomLevel = static_cast<float>(SceneCameraZoomLevel(SceneCamera::kBattle));
  return values;
}

bool CRecordingBattleView::BattleCursor(float& x, float& y) {
  // A hidden cursor leaves x and y unwritten.
  if (!cursorShown) return false;
  x = cursorX;
  y = cursorY;
  return true;
}

void CRecordingBattleView::ClearBattleFigures() {
  ++figureClears;
  figuresCounted.clear();
  figuresDrawn.clear();
}

// Resets the preset answers, callbacks and handle counter along with the records, so handles
// obtained earlier must not be used afterwards.
void CRecordingBattleView::Clear() { *this = CRecordingBattleView{}; }

CRecordingBattleView& GetHeadlessBattleView() {
  static CRecordingBattleView recorder;
  return recorder;
}

// Looks up the installed view at each call, so a reference kept across SetSimBattleView may no
// longer be the current view.
ISimBattleView& GetSimBattleView() {
  ISimBattleView* v = InstalledBattleView();
  return v != nullptr ? *v : GetHeadlessBattleView();
}

// Returns the previous view so a caller can put it back; null means the recorder was in use, and
// passing null selects it again. The replaced view is not destroyed.
ISimBattleView* SetSimBattleView(ISimBattleView* view) {
  ISimBattleView* previous = InstalledBattleView();
  InstalledBattleView() = view;
  return previous;
}
