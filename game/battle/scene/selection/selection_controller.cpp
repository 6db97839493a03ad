// The battle's selection and command-target controller: the hover pick, the key table, the
// state machine and the orders it sends; and the range selection it shares with the view.
#include "game/battle/scene/selection/selection_controller.h"

#include <algorithm>
#include <cfloat>
#include <climits>

#include "game/battle/commands/kaisen_command_queue.h"
#include "game/battle/commands/kaisen_order_recorder.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/siege/kaisen_siege_structures.h"
#include "game/battle/siege/kaisen_structures.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/battle/units/kaisen_figure.h"
#include "game/battle/units/kaisen_sub_unit.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_projection.h"
#include "game/map/view/screen_base.h"
#include "game/save/system_config.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/core/widget_input.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"
#include "game/world/world_accessors.h"

using battle_math::IntVec;

namespace {

// The key table of the virtual-key codes 0..254 and the drag since a button went down.
constexpr std::size_t kKaisenKeyCodes = 255;
std::array<std::uint8_t, kKaisenKeyCodes>& KaisenKeyTable() {
  static std::array<std::uint8_t, kKaisenKeyCodes> table{};
  return table;
}
// The movement summed while a mouse button is down, and the pointer position of the previous
// update that the next step is measured from.
struct KaisenDrag {
  std::int32_t distance = 0;
  CPoint last{0, 0};
};
KaisenDrag& KaisenDragState() {
  static KaisenDrag drag;
  return drag;
}

void UpdateKeyTable() {
  std::array<std::uint8_t, kKaisenKeyCodes>& table = KaisenKeyTable();
  for (std::size_t code = 0; code < kKaisenKeyCodes; ++code) {
    const bool down = GetToolkitKeyState(static_cast<std::int32_t>(code)) != 0;
    // Moves last frame's "down" bit into bit 0 and puts the new reading in bit 1. A key tapped
    // over two frames goes 0, 2 (just pressed), 3 (held), 1 (just released), 0, so each edge shows
    // for exactly one update. A second call in the same frame would lose the edges.
    table[code] = static_cast<std::uint8_t>((table[code] & 2) >> 1 | (down ? 2 : 0));
  }
}

// After this a key that is still held reads as freshly pressed at the next update, because its
// "previous" bit is gone, while a key let go in between gives no release edge.
void ClearKeyTable() {
  KaisenKeyTable().fill(0);
  KaisenDragState() = {};
}

// The sound of a selected own unit, and of an order given.
constexpr std::int32_t kSelectSound = 61;
constexpr std::int32_t kSelectSoundMode = 3;
constexpr std::int32_t kOrderSound = 128;
// The order's announcement over the leader's block, and its voice sets: the lord's own, an
// officer senior to the lord, any other.
constexpr std::int32_t kOrderMessage = 16731;
constexpr std::int32_t kLordVoice = 0;
constexpr std::int32_t kSeniorVoice = 1;
constexpr std::int32_t kOfficerVoice = 2;
// The option that opens the command window when an own unit is selected.
constexpr std::int32_t kOpenCommandsOption = 44;

bool IsTroopBlock(const CKaisenObject* object) {
  return object != nullptr && object->GetKind() == KaisenObjectKind::kSubUnit;
}
bool IsStructure(const CKaisenObject* object) {
  return object != nullptr && object->GetKind() == KaisenObjectKind::kCastleCore;
}
// Accepts null and castle cores and gives null for both, so callers can pass a hovered or selected
// object without testing its kind first.
CKaisenButai* UnitOf(const CKaisenObject* object) {
  return IsTroopBlock(object) ? static_cast<const CKaisenSubUnit*>(object)->unit : nullptr;
}
bool IsCommandable(const CKaisenButai* unit) {
  return unit != nullptr && unit->IsPlayerUnitInPlay();
}
// A commandable unit whose orderCountdown is still above zero can be selected, but it leads to the
// inspect state instead of target choosing.
bool IsOrderable(const CKaisenButai* unit) {
  return IsCommandable(unit) && unit->orderCountdown <= 0;
}
// A unit hidden in a structure (a concealed unit of the other side) or out of play.
bool StandsInStructure(const CKaisenButai& unit) {
  return unit.side != 0 && (unit.flags & kUnitConcealed) != 0;
}
bool IsHiddenBlock(const CKaisenSubUnit& block) { return !block.HasFigures(); }

// Whether the object is one of the battle's now, a block of a live unit or a castle core,
// found by its address alone: an object that left the field (a departed unit's block, one
// of an ended battle) is never read.
bool IsOnField(const CKaisenObject* object) {
  if (object == nullptr) return false;
  const CKaisenButaiManager& manager = GetUnitManager();
  for (auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next)
    for (const CKaisenSubUnit* s = node->payload->FirstSubUnit(); s != nullptr;
         s = CKaisenButai::NextSubUnit(s))
      if (s == object) return true;
  for (const CKaisenCastleCore* core = GetSiegeStructures().Cores().Head(); core != nullptr;
       core = core->next)
    if (core == object) return true;
  return false;
}

// The unit's displayed grid position: its leading block's figure when shown, else its own.
IntVec DisplayPoint(const CKaisenButai& unit) {
  const CKaisenSubUnit* leader = unit.officerSlots[0];
  if (leader != nullptr && leader->IsVisible())
    if (const CKaisenFigure* lead = leader->GetLeadFigure()) return lead->drawnPosition;
  return unit.position;
}

// Stands in while no panels are installed, so the controller can call the panels without null
// tests. It reports the command window as closed, so Reset never tries to close it.
class CNoUnitPanels final : public IKaisenUnitPanels {
 public:
  void ShowUnit(std::int32_t, const CKaisenButai*) override {}
  void RefreshCommands(const CKaisenButai*) override {}
  void ShowInformation(const CKaisenButai*, const CMapObject*) override {}
  void RefreshInformation() override {}
  bool IsCommandWindowOpen() override { return false; }
  void SetCommandWindowOpen(bool) override {}
};

// Returns the pointer by reference so that SetKaisenUnitPanels can assign through it.
IKaisenUnitPanels*& InstalledUnitPanels() {
  static IKaisenUnitPanels* panels = nullptr;
  return panels;
}

}  // namespace

