// How army units end, and the small operations around it: resupply, the siege-lift test
// and the goal base's target list.
#include "game/army/butai_cleanup.h"

#include "game/army/butai.h"
#include "game/army/butai_hooks.h"
#include "game/army/butai_services.h"
#include "game/army/butai_step.h"
#include "game/army/officer_fates.h"
#include "game/army/player_unit_list.h"
#include "game/army/prisoners.h"
#include "game/battle/kaisen_resume_store.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/corps/gundan_targets.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/relation_cache.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/quest/quest_manager.h"
#include "game/world/records/action_log.h"
#include "game/world/rules/bases/kyoten_transfer.h"
#include "game/world/rules/corps/gundan_merge.h"
#include "game/world/rules/corps/meirei_transfer.h"
#include "game/world/rules/officers/bushou_placement.h"
#include "game/world/rules/officers/bushou_transfer.h"
#include "game/world/sim_presentation.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/march_trails.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace {

constexpr std::int32_t kMsgBesiegedRefusesEntry = 16673;
constexpr std::int32_t kMsgEnteredHome = 18949;
constexpr std::int32_t kMsgEnteredBase = 18945;
constexpr std::int32_t kMsgEnteredBaseClan = 18947;
constexpr std::int32_t kSeEntered = 12;
constexpr std::int32_t kSeDissolved = 19;
constexpr std::int32_t kSceneNoEntryLog = 6;
constexpr std::int32_t kBaseFlagBesieged = 2;
constexpr std::int32_t kRestTrait = 98;
constexpr std::int32_t kGoodRestTrait = 99;
constexpr std::int32_t kRestStat = 6;
constexpr std::int32_t kSupplyCostEffect = 51;
constexpr std::uint16_t kOrderFlagNeedsSupply = 0x1;

bool IsPresentForCleanup(const CMapObject* object) { return IsActiveMapObject(object); }

// The unit belongs to the corps the player commands himself.
bool IsPlayerLordUnit(const CButai* unit) { return unit != nullptr && unit->IsPlayerDirect(); }

void CleanupSay(std::int32_t msgId, std::initializer_list<MsgArg> args, const CBushou* speaker,
                const MapPoint* at) {
  ISimPresentation& ui = GetSimPresentation();
  const std::vector<MsgArg> list(args);
  const char* text = ui.GetMsg(msgId, list.data(), static_cast<std::int32_t>(list.size()));
  ui.ShowBushouMessageAt(text, speaker, at);
}

const char* CleanupMsg(std::int32_t msgId, std::initializer_list<MsgArg> args) {
  const std::vector<MsgArg> list(args);
  return GetSimPresentation().GetMsg(msgId, list.data(), static_cast<std::int32_t>(list.size()));
}

// Grants the trait as temporary for its own duration (unlimited when negative).
void GrantCleanupTrait(CBushou* officer, std::int32_t traitId) {
  CWorld* world = GetWorld();
  CTokusei* trait = world != nullptr ? world->GetTokusei(traitId) : nullptr;
  if (officer == nullptr || trait == nullptr) return;
  const std::int32_t duration = trait->GetDuration();
  officer->SetTempTokusei(trait,
                          duration < 0 ? std::numeric_limits<std::int32_t>::max() : duration);
}

bool HoldsCleanupTrait(const CBushou* officer, std::int32_t traitId) {
  CWorld* world = GetWorld();
  const CTokusei* trait = world != nullptr ? world->GetTokusei(traitId) : nullptr;
  return officer != nullptr && trait != nullptr &&
         (officer->GetTempTokusei(trait) > 0 || officer->HasAnyTokusei(trait));
}

