// The headless answer of the field battle's view: a recorder.
#pragma once

#include "game/world/presentation/battle_view.h"

// The headless battle view: every call is recorded; effects and sounds get handles 1, 2, ...
// and run until they are released or stopped, unless a test lists an effect as finished;
// the fall motions last kFallMs.
class CRecordingBattleView : public ISimBattleView {
 public:
  static constexpr std::uint32_t kFallMs = 1000;

  BattleViewHandle PlayEffect(std::int32_t effect, const Matrix44& transform) override;
  void PlayEffectAtPoint(std::int32_t effect, const WorldPoint& at) override;
  void MoveEffect(BattleViewHandle effect, const Matrix44& transform) override;
  bool IsEffectFinished(BattleViewHandle effect) override;
  std::int32_t EffectId(BattleViewHandle effect) override;
  void ReleaseEffect(BattleViewHandle effect) override;
  BattleViewHandle StartSound(std::int32_t sound, const WorldPoint& at) override;
  bool IsSoundPlaying(BattleViewHandle sound) override;
  void MoveSound(BattleViewHandle sound, const WorldPoint& at) override;
  void StopSound(BattleViewHandle sound) override;
  std::uint32_t FallLengthMs(bool officerModel) override {
    static_cast<void>(officerModel);
    return kFallMs;
  }

  // ---- the units' effects, tactics and panic
  void StartEffectCue(std::int32_t cue) override { effectCues.push_back(cue); }
  void ShowTacticName(std::uint16_t block, std::int32_t tacticId) override {
    tacticNames.push_back({block, tacticId});
  }
  void RaisePanicAlert(const WorldPoint& at, std::int32_t leaderId) override {
    panicAlerts.emplace_back(at, leaderId);
  }
  void ShowPanicMessage(std::uint16_t block, const std::string& text,
                        std::int32_t officerId) override {
    panicMessages.push_back({block, text, officerId});
  }
  struct TacticName {
    std::uint16_t block;
    std::int32_t tacticId;
  };
  struct PanicMessage {
    std::uint16_t block;
    std::string text;
    std::int32_t officerId;
  };
  std::vector<std::int32_t> effectCues;
  std::vector<TacticName> tacticNames;
  std::vector<std::pair<WorldPoint, std::int32_t>> panicAlerts;
  std::vector<PanicMessage> panicMessages;

  // ---- the units' defeat, side switch and status
  void RaiseDefeatAlert(const WorldPoint& at, std::int32_t officerId) override;
  void PostOfficerMessage(const WorldPoint& at, const CBushou* speaker, const char* text) override;
  void ShowCasualtyNumber(std::int32_t number, const WorldPoint& at, bool side0) override;
  void RefreshOfficerFace(const CBushou* officer, std::int32_t colourClass, bool leaderMark,
                          bool commander) override;
  bool IsModalWindowOpen() override { return modalOpen; }
  float CameraDistance() override { return cameraDistance; }
  struct DefeatAlert {
    WorldPoint at;
    std::int32_t officerId;
  };
  struct OfficerMessage {
    WorldPoint at;
    const CBushou* speaker;
    std::string text;
  };
  struct CasualtyNumber {
    std::int32_t number;
    WorldPoint at;
    bool side0;
  };
  struct OfficerFace {
    const CBushou* officer;
    std::int32_t colourClass;
    bool leaderMark;
    bool commander;
  };
  std::vector<DefeatAlert> defeatAlerts;
  std::vector<OfficerMessage> officerMessages;
  std::vector<CasualtyNumber> casualtyNumbers;
  std::vector<OfficerFace> officerFaces;
  bool modalOpen = false;        // what a test sets
  float cameraDistance = 10.0f;  // likewise