// Ownership stays with the caller: nothing is deleted here, and the returned pointer lets a
// temporary owner put the earlier panels back. Panels must be replaced or set to null before they
// are destroyed.
IKaisenUnitPanels* SetKaisenUnitPanels(IKaisenUnitPanels* panels) {
  IKaisenUnitPanels* previous = InstalledUnitPanels();
  InstalledUnitPanels() = panels;
  return previous;
}

IKaisenUnitPanels& GetKaisenUnitPanels() {
  static CNoUnitPanels none;
  IKaisenUnitPanels* panels = InstalledUnitPanels();
  return panels != nullptr ? *panels : none;
}

// ---- the range selection

std::uint32_t CBattleRangeSelect::GroupSize() const {
  return static_cast<std::uint32_t>(__builtin_popcount(group_));
}

bool CBattleRangeSelect::InGroup(const CKaisenButai& unit) const {
  // The index is checked before the shift, since shifting a 32-bit mask by a negative amount or by
  // 32 and more is undefined. Index 5 is in the group when bit 5 (value 32) is set.
  return unit.index >= 0 && unit.index < 32 && (group_ >> unit.index & 1u) != 0;
}

// Only the corner and the mode change. HasGroup turns false at once because it tests the mode,
// although group_ keeps its old bits until Release replaces or clears them.
void CBattleRangeSelect::Arm(std::int32_t x, std::int32_t y) {
  mode_ = kArmed;
  dragged_ = 0;
  startX_ = x;
  startY_ = y;
}

void CBattleRangeSelect::Drag(std::int32_t x, std::int32_t y) {
  if (mode_ != kArmed && mode_ != kDragging) return;
  mode_ = kDragging;
  // The mask is rebuilt from nothing at every call, so a unit that the shrinking rectangle leaves
  // behind drops out again. Without a stage root or device it stays empty, and the release then
  // ends the selection.
  dragged_ = 0;
  CStageRoot* root = GetStageRoot();
  if (root == nullptr || root->GetDevice() == nullptr) return;
  const MapScreenView view = MakeMapScreenView(root->GetCamera(), root->GetDevice()->GetViewport());
  // The drag may run in any direction, so the corners are sorted first. From (200, 150) to (120,
  // 180) the rectangle spans 120..200 by 150..180, and a unit at exactly x = 120 counts as inside.
  const std::int32_t left = std::min(startX_, x);
  const std::int32_t right = std::max(startX_, x);
  const std::int32_t top = std::min(startY_, y);
  const std::int32_t bottom = std::max(startY_, y);
  CKaisenButaiManager& manager = GetUnitManager();
  for (auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next) {
    const CKaisenButai& unit = *node->payload;
    // The masks have one bit per unit index, so only indices 0 to 31 can be taken.
    if (!IsCommandable(&unit) || unit.index < 0 || unit.index >= 32) continue;
    const gfx9::POINT at = WorldToScreen(view, manager.TerrainPoint(DisplayPoint(unit)));
    if (at.x >= left && at.x <= right && at.y >= top && at.y <= bottom)
      dragged_ |= 1u << unit.index;
  }
}

