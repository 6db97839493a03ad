// CScreenBase: the base of every full-screen view that shows the 3D strategy map behind its
// widgets. It owns the view's map camera, turns mouse and keyboard input into camera moves
// (screen_base_input.cpp), runs the per-frame camera update, the stage's renderer update and
// the environment, keeps the 3D sound listener on the camera and offers the stage's draw
// operations to the screens derived from it. The render body draws the stage once a frame
// through the root screen's RenderStage, before the 2D phase.
//
// What the view drives of the stage goes through CScreenStageHost, whose own answers are the
// stage root's; tests derive from it to give a camera without a stage and record the calls.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/math/matrix_builders.h"
#include "game/map/view/map_camera.h"
#include "game/map/view/map_units.h"
#include "game/screens/view/game_screen_window.h"
#include "lib/owinsys/types/geometry.h"

namespace obgl {
class CCamera;
}
class CButai;
class CKyoten;
class CMapObject;
class CKaisenCameraController;
class CShisetsuObj;
class CStageRender;

namespace screen_base {
inline constexpr std::int32_t kTypeId = 205;
// A press becomes a drag past this many pixels (|dx| + |dy|).
inline constexpr std::int32_t kDragThreshold = 10;
inline constexpr std::uint32_t kPanGlideMs = 500;
inline constexpr std::int32_t kEdgeBand = 4;
// Map units a second by the scroll-speed option 0..3 (option 3 also turns the edge off).
inline constexpr double kScrollSpeeds[] = {45.0, 90.0, 135.0, 45.0};
inline constexpr std::int32_t kNoEdgeScrollOption = 3;
inline constexpr double kRotateKeySpeed = 0.5235988;  // pi / 6 a second
inline constexpr double kScrollNearDistance = 125.0;
inline constexpr double kScrollFarDistance = 625.0;
// The hold time's speed steps of the edge and key scrolls.
inline constexpr std::int32_t kScrollTapMs = 250;
inline constexpr std::int32_t kScrollLongMs = 1500;
inline constexpr std::int32_t kScrollVeryLongMs = 3000;
// The application's cursor kinds the view selects.
inline constexpr std::int32_t kCursorNormal = 14;
inline constexpr std::int32_t kCursorPan = 2;
inline constexpr std::int32_t kCursorCarry = 5;
inline constexpr std::int32_t kCursorRotate = 4;
inline constexpr std::int32_t kCursorRotateBattle = 1;
// The clear colours of a finalized view and of a running one.
inline constexpr std::uint32_t kFinalClearColour = 0xFF000000;
inline constexpr std::uint32_t kMapClearColour = 0xFF544936;
// The map point ResetCamera looks at before the saved camera comes back.
inline constexpr double kResetTargetX = 1812.5;
inline constexpr double kResetTargetZ = 960.0;
// The sound manager's eight 3D settings, in their order.
inline constexpr float kSound3DSettings[] = {1e9f, 5.0f, 1e9f, 0.025f, 1.0f, 0.7f, -0.7f, 0.3f};
inline constexpr float kListenerDistanceScale = 2.1f;
// The scroll-speed option of the system options.
inline constexpr std::int32_t kScrollSpeedOption = 3;
// The stage effect channel the views step and draw.
inline constexpr std::int32_t kStageEffectChannel = 9;
// The 2D blend modes of DrawOverlayPair.
inline constexpr std::uint32_t kOverlayBlendFirst = 0x114400;
inline constexpr std::uint32_t kOverlayBlendSecond = 0x114422;
inline constexpr std::uint32_t kOverlayBlendAfter = 0x554400;
}  // namespace screen_base

// The orthographic projection of the engine's camera code (row vectors): (0,0) 2 / width,
// (1,1) 2 / height, the depth entries by the handedness bit 1 of flags, (3,3) 1 or 1 / scale.
Matrix44 BuildOrthoProjection(float width, float height, float nearZ, float farZ,
                              std::uint32_t flags, float scale);

