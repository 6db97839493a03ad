/*
 * Checks the border bytes in one pass and afterwards works from views into them, decoding a
 * polyline's points as they are asked for. BuildRegionOutlines runs three steps:
 * CollectBorderSegments picks the polylines that face out of the region, ChainBorderSegments
 * orders and turns them by nearest ends, and EmitBorderRing writes their points without repeats.
 * BuildLargestOutline takes the same path and keeps one ring. The pair index filled at the end of
 * Load serves this path and GroupConnectedProvinces alike, so neither finds a border until a Load
 * has succeeded.
 */
#include "game/map/region_border.h"

#include "game/core/map_point.h"
#include "lib/owinsys/system/process_log.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::size_t kBorderPointBytes = 12;

// Puts the value together from single bytes, low byte first, so p needs no alignment and the
// host's byte order does not matter. The caller must have made sure that 4 bytes are there. Each
// byte is widened to unsigned 32 bits before its shift, so a top byte of 128 or more does not
// shift into a sign bit.
std::int32_t ReadBorderInt(const std::uint8_t* p) {
  const std::uint32_t v = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                          static_cast<std::uint32_t>(p[2]) << 16 |
                          static_cast<std::uint32_t>(p[3]) << 24;
  return static_cast<std::int32_t>(v);
}

// Logs why the border file is refused; false.
bool BorderFileRefused(const char* reason) {
  CProcessLog::Instance().Printf("border data: refused, %s\n", reason);
  return false;
}

// Reads a count at offset that must be at least 0 and, with unit bytes per element, fit
// in the bytes left after it.
bool ReadBorderCount(std::span<const std::uint8_t> bytes, std::size_t& offset, std::size_t unit,
                     std::int32_t& count, const char* what) {
  // The offset never passes the size, so this subtraction cannot wrap.
  if (bytes.size() - offset < 4) return BorderFileRefused("the file is cut short");
  count = ReadBorderInt(bytes.data() + offset);
  offset += 4;
  // Dividing the bytes left cannot overflow as multiplying the count could. With 100 bytes left
  // and a unit of 12, 100 / 12 = 8, so a count of 8 passes and 9 is refused. For entries and
  // polylines the unit is only their least size, which is why Load checks again inside each of
  // them.
  if (count >= 0 && static_cast<std::size_t>(count) <= (bytes.size() - offset) / unit) return true;
  return BorderFileRefused(what);
}

// Border points are map units: no polyline of a sound file leaves the map's reach.
bool BorderPointsOnTheMap(const std::uint8_t* points, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) {
    const std::uint8_t* p = points + static_cast<std::size_t>(i) * kBorderPointBytes;
    // Only x and y are tested; the value at byte 8 is taken as it is.
    if (!IsWithinMapReach(ReadBorderInt(p), ReadBorderInt(p + 4))) return false;
  }
  return true;
}

// A polyline of the region in the direction it is walked.
struct BorderSegment {
  // Points into an entry of the CBorderData, so that object must not be loaded again while
  // segments are in use.
  const CBorderPolyline* line;
  bool reversed;
  BorderPoint Exit() const { return reversed ? line->GetPoint(0) : line->GetLastPoint(); }
};

std::int64_t BorderDistanceSquared(BorderPoint a, BorderPoint b) {
  return SquaredCoordinateDistance(a.x, a.y, b.x, b.y);
}

// The region's outer polylines: each member's edge against the outside and against every
// province outside the region, members in list order, neighbours in index order.
std::vector<BorderSegment> CollectBorderSegments(const CBorderData& data,
                                                 std::span<const std::int32_t> region) {
  std::vector<BorderSegment> segments;
  for (std::int32_t x : region) {
    for (std::int32_t y = 0; y < kBorderProvinceCount; ++y) {
      std::int32_t neighbour = y;
      if (y == x) {
        // The slot of the province's own number stands for its edge against the outside. Province
        // 5 in a region of its own looks up 0 to 4, then 76, then 6 to 75.
        neighbour = kBorderOutside;
      } else if (std::find(region.begin(), region.end(), y) != region.end()) {
        continue;
      }
      const BorderEntry* entry = FindBorderEntry(data, x, neighbour);
      if (entry == nullptr) continue;
      for (const CBorderPolyline& line : entry->polylines) {
        // A polyline without points reports (0, 0) for both of its ends and would draw the chain
        // there.
        if (line.GetPointCount() == 0) continue;
        // Only the first segment's direction is decided here; chaining turns the others.
        segments.push_back({&line, segments.empty() && neighbour < x});
      }
    }
  }
  return segments;
}

