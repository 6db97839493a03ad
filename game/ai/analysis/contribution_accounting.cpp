// Aid and coalition contributions, and the bases of running reinforcement requests.
#include "game/ai/analysis/contribution_accounting.h"

#include "game/ai/diplomacy/clan_relations.h"
#include "game/army/butai.h"
#include "game/core/map_point.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <limits>

namespace {

// Upper bound of both the aid counter and the Rengou value. It is 64 bits wide like the sums it is
// compared with, so the cap applies before they are narrowed.
constexpr std::int64_t kContributionMax = 100000;
// Fixed gain for a unit at the ward itself; the gains by distance come from parameters instead.
constexpr std::int32_t kPresentDefenceAid = 100;

// The base at which the object stands: a base itself; a unit the base its place refers to.
const CKyoten* StandingBaseOf(const CMapObject* object) {
  // Null for an object that is neither base nor unit. AccountAttackAid compares the result only
  // with an active base, so null never matches.
  if (object == nullptr) return nullptr;
  if (object->IsKyoten()) return static_cast<const CKyoten*>(object);
  if (!object->IsButai()) return nullptr;
  auto* unit = const_cast<CButai*>(static_cast<const CButai*>(object));
  return unit->DepartureObject().GetKyotenRaw();
}

// Squares a distance parameter so that it compares directly with SquaredDistance, without a root:
// 300 becomes 90000.
std::int64_t SquaredParam(ParamId id) {
  const std::int64_t v = GetParam(id);
  return v * v;
}

// Every requester in a copy of the supporter's reinforcement months map.
template <class Visit>
void ForEachRequester(const CSeiryoku* supporter, Visit visit) {
  // The copy lets the visitor write contributions to the supporter without disturbing the walk.
  const SeiryokuAgreementMap requests = supporter->GetEngunTable();
  for (const auto& [requester, months] : requests) visit(requester, months);
}

// The units attached to the member bases of the clan's corps, corps by corps.
template <class Visit>
void ForEachCorpsUnit(const CSeiryoku* clan, Visit visit) {
  for (const CGundan* corps : clan->GetGundanList()) {
    if (corps == nullptr) continue;
    for (const CKyoten* base : corps->MemberBases()) {
      if (base == nullptr) continue;
      for (const CButai* unit : base->Units())
        if (unit != nullptr) visit(unit);
    }
  }
}

}  // namespace

// For a target that is not a base only s counts, with negative values taken as 0. A base adds a
// part for m and a part for d, both scaled by its maximum soldiers.
std::int32_t CalcHitMeritPoints(const CMapObject* target, std::int32_t s, std::int32_t m,
                                std::int32_t d) {
  std::int64_t points = std::max(s, 0);
  if (target != nullptr && target->IsKyoten()) {
    const auto* base = static_cast<const CKyoten*>(target);
    const std::int64_t maxSoldiers = CKyoten::CalcMaxSoldiers(base);
    if (m > 0) {
      // m is in ten-thousandths of the maximum soldiers and the parameter is a percentage, with a
      // truncation at each division. A maximum of 5000, m of 1500 and a parameter of 50 give 750,
      // then 375 points.
      points += maxSoldiers * m / 10000 *
                GetParam(ParamId::GAIKOU_H07_ENGUN_TASSEICOUNTER_SHIKIKEISUU) / 100;
    }
    const CShisetsuObj* building = base->GetMainBuilding();
    const std::int64_t buildPoints = building != nullptr ? building->GetRequiredBuildPoints() : 0;
    // Guards the division: a base without main building or required build points gets nothing for
    // d.
    if (d > 0 && buildPoints > 0) {
      // d counts as a fraction of the required build points. A maximum of 5000 with d 200 of 1000
      // points gives 1000, and a parameter of 50 makes it 500.
      points += maxSoldiers * d / buildPoints *
                GetParam(ParamId::GAIKOU_H07_ENGUN_TASSEICOUNTER_TAIKYUUKEISUU) / 100;
    }
  }
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(points, 0, std::numeric_limits<std::int32_t>::max()));
}