// The scroll factor every scroll speed is multiplied by (1 at start): halved down to
// 1/1024, or doubled up to 1.
inline constexpr double kMinScrollFactor = 1.0 / 1024.0;
void SetScrollFactorStep(bool halve);
double GetScrollFactor();

// The field battle's camera while a field battle holds one (null: none); every view's camera
// operation then goes to it.
void SetFieldBattleCamera(CKaisenCameraController* camera);
CKaisenCameraController* GetFieldBattleCamera();

// What the game views drive of the stage and read of the application. The base answers from
// the stage root (nothing while none exists) and the application object.
class CScreenStageHost {
 public:
  CScreenStageHost() = default;
  CScreenStageHost(const CScreenStageHost&) = delete;
  CScreenStageHost& operator=(const CScreenStageHost&) = delete;
  virtual ~CScreenStageHost();

  // The camera the stage draws with; null while no stage exists.
  virtual obgl::CCamera* StageCamera();
  // The stage renderer's season brought up to date (forced with 0: only when it differs).
  virtual void UpdateSeason();
  // The renderer's per-frame update; after a camera change first its visibility refresh and
  // the environment's fog step. While the stage's picture may change (`pictureMayChange`) the
  // shadow worker fits the frame's light meanwhile; otherwise the frame shows the picture held
  // of the map and no job is posted (a frame that draws the stage all the same prepares its
  // own in RenderFrame).
  virtual void UpdateRenderer(bool viewChanged, bool pictureMayChange);
  // The environment of a frame: the effect clock, the environment's blend timer, the lights
  // and the eleven apply steps.
  virtual void UpdateEnvironment(double seconds);
  // One stage frame: the renderer prepares it (scenery budgets and queues) and the frame goes
  // into the post-effect chain's scene targets. FinishFrame then puts it onto the back buffer
  // and the renderer ends it; the view's overlays go between the two.
  virtual void RenderFrame();
  virtual void FinishFrame();
  // The stage effect channel stepped for the camera and drawn.
  virtual void StepEffects(double seconds, std::int32_t cameraChange);
  virtual void DrawEffects();
  // The clear colour of the application's frame.
  virtual void SetClearColour(std::uint32_t argb);
  // The application's frame time in milliseconds, and whether its window is active.
  virtual std::int32_t FrameTimeMs();
  virtual bool IsWindowActive();
  // The map's height under a world point's x and z (0 without a stage).
  virtual float GroundHeight(double x, double z);
  // The world point of a map cell's centre; (x, 0, z) of the cell's centre without a stage.
  virtual Vector4 CellToWorld(MapCell cell);
  // What lies under a screen point for the game view's pick: the placed building whose model
  // the stage camera's ray meets, and the army units whose figures the map's unit display
  // hits there; nothing without a stage (or a world, or a unit display).
  virtual CShisetsuObj* FacilityAt(CPoint point);
  virtual std::vector<CButai*> UnitsAt(CPoint point);
  // Whether the unit's figure was shown in the last frame (visible and not culled).
  virtual bool IsUnitShown(const CButai* unit);
  // The map cell of the ground under a screen point when the map shows it; false off the
  // map or without a stage.
  virtual bool MapCellAt(CPoint point, MapCell* cell);
};
// Installs the host (null: the stage root's); returns the previous one (null for the
// default).
CScreenStageHost* SetScreenStageHost(CScreenStageHost* host);
CScreenStageHost& GetScreenStageHost();

class CScreenBase : public CGameScreenWindow {
 public:
  // A full-screen widget of the configured screen size that takes input.
  CScreenBase();
  ~CScreenBase() override;

  int32_t GetTypeId() const override { return screen_base::kTypeId; }
  bool IsKindOf(int32_t id) const override;
  void Initialize() override;
  void Finalize() override;
  // The hover object, the cursor, the pan glide, then the widget's update.
  void Update() override;
  // The camera and the stage for this frame, the map-object effects and the environment.
  void PostUpdate() override;
  void OnMouseMove(const input_event& event) override;
  void OnMouseWheel(const input_event& event) override;
  void OnLButtonDown(const input_event& event) override;
  void OnLButtonUp(const input_event& event) override;
  void OnRButtonDown(const input_event& event) override;
  void OnRButtonUp(const input_event& event) override;