  // ---- the units' update and combat
  static constexpr std::size_t kSpeechBalloons = 64;
  void RaiseUnitAlert(std::int32_t officerId, const WorldPoint& at, const char* text) override;
  void SetMiniMapMarker(const WorldPoint& at, std::int32_t marker) override;
  void ShowSpeechBalloon(const char* text, const CBushou* officer,
                         const CMapObject* armyUnit) override;
  struct Alert {
    std::int32_t officerId;
    WorldPoint at;
    std::string text;
  };
  struct Marker {
    WorldPoint at;
    std::int32_t marker;
  };
  struct Balloon {
    std::string text;
    const CBushou* officer;
  };
  std::vector<Alert> unitAlerts;
  std::vector<Marker> miniMapMarkers;
  // The open balloons, one per officer (at most 64), and every line shown in order.
  std::vector<Balloon> balloons;
  std::vector<Balloon> spokenLines;

  // ---- the battle's setup and camera
  BattleViewHandle CreateBattleCamera() override;
  void ResetBattleCamera(BattleViewHandle camera) override;
  void AimBattleCamera(BattleViewHandle camera, const WorldPoint& target, double yaw) override;
  void RestoreBattleCamera(BattleViewHandle camera, const WorldPoint& target, double yaw,
                           double pitch, float distance) override;
  void DeleteBattleCamera(BattleViewHandle camera) override;
  void SetBattleTutorialFlag(bool on) override { battleTutorialFlag = on; }
  bool StartBattleSelection(const WorldPoint& aim) override;
  struct CameraAim {
    BattleViewHandle camera;
    WorldPoint target;
    double yaw;
  };
  // The live camera (0 none), how many were made, reset and deleted, every aim and restore.
  BattleViewHandle battleCamera = 0;
  std::int32_t camerasCreated = 0;
  std::int32_t cameraResets = 0;
  std::int32_t camerasDeleted = 0;
  std::vector<CameraAim> cameraAims;
  std::vector<CameraAim> cameraRestores;
  bool battleTutorialFlag = false;
  std::vector<WorldPoint> selectionStarts;
  // What a test sets: the selection refuses to start, no camera can be made.
  bool refuseSelection = false;
  bool refuseCamera = false;

  // ---- the battle's course: ambient sound, lighting drift, arrivals and the end
  BattleViewHandle StartLoopingCue(std::int32_t cue) override;
  bool IsCuePlaying(BattleViewHandle cue) override;
  std::int32_t CueId(BattleViewHandle cue) override;
  void StopCue(BattleViewHandle cue) override;
  void ClearBattleSelection() override { ++selectionClears; }
  void StopBattleSelection() override { ++selectionStops; }
  void ReleaseBattleDisplayObjects() override { ++displayObjectReleases; }
  void ReleaseBattleScreenEffects() override { ++screenEffectReleases; }
  void SetCommandScreenEnabled(bool enabled) override { commandScreenEnabled = enabled; }
  // A test clears cueNodesFree to make the cue player refuse (the cues are listed below).
  bool cueNodesFree = true;
  std::uint32_t selectionClears = 0;
  std::uint32_t selectionStops = 0;
  std::uint32_t displayObjectReleases = 0;
  std::uint32_t screenEffectReleases = 0;
  bool commandScreenEnabled = true;

  // ---- siege structures
  void LaunchMissile(const WorldPoint& from, const WorldPoint& aim, std::int32_t groundOffset,
                     float size, float speed) override {
    missiles.push_back({from, aim, groundOffset, size, speed});
  }
  struct Missile {
    WorldPoint from;
    WorldPoint aim;
    std::int32_t groundOffset;
    float size;
    float speed;
  };
  std::vector<Missile> missiles;

  // ---- the setup block and the opening
  void ShowBattleStartDialog() override { ++battleStartDialogs; }
  bool PlayBattleVoice(const CBushou* officer, std::int32_t variant, const WorldPoint& at) override;
  struct BattleVoice {
    const CBushou* officer;
    std::int32_t variant;
    WorldPoint at;
  };
  std::int32_t battleStartDialogs = 0;
  std::vector<BattleVoice> battleVoices;
  bool voiceAnswer = true;  // what a test sets

