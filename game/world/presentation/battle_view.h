// The field battle's view as the simulation asks for it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/math/matrix_builders.h"
#include "game/world/entity_ref.h"
#include "game/world/presentation/presentation_types.h"

class CBushou;
class CButai;
class CKaisenObject;
class CKaisenSubUnit;
class CMapObject;

// What the battle's units, sub-units and figures ask of the battle's 3D view: effects they
// start, move and release by handle, positional sounds they keep by handle, and the length
// of the fall motions. The battle view installs its implementation; without it the recorder
// below answers. Nothing the simulation decides reads these answers except through the
// visibility that the view itself sets, so a headless battle and a shown one stay alike.

// A running effect or sound of the battle view; 0 is none.
using BattleViewHandle = std::uint32_t;

class ISimBattleView {
 public:
  // Starts effect `effect` with the transform (row-vector convention, row 3 the
  // translation); 0 when none could start.
  virtual BattleViewHandle PlayEffect(std::int32_t effect, const Matrix44& transform) = 0;
  // A one-shot effect at a world point; it needs no handle.
  virtual void PlayEffectAtPoint(std::int32_t effect, const WorldPoint& at) = 0;
  // Moves a running effect to a new transform.
  virtual void MoveEffect(BattleViewHandle effect, const Matrix44& transform) = 0;
  // The effect has played to its end.
  virtual bool IsEffectFinished(BattleViewHandle effect) = 0;
  virtual std::int32_t EffectId(BattleViewHandle effect) = 0;
  // Stops the effect and gives its handle back.
  virtual void ReleaseEffect(BattleViewHandle effect) = 0;

  // Starts positional sound `sound` at a world point; 0 when it cannot start.
  virtual BattleViewHandle StartSound(std::int32_t sound, const WorldPoint& at) = 0;
  virtual bool IsSoundPlaying(BattleViewHandle sound) = 0;
  virtual void MoveSound(BattleViewHandle sound, const WorldPoint& at) = 0;
  // Stops the sound and gives its handle back.
  virtual void StopSound(BattleViewHandle sound) = 0;

  // The length in milliseconds of the fall motion of the officer model or of the others.
  virtual std::uint32_t FallLengthMs(bool officerModel) = 0;

  // ---- the units' effects, tactics and panic
  // Starts battle sound cue `cue` unless it runs: 141..143 for the tactics' types, 145 for
  // a panic.
  virtual void StartEffectCue(std::int32_t cue) = 0;
  // The tactic's announcement over the block (sub-unit id) of the officer who uses it.
  virtual void ShowTacticName(std::uint16_t block, std::int32_t tacticId) = 0;
  // A unit fell into panic: the alert at its lead figure, naming its leader.
  virtual void RaisePanicAlert(const WorldPoint& at, std::int32_t leaderId) = 0;
  // The panic message over the unit's leader block with the officer's portrait.
  virtual void ShowPanicMessage(std::uint16_t block, const std::string& text,
                                std::int32_t officerId) = 0;

  // ---- the units' defeat, side switch and status
  // The defeat alert for the officer (by id) at a world point.
  virtual void RaiseDefeatAlert(const WorldPoint& at, std::int32_t officerId) = 0;
  // The battle's officer message window: a text with the speaker's portrait.
  virtual void PostOfficerMessage(const WorldPoint& at, const CBushou* speaker,
                                  const char* text) = 0;
  // A number floating over a world point in the colour of side 0 or of the other side.
  virtual void ShowCasualtyNumber(std::int32_t number, const WorldPoint& at, bool side0) = 0;
  // The officer's face entry of the battle screen with its colour class, the leader mark
  // and whether he commands his side.
  virtual void RefreshOfficerFace(const CBushou* officer, std::int32_t colourClass, bool leaderMark,
                                  bool commander) = 0;
  // A modal window is open over the battle.
  virtual bool IsModalWindowOpen() = 0;
  // The camera's distance from its target in world units.
  virtual float CameraDistance() = 0;