void CBattleRangeSelect::Release() {
  // A press that never became a drag, or a rectangle without units, ends the range selection and
  // also drops any earlier group.
  if (mode_ != kDragging || dragged_ == 0) {
    Clear();
    return;
  }
  group_ = dragged_;
  dragged_ = 0;
  // The lowest set bit is the lowest unit index: a mask of binary 10100 gives unit 2. The test
  // above ensures that the mask is not zero, for which the bit count would be undefined.
  CKaisenButai* first = GetUnitManager().GetUnit(__builtin_ctz(group_));
  // The mode must not be kGroup while Select runs: Select calls Reset, which clears the range when
  // HasGroup is true and would wipe the group just stored. The mode becomes kGroup only after
  // that.
  mode_ = kNone;
  SelectionController& controller = GetSelectionController();
  if (first != nullptr && first->officerSlots[0] != nullptr)
    controller.Select(first->officerSlots[0], false);
  // Select leaves a one-frame lock behind; lifting it keeps the controller's entries open for the
  // rest of this update.
  controller.SetInputLock(0);
  mode_ = kGroup;
}

void CBattleRangeSelect::SetGroup(std::uint32_t units) {
  group_ = units;
  dragged_ = 0;
  // An empty mask is the same as having no group, so HasGroup is never true after setting zero
  // units.
  mode_ = units != 0 ? kGroup : kNone;
}

void CBattleRangeSelect::Clear() {
  mode_ = kNone;
  dragged_ = 0;
  group_ = 0;
}

CBattleRangeSelect& GetBattleRangeSelect() {
  static CBattleRangeSelect range;
  return range;
}

// ---- life

int SelectionController::Init(obgl::IMemoryAllocator* allocator) {
  // Lists from an earlier Init are given back first, so Init can be called again for another
  // battle.
  Release();
  targetPoint_ = {};
  mouseCell_ = nullptr;
  mouseBlock_ = nullptr;
  hovered_ = selected_ = commandTarget_ = nullptr;
  highlighted_ = forcedHover_ = nullptr;
  orderMode_ = 0;
  state_ = kIdle;
  pulsePhase_ = 0;
  pulsePeriod_ = 300;
  pulseRising_ = 1;
  highlightHold_ = 0;
  tacticMode_ = 0;
  tactic_ = nullptr;
  inputLock_ = 0;
  ClearKeyTable();
  GetBattleRangeSelect().Clear();
  // The lists are taken in turn and the first failure stops the rest. Those already taken stay
  // held until Release, which the next Init and the destructor both call.
  if (allocator == nullptr || waypoints_.Init(kWaypoints, allocator) == 0 ||
      outlinePoints_.Init(kOutlinePoints, allocator) == 0 ||
      outlineSegments_.Init(kOutlineSegments, allocator) == 0)
    return 0;
  return 1;
}

void SelectionController::Release() {
  waypoints_.Release();
  outlinePoints_.Release();
  outlineSegments_.Release();
}

// ---- the key table

bool SelectionController::IsKeyPressedEdge(std::int32_t key) {
  // The value 2 means down now and up in the previous frame. The range check keeps codes outside
  // the table from being read.
  return key >= 0 && key < 255 && KaisenKeyTable()[std::size_t(key)] == 2;
}
bool SelectionController::IsKeyReleasedEdge(std::int32_t key) {
  return key >= 0 && key < 255 && KaisenKeyTable()[std::size_t(key)] == 1;
}
// Also true in the frame of the press itself, since both 2 and 3 have bit 1 set.
bool SelectionController::IsKeyHeld(std::int32_t key) {
  return key >= 0 && key < 255 && (KaisenKeyTable()[std::size_t(key)] & 2) != 0;
}
std::int32_t SelectionController::DragDistance() { return KaisenDragState().distance; }

bool SelectionController::IsConfirmClick() const {
  if (!PointerActive()) return false;
  // The distance is still the full sum in the release frame, because Update zeroes it only once
  // the button entry is back to 0. Moves of (3, 2) sum to 13 and still make a click; one move of
  // (4, 0) gives 16 and does not. Enter has no such limit.
  return (DragDistance() < kClickDrag && IsKeyReleasedEdge(kKaisenKeyLeftButton)) ||
         IsKeyReleasedEdge(kKaisenKeyEnter);
}

