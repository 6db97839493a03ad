// The town cells of a base: their growth, the cell choice and the display operations.
#include "game/world/bases/kyoten_cells.h"

#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_sources.h"
#include "game/world/bases/town_display.h"
#include "game/world/bases/town_layout.h"
#include "game/world/sim_presentation.h"
#include "game/world/world.h"

#include <algorithm>
#include <bit>
#include <map>
#include <numeric>
#include <tuple>

namespace {

constexpr std::int64_t kTownNeighbourDistance2 =
    static_cast<std::int64_t>(kTownGridUnit) * kTownGridUnit;
// The province whose main castle breaks ties of the nearest cell.
constexpr std::int32_t kTieProvince = 39;

std::int64_t CellDistance2(const CKyotenCell& cell, const MapPoint& p) {
  const std::int64_t dx = static_cast<std::int64_t>(cell.x) - p.x;
  const std::int64_t dy = static_cast<std::int64_t>(cell.y) - p.y;
  return dx * dx + dy * dy;
}

// The least-filled key of a cell value: value x 100 / (3u), compared unsigned.
std::uint32_t CellFillKey(std::int32_t value, std::int32_t unit) {
  return static_cast<std::uint32_t>(value * 100 / (3 * unit));
}

// The empty candidates ordered by (least-filled key, next to a visible plot first, tie
// rank): one bit per rank in buckets by key, so that the next choice is the lowest bit of
// the first bucket.
class EmptyPlotIndex {
 public:
  void Reset(std::size_t ranks) {
    buckets_.clear();
    words_ = (ranks + 63) / 64;
    keyOf_.assign(ranks, 0);
    sideOf_.assign(ranks, -1);
    count_ = 0;
  }
  bool IsEmpty() const { return count_ == 0; }
  bool Contains(std::int32_t rank) const { return sideOf_[rank] >= 0; }
  // side 0: next to a visible plot; 1: not.
  void Insert(std::int32_t rank, std::uint32_t key, std::int32_t side) {
    Bucket& bucket = buckets_[key];
    if (bucket.bits[0].empty()) {
      bucket.bits[0].assign(words_, 0);
      bucket.bits[1].assign(words_, 0);
    }
    bucket.bits[side][rank / 64] |= std::uint64_t{1} << (rank % 64);
    ++bucket.count;
    keyOf_[rank] = key;
    sideOf_[rank] = static_cast<std::int8_t>(side);
    ++count_;
  }
  void Remove(std::int32_t rank) {
    const auto it = buckets_.find(keyOf_[rank]);
    it->second.bits[sideOf_[rank]][rank / 64] &= ~(std::uint64_t{1} << (rank % 64));
    if (--it->second.count == 0) buckets_.erase(it);
    sideOf_[rank] = -1;
    --count_;
  }
  std::int32_t First() const {
    if (count_ == 0) return -1;
    const Bucket& bucket = buckets_.begin()->second;
    for (const std::vector<std::uint64_t>& bits : bucket.bits) {
      for (std::size_t w = 0; w < bits.size(); ++w)
        if (bits[w] != 0) return static_cast<std::int32_t>(w * 64) + std::countr_zero(bits[w]);
    }
    return -1;
  }

 private:
  struct Bucket {
    std::vector<std::uint64_t> bits[2];
    std::int32_t count = 0;
  };
  std::map<std::uint32_t, Bucket> buckets_;
  std::size_t words_ = 0;
  std::vector<std::uint32_t> keyOf_;
  std::vector<std::int8_t> sideOf_;
  std::int32_t count_ = 0;
};

// The neighbour-grid choice. Tracked cells are the cells in use and the candidates; each
// knows its neighbours within one grid unit (itself included), and each candidate how many
// of them are visible cells of the category.
class GridCellChooser final : public CellChooser {
 public:
  void Begin(const CellPickContext& context) override;
  std::int32_t ChooseGrowth() override;
  void CellChanged(std::int32_t cell) override;

