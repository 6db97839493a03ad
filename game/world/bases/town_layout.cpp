// The world's town layouts.
#include "game/world/bases/town_layout.h"

#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/town_display.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_object.h"
#include "game/world/world.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/system/process_log.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

// Reads town layouts from a binary file into one entry per map node, held by the world, and
// carries them onto the base records. A load walks the file's directory, cuts out a site's variant
// and parses it whole before the node's entry is replaced. Setting up a base copies cells,
// outlines and anchors, then derives counts, draws filler houses and drops the geometry, so
// whatever needs an entry's cells or blocks has to run before that drop. The display, when one is
// installed, is told of the changes, but the records and random draws do not depend on it.
STownLayoutEntry* CTownLayouts::Find(std::uint32_t node) {
  const auto it = entries_.find(node);
  return it != entries_.end() ? &it->second : nullptr;
}

const STownLayoutEntry* CTownLayouts::Find(std::uint32_t node) const {
  const auto it = entries_.find(node);
  return it != entries_.end() ? &it->second : nullptr;
}

STownLayoutEntry& CTownLayouts::Obtain(std::uint32_t node) { return entries_[node]; }
void CTownLayouts::Erase(std::uint32_t node) { entries_.erase(node); }
void CTownLayouts::Clear() { entries_.clear(); }

CTownLayouts* GetTownLayouts() {
  CWorld* world = GetWorld();
  return world != nullptr ? world->GetTownLayouts() : nullptr;
}

// The index passes through 16 bits, so -1 becomes 65,535 and not 4,294,967,295.
std::uint32_t TownNodeOf(const CKyoten* base) {
  return base != nullptr ? static_cast<std::uint16_t>(base->GetNodeIndex()) : kTownNoNode;
}

const STownLayoutEntry* FindTownEntry(std::uint32_t node) {
  const CTownLayouts* layouts = GetTownLayouts();
  return layouts != nullptr ? layouts->Find(node) : nullptr;
}

// ---- the terrain grid --------------------------------------------------------------------