// The pointer's place is not tested here. UpdateIdle and UpdateTarget check PointerActive
// beforehand, while in the inspect and attack-target states a right click anywhere cancels.
bool SelectionController::IsCancelClick() const {
  return DragDistance() < kClickDrag && IsKeyReleasedEdge(kKaisenKeyRightButton);
}

bool SelectionController::MouseOverView() const {
  const CScreenBase* screen = GetRootScreenBase();
  const widget* hovered = GetHoveredWidget();
  // A panel or window lying over the battlefield becomes the hovered widget itself, so the view
  // counts as not under the mouse there.
  return screen != nullptr && hovered != nullptr &&
         (hovered == screen || hovered == screen->Surface());
}

// ---- queries

CKaisenButai* SelectionController::GetSelectedUnit() const { return UnitOf(selected_); }

CKaisenSubUnit* SelectionController::GetHoveredBlock() const {
  return IsTroopBlock(hovered_) ? static_cast<CKaisenSubUnit*>(hovered_) : nullptr;
}

const KaisenOrderTarget& SelectionController::Waypoint(std::uint32_t i) const {
  // Returned for an index past the end. Its point is INT32_MIN, so IsPoint is false and it holds
  // neither unit nor object.
  static const KaisenOrderTarget none{};
  std::uint32_t n = 0;
  for (auto* node = waypoints_.Head(); node != nullptr; node = node->next, ++n)
    if (n == i) return node->payload;
  return none;
}

// ---- the frame

void SelectionController::DropGoneObjects() {
  for (CKaisenObject** kept : {&hovered_, &selected_, &commandTarget_})
    if (!IsOnField(*kept)) *kept = nullptr;
  for (CKaisenSubUnit** kept : {&highlighted_, &forcedHover_})
    if (!IsOnField(*kept)) *kept = nullptr;
}

void SelectionController::Update() {
  DropGoneObjects();
  // The pick comes before the state handlers, so a click acts on what is under the mouse in this
  // frame and not in the last one.
  UpdateHover();
  UpdateKeyTable();
  KaisenDrag& drag = KaisenDragState();
  const CPoint mouse = GetMousePosition();
  // A nonzero entry includes the release frame (value 1), which keeps the sum alive for the click
  // tests made in that frame.
  if (KaisenKeyTable()[kKaisenKeyLeftButton] != 0 || KaisenKeyTable()[kKaisenKeyRightButton] != 0) {
    const std::int32_t dx = mouse.x - drag.last.x;
    const std::int32_t dy = mouse.y - drag.last.y;
    // Squared steps are added in 64 bits and capped, so a long drag stays at the maximum instead
    // of wrapping round to a small value that would pass as a click.
    drag.distance = static_cast<std::int32_t>(
        std::min<std::int64_t>(std::int64_t{drag.distance} + dx * dx + dy * dy, INT32_MAX));
  } else {
    drag.distance = 0;
  }
  drag.last = mouse;
  // The range selection: Shift and a left press over the view arm it, a drag drags it out.
  CBattleRangeSelect& range = GetBattleRangeSelect();
  // The target state is left out because a Shift click there queues a waypoint.
  if (inputLock_ == 0 && MouseOverView() && IsKeyPressedEdge(kKaisenKeyLeftButton) &&
      IsKeyHeld(kKaisenKeyShift) && state_ != kTarget)
    range.Arm(mouse.x, mouse.y);
  // Once the mode is dragging, the rectangle is refreshed every frame even if the mouse rests,
  // since the units and the camera can move.
  if ((range.Mode() == CBattleRangeSelect::kArmed && drag.distance >= kClickDrag) ||
      range.IsDragging())
    range.Drag(mouse.x, mouse.y);
  // Runs before the state handler. A Shift click without a drag is cleared here and then still
  // works as a plain click, while a real drag has a distance of at least 16 and so is not taken
  // for a click as well.
  if (range.Mode() != CBattleRangeSelect::kGroup && range.Mode() != CBattleRangeSelect::kNone &&
      IsKeyReleasedEdge(kKaisenKeyLeftButton))
    range.Release();
  switch (state_) {
    case kIdle:
      UpdateIdle();
      break;
    case kInspect:
      UpdateInspect();
      break;
    case kTarget:
      UpdateTarget();
      break;
    case kAttackTarget:
      UpdateAttackTarget();
      break;
    default:
      break;
  }
  // Counted down last, so a lock of 1 armed by a state handler ends with the same update. A lock
  // set between updates is still standing when the next UpdateHover runs.
  if (inputLock_ > 0) --inputLock_;
}

