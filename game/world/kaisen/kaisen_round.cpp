// The combat round of an engagement: who fights (a siege or a fight in the field), the
// damage of both sides, its presentation, the merit bookkeeping and the losses.
#include "game/world/kaisen/kaisen_round.h"

#include "game/ai/analysis/contribution_accounting.h"
#include "game/army/butai.h"
#include "game/army/kaisen_combat.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_siege.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/hostility_predicates.h"
#include "game/world/corps/gundan.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/kaisen/kaisen_services.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/succession.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kRoundFlagWipedOut = 0x2000;
constexpr std::uint8_t kRoundNoTargetCountdown = 255;
constexpr std::int32_t kTowerStat = 7;
constexpr std::int32_t kNoTowerFireTrait = 105;
constexpr std::int32_t kRoundActionAttack = 4;
constexpr std::int32_t kRoundActionTowerFire = 6;
constexpr std::int32_t kRoundActionHold = 7;
constexpr std::int32_t kTowerFireLine = 15;

// Gives 0 for null, for anything that is not a base and for a base without a main building, so
// callers can test any target for "a wall still stands" with a single comparison against 0.
std::int32_t RoundWallTaikyuu(const CMapObject* object) {
  if (object == nullptr || !object->IsKyoten()) return 0;
  const CShisetsuObj* building = static_cast<const CKyoten*>(object)->GetMainBuilding();
  return building != nullptr ? building->GetTaikyuu() : 0;
}

bool IsPlayerCorpsObject(const CMapObject* object) {
  const CGundan* corps = object != nullptr ? object->GetGundan() : nullptr;
  return corps != nullptr && corps->IsPlayerLordCorps();
}

bool ListHolds(const KaisenSideList& list, const CMapObject* object) {
  return std::find(list.begin(), list.end(), object) != list.end();
}

// The round is shown at zoom 0, never beyond 2, and in between every round at the normal
// speeds and every fourth at the fastest.
bool IsRoundShown(std::uint32_t round) {
  const std::int32_t zoom = GetKaisenServices().GetCameraZoomLevel();
  if (zoom <= 0) return true;
  if (zoom > 2) return false;
  // Indexed by the speed option clamped to 0..3. At speeds 0 to 2 the remainder by 1 is 0 for
  // every round; at speed 3 rounds 0, 4 and 8 are shown and 1 to 3 are not.
  static constexpr std::uint32_t kEveryNth[4] = {1, 1, 1, 4};
  const std::int32_t speed = std::clamp(CSystemConfig::GetInstance().GetOptions().Get(0), 0, 3);
  return round % kEveryNth[speed] == 0;
}

}  // namespace

// Moves the strongest officer to the front in place. Ability 0 ranks by GetBuyuu, 1 by GetTousotsu
// and any other value by GetChiryaku. Invalid records are passed over; when none is valid the
// order stays as it was.
void PickLeadBushou(BushouGroup& officers, std::int32_t ability) {
  if (officers.empty()) return;
  std::int64_t bestKey = -1;
  std::size_t best = 0;
  for (std::size_t i = 0; i < officers.size(); ++i) {
    const CBushou* b = officers[i];
    if (!IsValidRecord(b)) continue;
    const CButai* unit = b->GetLocation().GetUsableUnit();
    const std::int64_t commander = unit != nullptr && unit->GetCommander() == b ? 1 : 0;
    const std::int64_t value = ability == 0   ? b->GetBuyuu()
                               : ability == 1 ? b->GetTousotsu()
                                              : b->GetChiryaku();
    // Packs three criteria into one number: commanding a usable unit first, then the ability, then
    // the record index. A commander with ability 10 and index 5 gets (16384 + 10) * 65536 + 5 =
    // 1074397189, ahead of a non-commander with ability 90, whose key is 5898240 plus the index.
    // The ranking holds only while abilities stay below 16384 and indices below 65536.
    const std::int64_t key = (commander * 16384 + value) * 65536 + b->GetIndex();
    if (key > bestKey) {
      bestKey = key;
      best = i;
    }
  }
  // Rotating instead of swapping keeps the others in their relative order: with the best at
  // position 2, A B C D becomes C A B D.
  if (best != 0)
    std::rotate(officers.begin(), officers.begin() + static_cast<std::ptrdiff_t>(best),
                officers.begin() + static_cast<std::ptrdiff_t>(best) + 1);
}

