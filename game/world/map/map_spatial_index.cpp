// CMapSpatialIndex: the loose quadtree over the map's vertices.
#include "game/world/map/map_spatial_index.h"

#include "game/world/map/map_graph.h"

#include <algorithm>

namespace {

// First cell number of level k: (4^k - 1) / 3.
constexpr std::int32_t FirstCellOfLevel(std::int32_t k) { return ((1 << (2 * k)) - 1) / 3; }

// Spreads the low 16 bits of v to the even bit positions.
constexpr std::uint32_t SpreadToEvenBits(std::uint32_t v) {
  // Each step halves the size of the bit groups and moves them apart, until a zero bit stands
  // between neighbours: 5 (binary 101) becomes 17 (binary 10001).
  v &= 0xFFFFu;
  v = (v | (v << 8)) & 0x00FF00FFu;
  v = (v | (v << 4)) & 0x0F0F0F0Fu;
  v = (v | (v << 2)) & 0x33333333u;
  v = (v | (v << 1)) & 0x55555555u;
  return v;
}

}  // namespace

bool CMapSpatialIndex::Init(float x0, float y0, float x1, float y1, std::int32_t levels) {
  // Comes before the checks, so a refused Init leaves the index not ready instead of keeping the
  // old contents.
  Release();
  if (levels < 1 || levels > kMaxLevels || !(x1 > x0) || !(y1 > y0)) return false;
  x0_ = x0;
  y0_ = y0;
  x1_ = x1;
  y1_ = y1;
  levels_ = levels;
  cellWidth_ = (x1 - x0) / static_cast<float>(1 << levels);
  cellHeight_ = (y1 - y0) / static_cast<float>(1 << levels);
  // One list head for each cell of levels 0 to levels, -1 meaning empty. With 2 levels that is 1 +
  // 4 + 16 = 21 cells.
  cellHeads_.assign(static_cast<std::size_t>(FirstCellOfLevel(levels + 1)), -1);
  entries_.reserve(kPoolEntries);
  results_.reserve(kPoolEntries);
  return true;
}

void CMapSpatialIndex::Release() {
  // An empty head list is what IsReady tests.
  cellHeads_ = {};
  entries_ = {};
  results_ = {};
  levels_ = 0;
  itemCount_ = 0;
}

std::int32_t CMapSpatialIndex::FinestIndex(float v, float origin, float end, float cellSize) const {
  const float clamped = std::clamp(v, origin, end);
  const auto index = static_cast<std::int32_t>((clamped - origin) / cellSize);
  // A coordinate on the far edge would land one cell too far: with 8 cells of 100 from 0, 800
  // gives 8 and is pulled back to 7.
  return std::clamp(index, 0, (1 << levels_) - 1);
}

std::uint32_t CMapSpatialIndex::MortonOf(float x, float y) const {
  const auto column = static_cast<std::uint32_t>(FinestIndex(x, x0_, x1_, cellWidth_));
  const auto row = static_cast<std::uint32_t>(FinestIndex(y, y0_, y1_, cellHeight_));
  return SpreadToEvenBits(column) | (SpreadToEvenBits(row) << 1);
}

std::int32_t CMapSpatialIndex::CellOfRect(float xa, float ya, float xb, float yb) const {
  if (!IsReady()) return 0;
  const std::uint32_t m1 = MortonOf(xa, ya);
  const std::uint32_t m2 = MortonOf(xb, yb);
  // w: one more than the highest 2-bit group in which the corners' codes differ.
  std::int32_t w = 0;
  // Dropping the lowest 2-bit group of a code gives the parent's code, so the highest differing
  // group decides how far up the common cell lies. With 3 levels, codes 5 and 7 differ in group 0
  // only: w is 1, and the cell is (7 >> 2) + 5 = 6 on level 2.
  for (std::int32_t group = levels_ - 1; group >= 0; --group) {
    if (((m1 ^ m2) >> (2 * group) & 3u) != 0) {
      w = group + 1;
      break;
    }
  }
  const std::int32_t cell =
      static_cast<std::int32_t>(m2 >> (2 * w)) + FirstCellOfLevel(levels_ - w);
  return cell > GetCellCount() ? 0 : cell;
}

bool CMapSpatialIndex::Insert(CMapGraphVertex* vertex) {
  if (!IsReady() || vertex == nullptr || entries_.size() >= kPoolEntries) return false;
  const auto x = static_cast<float>(vertex->mapPoint.x);
  const auto y = static_cast<float>(vertex->mapPoint.y);
  // A vertex near a cell border goes to a larger cell. With 8 columns of 100 from 0, x = 400 spans
  // columns 3 and 4, which share only cell 0.
  const std::int32_t cell = CellOfRect(x - 1, y - 1, x + 1, y + 1);
  Entry entry{vertex, -1};
  // An entry of an out-of-range cell is taken from the pool but belongs to no cell.
  if (cell < GetCellCount()) {
    entry.next = cellHeads_[static_cast<std::size_t>(cell)];
    // The size before push_back is the index the new entry will get, so the head must be set
    // first.
    cellHeads_[static_cast<std::size_t>(cell)] = static_cast<std::int32_t>(entries_.size());
  }
  entries_.push_back(entry);
  ++itemCount_;
  return true;
}

void CMapSpatialIndex::AppendCell(std::int32_t cell) {
  for (std::int32_t e = cellHeads_[static_cast<std::size_t>(cell)]; e >= 0;
       e = entries_[static_cast<std::size_t>(e)].next) {
    results_.push_back(entries_[static_cast<std::size_t>(e)].vertex);
  }
}

void CMapSpatialIndex::AppendSubtree(std::int32_t cell) {
  AppendCell(cell);
  const std::int32_t firstChild = 4 * cell + 1;
  // Cells of the finest level have their first child number at or past the cell count, which ends
  // the recursion: with 3 levels, cell 21 gives 85 of 85.
  if (firstChild >= GetCellCount()) return;
  for (std::int32_t child = firstChild; child < firstChild + 4; ++child) AppendSubtree(child);
}

const std::vector<CMapGraphVertex*>& CMapSpatialIndex::CollectCandidates(float xa, float ya,
                                                                         float xb, float yb) {
  results_.clear();
  if (!IsReady()) return results_;
  const std::int32_t cell = CellOfRect(xa, ya, xb, yb);
  if (cell >= GetCellCount()) return results_;
  AppendSubtree(cell);
  // Vertices whose squares cross a border are stored in ancestors, so these must be read too: cell
  // 6 leads to 1, then 0. Whole cells are taken, so results may lie outside the rectangle.
  for (std::int32_t c = cell; c > 0;) {
    c = (c - 1) / 4;
    AppendCell(c);
  }
  return results_;
}
