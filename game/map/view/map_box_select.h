// The box selection: with Shift held, a left drag over the map draws a rectangle and, on
// release, picks the army unit inside it nearest to the cursor (on the strategy map a unit
// carrying the group-head flag 0x800 wins over any without it). CMapBoxSelect is fed by the
// game view's left-button-down, its draw step and its left-button-up; it reads Shift and the
// left button from the platform's key state (which tests inject), never from the operating
// system at call time. A field battle selects over its own units through IBoxSelectBattle.
// SelectionRectDrawer draws the rectangle as four 2D lines.
#pragma once

#include "engine/core/memory_allocator.h"
#include "engine/math/matrix_builders.h"
#include "game/core/bucketed_node_pool.h"
#include "game/map/view/map_projection.h"
#include "lib/owinsys/app/device_objects.h"
#include "lib/owinsys/types/geometry.h"

#include <cstdint>
#include <span>
#include <vector>

class CButai;
class CMapObject;

namespace box_select {
enum class State : std::int32_t {
  kIdle = 0,
  kPressed = 1,
  kDragging = 2,
  kShiftReleased = 3,
  kSelected = 4,
};
// A press becomes a drag once the cursor is this far away (squared pixels).
inline constexpr std::int32_t kDragDistanceSquared = 64;
inline constexpr std::uint32_t kRectColour = 0xFF00FFFF;
inline constexpr std::uint32_t kBattleListNodes = 18;
// The zoom level of the whole-map view, where nothing is selected, and the mini map's.
inline constexpr std::int32_t kNoSelectZoomLevel = 5;
inline constexpr std::int32_t kMiniMapZoomLevel = 4;
// The strategy map prefers the head of a group.
inline constexpr std::uint32_t kPriorityFlag = 0x800;
}  // namespace box_select

// An army marker of the mini map: its unit and its screen position.
struct MiniMapArmyMarker {
  CButai* unit = nullptr;
  CPoint position;
};

// What the controller reads of the game view around it. The program's answer
// (CGameViewBoxSelectView) reads the root game view, its camera, the HUD and the stage.
class IBoxSelectView {
 public:
  virtual bool GameViewExists() = 0;
  virtual std::int32_t ZoomLevel() = 0;
  virtual bool IsCommandPanelOpen() = 0;
  // The command screens' map-focus object is in its mode 2.
  virtual bool IsMapFocusBlocking() = 0;
  // The strategy scene takes map input now.
  virtual bool AcceptsMapInput() = 0;
  // The camera and viewport the units are projected with; false without a stage.
  virtual bool GetScreenView(MapScreenView* view) = 0;
  // The mini map's army markers (zoom level 4).
  virtual std::span<const MiniMapArmyMarker> MiniMapArmyMarkers() = 0;
  virtual void DrawRect(const CRect& rect, std::uint32_t colour) = 0;

 protected:
  ~IBoxSelectView() = default;
};

class CGameViewBoxSelectView final : public IBoxSelectView {
 public:
  bool GameViewExists() override;
  std::int32_t ZoomLevel() override;
  bool IsCommandPanelOpen() override;
  // The command screens keep no map-focus object yet: it never blocks.
  bool IsMapFocusBlocking() override { return false; }
  bool AcceptsMapInput() override;
  bool GetScreenView(MapScreenView* view) override;
  // The HUD's mini map shows no army markers yet.
  std::span<const MiniMapArmyMarker> MiniMapArmyMarkers() override { return {}; }
  void DrawRect(const CRect& rect, std::uint32_t colour) override;
};

// What the box selection asks of a running field battle: its units by index in the battle
// unit manager's list, the battle selection and its busy flag.
class IBoxSelectBattle {
 public:
  virtual bool IsRunning() = 0;
  virtual bool IsSelectionBusy() = 0;
  virtual std::int32_t UnitCount() = 0;
  // A unit that is valid, alive and carries flag 0x4000 gives its world position.
  virtual bool CandidatePosition(std::int32_t unit, Vector4* world) = 0;
  virtual bool IsAlive(std::int32_t unit) = 0;
  // The unit's group becomes the battle selection and the busy flag is cleared.
  virtual void Select(std::int32_t unit) = 0;
  virtual void ClearSelection() = 0;

 protected:
  ~IBoxSelectBattle() = default;
};