  // ---- outcome and cut-ins
  // The dialog closes at once; display modes start at 0.
  void PlayMapEffectInRange(std::int32_t effect, const WorldPoint& at, float range) override {
    rangedEffects.push_back({effect, at, range});
  }
  void PlaySoundAt(std::int32_t sound, const WorldPoint& at) override {
    pointSounds.emplace_back(sound, at);
  }
  void ShowNumberPopup(std::int32_t number, const WorldPoint& at, float range) override {
    numberPopups.push_back({number, at, range});
  }
  void ClearNumberPopups() override { ++numberPopupClears; }
  std::uint8_t SetBlockDisplayMode(const CKaisenSubUnit* block, std::uint8_t mode) override;
  void PlayCutInVoice(const CBushou* officer, std::int32_t voiceSet,
                      const WorldPoint& at) override {
    cutInVoices.push_back({officer, voiceSet, at});
  }
  void RunCutInDialog(std::int32_t kind, const CKaisenSubUnit* block, const CBushou* officer,
                      const char* text, BattleViewHandle camera) override;
  struct RangedEffect {
    std::int32_t effect;
    WorldPoint at;
    float range;
  };
  struct NumberPopup {
    std::int32_t number;
    WorldPoint at;
    float range;
  };
  struct CutInVoice {
    const CBushou* officer;
    std::int32_t voiceSet;
    WorldPoint at;
  };
  struct CutInDialog {
    std::int32_t kind;
    const CKaisenSubUnit* block;
    const CBushou* officer;
    std::string text;
    BattleViewHandle camera;
    // The block's display mode while the dialog showed.
    std::uint8_t displayMode;
  };
  std::vector<RangedEffect> rangedEffects;
  std::vector<std::pair<std::int32_t, WorldPoint>> pointSounds;
  std::vector<NumberPopup> numberPopups;
  std::uint32_t numberPopupClears = 0;
  std::vector<std::pair<const CKaisenSubUnit*, std::uint8_t>> displayModes;
  std::vector<CutInVoice> cutInVoices;
  std::vector<CutInDialog> cutInDialogs;
  // What a test sets: runs while a dialog shows.
  std::function<void()> whileCutIn;

  // ---- the army unit commands
  // Picking answers what a test sets; StartPicking makes it active with mode 1, Cancel and
  // End make it idle.
  std::int32_t PickingMode() override { return pickingMode; }
  std::int32_t PickingKind() override { return pickingKind; }
  bool IsPickingActive() override { return pickingActive; }
  void StartPicking(CButai* unit, std::int32_t kind) override;
  void CancelPicking() override;
  void ReadPicked(CEntityRef& target, std::vector<CEntityRef>& vias) override;
  void EndPicking(CButai* unit) override;
  bool IsGroupOrderOn() override { return groupOrderOn; }
  std::vector<CButai*> SelectedUnits() override { return selection; }
  void RefreshSelection() override { ++selectionRefreshes; }
  std::int32_t CurrentCommandNumber() override { return commandNumber; }
  void ForgetUnitOfCommand63(CButai* unit) override { forgottenUnits.push_back(unit); }
  void ClearCommandTarget() override { ++commandTargetClears; }
  std::int32_t pickingMode = 0;
  std::int32_t pickingKind = 0;
  bool pickingActive = false;
  CEntityRef pickedTarget;
  std::vector<CEntityRef> pickedVias;
  bool groupOrderOn = false;
  std::vector<CButai*> selection;
  std::int32_t commandNumber = 0;
  std::vector<std::pair<CButai*, std::int32_t>> startedPickings;
  std::vector<CButai*> endedPickings;
  std::vector<CButai*> forgottenUnits;
  std::uint32_t cancelledPickings = 0;
  std::uint32_t selectionRefreshes = 0;
  std::uint32_t commandTargetClears = 0;