// A unit's officers commanding their corps, when the unit's corps differs from the base's:
// the lord takes his corps to the base; another commander hands the corps on, and when he
// cannot, his corps merges into the base's. Only among the corps of one clan: a unit that
// enters a base it has just taken finds the base still in the loser's corps, and the capture
// that follows hands it over with the loser's fall.
void HandOverUnitCorps(CButai* unit, CKyoten* base) {
  CGundan* unitCorps = unit->GetGundan();
  CGundan* baseCorps = base->GetGundan();
  if (unitCorps == nullptr || unitCorps == baseCorps) return;
  if (baseCorps == nullptr || baseCorps->GetSeiryoku() != unitCorps->GetSeiryoku()) return;
  const auto commands = [unitCorps](const CBushou* officer) {
    return officer != nullptr && officer->IsGundanchou() && officer->GetGundan() == unitCorps;
  };
  const std::vector<CBushou*> officers(unit->Officers().begin(), unit->Officers().end());
  const auto commander = std::find_if(officers.begin(), officers.end(), commands);
  if (commander == officers.end()) return;
  if ((*commander)->IsDaimyou()) {
    // The lord's corps comes with him: the base joins it.
    MoveKyotenToGundan(base, unitCorps);
    return;
  }
  const std::vector<const CBushou*> exclusion(officers.begin(), officers.end());
  ReselectCommander(unitCorps, &exclusion);
  if (std::any_of(officers.begin(), officers.end(), commands))
    MergeGundanInto(unitCorps, baseCorps);
}

// Removes a unit that lost its commander or its soldiers (the pre-step's removal): the
// quest system hears of it, its marker is freed (tribe units keep none), then it dissolves.
void RemoveUnitNow(CButai* unit) {
  NotifyQuestUnitLeaving(unit->GetIndex());
  if (!unit->IsKokujinButai()) {
    // Its marker record, the march trail, closes in every game.
    CloseMarchTrail(unit, true);
  }
  OnButaiDissolved(unit, true);
  RemoveDestroyedButai(unit, nullptr, nullptr, true);
}

}  // namespace

void RemoveEmptyButai() {
  CWorld* world = GetWorld();
  if (world == nullptr) return;
  // A unit goes without a commander or, unless fixed, without soldiers; its officers no
  // longer valid leave it first (most units have none to leave, and a list's remove_if sets
  // up and frees a list of the removed nodes whatever it removes).
  const auto goes = [](CButai* unit) {
    if (!IsPresentForCleanup(unit)) return false;
    GameList<CBushou*>& officers = unit->Officers();
    const auto invalid = [](const CBushou* officer) { return !IsValidRecord(officer); };
    if (std::any_of(officers.begin(), officers.end(), invalid)) officers.remove_if(invalid);
    const bool noCommander = unit->GetCommander() == nullptr;
    const bool empty = unit->GetSoldiers() == 0 && !unit->HasFlags(CButai::kFlagFixed);
    return noCommander || empty;
  };
  // Removals change the list, so the units are walked as the list stood: most steps remove
  // none, and the list is copied (still as it stood) only when the first unit is to go.
  const GameList<CButai*>& list = world->GetButaiList();
  std::vector<CButai*> units;
  std::size_t first = 0;
  for (CButai* unit : list) {
    if (goes(unit)) {
      units.assign(list.begin(), list.end());
      break;
    }
    ++first;
  }
  if (units.empty()) return;
  for (std::size_t i = first; i < units.size(); ++i)
    if (i == first || goes(units[i])) RemoveUnitNow(units[i]);
  for (CButai* unit : units)
    if (IsPresentForCleanup(unit) && unit->IsKokujinButai()) ReturnKokujinButai(unit);
}

