// The unit-against-unit combat round of an engagement, the activation of officers' traits
// and the expiry of temporary traits.
#include "game/army/kaisen_combat.h"

#include "game/army/butai.h"
#include "game/army/butai_services.h"
#include "game/army/butai_step.h"
#include "game/army/castle_attack.h"
#include "game/army/trait_conditions.h"
#include "game/core/param_table.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/kaisen/kaisen_round.h"
#include "game/world/kaisen/kaisen_services.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_group_ability.h"
#include "game/world/officers/group_ability_source.h"
#include "game/world/officers/succession.h"
#include "game/world/officers/tokusei.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <limits>
#include <span>

namespace {

// Set on a unit when a trait takes hold and again when one expires. The end of a round refreshes
// the march modifiers of each active unit that carries it, and nothing in the round clears it.
constexpr std::uint32_t kCombatFlagTraitActive = 1u << 25;
constexpr std::int32_t kTokuseiTotal = 247;
constexpr std::int32_t kRoundActivationClass = 2;
constexpr std::int32_t kDailyActivationClass = 1;

// Null for a null officer, for one without a usable unit and for one whose unit is not active, so
// callers need a single null test.
CButai* ActiveUnitOf(const CBushou* officer) {
  CButai* unit = officer != nullptr ? officer->GetLocation().GetUsableUnit() : nullptr;
  return IsActiveMapObject(unit) ? unit : nullptr;
}

std::int32_t SumCombatEffect(const CBushou* officer, std::int32_t kind) {
  return WorldGroupAbilitySource().SumTokuseiEffect(officer, kind);
}

// Only a HasTokusei result of exactly 1 counts, and null officers in the group are passed over.
bool SideHoldsTokusei(const BushouGroup& officers, std::int32_t id) {
  return std::any_of(officers.begin(), officers.end(),
                     [id](const CBushou* b) { return b != nullptr && b->HasTokusei(id) == 1; });
}

// The gap bonus of a trait (value index over the abilities of two leads): counted only
// when above 0.
std::int32_t TokuseiGapBonus(const BushouGroup& holders, std::int32_t id, std::int32_t valueIndex,
                             std::int32_t ability, const CBushou* ownLead,
                             const CBushou* otherLead) {
  if (ownLead == nullptr || otherLead == nullptr || !SideHoldsTokusei(holders, id)) return 0;
  const CTokusei* tokusei = GetTokusei(id);
  if (tokusei == nullptr) return 0;
  // The divisor is held at 1 or more, so a parameter of 0 cannot cause a division by zero.
  const std::int32_t gap = std::max(GetParam(ParamId::TOKUSEI_NOURYOKU_GAP_PARAM), 1);
  // The product is formed before the division to keep precision. With a value of 10, abilities 90
  // and 60 and a gap parameter of 20, the bonus is 10 * 30 / 20 = 15; with the abilities swapped
  // it is -15 and counts as 0.
  const std::int32_t bonus =
      tokusei->GetValue(valueIndex) *
      (GetBushouAbility(ownLead, ability) - GetBushouAbility(otherLead, ability)) / gap;
  return std::max(bonus, 0);
}

// Per side: its units with soldiers above 0, their distinct clans and the arms they carry.
struct CombatSide {
  BushouGroup officers;
  // Read only for the trait gap bonuses, which are 0 when it is null.
  const CBushou* lead = nullptr;
  std::vector<CButai*> units;
  // Kept in the order the units are met. CriticalOf depends on that order, as the first clan
  // holding a flag supplies the effect.
  std::vector<CSeiryoku*> clans;
  bool cavalry = false;
  bool guns = false;
  std::int32_t power = 0;
  std::int32_t momentum = 0;
  std::int32_t critical = 0;
};

bool ClanHasAny(const CSeiryoku* clan, std::initializer_list<std::int32_t> flags) {
  return std::any_of(flags.begin(), flags.end(),
                     [clan](std::int32_t f) { return clan->TestFlag(f); });
}

// Picks a troop class weighted by soldiers. Cavalry and gun soldiers count in t and once more in
// their own weight: 1000 soldiers, 400 of them cavalry and 100 with guns, give n = 1500, where r
// below 1000 is plain, below 1400 cavalry and the rest guns. A side made up of cavalry alone can
// therefore still draw plain.
std::int32_t DrawTroopClass(const CombatSide& side) {
  std::int32_t t = 0;
  std::int32_t c = 0;
  std::int32_t g = 0;
  bool onWater = false;
  for (const CButai* unit : side.units) {
    if (!IsActiveMapObject(unit)) continue;
    t += unit->GetSoldiers();
    if (unit->HasFlags(CButai::kFlagCavalry)) c += unit->GetSoldiers();
    if (unit->HasFlags(CButai::kFlagGuns)) g += unit->GetSoldiers();
    if (IsElementKind3or4(unit->GetCurrentElement())) onWater = true;
  }
  // One active unit on an element of kind 3 or 4 takes the cavalry weight from the whole side.
  // Those soldiers still count in t.
  if (onWater) c = 0;
  const std::int32_t n = t + c + g;
  // Without active soldiers there is no range to draw from.
  if (n <= 0) return kTroopPlain;
  const std::int32_t r = RandomKeyed(n, 1, t, 0, 0, 0);
  if (r < t) return kTroopPlain;
  return r < t + c ? kTroopCavalry : kTroopGuns;
}

// The result is a percentage added to 100 in the loss formula, so the plain class adds nothing.
std::int32_t CriticalOf(const CombatSide& side, std::int32_t draw) {
  std::int32_t effect = 0;
  std::int32_t base = 0;
  static constexpr std::int32_t kCavalryFlags[] = {38, 15, 4};
  static constexpr std::int32_t kGunFlags[] = {25, 11, 15, 9, 10};
  std::span<const std::int32_t> order;
  if (draw == kTroopCavalry) {
    order = kCavalryFlags;
    effect = 43;
    base = GetParam(ParamId::HEIKA_CRITICAL_KIBA_PARAM);
  } else if (draw == kTroopGuns) {
    order = kGunFlags;
    effect = 44;
    base = GetParam(ParamId::HEIKA_CRITICAL_TEPPOU_PARAM);
  } else {
    return 0;
  }
  std::int32_t extra = 0;
  // Flag order outranks clan order: a later clan holding the first flag is preferred to an earlier
  // clan holding only the second.
  for (std::int32_t flag : order) {
    for (const CSeiryoku* clan : side.clans) {
      if (!clan->TestFlag(flag)) continue;
      // Only the first clan with this flag is asked. If its effect is 0 the search moves on to the
      // next flag, not to the next clan.
      extra = clan->GetEffect(effect);
      break;
    }
    if (extra != 0) break;
  }
  return base + extra;
}

// The extra kinds of the attacker's ability by its clans and arms.
std::vector<std::int32_t> AttackKindsOf(const CombatSide& side) {
  std::vector<std::int32_t> kinds;
  // Several clans can call for the same kind, which must enter the list once.
  const auto add = [&kinds](std::int32_t k) {
    if (std::find(kinds.begin(), kinds.end(), k) == kinds.end()) kinds.push_back(k);
  };
  for (const CSeiryoku* clan : side.clans)
    if (clan->TestFlag(1)) add(side.cavalry && side.guns ? 37 : 38);
  // The arms are those of the whole side, so a clan can gain kind 39 or 41 through an ally's
  // cavalry or guns. Kinds 40 and 42 are for clans whose side lacks that arm.
  for (const CSeiryoku* clan : side.clans) {
    if (side.cavalry && ClanHasAny(clan, {4, 15, 38})) add(39);
    if (side.guns && ClanHasAny(clan, {9, 15, 25, 11, 10, 18})) add(41);
    if (!side.cavalry && clan->TestFlag(38)) add(40);
    if (!side.guns && ClanHasAny(clan, {25, 11})) add(42);
  }
  return kinds;
}

// Maps a sum to a balloon index, or to -1 for no balloon, which is the result for -1 and 0. The
// lower bound belongs to each band: -66 gives 1, 33 gives 4 and 66 gives 5.
std::int32_t MomentumBalloonIndex(std::int32_t sum) {
  if (sum < -66) return 0;
  if (sum < -33) return 1;
  if (sum < -1) return 2;
  if (sum < 1) return -1;
  if (sum < 33) return 3;
  if (sum < 66) return 4;
  return 5;
}

// Keeps one entry per unit by adding to an existing one. The list is not emptied here, so losses
// add up if a caller passes the same list again.
void BookLoss(KaisenDamageList& list, CButai* unit, std::int32_t loss) {
  for (KaisenDamageEntry& entry : list) {
    if (entry.target == unit) {
      entry.damage += loss;
      return;
    }
  }
  list.push_back({unit, loss});
}

BushouGroup OfficersOfUnit(const CButai* unit) {
  return BushouGroup(unit->Officers().begin(), unit->Officers().end());
}

// Some engagement lists both objects.
bool SharesKaisenWith(const CMapObject* a, const CMapObject* b) {
  for (const CKaisen* k = GetKaisenManager().GetFirstKaisen(); k != nullptr; k = k->GetNext())
    if (k->HasParticipant(a) && k->HasParticipant(b)) return true;
  return false;
}

void ShowTokuseiActivation(const CButai* unit, const CTokusei* tokusei) {
  static constexpr std::int32_t kTierBalloon[] = {3, 3, 4, 4, 5};
  // Tiers outside 0 to 4 are held at the ends so that the table index stays valid; tier 7 shows
  // the balloon of tier 4, which is 5.
  const std::int32_t tier = std::clamp(tokusei->GetTier(), 0, 4);
  GetKaisenServices().ShowBalloon(unit, kTierBalloon[tier], tokusei->GetIndex());
}

}  // namespace

