// SelectionController: the field battle's selection and command-target controller. Every
// frame of a running battle it finds what lies under the mouse on the battlefield, keeps the
// player's selected unit, the unit the own unit panel highlights and the enemy chosen as
// command target, runs its small state machine (idle, inspecting a unit, choosing an order
// target, an enemy chosen as target) and, when the player confirms, orders the selected unit
// (with up to three queued waypoints), or every unit of a range-selected group, through the
// battle command queue. Its Draw puts the selection and command marks on the ground
// (selection_marks.cpp). Keys and buttons are read from the toolkit's key states, so a test's
// window messages drive it as the player's do.
//
// The battle view starts it at placement (StartBattleSelection: Init with the battle
// allocator), steps it from the battle's view update (Update, then Draw) and the scene resets
// it (ClearBattleSelection: Reset) and locks its input when a battle ends. Main thread only.
#pragma once

#include "engine/core/memory_allocator.h"
#include "game/battle/terrain_grid.h"
#include "game/core/bucketed_node_pool.h"
#include "game/core/int_vec.h"
#include "game/units/presentation/resources/effect_geometry.h"

#include <array>
#include <cstdint>

class CGroundMarks;
class CKaisenButai;
class CKaisenObject;
class CKaisenSubUnit;
class CMapObject;
class CSenpou;

// What the battle's unit panels (the HUD's battle trays) take from the controller; until
// they exist the default shows nothing.
class IKaisenUnitPanels {
 public:
  // Panel 0 (the own unit highlighted) or 1 (the command target) shows the unit, or empties
  // with null.
  virtual void ShowUnit(std::int32_t panel, const CKaisenButai* unit) = 0;
  // Both panels' command buttons for a newly selected unit.
  virtual void RefreshCommands(const CKaisenButai* unit) = 0;
  // The game view's information display: a battle unit, or the base fought over, or nothing;
  // and its information host refreshed.
  virtual void ShowInformation(const CKaisenButai* unit, const CMapObject* base) = 0;
  virtual void RefreshInformation() = 0;
  // The command window of the time-running scene with the HUD's matching part: whether it is
  // open, and opened or closed.
  virtual bool IsCommandWindowOpen() = 0;
  virtual void SetCommandWindowOpen(bool open) = 0;

 protected:
  ~IKaisenUnitPanels() = default;
};
// The panels (null: the default that shows nothing); returns the ones before.
IKaisenUnitPanels* SetKaisenUnitPanels(IKaisenUnitPanels* panels);
IKaisenUnitPanels& GetKaisenUnitPanels();

// The battle view's range selection: its mode (0 none, 1 armed, 2 dragging, 4 a group), the
// units inside the rectangle being dragged and the selected group, as unit-index masks in
// order of their indices.
class CBattleRangeSelect {
 public:
  static constexpr std::int32_t kNone = 0;
  static constexpr std::int32_t kArmed = 1;
  static constexpr std::int32_t kDragging = 2;
  static constexpr std::int32_t kGroup = 4;

  std::int32_t Mode() const { return mode_; }
  std::uint32_t DraggedMask() const { return dragged_; }
  std::uint32_t GroupMask() const { return group_; }
  bool IsDragging() const { return mode_ == kDragging; }
  bool HasGroup() const { return mode_ == kGroup; }
  // The group's units, selected unit excluded, in index order.
  std::uint32_t GroupSize() const;
  bool InGroup(const CKaisenButai& unit) const;

  // Shift held at a left press over the battle view arms it; a drag from there takes the
  // own commandable units whose displayed positions the rectangle holds; the release with
  // units inside selects the first (SelectionController::Select with flag 0), unlocks the
  // input and keeps the group.
  void Arm(std::int32_t x, std::int32_t y);
  void Drag(std::int32_t x, std::int32_t y);
  void Release();
  // A group of units chosen otherwise (the units' masks).
  void SetGroup(std::uint32_t units);
  // Ends the range selection and empties the group.
  void Clear();

 private:
  std::int32_t mode_ = kNone;
  std::uint32_t dragged_ = 0;
  std::uint32_t group_ = 0;
  std::int32_t startX_ = 0;
  std::int32_t startY_ = 0;
};
CBattleRangeSelect& GetBattleRangeSelect();