 private:
  bool CountsAsVisible(std::int32_t t) const {
    return tracked_[t].countsForCategory && level_[t] > 0;
  }
  void BuildNeighbours();
  // Puts the candidate entries of a tracked cell into the empty index, or takes them out,
  // by its level and neighbours now.
  void ReindexEntries(std::int32_t t);

  struct TrackedCell {
    std::int16_t cell = 0;
    bool countsForCategory = false;  // in use and of the category
    std::int32_t firstEntry = -1;    // its first candidate entry
  };
  struct Candidate {
    std::int16_t tracked = 0;
    std::int32_t maximum = 0;
    std::int32_t rank = 0;        // order of the nearest-cell ties
    std::int32_t nextEntry = -1;  // the next entry of the same cell
  };

  CellPickContext context_;
  std::vector<TrackedCell> tracked_;
  std::vector<std::int16_t> trackedOf_;  // per cell of the table, -1 when untracked
  std::vector<Candidate> candidates_;
  std::vector<std::int32_t> neighbourStart_;
  std::vector<std::int16_t> neighbours_;
  std::vector<std::int8_t> level_;
  std::vector<std::int16_t> visibleNeighbours_;
  std::vector<std::int32_t> binHead_;
  std::vector<std::int32_t> candidateOfRank_;
  EmptyPlotIndex empty_;
};

void GridCellChooser::Begin(const CellPickContext& context) {
  context_ = context;
  const CKyoten& base = *context.base;
  const std::int32_t c = context.category;
  tracked_.clear();
  candidates_.clear();
  trackedOf_.assign(CKyoten::kCellCount, -1);
  // Tracked: the cells in use of the category (they may be visible) and the candidates.
  auto track = [this](std::int32_t cell, bool visibleKind) {
    if (trackedOf_[cell] < 0) {
      trackedOf_[cell] = static_cast<std::int16_t>(tracked_.size());
      tracked_.push_back({static_cast<std::int16_t>(cell), false, -1});
    }
    TrackedCell& t = tracked_[trackedOf_[cell]];
    t.countsForCategory = t.countsForCategory || visibleKind;
    return trackedOf_[cell];
  };
  const std::int32_t inUse = base.GetCellsInUse();
  for (std::int32_t cell = 0; cell < inUse; ++cell)
    if (base.Cell(cell).category == c) track(cell, true);
  for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
    if (!IsCellCandidateDistrict(base, d, c)) continue;
    const CKukaku& district = base.District(d);
    for (std::int32_t i = 0; i < district.cellCount; ++i) {
      const std::int16_t t = track(district.firstCell + i, false);
      candidates_.push_back({t, district.GetCellMaximum(c), 0, -1});
    }
  }
  // Each cell's entries, in candidate order.
  for (std::size_t k = candidates_.size(); k-- > 0;) {
    candidates_[k].nextEntry = tracked_[candidates_[k].tracked].firstEntry;
    tracked_[candidates_[k].tracked].firstEntry = static_cast<std::int32_t>(k);
  }
  // The nearest-cell ties resolve by the node point, the castle point, (0, 0), then the
  // candidate order: one rank per candidate.
  std::vector<std::int32_t> order(candidates_.size());
  std::iota(order.begin(), order.end(), 0);
  auto tieKey = [this, &base](std::int32_t k) {
    const CKyotenCell& cell = base.Cell(tracked_[candidates_[k].tracked].cell);
    return std::make_tuple(CellDistance2(cell, context_.nodePoint),
                           context_.hasCastlePoint ? CellDistance2(cell, context_.castlePoint) : 0,
                           CellDistance2(cell, MapPoint{}), k);
  };
  std::sort(order.begin(), order.end(),
            [&tieKey](std::int32_t a, std::int32_t b) { return tieKey(a) < tieKey(b); });
  candidateOfRank_ = order;
  for (std::size_t r = 0; r < order.size(); ++r)
    candidates_[order[r]].rank = static_cast<std::int32_t>(r);

