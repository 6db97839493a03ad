// The district lines of the towns and the facility highlight. The lines are dynamic
// polylines of the road layer: boundaries between two districts and plot lines inside a
// district, the latter shown only while their district is in use.
#include <algorithm>
#include <vector>

#include "game/map/layers/road_layer.h"
#include "game/map/render/map_town_display.h"
#include "game/map/scenery/scenery_table.h"
#include "game/map/terrain/terrain_height_field.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/town_layout.h"
#include "game/world/map/map_object.h"

namespace {

// The line's id, kNoLayerSlot when the layer has no room (or no points were given).
std::uint32_t AddTownLine(CRoadLayer& layer, const TownPointList& points, float width) {
  // Only x and z go into the path, so the layer receives a flat outline and no height from the
  // town data.
  std::vector<Vec2> path;
  path.reserve(points.size());
  for (const STownPoint& p : points) path.push_back({p.x, p.z});
  return layer.AddPolyline(std::uint32_t(path.size()), path.data(), width, 0);
}

// The entry keeps its ids signed while the layer takes unsigned slots, so the list is converted
// once and removed in a single call.
void RemoveTownLineIds(CRoadLayer* layer, std::vector<std::int32_t>& ids) {
  if (layer != nullptr && !ids.empty()) {
    std::vector<std::uint32_t> slots(ids.begin(), ids.end());
    layer->RemovePolylineList(slots);
  }
  // The list is cleared even without a layer, so a second call finds it empty and does not hand
  // the same ids over again.
  ids.clear();
}

}  // namespace

// Only the id lists are emptied. The district records stay, because their number bounds the
// district index elsewhere, and the caller still has to call MarkTownLines.
void CMapTownDisplay::RemoveLines(CKyotenTownEntry& entry) {
  RemoveTownLineIds(links_.lines, entry.boundaryLineIds);
  for (SDistrictLineRecord& record : entry.districtLines)
    RemoveTownLineIds(links_.lines, record.lineIds);
}

// The layer rebuilds its dynamic mesh over the town's terrain cells.
void CMapTownDisplay::MarkTownLines(std::uint32_t node) {
  const STownLayoutEntry* layout = FindTownEntry(node);
  if (links_.lines == nullptr || links_.terrain == nullptr || layout == nullptr) return;
  const CTerrainHeightField& terrain = *links_.terrain;
  // The bounds are cell indices in the order x, z of one corner and x, z of the opposite one. With
  // origin 0 and cells of size 2, {10, 20, 14, 26} marks the rectangle from (20, 40) to (28, 52).
  const TownCellBounds& b = layout->cellBounds;
  const float sx = terrain.GetCellSizeX();
  const float sz = terrain.GetCellSizeZ();
  links_.lines->MarkRectDynamicDirty(
      terrain.GetOriginX() + float(b[0]) * sx, terrain.GetOriginZ() + float(b[1]) * sz,
      terrain.GetOriginX() + float(b[2]) * sx, terrain.GetOriginZ() + float(b[3]) * sz);
}

void CMapTownDisplay::RebuildDistrictLines(const CKyoten& base) {
  if (!IsActiveMapObject(&base)) return;
  const std::uint32_t node = GetMapObjectNodeId(&base);
  CKyotenTownEntry* entry = FindEntry(node);
  const STownLayoutEntry* layout = FindTownEntry(node);
  if (entry == nullptr || layout == nullptr) return;
  // Old lines go before new ones are added, so repeated rebuilds do not stack duplicates. An
  // inactive base has returned earlier and keeps what it had.
  RemoveLines(*entry);
  if (links_.lines == nullptr) return;
  CRoadLayer& layer = *links_.lines;
  const std::int32_t districts = base.GetDistrictCount();
  for (const auto& [pair, lists] : layout->boundaryLists) {
    // The key packs two district indices, one above the low four bits and one in them. 0x21 is the
    // line between districts 2 and 1, and it is skipped while the base has only two districts.
    if ((pair >> 4) >= districts || (pair & 0xF) >= districts) continue;
    for (const TownPointList& points : lists) {
      const std::uint32_t id = AddTownLine(layer, points, kTownBoundaryLineWidth);
      // A line the layer had no room for is not recorded, so later removal and hiding work only on
      // valid indices.
      if (layer.IsPolylineIndex(id)) entry->boundaryLineIds.push_back(std::int32_t(id));
    }
  }
  const std::size_t records = std::min(entry->districtLines.size(), layout->blockFirstInner.size());
  // Each block's plot lines run from its first index up to the next block's, the last block taking
  // the rest. With starts {0, 4, 9} and 12 lists, district 1 gets lists 4 to 8 and district 2 gets
  // 9 to 11.
  for (std::size_t l = 0; l < records && std::int32_t(l) < districts; ++l) {
    const auto inner = std::int32_t(layout->innerLists.size());
    const std::int32_t first = std::clamp(layout->blockFirstInner[l], 0, inner);
    // Clamping the end to at least the start turns a descending pair of starts into an empty
    // range.
    const std::int32_t end = l + 1 < layout->blockFirstInner.size()
                                 ? std::clamp(layout->blockFirstInner[l + 1], first, inner)
                                 : inner;
    for (std::int32_t i = first; i < end; ++i) {
      const std::uint32_t id =
          AddTownLine(layer, layout->innerLists[std::size_t(i)], kTownPlotLineWidth);
      if (layer.IsPolylineIndex(id)) entry->districtLines[l].lineIds.push_back(std::int32_t(id));
    }
  }
  MarkTownLines(node);
}

