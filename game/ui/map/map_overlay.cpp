/*
 * Anchors groups of draw elements to map objects, and keeps one map object's model highlighted. An
 * overlay gets its object through SetTarget; UpdateShown then checks it and runs Refresh, which
 * advances the open and close countdowns from a request word that all overlays share.
 * ComputeScreenPosition only works out a point, and elements move once that point is given to
 * SetScreenPosition. The highlight switches its old model off before it takes a new reference, so
 * at most one object is held. The base marker turns a grid position into a cell index and looks it
 * up in the caller's table.
 */
#include "game/ui/map/map_overlay.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "game/army/butai.h"
#include "game/ui/elements/draw_element.h"
#include "game/ui/map/map_ui_seams.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/map/map_object.h"

namespace {

int32_t g_overlay_popup_state = overlay_popup::kIdle;
std::unique_ptr<map_highlight> g_map_highlight;

// The facility kinds the highlight treats apart: 5 is lit on its own model even when it
// belongs to a base, 7 is never lit.
constexpr int32_t kOverlayOwnModelFacilityKind = 5;
constexpr int32_t kOverlayUnlitFacilityKind = 7;
constexpr int32_t kMarkerEffectId = 40;
constexpr int32_t kMarkerEffectReserve = 12;

// The point the overlay hangs below: its anchor's projection is lifted by 10 x 12 px.
constexpr CPoint kOverlayProjectionLift{10, 12};

}  // namespace

int32_t GetOverlayPopupState() { return g_overlay_popup_state; }

void SetOverlayPopupState(int32_t state) { g_overlay_popup_state = state; }

bool RequestOverlayOpen(bool sticky) {
  // A pending open, sticky or not, refuses further requests. A closing word is overwritten, which
  // drops its closing bit, so the next Refresh starts the open countdown and cancels the close
  // one.
  if (g_overlay_popup_state != overlay_popup::kIdle &&
      g_overlay_popup_state != overlay_popup::kClosing)
    return false;
  g_overlay_popup_state = sticky ? (overlay_popup::kSticky | overlay_popup::kOpenRequested)
                                 : overlay_popup::kOpenRequested;
  return true;
}

// ---- map_overlay --------------------------------------------------------------------------------

void map_overlay::SetTarget(CMapObject* target) {
  // The lookups run only for a new target, but both countdowns are cancelled even when the same
  // target is set again.
  if (target != target_) {
    target_ = target;
    related_ = nullptr;
    officer_ = nullptr;
    target_valid_ = 0;
    if (IsActiveMapObject(target)) {
      officer_ = target->GetLeader();
      const map_target_facts facts = GetMapUiSeams().DescribeTarget(target);
      if (facts.stands_for_other) {
        // A target that stands for another object but gets no answer about it is its own related
        // object. The officer then comes from the related object, and is null when that object is
        // not active.
        related_ = facts.related_answers ? facts.related : target;
        officer_ = IsActiveMapObject(related_) ? related_->GetLeader() : nullptr;
      }
      target_valid_ = 1;
    }
  }
  close_countdown_ = kCountdownIdle;
  open_countdown_ = kCountdownIdle;
}

bool map_overlay::UpdateShown() {
  if (target_valid_ != 0 && IsActiveMapObject(target_)) {
    Refresh();
    shown_ = 1;
    shown_extra_ = 0;
    return true;
  }
  // A target that was valid but has left the map keeps shown_ as it was; only an overlay without a
  // valid target is marked as not shown here.
  if (target_valid_ == 0) shown_ = 0;
  shown_extra_ = 0;
  return false;
}

void map_overlay::Refresh() {
  IMapUiSeams& seams = GetMapUiSeams();
  if (!seams.HasGameView() || target_ == nullptr) return;
  officer_ = target_->GetLeader();
  const map_target_facts facts = seams.DescribeTarget(target_);
  // The leader was just read from the target itself, so it stands unless a related object is
  // named, whose leader, or null, replaces it.
  if (facts.related_answers) {
    related_ = facts.related;
    officer_ = IsActiveMapObject(related_) ? related_->GetLeader() : nullptr;
  }
  int32_t s = g_overlay_popup_state;
  // Starting one countdown stops the other, so the two never run together after a request. A start
  // at 3 is already lowered to 2 in this same call and reaches the idle value -1 on the fourth.
  if ((s & overlay_popup::kOpenRequested) != 0 && open_countdown_ == kCountdownIdle) {
    open_countdown_ = kCountdownStart;
    close_countdown_ = kCountdownIdle;
  }
  if ((s & overlay_popup::kClosing) != 0 && close_countdown_ == kCountdownIdle) {
    close_countdown_ = kCountdownStart;
    open_countdown_ = kCountdownIdle;
  }
  if (open_countdown_ >= 0) --open_countdown_;
  if (close_countdown_ >= 0) --close_countdown_;
  const draw_element* fade = FadeElement();
  // An idle word whose fade element has become fully transparent turns to closing. The test comes
  // after the countdown code, so the close countdown starts with the next Refresh, and every
  // overlay sees the change.
  if (s == overlay_popup::kIdle && fade != nullptr && fade->GetAlpha() == 0) {
    s = overlay_popup::kClosing;
    g_overlay_popup_state = s;
  }
}

