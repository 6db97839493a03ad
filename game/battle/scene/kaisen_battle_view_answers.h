// The program's side of the field battle's view: the battle camera (a CKaisenCameraController
// made at placement, which the game view then drives and the scene's battle-camera moves and
// waits answer from), the battle's question through the battle message box, the officers'
// battle voices through the map view's voice player, and the battle's drawing: effects
// through the effect handles over the map effect manager, positional sounds and cues through
// the sound emitters, casualty numbers and popups through the number popups, missiles through
// the projectile manager, the figures' instances through the battle resources, the fall
// lengths from the figure motions, the modal-window test, the scene's veils and the selection
// controller's frame. The strategy camera, the modal return and the marked unit go to the
// view installed before (the stage's); the HUD's switches and refresh word go to the HUD, and
// the mini-map pings to its battle mini map, the officers' lines to the speech balloons; every
// battle's start and end banners and its cut-ins run their boxes modally; the unit commands'
// route picks go to the march-route overlay while it serves a game view, its group orders to
// the box selection and the current scene's command context; the battle HUD's messages, faces and
// flags go to the battle HUD, which the view's selection update ticks every drawn frame.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "game/world/sim_presentation.h"

class CKaisenCameraController;
class CMapEffect;
class CSoundEmitter;

// Handles of the battle view over the objects its managers hand out: a handle names a slot
// and the slot's generation, so that a handle kept past its object's end finds nothing.
template <class T, std::size_t N>
class CBattleViewHandleTable {
 public:
  BattleViewHandle Add(T* object) {
    if (object == nullptr) return 0;
    for (std::size_t i = 0; i < N; ++i) {
      if (slots_[i] != nullptr) continue;
      slots_[i] = object;
      return static_cast<BattleViewHandle>(generations_[i]) << 16 |
             static_cast<BattleViewHandle>(i + 1);
    }
    return 0;
  }
  T* Get(BattleViewHandle handle) const {
    const std::size_t slot = (handle & 0xFFFF) - 1;
    if (handle == 0 || slot >= N || (handle >> 16) != generations_[slot]) return nullptr;
    return slots_[slot];
  }
  // Forgets the handle's object; the slot's next object gets a new generation.
  T* Remove(BattleViewHandle handle) {
    T* object = Get(handle);
    if (object == nullptr) return nullptr;
    const std::size_t slot = (handle & 0xFFFF) - 1;
    slots_[slot] = nullptr;
    ++generations_[slot];
    return object;
  }
  void Clear() {
    for (std::size_t i = 0; i < N; ++i)
      if (slots_[i] != nullptr)
        Remove(static_cast<BattleViewHandle>(generations_[i]) << 16 | (i + 1));
  }
  std::size_t Count() const {
    std::size_t n = 0;
    for (T* object : slots_) n += object != nullptr ? 1 : 0;
    return n;
  }

 private:
  std::array<T*, N> slots_{};
  std::array<std::uint16_t, N> generations_{};
};

class CKaisenProgramBattleView final : public CRecordingBattleView {
 public:
  explicit CKaisenProgramBattleView(ISimBattleView& previous);
  ~CKaisenProgramBattleView();

  // ---- the battle camera: made, put back, aimed, given a state and deleted
  BattleViewHandle CreateBattleCamera() override;
  void ResetBattleCamera(BattleViewHandle camera) override;
  void AimBattleCamera(BattleViewHandle camera, const WorldPoint& target, double yaw) override;
  void RestoreBattleCamera(BattleViewHandle camera, const WorldPoint& target, double yaw,
                           double pitch, float distance) override;
  void DeleteBattleCamera(BattleViewHandle camera) override;

  // ---- the scene's cameras: the battle one from the controller, the strategy one before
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
  void ClearMarkedUnit() override;
  float CameraDistance() override;

  // ---- the question and the voices
  // The battle message box with its two choices in the speaker's name: question 1..3 is
  // message 15780, 17931 or 19039; the box steps the scene on its timer as `whileOpen`
  // would. True for yes.
  bool AskKaisenQuestion(const CBushou* speaker, std::int32_t question,
                         const std::function<void()>& whileOpen) override;
  // The officer's field-battle voice of the variant (0 or 1; his one voice when the variant
  // has no take of its own) at the point, through the map view; false when he has none.
  bool PlayBattleVoice(const CBushou* officer, std::int32_t variant, const WorldPoint& at) override;
  // The officer's line in his speech balloon (the balloon manager's, when it exists).
  void ShowSpeechBalloon(const char* text, const CBushou* officer,
                         const CMapObject* armyUnit) override;