  // ---- the scene's transitions
  // Two cameras that arrive at once, or after `cameraMoveFrames` scene frames; a requested
  // HUD refresh stays pending for `hudRefreshFrames` scene frames; the question box runs its
  // timer `questionTicks` times and answers `questionAnswer`.
  bool GetSceneCamera(SceneCamera camera, WorldPoint& position, float& distance) override;
  void StopSceneCameraMove(SceneCamera camera) override;
  void MoveSceneCamera(SceneCamera camera, const WorldPoint& target, std::int32_t ms,
                       float distance) override;
  void ZoomSceneCamera(SceneCamera camera, float distance, std::int32_t ms) override;
  void SetSceneCameraDistance(SceneCamera camera, float distance) override;
  bool IsSceneCameraMoving(SceneCamera camera) override;
  float SceneCameraMoveProgress(SceneCamera camera) override;
  SceneCameraState CopySceneCameraState(SceneCamera camera) override;
  void RestoreSceneCameraState(SceneCamera camera, const SceneCameraState& state) override;
  float SceneCameraZoomLevelDistance(SceneCamera camera, std::int32_t level) override;
  void RestoreMapCameraModal(std::int32_t ms, float distance, const WorldPoint& position) override;
  void SwitchHud(HudSwitch which, std::uint32_t value) override {
    hudSwitches.push_back({which, value});
  }
  bool IsHudRefreshPending() override { return hudPendingFrames > 0; }
  void RequestHudRefresh() override;
  void SetBattleTransition(bool raised) override { transitionRaised = raised; }
  void SetSceneFade(float fade) override { sceneFade = fade; }
  void SetBattleTerrainShown(bool shown) override { battleTerrainShown = shown; }
  void ClearMarkedUnit() override { ++markedUnitClears; }
  void ShowKaisenBanner(std::int32_t style) override { banners.push_back(style); }
  bool AskKaisenQuestion(const CBushou* speaker, std::int32_t question,
                         const std::function<void()>& whileOpen) override;
  void PlaySoundAtListener(std::int32_t sound) override { listenerSounds.push_back(sound); }
  void BeginSceneFrame() override;

  // ---- the scene's veils and ambience
  void DrawSceneVeil(const SceneVeil& veil) override { veils.push_back(veil); }
  bool IsGameSceneCurrent() override { return gameSceneCurrent; }
  std::int32_t SceneCameraZoomLevel(SceneCamera camera) override;
  std::vector<SceneVeil> veils;
  bool gameSceneCurrent = true;  // what a test sets
  // The level of each camera's distance on the model's zoom levels; a test may set one.
  std::array<std::int32_t, 2> zoomLevelOverride{-1, -1};

  // ---- the battle's view update: the camera a test sets, the instances counted and drawn
  BattleCameraValues ReadBattleCamera() override;
  void AnchorBattleCamera(const WorldPoint& target) override { cameraAnchors.push_back(target); }
  void StepBattleCamera() override { ++cameraSteps; }
  bool BattleCursor(float& x, float& y) override;
  bool BattleFiguresPending() override { return figuresPending; }
  void ClearBattleFigures() override;
  void CountBattleFigure(const BattleFigureDraw& draw) override { figuresCounted.push_back(draw); }
  void LayOutBattleFigures() override { ++figureLayouts; }
  void DrawBattleFigure(const BattleFigureDraw& draw) override { figuresDrawn.push_back(draw); }
  void SetBattleModelClock(float seconds) override { modelClocks.push_back(seconds); }
  void StepBattleFrameTimers(std::uint32_t ms) override { frameTimerSteps.push_back(ms); }
  void UpdateBattleMissiles(bool nearZoom, bool farZoom, float cameraDistance) override {
    missileFrames.push_back({nearZoom, farZoom, cameraDistance});
  }
  void DrawBattleMissiles() override { ++missileDraws; }
  void UpdateBattleSelection() override { ++selectionUpdates; }
  void DrawBattleSelection() override { ++selectionDraws; }
  BattleSelectionView ReadBattleSelection() override { return selectionView; }
  struct MissileFrame {
    bool nearZoom;
    bool farZoom;
    float cameraDistance;
  };
  // What a test sets: the battle camera's values (its validity follows the live camera
  // unless `cameraValues.valid` is set), the pointer, pending instances and the selection.
  BattleCameraValues cameraValues{};
  bool cursorShown = false;
  float cursorX = 0.0f;
  float cursorY = 0.0f;
  bool figuresPending = false;
  BattleSelectionView selectionView{};
  // What the view update did.
  std::vector<WorldPoint> cameraAnchors;
  std::int32_t cameraSteps = 0;
  std::int32_t figureClears = 0;
  std::int32_t figureLayouts = 0;
  std::vector<BattleFigureDraw> figuresCounted;
  std::vector<BattleFigureDraw> figuresDrawn;
  std::vector<float> modelClocks;
  std::vector<std::uint32_t> frameTimerSteps;
  std::vector<MissileFrame> missileFrames;
  std::int32_t missileDraws = 0;
  std::int32_t selectionUpdates = 0;
  std::int32_t selectionDraws = 0;