void SelectionController::UpdateHover() {
  CKaisenButaiManager& manager = GetUnitManager();
  IKaisenUnitPanels& panels = GetKaisenUnitPanels();
  // A modal window, or a lock still standing at this point, empties the hover, the selection and
  // the command target. The target and attack-target handlers then find no unit and reset. The
  // highlight is kept while locked and dropped only for a modal window.
  if (GetTopModalWindow() != nullptr || inputLock_ != 0) {
    mouseCell_ = nullptr;
    mouseBlock_ = nullptr;
    hovered_ = selected_ = nullptr;
    if (inputLock_ == 0) DropHighlight();
    commandTarget_ = nullptr;
    panels.ShowUnit(1, nullptr);
    forcedHover_ = nullptr;
    targetPoint_ = {};
    return;
  }
  const CKaisenTerrainGrid& grid = manager.Terrain();
  // The pick updates the terrain's cursor cell first.
  manager.PickAtCursor(nullptr);
  const IntVec mouse = grid.MouseGridPoint();
  mouseCell_ = grid.CellAtIndex(CKaisenTerrainGrid::CellIndexOf(mouse));
  mouseBlock_ = grid.BlockAtGridPoint(mouse);
  // Off the terrain blocks the point is a default IntVec, which UpdateTarget reads as "no target"
  // and waits.
  targetPoint_ = mouseBlock_ != nullptr ? mouse : IntVec{};
  CKaisenObject* const before = hovered_;
  // A forced hover replaces the pick, and the target point becomes the block's own position, so a
  // confirm over a panel aims at that unit and not at the ground behind the panel.
  if (forcedHover_ != nullptr) {
    hovered_ = forcedHover_;
    targetPoint_ = *forcedHover_->GetPosition();
  } else {
    // With the mouse elsewhere the previous hover is kept; it is not cleared.
    if (MouseOverView()) {
      std::array<CKaisenObject*, CKaisenButaiManager::kPickResults> picked{};
      const std::uint32_t count = manager.PickAtCursor(&picked);
      const CKaisenButai* selectedUnit = GetSelectedUnit();
      const Vector4& eye = manager.viewState.eye;
      float best = FLT_MAX;
      hovered_ = nullptr;
      for (std::uint32_t i = 0; i < count; ++i) {
        CKaisenObject* object = picked[i];
        // The selected unit's own blocks are skipped, so what stands behind them can be picked.
        // The null test matters: a castle core also has no unit, and with nothing selected it
        // would otherwise compare equal and be skipped.
        if (selectedUnit != nullptr && UnitOf(object) == selectedUnit) continue;
        const Vector4 at =
            IsTroopBlock(object)
                ? static_cast<const CKaisenSubUnit*>(object)->GetWorldPosition()
                : grid.GridToWorld(*object->GetPosition(), true, KaisenHeightMode::Cells);
        const float dx = at.x - eye.x;
        const float dy = at.y - eye.y;
        const float dz = at.z - eye.z;
        // Squared distance is enough to find the pick nearest to the eye: offsets (3, 4, 0) give
        // 25 and beat (0, 0, 6) with 36.
        const float d = dx * dx + dy * dy + dz * dz;
        if (d < best) {
          best = d;
          hovered_ = object;
        }
      }
    }
    // Moving from one troop block to another leaves the scenery alone. It is marked dirty when
    // either side of the change is a structure or nothing.
    if (hovered_ != before && (!IsTroopBlock(before) || !IsTroopBlock(hovered_)))
      manager.sceneryDirty = 1;
  }
  // Applies to picked and forced hovers alike. The hover becomes empty; the next nearest object is
  // not tried.
  if (IsTroopBlock(hovered_)) {
    const auto* block = static_cast<const CKaisenSubUnit*>(hovered_);
    if (!block->IsActive() || IsHiddenBlock(*block)) hovered_ = nullptr;
  }
}

// Does not look at the lock itself; its callers test it first.
void SelectionController::DropHighlight() {
  highlighted_ = nullptr;
  highlightHold_ = 0;
  GetKaisenUnitPanels().ShowUnit(0, nullptr);
}

// ---- the states