std::int32_t ReturnKokujinButai(CButai* unit) {
  if (unit == nullptr || !unit->IsKokujinButai()) return 0;
  CKokujin* tribe = unit->GetKokujin();
  const CSeiryoku* employer = IsValidRecord(tribe) ? tribe->GetSeiryoku() : nullptr;
  if (employer != nullptr) {
    for (const CMapObject* object : unit->Neighbours()) {
      if (IsPresentForCleanup(object) && object->GetPosition() == unit->GetPosition() &&
          object->GetSeiryoku() == employer)
        return 0;
    }
    for (const CButai* object : unit->HostileContacts()) {
      if (IsPresentForCleanup(object) && object->GetPosition() == unit->GetPosition() &&
          object->GetSeiryoku() == employer)
        return 0;
    }
  }
  if (IsValidRecord(tribe)) {
    tribe->AddSoldiers(unit->GetSoldiers());
    // The unit's element becomes the tribe's unit target; the tribe itself stays at its camp,
    // whose node gives its province (and so its reinforcement area, rebuilt from the node on
    // every load) and which the node's occupant names. A returning unit mostly stands on a
    // road link, which has no province.
    tribe->SetUnitTarget(unit->GetCurrentElement());
    tribe->SetStayCountdown(GetParam(ParamId::KOKUJIN_H07_STAY_COUNT_ADJUST) * 24 / 2);
  }
  RemoveUnitNow(unit);
  return 1;
}

void ButaiEnterKyoten(CButai* unit, CKyoten* base, bool quiet, bool keepPrisoners) {
  if (unit == nullptr || base == nullptr) return;
  ISimPresentation& ui = GetSimPresentation();
  CSeiryoku* player = GetPlayerSeiryoku();
  const bool playerUnit = IsPlayerLordUnit(unit);
  if (base->TestFlag(kBaseFlagBesieged)) {
    if (playerUnit) {
      const CSeiryoku* clan = unit->GetSeiryoku();
      CleanupSay(kMsgBesiegedRefusesEntry,
                 {MsgArg::Of(unit->GetCommander()),
                  MsgArg::Of(clan != nullptr ? clan->GetDaimyou() : nullptr)},
                 unit->GetCommander(), nullptr);
    }
    return;
  }
  CKyoten* home = unit->GetHomeKyoten();
  const bool atHome = base == home;
  IButaiServices* services = GetButaiServices();
  const bool logScene = services == nullptr || services->GetCurrentSceneKind() != kSceneNoEntryLog;
  if (!quiet && playerUnit && logScene) {
    if (atHome) {
      PostActionLog(
          3, 0, CleanupMsg(kMsgEnteredHome, {MsgArg::Of(unit->GetCommander()), MsgArg::Of(base)}),
          player);
    } else {
      PostActionLog(
          3, 0, CleanupMsg(kMsgEnteredBase, {MsgArg::Of(unit->GetCommander()), MsgArg::Of(base)}),
          player);
      PostActionLog(3, 0, CleanupMsg(kMsgEnteredBaseClan, {MsgArg::Of(unit), MsgArg::Of(player)}),
                    player);
    }
    ui.PlaySe(kSeEntered, 0, 0);
  }
  HandOverUnitCorps(unit, base);
  CloseMarchTrail(unit, true);

  const std::vector<CBushou*> officers(unit->Officers().begin(), unit->Officers().end());
  std::vector<CKyoten*> refresh{base};
  for (CBushou* officer : officers) {
    CKyoten* at = officer != nullptr ? officer->GetLocationKyoten() : nullptr;
    if (at != nullptr && at != base && at->GetKaihatsuBushou() == officer)
      at->SetKaihatsuBushou(nullptr);
    if (at != nullptr && std::find(refresh.begin(), refresh.end(), at) == refresh.end())
      refresh.push_back(at);
  }

  if (keepPrisoners) {
    ReleasePrisonersOf(unit, nullptr, nullptr);
  } else {
    // The capturing corps decides: a base just taken is still its old clan's when its captor
    // enters, and that clan would keep its own officers as prisoners of their own base.
    const std::vector<CBushou*> prisoners(unit->Members().begin(), unit->Members().end());
    CGundan* deciding = base->GetGundan();
    if (CGundan* captor = unit->GetGundan();
        captor != nullptr &&
        (deciding == nullptr || deciding->GetSeiryoku() != captor->GetSeiryoku()))
      deciding = captor;
    DecidePrisoners(prisoners, deciding);
  }

  CEntityRef there;
  there.SetKyoten(base);
  CGundan* baseCorps = base->GetGundan();
  // Recruited prisoners have joined the unit's officers: they enter with them.
  const std::vector<CBushou*> entering(unit->Officers().begin(), unit->Officers().end());
  for (CBushou* officer : entering) {
    if (!IsValidRecord(officer)) continue;
    base->AddResident(0, officer);
    PlaceBushouAt(officer, base);
    MoveBushou(officer, baseCorps != nullptr ? baseCorps : officer->GetGundan(), &there, false);
  }
  unit->Officers().clear();

  if (baseCorps != nullptr) {
    const std::int32_t soldiers = unit->GetSoldiers();
    const std::int32_t carry = std::max(GetParam(ParamId::BUTAI_CARRY_FOOD_PARAM), 1);
    baseCorps->AddSupplies(unit->GetProvisions() * soldiers / carry);
    if (unit->HasFlags(CButai::kFlagCavalry))
      baseCorps->AddHorses(soldiers * GetParam(ParamId::BUTAI_CARRY_GUNBA_PARAM) / 100);
    if (unit->HasFlags(CButai::kFlagGuns))
      baseCorps->AddMuskets(soldiers * GetParam(ParamId::BUTAI_CARRY_TEPPOU_PARAM) / 100);
  }
  if (atHome) {
    base->AddSoldiers(unit->GetSoldiers());
  } else if (home != nullptr) {
    // A unit without an origin base (a tribe's, or one whose home fell) has no return
    // counter to raise.
    const std::int32_t per = std::max(GetParam(ParamId::BUTAI_KIKAN_COUNTER_PARAM), 1);
    home->SetRecruitCounter(home->GetRecruitCounter() + unit->GetSoldiers() / per);
  }
  unit->SetSoldiers(0);
  if (!quiet && unit->IsDisplayed()) ui.PlaySe(kSeDissolved, 0, 0);
  DeleteButai(unit);
  for (CKyoten* b : refresh) b->SetRefreshPending(true);
  if (playerUnit) ui.RefreshHud();
}