  // ---- the units' update and combat
  // The alert of a unit revealed or under attack, at a world point with its officer's id.
  virtual void RaiseUnitAlert(std::int32_t officerId, const WorldPoint& at, const char* text) = 0;
  // The mini map's marker (6, 7 or 8) at a world point.
  virtual void SetMiniMapMarker(const WorldPoint& at, std::int32_t marker) = 0;
  // An officer's speech balloon: the one open for the officer takes the text, else a free
  // one of the 64; nothing without text or officer.
  virtual void ShowSpeechBalloon(const char* text, const CBushou* officer,
                                 const CMapObject* armyUnit) = 0;

  // ---- the battle's setup and camera
  // The battle camera controller: made at placement (0 when none can be had), put back to
  // its start, aimed at a world point with a yaw (radians), given the strategy camera's
  // state back in a continued battle, and deleted at the end of the battle.
  virtual BattleViewHandle CreateBattleCamera() = 0;
  virtual void ResetBattleCamera(BattleViewHandle camera) = 0;
  virtual void AimBattleCamera(BattleViewHandle camera, const WorldPoint& target, double yaw) = 0;
  virtual void RestoreBattleCamera(BattleViewHandle camera, const WorldPoint& target, double yaw,
                                   double pitch, float distance) = 0;
  virtual void DeleteBattleCamera(BattleViewHandle camera) = 0;
  // The HUD's battle-tutorial flag.
  virtual void SetBattleTutorialFlag(bool on) = 0;
  // Starts the selection controller over the placed battle with the camera's aim point;
  // false when it cannot start, which fails the set-up.
  virtual bool StartBattleSelection(const WorldPoint& aim) = 0;

  // ---- the battle's course: ambient sound, lighting drift, arrivals and the end
  // Starts battle sound cue `cue` looping (138 battle noise, 147 rain, 148 marching); 0 when
  // the cue player has no free node.
  virtual BattleViewHandle StartLoopingCue(std::int32_t cue) = 0;
  virtual bool IsCuePlaying(BattleViewHandle cue) = 0;
  // The cue a running node plays (0 for none).
  virtual std::int32_t CueId(BattleViewHandle cue) = 0;
  // Stops the cue and gives its node back.
  virtual void StopCue(BattleViewHandle cue) = 0;
  // The selection controller forgets the battle's picks, marks and command mode (the end of
  // a battle and its opening).
  virtual void ClearBattleSelection() = 0;
  // The battle's teardown: the selection controller gives back the lists it took from the
  // battle allocator at the start.
  virtual void StopBattleSelection() = 0;
  // The end of a battle: the battle's display objects go, then its screen effect and
  // display node.
  virtual void ReleaseBattleDisplayObjects() = 0;
  virtual void ReleaseBattleScreenEffects() = 0;
  // The strategy command screen's enable flag: placement clears it, the end raises it.
  virtual void SetCommandScreenEnabled(bool enabled) = 0;

  // ---- siege structures
  // One missile of a tower's, a castle core's or a gunner's volley from `from` toward `aim`
  // moved by entry `groundOffset` (0..31; none when negative) of the view's ground-offset
  // table, flying at `size` units a second under the arc coefficient `speed`; the view drops
  // it when neither end is in sight.
  virtual void LaunchMissile(const WorldPoint& from, const WorldPoint& aim,
                             std::int32_t groundOffset, float size, float speed) = 0;

  // ---- the setup block and the opening
  // The battle-start dialog, shown modally over the opening.
  virtual void ShowBattleStartDialog() = 0;
  // The officer's battle voice, variant 0 or 1, at a world point; false when none plays.
  virtual bool PlayBattleVoice(const CBushou* officer, std::int32_t variant,
                               const WorldPoint& at) = 0;