namespace {

TownTerrainGridQuery gTownTerrainGridQuery = nullptr;

constexpr float kTownTwoPi = 6.28318530717958647692f;
constexpr float kTownPi = 3.14159265358979323846f;
// Outline units per 5 world units, map position units per 5 world units.
constexpr float kTownOutlineUnits = 1024.0f;
constexpr float kTownMapUnits = 64.0f;
constexpr float kTownWorldUnits = 5.0f;
// A spatial cell of the anchor test, in map units.
constexpr std::int32_t kTownSpatialCell = 32;
// The margin around the outlines, in terrain cells.
constexpr float kTownBoundsMargin = 0.75f;
// A filler house goes on a cell whose draw is below this (of 100).
constexpr std::int32_t kTownFillerChance = 20;
// The map's positions are 16-bit map position units (65,536 of them, 5,120 world units): an
// outline point or anchor farther from the origin is no position on the map.
constexpr float kTownMapExtent = 65536.0f * kTownWorldUnits / kTownMapUnits;
// The same limit as kTownMapExtent in outline units: 1,024 / 64 gives 16 outline units per map
// unit, and 1,048,576 of them are 5,120 world units.
constexpr std::int32_t kTownMaxOutlineUnits = 65536 * 16;

bool TownPositionOnMap(const STownPoint& p) {
  return std::fabs(p.x) <= kTownMapExtent && std::fabs(p.z) <= kTownMapExtent;
}

// Little-endian reads within one span: a read that would leave the span fails and leaves
// the cursor failed, so a malformed variant never reads outside its bytes.
class TownLayoutCursor {
 public:
  // A refused read does not move the position, and a later, shorter read could still succeed, so
  // callers have to stop at the first false.
  explicit TownLayoutCursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::size_t Remaining() const { return bytes_.size() - pos_; }
  // The length is compared with what is left, not added to the position, so a huge n cannot wrap
  // around and pass.
  bool Skip(std::size_t n) {
    if (n > Remaining()) return false;
    pos_ += n;
    return true;
  }
  bool Bytes(std::uint8_t* out, std::size_t n) {
    if (n > Remaining()) return false;
    // An empty read has no buffer to copy to (a variant without raw items).
    if (n == 0) return true;
    std::memcpy(out, bytes_.data() + pos_, n);
    pos_ += n;
    return true;
  }
  // Goes through a byte array because a value may start at any offset in the file, where a direct
  // typed read could be misaligned. On failure `out` keeps its old value.
  template <class T>
  bool Value(T* out) {
    std::array<std::uint8_t, sizeof(T)> raw{};
    if (!Bytes(raw.data(), raw.size())) return false;
    if constexpr (std::endian::native == std::endian::big) std::reverse(raw.begin(), raw.end());
    std::memcpy(out, raw.data(), sizeof(T));
    return true;
  }
  // A count of records of `size` bytes that must fit in what is left.
  bool Count(std::int32_t* out, std::size_t size) {
    // Remaining() is taken after the count's own four bytes are consumed, and dividing avoids an
    // overflowing product. With 20 bytes left and records of 6, a count up to 3 passes. Callers
    // resize by the count right away, so this also bounds the allocation by the size of the file.
    return Value(out) && *out >= 0 && static_cast<std::size_t>(*out) <= Remaining() / size;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

// Each list is a count followed by that many x, z pairs of 8 bytes. A fault leaves `out` partly
// filled; ParseTownLayout then discards its whole local entry.
TownLayoutFault ReadTownPointLists(TownLayoutCursor& in, std::int32_t lists,
                                   std::vector<TownPointList>* out) {
  out->assign(static_cast<std::size_t>(lists), {});
  for (TownPointList& list : *out) {
    std::int32_t n = 0;
    if (!in.Count(&n, 8)) return TownLayoutFault::kTruncated;
    list.resize(static_cast<std::size_t>(n));
    for (STownPoint& p : list)
      if (!in.Value(&p.x) || !in.Value(&p.z)) return TownLayoutFault::kTruncated;
  }
  return TownLayoutFault::kNone;
}

// Precondition: `at` lies within the bytes, as subspan does not check it. With fewer than four
// bytes left the result is 0, which cannot be told from a stored 0, so the callers test the range
// first.
std::int32_t TownLayoutI32(std::span<const std::uint8_t> bytes, std::size_t at) {
  std::int32_t v = 0;
  TownLayoutCursor cursor(bytes.subspan(at));
  cursor.Value(&v);
  return v;
}

// Calls visit(node, variant count, site record offset) for every site of a checked
// directory; the fault of the directory otherwise.
template <class Visit>
TownLayoutFault WalkTownDirectory(std::span<const std::uint8_t> file, Visit visit) {
  // The file opens with the directory's size in bytes (these 8 included) and the number of sites.
  // A site record is a variant count, a node and 8 bytes per variant. Sites are visited as they
  // are found, before a later record may prove faulty, so both callers only collect offsets in the
  // visit and parse after the walk has returned without a fault.
  if (file.size() < 8) return TownLayoutFault::kDirectorySize;
  const std::int32_t d = TownLayoutI32(file, 0);
  const std::int32_t n = TownLayoutI32(file, 4);
  if (d < 8 || static_cast<std::size_t>(d) > file.size()) return TownLayoutFault::kDirectorySize;
  if (n < 0) return TownLayoutFault::kDirectory;
  std::size_t at = 8;
  for (std::int32_t i = 0; i < n; ++i) {
    // `at` never passes d, since each step is checked before it is taken, so this unsigned
    // subtraction cannot wrap.
    if (static_cast<std::size_t>(d) - at < 8) return TownLayoutFault::kDirectory;
    const std::int32_t v = TownLayoutI32(file, at);
    const std::int32_t node = TownLayoutI32(file, at + 4);
    // With d = 40 and at = 8 there is room for (40 - 8 - 8) / 8 = 3 variants; a fourth would run
    // into the data behind the directory.
    if (v < 0 || static_cast<std::size_t>(v) > (static_cast<std::size_t>(d) - at - 8) / 8)
      return TownLayoutFault::kDirectory;
    visit(static_cast<std::uint32_t>(node), v, at);
    at += 8 + 8 * static_cast<std::size_t>(v);
  }
  return TownLayoutFault::kNone;
}

// The variant's bytes, or the range fault.
TownLayoutFault TownVariantBytes(std::span<const std::uint8_t> file, std::size_t siteAt,
                                 std::int32_t variant, std::span<const std::uint8_t>* out) {
  // Skips the site's 8-byte head and the pairs of earlier variants: variant 2 of a site at 8 has
  // its offset and size at 32. The walk has only checked pairs below the site's variant count, so
  // `variant` must be below it. The offset counts from the start of the file.
  const std::size_t at = siteAt + 8 + 8 * static_cast<std::size_t>(variant);
  const std::int32_t offset = TownLayoutI32(file, at);
  const std::int32_t size = TownLayoutI32(file, at + 4);
  // The size is compared with the bytes behind the offset, after the offset itself has passed, so
  // neither the subtraction nor a sum of the two can wrap.
  if (offset < 0 || size < 0 || static_cast<std::size_t>(offset) > file.size() ||
      static_cast<std::size_t>(size) > file.size() - static_cast<std::size_t>(offset))
    return TownLayoutFault::kVariantRange;
  *out = file.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(size));
  return TownLayoutFault::kNone;
}

void LogTownLayoutFault(std::int32_t fileId, std::uint32_t node, TownLayoutFault fault) {
  // Copied into a string because %s needs a terminating zero, which a string_view does not
  // promise.
  const std::string what(DescribeTownLayoutFault(fault));
  if (node == kTownNoNode) {
    CProcessLog::Instance().Printf("town layouts: file %d refused: %s\n", fileId, what.c_str());
  } else {
    CProcessLog::Instance().Printf("town layouts: file %d, site of node %u refused: %s\n", fileId,
                                   node, what.c_str());
  }
}

// The archives' file, or an empty span.
std::span<const std::uint8_t> LoadTownLayoutFile(std::int32_t fileId) {
  // The span views the loader's buffer without copying it; the parser copies what it keeps, so no
  // entry points into the file afterwards. A file of size 0 looks the same to the callers as one
  // that failed to load.
  void* data = nullptr;
  std::uint32_t size = 0;
  if (!CDataFileLoader::IsReady() ||
      !CDataFileLoader::LoadFile(static_cast<std::uint32_t>(fileId), &data, &size) ||
      data == nullptr)
    return {};
  return {static_cast<const std::uint8_t*>(data), size};
}

// Outline units of a world coordinate, truncated.
std::int32_t TownOutlineUnitsOf(float v) {
  // 2.5 world units become 512 outline units. Truncation is toward zero, so neighbouring file
  // points can fall on the same unit; ApplyLayoutToKyoten drops such repeats.
  return static_cast<std::int32_t>(v * kTownOutlineUnits / kTownWorldUnits);
}
// Goes through 32 bits first, because converting a float straight to a 16-bit type that cannot
// hold it is undefined. 2.5 world units become 32 map units.
std::int16_t TownMapUnitsOf(float v) {
  return static_cast<std::int16_t>(static_cast<std::int32_t>(v * kTownMapUnits / kTownWorldUnits));
}

// The area centroid of the district's outline (world units), the mean of its points when
// it has no area.
STownPoint TownOutlineCentroid(const CKukaku& district) {
  // The cross products add up to twice the signed area, hence the divisor 3 * area at the end. For
  // a square from 0 to 10 the sum is 200 and cx is 3,000, which gives 3,000 / 600 = 5. The sign
  // cancels, so either winding direction works.
  const std::int32_t n = std::min<std::int32_t>(district.outlineCount, CKukaku::kOutlinePoints);
  double area = 0.0, cx = 0.0, cz = 0.0, mx = 0.0, mz = 0.0;
  auto world = [&district](std::int32_t i) {
    return STownPoint{
        static_cast<float>(district.outline[i].x) * kTownWorldUnits / kTownOutlineUnits,
        static_cast<float>(district.outline[i].y) * kTownWorldUnits / kTownOutlineUnits};
  };
  for (std::int32_t i = 0; i < n; ++i) {
    const STownPoint a = world(i);
    // The modulo joins the last point to the first; ApplyLayoutToKyoten stores outlines without
    // their closing point.
    const STownPoint b = world((i + 1) % n);
    const double cross = static_cast<double>(a.x) * b.z - static_cast<double>(b.x) * a.z;
    area += cross;
    cx += (static_cast<double>(a.x) + b.x) * cross;
    cz += (static_cast<double>(a.z) + b.z) * cross;
    mx += a.x;
    mz += a.z;
  }
  // Tested before the divisions by n below.
  if (n == 0) return {};
  // Points on one line, or fewer than three, enclose no area and would divide by nearly zero.
  if (std::abs(area) < 1e-9) return {static_cast<float>(mx / n), static_cast<float>(mz / n)};
  return {static_cast<float>(cx / (3.0 * area)), static_cast<float>(cz / (3.0 * area))};
}

// The district's first cell stands for the whole district. -1 means no usable first cell, but the
// cell's own category can also be -1 when nothing is built there.
std::int32_t TownFirstCellClass(const CKyoten& base, const CKukaku& district) {
  if (district.cellCount <= 0 || district.firstCell < 0 ||
      district.firstCell >= CKyoten::kCellCount)
    return -1;
  return base.Cell(district.firstCell).category;
}

}  // namespace

TownTerrainGridQuery SetTownTerrainGridQuery(TownTerrainGridQuery query) {
  return std::exchange(gTownTerrainGridQuery, query);
}

STownTerrainGrid GetTownTerrainGrid() {
  STownTerrainGrid grid;
  // A query that fails after writing part of the grid still yields a default grid, not the partial
  // one.
  if (gTownTerrainGridQuery == nullptr || !gTownTerrainGridQuery(&grid)) return {};
  return grid;
}

std::string_view DescribeTownLayoutFault(TownLayoutFault fault) {
  switch (fault) {
    case TownLayoutFault::kNone:
      return "read";
    case TownLayoutFault::kNoFile:
      return "the file could not be loaded";
    case TownLayoutFault::kDirectorySize:
      return "the directory size is below 8 or beyond the file";
    case TownLayoutFault::kDirectory:
      return "the site records run beyond the directory";
    case TownLayoutFault::kVariantRange:
      return "a variant lies outside the file";
    case TownLayoutFault::kRawCount:
      return "more than 128 raw items";
    case TownLayoutFault::kOutlineCount:
      return "an outline of more than 32 points";
    case TownLayoutFault::kTruncated:
      return "a count reads beyond the variant";
    case TownLayoutFault::kPosition:
      return "a district point or anchor lies off the map";
    case TownLayoutFault::kCellCount:
      return "a district of more than 512 cells";
  }
  return "unknown";
}

// Sections are read strictly in file order: raw items, cells, shorts, district blocks, keyed
// boundary lists, inner lists. None has a marker, so a wrong length in one shifts everything
// behind it. Work happens in a local entry that is moved to `out` at the very end; on a fault
// `out` is untouched. Bytes left over after the last section are ignored.
TownLayoutFault ParseTownLayout(std::span<const std::uint8_t> variant, const STownTerrainGrid& grid,
                                STownLayoutEntry* out) {
  TownLayoutCursor in(variant);
  STownLayoutEntry entry;
  std::int32_t raw = 0;
  if (!in.Value(&raw) || raw < 0) return TownLayoutFault::kTruncated;
  // Tested before the count is narrowed to one byte, where 257 would otherwise turn into 1.
  if (raw > kTownRawItemCapacity) return TownLayoutFault::kRawCount;
  entry.rawCount = static_cast<std::uint8_t>(raw);
  entry.rawItems.resize(static_cast<std::size_t>(raw) * 8);
  if (!in.Bytes(entry.rawItems.data(), entry.rawItems.size())) return TownLayoutFault::kTruncated;
  std::int32_t cells = 0;
  if (!in.Count(&cells, 6)) return TownLayoutFault::kTruncated;
  entry.cells.resize(static_cast<std::size_t>(cells));
  for (STownLayoutCell& c : entry.cells)
    if (!in.Value(&c.x) || !in.Value(&c.z) || !in.Value(&c.angle) || !in.Value(&c.shape))
      return TownLayoutFault::kTruncated;
  std::int32_t shorts = 0;
  if (!in.Count(&shorts, 2)) return TownLayoutFault::kTruncated;
  entry.rawShorts.resize(static_cast<std::size_t>(shorts));
  for (std::uint16_t& v : entry.rawShorts)
    if (!in.Value(&v)) return TownLayoutFault::kTruncated;
  // A block is at least its point count, two cell values, six floats and the flags.
  constexpr std::size_t kTownMinBlockBytes = 4 + 8 + 24 + 2;
  std::int32_t blocks = 0;
  // The smallest block is 38 bytes, so 380 remaining bytes admit at most 10 blocks. This bounds
  // the resize; the reads inside each block are still checked, because outline points make it
  // longer.
  if (!in.Count(&blocks, kTownMinBlockBytes)) return TownLayoutFault::kTruncated;
  entry.blocks.resize(static_cast<std::size_t>(blocks));
  for (STownDistrictBlock& b : entry.blocks) {
    std::int32_t points = 0;
    if (!in.Value(&points) || points < 0) return TownLayoutFault::kTruncated;
    if (points > kTownOutlinePoints) return TownLayoutFault::kOutlineCount;
    b.outline.resize(static_cast<std::size_t>(points));
    for (STownPoint& p : b.outline) {
      std::int32_t x = 0, z = 0;
      if (!in.Value(&x) || !in.Value(&z)) return TownLayoutFault::kTruncated;
      // Widened to 64 bits first, since the absolute value of the smallest 32-bit integer does not
      // fit in 32 bits.
      if (std::abs(static_cast<std::int64_t>(x)) > kTownMaxOutlineUnits ||
          std::abs(static_cast<std::int64_t>(z)) > kTownMaxOutlineUnits)
        return TownLayoutFault::kPosition;
      p = {static_cast<float>(x) * kTownWorldUnits / kTownOutlineUnits,
           static_cast<float>(z) * kTownWorldUnits / kTownOutlineUnits};
    }
    if (!in.Value(&b.firstCell) || !in.Value(&b.cellCount) || !in.Value(&b.anchorA.x) ||
        !in.Value(&b.anchorA.z) || !in.Value(&b.angleA) || !in.Value(&b.anchorB.x) ||
        !in.Value(&b.anchorB.z) || !in.Value(&b.angleB) || !in.Value(&b.flags))
      return TownLayoutFault::kTruncated;
    // NaN fails the test too.
    if (!TownPositionOnMap(b.anchorA) || !TownPositionOnMap(b.anchorB))
      return TownLayoutFault::kPosition;
    // firstCell gets no range test here, so code that indexes the base's cells with it has to test
    // the index, as TownFirstCellClass and ApplyLayoutCounts do.
    if (b.cellCount < 0 || b.cellCount > kTownCellCapacity) return TownLayoutFault::kCellCount;
  }
  // Needs only the outlines just read. Without a terrain grid the bounds stay default; RefreshTown
  // computes them again later.
  entry.cellBounds = ComputeCellBounds(entry, blocks, grid);
  std::int32_t pairs = 0;
  if (!in.Count(&pairs, 8)) return TownLayoutFault::kTruncated;
  for (std::int32_t i = 0; i < pairs; ++i) {
    std::int32_t key = 0, lists = 0;
    // Each list takes at least the 4 bytes of its own count, which is what bounds the number of
    // lists.
    if (!in.Value(&key) || !in.Count(&lists, 4)) return TownLayoutFault::kTruncated;
    // Folds a 32-bit key into one byte: bits 16 to 19 move to the high half and the low byte is
    // merged in, so 0x00020003 becomes 0x23. When two keys fold to the same byte, the later one
    // replaces the earlier one's lists.
    const auto folded = static_cast<std::uint8_t>(((key >> 12) & 0xF0) | (key & 0xFF));
    if (const TownLayoutFault f = ReadTownPointLists(in, lists, &entry.boundaryLists[folded]);
        f != TownLayoutFault::kNone)
      return f;
  }
  std::int32_t inner = 0;
  if (!in.Count(&inner, 4)) return TownLayoutFault::kTruncated;
  // Every block starts at 0. The one byte per block that overrides this is in the file only when
  // there are inner lists, so reading it unconditionally would run past the end of a variant
  // without any.
  entry.blockFirstInner.assign(static_cast<std::size_t>(blocks), 0);
  if (inner > 0) {
    if (const TownLayoutFault f = ReadTownPointLists(in, inner, &entry.innerLists);
        f != TownLayoutFault::kNone)
      return f;
    for (std::int32_t& first : entry.blockFirstInner) {
      std::uint8_t v = 0;
      if (!in.Value(&v)) return TownLayoutFault::kTruncated;
      first = v;
    }
  }
  // Kept apart from the cell vector so that GetFileCellCount still answers after the geometry has
  // been dropped.
  entry.fileCellCount = cells;
  *out = std::move(entry);
  return TownLayoutFault::kNone;
}

// The old entry of the node survives a fault. A valid variant without blocks removes the entry, so
// the node then counts as having no layout.
TownLayoutFault ReadTownLayout(CTownLayouts& layouts, std::span<const std::uint8_t> variant,
                               std::uint32_t node) {
  STownLayoutEntry entry;
  const TownLayoutFault fault = ParseTownLayout(variant, GetTownTerrainGrid(), &entry);
  if (fault != TownLayoutFault::kNone) return fault;
  if (entry.blocks.empty()) {
    layouts.Erase(node);
  } else {
    layouts.Obtain(node) = std::move(entry);
  }
  return TownLayoutFault::kNone;
}

// Replaces all layouts with variant 0 of every site. A faulty directory leaves the store empty,
// while a faulty site costs only that site: the loop goes on and the first fault is returned. If a
// node occurs twice, the later readable site decides.
TownLayoutFault ReadTownLayoutFile(CTownLayouts& layouts, std::span<const std::uint8_t> file) {
  layouts.Clear();
  std::vector<std::pair<std::uint32_t, std::size_t>> sites;
  const TownLayoutFault directory =
      WalkTownDirectory(file, [&sites](std::uint32_t node, std::int32_t v, std::size_t at) {
        // A site without variants has no offset pair to read.
        if (v > 0) sites.emplace_back(node, at);
      });
  if (directory != TownLayoutFault::kNone) return directory;
  TownLayoutFault first = TownLayoutFault::kNone;
  for (const auto& [node, at] : sites) {
    std::span<const std::uint8_t> bytes;
    TownLayoutFault fault = TownVariantBytes(file, at, 0, &bytes);
    if (fault == TownLayoutFault::kNone) fault = ReadTownLayout(layouts, bytes, node);
    if (fault != TownLayoutFault::kNone && first == TownLayoutFault::kNone) first = fault;
  }
  return first;
}

// Changes only the given node and leaves the other entries alone. A node or variant the directory
// does not have is no fault: nothing is read and the result is kNone. Unlike the whole-file read,
// it stops at the first fault.
TownLayoutFault ReadTownLayoutVariant(CTownLayouts& layouts, std::span<const std::uint8_t> file,
                                      std::uint32_t node, std::int32_t variant) {
  std::vector<std::size_t> sites;
  const TownLayoutFault directory = WalkTownDirectory(
      file, [&sites, node, variant](std::uint32_t site, std::int32_t v, std::size_t at) {
        // `v > variant` is what makes the offset pair read by TownVariantBytes lie inside the
        // checked directory.
        if (site == node && variant >= 0 && v > variant) sites.push_back(at);
      });
  if (directory != TownLayoutFault::kNone) return directory;
  for (std::size_t at : sites) {
    std::span<const std::uint8_t> bytes;
    TownLayoutFault fault = TownVariantBytes(file, at, variant, &bytes);
    if (fault == TownLayoutFault::kNone) fault = ReadTownLayout(layouts, bytes, node);
    if (fault != TownLayoutFault::kNone) return fault;
  }
  return TownLayoutFault::kNone;
}

TownLayoutFault LoadTownLayouts(std::int32_t fileId) {
  CTownLayouts* layouts = GetTownLayouts();
  if (layouts == nullptr) return TownLayoutFault::kNoFile;
  const std::span<const std::uint8_t> file = LoadTownLayoutFile(fileId);
  // Told even when the file could not be loaded, because the entries are emptied in that case too
  // and the display must not keep models of towns that are gone.
  if (ITownDisplay* display = GetTownDisplay()) display->OnTownLayoutsLoaded();
  if (file.empty()) {
    // No towns rather than the towns of an earlier game in the same world. Without open
    // archives (a test, a start without data) there is nothing to report.
    layouts->Clear();
    if (CDataFileLoader::IsReady())
      LogTownLayoutFault(fileId, kTownNoNode, TownLayoutFault::kNoFile);
    return TownLayoutFault::kNoFile;
  }
  const TownLayoutFault fault = ReadTownLayoutFile(*layouts, file);
  if (fault != TownLayoutFault::kNone) LogTownLayoutFault(fileId, kTownNoNode, fault);
  return fault;
}

TownLayoutFault LoadTownLayoutVariant(std::int32_t fileId, std::uint32_t node,
                                      std::int32_t variant) {
  CTownLayouts* layouts = GetTownLayouts();
  const CWorld* world = GetWorld();
  // The node is compared with kTownNoNode first, so the value for "no node" never reaches the
  // world's lookup.
  const CMapNode* site = world != nullptr && node < kTownNoNode
                             ? world->GetMapNode(static_cast<std::int32_t>(node))
                             : nullptr;
  // Only a node occupied by a base gets a layout. Anything else is reported as kNone, so a caller
  // cannot read that result as proof that an entry exists.
  if (layouts == nullptr || site == nullptr || site->GetOccupant().GetKyotenRaw() == nullptr)
    return TownLayoutFault::kNone;
  const std::span<const std::uint8_t> file = LoadTownLayoutFile(fileId);
  if (file.empty()) {
    if (CDataFileLoader::IsReady()) LogTownLayoutFault(fileId, node, TownLayoutFault::kNoFile);
    return TownLayoutFault::kNoFile;
  }
  const TownLayoutFault fault = ReadTownLayoutVariant(*layouts, file, node, variant);
  if (fault != TownLayoutFault::kNone) LogTownLayoutFault(fileId, node, fault);
  return fault;
}

// Returns first and last cell per axis as {x0, z0, x1, z1}, the upper ends exclusive. With cells
// of size 2, origin 0 and an outline from x = 10 to 20, the margin is 1.5 and 8.5 to 21.5 gives
// cells 4 to 11. The margin uses the X cell size on both axes. The conversion truncates toward
// zero, so a spot just below the origin still counts as cell 0.
TownCellBounds ComputeCellBounds(const STownLayoutEntry& entry, std::int32_t blockLimit,
                                 const STownTerrainGrid& grid) {
  // Without a positive cell size the divisions below have no meaning.
  if (grid.cellSizeX <= 0.0f || grid.cellSizeZ <= 0.0f) return {};
  const float m = kTownBoundsMargin * grid.cellSizeX;
  float minX = std::numeric_limits<float>::max(), minZ = minX;
  float maxX = std::numeric_limits<float>::lowest(), maxZ = maxX;
  bool any = false;
  // A negative limit counts as 0, and a limit above the number of blocks means all of them.
  const std::size_t n =
      std::min(static_cast<std::size_t>(std::max(blockLimit, 0)), entry.blocks.size());
  for (std::size_t b = 0; b < n; ++b) {
    for (const STownPoint& p : entry.blocks[b].outline) {
      minX = std::min(minX, p.x);
      minZ = std::min(minZ, p.z);
      maxX = std::max(maxX, p.x);
      maxZ = std::max(maxZ, p.z);
      any = true;
    }
  }
  if (any) {
    minX -= m;
    minZ -= m;
    maxX += m;
    maxZ += m;
  } else {
    // With no outline point the min and max still hold the float limits, which would not fit an
    // integer; they collapse to world position 0 instead.
    minX = minZ = maxX = maxZ = 0.0f;
  }
  auto cell = [](float v, float origin, float size) {
    return static_cast<std::int32_t>((v - origin) / size);
  };
  return {cell(minX, grid.originX, grid.cellSizeX), cell(minZ, grid.originZ, grid.cellSizeZ),
          cell(maxX, grid.originX, grid.cellSizeX) + 1,
          cell(maxZ, grid.originZ, grid.cellSizeZ) + 1};
}

// Turns the cell range back into world lengths measured from the grid's origin: cells 4 to 11 of
// size 2 give 8 to 22. The values are whole cells, so they reach a little beyond the margin around
// the outlines.
TownBounds GetTownBounds(std::uint32_t node) {
  const STownLayoutEntry* entry = FindTownEntry(node);
  if (entry == nullptr) return {};
  const STownTerrainGrid grid = GetTownTerrainGrid();
  const TownCellBounds& c = entry->cellBounds;
  return {static_cast<float>(c[0]) * grid.cellSizeX, static_cast<float>(c[1]) * grid.cellSizeZ,
          static_cast<float>(c[2]) * grid.cellSizeX, static_cast<float>(c[3]) * grid.cellSizeZ};
}

TownBounds GetTownBoundsOf(const CKyoten* base) { return GetTownBounds(TownNodeOf(base)); }

std::int32_t GetFileCellCount(std::uint32_t node) {
  const STownLayoutEntry* entry = FindTownEntry(node);
  return entry != nullptr ? entry->fileCellCount : 0;
}

// The result counts steps of 2 degrees: 1 radian is 57.3 degrees and gives 28, and -1 radian is
// first turned into 302.7 degrees and gives 151. Infinite and NaN angles give 0. A tiny negative
// angle can round up to exactly 2 pi when a turn is added; the second loop, which must stay after
// the first, brings it back to 0.
std::uint8_t TownFacingOfRadians(float angle) {
  if (!std::isfinite(angle)) return 0;
  // An angle of many turns is brought near the circle at once: adding or taking 2 pi from a
  // large float changes nothing, and the loops below would never end.
  if (std::fabs(angle) > 2.0f * kTownTwoPi) angle = std::fmod(angle, kTownTwoPi);
  while (angle < 0.0f) angle += kTownTwoPi;
  while (angle >= kTownTwoPi) angle -= kTownTwoPi;
  return static_cast<std::uint8_t>(static_cast<std::int32_t>(angle * 180.0f / kTownPi * 0.5f));
}

namespace {

// The position, facing and shape of every layout cell (at most the base's 512) onto the base;
// `empty` also takes each cell's building and growth away.
void CopyLayoutCellPlaces(CKyoten& base, const STownLayoutEntry& entry, bool empty) {
  // Layout cells beyond the base's array are ignored, and base cells beyond the layout keep what
  // they had. The layout's z goes to the record's y.
  const std::size_t cells = std::min<std::size_t>(entry.cells.size(), CKyoten::kCellCount);
  for (std::size_t i = 0; i < cells; ++i) {
    const STownLayoutCell& from = entry.cells[i];
    CKyotenCell& cell = base.Cell(static_cast<std::int32_t>(i));
    cell.x = from.x;
    cell.y = from.z;
    cell.plotA = from.angle;
    cell.plotB = from.shape;
    if (empty) {
      cell.category = -1;
      cell.value = 0;
    }
  }
}

}  // namespace

// Takes over geometry and leaves counts to ApplyLayoutCounts. It empties the building of every
// cell it covers, so it suits a base being set up; RestoreKyotenFromLayout is the variant that
// keeps them. Districts beyond the layout's blocks are not touched.
void ApplyLayoutToKyoten(CKyoten& base, const STownLayoutEntry* entry) {
  if (entry == nullptr) return;
  CopyLayoutCellPlaces(base, *entry, true);
  const std::size_t blocks = std::min<std::size_t>(entry->blocks.size(), CKyoten::kDistrictCount);
  for (std::size_t d = 0; d < blocks; ++d) {
    const STownDistrictBlock& block = entry->blocks[d];
    CKukaku& district = base.District(static_cast<std::int32_t>(d));
    const std::size_t n = std::min<std::size_t>(block.outline.size(), CKukaku::kOutlinePoints);
    std::int32_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const MapPoint p{TownOutlineUnitsOf(block.outline[i].x),
                       TownOutlineUnitsOf(block.outline[i].z)};
      // Compares with the last point kept, not the last one read. Points A, A, B, C, A are stored
      // as A, B, C with a count of 3.
      const bool differs = kept == 0 || !(p == district.outline[kept - 1]);
      // The last point closes the outline onto the first: kept only when it is new.
      const bool closes = i + 1 == n && kept > 0 && p == district.outline[0];
      if (differs && !closes) district.outline[kept++] = p;
    }
    district.outlineCount = static_cast<std::uint8_t>(kept);
    district.firstCell = static_cast<std::int16_t>(block.firstCell);
    district.cellCount = static_cast<std::int16_t>(block.cellCount);
    // Anchor A places the district's facility, anchor B its special site; both change from world
    // units to map units.
    district.facility.modelX = TownMapUnitsOf(block.anchorA.x);
    district.facility.modelY = TownMapUnitsOf(block.anchorA.z);
    district.facility.modelRotation = TownFacingOfRadians(block.angleA);
    district.specialX = TownMapUnitsOf(block.anchorB.x);
    district.specialY = TownMapUnitsOf(block.anchorB.z);
    // Stored in a signed byte, so facings of 128 and above appear negative: 151 is kept as -105.
    // Converting it to an unsigned byte gives the facing back.
    district.specialRotation = static_cast<std::int8_t>(TownFacingOfRadians(block.angleB));
    // Only the bits of the mask come from the file; the district's other flags keep their state.
    district.flags =
        (district.flags & ~kTownDistrictFlagMask) | (block.flags & kTownDistrictFlagMask);
  }
}