  level_.resize(tracked_.size());
  for (std::size_t t = 0; t < tracked_.size(); ++t)
    level_[t] =
        static_cast<std::int8_t>(CellLevelOf(base.Cell(tracked_[t].cell).value, context.unit));
  BuildNeighbours();
  visibleNeighbours_.assign(tracked_.size(), 0);
  for (std::size_t t = 0; t < tracked_.size(); ++t) {
    if (!CountsAsVisible(static_cast<std::int32_t>(t))) continue;
    for (std::int32_t j = neighbourStart_[t]; j < neighbourStart_[t + 1]; ++j)
      ++visibleNeighbours_[neighbours_[j]];
  }
  empty_.Reset(candidates_.size());
  for (std::size_t t = 0; t < tracked_.size(); ++t) ReindexEntries(static_cast<std::int32_t>(t));
}

void GridCellChooser::ReindexEntries(std::int32_t t) {
  const std::int32_t value = context_.base->Cell(tracked_[t].cell).value;
  for (std::int32_t k = tracked_[t].firstEntry; k >= 0; k = candidates_[k].nextEntry) {
    const std::int32_t rank = candidates_[k].rank;
    if (empty_.Contains(rank)) empty_.Remove(rank);
    if (level_[t] == 0)
      empty_.Insert(rank, CellFillKey(value, context_.unit), visibleNeighbours_[t] > 0 ? 0 : 1);
  }
}

// Neighbour lists through a dense grid of bins one grid unit wide over the tracked cells.
void GridCellChooser::BuildNeighbours() {
  const CKyoten& base = *context_.base;
  const auto count = static_cast<std::int32_t>(tracked_.size());
  neighbourStart_.assign(static_cast<std::size_t>(count) + 1, 0);
  neighbours_.clear();
  if (count == 0) return;
  std::int32_t minX = INT32_MAX, minY = INT32_MAX, maxX = 0, maxY = 0;
  for (const TrackedCell& t : tracked_) {
    const CKyotenCell& cell = base.Cell(t.cell);
    minX = std::min<std::int32_t>(minX, cell.x / kTownGridUnit);
    minY = std::min<std::int32_t>(minY, cell.y / kTownGridUnit);
    maxX = std::max<std::int32_t>(maxX, cell.x / kTownGridUnit);
    maxY = std::max<std::int32_t>(maxY, cell.y / kTownGridUnit);
  }
  const std::int32_t width = maxX - minX + 1;
  const std::int32_t height = maxY - minY + 1;
  auto binOf = [&](std::int32_t t) {
    const CKyotenCell& cell = base.Cell(tracked_[t].cell);
    return (cell.y / kTownGridUnit - minY) * width + (cell.x / kTownGridUnit - minX);
  };
  // Counting sort of the tracked cells by bin.
  binHead_.assign(static_cast<std::size_t>(width) * height + 1, 0);
  for (std::int32_t t = 0; t < count; ++t) ++binHead_[binOf(t) + 1];
  for (std::size_t b = 1; b < binHead_.size(); ++b) binHead_[b] += binHead_[b - 1];
  std::vector<std::int16_t> byBin(static_cast<std::size_t>(count));
  std::vector<std::int32_t> fill(binHead_.begin(), binHead_.end() - 1);
  for (std::int32_t t = 0; t < count; ++t) byBin[fill[binOf(t)]++] = static_cast<std::int16_t>(t);

  for (std::int32_t t = 0; t < count; ++t) {
    neighbourStart_[t] = static_cast<std::int32_t>(neighbours_.size());
    const CKyotenCell& cell = base.Cell(tracked_[t].cell);
    const std::int32_t bx = cell.x / kTownGridUnit - minX;
    const std::int32_t by = cell.y / kTownGridUnit - minY;
    for (std::int32_t y = std::max(by - 1, 0); y <= std::min(by + 1, height - 1); ++y) {
      for (std::int32_t x = std::max(bx - 1, 0); x <= std::min(bx + 1, width - 1); ++x) {
        const std::int32_t b = y * width + x;
        for (std::int32_t i = binHead_[b]; i < binHead_[b + 1]; ++i) {
          const CKyotenCell& other = base.Cell(tracked_[byBin[i]].cell);
          if (CellDistance2(other, MapPoint{cell.x, cell.y}) <= kTownNeighbourDistance2)
            neighbours_.push_back(byBin[i]);
        }
      }
    }
  }
  neighbourStart_[count] = static_cast<std::int32_t>(neighbours_.size());
}