  // ---- outcome and cut-ins
  // The aftermath's show at a base: map effect `effect` at a world point when the camera is
  // within `range` of it, a positional one-shot sound there, and a floating number there
  // when the camera is within `range`.
  virtual void PlayMapEffectInRange(std::int32_t effect, const WorldPoint& at, float range) = 0;
  virtual void PlaySoundAt(std::int32_t sound, const WorldPoint& at) = 0;
  virtual void ShowNumberPopup(std::int32_t number, const WorldPoint& at, float range) = 0;
  // A cut-in opens: the battle's floating number popups go.
  virtual void ClearNumberPopups() = 0;
  // The display mode byte of the block's display object is set; answers the former value
  // (0 when the block shows no display object).
  virtual std::uint8_t SetBlockDisplayMode(const CKaisenSubUnit* block, std::uint8_t mode) = 0;
  // A voice line of the officer from voice set 0..2 at a world point.
  virtual void PlayCutInVoice(const CBushou* officer, std::int32_t voiceSet,
                              const WorldPoint& at) = 0;
  // The cut-in dialog, modal over the battle camera, for an entry of kind 0 (officer event),
  // 1 or 2 (message): the block it is about, the officer named and the text.
  virtual void RunCutInDialog(std::int32_t kind, const CKaisenSubUnit* block,
                              const CBushou* officer, const char* text,
                              BattleViewHandle camera) = 0;

  // ---- the army unit commands
  // The strategy map's picking controller: its mode (0 idle; 2 or 3 while a picked target
  // is confirmed) and the kind (0 move, 1 attack) of the command that started it.
  virtual std::int32_t PickingMode() = 0;
  virtual std::int32_t PickingKind() = 0;
  virtual bool IsPickingActive() = 0;
  virtual void StartPicking(CButai* unit, std::int32_t kind) = 0;
  virtual void CancelPicking() = 0;
  // The picked target (empty for none) and its vias, at most 8.
  virtual void ReadPicked(CEntityRef& target, std::vector<CEntityRef>& vias) = 0;
  virtual void EndPicking(CButai* unit) = 0;
  // The game view's group-order state, its selection list and the refresh of the selection.
  virtual bool IsGroupOrderOn() = 0;
  virtual std::vector<CButai*> SelectedUnits() = 0;
  virtual void RefreshSelection() = 0;
  // The number of the command in force in the scene's command context; the unit list panel
  // of command 63 forgets a unit.
  virtual std::int32_t CurrentCommandNumber() = 0;
  virtual void ForgetUnitOfCommand63(CButai* unit) = 0;
  // The current scene's command target is cleared.
  virtual void ClearCommandTarget() = 0;

  // ---- the scene's transitions
  // The field-battle scene's way between the strategy map and a battle: the strategy camera
  // of the game view (states 0-3, 7 and 9) and the battle camera the unit manager holds
  // (states 4-6, 10 and 11), the HUD's switches and its refresh-pending word, the stage's
  // transition words, the banner and the officer question box.
  enum class SceneCamera : std::int32_t { kStrategy = 0, kBattle = 1 };
  // What the scene keeps of a camera's state block between a battle's deployment and its
  // teardown; the strategy camera's is also the deployment area handed to the battle.
  struct SceneCameraState {
    double yaw = 0.0;
    double pitch = 0.0;
    float distance = 0.0f;
    WorldPoint target{0.0f, 0.0f, 0.0f, 1.0f};
    bool operator==(const SceneCameraState&) const = default;
  };
  // The HUD's switches of the battle: `value` is the show or on flag (0 or 1), or the part
  // mask where the switch takes one (the group switch takes the mask in bits 8 and up).
  enum class HudSwitch : std::int32_t {
    kRefreshParts,          // mask: every HUD part of the mask refreshes
    kUpdateParts,           // mask: the per-part update
    kPart4Disabled,         // on: the command part disabled
    kSpeedBar,              // show
    kSpeedBarBattleMode,    // on
    kBuildBattleTrays,      // the two battle trays and the battle HUD panel are built
    kDismantleBattlePanel,  // the battle HUD panel goes
    kCommandButtons,        // show: the battle panel's command-button rows
    kBattleTrays,           // show
    kBattlePanel,           // show: the battle HUD panel
    kBattleGroup,           // show | mask << 8: rows (bit 1), trays (bit 0), parts 1 and 7
    kRemoveBattleParts,     // the HUD takes its battle parts away
    kRefreshCommandMenu,    // force
    kRefreshBattleTray,     // the battle tray shows the battle step
    kResetCommandRows,      // both command-button rows of the battle panel reset
    kMapMarkersSuspended,   // on: the strategy map's marker layer
    kMiniMapBattle,         // on: the mini map's battle word
    kDetachNumberPopups,    // every floating number popup goes
    kHideDiplomacyReplies,  // the open diplomacy reply windows hide
  };

