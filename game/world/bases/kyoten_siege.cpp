// Siege, fall and surrender of a base.
#include "game/world/bases/kyoten_siege.h"

#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_policy.h"
#include "game/world/game_rules.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/tribes/kokujin_support.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

ISiegeServices* gSiegeServices = nullptr;

// Attackers of a fall: hostile to the base, with soldiers, not tribe-flagged.
std::vector<CMapObject*> CollectFallAttackers(ISiegeServices& s, const CKyoten* base) {
  std::vector<CMapObject*> attackers;
  for (CMapObject* object : s.CollectEngagementPartners(base)) {
    if (object == nullptr || object->HasKokujinFlag() || object->GetSoldiers() < 1) continue;
    if (s.IsHostile(base, object)) attackers.push_back(object);
  }
  return attackers;
}

// Entries of the base's hostile contacts from the clan's first one to the end; 0 when none
// belongs to the clan.
std::int32_t ContactRankOf(const CKyoten* base, const CSeiryoku* clan) {
  const GameList<CButai*>& contacts = base->HostileContacts();
  std::int32_t index = 0;
  const auto size = static_cast<std::int32_t>(contacts.size());
  for (const CButai* unit : contacts) {
    if (unit != nullptr && unit->GetSeiryoku() == clan) return size - index;
    ++index;
  }
  return 0;
}

CSeiryoku* PickFallClan(ISiegeServices& s, const CKyoten* base,
                        const std::vector<CMapObject*>& attackers) {
  // Clans in id order, each with its summed soldiers.
  std::map<std::int32_t, std::pair<CSeiryoku*, std::int64_t>> clans;
  for (CMapObject* object : attackers) {
    CSeiryoku* clan = object->GetSeiryoku();
    if (clan == nullptr) continue;
    auto& entry = clans[RecordIdOf(clan)];
    entry.first = clan;
    entry.second += object->GetSoldiers();
  }
  CSeiryoku* best = nullptr;
  FallClanKey bestKey;
  for (const auto& [id, entry] : clans) {
    const FallClanKey key{s.IsInPerClanBase1(entry.first, base) ? 0 : 1,
                          ContactRankOf(base, entry.first), entry.second, -id};
    if (best == nullptr || key > bestKey) {
      best = entry.first;
      bestKey = key;
    }
  }
  return best;
}

CGundan* PickFallCorps(const CSeiryoku* clan, const std::vector<CMapObject*>& attackers) {
  CGundan* best = nullptr;
  std::pair<std::int64_t, std::int32_t> bestKey{};
  for (std::int32_t slot = 0; slot <= 10; ++slot) {
    CGundan* corps = clan->GetGundan(slot);
    if (corps == nullptr) continue;
    std::int64_t soldiers = 0;
    for (const CMapObject* object : attackers) {
      if (object->GetGundan() == corps) soldiers += object->GetSoldiers();
    }
    const std::pair<std::int64_t, std::int32_t> key{soldiers, slot == 0 ? 1 : 0};
    if (best == nullptr || key > bestKey) {
      best = corps;
      bestKey = key;
    }
  }
  return best;
}

CButai* PickCapturingUnit(const CGundan* corps, const std::vector<CMapObject*>& attackers) {
  CButai* best = nullptr;
  std::pair<std::int32_t, std::int32_t> bestKey{};
  for (CMapObject* object : attackers) {
    if (!object->IsButai() || object->IsKyoten() || IsKokujinProper(object)) continue;
    if (object->GetGundan() != corps) continue;
    const CBushou* leader = object->GetLeader();
    const std::pair<std::int32_t, std::int32_t> key{
        object->GetSoldiers(), leader != nullptr && leader->IsDaimyou() ? 1 : 0};
    if (best == nullptr || key > bestKey) {
      best = static_cast<CButai*>(object);
      bestKey = key;
    }
  }
  return best;
}

// A participant that is not a base, not tribe-flagged and hostile to the base.
bool IsSiegeParticipant(ISiegeServices& s, const CKyoten* base, const CMapObject* object) {
  return object != nullptr && !object->IsKyoten() && !object->HasKokujinFlag() &&
         s.IsHostile(base, object);
}

void GiveFallExperience(IGameRules& rules, ISiegeServices& s, CButai* unit) {
  const std::int32_t amount = GetParam(ParamId::SEICHOU_EXP_KAIMETSU_KYOTEN);
  const CSeiryoku* clan = unit->GetSeiryoku();
  for (CBushou* officer : unit->GetResidents()) {
    if (officer == nullptr) continue;
    rules.GiveBushouExp(officer, 0, amount, kyoten_siege::kFallExpKind);
    if (clan != nullptr) {
      rules.GiveBushouExp(officer, 1, (s.CountClanTribesOfKind8(clan) + 1) * amount,
                          kyoten_siege::kFallExpKind);
    }
    rules.GiveSeichouExp(officer, amount, kyoten_siege::kFallExpKind);
  }
  rules.ShowGrowthResults();
  const CBushou* leader = unit->GetLeader();
  CGundan* corps = leader != nullptr ? leader->GetGundan() : nullptr;
  if (corps != nullptr && corps->IsPlayerClan())
    AddCommanderSkillExp(corps, GetParam(ParamId::SEICHOU_GUNDANEXP_KAIMETSU_KYOTEN),
                         kyoten_siege::kCommanderExpKind);
}