std::int32_t GridCellChooser::ChooseGrowth() {
  const CKyoten& base = *context_.base;
  std::int32_t best = -1;
  if (!empty_.IsEmpty()) {
    // An empty plot: the least filled, next to a visible plot, nearest.
    best = candidateOfRank_[static_cast<std::size_t>(empty_.First())];
  } else {
    // A visible plot below its maximum: no more than one stage above its lowest visible
    // neighbour, the least filled, nearest.
    std::tuple<std::int32_t, std::uint32_t, std::int32_t> bestKey{};
    for (std::size_t k = 0; k < candidates_.size(); ++k) {
      const Candidate& cand = candidates_[k];
      const std::int32_t level = level_[cand.tracked];
      const std::int32_t value = base.Cell(tracked_[cand.tracked].cell).value;
      if (level == 0 || value >= cand.maximum) continue;
      std::int32_t lowest = INT32_MAX;
      for (std::int32_t j = neighbourStart_[cand.tracked]; j < neighbourStart_[cand.tracked + 1];
           ++j) {
        const std::int16_t n = neighbours_[j];
        if (CountsAsVisible(n)) lowest = std::min<std::int32_t>(lowest, level_[n]);
      }
      const bool tooHigh = lowest != INT32_MAX && level - lowest > 1;
      const auto key =
          std::make_tuple(tooHigh ? 1 : 0, CellFillKey(value, context_.unit), cand.rank);
      if (best < 0 || key < bestKey) {
        best = static_cast<std::int32_t>(k);
        bestKey = key;
      }
    }
  }
  return best < 0 ? -1 : tracked_[candidates_[best].tracked].cell;
}

void GridCellChooser::CellChanged(std::int32_t cell) {
  const std::int16_t t = cell >= 0 && cell < CKyoten::kCellCount ? trackedOf_[cell] : -1;
  if (t < 0) return;
  const bool wasVisible = CountsAsVisible(t);
  level_[t] = static_cast<std::int8_t>(CellLevelOf(context_.base->Cell(cell).value, context_.unit));
  const bool isVisible = CountsAsVisible(t);
  if (wasVisible != isVisible) {
    for (std::int32_t j = neighbourStart_[t]; j < neighbourStart_[t + 1]; ++j) {
      const std::int16_t n = neighbours_[j];
      visibleNeighbours_[n] += isVisible ? 1 : -1;
      // A neighbour that gained its first or lost its last visible plot changes side.
      if (n != t && visibleNeighbours_[n] == (isVisible ? 1 : 0)) ReindexEntries(n);
    }
  }
  ReindexEntries(t);
}

// The first cell with a value among the built districts of the category.
std::int32_t FirstFilledCandidateCell(const CKyoten& base, std::int32_t c) {
  for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
    if (!IsCellCandidateDistrict(base, d, c)) continue;
    const CKukaku& district = base.District(d);
    for (std::int32_t i = 0; i < district.cellCount; ++i)
      if (base.Cell(district.firstCell + i).value != 0) return district.firstCell + i;
  }
  return -1;
}