// Fills the lists with the damage each side takes, not what it deals. Without a base the whole
// round is left to ResolveKaisenRoundForSides; with one, only the base and its attackers get
// entries here, and the troop classes stay plain. Entries are appended, so the siege branch
// expects empty lists.
void ComputeKaisenDamage(KaisenRoundDamage& out, std::array<std::int32_t, 2>& troopClasses,
                         const std::array<KaisenSideList, 2>& sides, CKyoten* base,
                         std::int32_t baseSide, bool baseDamageOn) {
  troopClasses = {kTroopPlain, kTroopPlain};
  if (base == nullptr) {
    ResolveKaisenRoundForSides(sides[0], sides[1], out.lists[0], out.lists[1], true, &troopClasses);
    return;
  }
  const auto b = static_cast<std::size_t>(baseSide != 0 ? 1 : 0);
  const std::size_t a = 1 - b;
  const KaisenSideList& attackers = sides[a];
  const auto count = static_cast<std::int32_t>(std::max<std::size_t>(attackers.size(), 1));
  if (baseDamageOn) {
    // The entry does not say whether its damage is meant for the wall or the garrison.
    // ApplyKaisenLosses decides that by reading the wall again, so the durability must not change
    // between the two calls.
    const std::int32_t damage = RoundWallTaikyuu(base) > 0
                                    ? CalcCastleDurabilityDamage(attackers, base)
                                    : CalcCastleGarrisonDamage(attackers, base);
    out.lists[b].push_back({base, damage});
  } else {
    // The zero entry keeps the base among the targets, which is where ShowKaisenDamage finds it.
    out.lists[b].push_back({base, 0});
  }
  for (CMapObject* attacker : attackers) {
    // Each attacker's damage is worked out as if it stood alone and then divided by the number of
    // attackers, so a bigger force spreads the base's fire. With three attackers, a result of 100
    // costs that unit 33.
    const KaisenSideList alone{attacker};
    const std::int32_t damage = baseDamageOn ? CalcCastleToUnitDamage(alone, base, -1, -1)
                                             : CalcCastleToUnitDamageAlt(alone, base, -1, -1);
    out.lists[a].push_back({attacker, damage / count});
  }
}

