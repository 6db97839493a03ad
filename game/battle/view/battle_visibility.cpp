// The battle's visibility passes, its box instances, the pick under the cursor, the bounds of
// the shown units and the map object the cursor stands for.
#include "engine/scene/camera.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_gather_points.h"
#include "game/battle/siege/kaisen_siege_structures.h"
#include "game/battle/units/kaisen_figure.h"
#include "game/world/sim_presentation.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// The half size of a figure's box is this many map units.
constexpr float kBoxHalfMapUnits = 10240.0f;

// Any side other than 0 counts here. A unit of side 0 is never treated as concealed, even with the
// flag set.
bool IsConcealedOfSide1(const CKaisenButai& unit) {
  return unit.side != 0 && (unit.flags & kUnitConcealed) != 0;
}

// The visitor returns false to stop. That ends the whole walk, so the falling pool is not searched
// after a hit in the standing one.
template <class Visit>
void ForEachFigure(const CKaisenSubUnit& subUnit, Visit&& visit) {
  CKaisenFigurePools& pools = GetFigurePools();
  for (CKaisenFigurePools::FigurePool* pool : {&pools.Standing(), &pools.Falling()})
    for (CKaisenFigurePools::Node* node = pool->Head(subUnit.id); node != nullptr;
         node = node->next)
      if (!visit(node->payload)) return;
}