  enum class CameraOp : std::int32_t { kStop, kMove, kZoom, kSetDistance, kRestore, kModal };
  struct CameraCall {
    SceneCamera camera;
    CameraOp op;
    WorldPoint target;
    float distance;
    std::int32_t ms;
  };
  struct SceneCameraModel {
    WorldPoint position{0.0f, 0.0f, 0.0f, 1.0f};
    float distance = 24.0f;
    double yaw = 0.0;
    double pitch = 0.0;
    std::int32_t framesLeft = 0;  // of the running move
    std::int32_t frames = 0;      // its length
    // Zoom levels 0..5.
    std::array<float, 6> zoomLevels{12.0f, 20.0f, 40.0f, 80.0f, 140.0f, 200.0f};
  };
  struct HudSwitchCall {
    HudSwitch which;
    std::uint32_t value;
  };
  struct Question {
    const CBushou* speaker;
    std::int32_t question;
  };
  SceneCameraModel& Camera(SceneCamera camera) {
    return sceneCameras[static_cast<std::size_t>(camera)];
  }
  std::array<SceneCameraModel, 2> sceneCameras{};
  std::vector<CameraCall> cameraCalls;
  std::vector<HudSwitchCall> hudSwitches;
  std::int32_t hudRefreshRequests = 0;
  std::int32_t hudPendingFrames = 0;
  std::vector<std::int32_t> banners;
  std::vector<Question> questions;
  std::vector<std::int32_t> listenerSounds;
  bool transitionRaised = false;
  float sceneFade = 0.0f;
  bool battleTerrainShown = false;
  std::int32_t markedUnitClears = 0;
  std::int32_t sceneFrames = 0;
  // What a test sets.
  std::int32_t cameraMoveFrames = 0;
  std::int32_t hudRefreshFrames = 0;
  std::int32_t questionTicks = 0;
  bool questionAnswer = false;

  // Back to the state at start: nothing running, nothing recorded.
  void Clear();

  struct Running {
    BattleViewHandle handle;
    std::int32_t id;
    WorldPoint at;  // where it started or was last moved to
    bool running;
  };
  std::vector<Running> effects;
  std::vector<Running> sounds;
  // Every looping cue started, with whether it still plays.
  std::vector<Running> cues;
  std::vector<std::pair<std::int32_t, WorldPoint>> oneShotEffects;
  // Effects a test lets finish.
  std::vector<BattleViewHandle> finishedEffects;
  std::uint32_t effectMoves = 0;
  std::uint32_t soundMoves = 0;

 private:
  Running* Find(std::vector<Running>& list, BattleViewHandle handle);
  BattleViewHandle nextHandle_ = 1;
};

// The process-wide headless battle view.
CRecordingBattleView& GetHeadlessBattleView();