// Presents the round without changing any soldiers or durability. The show argument holds back
// only the map effects; sounds, damage numbers and log lines do not depend on it.
void ShowKaisenDamage(const KaisenRoundDamage& damage, bool show,
                      const std::array<std::int32_t, 2>& troopClasses) {
  IKaisenServices& services = GetKaisenServices();
  std::array<std::int32_t, 2> totals{0, 0};
  std::array<bool, 2> playerSide{false, false};
  std::array<CMapObject*, 2> representative{nullptr, nullptr};
  const CKyoten* base = nullptr;
  for (std::size_t s = 0; s < 2; ++s) {
    GameList<CBushou*> officers;
    for (const KaisenDamageEntry& entry : damage.lists[s]) {
      const std::int32_t wall = RoundWallTaikyuu(entry.target);
      // Damage beyond what the target has left does not count: 500 against a wall of 300 adds 300.
      // While a wall stands it sets the limit, otherwise the soldiers do.
      const std::int32_t cap = wall > 0 ? wall : entry.target->GetSoldiers();
      totals[s] += std::min(entry.damage, cap);
      if (entry.target->IsKyoten()) base = static_cast<const CKyoten*>(entry.target);
      if (IsPlayerCorpsObject(entry.target)) playerSide[s] = true;
      for (CBushou* b : entry.target->GetResidents()) officers.push_back(b);
    }
    const BushouGroup group(officers.begin(), officers.end());
    const CBushou* lead = FindSeiryokuNearestBushou(group, false);
    CMapObject* leadUnit = lead != nullptr ? lead->GetLocation().GetUsableUnit() : nullptr;
    if (leadUnit != nullptr)
      representative[s] = leadUnit;
    else if (base != nullptr)
      representative[s] = const_cast<CKyoten*>(base);
  }
  // Both representatives are dereferenced for their positions below, so a side without one leaves
  // the round without any presentation.
  if (representative[0] == nullptr || representative[1] == nullptr) return;

  static constexpr std::int32_t kAttackEffect[3] = {70, 69, 68};
  for (std::size_t s = 0; s < 2; ++s) {
    const std::int32_t troop = std::clamp(troopClasses[s], 0, 2);
    const std::int32_t shoutBase = troop == kTroopGuns ? 76 : 70;
    if (services.IsOnScreen(representative[s], 300))
      services.PlaySoundAt(shoutBase, 3, representative[s]->GetPosition());
    for (const KaisenDamageEntry& entry : damage.lists[1 - s]) {
      if (show && services.IsOnScreen(entry.target, 300))
        services.PlayMapEffect(kAttackEffect[troop], representative[s]->GetPosition(),
                               entry.target->GetPosition());
    }
    std::int32_t shown = 0;
    for (const KaisenDamageEntry& entry : damage.lists[s]) {
      // The counter advances before the screen test, so targets off screen also use up the limit
      // of 16 numbers per side.
      if (shown++ >= 16) break;
      if (services.IsOnScreen(entry.target, 500))
        services.ShowDamageNumber(entry.target,
                                  std::min(entry.damage, std::max(entry.target->GetSoldiers(),
                                                                  RoundWallTaikyuu(entry.target))));
    }
    if (playerSide[s] && troop != kTroopPlain) {
      for (const KaisenDamageEntry& entry : damage.lists[s]) {
        const CButai* unit = AsButai(entry.target);
        if (unit == nullptr) continue;
        const std::uint32_t arm = troop == kTroopCavalry ? CButai::kFlagCavalry : CButai::kFlagGuns;
        if (!unit->HasFlags(arm)) continue;
        if (unit->IsPlayerDirect()) {
          const MsgArg arg = MsgArg::Of(static_cast<const CMapObject*>(unit));
          const char* text =
              GetSimPresentation().GetMsg(troop == kTroopCavalry ? 18954 : 18955, &arg, 1);
          if (const CWorld* world = GetWorld();
              world != nullptr && world->GetGameState() != nullptr)
            PostActionLogDated2(world->GetGameState()->GetCurrentDate(), 3, 0, text,
                                unit->GetSeiryoku());
        }
        // The search ends at the first unit carrying the arm, whether or not it is under direct
        // player control, so a side logs at most one line per round.
        break;
      }
    }
  }
  if (base != nullptr && services.IsOnScreen(base, 300) && show && totals[0] + totals[1] > 0)
    services.PlayMapEffect(83, base->GetPosition(), base->GetPosition());
}

// Works in two passes. Merit is booked for both sides first, because the shares are capped by the
// soldiers the targets still have; the second pass then takes soldiers away.
void ApplyKaisenLosses(const KaisenRoundDamage& damage, bool skipWallAccounting) {
  IKaisenServices& services = GetKaisenServices();
  bool marked = false;
  for (std::size_t s = 0; s < 2; ++s) {
    std::vector<const CMapObject*> dealers;
    for (const KaisenDamageEntry& entry : damage.lists[s]) {
      if (entry.target->IsButai()) dealers.push_back(entry.target);
      // Set before the check for army units below, so a player base defending alone still counts
      // for the breach jingle.
      if (IsPlayerCorpsObject(entry.target)) marked = true;
    }
    // A side without army units (a base defending alone) books no merit.
    if (dealers.empty()) continue;
    const auto count = static_cast<std::int32_t>(dealers.size());
    for (const KaisenDamageEntry& entry : damage.lists[1 - s]) {
      // Every unit on the dealing side is credited with the same share. Damage of 500 against 300
      // soldiers, dealt by 4 units, gives 75 each; the division drops remainders, so 3 among 4
      // gives 0.
      const std::int32_t share = std::min(entry.damage, entry.target->GetSoldiers()) / count;
      const std::int32_t wall = RoundWallTaikyuu(entry.target) > 0 ? share : 0;
      for (const CMapObject* dealer : dealers) {
        AccountAttackAid(dealer, entry.target, share, 0, wall);
        AccountRengouContribution(dealer, entry.target, share, 0, wall);
      }
    }
  }
  for (const KaisenDamageList& list : damage.lists) {
    for (const KaisenDamageEntry& entry : list) {
      CMapObject* target = entry.target;
      if (target->IsKyoten()) {
        auto* base = static_cast<CKyoten*>(target);
        const std::int32_t wall = RoundWallTaikyuu(base);
        // A base's losses are only added to its pending amounts here, while army units lose their
        // soldiers at once. With skipWallAccounting the damage goes to the ordinary pending loss
        // even while the wall stands.
        if (wall > 0 && !skipWallAccounting) {
          base->AddPendingBuildingLoss(entry.damage);
          // Compares this round's damage alone with the wall: against 300, damage of 300 shows the
          // breach and 299 does not.
          if (entry.damage >= wall) {
            services.ShowBreachEffect(base);
            if (marked && services.IsOnScreen(base, 300) && services.GetCameraZoomLevel() <= 2)
              services.PlayJingle(IsPlayerCorpsObject(base) ? 8 : 6, 2);
          }
        } else {
          base->AddPendingLoss(entry.damage);
        }
        continue;
      }
      CButai* unit = AsButai(target);
      if (!IsActiveMapObject(unit)) continue;
      unit->AddPendingLoss(entry.damage);
      // Subtracts the whole pending amount, so a loss already waiting on the unit is taken
      // together with this round's. Clearing it afterwards keeps it from being taken twice.
      unit->SubtractSoldiers(unit->GetPendingLoss());
      unit->ClearPendingLoss();
      // The unit is only marked here; it is not removed, so the lists being walked stay intact.
      if (unit->GetSoldiers() == 0) unit->SetFlags(unit->GetFlags() | kRoundFlagWipedOut);
      // Restarts for every active army unit in the lists, including those whose entry carries no
      // damage.
      unit->SetNoTargetCountdown(kRoundNoTargetCountdown);
    }
  }
}