// Sums the cells of each district under the class of its first cell and stores the totals on the
// base. Without an entry every total is 0 and the base's counts are cleared, which is why
// FinishKyotenSetup calls it only when there is one.
void ApplyLayoutCounts(CKyoten& base, const STownLayoutEntry* entry) {
  std::array<std::int32_t, 4> counts{};
  if (entry != nullptr) {
    const std::size_t blocks = std::min<std::size_t>(entry->blocks.size(), CKyoten::kDistrictCount);
    for (std::size_t d = 0; d < blocks; ++d) {
      CKukaku& district = base.District(static_cast<std::int32_t>(d));
      // Has to be read before the loop below empties the cells, or every unbuilt district would
      // land in the last total.
      const std::int32_t g = TownFirstCellClass(base, district);
      // A district of 40 cells whose first cell has class 1 adds 40 to total 1. Classes outside 0
      // to 2, -1 included, go to total 3.
      counts[g >= 0 && g <= 2 ? static_cast<std::size_t>(g) : 3] += entry->blocks[d].cellCount;
      // Asked before the flag is set, so the answer describes the district as it came in.
      const bool built = district.IsBuilt();
      district.flags |= CKukaku::kFlagFacility;
      if (built) continue;
      for (std::int32_t i = 0; i < district.cellCount; ++i) {
        const std::int32_t cell = district.firstCell + i;
        if (cell >= 0 && cell < CKyoten::kCellCount) base.Cell(cell).category = -1;
      }
    }
  }
  base.ClearCellCounts();
  for (std::int32_t c = 0; c < 3; ++c) {
    // A class with no cells leaves its quota as it is, while its count is still written as 0. The
    // last total gets a count but no quota.
    if (counts[static_cast<std::size_t>(c)] > 0)
      base.SetCellQuota(c, counts[static_cast<std::size_t>(c)]);
    base.SetCellCount(c, counts[static_cast<std::size_t>(c)]);
  }
  base.SetCellCount(3, counts[3]);
  RecomputeDistrictCapacities(&base);
}