// A target of an order: a point (x and z in grid units), a unit or a structure; exactly one
// is set, the point's coordinates INT_MIN when it is not a point.
struct KaisenOrderTarget {
  battle_math::IntVec point{INT32_MIN, INT32_MIN};
  CKaisenButai* unit = nullptr;
  CKaisenObject* object = nullptr;
  bool IsPoint() const { return point.x != INT32_MIN; }
  static KaisenOrderTarget Point(battle_math::IntVec at) { return {at, nullptr, nullptr}; }
};

// A leg of an outline already drawn this frame.
struct KaisenMarkSegment {
  battle_math::IntVec a;
  battle_math::IntVec b;
};

// Virtual-key codes the controller reads.
inline constexpr std::int32_t kKaisenKeyLeftButton = 1;
inline constexpr std::int32_t kKaisenKeyRightButton = 2;
inline constexpr std::int32_t kKaisenKeyEnter = 13;
inline constexpr std::int32_t kKaisenKeyShift = 16;

class SelectionController {
 public:
  enum State : std::int32_t { kIdle = 0, kInspect = 1, kTarget = 2, kAttackTarget = 4 };
  static constexpr std::uint32_t kWaypoints = 3;
  static constexpr std::uint32_t kOutlinePoints = 18;
  static constexpr std::uint32_t kOutlineSegments = 72;
  // A click is a press and release whose summed squared mouse moves stay below this.
  static constexpr std::int32_t kClickDrag = 16;
  static constexpr std::int32_t kHighlightHoldFrames = 30;
  // A point order this close to the unit (squared grid units) is an order to stay.
  static constexpr std::int64_t kStayRadiusSquared = 0x40000;

  SelectionController() = default;
  SelectionController(const SelectionController&) = delete;
  SelectionController& operator=(const SelectionController&) = delete;
  virtual ~SelectionController() { Release(); }

  // Clears everything, starts the pulse (period 300, rising) and takes the waypoint and
  // outline lists from the allocator; 0 when one cannot be had, else 1.
  int Init(obgl::IMemoryAllocator* allocator);
  void Release();

  // Once a frame: the hover pick, the key table, the drag distance, the state's handler,
  // the input lock's countdown.
  void Update();
  // Once a frame after the update: the marks (selection_marks.cpp), into the overlay set's
  // geometry batches or the ones given.
  void Draw();
  void DrawMarks(const MarkerBatches& batches);

  // State 0, nothing selected, the panels emptied (the highlight only while unlocked), the
  // information display emptied, the command window closed, the range selection's group
  // dropped; arms a one-frame lock.
  void Reset();
  // The panels' and the range selection's entries; each does nothing while the input is
  // locked.
  void Select(CKaisenObject* object, bool hover);
  void SetHover(CKaisenObject* object);
  void SetHighlight(CKaisenSubUnit* block);
  void SetCommandTarget(CKaisenObject* object);
  void EnterInspectState();
  void EnterTargetState();
  void EnterAttackTargetState();
  // The order to the selected unit and, with a group, to every other unit of the group; then
  // the waypoints and the order mode are cleared and the controller resets.
  void IssueOrder(const KaisenOrderTarget& target);
  void IssueOrderToUnit(CKaisenButai& unit, const KaisenOrderTarget& target);

  bool IsConfirmClick() const;
  bool IsCancelClick() const;

  // ---- what the battle, its view and the panels read
  std::int32_t GetState() const { return state_; }
  CKaisenObject* Hovered() const { return hovered_; }
  CKaisenObject* Selected() const { return selected_; }
  CKaisenSubUnit* Highlighted() const { return highlighted_; }
  CKaisenSubUnit* ForcedHover() const { return forcedHover_; }
  CKaisenObject* CommandTarget() const { return commandTarget_; }
  battle_math::IntVec TargetPoint() const { return targetPoint_; }
  const KaisenTerrainCell* MouseCell() const { return mouseCell_; }
  // The unit of the selected troop block, else null; the hovered object when it is a troop
  // block, else null.
  CKaisenButai* GetSelectedUnit() const;
  CKaisenSubUnit* GetHoveredBlock() const;
  std::int32_t InputLock() const { return inputLock_; }
  void SetInputLock(std::int32_t frames) { inputLock_ = frames; }
  std::uint32_t WaypointCount() const { return waypoints_.Count(); }
  const KaisenOrderTarget& Waypoint(std::uint32_t i) const;
  // The order mode (0 or 1, the target panel's attack buttons) and the tactic shown by the
  // own unit panel's buttons (mode 0..3 and its record).
  void SetOrderMode(std::int32_t mode) { orderMode_ = mode; }
  std::int32_t OrderMode() const { return orderMode_; }
  void SetTactic(std::int32_t mode, const CSenpou* tactic) {
    tacticMode_ = mode;
    tactic_ = tactic;
  }
  std::int32_t TacticMode() const { return tacticMode_; }
  const CSenpou* Tactic() const { return tactic_; }
  // The marks' pulse: phase, period, rising.
  std::int16_t PulsePhase() const { return pulsePhase_; }
  std::int16_t PulsePeriod() const { return pulsePeriod_; }
  bool PulseRising() const { return pulseRising_ != 0; }

