// map_overlay: the shared base of the interface pieces that float over the 3D strategy map
// next to a castle, a facility or an army (the diplomacy reply balloons, pieces of the HUD).
// Not a widget: a group of draw elements anchored to one map object, projected from the
// object's world position to the screen every frame, hidden while the object is off the map,
// dimmed while the object is in the game state's object list and fed by one open / close
// request word shared by all overlays.
//
// map_highlight is the one reference to the map object whose 3D model is shown highlighted;
// base_map_marker ties a base to its cell of the stage's map grid.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/world/entity_ref.h"
#include "lib/owinsys/types/geometry.h"

class CBushou;
class CButai;
class CKyoten;
class CMapObject;
class CShisetsuObj;
class draw_element;

// ---- The shared open / close request word ----------------------------------------------------
namespace overlay_popup {
inline constexpr int32_t kIdle = 0;
inline constexpr int32_t kOpenRequested = 0x1;
inline constexpr int32_t kClosing = 0x4;
inline constexpr int32_t kSticky = 0x200;
}  // namespace overlay_popup

int32_t GetOverlayPopupState();
// The HUD sets the word back to idle.
void SetOverlayPopupState(int32_t state);
// Taken only while the word is idle or closing: it becomes 0x201 (sticky) or 0x1.
bool RequestOverlayOpen(bool sticky);

class map_overlay {
 public:
  static constexpr int32_t kCountdownIdle = -1;
  static constexpr int32_t kCountdownStart = 3;
  static constexpr uint8_t kDefaultAlpha = 128;
  static constexpr uint8_t kListedAlpha = 32;

  map_overlay() = default;
  virtual ~map_overlay() = default;
  map_overlay(const map_overlay&) = delete;
  map_overlay& operator=(const map_overlay&) = delete;

  virtual int32_t GetKind() const { return 0; }
  virtual int32_t GetTag() const { return tag_; }
  virtual void OnFrame() {}
  virtual void Reset() { target_valid_ = 0; }
  virtual void SetTarget(CMapObject* target);
  virtual void OnTargetHook() {}
  virtual void Draw();
  virtual void DrawElements();
  virtual bool IsVisible() const { return true; }
  virtual bool FilterElement(int32_t index) const {
    static_cast<void>(index);
    return false;
  }
  virtual void PreDraw() {}
  virtual bool UpdateShown();
  virtual bool HitTest(CPoint point) const;
  virtual bool IsTargetSelected() const;
  virtual bool IsTargetCurrent() const;

  // What each derived class provides: its elements and, per element, a relayout flag, where
  // it was last placed, where it should be and its offset from the anchor.
  virtual draw_element* const* Elements() const = 0;
  virtual int32_t* DirtyFlags() = 0;
  virtual CPoint* AppliedPositions() = 0;
  virtual CPoint* WantedPositions() = 0;
  virtual CPoint* ElementOffsets() = 0;
  virtual int32_t ElementCount() const = 0;
  virtual void PlaceElement(int32_t index, CPoint position) = 0;

  virtual void Refresh();
  virtual void LayoutDirty();
  virtual void SetScreenPosition(CPoint point);
  virtual bool ComputeScreenPosition(CPoint* out);

  // The element hit tests use, the one whose size centres the overlay, the one whose alpha
  // reaching 0 ends an idle overlay.
  virtual draw_element* MainElement() const = 0;
  virtual draw_element* AnchorElement() const = 0;
  virtual draw_element* FadeElement() const = 0;

  virtual void SetHiddenAndDim(bool hidden);
  virtual bool KeepsAlpha(int32_t index) const { return index >= 0 && index < ElementCount(); }
  virtual void MoveElement(int32_t index, int32_t x, int32_t y);
  virtual uint8_t DefaultAlpha() const { return kDefaultAlpha; }

  // The anchor element's place and size (false without one).
  bool GetAnchorRect(CRect* out) const;
  // Minus half the anchor element's size, (0, 0) without one.
  CPoint GetCentreOffset() const;

  CMapObject* GetTarget() const { return target_; }
  CBushou* GetOfficer() const { return officer_; }
  CMapObject* GetRelated() const { return related_; }
  CPoint GetScreenPosition() const { return screen_pos_; }
  bool IsTargetValid() const { return target_valid_ != 0; }
  bool IsShown() const { return shown_ != 0; }
  bool IsOverlayEnabled() const { return overlay_enabled_ != 0; }
  void SetOverlayEnabled(bool on) { overlay_enabled_ = on ? 1 : 0; }
  float GetDistance() const { return distance_; }
  int32_t GetCloseCountdown() const { return close_countdown_; }
  int32_t GetOpenCountdown() const { return open_countdown_; }

 protected:
  // Words the derived overlays keep; every one starts at 0 (the last one at -1).
  std::array<int32_t, 8> derived_words_{};
  int32_t derived_marker_ = -1;
  int32_t tag_ = 0;

 private:
  bool IsElementDrawable(int32_t index) const;
  void MoveElementBy(int32_t index, CPoint delta);

  CPoint screen_pos_{0, 0};
  int32_t target_valid_ = 0;
  int32_t overlay_enabled_ = 1;
  int32_t shown_ = 0;
  int32_t shown_extra_ = 0;
  CMapObject* target_ = nullptr;
  CBushou* officer_ = nullptr;
  CMapObject* related_ = nullptr;
  float distance_ = 0.0f;
  int32_t close_countdown_ = kCountdownIdle;
  int32_t open_countdown_ = kCountdownIdle;
};

// ---- The map highlight ------------------------------------------------------------------------
// The one map object whose model is drawn highlighted: a facility, a base or an army unit (a
// unit is remembered without any model highlight).
class map_highlight {
 public:
  // Clears the model highlight of what is held, then forgets it.
  void Clear();
  void SetBase(CKyoten* base);
  void SetFacility(CShisetsuObj* facility);
  void SetEntity(const CEntityRef& ref);
  const CEntityRef& Get() const { return ref_; }

 private:
  void SetFacilityModel(const CShisetsuObj* facility, bool on);

  CEntityRef ref_;
};

// Made at the program's start and deleted at its end; CreateMapHighlight answers false when
// one exists already.
bool CreateMapHighlight();
void DestroyMapHighlight();
void ClearMapHighlight();
// Null while none exists.
map_highlight* GetMapHighlight();

// Keeps twelve instances of the map effect of the base markers in reserve once the map effect
// manager is ready.
void ReserveMarkerEffects();

// ---- The base's map grid cell -------------------------------------------------------------------
// The stage's cell table as the marker sees it: its size and the set of marked cells.
struct map_cell_table {
  int32_t columns = 0;
  int32_t rows = 0;
  std::vector<bool> marked;
};

class base_map_marker {
 public:
  base_map_marker() = default;
  // The grid cell of the base's map position (null base: no cell). Coordinates are taken as
  // unsigned, so a negative one lands on the last row or column.
  void SetBase(const CKyoten* base, const map_cell_table* table, int32_t gridX, int32_t gridY);
  bool IsCellMarked() const;
  const CKyoten* GetBase() const { return base_; }
  // -1 without a cell.
  int32_t GetCellIndex() const { return cell_; }

 private:
  const CKyoten* base_ = nullptr;
  const map_cell_table* table_ = nullptr;
  int32_t cell_ = -1;
};