  // ---- the view's own operations
  // The target to the map point (1812.5, ground, 960), then the saved camera state over it;
  // until a view saved its camera, the player's base is looked at. A view that took its
  // camera over from the root before it (see Finalize) keeps it as it is.
  virtual void ResetCamera();
  // The stage's season brought up to date; true.
  virtual bool OnFirstActivate();
  virtual bool OnActivate2() { return true; }
  virtual bool OnActivate3() { return true; }
  // The field battle's draw lists (no field-battle scene yet: nothing).
  virtual void CollectBattleDrawLists(double seconds) { static_cast<void>(seconds); }
  // Edge and key scrolling, key rotation and key zoom.
  virtual void UpdateKeyCamera(double seconds);
  virtual void UpdateEnvironment(double seconds);
  virtual void OnViewChanged() {}

  // The field battle's camera while one is set, else the view's own.
  CMapCameraController& GetActiveCamera();
  CMapCameraController& OwnCamera() { return camera_; }
  // The view's camera into the process's saved camera state, which Initialize restores.
  void SaveCameraState();
  static const MapCameraState& SavedCameraState();
  // Whether a view of this game saved its camera (a first view looks at the player's base).
  static bool HasSavedCameraState();
  // Back to the state before any view saved one (a new game's).
  static void ClearSavedCameraState();

  // Each sets the active camera's target (clamped to the map).
  void LookAtWorld(const Vector4& world);
  void LookAtCell(MapCell cell);
  void LookAtMapObject(const CMapObject* object);
  void LookAtBase(const CKyoten* base);
  void LookAtUnit(const CButai* unit);
  // After a device reset: the root view's active camera pushes its view at the next update.
  static void InvalidateCamera();

  // ---- drawing (nothing while the view is not active)
  // One stage frame with the view's overlays over it; the render body runs it for the root
  // screen.
  void RenderStage();
  // What the view draws over its stage frame (the game view's overlay pass).
  virtual void DrawOverlays() {}
  void UpdateStageEffects();
  // The stage's effect channel; the after-effects step runs also while inactive.
  void DrawStageEffects();

  bool IsOwnCameraOverviewOrLocked() const { return camera_.IsOverviewOrLocked(); }
  // A full-screen picture of w x h pixels scaled to cover the screen, aspect kept, the
  // overflow centred: its position and size.
  static CRect FitElementToScreen(std::int32_t w, std::int32_t h);

  bool IsActive() const { return active_ != 0; }
  void SetCameraInputEnabled(bool on) { cameraInputEnabled_ = on ? 1 : 0; }
  bool IsCameraInputEnabled() const { return cameraInputEnabled_ != 0; }
  void SetObjectDragAllowed(bool on) { objectDragAllowed_ = on ? 1 : 0; }
  bool IsPanDragging() const { return panDragging_ != 0; }
  bool IsRotating() const { return rotating_ != 0; }
  bool IsObjectDragging() const { return objectDragging_ != 0; }
  CPoint LeftPress() const { return leftPress_; }
  CPoint RightPress() const { return rightPress_; }
  bool IsPanGliding() const { return panGlideStart_ != 0; }
  // The full-screen child below every panel that takes the map's mouse input for the view
  // (the toolkit hands clicks to children only).
  widget* Surface() const { return surface_; }
  // Whether the last PostUpdate changed the view.
  bool ViewChanged() const { return viewChanged_; }
  // Whether the stage's picture may differ from the one of the last ask: the view moved, a
  // field battle runs, units show in view (they move from frame to frame), or
  // what else the stage shows changed (CStageRender::LookChanges: the world's changes to its
  // bases, buildings and towns, the season, a new build); once more after the last of the
  // moving things went. A game day that changed none of these draws nothing. Without a built
  // stage there is no picture to change.
  bool TakeStagePictureChanged();
  // Whether the next TakeStagePictureChanged may say so, without taking anything.
  bool StagePictureMayChange() const;
  // Whether the map's effects may look other than at the last ask: one shows (or starts), or
  // the last one went since. They are drawn in the view's own drawing over the stage's
  // picture, so they change the frame but not that picture.
  bool TakeStageEffectsShown();
  // Whether the map's effects want a frame to step in, showing nothing yet
  // (CMapEffectManager::HasStartingEffects).
  bool StageEffectsStarting() const;
  const CMapObject* HoverObject() const { return hoverObject_; }
  // The draggable map object under the cursor (the game view names it).
  void SetHoverObject(const CMapObject* object) { hoverObject_ = object; }

