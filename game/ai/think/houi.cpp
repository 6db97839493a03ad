// Think module 12: the siege mode. For every engagement over a base that the corps takes
// part in, decide whether the stack that leads the siege should encircle the base (hold it
// and starve it) or storm it, and switch the leader where its state differs.
#include "game/ai/think/siege_think.h"
#include "game/ai/think/think_modules.h"
#include "game/ai/think/think_shared.h"
#include "game/army/butai.h"
#include "game/army/combat_formulas.h"
#include "game/core/param_table.h"
#include "game/world/bases/building_work.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/corps/gundan.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/officers/bushou.h"
#include "game/world/world.h"

#include <algorithm>
#include <vector>

namespace {

// Engagement steps per game day.
constexpr std::int32_t kHouiStepsPerDay = 12;

// One qualifying engagement: the corps' representative unit, the leader of the besieging
// stack and the decision. Each entry keeps its own leader, so a unit that represents the
// corps in two engagements steers both leaders.
struct HouiEntry {
  CButai* representative = nullptr;
  CButai* leader = nullptr;
  bool encircle = false;
};

// The map object where the corps' commander stands, when it is active.
CMapObject* HouiCommanderPlace(const CGundan* corps) {
  const CBushou* commander = corps->GetCommander();
  CMapObject* place = commander != nullptr ? commander->GetLocationObject() : nullptr;
  return IsActiveMapObject(place) ? place : nullptr;
}

bool CollectHouiTargets(const CGundan* corps, std::vector<HouiEntry>& entries) {
  entries.clear();
  if (HouiCommanderPlace(corps) == nullptr) return false;
  for (CKaisen* kaisen = GetKaisenManager().GetFirstKaisen(); kaisen != nullptr;
       kaisen = kaisen->GetNext()) {
    CKyoten* base = FirstKaisenKyoten(*kaisen);
    if (base == nullptr) continue;
    const CMapObject* own = FindCorpsParticipant(corps, *kaisen, base);
    if (own == nullptr) continue;
    GameList<CMapObject*> side;
    GameList<CMapObject*> others;
    kaisen->SplitSides(side, others, own->GetSeiryoku());
    CButai* leader = FindLeadingBesieger(*kaisen);
    if (!IsSiegeLeaderFree(leader, base)) continue;
    const bool blocked = std::any_of(side.begin(), side.end(), [](const CMapObject* o) {
      const CButai* unit = AsButai(o);
      return unit != nullptr &&
             (unit->IsPlayerLordUnit() || (IsActiveMapObject(unit) && unit->IsOrderBOn()));
    });
    if (blocked) continue;
    CButai* representative = nullptr;
    for (CMapObject* o : side) {
      CButai* unit = AsButai(o);
      if (IsActiveMapObject(unit) && unit->GetGundan() == corps && !unit->IsPlayerLordUnit()) {
        representative = unit;
        break;
      }
    }
    if (representative == nullptr) continue;
    entries.push_back({representative, leader, DecideHoui(corps, kaisen)});
  }
  return !entries.empty();
}

void ApplyHouiDecisions(const std::vector<HouiEntry>& entries) {
  for (const HouiEntry& entry : entries) {
    // Order toggle A is the encircling state of the stack.
    if (entry.encircle != entry.leader->IsOrderAOn()) entry.leader->ToggleOrderA();
  }
}

// Units on the map that march on the base as a capture (help on its way) and are not among
// the attackers already there.
bool HouiHelpIsComing(const CKyoten* base, const GameList<CMapObject*>& attackers) {
  const CWorld* world = GetWorld();
  if (world == nullptr) return false;
  for (const CButai* unit : world->GetButaiList()) {
    if (!IsActiveMapObject(unit) || GetOperation(unit) != kOpCapture || GoalKyoten(unit) != base)
      continue;
    if (std::find(attackers.begin(), attackers.end(), unit) == attackers.end()) return true;
  }
  return false;
}

}  // namespace

std::int32_t EstimateSiegeDamage(const CKyoten* base, const CKaisen* kaisen) {
  if (base == nullptr || kaisen == nullptr) return 0;
  GameList<CMapObject*> defenders;
  GameList<CMapObject*> besiegers;
  kaisen->SplitSides(defenders, besiegers, base->GetSeiryoku());
  std::int64_t soldiers = 0;
  for (const CMapObject* o : besiegers) soldiers += o->GetSoldiers();
  const CShisetsuObj* castle = base->GetMainBuilding();
  if (castle == nullptr || soldiers < castle->GetTaikyuu()) return 0;
  // A siege round falls once per engagement cycle; a day holds 12 engagement steps.
  const auto cycle = static_cast<std::int32_t>(GetKaisenManager().GetCycleLength());
  const std::int32_t perRound = CalcCastleDurabilityDamage(besiegers, base);
  return cycle > 0 ? perRound * kHouiStepsPerDay / cycle : perRound;
}

bool DecideHoui(const CGundan* corps, const CKaisen* kaisen) {
  if (corps == nullptr || kaisen == nullptr) return false;
  const CMapObject* place = HouiCommanderPlace(corps);
  if (place == nullptr) return false;
  GameList<CMapObject*> side;
  GameList<CMapObject*> others;
  kaisen->SplitSides(side, others, place->GetSeiryoku());
  const auto firstBase = [](const GameList<CMapObject*>& list) -> CKyoten* {
    for (CMapObject* o : list) {
      if (o != nullptr && o->IsKyoten()) return static_cast<CKyoten*>(o);
    }
    return nullptr;
  };
  CKyoten* defended = firstBase(side);
  const GameList<CMapObject*>& attackers = defended != nullptr ? others : side;
  if (defended == nullptr) defended = firstBase(others);
  if (!IsValidRecord(defended)) return false;
  const auto count = static_cast<std::int32_t>(attackers.size());
  std::int64_t soldiers = 0;
  for (const CMapObject* o : attackers) soldiers += o->GetSoldiers();

  if (count < 3 && soldiers < defended->GetSoldiers()) {
    GameList<CMapObject*> present;
    for (CMapObject* o : attackers) {
      if (IsSiegeParticipant(o)) present.push_back(o);
    }
    if (HouiHelpIsComing(defended, present)) return false;
  }
  const CShisetsuObj* castle = defended->GetMainBuilding();
  if (castle != nullptr && castle->GetTaikyuu() >= soldiers) return true;
  const std::int32_t days = ForecastKaisenDays(kaisen);
  if (days < 0) return false;
  const std::int32_t damage = std::max(EstimateSiegeDamage(defended, kaisen), 1);
  const std::int32_t wallDays = (GetMainBuildingTaikyuu(defended) + damage - 1) / damage;
  return days < wallDays - GetParam(ParamId::ALGO_H07_HOUI_PRIORITY_BUFFER);
}

void AiThinkHoui(CGundan* corps) {
  if (corps == nullptr) return;
  std::vector<HouiEntry> entries;
  if (CollectHouiTargets(corps, entries)) ApplyHouiDecisions(entries);
}