void DeleteButai(CButai* unit) {
  if (unit == nullptr) return;
  // A unit removed with its trail running (its clan's last base fallen) ends it: a running
  // trail of no unit would be taken after a load for the unit its officers lead next.
  if (unit->GetMarchTrail() != nullptr) CloseMarchTrail(unit, true);
  ForgetEndedUnit(unit);
  ReleasePrisonersOf(unit, nullptr, nullptr);
  unit->Members().clear();
  // The corps instructions and plans aimed at the unit end, and its own plan mark goes.
  ClearTargetsOn(unit);
  ReleaseUnitFromTarget(unit);
  unit->DetachFromMap();
  // The relation cache forgets the unit while its place still names its province and the
  // nodes it stands near.
  RelationCache& cache = RelationCache::GetInstance();
  cache.RemoveFromKuni(unit);
  cache.UnregisterNearNodes(unit);
  if (IButaiServices* services = GetButaiServices()) {
    services->SetButaiCurrentElement(unit, nullptr);
    services->SetButaiRoad(unit, nullptr);
    if (!unit->IsKokujinButai()) services->SetButaiStationElement(unit, nullptr);
  }
  UnregisterButaiGoal(unit);
  if (CKyoten* home = unit->GetHomeKyoten()) {
    home->RemoveButai(unit);
    home->DropContact(unit);
  } else if (CKokujin* tribe = unit->GetKokujin()) {
    tribe->RemoveUnit(unit);
  }
  CWorld* world = GetWorld();
  if (world != nullptr) world->RemoveButai(unit);
  GetKaisenManager().DropParticipant(unit);
  unit->Reset();
  if (world == nullptr) return;
  for (CButai* other : world->GetButaiList())
    if (IsPresentForCleanup(other)) other->ForgetObject(unit);
  for (CKyoten* base : world->GetKyotenList())
    if (IsPresentForCleanup(base)) base->DropContact(unit);
  // Undecided battles whose officers this unit carried may no longer be resumed.
  GetResumeStore().Validate();
}