 private:
  void PlaceSoundListener();
  void ClearPanGlide();
  void StartPanGlide(CPoint step);
  void ApplyPanGlide();
  void PanByDrag(CPoint cursor);
  void UpdateLeftDrag(const input_event& event, bool jumpListActive);
  void UpdateRightDrag(const input_event& event);
  void ReleaseCaptureIfHeld();
  // The speed s of the scroll at its hold time; the timer steps when `running`.
  double ScaleByHoldTime(double speed, std::int32_t& time, std::int32_t& last,
                         std::int32_t& running);

  widget* surface_ = nullptr;
  std::int32_t active_ = 0;
  std::int32_t cameraInputEnabled_ = 0;
  std::int32_t objectDragAllowed_ = 0;
  std::int32_t stagePassesEnabled_ = 0;
  CPoint lastCursor_{0, 0};
  CMapCameraController camera_;
  // Set when the previous root handed its camera over, running move included.
  bool cameraHandedOver_ = false;
  std::int32_t edgeScrollTime_ = 0;
  std::int32_t edgeScrollLast_ = 0;
  std::int32_t edgeScrolling_ = 0;
  std::int32_t keyScrollTime_ = 0;
  std::int32_t keyScrollLast_ = 0;
  std::int32_t keyScrolling_ = 0;
  std::int32_t keyRight_ = 0;
  std::int32_t keyLeft_ = 0;
  std::int32_t keyForward_ = 0;
  std::int32_t keyBack_ = 0;
  std::int32_t panDragging_ = 0;
  std::int32_t objectDragging_ = 0;
  std::int32_t rotating_ = 0;
  const CMapObject* hoverObject_ = nullptr;
  CPoint leftPress_{-1, -1};
  CPoint rightPress_{-1, -1};
  double panGlide_[2] = {0.0, 0.0};
  double lastPanDelta_[2] = {0.0, 0.0};
  std::uint32_t panGlideStart_ = 0;
  // The stage's camera-change word of this frame.
  std::int32_t cameraChange_ = 0;
  bool viewChanged_ = false;
  // A view change since the last TakeStagePictureChanged, and the stage and its look count
  // that ask saw (none before the first ask).
  struct StageLook {
    const CStageRender* stage = nullptr;
    std::uint32_t changes = 0;
    friend bool operator==(const StageLook&, const StageLook&) = default;
  };
  // What the stage shows now: its look, and whether something moves on it; none without a
  // built stage.
  struct StageNow {
    StageLook look;
    bool moving = false;
  };
  std::optional<StageNow> StageShowsNow() const;
  bool viewChangedSinceTaken_ = true;
  StageLook takenLook_;
  // Whether that ask saw something move on the stage.
  bool movingTaken_ = false;
  // Whether the last TakeStageEffectsShown saw an effect show.
  bool effectsShownTaken_ = false;
};

// The root widget when it is a game view, else null.
CScreenBase* GetRootScreenBase();
// The world point of the map cell a map object stands on (what LookAtMapObject looks at).
Vector4 MapObjectToWorld(const CMapObject& object);
