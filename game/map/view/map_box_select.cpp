// The box selection controller and the rectangle drawer.
#include "game/map/view/map_box_select.h"

#include "engine/core/system.h"
#include "engine/gfx/graphics_device.h"
#include "game/army/butai.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_view_hooks.h"
#include "game/map/view/screen_base.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/hud/main_hud.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world.h"
#include "platform/win/window.h"

#include <algorithm>
#include <limits>
#include <new>

namespace {

namespace bs = box_select;
namespace win = plat::win;

constexpr obgl::S_ALLOCATION_TAG kBoxSelectTag{43, 0};
// The controller's lists hold at most as many units as the world has.
constexpr std::size_t kBoxSelectListReserve = 1024;

// The platform's key table: the SDL driver keeps it from events, tests inject it.
bool IsBoxKeyDown(int vk) { return (win::GetAsyncKeyState(vk) & 0x8000) != 0; }

// All four edges count as inside, so a flat drag with top equal to bottom can still hit a point.
// The rectangle must be ordered, as DragRect returns it.
bool BoxContains(const CRect& r, CPoint p) {
  return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// Squared distances are enough for comparing and need no root. The products are 64-bit: a
// difference of 50,000 gives 2,500,000,000, which a signed 32-bit value could not hold.
std::int64_t BoxDistanceSquared(CPoint a, CPoint b) {
  const std::int64_t dx = a.x - b.x;
  const std::int64_t dy = a.y - b.y;
  return dx * dx + dy * dy;
}

// The view and battle used when none is set.
CGameViewBoxSelectView& ProgramBoxSelectView() {
  static CGameViewBoxSelectView view;
  return view;
}
CNoBattleUnits& ProgramBoxSelectBattle() {
  static CNoBattleUnits battle;
  return battle;
}

// Null until the system exists; Init and CreateSelectionRectDrawer both check for that.
obgl::IMemoryAllocator* BoxSelectSystemAllocator() {
  obgl::CDX9System* system = obgl::CDX9System::Get();
  return system != nullptr ? &system->GetSystemAllocator() : nullptr;
}

CMapBoxSelect* gBoxSelect = nullptr;
SelectionRectDrawer* gSelectionRectDrawer = nullptr;
// The allocator the drawer's memory came from, kept so that DestroySelectionRectDrawer frees it
// through the same one.
obgl::IMemoryAllocator* gSelectionRectAllocator = nullptr;

}  // namespace

// ---- The program's view ------------------------------------------------------------------

bool CGameViewBoxSelectView::GameViewExists() { return GetRootScreenBase() != nullptr; }

// With no root screen this reports the level that forbids selecting, so OnPress refuses and
// OnFrame resets without a separate test.
std::int32_t CGameViewBoxSelectView::ZoomLevel() {
  CScreenBase* view = GetRootScreenBase();
  return view != nullptr ? view->GetActiveCamera().GetZoomLevel() : bs::kNoSelectZoomLevel;
}

bool CGameViewBoxSelectView::IsCommandPanelOpen() {
  return GetMapViewHooks().IsCommandPanelActive();
}

bool CGameViewBoxSelectView::AcceptsMapInput() { return GetMainHud().IsMapInputAllowed(); }

// On false *view is left untouched, so callers have to give up instead of projecting with it.
bool CGameViewBoxSelectView::GetScreenView(MapScreenView* view) {
  CStageRoot* root = GetStageRoot();
  if (root == nullptr || root->GetDevice() == nullptr) return false;
  *view = MakeMapScreenView(root->GetCamera(), root->GetDevice()->GetViewport());
  return true;
}

void CGameViewBoxSelectView::DrawRect(const CRect& rect, std::uint32_t colour) {
  if (const SelectionRectDrawer* drawer = GetSelectionRectDrawer()) drawer->DrawRect(rect, colour);
}

bool CNoBattleUnits::IsRunning() { return IsKaisenRunning(); }

bool IsBoxSelectableUnit(const CButai& unit) { return !unit.IsKokujinButai(); }

// ---- The controller ----------------------------------------------------------------------

CMapBoxSelect::CMapBoxSelect() {
  candidates_.reserve(kBoxSelectListReserve);
  chosen_.reserve(kBoxSelectListReserve);
}

CMapBoxSelect::~CMapBoxSelect() { Release(); }

// Starts from Release, so a second call drops the earlier lists. The second list is only tried
// when the first succeeded, and a failure leaves the state idle.
bool CMapBoxSelect::Init(obgl::IMemoryAllocator* allocator) {
  Release();
  if (allocator == nullptr) return false;
  const bool taken = battleCandidates_.Init(bs::kBattleListNodes, allocator) != 0 &&
                     battleChosen_.Init(bs::kBattleListNodes, allocator) != 0;
  if (taken) Reset();
  return taken;
}

void CMapBoxSelect::Release() {
  battleCandidates_.Release();
  battleChosen_.Release();
  candidates_.clear();
  chosen_.clear();
  state_ = bs::State::kIdle;
}

IBoxSelectView& CMapBoxSelect::View() const {
  return view_ != nullptr ? *view_ : ProgramBoxSelectView();
}

IBoxSelectBattle& CMapBoxSelect::Battle() const {
  return battle_ != nullptr ? *battle_ : ProgramBoxSelectBattle();
}

// Empties the lists but keeps the battle lists' nodes for the next drag, unlike Release.
// pressPoint_ keeps its old value; OnFrame reads it only after a new press has set it.
void CMapBoxSelect::Reset() {
  candidates_.clear();
  chosen_.clear();
  battleCandidates_.Clear();
  battleChosen_.Clear();
  state_ = bs::State::kIdle;
}

// kSelected is not counted: once a choice is made, OnFrame no longer looks for the button's
// release.
bool CMapBoxSelect::IsSelecting() const {
  return state_ == bs::State::kPressed || state_ == bs::State::kDragging ||
         state_ == bs::State::kShiftReleased;
}

void CMapBoxSelect::OnPress(CPoint cursor) {
  IBoxSelectView& view = View();
  if (!view.GameViewExists() || !IsBoxKeyDown(win::VK_SHIFT) || view.IsCommandPanelOpen() ||
      view.ZoomLevel() == bs::kNoSelectZoomLevel || view.IsMapFocusBlocking()) {
    return;
  }
  IBoxSelectBattle& battle = Battle();
  // A running battle decides by its own busy state; the HUD's map input permission is asked only
  // outside battle.
  const bool accepted = battle.IsRunning() ? !battle.IsSelectionBusy() : view.AcceptsMapInput();
  if (!accepted) return;
  state_ = bs::State::kPressed;
  pressPoint_ = cursor;
}

// Orders the corners, so a drag may go in any direction: a press at (300, 200) with the cursor at
// (100, 250) gives left 100, top 200, right 300, bottom 250.
CRect CMapBoxSelect::DragRect(CPoint cursor) const {
  return {std::min(pressPoint_.x, cursor.x), std::min(pressPoint_.y, cursor.y),
          std::max(pressPoint_.x, cursor.x), std::max(pressPoint_.y, cursor.y)};
}

void CMapBoxSelect::OnFrame(CPoint cursor) {
  IBoxSelectBattle& battle = Battle();
  // Checked before anything else, so a drag in progress is dropped, and so is a finished
  // selection's record.
  if (View().ZoomLevel() == bs::kNoSelectZoomLevel ||
      (battle.IsRunning() && battle.IsSelectionBusy())) {
    Reset();
    return;
  }
  // Movement below the threshold stays a plain press, which OnRelease discards. Once reached, the
  // drag holds even if the cursor returns to the press point.
  if (state_ == bs::State::kPressed &&
      BoxDistanceSquared(cursor, pressPoint_) >= bs::kDragDistanceSquared) {
    state_ = bs::State::kDragging;
  }
  if (state_ == bs::State::kDragging) {
    if (IsBoxKeyDown(win::VK_SHIFT)) {
      View().DrawRect(DragRect(cursor), bs::kRectColour);
      Collect(cursor);
    } else {
      // There is no way back to kDragging from here: pressing shift again does not resume the box,
      // and the button's release then resets it.
      state_ = bs::State::kShiftReleased;
    }
  }
  // Comes last so that it sees this frame's state: a press that became a drag just above can
  // finish in the same frame.
  if (IsSelecting() && !IsBoxKeyDown(win::VK_LBUTTON)) OnRelease(cursor);
}

void CMapBoxSelect::Collect(CPoint cursor) {
  const CRect rect = DragRect(cursor);
  if (Battle().IsRunning())
    CollectBattle(rect);
  else
    CollectStrategy(rect);
}

void CMapBoxSelect::CollectBattle(const CRect& rect) {
  // Cleared before the view is asked for, so a failure below leaves no candidates from an earlier
  // frame.
  battleCandidates_.Clear();
  MapScreenView screen;
  if (!View().GetScreenView(&screen)) return;
  IBoxSelectBattle& battle = Battle();
  const std::int32_t count = battle.UnitCount();
  for (std::int32_t unit = 0; unit < count; ++unit) {
    Vector4 world;
    if (!battle.CandidatePosition(unit, &world)) continue;
    const gfx9::POINT p = WorldToScreen(screen, world);
    const CPoint at{p.x, p.y};
    if (!BoxContains(rect, at)) continue;
    // A full list ignores the rest: the first 18 found are considered.
    CNodeListPool<BattleCandidate>::Node* node = battleCandidates_.Take(true);
    if (node == nullptr) break;
    node->payload = {unit, at};
  }
}

void CMapBoxSelect::CollectStrategy(const CRect& rect) {
  candidates_.clear();
  const std::int32_t level = View().ZoomLevel();
  if (level == bs::kNoSelectZoomLevel) return;
  if (level == bs::kMiniMapZoomLevel) {
    // The markers already carry positions comparable with the rectangle, so this level needs
    // neither the world nor a projection.
    for (const MiniMapArmyMarker& marker : View().MiniMapArmyMarkers()) {
      // The activity test stands before the selectable test because the latter dereferences the
      // unit.
      if (IsActiveMapObject(marker.unit) && IsBoxSelectableUnit(*marker.unit) &&
          BoxContains(rect, marker.position)) {
        candidates_.push_back({marker.unit, marker.position});
      }
    }
    return;
  }
  CWorld* world = GetWorld();
  MapScreenView screen;
  if (world == nullptr || !View().GetScreenView(&screen)) return;
  ISimMapView& map = GetSimMapView();
  for (CButai* unit : world->GetButaiList()) {
    if (!IsActiveMapObject(unit) || !map.IsButaiDisplayed(unit) || !IsBoxSelectableUnit(*unit))
      continue;
    WorldPoint position;
    // The displayed position is used, so the box is tested against where the unit is shown. A unit
    // without one is passed over.
    if (!map.GetButaiDisplayPosition(unit, position)) continue;
    // The fourth component is 1 because this is a point, which the view's translation must affect.
    const gfx9::POINT p =
        WorldToScreen(screen, {float(position.x), float(position.y), float(position.z), 1.0f});
    const CPoint at{p.x, p.y};
    if (BoxContains(rect, at)) candidates_.push_back({unit, at});
  }
}

void CMapBoxSelect::OnRelease(CPoint cursor) {
  // The state is kept while the panel is open, so OnFrame calls this again each frame as long as
  // the button stays up.
  if (View().IsCommandPanelOpen()) return;
  // Only a drag with shift still held selects. A plain click or a drag whose shift was let go ends
  // in Reset, while a finished selection is left alone.
  if (state_ != bs::State::kDragging || !IsBoxKeyDown(win::VK_SHIFT)) {
    if (state_ != bs::State::kSelected) Reset();
    return;
  }
  // Collected again with the release position, so the choice matches the final rectangle and not
  // the one of an earlier frame.
  Collect(cursor);
  if (Battle().IsRunning())
    FinishBattle(cursor);
  else
    FinishStrategy(cursor);
}

std::vector<std::int32_t> CMapBoxSelect::BattleChosenUnits() const {
  std::vector<std::int32_t> units;
  for (auto* n = battleChosen_.Head(); n != nullptr; n = n->next) units.push_back(n->payload.unit);
  return units;
}

// Keeps the candidates that are alive now, then selects the one nearest the cursor. The chosen
// list retains all the living ones for BattleChosenUnits.
void CMapBoxSelect::FinishBattle(CPoint cursor) {
  IBoxSelectBattle& battle = Battle();
  battleChosen_.Clear();
  for (auto* n = battleCandidates_.Head(); n != nullptr; n = n->next) {
    if (!battle.IsAlive(n->payload.unit)) continue;
    CNodeListPool<BattleCandidate>::Node* node = battleChosen_.Take(true);
    if (node == nullptr) break;
    node->payload = n->payload;
  }
  battleCandidates_.Clear();
  const BattleCandidate* best = nullptr;
  std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
  for (auto* n = battleChosen_.Head(); n != nullptr; n = n->next) {
    const std::int64_t d = BoxDistanceSquared(n->payload.screen, cursor);
    // The strict comparison keeps the first on ties: squared distances 25, 9, 9 select the second
    // unit. best points into a node of battleChosen_, so that list must not be cleared before
    // Select.
    if (d < bestDistance) {
      best = &n->payload;
      bestDistance = d;
    }
  }
  // A box with no living unit in it also drops the selection the battle had before.
  if (best == nullptr) {
    Reset();
    battle.ClearSelection();
    return;
  }
  battle.Select(best->unit);
  state_ = bs::State::kSelected;
}

void CMapBoxSelect::FinishStrategy(CPoint cursor) {
  chosen_.clear();
  // Tested again although Collect has just done so; only units passing here can become the command
  // target.
  for (const Candidate& c : candidates_)
    if (IsActiveMapObject(c.unit) && IsBoxSelectableUnit(*c.unit)) chosen_.push_back(c);
  candidates_.clear();
  // A group head wins over any unit without the flag; then the nearest, the first on ties.
  const Candidate* best = nullptr;
  bool bestFlagged = false;
  std::int64_t bestDistance = 0;
  for (const Candidate& c : chosen_) {
    const bool flagged = c.unit->HasFlags(bs::kPriorityFlag);
    const std::int64_t d = BoxDistanceSquared(c.screen, cursor);
    // Example: an unflagged unit at squared distance 4 loses to a flagged one at 900, and a second
    // flagged one at 400 then beats that. bestDistance is not read while best is null, so its
    // starting 0 does not matter.
    if (best == nullptr || (flagged && !bestFlagged) ||
        (flagged == bestFlagged && d < bestDistance)) {
      // Points into chosen_, which must not grow or shrink until best has been used below.
      best = &c;
      bestFlagged = flagged;
      bestDistance = d;
    }
  }
  if (best == nullptr) {
    Reset();
    ClearCmdTargetInCurrentScene();
    return;
  }
  SetCmdTargetInCurrentScene(best->unit);
  state_ = bs::State::kSelected;
}

// The strategy lists hold plain unit pointers, so an object has to be removed here before it is
// destroyed. The battle lists hold unit numbers and are not searched.
void CMapBoxSelect::Remove(const CMapObject* object) {
  const auto same = [object](const Candidate& c) {
    return static_cast<const CMapObject*>(c.unit) == object;
  };
  std::erase_if(candidates_, same);
  std::erase_if(chosen_, same);
  // During a drag the state stays as it is even when no candidate is left, since the next Collect
  // fills the list anew.
  if (state_ == bs::State::kSelected && chosen_.empty()) Reset();
}

void CreateBoxSelect() {
  if (gBoxSelect != nullptr) return;
  gBoxSelect = new CMapBoxSelect();
  gBoxSelect->Init(BoxSelectSystemAllocator());
}

void DestroyBoxSelect() {
  delete gBoxSelect;
  gBoxSelect = nullptr;
}

CMapBoxSelect* GetBoxSelect() { return gBoxSelect; }

bool IsBoxSelecting() { return gBoxSelect != nullptr && gBoxSelect->IsSelecting(); }

// ---- The rectangle drawer ----------------------------------------------------------------

SelectionRectDrawer::~SelectionRectDrawer() { Unregister(); }

// Takes effect once: while a registry is held, further calls are ignored. The registry has to stay
// alive until Unregister, which calls it through the stored pointer.
void SelectionRectDrawer::Register(CDeviceObjectRegistry* registry) {
  if (registry_ != nullptr || registry == nullptr) return;
  registry->Register(this);
  registry_ = registry;
}

void SelectionRectDrawer::Unregister() {
  if (registry_ == nullptr) return;
  registry_->Unregister(this);
  // Forgetting the registry makes a repeated call harmless, such as the destructor's after an
  // explicit Unregister.
  registry_ = nullptr;
}

// Draws the outline as four lines, each starting where the last ended: left, bottom, right, top.
// The inside is not filled.
void SelectionRectDrawer::DrawRect(const CRect& rect, std::uint32_t colour) const {
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  if (device == nullptr) return;
  const float l = float(rect.left), t = float(rect.top);
  const float r = float(rect.right), b = float(rect.bottom);
  device->DrawLine2D(l, t, l, b, colour, 0.0f);
  device->DrawLine2D(l, b, r, b, colour, 0.0f);
  device->DrawLine2D(r, b, r, t, colour, 0.0f);
  device->DrawLine2D(r, t, l, t, colour, 0.0f);
}

void CreateSelectionRectDrawer() {
  if (gSelectionRectDrawer != nullptr) return;
  obgl::IMemoryAllocator* allocator = BoxSelectSystemAllocator();
  if (allocator == nullptr) return;
  void* memory = allocator->Allocate(sizeof(SelectionRectDrawer), kBoxSelectTag);
  if (memory == nullptr) return;
  gSelectionRectDrawer = new (memory) SelectionRectDrawer();
  gSelectionRectAllocator = allocator;
  // Registration needs a stage with a device. Without one the drawer is still kept, and DrawRect
  // looks up the graphics device by itself.
  CStageRoot* root = GetStageRoot();
  if (root != nullptr && root->GetDevice() != nullptr)
    gSelectionRectDrawer->Register(root->DeviceRegistry());
}

void DestroySelectionRectDrawer() {
  if (gSelectionRectDrawer == nullptr) return;
  // The object was built by placement new, so its destructor is called by hand. It must run before
  // Free because it unregisters the drawer from the registry.
  gSelectionRectDrawer->~SelectionRectDrawer();
  gSelectionRectAllocator->Free(gSelectionRectDrawer);
  gSelectionRectDrawer = nullptr;
  gSelectionRectAllocator = nullptr;
}

SelectionRectDrawer* GetSelectionRectDrawer() { return gSelectionRectDrawer; }