CellPickContext MakeCellPickContext(CKyoten* base, std::int32_t c, std::int32_t unit) {
  CellPickContext context;
  context.base = base;
  context.category = c;
  context.unit = unit;
  if (IKyotenSources* sources = GetKyotenSources()) {
    context.nodePoint = sources->GetNodeMapPoint(base->GetNodeIndex());
    const CKyoten* castle = sources->GetProvinceMainCastle(kTieProvince);
    if (IsActiveMapObject(castle)) {
      context.hasCastlePoint = true;
      context.castlePoint = sources->GetNodeMapPoint(castle->GetNodeIndex());
    }
  }
  return context;
}

}  // namespace

std::unique_ptr<CellChooser> MakeGridCellChooser() { return std::make_unique<GridCellChooser>(); }

bool IsCellCandidateDistrict(const CKyoten& base, std::int32_t d, std::int32_t c) {
  const CKukaku& district = base.District(d);
  return district.IsBuilt() && district.cellCount > 0 && district.firstCell >= 0 &&
         district.firstCell + district.cellCount <= CKyoten::kCellCount &&
         base.Cell(district.firstCell).category == c;
}

std::int32_t SumCellValues(const CKyoten* base, std::int32_t c) {
  if (base == nullptr) return 0;
  std::int32_t sum = 0;
  const std::int32_t inUse = base->GetCellsInUse();
  for (std::int32_t i = 0; i < inUse; ++i)
    if (base->Cell(i).category == c) sum += base->Cell(i).value;
  return sum;
}

std::int32_t GetCellLevel(const CKyotenCell& cell) {
  return CellLevelOf(cell.value, GetParam(ParamId::NAISEI_H07_SHISETSU_IKICHI));
}

bool IsCellVisible(const CKyotenCell& cell) { return GetCellLevel(cell) > 0; }

std::int32_t GetCellMaximumOf(const CKyoten* base, std::int32_t cell) {
  const std::int32_t d = FindDistrictOfCell(base, cell);
  if (d < 0 || cell < 0 || cell >= CKyoten::kCellCount) return 0;
  return base->District(d).GetCellMaximum(base->Cell(cell).category);
}

bool SyncCellsToStock(CKyoten* base, std::int32_t c, std::vector<CKyotenCell*>* trialList,
                      std::int32_t* outDistrict, bool force) {
  GridCellChooser chooser;
  return SyncCellsToStockWith(base, c, trialList, outDistrict, force, chooser);
}

bool SyncCellsToStockWith(CKyoten* base, std::int32_t c, std::vector<CKyotenCell*>* trialList,
                          std::int32_t* outDistrict, bool force, CellChooser& chooser) {
  if (base == nullptr || c < 0 || c > 2 || base->GetCellCount(c) == 0) return false;
  const std::int32_t s = base->GetDevelopment(c);
  std::int32_t d = s - SumCellValues(base, c);
  const std::int32_t u = std::max(GetParam(ParamId::NAISEI_H07_SHISETSU_IKICHI), 1);
  // Small differences wait, so that the town does not flicker.
  if (d == 0) return false;
  if (d > 0 && !(force || s >= base->GetDevelopmentMax(c) || d >= 3 * u)) return false;
  if (d < 0 && !(force || s <= 0 || -d >= 3 * u)) return false;
  if (IsTownDisplayDeferring()) {
    DeferredCategoryRequests().Add(static_cast<std::uint32_t>(base->GetIndex()) * 65536u +
                                   static_cast<std::uint32_t>(c));
    return false;
  }
  ITownDisplay* display = trialList == nullptr ? GetTownDisplay() : nullptr;
  std::vector<std::int32_t> recorded;
  auto record = [&recorded, base](std::int32_t cell) {
    const std::int32_t district = FindDistrictOfCell(base, cell);
    if (std::find(recorded.begin(), recorded.end(), district) == recorded.end())
      recorded.push_back(district);
  };
  bool begun = false;
  while (d != 0) {
    std::int32_t cell = -1;
    if (d > 0) {
      if (!begun) chooser.Begin(MakeCellPickContext(base, c, u));
      begun = true;
      cell = chooser.ChooseGrowth();
    } else {
      cell = FirstFilledCandidateCell(*base, c);
    }
    if (cell < 0 || !base->Cell(cell).IsValid()) return false;
    CKyotenCell& target = base->Cell(cell);
    const std::int32_t m = GetCellMaximumOf(base, cell);
    const std::int32_t v = target.value;
    const std::int32_t amount = d > 0 ? std::min(d, m - v) : std::max(d, -v);
    if (amount == 0) return false;
    const std::int32_t oldLevel = CellLevelOf(v, u);
    target.value = static_cast<std::int16_t>(v + amount);
    const std::int32_t newLevel = CellLevelOf(target.value, u);
    if (trialList != nullptr) trialList->push_back(&target);
    if (display != nullptr && newLevel > oldLevel) {
      if (oldLevel == 0) {
        display->OnCellBuilt(*base, cell);
        record(cell);
      } else {
        display->OnCellStageChanged(*base, cell);
      }
    } else if (display != nullptr && newLevel < oldLevel) {
      if (newLevel == 0) {
        display->OnCellCleared(*base, cell);
        record(cell);
      } else {
        display->OnCellStageChanged(*base, cell);
      }
    }
    if (begun) chooser.CellChanged(cell);
    d -= amount;
  }
  if (outDistrict != nullptr) *outDistrict = recorded.empty() ? -1 : recorded.front();
  if (ITownDisplay* view = GetTownDisplay()) view->MarkMainViewForRefresh();
  return true;
}