// Splits the participants into two local lists, settles whether this is a siege or a field fight,
// then computes, shows and applies the damage. Units added to a side along the way fight in this
// round only; the participant list is not changed by them.
void CKaisen::ResolveRound() {
  if (!HasParticipants() || !IsRoundPhase() || IsFrozen()) return;
  std::array<KaisenSideList, 2> sides;
  SplitSides(sides[0], sides[1], nullptr);
  if (sides[0].empty() || sides[1].empty()) {
    // Clear empties the engagement but leaves its record active; RemoveEnded dissolves engagements
    // with an empty list.
    Clear();
    return;
  }
  // One unit with this flag, on either side, holds up the round for everybody.
  for (const KaisenSideList& side : sides)
    for (const CMapObject* o : side)
      if (const CButai* unit = AsButai(o); unit != nullptr && unit->HasFlags(CButai::kFlagFixed))
        return;
  for (KaisenSideList& side : sides) {
    const bool tribesOnly = std::all_of(side.begin(), side.end(),
                                        [](const CMapObject* o) { return o->IsKokujinSide(); });
    if (!tribesOnly) continue;
    // A side made up of tribes alone is reinforced by the neighbours of its first member. If it
    // still has a single member after that, no round is fought.
    const GameList<CMapObject*> contacts = side.front()->Neighbours();
    for (CMapObject* o : contacts)
      if (o != nullptr && !ListHolds(side, o)) side.push_back(o);
    if (side.size() <= 1) return;
  }

  CKyoten* base = nullptr;
  std::int32_t baseSide = 0;
  for (std::size_t s = 0; s < 2 && base == nullptr; ++s)
    for (CMapObject* o : sides[s])
      if (o->IsKyoten()) {
        base = static_cast<CKyoten*>(o);
        baseSide = static_cast<std::int32_t>(s);
        break;
      }
  if (base != nullptr && base->GetTaikyuu() == 0) {
    // A base without durability takes no part: those around it that fight every attacker
    // fight on in the field.
    KaisenSideList& own = sides[static_cast<std::size_t>(baseSide)];
    const KaisenSideList& other = sides[static_cast<std::size_t>(1 - baseSide)];
    own.remove(base);
    for (CMapObject* o : base->Neighbours()) {
      // Skipping objects already listed matters because a second entry would make a unit take
      // damage twice.
      if (o == nullptr || ListHolds(own, o)) continue;
      const bool hostileToAll = std::all_of(other.begin(), other.end(), [o](const CMapObject* m) {
        return IsButaiHostileToButai(o, m);
      });
      if (hostileToAll) own.push_back(o);
    }
    if (own.empty()) {
      Clear();
      return;
    }
    // From here on the round counts as a field fight: the siege checks are skipped and
    // ComputeKaisenDamage takes its branch without a base.
    base = nullptr;
  }

  IKaisenServices& services = GetKaisenServices();
  // The lower bound of 1 prevents a division by zero on the next line. With a cycle length of 24,
  // for instance, an age of 48 is round 2.
  const std::uint32_t cycle = std::max(GetKaisenManager().GetCycleLength(), 1u);
  const std::uint32_t round = GetAge() / cycle;
  bool baseDamageOn = true;
  if (base != nullptr) {
    using namespace kyoten_siege;
    if (IsActiveMapObject(base) && services.IsOnScreen(base, 300) && base->TestFlag(kBitBesieged) &&
        !base->TestFlag(kBitNoRoute) && !base->TestFlag(kBitRazing) &&
        !base->TestFlag(kBitStorming)) {
      services.PlayMapEffect(87, base->GetPosition(), base->GetPosition());
      services.PlaySoundAt(92, 1, base->GetPosition());
    }
    const KaisenSideList& attackers = sides[static_cast<std::size_t>(1 - baseSide)];
    const CButai* first = AsButai(attackers.front());
    // The top action of the first attacker's group head decides the siege round for all attackers.
    // If the first attacker is no army unit or has no group head, nothing happens.
    CButai* lead = first != nullptr ? first->GetGroupHead() : nullptr;
    if (lead == nullptr) return;
    const CButaiAction& action = lead->Actions().Top();
    switch (action.GetKind()) {
      case kRoundActionAttack:
        // Only an attack aimed at a base is a full round; the action's counter merely counts
        // the steps it has run.
        if (action.Target().GetKind() != EntityKind::Kyoten) return;
        break;
      case kRoundActionTowerFire: {
        if (base->SumDesignStat(kTowerStat, false) <= 0) return;
        const std::int32_t interval = GetParam(ParamId::YAGURA_HANGEKI_INTERVAL);
        if (interval != 0 && round % static_cast<std::uint32_t>(interval) == 0) return;
        // A single officer with the trait in any active attacking unit cancels the tower fire for
        // all attackers, not just for his own unit.
        for (const CMapObject* o : attackers) {
          const CButai* unit = AsButai(o);
          if (!IsActiveMapObject(unit)) continue;
          for (const CBushou* officer : unit->Officers())
            if (officer != nullptr && officer->HasTokusei(kNoTowerFireTrait) == 1) return;
        }
        services.Speak(lead, kTowerFireLine, lead->GetCommander(), nullptr);
        // Makes the exchange one-sided: the base gets an entry of 0 and the attackers' damage
        // comes from CalcCastleToUnitDamageAlt.
        baseDamageOn = false;
        break;
      }
      // Holding plays effects at most and returns before any damage is computed, so no merit is
      // booked and no countdown restarts.
      case kRoundActionHold:
        if (services.IsOnScreen(lead, 300)) {
          services.PlaySoundAt(99, 1, base->GetPosition());
          services.PlayMapEffect(88, lead->GetPosition(), base->GetPosition());
        }
        if (services.IsOnScreen(base, 300) && base->TestFlag(kBitRazing))
          services.ShowBaseDamageEffect(base);
        return;
      default:
        return;
    }
  }

  KaisenRoundDamage damage;
  std::array<std::int32_t, 2> troopClasses{kTroopPlain, kTroopPlain};
  ComputeKaisenDamage(damage, troopClasses, sides, base, baseSide, baseDamageOn);
  const bool show = IsRoundShown(round);
  // Gives every member without a damage entry one of 0. In a siege this covers the units fighting
  // beside the base, which ComputeKaisenDamage does not list; without an entry they would not
  // count as dealers when merit is shared out.
  for (std::size_t s = 0; s < 2; ++s) {
    for (CMapObject* member : sides[s]) {
      const bool listed =
          std::any_of(damage.lists[s].begin(), damage.lists[s].end(),
                      [member](const KaisenDamageEntry& e) { return e.target == member; });
      if (!listed) damage.lists[s].push_back({member, 0});
    }
  }
  // Must come before the losses are applied, since the numbers shown are capped by the soldiers
  // and wall the targets had during the round.
  ShowKaisenDamage(damage, show, troopClasses);
  ApplyKaisenLosses(damage, false);
}