// Chains the segments into rings of segments, nearest end first.
std::vector<std::vector<BorderSegment>> ChainBorderSegments(std::vector<BorderSegment> left) {
  // The list must hold at least one segment; BuildRegionOutlines returns before the call when
  // there is none.
  std::vector<std::vector<BorderSegment>> rings;
  std::vector<BorderSegment> ring{left.front()};
  // The exit is read before the erase, which moves the next segment into this one's place.
  BorderPoint end = left.front().Exit();
  left.erase(left.begin());
  while (!left.empty()) {
    std::size_t best = 0;
    bool bestReversed = false;
    std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
    for (std::size_t i = 0; i < left.size(); ++i) {
      const std::int64_t toFirst = BorderDistanceSquared(end, left[i].line->GetPoint(0));
      // Only a strictly smaller distance wins, so on a tie the segment collected earlier stays,
      // and its first point goes before its last.
      if (toFirst < bestDistance) {
        bestDistance = toFirst;
        best = i;
        bestReversed = false;
      }
      const std::int64_t toLast = BorderDistanceSquared(end, left[i].line->GetLastPoint());
      if (toLast < bestDistance) {
        bestDistance = toLast;
        best = i;
        bestReversed = true;
      }
    }
    // At 71 units the square is 5041 and the ring goes on; at 72 it is 5184 and the ring ends. The
    // segment just found is not lost: it opens the new ring, entered from the end that lay nearer.
    if (bestDistance >= kBorderGapSquared) {
      rings.push_back(std::move(ring));
      // A moved-from vector has no promised content, so it is emptied before it is used again.
      ring.clear();
    }
    BorderSegment next{left[best].line, bestReversed};
    ring.push_back(next);
    end = next.Exit();
    left.erase(left.begin() + static_cast<std::ptrdiff_t>(best));
  }
  rings.push_back(std::move(ring));
  return rings;
}

// The ring's points, a point equal to the one before or to the ring's first dropped.
OutlineRing EmitBorderRing(const std::vector<BorderSegment>& segments, bool withValues) {
  OutlineRing ring;
  std::size_t total = 0;
  for (const BorderSegment& s : segments)
    total += static_cast<std::size_t>(s.line->GetPointCount());
  ring.points.reserve(total);
  if (withValues) ring.values.reserve(total);
  for (const BorderSegment& s : segments) {
    const std::int32_t n = s.line->GetPointCount();
    for (std::int32_t k = 0; k < n; ++k) {
      const std::int32_t i = s.reversed ? n - 1 - k : k;
      const BorderPoint p = s.line->GetPoint(i);
      // Polylines that meet share their joint: points A, B, C followed by C, D, A come out as A,
      // B, C, D. The skip comes before both push_backs, which keeps values parallel to points.
      if (!ring.points.empty() && (p == ring.points.back() || p == ring.points.front())) continue;
      ring.points.push_back(p);
      if (withValues) ring.values.push_back(s.line->GetValue(i));
    }
  }
  return ring;
}

}  // namespace

BorderPoint CBorderPolyline::GetPoint(std::int32_t i) const {
  // Also catches GetLastPoint on an empty polyline, which asks for index -1.
  if (count_ <= 0) return {};
  if (i < 0 || i >= count_) i = 0;
  const std::uint8_t* p = points_ + static_cast<std::size_t>(i) * kBorderPointBytes;
  return {ReadBorderInt(p), ReadBorderInt(p + 4)};
}

std::int32_t CBorderPolyline::GetValue(std::int32_t i) const {
  if (count_ <= 0) return 0;
  if (i < 0 || i >= count_) i = 0;
  return ReadBorderInt(points_ + static_cast<std::size_t>(i) * kBorderPointBytes + 8);
}

bool CBorderData::Load(std::span<const std::uint8_t> bytes) {
  // Emptied before any check can fail, while the new entries grow in a local vector. A refused
  // file therefore leaves neither the former data nor a half-read one.
  entries_.clear();
  pairIndex_.clear();
  std::size_t offset = 0;
  std::int32_t entryCount = 0;
  // An entry takes at least 12 bytes, a polyline 4, a point 12.
  if (!ReadBorderCount(bytes, offset, 12, entryCount, "entry count beyond the file")) return false;
  std::vector<BorderEntry> entries(static_cast<std::size_t>(entryCount));
  for (BorderEntry& entry : entries) {
    if (bytes.size() - offset < 8) return BorderFileRefused("the file is cut short");
    entry.provinceA = ReadBorderInt(bytes.data() + offset);
    entry.provinceB = ReadBorderInt(bytes.data() + offset + 4);
    offset += 8;
    std::int32_t lineCount = 0;
    if (!ReadBorderCount(bytes, offset, 4, lineCount, "polyline count beyond the file"))
      return false;
    entry.polylines.reserve(static_cast<std::size_t>(lineCount));
    for (std::int32_t l = 0; l < lineCount; ++l) {
      std::int32_t pointCount = 0;
      if (!ReadBorderCount(bytes, offset, kBorderPointBytes, pointCount,
                           "point count beyond the file")) {
        return false;
      }
      if (!BorderPointsOnTheMap(bytes.data() + offset, pointCount))
        return BorderFileRefused("a point lies far off the map");
      entry.polylines.emplace_back(bytes.data() + offset, pointCount);
      offset += static_cast<std::size_t>(pointCount) * kBorderPointBytes;
    }
  }
  entries_ = std::move(entries);
  pairIndex_.assign(static_cast<std::size_t>(kPairSide * kPairSide), -1);
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const std::int32_t a = entries_[i].provinceA;
    const std::int32_t b = entries_[i].provinceB;
    // A number outside 0..76 has no slot. Such an entry stays in entries_, where Find reaches it
    // by its scan.
    if (a < 0 || b < 0 || a >= kPairSide || b >= kPairSide) continue;
    // Both orders of the pair are filled, so Find need not sort its arguments: (3, 76) goes to 3 *
    // 77 + 76 = 307 and to 76 * 77 + 3 = 5855.
    for (const std::int32_t slot : {a * kPairSide + b, b * kPairSide + a}) {
      std::int32_t& index = pairIndex_[static_cast<std::size_t>(slot)];
      // A slot already taken is left alone, which is what makes the first entry in file order win.
      if (index == -1) index = static_cast<std::int32_t>(i);
    }
  }
  return true;
}