float EyeDistance(const Vector4& eye, const Vector4& at) {
  const float dx = at.x - eye.x;
  const float dy = at.y - eye.y;
  const float dz = at.z - eye.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

void CKaisenButaiManager::UpdateGatheringVisibility(const obgl::S_CAMERA& view) {
  for (auto* node = GetGatherPoints().Points().Head(); node != nullptr; node = node->next) {
    KaisenGatherPoint& point = node->payload;
    const Vector4 world = terrain_.GridToWorldAtHeight(point.position, point.height);
    // CollectInstances relies on this mark to count and box the members of this point.
    point.visible = KaisenPointInView(view.viewProjectionMatrix, world) ? 1 : 0;
  }
}

void CKaisenButaiManager::UpdateSubUnitVisibility(const obgl::S_CAMERA& view) {
  // The list is rebuilt from nothing on each pass, so it holds no sub-unit from an earlier view.
  visibleNodes_.Clear();
  const Matrix44& vp = view.viewProjectionMatrix;
  for (UnitList::Node* node = unitNodes_.Head(); node != nullptr; node = node->next) {
    CKaisenButai& unit = *node->payload;
    unit.flags &= ~std::uint32_t{kUnitShowsCasualties};
    // Sub-units of a hidden unit lose both visibility flags, so on reappearing they count as newly
    // visible and their figures snap.
    const bool hidden = IsConcealedOfSide1(unit) || (unit.flags & kUnitOffField) != 0;
    bool any = false;
    for (CKaisenSubUnit* s = unit.FirstSubUnit(); s != nullptr; s = CKaisenButai::NextSubUnit(s)) {
      // The old state must be read before the flags are cleared in the next line, as it decides
      // both the test used and the snap.
      const bool was = (s->flags & kSubUnitVisible) != 0;
      s->flags &= static_cast<std::uint16_t>(~(kSubUnitVisible | kSubUnitWasVisible));
      if (hidden) continue;
      if (was) s->flags |= kSubUnitWasVisible;
      bool visible = false;
      // A block already in view stays visible while at least one of its figures is in view, even
      // if its centre has left the screen. A block not yet in view is tested by its display
      // position alone, which is cheaper.
      if (was) {
        ForEachFigure(*s, [&](const CKaisenFigure& figure) {
          visible = KaisenPointInView(vp, figure.GetBounds());
          return !visible;
        });
      } else {
        visible = KaisenPointInView(vp, TerrainPoint(s->displayPosition));
      }
      if (!visible) continue;
      s->flags |= kSubUnitVisible;
      any = true;
      // An entry may not be available. The sub-unit is then still visible and drawn, but gets no
      // box in CollectInstances.
      if (SubUnitList::Node* entry = visibleNodes_.Take(true)) entry->payload = s;
      if (!was) {
        ForEachFigure(*s, [](CKaisenFigure& figure) {
          // Marks each figure of a block that has just come into view, in both pools.
          figure.flags |= kKaisenFigureSnap;
          return true;
        });
      }
    }
    // CollectBounds uses this flag to skip units with no visible sub-unit.
    if (any) unit.flags |= kUnitShowsCasualties;
  }
}

void CKaisenButaiManager::CollectInstances(KaisenInstanceBatch& batch, std::uint32_t& count) {
  if (cameraController == 0) return;
  const ISimBattleView::BattleCameraValues camera = GetSimBattleView().ReadBattleCamera();
  // The scale is held at 1 or more so that the division cannot be by zero. A scale of 1024 gives a
  // half size of 10.
  const float b = kBoxHalfMapUnits / static_cast<float>(std::max(field.UnitScale(), 1));
  const KaisenInstanceRecord box{{-b, 0.0f, -b, 1.0f}, {b, b, b, 1.0f}, nullptr};
  const CKaisenGatherPoints& gather = GetGatherPoints();
  // An upper estimate: it includes entries that the distance band or a missing lead figure will
  // drop later.
  std::uint32_t demand = visibleNodes_.Count();
  for (auto* node = gather.Points().Head(); node != nullptr; node = node->next)
    if (node->payload.visible != 0)
      demand += gather.MemberPool().Count(static_cast<std::uint32_t>(node->payload.id));
  // Boxes are thinned when twice the free room is less than the demand: with 100 free, a demand of
  // 201 is limited and 200 is not. The first test keeps the unsigned subtraction from wrapping.
  const bool limited =
      count < kKaisenInstanceCapacity && (kKaisenInstanceCapacity - count) * 2 < demand;
  // Writes without checking for room, so both loops below test the capacity before calling it. The
  // batch's own count and the caller's running count go up together.
  const auto add = [&](const Vector4& at) {
    Matrix44 base{};
    MatrixTranslation(&base, at);
    KaisenInstanceRecord record = box;
    // The record points at a local matrix, so it must be turned into its box matrix before this
    // call ends.
    record.base = &base;
    const std::uint32_t slot = batch.count;
    batch.matrices[slot] = KaisenBoxMatrix(record);
    batch.flags[slot] = 0;
    ++batch.count;
    ++count;
  };
  for (SubUnitList::Node* node = visibleNodes_.Head(); node != nullptr; node = node->next) {
    if (count >= kKaisenInstanceCapacity || batch.count >= kKaisenInstanceCapacity) return;
    const CKaisenSubUnit& s = *node->payload;
    // When limited, just the sub-units with the fifth look get a box. The gathering points'
    // members are not thinned this way.
    if (!s.IsActive() || (limited && (s.flags & kSubUnitLookFifth) == 0)) continue;
    const CKaisenFigure* lead = s.GetLeadFigure();
    if (lead == nullptr || s.depthKey < camera.bandNear || s.depthKey > camera.bandFar) continue;
    add(lead->GetBounds());
  }
  for (auto* node = gather.Points().Head(); node != nullptr; node = node->next) {
    if (node->payload.visible == 0) continue;
    const auto bucket = static_cast<std::uint32_t>(node->payload.id);
    for (auto* member = gather.MemberPool().Head(bucket); member != nullptr;
         member = member->next) {
      if (count > kKaisenInstanceCapacity - 1 || batch.count >= kKaisenInstanceCapacity) return;
      const Vector4 at = TerrainPoint(member->payload->position);
      // Members have no stored depth key, so their distance from the eye is measured here.
      const float d = EyeDistance(viewState.eye, at);
      if (d < camera.bandNear || d > camera.bandFar) continue;
      add(at);
    }
  }
}

std::uint32_t CKaisenButaiManager::PickAtCursor(std::array<CKaisenObject*, kPickResults>* results) {
  // Done before the early returns, so the cell under the mouse is updated even when the caller
  // wants no results.
  terrain_.UpdateMouseCell();
  if (results == nullptr || !hasView_) return 0;
  float x = 0.0f;
  float y = 0.0f;
  if (!GetSimBattleView().BattleCursor(x, y)) return 0;
  const Matrix44& vp = lastViewProjection_;
  std::uint32_t written = 0;
  // Returns false as soon as the array is full, including for the write that filled it, so callers
  // stop at once.
  const auto write = [&](CKaisenObject* object) {
    if (written < kPickResults) (*results)[written++] = object;
    return written < kPickResults;
  };
  // Far out every unit is picked whole; a unit hidden in a structure only at its own place.
  const bool everything = static_cast<std::uint64_t>(KaisenZoomClass(viewState.zoomLevel)) > 2;
  for (UnitList::Node* node = unitNodes_.Head(); node != nullptr; node = node->next) {
    CKaisenButai& unit = *node->payload;
    const bool concealed = IsConcealedOfSide1(unit);
    if (everything || concealed) {
      // A unit picked whole is reported through its first officer slot; if that slot is empty,
      // nothing is written.
      if ((!concealed || KaisenPointInView(vp, TerrainPoint(unit.homePoint))) &&
          unit.ScreenHit(vp, x, y) != 0 && unit.officerSlots[0] != nullptr &&
          !write(unit.officerSlots[0]))
        return written;
      // A concealed unit never reaches the tests of its single blocks below, at any zoom.
      continue;
    }
    for (CKaisenSubUnit* s = unit.FirstSubUnit(); s != nullptr; s = CKaisenButai::NextSubUnit(s))
      if ((s->flags & kSubUnitVisible) != 0 && s->HitTest(vp, x, y) != 0 && !write(s))
        return written;
  }
  CKaisenSiegeStructures& siege = GetSiegeStructures();
  // Cores are tested last, so they stand behind the units in the results and are left out if units
  // fill the array.
  for (CKaisenCastleCore* core = siege.Cores().Head(); core != nullptr; core = core->next)
    if (core->PickTest(siege.PlacedObjects(), vp, x, y) != 0 && !write(core)) return written;
  return written;
}

void CKaisenButaiManager::CollectBounds(std::vector<ManagerBoundsBox>& boxes) {
  for (UnitList::Node* node = unitNodes_.Head(); node != nullptr; node = node->next) {
    const CKaisenButai& unit = *node->payload;
    if ((unit.flags & kUnitShowsCasualties) == 0) continue;
    // The box starts inside out, so the first visible sub-unit sets every side. The flag tested
    // above keeps a unit without visible sub-units from leaving it in that state.
    ManagerBoundsBox box{{FLT_MAX, FLT_MAX, FLT_MAX, 1.0f}, {-FLT_MAX, -FLT_MAX, -FLT_MAX, 1.0f}};
    for (const CKaisenSubUnit* s = unit.FirstSubUnit(); s != nullptr;
         s = CKaisenButai::NextSubUnit(s)) {
      if ((s->flags & kSubUnitVisible) == 0) continue;
      const Vector4 at = s->GetWorldPosition();
      // Each sub-unit counts as a box 2 wide and 2 high standing on its position: (10, 0, 5)
      // covers (9, 0, 4) to (11, 2, 6).
      box.min = {std::min(box.min.x, at.x - 1.0f), std::min(box.min.y, at.y),
                 std::min(box.min.z, at.z - 1.0f), 1.0f};
      box.max = {std::max(box.max.x, at.x + 1.0f), std::max(box.max.y, at.y + 2.0f),
                 std::max(box.max.z, at.z + 1.0f), 1.0f};
    }
    boxes.push_back(box);
  }
}

// Any castle core stands for the battle's site. A sub-unit stands for its unit's army, but only if
// that is a player's unit in play; otherwise there is no focus.
CMapObject* CKaisenButaiManager::PickFocus() {
  const CKaisenObject* hovered = GetSimBattleView().ReadBattleSelection().hovered;
  if (hovered == nullptr) return nullptr;
  if (hovered->GetKind() == KaisenObjectKind::kCastleCore) return site;
  if (hovered->GetKind() != KaisenObjectKind::kSubUnit) return nullptr;
  const CKaisenButai* unit = static_cast<const CKaisenSubUnit*>(hovered)->unit;
  return unit != nullptr && unit->IsPlayerUnitInPlay() ? unit->armyObject : nullptr;
}