  // ---- the battle HUD's messages, faces and flags (after the recorder has noted them)
  void PostOfficerMessage(const WorldPoint& at, const CBushou* speaker, const char* text) override;
  void ShowTacticName(std::uint16_t block, std::int32_t tacticId) override;
  void ShowPanicMessage(std::uint16_t block, const std::string& text,
                        std::int32_t officerId) override;
  void RaisePanicAlert(const WorldPoint& at, std::int32_t leaderId) override;
  void RaiseDefeatAlert(const WorldPoint& at, std::int32_t officerId) override;
  void RaiseUnitAlert(std::int32_t officerId, const WorldPoint& at, const char* text) override;
  void RefreshOfficerFace(const CBushou* officer, std::int32_t colourClass, bool leaderMark,
                          bool commander) override;
  void SetBattleTutorialFlag(bool on) override;
  void SetCommandScreenEnabled(bool enabled) override;

  // ---- the banners and the cut-ins, modal (after the recorder has noted them)
  // Banner kind 0.
  void ShowBattleStartDialog() override;
  // Kind 1 when side 0 won, 2 otherwise.
  void ShowKaisenBanner(std::int32_t style) override;
  // The cut-in over the battle camera; at once over when the battle has no camera.
  void RunCutInDialog(std::int32_t kind, const CKaisenSubUnit* block, const CBushou* officer,
                      const char* text, BattleViewHandle camera) override;

  // ---- the HUD: its switches, and its refresh-pending word (raised by a request, lowered
  // by the HUD's root once its transitions have started)
  void SwitchHud(HudSwitch which, std::uint32_t value) override;
  // The ping goes to the HUD's battle mini map as well.
  void SetMiniMapMarker(const WorldPoint& at, std::int32_t marker) override;
  bool IsHudRefreshPending() override;
  void RequestHudRefresh() override;

  // ---- the battle's effects, sounds, popups and fall lengths
  BattleViewHandle PlayEffect(std::int32_t effect, const Matrix44& transform) override;
  void PlayEffectAtPoint(std::int32_t effect, const WorldPoint& at) override;
  void MoveEffect(BattleViewHandle effect, const Matrix44& transform) override;
  // An effect that has ended, or that its handles let go, is finished.
  bool IsEffectFinished(BattleViewHandle effect) override;
  std::int32_t EffectId(BattleViewHandle effect) override;
  void ReleaseEffect(BattleViewHandle effect) override;
  BattleViewHandle StartSound(std::int32_t sound, const WorldPoint& at) override;
  bool IsSoundPlaying(BattleViewHandle sound) override;
  void MoveSound(BattleViewHandle sound, const WorldPoint& at) override;
  void StopSound(BattleViewHandle sound) override;
  // The motions' lengths: the officer's fall and the others'.
  std::uint32_t FallLengthMs(bool officerModel) override;
  void StartEffectCue(std::int32_t cue) override;
  BattleViewHandle StartLoopingCue(std::int32_t cue) override;
  bool IsCuePlaying(BattleViewHandle cue) override;
  std::int32_t CueId(BattleViewHandle cue) override;
  void StopCue(BattleViewHandle cue) override;
  void PlaySoundAtListener(std::int32_t sound) override;
  void ShowCasualtyNumber(std::int32_t number, const WorldPoint& at, bool side0) override;
  void PlayMapEffectInRange(std::int32_t effect, const WorldPoint& at, float range) override;
  void PlaySoundAt(std::int32_t sound, const WorldPoint& at) override;
  void ShowNumberPopup(std::int32_t number, const WorldPoint& at, float range) override;
  void ClearNumberPopups() override;
  std::uint8_t SetBlockDisplayMode(const CKaisenSubUnit* block, std::uint8_t mode) override;
  bool IsModalWindowOpen() override;
  // The missile flies from `from` to `aim` (moved by the ground offset) at `size` units a
  // second under the arc coefficient `speed`.
  void LaunchMissile(const WorldPoint& from, const WorldPoint& aim, std::int32_t groundOffset,
                     float size, float speed) override;