// The base's old clan loses its last base: its units from there go, their officers of the
// old clan are taken, the orders of the base end and the disloyal are offered.
void ClearLastBase(IGameRules& rules, ISiegeServices& s, CKyoten* base, CSeiryoku* oldClan,
                   CSeiryoku* winner) {
  for (CButai* unit : s.CollectUnitsOfBase(base)) {
    rules.StopButai(unit);
    const std::vector<CBushou*> officers(unit->GetResidents().begin(), unit->GetResidents().end());
    for (CBushou* officer : officers) {
      if (officer != nullptr && officer->GetSeiryoku() == oldClan)
        rules.TakeBushouFromClan(officer, winner, 4);
    }
    s.RemoveButai(unit);
  }
  if (CMeireiManager* manager = GetMeireiManager(); manager != nullptr) {
    const std::vector<CMeirei*> live(manager->LiveOrders().begin(), manager->LiveOrders().end());
    for (CMeirei* order : live) {
      if (order->GetKyoten() == base) rules.EndMeireiNow(order);
    }
  }
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  if (state != nullptr && state->GetPlayerSeiryoku() != nullptr)
    s.OfferDisloyalAfterFall(base, winner);
}

}  // namespace

ISiegeServices* GetSiegeServices() { return gSiegeServices; }

ISiegeServices* SetSiegeServices(ISiegeServices* services) {
  return std::exchange(gSiegeServices, services);
}

SiegeState UpdateSiegeState(CKyoten* base) {
  SiegeState result;
  ISiegeServices* s = GetSiegeServices();
  if (base == nullptr || s == nullptr) return result;
  using namespace kyoten_siege;
  const bool wasBesieged = base->TestFlag(kBitBesieged);
  CKaisen* kaisen = s->FindKaisenOf(base);
  const auto clearSiegeBits = [&] {
    base->SetFlag(kBitRazing, 0);
    base->SetFlag(kBitBesieged, 0);
    base->SetFlag(kBitStorming, 0);
  };
  if (kaisen == nullptr || !s->IsKaisenLive(kaisen)) {
    clearSiegeBits();
  } else if (s->IsKaisenSiege(kaisen)) {
    CButai* besieger = nullptr;
    for (CMapObject* participant : s->GetKaisenParticipants(kaisen)) {
      if (!IsSiegeParticipant(*s, base, participant)) continue;
      CButai* unit = s->GetLeadingUnit(participant);
      besieger = unit != nullptr && !s->HasNoSiegeFlag(unit) ? unit : nullptr;
    }
    clearSiegeBits();
    if (besieger != nullptr && s->GetEngageTarget(besieger) == base) {
      base->SetFlag(kBitBesieged, 1);
      if (s->GetCurrentOrderKind(besieger) == kRazeOrderKind) {
        base->SetFlag(kBitRazing, 1);
      } else if (s->PassesStormingTest(besieger)) {
        base->SetFlag(kBitStorming, 1);
      }
      base->SetFlag(kBitNoRoute, s->HasRouteToKaisen(base, kaisen) ? 0 : 1);
    }
    result.besieger = besieger;
  } else {
    for (CMapObject* participant : s->GetKaisenParticipants(kaisen)) {
      if (participant == nullptr || participant->IsKyoten() || participant->HasKokujinFlag())
        continue;
      CButai* unit = s->GetLeadingUnit(participant);
      if (unit != nullptr && s->HasNoSiegeFlag(unit)) {
        clearSiegeBits();
        break;
      }
    }
  }
  if (wasBesieged && !base->TestFlag(kBitBesieged)) {
    for (CBushou* officer : base->GetResidents()) {
      if (officer != nullptr) s->ClearSiegeValue(officer);
    }
    base->SetFlag(kBitSurrender, 0);
  }
  result.kaisen = kaisen;
  return result;
}