void SelectionController::UpdateIdle() {
  if (highlightHold_ > 0) {
    // The order of the tests matters: the hold is counted down only while the mouse is over the
    // view and no hover is forced, so it pauses while the pointer is on a panel. From 30, the
    // thirtieth counted update clears the highlight.
    if (forcedHover_ == nullptr && MouseOverView() && --highlightHold_ <= 0) SetHighlight(nullptr);
    if (highlighted_ != nullptr && inputLock_ == 0 &&
        (!highlighted_->IsActive() || !IsCommandable(highlighted_->unit)))
      DropHighlight();
  }
  if (!PointerActive()) return;
  IKaisenUnitPanels& panels = GetKaisenUnitPanels();
  // Enter can confirm while a rectangle is still being dragged; that confirm is ignored.
  if (IsConfirmClick() && !GetBattleRangeSelect().IsDragging()) {
    selected_ = hovered_;
    CKaisenButai* unit = UnitOf(selected_);
    if (unit != nullptr && IsCommandable(unit)) {
      GetSimPresentation().PlaySe(kSelectSound, 0, kSelectSoundMode);
      if (IsOrderable(unit))
        EnterTargetState();
      else
        EnterInspectState();
      if (CSystemConfig::GetInstance().GetOptions().Get(kOpenCommandsOption) != 0 &&
          !panels.IsCommandWindowOpen())
        panels.SetCommandWindowOpen(true);
      // For a unit that is not commandable only the information is shown: it stays in selected_,
      // but the state remains idle.
      panels.ShowInformation(unit, nullptr);
    } else if (unit != nullptr) {
      panels.ShowInformation(unit, nullptr);
    } else if (IsStructure(selected_)) {
      panels.ShowInformation(nullptr, GetUnitManager().site);
    } else {
      Reset();
    }
    return;
  }
  if (IsCancelClick()) Reset();
}

void SelectionController::UpdateInspect() {
  CKaisenButai* const before = GetSelectedUnit();
  // Clicking another commandable unit switches the selection without leaving this state. Clicking
  // anything else, or nothing, makes the test below fail and resets.
  if (IsConfirmClick()) selected_ = hovered_;
  CKaisenButai* unit = GetSelectedUnit();
  if (unit != nullptr && IsCommandable(unit) && !IsCancelClick()) {
    if (unit != before) GetKaisenUnitPanels().RefreshCommands(unit);
    return;
  }
  Reset();
}

void SelectionController::UpdateTarget() {
  CKaisenButai* unit = GetSelectedUnit();
  if (!IsCommandable(unit)) {
    Reset();
    return;
  }
  // Without a pointer or a target point nothing is handled, a cancel click included; the state
  // just waits.
  if (!PointerActive() || targetPoint_ == IntVec{}) return;
  if (!IsConfirmClick()) {
    if (IsCancelClick()) Reset();
    return;
  }
  CKaisenButai* enemy = UnitOf(hovered_);
  // A unit of the same side is no target, so a click on it falls through to an order to the point
  // under the cursor.
  if (enemy != nullptr && enemy->side == unit->side) enemy = nullptr;
  KaisenOrderTarget target;
  // Such an enemy cannot be targeted as a unit, so the order becomes a point: the unit's own
  // position when it is concealed, otherwise the cursor's point. Clearing enemy keeps the code
  // below from entering the attack state.
  if (enemy != nullptr && (StandsInStructure(*enemy) || enemy->IsOutOfPlay())) {
    target = KaisenOrderTarget::Point(StandsInStructure(*enemy) ? enemy->position : targetPoint_);
    enemy = nullptr;
  } else if (enemy != nullptr) {
    target.unit = enemy;
  } else if (IsStructure(hovered_)) {
    target.object = hovered_;
  } else {
    target = KaisenOrderTarget::Point(targetPoint_);
  }
  if (IsKeyHeld(kKaisenKeyShift)) {
    // When all three places are taken the last is overwritten: with A, B, C queued, a further
    // Shift click on D leaves A, B, D. The state stays, so more clicks can follow.
    auto* node = waypoints_.IsFull() ? waypoints_.Tail() : waypoints_.Take(true);
    if (node != nullptr) node->payload = target;
    return;
  }
  // Measured from where the unit is displayed. An offset of (300, 400) gives 250000, below 262144,
  // and means stay; (512, 0) gives exactly 262144 and is a move.
  if (target.IsPoint() &&
      battle_math::SquaredDistance(target.point, DisplayPoint(*unit)) < kStayRadiusSquared) {
    // The exact unit position is sent, not the clicked point, because IssueOrderToUnit recognises
    // a stay order by equality with it.
    IssueOrder(KaisenOrderTarget::Point(unit->position));
  } else if (enemy != nullptr) {
    // No order goes out yet: the enemy is kept as command target and the waypoints stay queued.
    EnterAttackTargetState();
  } else {
    IssueOrder(target);
  }
}

