/*
 * Computes small display values for bases, districts, clans and map objects without changing any
 * of them. The popularity limit and the population growth share one pattern: a base figure is
 * corrected by the clan's live policy effect less its stored one, then clamped in 64-bit
 * arithmetic. That correction comes from a query for one clan or from a table built for the whole
 * clan list. Null objects and clans are mostly answered with 0, -1 or false, so callers can pass
 * lookup results straight in.
 */
#include "game/world/info/base_info.h"

#include "game/core/param_table.h"
#include "game/resource/text_tables.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_object.h"
#include "game/world/record_table.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

constexpr std::int32_t kBaseInfoPlainExcludedClass = 7;

}  // namespace

// Walks the district's contiguous run of cells; indices outside the base's cell table are skipped,
// so a partly out-of-range district still yields a sum.
std::int32_t CKukaku::SumCellYield(const CKyoten* base, std::int32_t d, std::int32_t kind) {
  const CKukaku* district = GetKukaku(base, d);
  if (district == nullptr) return 0;
  std::int32_t sum = 0;
  for (std::int32_t i = 0; i < district->cellCount; ++i) {
    const std::int32_t cell = district->firstCell + i;
    if (cell < 0 || cell >= CKyoten::kCellCount) continue;
    const CKyotenCell& c = base->Cell(cell);
    // The value is read as unsigned 16 bits, so a stored -1 would add 65535 and not subtract.
    if (c.category == kind) sum += static_cast<std::uint16_t>(c.value);
  }
  return sum;
}

std::int32_t CalcDistrictYield(std::int32_t grade, std::int32_t cells) {
  // Grade 2 over 4 cells with a parameter of 50 gives 3 * 50 * 4 = 600. Grade 0 still yields,
  // because of the + 1.
  const std::int64_t v =
      static_cast<std::int64_t>(grade + 1) * GetParam(ParamId::NAISEI_H07_SHISETSU_IKICHI) * cells;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

const char* GetYieldGradeLetter(std::int32_t grade) { return GetAptitudeGradeName(grade); }

std::int32_t GetDefenceGrade(const CKyoten* base, DefenceKind kind) {
  if (base == nullptr) return 0;
  return kind == DefenceKind::Blockade ? GetTaihouiRank(base) : GetTaikyoukouRank(base);
}

const char* GetDefenceGradeText(const CKyoten* base, DefenceKind kind) {
  return GetGradeLetter(GetDefenceGrade(base, kind));
}

std::int32_t GetLivePolicyEffectDelta(const CSeiryoku* clan, std::int32_t effect) {
  return GetClanEffect(clan, effect, true) - GetClanEffect(clan, effect, false);
}

std::vector<std::int32_t> GetLivePolicyEffectDeltas(std::int32_t effect) {
  std::vector<std::int32_t> deltas(static_cast<std::size_t>(RecordCountOf<CSeiryoku>()), 0);
  // The table keeps its full size for an unknown effect, so callers can index it by clan id
  // without a check.
  if (effect < 0 || effect >= CSeisaku::kEffectCount) return deltas;
  std::vector<std::pair<std::int32_t, std::int32_t>> carriers;  // policy id, effect value
  for (std::int32_t id = 0; id < RecordCountOf<CSeisaku>(); ++id) {
    const CSeisaku* policy = LookupRecord<CSeisaku>(id);
    if (policy->IsValid() && policy->effect[effect] != 0)
      carriers.emplace_back(id, policy->effect[effect]);
  }
  for (std::size_t c = 0; c < deltas.size(); ++c) {
    const CSeiryoku* clan = LookupRecord<CSeiryoku>(static_cast<std::int32_t>(c));
    if (!IsValidRecord(clan)) continue;
    std::int32_t live = 0;
    for (const auto& [id, value] : carriers)
      if (clan->IsPolicyAdopted(id)) live += value;
    // Adopted carriers worth 3 and 2 against a stored 4 leave a delta of 1. Invalid clans were
    // skipped above and keep 0.
    deltas[c] = live - GetClanEffect(clan, effect, false);
  }
  return deltas;
}

std::int32_t GetEffectivePopularityLimit(const CKyoten* base, std::int32_t policyDelta) {
  if (base == nullptr) return 0;
  const std::int64_t limit =
      static_cast<std::int64_t>(CKyoten::CalcTamichuuLimit(base, false, false, 0)) + policyDelta;
  // Clamping comes after the delta is added, so a base limit of 95 with a delta of 10 shows 100.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(limit, 0, CKyoten::kMaxTamichuu));
}

std::int32_t GetEffectivePopularityLimit(const CKyoten* base) {
  if (base == nullptr) return 0;
  return GetEffectivePopularityLimit(
      base, GetLivePolicyEffectDelta(base->GetSeiryoku(), kPopularityLimitEffect));
}

std::int32_t GetEffectivePopulationGrowth(const CKyoten* base) {
  if (!IsActiveMapObject(base)) return 0;
  std::int32_t gain = 0;
  CalcPopulationChange(base, &gain, nullptr, false);
  const std::int64_t growth =
      static_cast<std::int64_t>(gain) +
      GetLivePolicyEffectDelta(base->GetSeiryoku(), kPopulationGrowthEffect);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(growth, INT32_MIN, INT32_MAX));
}

bool IsRoadMarked(const CKaidou& road) { return road.IsClosedForGood() || road.IsClosed(); }

bool IsPlainFacility(const CShisetsuObj* facility) {
  if (facility == nullptr || facility->IsKind53to55() || facility->IsKind56or57()) return false;
  const CShisetsu* kind = facility->GetShisetsu();
  // A facility without a kind record still counts as plain.
  return kind == nullptr || kind->Category != kBaseInfoPlainExcludedClass;
}

std::int32_t GetMapObjectCrestId(const CMapObject* object) {
  const CSeiryoku* clan = object != nullptr ? object->GetSeiryoku() : nullptr;
  return clan != nullptr ? clan->GetKamonPictureId(0) : -1;
}