// One hit can earn aid with several requesters, since each one's target base is checked on its
// own. The points are worked out once, before the walk.
void AccountAttackAid(const CMapObject* attacker, const CMapObject* target, std::int32_t s,
                      std::int32_t m, std::int32_t d) {
  CSeiryoku* supporter = attacker != nullptr ? attacker->GetSeiryoku() : nullptr;
  if (target == nullptr || supporter == nullptr) return;
  const std::int32_t points = CalcHitMeritPoints(target, s, m, d);
  const std::int64_t reach = SquaredParam(ParamId::GAIKOU_H07_ENGUN_TASSEICOUNTER_KYORI_3);
  const CKyoten* standing = StandingBaseOf(target);
  ForEachRequester(supporter, [&](CSeiryoku* requester, std::int32_t) {
    if (!IsValidRecord(requester)) return;
    const CKyoten* aim = supporter->GetEngunTarget(requester->GetIndex());
    if (!IsActiveMapObject(aim)) return;
    // The reach is measured from the requested base to the attacker, not to the object that was
    // hit.
    if (SquaredDistance(aim->GetPosition(), attacker->GetPosition()) > reach) return;
    const CSeiryoku* aimClan = aim->GetSeiryoku();
    if (!IsValidRecord(aimClan)) return;
    // A hit on a base counts only when it is the requested base itself; another base of the same
    // owner earns nothing.
    if (target->IsKyoten()) {
      if (standing == aim) AddAidContributionScaled(supporter, requester, points, 100);
    } else if (standing == aim) {
      // Tested before the owner, so a unit standing at the requested base takes this factor
      // whoever it belongs to. Elsewhere only units of the base's owner count, by the second
      // factor.
      AddAidContributionScaled(supporter, requester, points,
                               GetParam(ParamId::GAIKOU_H07_ENGUN_KOURYAKU_ZOUKAKEISUU_0));
    } else if (target->GetSeiryoku() == aimClan) {
      AddAidContributionScaled(supporter, requester, points,
                               GetParam(ParamId::GAIKOU_H07_ENGUN_KOURYAKU_ZOUKAKEISUU_1));
    }
  });
}

void AccountRengouContribution(const CMapObject* attacker, const CMapObject* target, std::int32_t s,
                               std::int32_t m, std::int32_t d) {
  CSeiryoku* clan = attacker != nullptr ? attacker->GetSeiryoku() : nullptr;
  if (target == nullptr || clan == nullptr || clan->GetRengou() == nullptr) return;
  const CSeiryoku* targetClan = target->GetSeiryoku();
  if (targetClan == nullptr || !IsRivalRengou(clan, targetClan)) return;
  // The parameter is a percentage: 400 points at 50 add 200. Starting in 64 bits keeps the product
  // from overflowing.
  const std::int64_t gain = std::int64_t{CalcHitMeritPoints(target, s, m, d)} *
                            GetParam(ParamId::GAIKOU_H07ZV_RENGOUKOUKEN_ZOUKAKEISUU_0) / 100;
  const std::int64_t total = std::int64_t{clan->GetRengouValue()} + gain;
  // The cap comes before the cast: 99900 plus 200 is stored as 100000.
  clan->SetRengouValue(static_cast<std::int32_t>(std::min(total, kContributionMax)));
}