  // The camera's position and distance; false without the camera.
  virtual bool GetSceneCamera(SceneCamera camera, WorldPoint& position, float& distance) = 0;
  virtual void StopSceneCameraMove(SceneCamera camera) = 0;
  // A flight to the point over `ms`; a distance below 0 keeps the present one.
  virtual void MoveSceneCamera(SceneCamera camera, const WorldPoint& target, std::int32_t ms,
                               float distance) = 0;
  virtual void ZoomSceneCamera(SceneCamera camera, float distance, std::int32_t ms) = 0;
  // The distance at once, without a move.
  virtual void SetSceneCameraDistance(SceneCamera camera, float distance) = 0;
  virtual bool IsSceneCameraMoving(SceneCamera camera) = 0;
  // The running move's progress, elapsed over its length (1 when none runs).
  virtual float SceneCameraMoveProgress(SceneCamera camera) = 0;
  virtual SceneCameraState CopySceneCameraState(SceneCamera camera) = 0;
  virtual void RestoreSceneCameraState(SceneCamera camera, const SceneCameraState& state) = 0;
  // The distance of the camera's zoom level in its present mode.
  virtual float SceneCameraZoomLevelDistance(SceneCamera camera, std::int32_t level) = 0;
  // The strategy camera back to a saved view over `ms`, in a modal wait.
  virtual void RestoreMapCameraModal(std::int32_t ms, float distance,
                                     const WorldPoint& position) = 0;

  virtual void SwitchHud(HudSwitch which, std::uint32_t value) = 0;
  virtual bool IsHudRefreshPending() = 0;
  virtual void RequestHudRefresh() = 0;
  // The stage's battle-transition word; its fade word and, in the running states, its
  // battle-terrain word (the battle's ground drawn instead of the map's).
  virtual void SetBattleTransition(bool raised) = 0;
  virtual void SetSceneFade(float fade) = 0;
  virtual void SetBattleTerrainShown(bool shown) = 0;
  // The strategy display's marked unit is cleared.
  virtual void ClearMarkedUnit() = 0;
  // The modal battle banner box: style 1 when side 0 won, 2 otherwise.
  virtual void ShowKaisenBanner(std::int32_t style) = 0;
  // The battle's officer question box (question 1..3) with the speaker's portrait; while it
  // is open `whileOpen` runs every 100 ms. True when the player answers yes.
  virtual bool AskKaisenQuestion(const CBushou* speaker, std::int32_t question,
                                 const std::function<void()>& whileOpen) = 0;
  // A battle sound at the listener's place (27 a cut-in, 127 a victory).
  virtual void PlaySoundAtListener(std::int32_t sound) = 0;
  // The scene's update begins a frame: a view counts the frames of its waits here.
  virtual void BeginSceneFrame() = 0;

  // ---- the scene's veils and ambience (drawn frames only)
  // A square facing the camera in front of its eye, submitted `submissions` times to the
  // overlay list: the white veil over the camera's flights into and out of a battle, the
  // black one of an event's fade. Colour ARGB.
  struct SceneVeil {
    std::array<WorldPoint, 4> corners{};
    WorldPoint normal{0.0f, 0.0f, 1.0f, 0.0f};
    std::uint32_t colour = 0;
    std::int32_t submissions = 0;
  };
  virtual void DrawSceneVeil(const SceneVeil& veil) = 0;
  // A game scene is current (the ambient effect plays only then), and the zoom level of a
  // scene camera.
  virtual bool IsGameSceneCurrent() = 0;
  virtual std::int32_t SceneCameraZoomLevel(SceneCamera camera) = 0;