void ResolveKaisenRoundForSides(const KaisenSideList& sideA, const KaisenSideList& sideB,
                                KaisenDamageList& lossA, KaisenDamageList& lossB, bool effects,
                                std::array<std::int32_t, 2>* draw) {
  // Snapshots the current soldiers of each side. Objects that are not units are left out and take
  // no part in the round.
  std::array<ButaiSoldierMap, 2> maps;
  const std::array<const KaisenSideList*, 2> sides = {&sideA, &sideB};
  for (std::size_t s = 0; s < 2; ++s)
    for (CMapObject* o : *sides[s])
      if (CButai* unit = AsButai(o); unit != nullptr) maps[s][unit] = unit->GetSoldiers();
  ResolveKaisenRound(maps, lossA, lossB, effects, draw);
}

// Works from the soldier counts in the maps and subtracts nothing from them. Both directions of
// the fight use the same starting numbers, so neither side gains by being handled first. With
// effects false no trait is activated or expired, no class is drawn and momentum stays 0.
void ResolveKaisenRound(std::array<ButaiSoldierMap, 2>& sides, KaisenDamageList& lossA,
                        KaisenDamageList& lossB, bool effects, std::array<std::int32_t, 2>* draw) {
  std::array<CombatSide, 2> side;
  for (std::size_t s = 0; s < 2; ++s) {
    std::int32_t count = 0;
    CollectSideOfficersFromMap(sides[s], side[s].officers, count);
    PickLeadBushou(side[s].officers, 0);
    // Units with no soldiers neither fight nor take losses, and they do not raise the number by
    // which the losses are divided.
    for (const auto& [unit, soldiers] : sides[s])
      if (soldiers > 0) side[s].units.push_back(unit);
  }

  if (effects) {
    // Runs ahead of the momentum sums and ability picks, so that those are taken after this
    // round's activations. Traits go by id, and within one id the first side goes before the
    // second.
    for (std::int32_t id = 0; id < kTokuseiTotal; ++id) {
      const CTokusei* tokusei = GetTokusei(id);
      if (tokusei == nullptr || tokusei->GetActivationClass() != kRoundActivationClass) continue;
      for (const CombatSide& s : side)
        for (CButai* unit : s.units)
          for (CBushou* officer : unit->Officers())
            if (officer != nullptr && officer->HasTokusei(id) == 1 &&
                TryActivateTokusei(officer, id) && IsActiveMapObject(unit))
              GetKaisenServices().ShowBalloon(unit, -1, id);
    }
  }

  // Both stay plain, hence without a critical bonus, unless effects are on and the caller asked
  // for the draw.
  std::array<std::int32_t, 2> drawn{kTroopPlain, kTroopPlain};
  if (effects && draw != nullptr)
    for (std::size_t s = 0; s < 2; ++s) drawn[s] = DrawTroopClass(side[s]);

  for (CombatSide& s : side) {
    // The clan of an inactive unit still counts for its side, but its cavalry and guns do not.
    for (const CButai* unit : s.units) {
      CSeiryoku* clan = unit->GetSeiryoku();
      if (IsValidRecord(clan) && std::find(s.clans.begin(), s.clans.end(), clan) == s.clans.end())
        s.clans.push_back(clan);
      if (!IsActiveMapObject(unit)) continue;
      s.cavalry = s.cavalry || unit->HasFlags(CButai::kFlagCavalry);
      s.guns = s.guns || unit->HasFlags(CButai::kFlagGuns);
    }
  }
  // Finished for both sides before the momentum loop, because each side's gap bonuses read the
  // other side's lead.
  for (std::size_t s = 0; s < 2; ++s) {
    std::vector<std::int32_t> values;
    for (const auto& entry : sides[s])
      if (entry.second > 0) values.push_back(entry.second);
    std::sort(values.begin(), values.end(), std::greater<>());
    // Only the three largest units give power: 500, 3000, 1200 and 800 soldiers make 5000. More
    // units beyond that do not strengthen the side.
    for (std::size_t i = 0; i < values.size() && i < 3; ++i) side[s].power += values[i];
    side[s].lead = FindSeiryokuNearestBushou(side[s].officers, false);
  }

  if (effects) {
    for (std::size_t s = 0; s < 2; ++s) {
      CombatSide& own = side[s];
      const CombatSide& other = side[1 - s];
      for (const CBushou* officer : own.officers) own.momentum += SumCombatEffect(officer, 2);
      own.momentum += TokuseiGapBonus(own.officers, 3, 4, 0, own.lead, other.lead);
      own.momentum += TokuseiGapBonus(own.officers, 9, 4, 1, own.lead, other.lead);
      own.momentum += TokuseiGapBonus(own.officers, 15, 4, 2, own.lead, other.lead);
      for (const CButai* unit : own.units) {
        if (!IsActiveMapObject(unit)) continue;
        // This sum serves only the unit's balloon. The side's momentum has already counted the
        // officers.
        std::int32_t sum = 0;
        for (const CBushou* officer : unit->Officers()) sum += SumCombatEffect(officer, 2);
        if (const std::int32_t index = MomentumBalloonIndex(sum); index >= 0)
          GetKaisenServices().ShowBalloon(unit, index, -1);
      }
      if (draw != nullptr) own.critical = CriticalOf(own, drawn[s]);
    }
  }

  const std::array<KaisenDamageList*, 2> lossOf = {&lossA, &lossB};
  for (std::size_t h = 0; h < 2; ++h) {
    // Side h strikes and side d suffers, so each pass books into the list of the defending side.
    const std::size_t d = 1 - h;
    const CombatSide& attacker = side[h];
    const CombatSide& defender = side[d];
    const bool playerDefends =
        std::any_of(defender.clans.begin(), defender.clans.end(),
                    [](const CSeiryoku* c) { return c == GetPlayerSeiryoku(); });
    // The percentage scales the damage dealt to this defender, so entry 8 applies to losses of a
    // side that includes the player's clan and entry 9 to the others.
    const std::int32_t percent = GetDifficultyPercent(playerDefends ? 8 : 9);

    AbilityLists attackLists;
    attackLists.effectKinds = {4};
    attackLists.extra1 = AttackKindsOf(attacker);
    attackLists.extra2 = {23};
    attackLists.extra3 = {20};
    attackLists.traitFlag = attackLists.sideFlag = attackLists.thirdFlag = true;
    attackLists.effectsFlag = true;
    const std::int32_t attack = SelectBestBushou(attacker.officers, 1, attackLists);
    // A second pick with only the trait flag set. The damage formula takes it beside the full
    // value, and the same lists serve the defender below.
    AbilityLists plainLists;
    plainLists.traitFlag = true;
    const std::int32_t plain = SelectBestBushou(attacker.officers, 1, plainLists);

    const auto n = static_cast<std::int32_t>(defender.units.size());
    for (CButai* unit : defender.units) {
      const BushouGroup unitOfficers = OfficersOfUnit(unit);
      AbilityLists defenceLists;
      defenceLists.effectKinds = {5};
      defenceLists.traitFlag = defenceLists.sideFlag = defenceLists.thirdFlag = true;
      defenceLists.effectsFlag = true;
      const std::int32_t defence = SelectBestBushou(unitOfficers, 0, defenceLists);
      const std::int32_t plainDef = SelectBestBushou(unitOfficers, 0, plainLists);
      // The whole power of both sides goes in for each defending unit; the split among the units
      // comes later, when the loss is divided by n. The percentage multiplies the damage parameter
      // first: 80 and 150 give 120.
      const std::int32_t base = CalcBaseDamage(
          attack, attacker.power, defence, defender.power,
          percent * GetParam(ParamId::DAMAGE_UNIT_TO_UNIT_PARAM) / 100, plain, plainDef);

      std::int32_t resistance = 0;
      for (const CBushou* officer : unitOfficers) resistance += SumCombatEffect(officer, 3);
      const CBushou* unitLead = FindSeiryokuNearestBushou(unitOfficers, false);
      resistance += TokuseiGapBonus(attacker.officers, 4, 5, 0, attacker.lead, unitLead);
      resistance += TokuseiGapBonus(attacker.officers, 10, 5, 1, attacker.lead, unitLead);
      resistance += TokuseiGapBonus(attacker.officers, 16, 5, 2, attacker.lead, unitLead);

      // The clamp keeps the factor m + 100 between 0 and 200, so resistance can cancel a blow but
      // never turn it into a gain, and momentum can at most double it.
      const std::int32_t m = std::clamp(attacker.momentum - resistance, -100, 100);
      // With m = 20, base 500, critical 25 and three defenders: 120 * 500 / 100 = 600, 125 * 600 /
      // 100 = 750, and each unit's share is 250. Each division truncates, so changing their order
      // changes results.
      const std::int32_t loss =
          (100 + attacker.critical) * ((m + 100) * base / 100) / 100 / std::max(n, 1);
      BookLoss(*lossOf[d], unit, loss);
    }
  }

  // Expiry waits until all losses are booked, so removing a trait cannot alter the figures of the
  // round just resolved.
  if (effects) {
    for (const CombatSide& s : side) {
      for (CButai* unit : s.units) {
        bool expired = false;
        for (CBushou* officer : unit->Officers())
          if (officer != nullptr && ExpireTemporaryTokusei(officer, true)) expired = true;
        if (!IsActiveMapObject(unit)) continue;
        // The flag is tested as well as the expiry, so a unit that gained a trait this round is
        // refreshed too.
        if (expired || unit->HasFlags(kCombatFlagTraitActive)) {
          unit->SetFlags(unit->GetFlags() | kCombatFlagTraitActive);
          if (IButaiServices* butai = GetButaiServices(); butai != nullptr)
            butai->RefreshMarchModifiers(unit);
        }
      }
    }
  }
  if (draw != nullptr) *draw = drawn;
}