bool map_overlay::IsElementDrawable(int32_t index) const {
  const draw_element* e = Elements()[index];
  return e != nullptr && !e->IsHidden();
}

void map_overlay::Draw() {
  IMapUiSeams& seams = GetMapUiSeams();
  // A hidden or disabled overlay is still drawn while effect tasks run and its target is held;
  // otherwise drawing stops here.
  if (shown_ == 0 || overlay_enabled_ == 0) {
    if (!seams.AreEffectTasksRunning() || target_ == nullptr || !seams.DescribeTarget(target_).held)
      return;
  }
  if (!seams.IsDrawEverything() && !IsActiveMapObject(target_)) return;
  if (!IsVisible()) return;
  PreDraw();
  for (int32_t i = 0; i < ElementCount(); ++i)
    if (IsElementDrawable(i)) Elements()[i]->Draw();
}

void map_overlay::DrawElements() {
  // Layout comes first so that moved elements are drawn in their new place. FilterElement refuses
  // every index by default, so a class must override it for this method to draw anything.
  LayoutDirty();
  for (int32_t i = 0; i < ElementCount(); ++i)
    if (IsElementDrawable(i) && FilterElement(i)) Elements()[i]->Draw();
}

bool map_overlay::HitTest(CPoint point) const {
  if (shown_ == 0 || overlay_enabled_ == 0 || !IsVisible()) return false;
  const draw_element* main = MainElement();
  if (main == nullptr) return false;
  const int32_t x = int32_t(main->GetX());
  const int32_t y = int32_t(main->GetY());
  // The right and bottom edges are outside: an element at x 100 with width 50 is hit from 100 to
  // 149.
  return x <= point.x && point.x < x + main->GetWidth() && y <= point.y &&
         point.y < y + main->GetHeight();
}

bool map_overlay::IsTargetSelected() const {
  // Without the null test, an overlay with no target would count as selected whenever nothing is
  // selected.
  return target_ != nullptr && GetMapUiSeams().GetSelectedObject() == target_;
}

bool map_overlay::IsTargetCurrent() const {
  return target_ != nullptr && GetMapUiSeams().GetCurrentObject() == target_;
}

void map_overlay::LayoutDirty() {
  int32_t* dirty = DirtyFlags();
  for (int32_t i = 0; i < ElementCount(); ++i) {
    // A hidden element keeps its flag, so its layout is made up for once it is visible again.
    if (dirty[i] == 0 || !IsElementDrawable(i)) continue;
    Elements()[i]->Layout(nullptr);
    dirty[i] = 0;
  }
}

void map_overlay::MoveElementBy(int32_t index, CPoint delta) {
  draw_element* e = Elements()[index];
  if (e != nullptr) e->MoveBy(float(delta.x), float(delta.y));
}

void map_overlay::SetScreenPosition(CPoint point) {
  const bool moved = point != screen_pos_;
  CPoint* applied = AppliedPositions();
  CPoint* wanted = WantedPositions();
  int32_t* dirty = DirtyFlags();
  for (int32_t i = 0; i < ElementCount(); ++i) {
    if (!moved && wanted[i] == applied[i]) continue;
    // The step joins the element's own pending shift with the overlay's movement. With wanted 5,
    // applied 2 and the overlay going from 100 to 110, the element moves by 13. Unless
    // PlaceElement brings applied up to wanted, the next call adds the pending 3 again.
    const CPoint delta(wanted[i].x - applied[i].x + point.x - screen_pos_.x,
                       wanted[i].y - applied[i].y + point.y - screen_pos_.y);
    MoveElementBy(i, delta);
    PlaceElement(i, wanted[i]);
    dirty[i] = 1;
  }
  // Stored last, because each step in the loop is measured from the old position.
  screen_pos_ = point;
}