void CMapTownDisplay::RemoveTownLines(const CKyoten& base) {
  ++changes_;
  // No active check is made here, so the lines of a base that has already left the map can still
  // be removed.
  const std::uint32_t node = GetMapObjectNodeId(&base);
  CKyotenTownEntry* entry = FindEntry(node);
  if (entry == nullptr) return;
  RemoveLines(*entry);
  MarkTownLines(node);
}

void CMapTownDisplay::SetDistrictLinesShown(const CKyoten& base, std::int32_t district,
                                            bool shown) {
  const std::uint32_t node = GetMapObjectNodeId(&base);
  CKyotenTownEntry* entry = FindEntry(node);
  if (entry == nullptr || links_.lines == nullptr || district < 0 ||
      std::size_t(district) >= entry->districtLines.size())
    return;
  // Hiding suppresses lines by id and keeps the ids, so showing them again needs no rebuild.
  // Boundary lines are not touched.
  const std::vector<std::int32_t>& ids = entry->districtLines[std::size_t(district)].lineIds;
  if (ids.empty()) return;
  for (std::int32_t id : ids) {
    if (shown) {
      links_.lines->UnsuppressPolyline(std::uint32_t(id));
    } else {
      links_.lines->SuppressPolyline(std::uint32_t(id));
    }
  }
  MarkTownLines(node);
}

void CMapTownDisplay::ShowDistrictLines(const CKyoten& base, std::int32_t district) {
  ++changes_;
  SetDistrictLinesShown(base, district, true);
}

void CMapTownDisplay::HideDistrictLines(const CKyoten& base, std::int32_t district) {
  ++changes_;
  SetDistrictLinesShown(base, district, false);
}

void CMapTownDisplay::HighlightDistrictFacility(const TownDistrictTarget& target, bool on) {
  // This lookup also rejects a null base and a negative district, which the uses of both below
  // depend on.
  const CKukaku* district = GetTargetDistrict(target);
  if (district == nullptr || !district->IsValid() || !IsActiveMapObject(target.base)) return;
  CKyotenTownEntry* entry = FindEntry(GetMapObjectNodeId(target.base));
  if (entry == nullptr || std::size_t(target.district) >= entry->facilityInstances.size()) return;
  SceneryEntry* facility = InstanceOf(entry->facilityInstances[std::size_t(target.district)]);
  // A hidden facility is left alone, because the detail state written below would overwrite its
  // hidden mark.
  if (facility == nullptr || facility->detailState == kSceneryDetailHidden) return;
  facility->flags = on ? std::uint8_t(facility->flags | kTownHighlightFlag)
                       : std::uint8_t(facility->flags & ~kTownHighlightFlag);
  facility->detailState = kSceneryDetailNone;
  MarkMainViewForRefresh();
}

const CKukaku* CMapTownDisplay::GetTargetDistrict(const TownDistrictTarget& target) const {
  // The limit is the class constant, not the base's own GetDistrictCount, so a returned district
  // may be unused and the caller still tests IsValid.
  if (target.base == nullptr || target.district < 0 || target.district >= CKyoten::kDistrictCount)
    return nullptr;
  return &target.base->District(target.district);
}