void SyncAllBases() {
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  GridCellChooser chooser;
  for (CKyoten* base : world->GetKyotenList())
    for (std::int32_t c = 0; c < 3; ++c)
      SyncCellsToStockWith(base, c, nullptr, nullptr, true, chooser);
}

void AddDevelopment(std::int32_t dKokudaka, std::int32_t dShougyou, std::int32_t dHeishitsu,
                    CKyoten* base) {
  if (base == nullptr) return;
  const std::int32_t deltas[3] = {dKokudaka, dShougyou, dHeishitsu};
  for (std::int32_t c = 0; c < 3; ++c) {
    const std::int32_t value =
        std::clamp(base->GetDevelopment(c) + deltas[c], 0, std::max(base->GetDevelopmentMax(c), 0));
    base->SetDevelopment(c, value);
    *base->LastGrownDistrict() = -1;
    SyncCellsToStock(base, c, nullptr, base->LastGrownDistrict(), false);
  }
}

void ClampCellsToCapacity(CKyoten* base) {
  if (base == nullptr) return;
  bool marked[3] = {};
  for (std::int32_t d = 0; d < base->GetDistrictCount(); ++d) {
    const CKukaku& district = base->District(d);
    const std::int32_t c = district.GetCategory();
    if (!district.IsBuilt() || c < 0 || c > 2) continue;
    const std::int32_t maximum = district.GetCellMaximum(c);
    for (std::int32_t i = 0; i < district.cellCount; ++i) {
      CKyotenCell& cell = base->Cell(district.firstCell + i);
      if (cell.value <= maximum) continue;
      cell.value = static_cast<std::int16_t>(maximum);
      marked[c] = true;
    }
  }
  for (std::int32_t c = 0; c < 3; ++c) {
    if (!marked[c]) continue;
    if (base->GetDevelopment(c) > base->GetDevelopmentMax(c))
      base->SetDevelopment(c, base->GetDevelopmentMax(c));
    SyncCellsToStock(base, c, nullptr, nullptr, false);
  }
}

void ClearPreviewHighlights() {
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  for (std::int32_t id = 0; id < GetRecordTableCount(RecordTable::Kyoten); ++id) {
    CKyoten* base = world->GetKyoten(id);
    for (std::int32_t d = 0; d < base->GetDistrictCount(); ++d)
      base->District(d).previewHighlight = 0;
  }
}

