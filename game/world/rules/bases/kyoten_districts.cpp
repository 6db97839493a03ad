/*
 * Turns the cells of a town layout into the starting state of a base's districts, and redraws
 * bases and roads from stored records. A new base goes through SetUpNewKyotenDistricts, which lays
 * out the cells, hands the districts to ResetKyotenDistricts, adds the first development and then
 * rebuilds the display. The order matters because the reset returns early while no district has
 * cells, and the development is capped by maxima that depend on the reset districts. The refresh
 * functions change no ownership or levels; they recompute totals and redraw.
 */
#include "game/world/rules/bases/kyoten_districts.h"

#include <algorithm>
#include <array>

#include "game/core/param_table.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_cells.h"
#include "game/world/bases/kyoten_setup.h"
#include "game/world/bases/town_display.h"
#include "game/world/bases/town_layout.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_object.h"
#include "game/world/sim_presentation.h"
#include "game/world/world.h"

namespace {

// The categories the working districts of a new base take, in the order of its districts
// with cells among 0..2.
constexpr std::array<std::int8_t, 3> kNewDistrictCategories{1, 2, 0};
constexpr std::int32_t kNewWorkingDistricts = 3;
constexpr std::int32_t kOtherDistrictLevel = 2;
constexpr std::int32_t kLevelBits = 31;

bool HasDistrictWithCells(const CKyoten& base) {
  for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d)
    if (base.District(d).cellCount > 0) return true;
  return false;
}

// Each level is cut to five bits rather than clamped, so 31 stays 31 but 33 would become 1.
void SetDistrictLevels(CKukaku& district, std::int32_t crops, std::int32_t crafts,
                       std::int32_t conscripts) {
  district.SetLevel(0, crops & kLevelBits);
  district.SetLevel(1, crafts & kLevelBits);
  district.SetLevel(2, conscripts & kLevelBits);
}

// The range check guards against a district record whose cells run past the table: first cell 510
// with 4 cells colours 510 and 511 and skips the other two.
void ColourDistrictCells(CKyoten& base, const CKukaku& district, std::int8_t category) {
  for (std::int32_t i = 0; i < district.cellCount; ++i) {
    const std::int32_t cell = district.firstCell + i;
    if (cell >= 0 && cell < CKyoten::kCellCount) base.Cell(cell).category = category;
  }
}

void RequestKyotenDisplay(const CKyoten* base) {
  GetSimPresentation().RequestView(ISimPresentation::ViewRequest::kRefreshKyotenDisplay, base, 0);
}

}  // namespace

// The levels are packed five bits apiece from bit 0 up. Flags of 2275 hold 3, 7 and 2 (3 + 7 * 32
// + 2 * 1024), so the answer is 7.
std::int32_t GetKukakuMaxLevel(const CKukaku& district) {
  std::int32_t level = 0;
  for (std::int32_t c = 0; c < 3; ++c)
    level = std::max(level, static_cast<std::int32_t>(district.flags >> (5 * c) & kLevelBits));
  return level;
}

void ResetKyotenDistricts(CKyoten* base) {
  if (base == nullptr || !HasDistrictWithCells(*base)) return;
  const std::int32_t crops = GetParam(ParamId::NAISEI_H07_SHIJOU_CHIKUJOU_NOUGYOU);
  const std::int32_t crafts = GetParam(ParamId::NAISEI_H07_SHIJOU_CHIKUJOU_SHOUGYOU);
  const std::int32_t conscripts = GetParam(ParamId::NAISEI_H07_SHIJOU_CHIKUJOU_HEISHA);
  std::int32_t withCells = 0;
  std::size_t nextCategory = 0;
  for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
    CKukaku& district = base->District(d);
    if (district.cellCount <= 0) continue;
    ++withCells;
    if (d < kNewWorkingDistricts) {
      district.SetBuilt(true);
      // The category index moves on only for a district that has cells. If district 1 is empty,
      // district 0 takes category 1 and district 2 takes category 2. At most three districts get
      // here, so the index stays inside the table.
      ColourDistrictCells(*base, district, kNewDistrictCategories[nextCategory++]);
      SetDistrictLevels(district, crops, crafts, conscripts);
    } else {
      district.SetBuilt(false);
      SetDistrictLevels(district, kOtherDistrictLevel, kOtherDistrictLevel, kOtherDistrictLevel);
    }
  }
  base->SetDistrictCount(std::min(withCells, CKyoten::kDistrictCount));
  // Reads the district count set just before, so the two calls cannot change places.
  base->SetOpenDistrictCount(
      std::min(base->GetDistrictCount(), CalcOpenDistrictCount(base->GetJinkou())));
  RecomputeDistrictCapacities(base);
  RefreshAllDistrictMarkers(base);
  RequestKyotenDisplay(base);
  for (std::int32_t d = 0; d < base->GetDistrictCount(); ++d) UpdateSpecialModel(base, d);
}

