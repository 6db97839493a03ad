/*
 * Edits a network of polylines whose ends meet at junctions: changing point lists, cutting and
 * joining lines, making junctions, and smoothing or snapping shapes. Point edits work on a copy
 * from Points and hand the finished list to SetPoints, which swaps the pool block. Junctions name
 * a line end by polyline index plus a last-end bit, not by point number, so such a reference
 * survives a change of length. An edit that moves or removes an end must therefore also redirect
 * or drop the references to it, and the order of those steps matters. Smoothing and snapping take
 * their distances from the height field and do nothing without one.
 */
#include "game/map/layers/layer_network_edit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/map/geometry/layer_polyline_queries.h"
#include "game/map/terrain/terrain_height_field.h"

namespace {

using EditPoint = CMapLayerData::MapPoint;

// Corners turning less than this (15 degrees) stay sharp.
constexpr float kSmoothMinAngle = 0.2617994f;
// Fewest points a rounded corner is replaced by, however short its curve.
constexpr std::uint32_t kSmoothMinSteps = 3;

// Exact comparison of position only: points that differ just in width count as the same.
bool SameEditPosition(const EditPoint& a, const EditPoint& b) { return a.x == b.x && a.y == b.y; }

// The weights need not add up to 1; SmoothCorners passes two of a curve's three weights and adds
// the third term itself. Width is blended like the position.
EditPoint BlendEditPoints(const EditPoint& a, float wa, const EditPoint& b, float wb) {
  return EditPoint{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.width * wa + b.width * wb};
}

Vec2 EditXY(const EditPoint& p) { return Vec2{p.x, p.y}; }

// The clamped, ordered index range of a polyline of count points.
void OrderEditRange(std::uint32_t count, std::uint32_t* from, std::uint32_t* to) {
  *from = std::min(*from, count - 1);
  *to = std::min(*to, count - 1);
  // Swapping comes after clamping: 9 and 3 on a line of 5 points become 3 and 4. The count must
  // not be zero, or count - 1 would wrap; the callers return on an empty line first.
  if (*from > *to) std::swap(*from, *to);
}

}  // namespace