// An unknown trait or a negative condition number counts as fulfilled, even for an officer without
// a unit. A real condition needs an active unit to be tested on.
bool CheckTokuseiCondition(const CBushou* officer, std::int32_t tokuseiId) {
  const CTokusei* tokusei = GetTokusei(tokuseiId);
  if (tokusei == nullptr || tokusei->GetCondition() < 0) return true;
  const CButai* unit = ActiveUnitOf(officer);
  return unit != nullptr && CheckButaiTokuseiCondition(tokusei->GetCondition(), officer, unit);
}

bool TryActivateTokusei(CBushou* officer, std::int32_t tokuseiId) {
  CTokusei* tokusei = GetTokusei(tokuseiId);
  if (officer == nullptr || tokusei == nullptr) return false;
  // A trait already running is refused, so its remaining duration is not restarted.
  if (officer->tempTokusei.find(tokusei) != officer->tempTokusei.end()) return false;
  CButai* unit = ActiveUnitOf(officer);
  if (unit == nullptr) return false;
  const std::int32_t threshold = tokusei->GetThreshold();
  const std::int32_t strength = std::max<std::int32_t>(unit->GetInitialSoldiers(), 1);
  // A threshold above 0 is the highest share of the initial soldiers, in percent, at which the
  // trait may fire. With threshold 50 and 1000 initial soldiers, 509 left gives 50 and passes,
  // while 510 gives 51 and is refused.
  if (threshold > 0 && threshold < unit->GetSoldiers() * 100 / strength) return false;
  if (!CheckTokuseiCondition(officer, tokuseiId)) return false;

  const std::int32_t activation = tokusei->GetActivationClass();
  const std::int32_t score = officer->GetLoyaltyScore();
  std::int32_t step = 0;
  if (score >= 20)
    step = 3;
  else if (score >= 18)
    step = 2;
  else if (score >= 15)
    step = 1;
  // A loyalty score of 18 is step 2, which adds 2 to the chance of a daily trait but 10 to that of
  // a round trait.
  const std::int32_t bonus = activation == kDailyActivationClass   ? step
                             : activation == kRoundActivationClass ? step * 5
                                                                   : 0;
  const std::int32_t chance = tokusei->GetChance();
  // A chance of 0 or less skips the draw, so the trait fires once the earlier tests pass.
  if (chance > 0) {
    const std::int32_t r = RandomKeyed(100, 1, officer->GetIndex(), tokuseiId, 0, 0);
    // Equality succeeds: chance 30 with bonus 10 fails only when r is above 40.
    if (chance + bonus < r) return false;
  }

  // A negative duration stands for no time limit and is stored as the largest count.
  const std::int32_t duration = tokusei->GetDuration() < 0
                                    ? std::numeric_limits<std::int32_t>::max()
                                    : tokusei->GetDuration();
  if (tokusei->GetKind() == 0) {
    std::int32_t sound = 0;
    if (tokusei->GetValue(12) != 0) {
      // The target must be found before the trait is stored, so a failure here leaves the officer
      // and the unit's flags unchanged.
      if (!ChooseButaiNearestEnemyByTrait(*unit)) return false;
      sound = 95;
    }
    officer->SetTempTokusei(tokusei, duration);
    if (IButaiServices* butai = GetButaiServices(); butai != nullptr)
      butai->RefreshTraitFlags(unit, true);
    unit->SetFlags(unit->GetFlags() | kCombatFlagTraitActive);
    // Only daily traits show their balloon here, as the round shows one itself after a successful
    // activation.
    if (activation == kDailyActivationClass) ShowTokuseiActivation(unit, tokusei);
    // Sound 95 from the target choice takes precedence over 94 when both values are set.
    if (tokusei->GetValue(11) != 0 && sound == 0) sound = 94;
    if (sound != 0 && unit->IsDisplayed())
      GetKaisenServices().PlaySoundAt(sound, 1, unit->GetPosition());
    return true;
  }
  if (tokusei->GetKind() == 1) {
    // A trait of kind 1 goes to the commander of a neighbouring group head in the same engagement,
    // not to the officer who activated it.
    for (CMapObject* neighbour : unit->Neighbours()) {
      CButai* other = AsButai(neighbour);
      if (other == nullptr || other->IsKokujinButai() || !other->HasFlags(CButai::kFlagGroupHead))
        continue;
      if (!SharesKaisenWith(unit, other)) continue;
      CBushou* commander = other->GetCommander();
      if (commander != nullptr) {
        if (tokusei->GetValue(12) != 0) {
          if (!ChooseButaiTargetByTrait(*other)) return false;
          if (other->IsDisplayed()) GetKaisenServices().PlaySoundAt(95, 1, other->GetPosition());
        }
        other->SetFlags(other->GetFlags() | kCombatFlagTraitActive);
        commander->SetTempTokusei(tokusei, duration);
      }
      // The first neighbour that qualifies ends the search, even when it has no commander to
      // receive the trait.
      break;
    }
  }
  return true;
}

// Removes used up traits but does not count any down. With onlyExhausted false it also drops
// traits whose condition no longer holds. The result tells the caller whether anything was
// removed.
bool ExpireTemporaryTokusei(CBushou* officer, bool onlyExhausted) {
  if (officer == nullptr) return false;
  bool removed = false;
  const CButai* unit = ActiveUnitOf(officer);
  for (auto it = officer->tempTokusei.begin(); it != officer->tempTokusei.end();) {
    const CTokusei* tokusei = it->first;
    bool drop = it->second == 0;
    // Only kind 0 is tested again, because a kind 1 trait sits on another unit's commander while
    // its condition was checked on the officer who activated it.
    if (!drop && !onlyExhausted && tokusei != nullptr && tokusei->GetKind() == 0 &&
        tokusei->GetCondition() >= 0) {
      drop = unit == nullptr || !CheckButaiTokuseiCondition(tokusei->GetCondition(), officer, unit);
    }
    if (drop) {
      // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
      it = officer->tempTokusei.erase(it);
      removed = true;
    } else {
      ++it;
    }
  }
  return removed;
}