// Until the field battle's unit manager exists: a running battle has no units to select.
class CNoBattleUnits final : public IBoxSelectBattle {
 public:
  bool IsRunning() override;
  bool IsSelectionBusy() override { return false; }
  std::int32_t UnitCount() override { return 0; }
  bool CandidatePosition(std::int32_t, Vector4*) override { return false; }
  bool IsAlive(std::int32_t) override { return false; }
  void Select(std::int32_t) override {}
  void ClearSelection() override {}
};

// An army unit the box selection may pick: a unit that is not a tribe's.
bool IsBoxSelectableUnit(const CButai& unit);

class CMapBoxSelect {
 public:
  struct Candidate {
    CButai* unit;
    CPoint screen;
  };
  struct BattleCandidate {
    std::int32_t unit;
    CPoint screen;
  };

  CMapBoxSelect();
  CMapBoxSelect(const CMapBoxSelect&) = delete;
  CMapBoxSelect& operator=(const CMapBoxSelect&) = delete;
  ~CMapBoxSelect();

  // Takes the 18 nodes of each battle list; false when either fails.
  bool Init(obgl::IMemoryAllocator* allocator);
  void Release();

  void OnPress(CPoint cursor);
  void OnFrame(CPoint cursor);
  void OnRelease(CPoint cursor);
  // A unit that goes away leaves both lists; a selection left empty resets.
  void Remove(const CMapObject* object);
  // Pressed, dragging or dragging after Shift went up.
  bool IsSelecting() const;
  void Reset();

  // The view and the battle it reads (null: the program's).
  void SetView(IBoxSelectView* view) { view_ = view; }
  void SetBattle(IBoxSelectBattle* battle) { battle_ = battle; }

  box_select::State GetState() const { return state_; }
  CPoint PressPoint() const { return pressPoint_; }
  const std::vector<Candidate>& Candidates() const { return candidates_; }
  const std::vector<Candidate>& Chosen() const { return chosen_; }
  std::uint32_t BattleCandidateCount() const { return battleCandidates_.Count(); }
  std::uint32_t BattleChosenCount() const { return battleChosen_.Count(); }
  // The battle units (by index) of the final filter, in the order found.
  std::vector<std::int32_t> BattleChosenUnits() const;

 private:
  IBoxSelectView& View() const;
  IBoxSelectBattle& Battle() const;
  CRect DragRect(CPoint cursor) const;
  void Collect(CPoint cursor);
  void CollectBattle(const CRect& rect);
  void CollectStrategy(const CRect& rect);
  void FinishBattle(CPoint cursor);
  void FinishStrategy(CPoint cursor);

  IBoxSelectView* view_ = nullptr;
  IBoxSelectBattle* battle_ = nullptr;
  std::vector<Candidate> candidates_;
  std::vector<Candidate> chosen_;
  CNodeListPool<BattleCandidate> battleCandidates_;
  CNodeListPool<BattleCandidate> battleChosen_;
  box_select::State state_ = box_select::State::kIdle;
  CPoint pressPoint_{0, 0};
};

// Start-up and shutdown of the one controller (its nodes from the engine's system
// allocator); null while it does not exist.
void CreateBoxSelect();
void DestroyBoxSelect();
CMapBoxSelect* GetBoxSelect();
// Whether the controller exists and is selecting (the game view then does not pan).
bool IsBoxSelecting();

// The rectangle drawer: a device object of the stage's registry whose device hooks do
// nothing; it draws a rectangle outline as four 2D lines.
class SelectionRectDrawer final : public IDeviceObject {
 public:
  SelectionRectDrawer() = default;
  ~SelectionRectDrawer() override;
  SelectionRectDrawer(const SelectionRectDrawer&) = delete;
  SelectionRectDrawer& operator=(const SelectionRectDrawer&) = delete;

  gfx9::HRESULT CreateDeviceObjects() override { return 0; }
  gfx9::HRESULT RestoreDeviceObjects() override { return 0; }
  gfx9::HRESULT InvalidateDeviceObjects() override { return 0; }
  gfx9::HRESULT DeleteDeviceObjects() override { return 0; }

  // Listed in the registry (once) / taken off it.
  void Register(CDeviceObjectRegistry* registry);
  void Unregister();

  // Left edge down, bottom edge right, right edge up, top edge left, in the ARGB colour.
  void DrawRect(const CRect& rect, std::uint32_t colour) const;

 private:
  CDeviceObjectRegistry* registry_ = nullptr;
};

void CreateSelectionRectDrawer();
void DestroySelectionRectDrawer();
SelectionRectDrawer* GetSelectionRectDrawer();