  // ---- the scene's veils and ambience
  // The white veil into the overlay list (it adds up to white), the black one into the
  // translucent list (an additive black would not darken).
  void DrawSceneVeil(const SceneVeil& veil) override;
  bool IsGameSceneCurrent() override;
  std::int32_t SceneCameraZoomLevel(SceneCamera camera) override;

  // ---- the battle's view update
  BattleCameraValues ReadBattleCamera() override;
  void AnchorBattleCamera(const WorldPoint& target) override;
  void StepBattleCamera() override;
  bool BattleCursor(float& x, float& y) override;
  bool BattleFiguresPending() override;
  void ClearBattleFigures() override;
  void CountBattleFigure(const BattleFigureDraw& draw) override;
  void LayOutBattleFigures() override;
  void DrawBattleFigure(const BattleFigureDraw& draw) override;
  void SetBattleModelClock(float seconds) override;
  void StepBattleFrameTimers(std::uint32_t ms) override;
  void UpdateBattleMissiles(bool nearZoom, bool farZoom, float cameraDistance) override;
  void DrawBattleMissiles() override;
  void UpdateBattleSelection() override;
  void DrawBattleSelection() override;
  BattleSelectionView ReadBattleSelection() override;
  bool StartBattleSelection(const WorldPoint& aim) override;
  void ClearBattleSelection() override;
  void StopBattleSelection() override;

  // ---- the unit commands' route picks: the march-route overlay while it serves a game
  // view (a pick-move starts the pick on the map and its end hands the destination and the
  // stops back), else the recorder's answers
  std::int32_t PickingMode() override;
  bool IsPickingActive() override;
  void StartPicking(CButai* unit, std::int32_t kind) override;
  void CancelPicking() override;
  void ReadPicked(CEntityRef& target, std::vector<CEntityRef>& vias) override;
  void EndPicking(CButai* unit) override;
  // The kind (0 move, 1 attack) of the command that started the running pick; 0 while none
  // runs.
  std::int32_t PickingKind() override;

  // ---- the strategy map's group orders and the command context
  // The game view's selection list is the box selection's chosen units; a group order is on
  // while a selection of two or more holds the unit the scene's command context targets, so
  // that a command given to another unit stays its own.
  bool IsGroupOrderOn() override;
  std::vector<CButai*> SelectedUnits() override;
  // A unit that has left the map leaves the selection (an emptied selection ends).
  void RefreshSelection() override;
  std::int32_t CurrentCommandNumber() override;
  // The war council drops the unit's planned route.
  void ForgetUnitOfCommand63(CButai* unit) override;
  void ClearCommandTarget() override;

  // A cut-in's voice line: the officer's field-battle voice of the set as PlayBattleVoice
  // plays a variant (sets 0 and 1 his two recorded takes, set 2 his one battle voice).
  void PlayCutInVoice(const CBushou* officer, std::int32_t voiceSet, const WorldPoint& at) override;

  CKaisenCameraController* BattleCamera() const { return camera_.get(); }
  // The effects and sounds the battle holds through handles now.
  std::size_t HeldEffects() const { return effects_.Count(); }
  std::size_t HeldSounds() const { return sounds_.Count(); }

 private:
  ISimBattleView& previous_;
  CBattleViewHandleTable<CMapEffect, 256> effects_;
  CBattleViewHandleTable<CSoundEmitter, 256> sounds_;
  // The display mode byte of every sub-unit (by id) a cut-in set.
  std::array<std::uint8_t, 1728> blockModes_{};
  // The shared frame clock of the body model that keeps its own time.
  std::uint32_t frameTimerMs_ = 0;
  std::unique_ptr<CKaisenCameraController> camera_;
  BattleViewHandle cameraHandle_ = 0;
  std::int32_t pickKind_ = 0;
};

// Puts the program's battle view over the one installed (once) and takes it away again.
void InstallKaisenProgramBattleView();
void RemoveKaisenProgramBattleView();
bool IsKaisenProgramBattleViewInstalled();