// Reads the node's variant 0 again, since an earlier setup may have dropped the cells and blocks
// of its entry. The base must already occupy its node, or the load does nothing. The load's result
// is not looked at: without an entry the apply step simply returns.
void SetupKyotenLayout(CKyoten& base) {
  const std::uint32_t node = TownNodeOf(&base);
  LoadTownLayoutVariant(kTownLayoutFileId, node, 0);
  ApplyLayoutToKyoten(base, FindTownEntry(node));
}

void FinishKyotenSetup(CKyoten& base) {
  const std::uint32_t node = TownNodeOf(&base);
  // Without a layout the base keeps the counts its record holds.
  if (const STownLayoutEntry* entry = FindTownEntry(node)) ApplyLayoutCounts(base, entry);
  // Comes after the counts and before the drop, because the refresh takes the town's bounds and
  // the districts to fill from the entry's blocks.
  RefreshTown(base);
  DropLayoutGeometry(node);
}

// Puts back cell places and special sites while buildings, growth, outlines, facility anchors and
// counts stay as the base holds them. It copies nothing once the entry's cells and blocks have
// been dropped.
void RestoreKyotenFromLayout(CKyoten& base) {
  const STownLayoutEntry* entry = FindTownEntry(TownNodeOf(&base));
  if (entry == nullptr) return;
  CopyLayoutCellPlaces(base, *entry, false);
  const std::size_t blocks = std::min<std::size_t>(entry->blocks.size(), CKyoten::kDistrictCount);
  for (std::size_t d = 0; d < blocks; ++d) {
    const STownDistrictBlock& block = entry->blocks[d];
    CKukaku& district = base.District(static_cast<std::int32_t>(d));
    district.specialX = TownMapUnitsOf(block.anchorB.x);
    district.specialY = TownMapUnitsOf(block.anchorB.z);
    district.specialRotation = static_cast<std::int8_t>(TownFacingOfRadians(block.angleB));
  }
}