NearestCell FindNearestCell(bool byCategory, std::int32_t c, const CKyoten* exceptBase) {
  // Cells count only closer than this squared distance (map units) to the target.
  constexpr std::int64_t kNearestCellReachSquared = 300;
  constexpr std::int32_t kGridUnit = 64;
  constexpr std::int32_t kCameraScale = 5;
  const CWorld* world = GetWorld();
  WorldPoint camera;
  if (world == nullptr || !GetSimMapView().GetCameraTarget(camera)) return {};
  const std::int64_t tx = static_cast<std::int64_t>(camera.x * kGridUnit / kCameraScale);
  const std::int64_t ty = static_cast<std::int64_t>(camera.z * kGridUnit / kCameraScale);
  NearestCell best;
  std::int64_t bestDistance = kNearestCellReachSquared;
  for (CKyoten* base : world->GetKyotenList()) {
    if (base == nullptr || base == exceptBase) continue;
    // The town's bounds in map units, like the cells and the target.
    const TownBounds bounds = GetTownBoundsOf(base);
    auto mapUnits = [](float v) { return static_cast<std::int64_t>(v * kGridUnit / kCameraScale); };
    if (tx < mapUnits(bounds[0]) || tx > mapUnits(bounds[2]) || ty < mapUnits(bounds[1]) ||
        ty > mapUnits(bounds[3]))
      continue;
    const std::int32_t inUse = base->GetCellsInUse();
    for (std::int32_t i = 0; i < inUse; ++i) {
      CKyotenCell& cell = base->Cell(i);
      if (byCategory && cell.category != c) continue;
      const std::int64_t dx = cell.x - tx;
      const std::int64_t dy = cell.y - ty;
      const std::int64_t d = dx * dx + dy * dy;
      if (d < bestDistance) {
        bestDistance = d;
        best = {base, &cell};
      }
    }
  }
  return best;
}

// ---- display operations ---------------------------------------------------------------------

void RedrawDistrict(CKyoten* base, std::int32_t d) {
  const CKukaku* district = GetKukaku(base, d);
  ITownDisplay* display = GetTownDisplay();
  if (district == nullptr || display == nullptr) return;
  const std::int32_t style = GetDistrictStyle(*district);
  display->SetDistrictGroundCode(*base, d, style);
  display->ApplyDistrictGroundCode(*base, d, style, 100);
}

void RedrawAllDistricts(CKyoten* base) {
  if (base == nullptr) return;
  for (std::int32_t d = 0; d < base->GetDistrictCount(); ++d) RedrawDistrict(base, d);
}

void SetDistrictProgress(CKyoten* base, std::int32_t d, std::int32_t c, std::int32_t percent) {
  if (GetKukaku(base, d) == nullptr) return;
  if (ITownDisplay* display = GetTownDisplay()) {
    constexpr std::int32_t kStyleOfCategory[3] = {2, 1, 2};
    const std::int32_t style = c >= 0 && c <= 2 ? kStyleOfCategory[c] : 0;
    display->ApplyDistrictGroundCode(*base, d, style, std::min(percent, 100));
  }
}

void RefreshDistrictMarker(CKyoten* base, std::int32_t d) {
  const CKukaku* district = GetKukaku(base, d);
  ITownDisplay* display = GetTownDisplay();
  if (district == nullptr || display == nullptr) return;
  if (district->IsBuilt() && district->cellCount > 0 && district->GetCategory() == 0) {
    display->ShowDistrictLines(*base, d);
  } else {
    display->HideDistrictLines(*base, d);
  }
}

void RefreshAllDistrictMarkers(CKyoten* base) {
  if (base == nullptr) return;
  for (std::int32_t d = 0; d < base->GetDistrictCount(); ++d) RefreshDistrictMarker(base, d);
}

void UpdateSpecialModel(CKyoten* base, std::int32_t d) {
  if (GetKukaku(base, d) == nullptr) return;
  if (ITownDisplay* display = GetTownDisplay()) display->PlaceSpecialFacility(*base, d);
}