  // ---- the battle's view update (drawn frames only; nothing here is read by a rule)
  // The battle camera once a frame: its continuous zoom level, its distance, its target,
  // whether it moves, the milliseconds left of its screen effect and its distance band;
  // `valid` is false without a battle camera.
  struct BattleCameraValues {
    bool valid = false;
    float zoomLevel = 0.0f;
    float distance = 0.0f;
    WorldPoint target{0.0f, 0.0f, 0.0f, 1.0f};
    bool moving = false;
    std::int32_t effectCountdownMs = 0;
    // The camera's distance band: the figures' box instances lie within it.
    float bandNear = 0.0f;
    float bandFar = 1.0e30f;
  };
  virtual BattleCameraValues ReadBattleCamera() = 0;
  // The camera holds its target at the anchor the unit manager saved.
  virtual void AnchorBattleCamera(const WorldPoint& target) = 0;
  // The camera's own step of the frame (its glide toward its follow point).
  virtual void StepBattleCamera() = 0;
  // The pointer in normalised screen coordinates (-1..1 left to right, bottom to top);
  // false when there is none.
  virtual bool BattleCursor(float& x, float& y) = 0;

  // One instance of a soldier figure's drawing: its body or one of its pieces, with what
  // the batching chooses its model by (model class, pose, animation offset, weapon look,
  // flags) and the instance's place, facing and colour.
  enum class BattleFigurePart : std::uint8_t { kBody, kDetail, kDetailOverlay, kWeapon };
  struct BattleFigureDraw {
    BattleFigurePart part = BattleFigurePart::kBody;
    std::uint8_t modelClass = 0;
    std::uint8_t pose = 0;
    std::uint8_t weaponLook = 0;
    std::uint8_t facingIndex = 0;
    std::uint8_t animationOffset = 0;
    std::uint8_t variant = 0;
    // The figure's flags as drawn: 0x4 fell down, 0x20 officer mark, 0x40 animated on its
    // own, 0x80 its look's lowest bit, 0x800 detailed.
    std::uint16_t flags = 0;
    std::uint16_t phase = 0;
    // Row-vector transform: a body animated on its own through the model scale, the rest
    // turned to the facing and moved to the point.
    Matrix44 world{};
    Vector4 colour{1.0f, 1.0f, 1.0f, 1.0f};
  };
  // A frame's figure instances: nothing is drawn while last frame's are pending; the batches
  // are emptied, every instance counted, the batches laid out, every instance drawn.
  virtual bool BattleFiguresPending() = 0;
  virtual void ClearBattleFigures() = 0;
  virtual void CountBattleFigure(const BattleFigureDraw& draw) = 0;
  virtual void LayOutBattleFigures() = 0;
  virtual void DrawBattleFigure(const BattleFigureDraw& draw) = 0;
  // The figure models' clocks at the battle clock's seconds (each model adds its phase
  // offset), and the shared frame timers' step.
  virtual void SetBattleModelClock(float seconds) = 0;
  virtual void StepBattleFrameTimers(std::uint32_t ms) = 0;
  // The missiles: updated for the frame with the camera's near and far flags and distance,
  // their drawing prepared; drawn after the figures.
  virtual void UpdateBattleMissiles(bool nearZoom, bool farZoom, float cameraDistance) = 0;
  virtual void DrawBattleMissiles() = 0;

  // ---- the selection controller's frame and what the view update reads of it
  virtual void UpdateBattleSelection() = 0;
  virtual void DrawBattleSelection() = 0;
  // The hovered and the chosen battle object, the range selection's mode (0 none, 1 armed,
  // 2 dragging, 4 a group) and its units inside the dragged rectangle and of the group, as
  // masks of unit indices.
  struct BattleSelectionView {
    const CKaisenObject* hovered = nullptr;
    const CKaisenObject* chosen = nullptr;
    std::int32_t rangeMode = 0;
    std::uint32_t draggedUnits = 0;
    std::uint32_t groupUnits = 0;
  };
  virtual BattleSelectionView ReadBattleSelection() = 0;

 protected:
  ~ISimBattleView() = default;
};

// The installed battle view; the process-wide recorder while none is installed.
ISimBattleView& GetSimBattleView();
// Installs a battle view (null restores the recorder); returns the previous one.
ISimBattleView* SetSimBattleView(ISimBattleView* view);