float Dot2D(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

Vec2 Normalize2D(Vec2 v) {
  const float length = Length2D(v);
  // Too short to have a direction: the zero vector avoids dividing by a length near zero.
  if (length < kGeomEpsilon) return Vec2{0.0f, 0.0f};
  return Vec2{v.x / length, v.y / length};
}

// ---- helpers

std::vector<EditPoint> CMapLayerEditor::Points(std::uint32_t polyline) const {
  // Gives a copy, so callers can go on reading the old points after SetPoints has freed the block.
  // An unknown slot and a line without points both give an empty list.
  const MapPolyline* p = layer_.GetPolyline(polyline);
  if (p == nullptr || p->pointCount == 0) return {};
  return std::vector<EditPoint>(p->points, p->points + p->pointCount);
}

bool CMapLayerEditor::SetPoints(std::uint32_t polyline, const std::vector<MapPoint>& points) {
  MapPolyline* p = layer_.GetPolyline(polyline);
  // An empty list is refused, so a line cannot be emptied this way; SplitAtPoint uses
  // RemovePolyline for that.
  if (p == nullptr || points.empty() || points.size() > CMapLayerData::kMaxPoints) return false;
  const std::uint32_t bytes = std::uint32_t(points.size() * sizeof(MapPoint));
  // The new block is filled before the old one is freed, so a failed allocation leaves the line as
  // it was. Pointers into the old block are invalid afterwards.
  auto* block = static_cast<MapPoint*>(LayerDataPool::Alloc(bytes));
  if (block == nullptr) return false;
  std::memcpy(block, points.data(), bytes);
  LayerDataPool::Free(p->points);
  p->points = block;
  p->pointCount = std::uint16_t(points.size());
  return true;
}

// Rewrites matching references in place in every junction. Their position in the list does not
// change, so the list is not sorted again.
void CMapLayerEditor::RedirectRefs(EndRef from, EndRef to) {
  for (std::uint32_t j = 0; j < layer_.JunctionSlotCount(); ++j) {
    MapJunction& junction = *layer_.GetJunction(j);
    for (std::uint32_t r = 0; r < junction.refCount; ++r) {
      if (junction.refs[r] == from) junction.refs[r] = to;
    }
  }
}

// Removes an end from every junction that names it. If that leaves junctions with fewer than three
// references, the last of them is dissolved once the scan is over.
void CMapLayerEditor::DropRefs(EndRef ref) {
  std::uint32_t lastShort = kNoJunction;
  for (std::uint32_t j = 0; j < layer_.JunctionSlotCount(); ++j) {
    MapJunction& junction = *layer_.GetJunction(j);
    bool dropped = false;
    // Runs backwards because RemoveRefAt closes the gap: the positions still to be visited keep
    // their references.
    for (std::uint32_t r = junction.refCount; r-- > 0;) {
      if (junction.refs[r] == ref && RemoveRefAt(junction, r)) dropped = true;
    }
    if (dropped && junction.refCount < 3) lastShort = j;
  }
  if (lastShort != kNoJunction) layer_.DissolveJunction(lastShort);
}

// Builds a shorter list without the one entry: position 1 of {5, 7, 9} leaves {5, 9}. Removing the
// last remaining reference leaves a null list and a count of 0; a failed allocation changes
// nothing and returns false.
bool CMapLayerEditor::RemoveRefAt(MapJunction& junction, std::uint32_t position) {
  if (position >= junction.refCount) return false;
  EndRef* kept = nullptr;
  if (junction.refCount > 1) {
    kept = static_cast<EndRef*>(LayerDataPool::Alloc((junction.refCount - 1) * sizeof(EndRef)));
    if (kept == nullptr) return false;
    std::copy(junction.refs, junction.refs + position, kept);
    std::copy(junction.refs + position + 1, junction.refs + junction.refCount, kept + position);
  }
  LayerDataPool::Free(junction.refs);
  junction.refs = kept;
  --junction.refCount;
  return true;
}

bool CMapLayerEditor::IsEndPoint(const PointRef& p) const {
  // The slot is checked first, since point 0 alone would also accept a slot that is not in use.
  return layer_.IsPolylineUsed(p.polyline) && (p.point == 0 || layer_.IsLastPoint(p));
}

bool CMapLayerEditor::IsInsideHeightField(Vec2 position) const {
  if (field_ == nullptr) return false;
  return position.x >= 0.0f && position.x < float(field_->GetCellsX()) * field_->GetCellSizeX() &&
         position.y >= 0.0f && position.y < float(field_->GetCellsZ()) * field_->GetCellSizeZ();
}

// Half-grid cells are two height field cells wide and deep. Floor keeps positions before the
// origin out of cell 0: with cells of 32 and origin 0, x = 100 is in cell 1 and x = -1 in cell -1.
// The field must be set.
GridCell CMapLayerEditor::HalfGridCell(Vec2 position) const {
  const float w = 2.0f * field_->GetCellSizeX();
  const float d = 2.0f * field_->GetCellSizeZ();
  return GridCell(std::int32_t(std::floor((position.x - field_->GetOriginX()) / w)),
                  std::int32_t(std::floor((position.y - field_->GetOriginZ()) / d)));
}

// With height field cells of 32 and origin 0, cell 1 has its centre at 1.5 * 64 = 96. Each axis is
// checked on its own, and an axis outside the grid gives 0. With an odd cell count the last column
// or row belongs to no half-grid cell here.
Vec2 CMapLayerEditor::HalfGridCentre(GridCell cell) const {
  const float w = 2.0f * field_->GetCellSizeX();
  const float d = 2.0f * field_->GetCellSizeZ();
  const bool xInside = cell.x >= 0 && std::uint32_t(cell.x) < field_->GetCellsX() / 2;
  const bool zInside = cell.y >= 0 && std::uint32_t(cell.y) < field_->GetCellsZ() / 2;
  return Vec2{xInside ? (float(cell.x) + 0.5f) * w + field_->GetOriginX() : 0.0f,
              zInside ? (float(cell.y) + 0.5f) * d + field_->GetOriginZ() : 0.0f};
}

// ---- searches

void CMapLayerEditor::FindPointsNear(std::vector<PointRef>* out, Vec2 position, float radius,
                                     const PointRef* exclude) const {
  // Reports at most one point for each polyline: the first in point order within the radius, which
  // need not be the nearest. The distance test is strict, so a radius of 0 finds nothing.
  out->clear();
  const float r2 = radius * radius;
  for (std::uint32_t i = 0; i < layer_.PolylineSlotCount(); ++i) {
    const MapPolyline& p = *layer_.GetPolyline(i);
    for (std::uint32_t k = 0; k < p.pointCount; ++k) {
      // Skips only this one point; another point of the same polyline can still be reported.
      if (exclude != nullptr && *exclude == PointRef{i, k}) continue;
      const float dx = p.points[k].x - position.x;
      const float dy = p.points[k].y - position.y;
      if (dx * dx + dy * dy < r2) {
        out->push_back(PointRef{i, k});
        break;
      }
    }
  }
}

void CMapLayerEditor::FindPointsNearPoint(std::vector<PointRef>* out, const PointRef& p,
                                          float radius) const {
  const MapPoint* at = layer_.PointAt(p);
  // The result is cleared here too, so a caller does not read hits left from an earlier search.
  if (at == nullptr) {
    out->clear();
    return;
  }
  FindPointsNear(out, EditXY(*at), radius, &p);
}

// ---- point list edits

bool CMapLayerEditor::InsertPointsAfter(std::uint32_t polyline, std::uint32_t count,
                                        const std::uint32_t* positions, const MapPoint* points) {
  // Positions index the old points and must ascend: A B C with positions {0, 0, 1} and points X Y
  // Z becomes A X Y B Z C. A position that is never met in order, or lies past the end, sends its
  // point and all after it to the end.
  const std::vector<MapPoint> old = Points(polyline);
  if (old.empty() || count == 0) return false;
  // One new point at exactly the place of an old one rejects the whole call before anything
  // changes. The new points are not compared with each other.
  for (std::uint32_t k = 0; k < count; ++k) {
    const auto same = [&](const MapPoint& p) { return SameEditPosition(p, points[k]); };
    if (std::any_of(old.begin(), old.end(), same)) return false;
  }
  std::vector<MapPoint> result;
  std::uint32_t k = 0;
  for (std::uint32_t i = 0; i < old.size(); ++i) {
    result.push_back(old[i]);
    while (k < count && positions[k] == i) result.push_back(points[k++]);
  }
  while (k < count) result.push_back(points[k++]);
  return SetPoints(polyline, result);
}

bool CMapLayerEditor::InsertPointsBefore(std::uint32_t polyline, std::uint32_t count,
                                         const std::uint32_t* positions, const MapPoint* points) {
  // Same walk as InsertPointsAfter with the new points placed first, and without the check for
  // equal positions. On A B C, positions {0, 3} with X Y give X A B C Y.
  const std::vector<MapPoint> old = Points(polyline);
  if (old.empty() || count == 0) return false;
  std::vector<MapPoint> result;
  std::uint32_t k = 0;
  for (std::uint32_t i = 0; i < old.size(); ++i) {
    while (k < count && positions[k] == i) result.push_back(points[k++]);
    result.push_back(old[i]);
  }
  while (k < count) result.push_back(points[k++]);
  return SetPoints(polyline, result);
}

std::uint32_t CMapLayerEditor::ReplacePointRange(std::uint32_t polyline, std::uint32_t i,
                                                 std::uint32_t j,
                                                 const std::vector<MapPoint>& points) {
  // Replaces points i to j, both included, and returns the resulting point count: 6 points with 1
  // to 3 replaced by two give 5. When nothing could be replaced the old count comes back, so an
  // equal count does not tell success from failure.
  const std::vector<MapPoint> old = Points(polyline);
  if (i >= old.size()) return std::uint32_t(old.size());
  // Clamped to the last point and to no less than i, so at least one point is replaced.
  j = std::max(std::min(j, std::uint32_t(old.size() - 1)), i);
  std::vector<MapPoint> result(old.begin(), old.begin() + i);
  result.insert(result.end(), points.begin(), points.end());
  result.insert(result.end(), old.begin() + j + 1, old.end());
  if (!SetPoints(polyline, result)) return std::uint32_t(old.size());
  return std::uint32_t(result.size());
}

// The two arrays must not overlap: reversing in place would overwrite points before they are read.
void CMapLayerEditor::ReversePoints(MapPoint* dst, const MapPoint* src, std::uint32_t count) {
  for (std::uint32_t k = 0; k < count; ++k) dst[k] = src[count - 1 - k];
}

// Keeps the first point at each position, in order, comparing against all kept points and not just
// the neighbour. A closed line whose last point repeats its first therefore loses the last one.
void CMapLayerData::RemoveDuplicatePoints() {
  for (MapPolyline& p : polylines_) {
    std::vector<MapPoint> kept;
    for (std::uint32_t k = 0; k < p.pointCount; ++k) {
      const auto same = [&](const MapPoint& q) { return SameEditPosition(q, p.points[k]); };
      if (std::none_of(kept.begin(), kept.end(), same)) kept.push_back(p.points[k]);
    }
    if (kept.size() == p.pointCount) continue;
    auto* block = static_cast<MapPoint*>(LayerDataPool::Alloc(std::uint32_t(kept.size() * 12)));
    // A line that gets no memory keeps its duplicates, and the remaining lines are still handled.
    if (block == nullptr) continue;
    std::copy(kept.begin(), kept.end(), block);
    LayerDataPool::Free(p.points);
    p.points = block;
    p.pointCount = std::uint16_t(kept.size());
  }
}

// ---- topology edits

void CMapLayerEditor::SplitAtPoint(std::uint32_t polyline, std::uint32_t k, std::uint32_t* firstOut,
                                   std::uint32_t* secondOut) {
  // Set before any return, so a caller that gets no parts reads kNoSplitPart. Point k itself goes
  // to neither part: 7 points cut at 3 give points 0 to 2 and 4 to 6.
  if (firstOut != nullptr) *firstOut = kNoSplitPart;
  if (secondOut != nullptr) *secondOut = kNoSplitPart;
  const std::vector<MapPoint> old = Points(polyline);
  if (k >= old.size() || polyline >= kEndRefIndexMask) return;
  const std::uint32_t n = std::uint32_t(old.size());
  // A part needs two points to live on as a line. With 5 points cut at 1, the first part has one
  // point and is lost, the second has three.
  const bool firstLives = k >= 2;
  const bool secondLives = n - k - 1 >= 2;
  const EndRef head = EndRef(polyline);
  const EndRef tail = EndRef(polyline | kEndRefLastBit);
  const std::vector<MapPoint> first(old.begin(), old.begin() + k);
  const std::vector<MapPoint> second(old.begin() + k + 1, old.end());
  if (!firstLives && !secondLives) {
    layer_.RemovePolyline(polyline);
    return;
  }
  if (firstLives && secondLives) {
    const MapPolyline copy{const_cast<MapPoint*>(second.data()), std::uint16_t(second.size()),
                           layer_.GetPolyline(polyline)->kind};
    // The second part is added before the original is shortened, so that if shortening fails the
    // addition can be taken back and the line is still whole.
    const std::uint32_t slot = layer_.AddPolylineCopy(copy);
    if (slot == kNoLayerSlot || slot >= kEndRefIndexMask) return;
    if (!SetPoints(polyline, first)) {
      layer_.RemovePolyline(slot);
      return;
    }
    // The old last end now belongs to the new line, so junctions there must follow it. References
    // to the first end stay valid, because the first part keeps the index.
    RedirectRefs(tail, EndRef(slot | kEndRefLastBit));
    if (firstOut != nullptr) *firstOut = polyline;
    if (secondOut != nullptr) *secondOut = slot;
    return;
  }
  if (!SetPoints(polyline, firstLives ? first : second)) return;
  // The surviving part keeps the polyline's index, and the end on the lost side no longer exists
  // where its junction was. The other end's reference still holds.
  DropRefs(firstLives ? tail : head);
  if (firstOut != nullptr && firstLives) *firstOut = polyline;
  if (secondOut != nullptr && secondLives) *secondOut = polyline;
}

void CMapLayerEditor::Connect(const PointRef& a0, const PointRef& b0) {
  PointRef a = a0;
  PointRef b = b0;
  // Makes a the line end if just one of the two points is an end. Two ends merge into one line; an
  // end meeting an inner point cuts the other line and makes a junction of three.
  if (!IsEndPoint(a)) std::swap(a, b);
  if (!IsEndPoint(a) || !layer_.IsPolylineUsed(b.polyline) || a.polyline == b.polyline) return;
  const std::vector<MapPoint> pa = Points(a.polyline);
  std::vector<MapPoint> pb = Points(b.polyline);
  if (b.point >= pb.size()) return;
  const bool aLast = a.point != 0;
  const EndRef aMeet = EndRef(a.polyline | (aLast ? kEndRefLastBit : 0));
  if (IsEndPoint(b)) {
    const bool bLast = b.point != 0;
    const EndRef bMeet = EndRef(b.polyline | (bLast ? kEndRefLastBit : 0));
    const EndRef bFar = EndRef(b.polyline | (bLast ? 0 : kEndRefLastBit));
    // b's points ordered away from the meeting point (after a's last end) or towards it
    // (before a's first end), the meeting point itself left out: a's copy stays.
    if (aLast == bLast) std::reverse(pb.begin(), pb.end());
    // With a = A0 A1 A2 joined at A2 to b = B0 B1 B2 at B2, b is reversed first and the result is
    // A0 A1 A2 B1 B0.
    std::vector<MapPoint> merged;
    if (aLast) {
      merged = pa;
      merged.insert(merged.end(), pb.begin() + 1, pb.end());
    } else {
      merged.assign(pb.begin(), pb.end() - 1);
      merged.insert(merged.end(), pa.begin(), pa.end());
    }
    if (!SetPoints(a.polyline, merged)) return;
    // Both meeting ends have become inner points, so their references go first. The redirect below
    // writes the same value as aMeet; dropping aMeet after it would also remove the reference just
    // moved from b's far end.
    DropRefs(aMeet);
    DropRefs(bMeet);
    RedirectRefs(bFar, EndRef(a.polyline | (aLast ? kEndRefLastBit : 0)));
    layer_.RemovePolyline(b.polyline);
    return;
  }
  // The line gives up its end point to the junction and must keep two points.
  if (pa.size() <= 2) return;
  const MapPoint at = pb[b.point];
  std::uint32_t firstPart = kNoSplitPart;
  std::uint32_t secondPart = kNoSplitPart;
  SplitAtPoint(b.polyline, b.point, &firstPart, &secondPart);
  if (firstPart == kNoSplitPart || secondPart == kNoSplitPart) return;
  std::vector<MapPoint> shortened = pa;
  // The line now stops one point short, and the junction takes the place of the point cut out of
  // b.
  shortened.erase(aLast ? shortened.end() - 1 : shortened.begin());
  if (!SetPoints(a.polyline, shortened)) return;
  // The three ends that face the junction: the first part's last, the second part's first and the
  // shortened line's cut end.
  std::vector<EndRef> refs = {EndRef(firstPart | kEndRefLastBit), EndRef(secondPart), aMeet};
  SortRefsByPolyline(&refs);
  layer_.AddJunction(MapJunction{at.x, at.y, std::uint32_t(refs.size()), refs.data()});
}

std::uint32_t CMapLayerEditor::MakeJunction(std::uint32_t count, const PointRef* points) {
  if (count == 0 || points == nullptr) return kNoLayerSlot;
  // Positions are summed in a pass of their own, since the next loop removes the points. An
  // unknown point ends the call here, before anything has changed.
  float sx = 0.0f;
  float sy = 0.0f;
  for (std::uint32_t i = 0; i < count; ++i) {
    const MapPoint* p = layer_.PointAt(points[i]);
    if (p == nullptr) return kNoLayerSlot;
    sx += p->x;
    sy += p->y;
  }
  std::vector<EndRef> refs;
  for (std::uint32_t i = 0; i < count; ++i) {
    const PointRef& p = points[i];
    // Read again for each point, because an earlier turn may have shortened or cut the same line;
    // the index is checked against the current length for that reason.
    std::vector<MapPoint> line = Points(p.polyline);
    if (p.point >= line.size() || p.polyline >= kEndRefIndexMask) continue;
    if (p.point == 0 || p.point + 1 == line.size()) {
      const bool last = p.point != 0;
      line.erase(line.begin() + p.point);
      // An end point is taken off and the shortened line joins with that end. A line that had only
      // this point adds no reference.
      if (!line.empty() && SetPoints(p.polyline, line)) {
        refs.push_back(EndRef(p.polyline | (last ? kEndRefLastBit : 0)));
      }
      continue;
    }
    std::uint32_t firstPart = kNoSplitPart;
    std::uint32_t secondPart = kNoSplitPart;
    SplitAtPoint(p.polyline, p.point, &firstPart, &secondPart);
    // An inner point gives up to two references, one for each part that lived through the split.
    if (firstPart != kNoSplitPart) refs.push_back(EndRef(firstPart | kEndRefLastBit));
    if (secondPart != kNoSplitPart) refs.push_back(EndRef(secondPart));
  }
  if (refs.empty()) return kNoLayerSlot;
  std::sort(refs.begin(), refs.end(), EndHeadingGreater(layer_));
  // The mean of all given points, those that added no reference included: (0, 0), (6, 0) and (3,
  // 9) put the junction at (3, 3).
  const float n = float(count);
  return layer_.AddJunction(MapJunction{sx / n, sy / n, std::uint32_t(refs.size()), refs.data()});
}

void CMapLayerEditor::RemoveDuplicateRefs() {
  for (std::uint32_t j = 0; j < layer_.JunctionSlotCount(); ++j) {
    MapJunction& junction = *layer_.GetJunction(j);
    std::vector<EndRef> kept;
    for (std::uint32_t r = 0; r < junction.refCount; ++r) {
      // The last-end bit is masked off, so both ends of one line at a junction count as duplicates
      // and the first in the list is kept.
      const auto sameLine = [&](EndRef e) {
        return (e & kEndRefIndexMask) == (junction.refs[r] & kEndRefIndexMask);
      };
      if (std::none_of(kept.begin(), kept.end(), sameLine)) kept.push_back(junction.refs[r]);
    }
    // Nothing was dropped; this also passes over junctions without references, so no empty list is
    // allocated.
    if (kept.size() == junction.refCount) continue;
    auto* list = static_cast<EndRef*>(LayerDataPool::Alloc(std::uint32_t(kept.size() * 2)));
    if (list == nullptr) continue;
    std::copy(kept.begin(), kept.end(), list);
    LayerDataPool::Free(junction.refs);
    junction.refs = list;
    junction.refCount = std::uint32_t(kept.size());
  }
}

// Puts each list into the order MakeJunction uses, for instance after RedirectRefs, which leaves
// references where they stood.
void CMapLayerEditor::SortJunctionRefs() {
  for (std::uint32_t j = 0; j < layer_.JunctionSlotCount(); ++j) {
    MapJunction& junction = *layer_.GetJunction(j);
    std::sort(junction.refs, junction.refs + junction.refCount, EndHeadingGreater(layer_));
  }
}

void CMapLayerEditor::SortRefsByPolyline(std::vector<EndRef>* refs) const {
  std::sort(refs->begin(), refs->end(), HeadingLessByEndRef(layer_));
}

void CMapLayerEditor::SortIndices(std::vector<std::uint32_t>* indices) const {
  std::sort(indices->begin(), indices->end(), HeadingLessByIndex(layer_));
}

// ---- shape edits

void CMapLayerEditor::SmoothCorners(std::uint32_t polyline, std::uint32_t from, std::uint32_t to) {
  const std::vector<MapPoint> old = Points(polyline);
  if (old.empty() || field_ == nullptr) return;
  OrderEditRange(std::uint32_t(old.size()), &from, &to);
  // A quarter of a half-grid cell's width: 16 for cells of 32.
  const float r = 2.0f * field_->GetCellSizeX() * 0.25f;
  std::vector<MapPoint> emitted;
  for (std::uint32_t k = from; k <= to; ++k) {
    const MapPoint& p = old[k];
    if (k == from || k == to) {
      emitted.push_back(p);
      continue;
    }
    // Neighbours come from the old points, so rounding one corner does not affect the next.
    const MapPoint& a = old[k - 1];
    const MapPoint& b = old[k + 1];
    const Vec2 in = Normalize2D(Vec2{p.x - a.x, p.y - a.y});
    const Vec2 out = Normalize2D(Vec2{b.x - p.x, b.y - p.y});
    // Rounding can push the dot product slightly past 1, for which acos gives NaN. Going straight
    // on is 0, a right angle about 1.57.
    const float angle = std::acos(std::clamp(Dot2D(in, out), -1.0f, 1.0f));
    const float dx = b.x - p.x;
    const float dy = b.y - p.y;
    // Corners stay as they are when the next point is nearer than r or the turn is slight.
    if (dx * dx + dy * dy < r * r || angle < kSmoothMinAngle) {
      emitted.push_back(p);
      continue;
    }
    // The curve is a quadratic Bezier from s to e with the corner p as control point. For a = (0,
    // 0), p = (40, 0), b = (40, 40), s is (30, 0) and e is (40, 10).
    const MapPoint s = BlendEditPoints(a, 0.25f, p, 0.75f);
    const MapPoint e = BlendEditPoints(p, 0.75f, b, 0.25f);
    const float span = Distance2D(EditXY(s), EditXY(p)) + Distance2D(EditXY(p), EditXY(e));
    // About one point per unit of length: the example spans 10 + 10 and gets 20 steps.
    const std::uint32_t steps = std::max(kSmoothMinSteps, std::uint32_t(span));
    // Starts at 1, so s itself is not emitted, while the last step lands on e. Halfway, the
    // example gives (37.5, 2.5).
    for (std::uint32_t j = 1; j <= steps; ++j) {
      const float t = float(j) / float(steps);
      const float u = 1.0f - t;
      const MapPoint sp = BlendEditPoints(s, u * u, p, 2.0f * t * u);
      emitted.push_back(
          MapPoint{sp.x + t * t * e.x, sp.y + t * t * e.y, sp.width + t * t * e.width});
    }
  }
  // An inner point emits either itself or at least three points, so an equal count means no corner
  // was rounded and nothing needs writing.
  if (emitted.size() != to - from + 1) ReplacePointRange(polyline, from, to, emitted);
}

void CMapLayerEditor::SmoothPolyline(std::uint32_t polyline) {
  // The upper bound is clamped to the last point, so this covers the whole line.
  SmoothCorners(polyline, 0, CMapLayerData::kMaxPoints);
}

void CMapLayerEditor::SnapToHalfGrid(std::uint32_t polyline, std::uint32_t from, std::uint32_t to) {
  const std::vector<MapPoint> old = Points(polyline);
  if (old.empty() || field_ == nullptr) return;
  OrderEditRange(std::uint32_t(old.size()), &from, &to);
  const float r = 2.0f * field_->GetCellSizeX() * 0.25f;
  // The end point's cell is reserved from the start: inner points in it are dropped, since the end
  // itself stays where it is.
  const GridCell lastCell = HalfGridCell(EditXY(old[to]));
  std::vector<MapPoint> kept = {old[from]};
  std::vector<GridCell> taken = {HalfGridCell(EditXY(old[from]))};
  for (std::uint32_t k = from + 1; k < to; ++k) {
    const GridCell cell = HalfGridCell(EditXY(old[k]));
    if (cell == lastCell) continue;
    const Vec2 centre = HalfGridCentre(cell);
    const float dx = old[k].x - centre.x;
    const float dy = old[k].y - centre.y;
    // Too far from the centre to snap, so the point is dropped. With cells of 32 the centre of
    // cell 0 is (32, 32) and r is 16: (40, 32) moves to the centre, (50, 32) goes.
    if (dx * dx + dy * dy > r * r) continue;
    if (std::find(taken.begin(), taken.end(), cell) != taken.end()) continue;
    // Marked only once a point is kept, so a point dropped for its distance does not stop a later,
    // nearer one from taking the cell.
    taken.push_back(cell);
    kept.push_back(MapPoint{centre.x, centre.y, old[k].width});
  }
  // A range of one point has already been stored as its start and must not be added twice.
  if (to != from) kept.push_back(old[to]);
  ReplacePointRange(polyline, from, to, kept);
}

void CMapLayerEditor::SnapPolylineToHalfGrid(std::uint32_t polyline) {
  SnapToHalfGrid(polyline, 0, CMapLayerData::kMaxPoints);
}