void map_overlay::MoveElement(int32_t index, int32_t x, int32_t y) {
  CPoint* applied = AppliedPositions();
  CPoint* wanted = WantedPositions();
  CPoint* offsets = ElementOffsets();
  // Changing the offset is expressed as an error in the applied position. With applied and wanted
  // both 50 and the offset going from 10 to 14, applied becomes 46 and the element moves by +4,
  // while wanted stays the same.
  applied[index].x += offsets[index].x - x;
  applied[index].y += offsets[index].y - y;
  offsets[index] = CPoint(x, y);
  if (wanted[index] == applied[index]) return;
  MoveElementBy(index,
                CPoint(wanted[index].x - applied[index].x, wanted[index].y - applied[index].y));
  PlaceElement(index, wanted[index]);
  DirtyFlags()[index] = 1;
}

bool map_overlay::ComputeScreenPosition(CPoint* out) {
  if (target_ == nullptr) return false;
  IMapUiSeams& seams = GetMapUiSeams();
  const map_camera_view camera = seams.GetCamera();
  const map_target_facts facts = seams.DescribeTarget(target_);
  gfx9::D3DXVECTOR3 p{0.0f, 0.0f, 0.0f};
  // An object that is present is anchored at the top of its model. The others use a bare point,
  // which is raised by an amount that depends on the zoom.
  if (facts.present) {
    p = facts.world;
    p.y += facts.model_height;
  } else {
    // A held target without a holder it can name hangs at its own alternative anchor.
    p = facts.held && facts.has_holder ? facts.holder_world : facts.alternative_anchor;
    // Keeps the divisions below from dividing by zero.
    const float z1 = camera.zoom1_distance != 0.0f ? camera.zoom1_distance : 1.0f;
    // With distance 30 and a zoom 1 distance of 20, the point rises by 1.5 + 2.5 = 4. At level 4
    // with a zoom 3 distance of 50 it rises by (50 - 30) / 20 = 1, and above level 4 it is not
    // raised.
    if (camera.zoom_level <= 3)
      p.y += camera.distance / z1 + 2.5f;
    else if (camera.zoom_level == 4)
      p.y += (camera.zoom3_distance - camera.distance) / z1;
  }
  CPoint screen = seams.WorldToScreen(p);
  const float dx = camera.position.x - p.x;
  const float dy = camera.position.y - p.y;
  const float dz = camera.position.z - p.z;
  // Measured from the camera to the raised point, not to the object's ground position.
  distance_ = std::sqrt(dx * dx + dy * dy + dz * dz);
  screen.x -= kOverlayProjectionLift.x;
  screen.y -= kOverlayProjectionLift.y;
  if (out != nullptr) *out = screen;
  return true;
}

void map_overlay::SetHiddenAndDim(bool hidden) {
  const bool listed = GetMapUiSeams().IsInObjectList(target_);
  for (int32_t i = 0; i < ElementCount(); ++i) {
    draw_element* e = Elements()[i];
    if (e == nullptr) continue;
    e->SetHidden(hidden);
    // Listed elements are dimmed whatever KeepsAlpha says. As KeepsAlpha accepts every valid index
    // by default, the default alpha is set only in classes that override it.
    if (listed)
      e->SetAlpha(kListedAlpha);
    else if (!KeepsAlpha(i))
      e->SetAlpha(DefaultAlpha());
  }
}

bool map_overlay::GetAnchorRect(CRect* out) const {
  const draw_element* anchor = AnchorElement();
  if (anchor == nullptr) return false;
  const int32_t x = int32_t(anchor->GetX());
  const int32_t y = int32_t(anchor->GetY());
  if (out != nullptr) *out = CRect(x, y, x + anchor->GetWidth(), y + anchor->GetHeight());
  return true;
}

CPoint map_overlay::GetCentreOffset() const {
  const draw_element* anchor = AnchorElement();
  if (anchor == nullptr) return CPoint(0, 0);
  return CPoint(-anchor->GetWidth() / 2, -anchor->GetHeight() / 2);
}

// ---- map_highlight ------------------------------------------------------------------------------

void map_highlight::SetFacilityModel(const CShisetsuObj* facility, bool on) {
  IMapUiSeams& seams = GetMapUiSeams();
  // A facility of a base is normally lit through the castle model, and only while that base is
  // active; the others are lit on their own model.
  if (!facility->IsBaseKind() || facility->GetCategory() == kOverlayOwnModelFacilityKind) {
    seams.SetFacilityModelHighlight(facility, on);
    return;
  }
  const CKyoten* base = facility->GetKyoten();
  if (IsActiveMapObject(base)) seams.SetCastleModelHighlight(base, on);
}