// Draws once per cell whether or not a display is installed, so the random sequence is the same in
// a game without one. The chosen cells are stored in the entry; on average 40 cells give 8
// fillers.
void FillDistrict(CKyoten& base, std::int32_t d) {
  CTownLayouts* layouts = GetTownLayouts();
  STownLayoutEntry* entry = layouts != nullptr ? layouts->Find(TownNodeOf(&base)) : nullptr;
  if (!IsActiveMapObject(&base) || entry == nullptr || d < 0 || d >= base.GetDistrictCount() ||
      d >= CKyoten::kDistrictCount)
    return;
  const CKukaku& district = base.District(d);
  std::vector<std::int32_t>& fillers = entry->fillerCells[static_cast<std::size_t>(d)];
  // A refill replaces the earlier choice; without this, cells would pile up with each refresh.
  fillers.clear();
  for (std::int32_t i = 0; i < district.cellCount; ++i) {
    const std::int32_t cell = district.firstCell + i;
    if (RandomInt(100) < kTownFillerChance) fillers.push_back(cell);
  }
  if (ITownDisplay* display = GetTownDisplay(); display != nullptr && !fillers.empty())
    display->PlaceFillerHouses(base, fillers);
}

void FillTown(CKyoten& base) {
  for (std::int32_t d = 0; d < base.GetDistrictCount(); ++d) FillDistrict(base, d);
}

