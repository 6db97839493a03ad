// Think module 8: the interception sortie. A threatened member base sends a unit out to
// meet the enemy at its own doorstep (goal: the base itself) when the corps is clearly
// stronger and the enemy is due soon, or when the castle would not hold alone and no held
// unit at the base can lift the siege.
#include "game/ai/analysis/clan_alert.h"
#include "game/ai/analysis/stock_estimates.h"
#include "game/ai/think/think_modules.h"
#include "game/ai/think/think_shared.h"
#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"

#include <algorithm>
#include <vector>

namespace {

// The rice stock and base soldiers below which no interception starts (400 by default).
std::int32_t GeigekiMinimum() {
  return GetParam(ParamId::SHUTSUJIN_TAIKI_HEIRYOKU_MIN) +
         GetParam(ParamId::ALGO_H07_GEIGEKI_HEIRYOKU_MIN);
}

// The enemy is due within the think interval plus the lead time.
bool GeigekiDueSoon(std::int32_t days) {
  return days != -1 && days <= GetParam(ParamId::ALGO_H07_PROGRESS_ALGO_INTERVAL) +
                                   GetParam(ParamId::ALGO_H07_GEIGEKI_TIME_MIN);
}

// The held units (op 2) at the base could lift the siege: the threatening soldiers (tribe
// units not counted) are fewer than their soldiers times the siege-lifting factor.
bool GeigekiHeldUnitsSuffice(const CGundan* corps, CKyoten* base, const AiClanAnalysis& analysis) {
  std::int64_t held = 0;
  bool any = false;
  for (const CButai* unit : base->Units()) {
    if (unit != nullptr && unit->IsOnMap() && GetOperation(unit) == kOpHold) {
      held += unit->GetSoldiers();
      any = true;
    }
  }
  if (!any) return false;
  GameList<CButai*> threats;
  ThreatUnitsAt(corps, base, analysis.threatUnitsByBase, threats);
  std::int64_t enemy = 0;
  for (const CButai* unit : threats) {
    if (unit != nullptr && !unit->IsKokujinButai()) enemy += unit->GetSoldiers();
  }
  return enemy < held * GetParam(ParamId::HOUI_KAIJO_PARAM);
}

bool GeigekiCollect(const CGundan* corps, const AiClanAnalysis& analysis,
                    GameList<CKyoten*>& candidates) {
  candidates.clear();
  const std::int32_t minimum = GeigekiMinimum();
  if (GetRiceStock(corps) < minimum || !CanCreateButai(corps)) return false;
  std::vector<CButai*> units;
  ListCorpsStationedUnits(corps, units);
  std::vector<const CKyoten*> busyHomes;
  for (const CButai* unit : units) {
    if (GetOperation(unit) == kOpIntercept) busyHomes.push_back(unit->GetHomeKyoten());
  }
  for (CKyoten* base : corps->MemberBases()) {
    if (base == nullptr || !IsActiveMapObject(base)) continue;
    if (base->TestFlag(kBaseBitExcludedA) || base->TestFlag(kBaseBitExcludedB)) continue;
    if (base->TestFlag(kBaseBitBesieged) && !base->TestFlag(kBaseBitSortieAnyway)) continue;
    if (base->GetSoldiers() < minimum || !HasFewBesiegers(base)) continue;
    if (std::find(busyHomes.begin(), busyHomes.end(), base) != busyHomes.end()) continue;
    const GameList<CBushou*>* present = base->Residents(0);
    if (present == nullptr || present->empty()) continue;
    if (BaseAlertForCorps(corps, base, analysis.alertBases) <
        GetParam(ParamId::ALGO_H07_GEIGEKI_START_KEIKAI_LEVEL))
      continue;
    const std::int64_t threat = ThreatSoldiersAt(corps, base, analysis.threatSoldiers);
    const std::int64_t own = std::min(GetRiceStock(corps), base->GetSoldiers());
    const std::int32_t days =
        EarliestThreatArrival(corps, base, analysis.threatUnitsByBase, analysis.unitAlertLevels);
    const bool strong = own >= threat * GetParam(ParamId::ALGO_H07_GEIGEKI_SENRYOKU_MAX) / 100 &&
                        GeigekiDueSoon(days);
    if (!strong) {
      const CShisetsuObj* castle = base->GetMainBuilding();
      const std::int64_t durability = castle != nullptr ? castle->GetTaikyuu() : 0;
      if (durability >= threat + GetParam(ParamId::ALGO_H07_GEIGEKI_TAIKYUU_BUFFER)) continue;
      if (GeigekiHeldUnitsSuffice(corps, base, analysis)) continue;
      if (!GeigekiDueSoon(days)) continue;
    }
    candidates.push_back(base);
  }
  return !candidates.empty();
}

void GeigekiSortie(CGundan* corps, GameList<CKyoten*>& candidates) {
  SortKyotenListById(candidates);
  const std::int32_t minimum = GeigekiMinimum();
  while (!candidates.empty()) {
    CKyoten* base = candidates.front();
    candidates.pop_front();
    std::int32_t band = 0;
    const std::int32_t soldiers =
        CalcSortieTroops(base->GetSoldiers(), &band, -1, GetRiceStock(corps));
    if (soldiers <= 0) continue;
    const GameList<CBushou*>* present = base->Residents(0);
    const std::int32_t count = std::min<std::int32_t>(
        present != nullptr ? static_cast<std::int32_t>(present->size()) : 0, 3);
    CEntityRef target;
    target.SetKyoten(base);
    const std::vector<CBushou*> officers =
        ChooseThinkOfficers(base, present != nullptr ? *present : GameList<CBushou*>{}, count);
    if (CButai* unit = RaiseThinkUnit(corps, base, officers, soldiers, target)) {
      unit->SetGoal(target);
      ChangeAiState(unit, kAiState8, 0);
      SetOperation(unit, kOpIntercept);
    }
    if (GetRiceStock(corps) < minimum || !CanCreateButai(corps)) break;
  }
}

}  // namespace

void AiThinkGeigeki(CGundan* corps) {
  if (corps == nullptr) return;
  AiClanAnalysis* analysis = ThinkAnalysisFor(corps);
  if (analysis == nullptr) return;
  GameList<CKyoten*> candidates;
  if (GeigekiCollect(corps, *analysis, candidates)) GeigekiSortie(corps, candidates);
}
