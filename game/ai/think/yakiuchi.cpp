// Think modules 10 and 11: the burning attack of the corps' besieging stacks. Module 10
// starts it where one of the corps' units at a siege runs short of provisions; module 11
// stops it once every unit on the besieging side, of whatever corps, has enough again.
// The burning attack is the stack's order toggle B (the attack on the base).
#include "game/ai/think/siege_think.h"
#include "game/ai/think/think_modules.h"
#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/corps/gundan.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/officers/bushou.h"

#include <vector>

namespace {

// The supply days a unit at the base needs: the burning threshold, plus the time to finish
// the battle when hostile soldiers stand at or next to the base.
std::int32_t YakiuchiNeededDays(const CKyoten* base, const CButai* unit) {
  const std::int32_t extra = SumHostileSoldiersNearKyoten(base, unit) > 0
                                 ? GetParam(ParamId::ALGO_H07_BATTLE_FINISH_TIME_PARAM)
                                 : 0;
  return GetParam(ParamId::ALGO_H07_YAKIUCHI_KOME_MAX) + extra;
}

struct YakiuchiSiege {
  CKyoten* base = nullptr;
  CButai* leader = nullptr;
  GameList<CMapObject*> side;  // the besieging side, in participant order
};

// The parts of an engagement both collectors share: the corps takes part, no unit of the
// player's lord corps fights on its side, and the leader is free to be steered with its
// burning attack in the given state.
bool YakiuchiSiegeOf(const CGundan* corps, const CKaisen& kaisen, CKyoten* base, bool running,
                     YakiuchiSiege& out) {
  if (base == nullptr) return false;
  const CMapObject* own = FindCorpsParticipant(corps, kaisen, base);
  if (own == nullptr) return false;
  GameList<CMapObject*> others;
  out.side.clear();
  kaisen.SplitSides(out.side, others, own->GetSeiryoku());
  for (const CMapObject* o : out.side) {
    const CButai* unit = AsButai(o);
    if (unit != nullptr && unit->IsPlayerLordUnit()) return false;
  }
  out.base = base;
  out.leader = FindLeadingBesieger(kaisen);
  return IsSiegeLeaderFree(out.leader, base) && out.leader->IsOrderBOn() == running;
}

bool YakiuchiCommanderPresent(const CGundan* corps) {
  const CBushou* commander = corps->GetCommander();
  return commander != nullptr && IsActiveMapObject(commander->GetLocationObject());
}

bool CollectYakiuchiStart(const CGundan* corps, std::vector<CButai*>& units) {
  units.clear();
  if (!YakiuchiCommanderPresent(corps)) return false;
  YakiuchiSiege siege;
  for (CKaisen* kaisen = GetKaisenManager().GetFirstKaisen(); kaisen != nullptr;
       kaisen = kaisen->GetNext()) {
    if (!YakiuchiSiegeOf(corps, *kaisen, kaisen->GetKyoten(), false, siege)) continue;
    for (const CMapObject* o : siege.side) {
      const CButai* unit = AsButai(o);
      if (unit == nullptr || unit->GetGundan() != corps || !IsSiegeParticipant(unit)) continue;
      if (unit->GetProvisions() < YakiuchiNeededDays(siege.base, unit)) {
        units.push_back(siege.leader);
        break;
      }
    }
  }
  return !units.empty();
}

bool CollectYakiuchiStop(const CGundan* corps, std::vector<CButai*>& units) {
  units.clear();
  if (!YakiuchiCommanderPresent(corps)) return false;
  YakiuchiSiege siege;
  for (CKaisen* kaisen = GetKaisenManager().GetFirstKaisen(); kaisen != nullptr;
       kaisen = kaisen->GetNext()) {
    if (!YakiuchiSiegeOf(corps, *kaisen, FirstKaisenKyoten(*kaisen), true, siege)) continue;
    // The poorest present unit of the besieging side decides, whatever its corps.
    const CButai* poorest = nullptr;
    CButai* ownUnit = nullptr;
    for (CMapObject* o : siege.side) {
      CButai* unit = AsButai(o);
      if (unit == nullptr || !IsSiegeParticipant(unit)) continue;
      if (poorest == nullptr || unit->GetProvisions() < poorest->GetProvisions()) poorest = unit;
      if (ownUnit == nullptr && unit->GetGundan() == corps) ownUnit = unit;
    }
    if (poorest == nullptr || ownUnit == nullptr) continue;
    if (poorest->GetProvisions() >= YakiuchiNeededDays(siege.base, poorest))
      units.push_back(ownUnit);
  }
  return !units.empty();
}

}  // namespace

void AiThinkYakiuchi(CGundan* corps) {
  if (corps == nullptr) return;
  std::vector<CButai*> units;
  if (!CollectYakiuchiStart(corps, units)) return;
  for (CButai* unit : units) unit->ToggleOrderB();
}

void AiThinkYakiuchi2(CGundan* corps) {
  if (corps == nullptr) return;
  std::vector<CButai*> units;
  if (!CollectYakiuchiStop(corps, units)) return;
  // The toggle walks from the listed unit to its stack's leader.
  for (CButai* unit : units) unit->ToggleOrderB();
}