void SelectionController::UpdateAttackTarget() {
  const CKaisenButai* unit = GetSelectedUnit();
  const CKaisenButai* target = UnitOf(commandTarget_);
  if (IsCommandable(unit) && target != nullptr && target->side != unit->side) {
    // Checked every frame, since the target can fall, conceal itself or leave play while the
    // player is still deciding.
    if (!target->IsActive() || StandsInStructure(*target) || target->IsOutOfPlay() ||
        IsCancelClick())
      Reset();
    return;
  }
  Reset();
}

// ---- the entries

void SelectionController::Reset() {
  IKaisenUnitPanels& panels = GetKaisenUnitPanels();
  state_ = kIdle;
  selected_ = nullptr;
  if (inputLock_ == 0) DropHighlight();
  commandTarget_ = nullptr;
  panels.ShowUnit(1, nullptr);
  panels.ShowInformation(nullptr, nullptr);
  if (panels.IsCommandWindowOpen()) panels.SetCommandWindowOpen(false);
  // Arms a lock only when there is none, so a longer one already running is not cut short.
  if (inputLock_ == 0) inputLock_ = 1;
  CBattleRangeSelect& range = GetBattleRangeSelect();
  // Only a finished group is dropped; a rectangle still armed or being dragged survives a reset.
  if (range.HasGroup()) range.Clear();
}

void SelectionController::Select(CKaisenObject* object, bool hover) {
  if (inputLock_ != 0) return;
  Reset();
  // Reset has just armed a lock, which would make SetHover and the state entries below return
  // without doing anything.
  inputLock_ = 0;
  hovered_ = selected_ = object;
  CKaisenButai* unit = UnitOf(object);
  GetKaisenUnitPanels().ShowInformation(unit, nullptr);
  // An enemy, a structure or null stays selected with its information shown, but the state remains
  // idle.
  if (!IsCommandable(unit)) return;
  // The hover already equals the object here, so what this adds is the forced hover, which the
  // state entry then uses for the highlight.
  if (hover) SetHover(object);
  if (IsOrderable(unit))
    EnterTargetState();
  else
    EnterInspectState();
}

void SelectionController::SetHover(CKaisenObject* object) {
  if (inputLock_ != 0 || (object == hovered_ && object == forcedHover_)) return;
  hovered_ = object;
  // Only a troop block can be forced, and not during a range drag. Any other object, null
  // included, ends the forcing and hands the hover back to the mouse pick.
  forcedHover_ = IsTroopBlock(object) && !GetBattleRangeSelect().IsDragging()
                     ? static_cast<CKaisenSubUnit*>(object)
                     : nullptr;
  GetKaisenUnitPanels().RefreshInformation();
}

void SelectionController::SetHighlight(CKaisenSubUnit* block) {
  if (inputLock_ != 0) return;
  // Stands before the equality test, so highlighting the same leader block again restarts its 30
  // frames.
  if (block != nullptr && (block->flags & kSubUnitLeaderMark) != 0)
    highlightHold_ = kHighlightHoldFrames;
  // A block that is inactive or not commandable is treated as null and so clears the present
  // highlight.
  if (block != nullptr && (!block->IsActive() || !IsCommandable(block->unit))) block = nullptr;
  if (block == highlighted_) return;
  highlighted_ = block;
  if (block != nullptr) {
    GetKaisenUnitPanels().ShowUnit(0, block->unit);
  } else {
    highlightHold_ = 0;
    GetKaisenUnitPanels().ShowUnit(0, nullptr);
  }
}

void SelectionController::SetCommandTarget(CKaisenObject* object) {
  commandTarget_ = object;
  // A structure is kept as the target but empties the panel, since it has no unit.
  GetKaisenUnitPanels().ShowUnit(1, UnitOf(object));
}

void SelectionController::EnterInspectState() {
  if (inputLock_ != 0) return;
  state_ = kInspect;
  // Must come before the lock is armed, because SetHighlight returns at once while locked. Without
  // a forced hover this clears the highlight.
  SetHighlight(forcedHover_);
  if (inputLock_ == 0) inputLock_ = 1;
}

void SelectionController::EnterTargetState() {
  if (inputLock_ != 0) return;
  state_ = kTarget;
  // Each round of target choosing starts with an empty queue, so waypoints left by a cancelled one
  // cannot slip into the next order.
  waypoints_.Clear();
  SetHighlight(forcedHover_);
  if (inputLock_ == 0) inputLock_ = 1;
}