void RefreshFacilityModel(CKyoten* base, std::int32_t d) {
  if (GetKukaku(base, d) == nullptr) return;
  if (ITownDisplay* display = GetTownDisplay()) display->OnFacilityUpgraded(*base, d);
}

void UpdateAllSpecialModelsOfAllBases() {
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  for (CKyoten* base : world->GetKyotenList())
    for (std::int32_t d = 0; d < base->GetDistrictCount(); ++d) UpdateSpecialModel(base, d);
}

namespace {

// What the records hold, shown again: district ground, the building of every visible cell
// in use and every usable district's facility.
void RedrawTownFromRecords(CKyoten* base, ITownDisplay& display) {
  RedrawAllDistricts(base);
  for (std::int32_t i = 0; i < base->GetCellsInUse(); ++i) {
    const CKyotenCell& cell = base->Cell(i);
    if (cell.IsValid() && IsCellVisible(cell)) display.OnCellBuilt(*base, i);
  }
  for (std::int32_t d = 0; d < base->GetDistrictCount(); ++d) {
    const CKukakuShisetsu& slot = base->District(d).facility;
    if (slot.HasFacility()) SetDistrictFacility(base, d, slot.kind, slot.state, slot.value);
  }
}

}  // namespace

void RebuildTownDisplay(CKyoten* base) {
  if (base == nullptr || FindTownEntry(TownNodeOf(base)) == nullptr) return;
  ITownDisplay* display = GetTownDisplay();
  if (display != nullptr) display->ReleaseTownInstances(*base);
  // The filler draws are the world's: a game draws alike with and without a display.
  FillTown(*base);
  if (display != nullptr) RedrawTownFromRecords(base, *display);
}

void RebuildAllTownDisplays() {
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  ITownDisplay* display = GetTownDisplay();
  if (display != nullptr) display->SetTownEffectsEnabled(false);
  for (CKyoten* base : world->GetKyotenList()) RebuildTownDisplay(base);
  if (display != nullptr) display->SetTownEffectsEnabled(true);
}

void ShowTownsOnDisplay() {
  const CWorld* world = GetWorld();
  ITownDisplay* display = GetTownDisplay();
  if (world == nullptr || display == nullptr) return;
  display->SetTownEffectsEnabled(false);
  for (CKyoten* base : world->GetKyotenList()) {
    const STownLayoutEntry* entry = FindTownEntry(TownNodeOf(base));
    if (entry == nullptr || !IsActiveMapObject(base)) continue;
    display->ReleaseTownInstances(*base);
    display->RebuildTown(*base);
    for (const std::vector<std::int32_t>& fillers : entry->fillerCells)
      if (!fillers.empty()) display->PlaceFillerHouses(*base, fillers);
    RedrawTownFromRecords(base, *display);
    RefreshAllDistrictMarkers(base);
    for (std::int32_t d = 0; d < base->GetDistrictCount(); ++d) UpdateSpecialModel(base, d);
    display->RefreshTerrainForNode(*base);
  }
  display->SetTownEffectsEnabled(true);
}

void ApplyTownLayout(CKyoten* base) {
  if (base == nullptr) return;
  RestoreKyotenFromLayout(*base);
  RefreshTown(*base);
}

void InitTownDisplays() {
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  LoadTownLayouts(kTownLayoutFileId);
  for (CKyoten* base : world->GetKyotenList()) {
    // A base without a layout (data without the file, a node without a site) keeps the
    // districts and maxima its record was stored with.
    if (FindTownEntry(TownNodeOf(base)) == nullptr) continue;
    ApplyTownLayout(base);
    RecomputeDistrictCapacities(base);
    RefreshAllDistrictMarkers(base);
  }
  DropAllLayoutGeometry();
  if (ITownDisplay* display = GetTownDisplay())
    for (CKyoten* base : world->GetKyotenList()) display->RefreshTerrainForNode(*base);
}