void ResupplyButai(CButai* unit, CGundan* corps, CKyoten* base) {
  if (unit == nullptr) return;
  const std::int32_t carry = GetParam(ParamId::BUTAI_CARRY_FOOD_PARAM);
  if (corps != nullptr && carry > 0) {
    const std::int32_t effect = GetClanEffect(corps->GetSeiryoku(), kSupplyCostEffect, false) +
                                corps->GetPolicyEffect(kSupplyCostEffect);
    const std::int32_t cost =
        (100 - effect) * ((carry - unit->GetProvisions()) * unit->GetSoldiers() / carry) / 100;
    if (cost > 0 && corps->GetSupplies() >= cost) {
      corps->SubSupplies(cost);
      unit->SetProvisions(static_cast<std::uint8_t>(std::clamp(carry, 0, 255)));
    }
  }
  unit->SetOrderFlags(static_cast<std::uint16_t>(unit->GetOrderFlags() & ~kOrderFlagNeedsSupply));
  const bool good = base != nullptr && base->SumDesignStat(kRestStat, false) > 10;
  if (good) {
    CWorld* world = GetWorld();
    const CTokusei* plain = world != nullptr ? world->GetTokusei(kRestTrait) : nullptr;
    for (CBushou* officer : unit->Officers())
      if (officer != nullptr && plain != nullptr) officer->EraseTempTokusei(plain);
  }
  CBushou* commander = unit->GetCommander();
  if (commander == nullptr) return;
  if (good)
    GrantCleanupTrait(commander, kGoodRestTrait);
  else if (!HoldsCleanupTrait(commander, kGoodRestTrait))
    GrantCleanupTrait(commander, kRestTrait);
}

bool IsSiegeLifted(const std::vector<CMapObject*>& besiegers,
                   const std::vector<CMapObject*>& defenders) {
  std::int64_t attacking = 0;
  for (const CMapObject* object : besiegers)
    if (object != nullptr && object->IsButai() && !object->IsKokujinButai())
      attacking += object->GetSoldiers();
  std::int64_t defending = 0;
  for (const CMapObject* object : defenders)
    if (object != nullptr) defending += object->GetSoldiers();
  return attacking < std::int64_t{GetParam(ParamId::HOUI_KAIJO_PARAM)} * defending;
}

void RegisterButaiGoal(CButai* unit) {
  if (!IsPresentForCleanup(unit)) return;
  CKyoten* base =
      unit->UnitGoal().GetKind() == EntityKind::Kyoten ? unit->UnitGoal().GetKyotenRaw() : nullptr;
  if (!IsPresentForCleanup(base)) return;
  GameList<CButai*>& targets = base->Units2();
  if (std::find(targets.begin(), targets.end(), unit) == targets.end()) targets.push_back(unit);
}

void UnregisterButaiGoal(CButai* unit) {
  if (unit == nullptr) return;
  CKyoten* base =
      unit->UnitGoal().GetKind() == EntityKind::Kyoten ? unit->UnitGoal().GetKyotenRaw() : nullptr;
  if (base != nullptr) base->Units2().remove(unit);
}

void RefreshArmyUnits() {
  CWorld* world = GetWorld();
  if (world == nullptr) return;
  const auto invalid = [](const CBushou* officer) { return !IsValidRecord(officer); };
  for (CButai* unit : world->GetButaiList()) {
    if (!IsValidRecord(unit)) continue;
    unit->Officers().remove_if(invalid);
    unit->Members().remove_if(invalid);
    RefreshButaiGroupHead(*unit);
    RecalcButaiValues(*unit);
  }
  // Officers change places between strategy phases: the resume ring keeps only battles whose
  // officers still face each other from their units.
  GetResumeStore().Validate();
}