void SelectionController::EnterAttackTargetState() {
  // The hovered block becomes the command target, so a structure or an empty hover leaves the
  // state as it was.
  if (inputLock_ != 0 || !IsTroopBlock(hovered_)) return;
  state_ = kAttackTarget;
  commandTarget_ = hovered_;
  GetKaisenUnitPanels().ShowUnit(1, UnitOf(hovered_));
  if (inputLock_ == 0) inputLock_ = 1;
}

// ---- orders

namespace {

void AnnounceOrder(const CKaisenButai& unit) {
  const CKaisenSubUnit* block = unit.officerSlots[0];
  const CBushou* officer = block != nullptr ? block->officer : nullptr;
  const CSeiryoku* player = GetPlayerSeiryoku();
  const CBushou* lord = player != nullptr ? player->GetDaimyou() : nullptr;
  // Without a leading officer or a player's lord the announcement is skipped; the order itself
  // still goes out.
  if (officer == nullptr || lord == nullptr) return;
  ISimBattleView& view = GetSimBattleView();
  const Vector4 at = block->GetWorldPosition();
  const std::int32_t voiceSet = officer == lord                      ? kLordVoice
                                : CBushou::IsSeniorTo(officer, lord) ? kSeniorVoice
                                                                     : kOfficerVoice;
  view.PlayCutInVoice(officer, voiceSet, {at.x, at.y, at.z, 1.0f});
  const MsgArg args[2] = {MsgArg::Of(officer), MsgArg::Of(lord)};
  view.ShowSpeechBalloon(GetSimPresentation().GetMsg(kOrderMessage, args, 2), officer, nullptr);
  view.PlaySoundAtListener(kOrderSound);
}

// A waypoint or the final target as the queue's waypoint of its kind.
void PostOrderTarget(const CKaisenButai& unit, const KaisenOrderTarget& target) {
  CKaisenCommandQueue& queue = GetKaisenCommandQueue();
  // The unit is tested first, then the object, then the point; a default target posts nothing.
  if (target.unit != nullptr) {
    queue.PostAddWaypointUnit(unit, *target.unit, true);
  } else if (target.object != nullptr) {
    // The cast relies on the object being a castle core, the one kind of object UpdateTarget
    // stores in a target.
    const auto* core = static_cast<const CKaisenCastleCore*>(target.object);
    queue.PostAddWaypointObject(unit, core->id, true);
  } else if (target.IsPoint()) {
    queue.PostAddWaypointPoint(unit, target.point.x, target.point.y, true);
  }
}

}  // namespace

void SelectionController::IssueOrder(const KaisenOrderTarget& target) {
  CKaisenButai* selected = GetSelectedUnit();
  if (selected != nullptr) IssueOrderToUnit(*selected, target);
  const CBattleRangeSelect& range = GetBattleRangeSelect();
  if (range.HasGroup()) {
    for (std::int32_t i = 0; i < 32; ++i) {
      if ((range.GroupMask() >> i & 1u) == 0) continue;
      CKaisenButai* member = GetUnitManager().GetUnit(i);
      // The selected unit has had its order above and is skipped, and an index without a unit
      // gives null.
      if (member != nullptr && member != selected) IssueOrderToUnit(*member, target);
    }
  }
  // Cleared only after the last unit, since every unit's order walks the same waypoint list. Reset
  // comes at the end because it drops the selection and the group read above.
  waypoints_.Clear();
  orderMode_ = 0;
  Reset();
}

void SelectionController::IssueOrderToUnit(CKaisenButai& unit, const KaisenOrderTarget& target) {
  if (!IsCommandable(&unit)) return;
  AnnounceOrder(unit);
  // Lives to the end of the function, so every command posted below falls within it.
  const KaisenPlayerOrderScope playerOrders;
  CKaisenCommandQueue& queue = GetKaisenCommandQueue();
  // The stop goes first, then the waypoints in the order they were queued, then the final target.
  queue.PostStop(unit, true);
  for (auto* node = waypoints_.Head(); node != nullptr; node = node->next)
    PostOrderTarget(unit, node->payload);
  PostOrderTarget(unit, target);
  // A stay order keeps the unit's present heading. In a group, the selected unit's position is
  // sent to all, so a member standing elsewhere fails the equality and gets a plain move to that
  // point.
  if (target.IsPoint() && waypoints_.Count() == 0 && target.point == unit.position)
    queue.PostSetForcedDirection(unit, unit.heading.x, unit.heading.y, true);
  queue.PostSetHoldMode(unit, orderMode_, true);
}

SelectionController& GetSelectionController() {
  static SelectionController controller;
  return controller;
}