// Adds one gain per requester on each call, by how close the clan's nearest corps unit is to the
// base it has been asked to defend.
void AccountDefenceAid(CSeiryoku* clan) {
  if (!IsValidRecord(clan)) return;
  const std::int64_t k0 = SquaredParam(ParamId::GAIKOU_H07_ENGUN_TASSEICOUNTER_KYORI_0);
  const std::int64_t k1 = SquaredParam(ParamId::GAIKOU_H07_ENGUN_TASSEICOUNTER_KYORI_1);
  const std::int64_t k2 = SquaredParam(ParamId::GAIKOU_H07_ENGUN_TASSEICOUNTER_KYORI_2);
  ForEachRequester(clan, [&](CSeiryoku* requester, std::int32_t) {
    if (!IsValidRecord(requester)) return;
    const CKyoten* ward = clan->GetEngunDefence(requester->GetIndex());
    if (!IsActiveMapObject(ward)) return;
    const GameList<CButai*>& atWard = ward->Units();
    bool present = false;
    // Without any corps unit this stays at the maximum, which lies outside every band, and the
    // gain is 0.
    std::int64_t nearest = std::numeric_limits<std::int64_t>::max();
    ForEachCorpsUnit(clan, [&](const CButai* unit) {
      // Presence is read from the ward's own unit list, not from distance, and outranks the bands
      // below.
      if (std::find(atWard.begin(), atWard.end(), unit) != atWard.end()) present = true;
      nearest = std::min(nearest, SquaredDistance(ward->GetPosition(), unit->GetPosition()));
    });
    // The bands are tried from k0 to k2 and the first match wins, so the parameters must rise in
    // that order for each band to be reachable. With distances 10, 20 and 30, a squared distance
    // of 225 misses 100 and falls under 400, the second band.
    std::int64_t gain = 0;
    if (present)
      gain = kPresentDefenceAid;
    else if (nearest <= k0)
      gain = GetParam(ParamId::GAIKOU_H07_ENGUN_BOUEI_ZOUKAKEISUU_0);
    else if (nearest <= k1)
      gain = GetParam(ParamId::GAIKOU_H07_ENGUN_BOUEI_ZOUKAKEISUU_1);
    else if (nearest <= k2)
      gain = GetParam(ParamId::GAIKOU_H07_ENGUN_BOUEI_ZOUKAKEISUU_2);
    const std::int64_t total = std::int64_t{GetAidContribution(clan, requester)} + gain;
    clan->SetEngunCounter(requester, static_cast<std::int32_t>(std::min(total, kContributionMax)));
  });
}

// Goes through all clans in play rather than the table of requests, so the remaining months play
// no part. The first match in list order wins; base and owner are written only on success, and
// owner is then the given clan.
bool FindSupportTargetOf(const CSeiryoku* supporter, const CSeiryoku* clan, CKyoten** base,
                         CSeiryoku** owner) {
  if (!IsValidRecord(supporter) || !IsValidRecord(clan)) return false;
  const CWorld* world = GetWorld();
  if (world == nullptr) return false;
  for (const CSeiryoku* requester : world->GetSeiryokuList()) {
    if (requester == nullptr) continue;
    CKyoten* aim = supporter->GetEngunTarget(requester->GetIndex());
    if (aim == nullptr || aim->GetSeiryoku() != clan) continue;
    if (base != nullptr) *base = aim;
    if (owner != nullptr) *owner = aim->GetSeiryoku();
    return true;
  }
  return false;
}

// Unlike FindSupportTargetOf, this needs a request with months other than 0; a target kept under
// an entry with 0 months does not count.
bool IsSupportTargetBase(const CSeiryoku* supporter, const CKyoten* base) {
  if (supporter == nullptr || base == nullptr) return false;
  for (const auto& [requester, months] : supporter->GetEngunTable()) {
    if (requester != nullptr && months != 0 &&
        supporter->GetEngunTarget(requester->GetIndex()) == base)
      return true;
  }
  return false;
}

// The same test as IsSupportTargetBase, but on the base to defend instead of the base to attack.
bool IsSupportWardBase(const CSeiryoku* supporter, const CKyoten* base) {
  if (supporter == nullptr || base == nullptr) return false;
  for (const auto& [requester, months] : supporter->GetEngunTable()) {
    if (requester != nullptr && months != 0 &&
        supporter->GetEngunDefence(requester->GetIndex()) == base)
      return true;
  }
  return false;
}