void AddNewBranchCastleDevelopment(CKyoten* base) {
  if (base == nullptr) return;
  AddDevelopment(
      std::min(base->GetKokudakaMax(), GetParam(ParamId::NAISEI_H07_SHIJOU_CHIKUJOU_SYOKIKOKUDAKA)),
      std::min(base->GetShougyouMax(), GetParam(ParamId::NAISEI_H07_SHIJOU_CHIKUJOU_SYOUGYOU)), 0,
      base);
  // The barracks maximum follows the crops just added.
  AddDevelopment(0, 0,
                 std::min(base->GetEffectiveHeishitsuMax(),
                          GetParam(ParamId::NAISEI_H07_SHIJOU_CHIKUJOU_HEISYA)),
                 base);
}

void SetUpNewKyotenDistricts(CKyoten* base) {
  if (base == nullptr) return;
  RequestKyotenDisplay(base);
  SetupKyotenLayout(*base);
  ResetKyotenDistricts(base);
  FinishKyotenSetup(*base);
  AddNewBranchCastleDevelopment(base);
  RebuildTownDisplay(base);
  if (ITownDisplay* display = GetTownDisplay()) display->RefreshTerrainForNode(*base);
  GetSimPresentation().RefreshHud();
}

void InitKyotenDistrictFlags(CKyoten* base) {
  if (!IsActiveMapObject(base)) return;
  for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
    // Runs over all ten slots, so invalid and unbuilt districts have to be passed over here. The
    // flag is set first so that the model update already finds it.
    CKukaku& district = base->District(d);
    if (!district.IsValid() || !district.IsBuilt()) continue;
    district.specialShown = 1;
    UpdateSpecialModel(base, d);
  }
}

void RefreshKyotenDistricts(CKyoten* base) {
  if (base == nullptr || !HasDistrictWithCells(*base)) return;
  RecomputeDistrictCapacities(base);
  RedrawAllDistricts(base);
  RefreshAllDistrictMarkers(base);
}

void RefreshAllKyotenDistricts() {
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  for (CKyoten* base : world->GetKyotenList()) RefreshKyotenDistricts(base);
}

void RefreshRoadDisplay() {
  CWorld* world = GetWorld();
  if (world == nullptr) return;
  ISimPresentation& ui = GetSimPresentation();
  // The first id without a record ends the walk, so road records are expected to be numbered
  // without gaps.
  for (std::int32_t id = 0;; ++id) {
    const CKaidou* road = world->GetKaidou(id);
    if (road == nullptr) break;
    if (!road->IsValid() && !road->IsClosedForGood()) continue;
    if (road->ends[0] == nullptr) continue;
    const bool closed = road->IsClosed() || road->IsClosedForGood();
    // A road closed for good that is no longer valid is still drawn, with -1 in place of a grade.
    const std::int32_t grade =
        road->IsValid() ? std::min(road->GetGrade(), CKaidou::kMaxGrade) : -1;
    ui.DrawRoadState(road, closed, grade);
  }
  ui.CommitRoadLayer();
}