bool ResolveKyotenCombatStep(CKyoten* base) {
  ISiegeServices* s = GetSiegeServices();
  if (base == nullptr || s == nullptr) return false;
  using namespace kyoten_siege;
  const SiegeState siege = UpdateSiegeState(base);
  const std::int32_t remaining = base->GetSoldiers() - base->GetPendingLoss();
  base->SetSoldiers(std::max(remaining, 0));
  base->ClearPendingLoss();

  const bool beaten = base->GetDefence() == 0 || remaining < 1 || base->TestFlag(kBitSurrender);
  if (!beaten || siege.kaisen == nullptr || !base->TestFlag(kBitBesieged)) return false;
  // A neighbour that fights every attacker keeps the base.
  bool falls = base->Neighbours().empty();
  if (!falls) {
    const std::vector<CMapObject*> participants = s->GetKaisenParticipants(siege.kaisen);
    for (const CMapObject* neighbour : base->Neighbours()) {
      for (const CMapObject* participant : participants) {
        if (IsSiegeParticipant(*s, base, participant) && !s->AreFighting(neighbour, participant))
          falls = true;
      }
    }
  }
  return falls && FallKyoten(base);
}

bool FallKyoten(CKyoten* base) {
  ISiegeServices* s = GetSiegeServices();
  IGameRules* rules = GetGameRules();
  if (base == nullptr || s == nullptr || rules == nullptr) return false;
  using namespace kyoten_siege;
  const std::vector<CMapObject*> attackers = CollectFallAttackers(*s, base);
  if (attackers.empty()) return false;
  CSeiryoku* clan = PickFallClan(*s, base, attackers);
  CGundan* corps = IsValidRecord(clan) ? PickFallCorps(clan, attackers) : nullptr;
  CButai* unit = IsValidRecord(corps) ? PickCapturingUnit(corps, attackers) : nullptr;
  if (!IsValidRecord(clan) || !IsValidRecord(corps) || unit == nullptr || !unit->IsOnMap())
    return false;

  GiveFallExperience(*rules, *s, unit);

  CSeiryoku* oldClan = base->GetSeiryoku();
  if (oldClan == nullptr || oldClan->CountKyoten(false) < 2)
    ClearLastBase(*rules, *s, base, oldClan, clan);

  s->EnterKyoten(unit, base);
  CBushou* oldLord = base->GetJoushu();
  base->SetJoushu(s->ChooseCastleLord(base));
  if (base->GetJoushu() != oldLord) rules->TellLordNewCastleLord(base);
  rules->RefreshKyotenPosts(base);
  rules->RefreshWorld();

  rules->MoveKyotenToGundan(base, clan->GetGundan(0));
  rules->RefreshWorld();
  RefreshTribesAfterBaseChange(clan, base);

  base->SetFlag(kBitSurrender, 0);
  s->CloseKaisenOf(base);
  base->SetFlag(kBitBesieged, 0);
  base->SetFlag(kBitStorming, 0);
  base->SetFlag(kBitRazing, 0);
  return true;
}

bool CheckSurrender(const CKyoten* base) {
  ISiegeServices* s = GetSiegeServices();
  if (s == nullptr || base == nullptr || !base->IsOnMap()) return false;
  using namespace kyoten_siege;
  const CBushou* lord = base->GetJoushu();
  if (!IsValidRecord(lord) || lord->GetLocationKyoten() != base) return false;
  if (lord->HasTokusei(kNoSurrenderTrait1) != 0 || lord->HasTokusei(kNoSurrenderTrait2) != 0)
    return false;
  if (s->GetStatus3(lord) == kNoSurrenderStatus || lord->IsDaimyou()) return false;
  const CKaisen* kaisen = s->FindKaisenOf(base);
  if (kaisen == nullptr || s->GetKaisenStepCount(kaisen) < kSurrenderSteps) return false;
  const CSeiryoku* clan = base->GetSeiryoku();
  if (IsValidRecord(clan) && s->FindHostileBase2Holder(base, clan) != nullptr) return false;

  const std::int64_t strength = s->GetBaseStrength(base);
  const CShisetsuObj* building = base->GetMainBuilding();
  const std::int64_t durability = building != nullptr ? building->GetTaikyuu() : 0;
  const std::int64_t attack = s->GetAimingUnitsStrength(base);
  const std::int64_t loyalty = lord->GetLoyaltyScore();
  const std::int64_t value = s->GetSurrenderValue(lord);
  const std::int64_t resolve = (loyalty - value) * GetParam(ParamId::JIDOUKOUHUKU_CHUUSEI_PARAM) +
                               GetParam(ParamId::JIDOUKOUHUKU_BASE_PARAM);
  const std::int64_t defence =
      GetParam(ParamId::SENRYOKU_TAIKYUU_PARAM) * durability / 100 + strength;
  return attack > resolve * defence / 100;
}

void CheckSurrenderAll() {
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  using namespace kyoten_siege;
  for (CKyoten* base : world->GetKyotenList()) {
    if (!base->TestFlag(kBitSurrender) && base->TestFlag(kBitBesieged) && CheckSurrender(base))
      base->SetFlag(kBitSurrender, 1);
  }
}