// Rebuilds the shown town and its fillers for a base on the map, then, for a base where IsHonjou()
// holds, pulls stray facility anchors back into the town. The second part also runs for a base
// that is not on the map, using the bounds the entry already has.
void RefreshTown(CKyoten& base) {
  CTownLayouts* layouts = GetTownLayouts();
  STownLayoutEntry* entry = layouts != nullptr ? layouts->Find(TownNodeOf(&base)) : nullptr;
  if (entry != nullptr && IsActiveMapObject(&base)) {
    // Needs the blocks: once they are dropped the bounds shrink to the spot around world position
    // 0, and nearly any anchor would then count as outside.
    entry->cellBounds = ComputeCellBounds(*entry, kTownBlockCapacity, GetTownTerrainGrid());
    // The rebuild goes before the fills, as it starts the display's town afresh and the filler
    // houses are placed into it.
    if (ITownDisplay* display = GetTownDisplay()) display->RebuildTown(base);
    for (std::size_t d = 0; d < entry->blocks.size(); ++d)
      FillDistrict(base, static_cast<std::int32_t>(d));
  }
  if (entry == nullptr || !base.IsHonjou()) return;
  const TownCellBounds& bounds = entry->cellBounds;
  for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
    CKukaku& district = base.District(d);
    // A district without an outline has no place in the town: its anchor would stay outside
    // and take a new random facing at every refresh (every load).
    if (district.outlineCount == 0) continue;
    CKukakuShisetsu& slot = district.facility;
    // A spatial cell of 32 map units is 2.5 world units, so x = 100 lies in cell 3. The indices
    // match the terrain cells in the bounds when those have that size and start at origin 0.
    const std::int32_t cx = slot.modelX / kTownSpatialCell;
    const std::int32_t cz = slot.modelY / kTownSpatialCell;
    // The upper bounds are exclusive, as ComputeCellBounds returns them. An anchor inside keeps
    // both its place and its facing, and no random number is drawn for it.
    if (cx >= bounds[0] && cx < bounds[2] && cz >= bounds[1] && cz < bounds[3]) continue;
    // Uses the outline stored on the district, not the entry's blocks, so it also works for a
    // district the layout has no block for.
    const STownPoint centre = TownOutlineCentroid(district);
    slot.modelX = TownMapUnitsOf(centre.x);
    slot.modelY = TownMapUnitsOf(centre.z);
    const std::int32_t r = RandomInt(100);
    // Spreads 100 draws over a full turn from -pi in steps of 3.6 degrees: a draw of 1 is -176.4
    // degrees, which becomes 183.6 and facing 91.
    slot.modelRotation = TownFacingOfRadians(static_cast<float>(r) * kTownTwoPi / 100.0f - kTownPi);
  }
}

void DropAllLayoutGeometry() {
  CTownLayouts* layouts = GetTownLayouts();
  if (layouts == nullptr) return;
  // The entries themselves stay, so bounds, boundary and inner lists, filler cells and the file's
  // cell count can still be asked for.
  for (auto& [node, entry] : layouts->Entries()) {
    entry.cells.clear();
    entry.blocks.clear();
  }
}

// Afterwards the entry is still found, but copying from it does nothing until the node's variant
// is loaded again. Dropping twice, or for a node without an entry, has no effect.
void DropLayoutGeometry(std::uint32_t node) {
  CTownLayouts* layouts = GetTownLayouts();
  STownLayoutEntry* entry = layouts != nullptr ? layouts->Find(node) : nullptr;
  if (entry == nullptr) return;
  entry->cells.clear();
  entry->blocks.clear();
}