void map_highlight::Clear() {
  // The model must go dark before the release, since the reference is what leads to it. A unit has
  // no model highlight and is simply forgotten.
  switch (ref_.GetKind()) {
    case EntityKind::Kyoten:
      if (const CKyoten* base = ref_.GetKyotenRaw(); base != nullptr)
        GetMapUiSeams().SetCastleModelHighlight(base, false);
      break;
    case EntityKind::ShisetsuObj:
      if (const CShisetsuObj* facility = ref_.GetShisetsuObjRaw(); facility != nullptr)
        SetFacilityModel(facility, false);
      break;
    default:
      break;
  }
  ref_.Release();
}

void map_highlight::SetBase(CKyoten* base) {
  Clear();
  if (!IsActiveMapObject(base)) return;
  ref_.SetKyoten(base);
  GetMapUiSeams().SetCastleModelHighlight(base, true);
}

void map_highlight::SetFacility(CShisetsuObj* facility) {
  // Clearing before the checks means that a null, invalid or unlit facility leaves nothing
  // highlighted.
  Clear();
  if (facility == nullptr || !facility->IsValid() ||
      facility->GetCategory() == kOverlayUnlitFacilityKind)
    return;
  ref_.SetShisetsuObj(facility);
  SetFacilityModel(facility, true);
}

void map_highlight::SetEntity(const CEntityRef& ref) {
  switch (ref.GetKind()) {
    case EntityKind::ShisetsuObj: {
      CShisetsuObj* facility = ref.GetShisetsuObjRaw();
      if (facility == nullptr || !facility->IsValid()) {
        Clear();
      } else if (facility->IsBaseKind() &&
                 facility->GetCategory() != kOverlayOwnModelFacilityKind) {
        // The base itself is stored here, not the facility, so Get returns a Kyoten reference
        // afterwards.
        SetBase(facility->GetKyoten());
      } else {
        SetFacility(facility);
      }
      break;
    }
    case EntityKind::Kyoten:
      SetBase(ref.GetKyotenRaw());
      break;
    case EntityKind::Butai: {
      Clear();
      CButai* unit = ref.GetRaw<CButai>(EntityKind::Butai);
      if (IsActiveMapObject(unit)) ref_.SetButai(unit);
      break;
    }
    default:
      Clear();
      break;
  }
}

bool CreateMapHighlight() {
  if (g_map_highlight != nullptr) return false;
  g_map_highlight = std::make_unique<map_highlight>();
  return true;
}

void DestroyMapHighlight() {
  // Deleting the object does not itself switch the model off, as map_highlight has no destructor
  // of its own.
  if (g_map_highlight != nullptr) g_map_highlight->Clear();
  g_map_highlight.reset();
}

void ClearMapHighlight() {
  if (g_map_highlight != nullptr) g_map_highlight->Clear();
}

map_highlight* GetMapHighlight() { return g_map_highlight.get(); }

void ReserveMarkerEffects() {
  IMapUiSeams& seams = GetMapUiSeams();
  // Nothing is remembered when the manager is not ready, so the caller has to call again later.
  // Each successful call asks for another twelve.
  if (!seams.IsMapEffectManagerReady()) return;
  for (int32_t i = 0; i < kMarkerEffectReserve; ++i) seams.ReserveMapEffect(kMarkerEffectId);
}

// ---- base_map_marker ----------------------------------------------------------------------------

void base_map_marker::SetBase(const CKyoten* base, const map_cell_table* table, int32_t gridX,
                              int32_t gridY) {
  base_ = base;
  // Only the pointer is kept, so the table must outlive the marker or be replaced by another
  // SetBase call.
  table_ = table;
  cell_ = -1;
  if (base == nullptr || table == nullptr || table->columns <= 0 || table->rows <= 0) return;
  // The axes are swapped: gridY picks the column and gridX the row. In a table of 10 columns and 8
  // rows, gridX 2 and gridY 3 give 3 + 10 * 2 = 23.
  const uint32_t column = std::min(uint32_t(gridY), uint32_t(table->columns - 1));
  const uint32_t row = std::min(uint32_t(gridX), uint32_t(table->rows - 1));
  cell_ = int32_t(column + uint32_t(table->columns) * row);
}

bool base_map_marker::IsCellMarked() const {
  if (table_ == nullptr || cell_ < 0) return false;
  const size_t index = size_t(cell_);
  // The marked list may be shorter than columns times rows; a cell beyond its end counts as
  // unmarked.
  return index < table_->marked.size() && table_->marked[index];
}