const BorderEntry* CBorderData::Find(std::int32_t province, std::int32_t neighbour) const {
  // Before a successful Load the index is empty; the call then falls through to the scan, which
  // has no entries and ends in null.
  if (province >= 0 && neighbour >= 0 && province < kPairSide && neighbour < kPairSide &&
      !pairIndex_.empty()) {
    const std::int32_t index =
        pairIndex_[static_cast<std::size_t>(province * kPairSide + neighbour)];
    return index >= 0 ? &entries_[static_cast<std::size_t>(index)] : nullptr;
  }
  // Numbers outside the provinces are not indexed: the entries in file order.
  for (const BorderEntry& e : entries_) {
    if ((e.provinceA == province && e.provinceB == neighbour) ||
        (e.provinceA == neighbour && e.provinceB == province))
      return &e;
  }
  return nullptr;
}

const BorderEntry* FindBorderEntry(const CBorderData& data, std::int32_t province,
                                   std::int32_t neighbour) {
  return data.Find(province, neighbour);
}

const BorderEntry* GetBorderEntry(const CBorderData& data, std::int32_t index) {
  const auto& entries = data.Entries();
  if (entries.empty()) return nullptr;
  if (index < 0 || index >= data.GetEntryCount()) index = 0;
  return &entries[static_cast<std::size_t>(index)];
}

const CBorderPolyline* GetPolyline(const BorderEntry& entry, std::int32_t index) {
  if (entry.polylines.empty()) return nullptr;
  if (index < 0 || static_cast<std::size_t>(index) >= entry.polylines.size()) index = 0;
  return &entry.polylines[static_cast<std::size_t>(index)];
}

std::vector<std::vector<std::int32_t>> GroupConnectedProvinces(
    const CBorderData& data, std::span<const std::int32_t> provinces) {
  std::vector<std::int32_t> work(provinces.begin(), provinces.end());
  std::vector<std::vector<std::int32_t>> groups;
  while (!work.empty()) {
    std::vector<std::int32_t> group{work.front()};
    // Takes out every copy of the starting province. The value is read from group, not from work,
    // because std::erase moves the elements of work while it compares them.
    std::erase(work, group.front());
    for (;;) {
      // The last province of the work list that touches a member joins next.
      auto candidate = work.end();
      // The break below leaves only the member loop, so a later match replaces an earlier one. If
      // 1, 2 and 3 all touch, the group grows as 1, 3, 2. The search starts again after each join,
      // since the new member may touch provinces that no earlier member did.
      for (auto g = work.begin(); g != work.end(); ++g) {
        for (std::int32_t member : group) {
          if (FindBorderEntry(data, *g, member) != nullptr) {
            candidate = g;
            break;
          }
        }
      }
      if (candidate == work.end()) break;
      group.push_back(*candidate);
      work.erase(candidate);
    }
    groups.push_back(std::move(group));
  }
  return groups;
}

bool BuildRegionOutlines(const CBorderData& data, std::span<const std::int32_t> region,
                         std::vector<OutlineRing>& rings, bool withValues) {
  std::vector<BorderSegment> segments = CollectBorderSegments(data, region);
  if (segments.empty()) return false;
  for (const auto& chained : ChainBorderSegments(std::move(segments))) {
    OutlineRing ring = EmitBorderRing(chained, withValues);
    // Fewer than three points (also after dropping repeats) enclose nothing.
    if (ring.points.size() < 3) continue;
    rings.push_back(std::move(ring));
  }
  return !rings.empty();
}

bool BuildLargestOutline(const CBorderData& data, std::span<const std::int32_t> region,
                         OutlineRing& ring, bool withValues) {
  std::vector<OutlineRing> rings;
  if (!BuildRegionOutlines(data, region, rings, withValues)) return false;
  auto largest = rings.begin();
  for (auto r = rings.begin(); r != rings.end(); ++r) {
    // Size is the number of points, not the area enclosed. The first ring can be the starting
    // value because a true result above means that rings is not empty.
    if (r->points.size() > largest->points.size()) largest = r;
  }
  ring = std::move(*largest);
  return true;
}