  // The key table: bit 0 the key was down in the previous frame, bit 1 it is down now.
  static bool IsKeyPressedEdge(std::int32_t key);
  static bool IsKeyReleasedEdge(std::int32_t key);
  static bool IsKeyHeld(std::int32_t key);
  static std::int32_t DragDistance();

 private:
  // The objects kept from the last frame that left the field are let go, unread.
  void DropGoneObjects();
  void UpdateHover();
  void UpdateIdle();
  void UpdateInspect();
  void UpdateTarget();
  void UpdateAttackTarget();
  void DropHighlight();
  // The mouse is over the battle view (the game view is the hovered widget) or a panel
  // forces a hover.
  bool MouseOverView() const;
  bool PointerActive() const { return MouseOverView() || forcedHover_ != nullptr; }

  // ---- the marks (selection_marks.cpp)
  void DrawHoverMarks(const CGroundMarks& marks);
  void DrawOrderPreview(const CGroundMarks& marks);
  void DrawAttackPreview(const CGroundMarks& marks);
  // The focus unit's footprint and fire preview (the unit that got one is returned), the
  // units' markers and aim fans, the tactic's ranges and the battlefield's border.
  const CKaisenButai* DrawFocusMarks(const CGroundMarks& marks, float brightness, float nonFar);
  void DrawUnitMarkers(const CGroundMarks& marks, float brightness, float nearFade,
                       const CKaisenButai* firePreviewed);
  void DrawTacticPreview(const CGroundMarks& marks);
  void DrawBorder(const CGroundMarks& marks);
  void DrawUnitOrders(const CGroundMarks& marks, const CKaisenButai& unit, bool endMarker,
                      float alpha);
  void DrawUnitOrderPreview(const CGroundMarks& marks, const CKaisenButai& unit,
                            battle_math::IntVec targetPoint, const CKaisenObject* targetObject);
  // The selected unit's preview, then every other member's of the range-selected group.
  void DrawGroupOrderPreview(const CGroundMarks& marks, const CKaisenButai& selected,
                             battle_math::IntVec targetPoint, const CKaisenObject* targetObject);
  // The pulse term v / q of the marks (0..1).
  float PulseTerm() const;
  // A leg or an end marker seen this frame already is not drawn twice.
  bool TakeSegment(battle_math::IntVec a, battle_math::IntVec b);
  bool TakePoint(battle_math::IntVec p);
  void ClearOutlines();

  battle_math::IntVec targetPoint_{};
  const KaisenTerrainCell* mouseCell_ = nullptr;
  const KaisenTerrainBlock* mouseBlock_ = nullptr;
  CKaisenObject* hovered_ = nullptr;
  CKaisenObject* selected_ = nullptr;
  CKaisenSubUnit* highlighted_ = nullptr;
  CKaisenSubUnit* forcedHover_ = nullptr;
  CKaisenObject* commandTarget_ = nullptr;
  std::int32_t orderMode_ = 0;
  std::int32_t state_ = kIdle;
  std::int16_t pulsePhase_ = 0;
  std::int16_t pulsePeriod_ = 300;
  std::int32_t pulseRising_ = 1;
  std::int32_t highlightHold_ = 0;
  CNodeListPool<KaisenOrderTarget> waypoints_;
  CNodeListPool<battle_math::IntVec> outlinePoints_;
  CNodeListPool<KaisenMarkSegment> outlineSegments_;
  std::int32_t tacticMode_ = 0;
  const CSenpou* tactic_ = nullptr;
  std::int32_t inputLock_ = 0;
};

SelectionController& GetSelectionController();
