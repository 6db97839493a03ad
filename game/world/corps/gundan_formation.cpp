// Corps formation helpers.
#include "game/world/corps/gundan_formation.h"

#include "game/army/butai.h"
#include "game/army/travel_cost.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_sources.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/corps/gundan_policy.h"
#include "game/world/corps/gundan_remarks.h"
#include "game/world/game_rules.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_object.h"
#include "game/world/map/map_route_queries.h"
#include "game/world/meirei_registry.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/expense_ledger.h"
#include "game/world/turn/game_date.h"
#include "game/world/world.h"

#include <algorithm>
#include <array>

namespace {

// Rows by character, columns by the number of abilities above the commander.
constexpr std::array<std::array<std::int32_t, 5>, 8> kCommanderAttitude = {{
    {3, 2, 0, -2, -3},
    {2, 1, 0, 0, 0},
    {4, 3, 0, -3, -4},
    {4, 2, 0, -2, -4},
    {0, 0, 0, 0, 0},
    {4, 2, 0, -2, -4},
    {2, 1, 0, 0, 0},
    {2, 1, 0, 0, 0},
}};
// The character is read from three bits starting at bit 29, so it has eight possible values, one
// for each row of kCommanderAttitude. A wider field or a shorter table would let the lookup run
// past the end.
constexpr int kCharacterShift = 29;
constexpr int kCharacterWidth = 3;
// The officer's loyalty factor that holds his attitude toward his commander.
constexpr std::int32_t kAttitudeFactor = 16;

// Index of the player setting that GetTerritoryMode reads. Its value 0 uses the plain radius and
// days, 1 enlarges both by the edit parameters, and 2 drops the distance tests.
constexpr std::int32_t kTerritorySetting = 15;
constexpr std::int32_t kTerritoryWidened = 1;
constexpr std::int32_t kTerritoryUnbounded = 2;
// Route search flags of the territory search.
constexpr std::int32_t kTerritorySearchFlags = 0x4802;
// Clan effect that widens the lord's territory.
constexpr std::int32_t kLordTerritoryEffect = 59;
constexpr std::int32_t kSeCorpsChange = 12;
constexpr std::int32_t kSeModeAlways = 3;
constexpr std::int32_t kMsgLeftoversToLord = 15878;
constexpr std::int32_t kMsgCorpsIdle = 15879;
constexpr std::int32_t kMsgCorpsOpened = 15880;
constexpr std::int32_t kLogLeftoversToLord = 17383;
constexpr std::int32_t kLogCorpsOpened = 17386;
constexpr std::int32_t kLogCorpsIdle = 17932;

template <class T>
bool FormationListHas(const std::vector<T*>& list, const T* item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// Every base of the clan, corps by corps.
std::vector<CKyoten*> ClanBases(const CSeiryoku* clan) {
  std::vector<CKyoten*> bases;
  for (const CGundan* corps : clan->GetGundanList()) {
    if (corps == nullptr) continue;
    for (CKyoten* base : corps->MemberBases()) {
      // A base listed by two corps is taken once, at its first place in corps order, so callers
      // can append the result without a duplicate check of their own.
      if (base != nullptr && !FormationListHas<CKyoten>(bases, base)) bases.push_back(base);
    }
  }
  return bases;
}

// The officer's message box with message msgId (officer and lord as arguments), then the
// clan report of log message logId dated yesterday.
void TellCorpsChange(const CSeiryoku* clan, const CBushou* speaker, const CBushou* lord,
                     std::int32_t msgId, std::int32_t logId, bool withSound,
                     std::int32_t category) {
  ISimPresentation& ui = GetSimPresentation();
  if (withSound) ui.PlaySe(kSeCorpsChange, 0, kSeModeAlways);
  // The counts given to GetMsg, 2 here and 1 for the log text, must match the lengths of the
  // argument arrays.
  const MsgArg args[] = {MsgArg::Of(speaker), MsgArg::Of(lord)};
  ui.ShowBushouMessageAt(ui.GetMsg(msgId, args, 2), speaker, nullptr);
  const MsgArg logArgs[] = {MsgArg::Of(clan)};
  CGameDate yesterday;
  PostActionLogDated2(GetYesterdayDate(yesterday), category, 0, ui.GetMsg(logId, logArgs, 1), clan);
}

void MoveBaseToCorps(CKyoten* base, CGundan* corps) {
  if (IGameRules* rules = GetGameRules(); rules != nullptr)
    rules->MoveKyotenToGundan(base, corps, true);
}

// Brings the commander to the headquarters: to the listed base he stands at, or out of
// his unit or order and into the headquarters' corps.
void PrepareCommanderMove(CKyoten* headquarters, CBushou* commander,
                          const std::vector<CKyoten*>& bases) {
  IGameRules* rules = GetGameRules();
  if (rules == nullptr || commander == nullptr) return;
  // The place is read before anything moves him, because the stay order and the castle lord
  // refresh at the end both need the place he left.
  CMapObject* place = commander->GetLocationObject();
  for (CKyoten* base : bases) {
    // He stays at the first listed base he already stands at, even when that is not the
    // headquarters. Callers therefore ask for his location afterwards instead of assuming the
    // headquarters.
    if (base != nullptr && static_cast<const CMapObject*>(base) == place) {
      rules->AttachBushouToKyoten(base, commander);
      return;
    }
  }
  // An officer in a usable unit is taken out through the unit. Otherwise a stay order is made
  // first, then his current order and development post are given up before he changes corps. Both
  // paths end with attaching him to the headquarters.
  if (CButai* unit = commander->GetLocation().GetUsableUnit(); unit != nullptr) {
    rules->TakeBushouFromButai(unit, headquarters);
  } else {
    rules->CreateStayOrder(commander, place, headquarters);
    rules->LeaveCurrentOrder(commander);
    rules->ReleaseDevelopmentPost(commander);
    rules->MoveBushou(commander, headquarters != nullptr ? headquarters->GetGundan() : nullptr);
  }
  rules->AttachBushouToKyoten(headquarters, commander);
  rules->RefreshCastleLord(place);
  rules->RefreshWorld();
}

}  // namespace

std::int32_t AddGundanKin(CGundan* c, std::int32_t n) { return c != nullptr ? c->AddGold(n) : 0; }
std::int32_t SubGundanKin(CGundan* c, std::int32_t n) { return c != nullptr ? c->SubGold(n) : 0; }
// The set functions for the four goods share one signature, which lets CreateGundanFromLordCorps
// pass them to its share step. As with the add and subtract forms, a null corps gives 0 and
// nothing changes.
std::int32_t SetGundanKin(CGundan* c, std::int32_t v) { return c != nullptr ? c->SetGold(v) : 0; }
std::int32_t AddGundanHyourou(CGundan* c, std::int32_t n) {
  return c != nullptr ? c->AddSupplies(n) : 0;
}
std::int32_t SubGundanHyourou(CGundan* c, std::int32_t n) {
  return c != nullptr ? c->SubSupplies(n) : 0;
}
std::int32_t SetGundanHyourou(CGundan* c, std::int32_t v) {
  return c != nullptr ? c->SetSupplies(v) : 0;
}
std::int32_t AddGundanGunba(CGundan* c, std::int32_t n) {
  return c != nullptr ? c->AddHorses(n) : 0;
}
std::int32_t SubGundanGunba(CGundan* c, std::int32_t n) {
  return c != nullptr ? c->SubHorses(n) : 0;
}
std::int32_t SetGundanGunba(CGundan* c, std::int32_t v) {
  return c != nullptr ? c->SetHorses(v) : 0;
}
std::int32_t AddGundanTeppou(CGundan* c, std::int32_t n) {
  return c != nullptr ? c->AddMuskets(n) : 0;
}
std::int32_t SubGundanTeppou(CGundan* c, std::int32_t n) {
  return c != nullptr ? c->SubMuskets(n) : 0;
}
std::int32_t SetGundanTeppou(CGundan* c, std::int32_t v) {
  return c != nullptr ? c->SetMuskets(v) : 0;
}
void AddGundanWorkers(CGundan* c, std::int32_t n) {
  if (c != nullptr) c->AddFreeWorkers(n);
}
void SubGundanWorkers(CGundan* c, std::int32_t n) {
  if (c != nullptr) c->SubFreeWorkers(n);
}

CGundan* AllocClanGundan(CSeiryoku* clan, bool skipFirstSlots) {
  CWorld* world = GetWorld();
  // Without a world, a clan or a free record this returns null before the clan is touched, so
  // callers need only test the result.
  CGundan* corps = world != nullptr && clan != nullptr ? world->AllocGundan() : nullptr;
  if (corps == nullptr) return nullptr;
  corps->SetClan(clan);
  clan->AddGundan(corps, skipFirstSlots);
  // A corps of the player's clan starts with delegation kinds 0 and 1 both switched on; other
  // clans' corps keep what the allocation gave them.
  if (clan->IsPlayer()) {
    corps->SetDelegated(0, true);
    corps->SetDelegated(1, true);
  }
  return corps;
}

void DissolveGundan(CGundan* corps, CGundan* destination) {
  CWorld* world = GetWorld();
  if (corps == nullptr || world == nullptr) return;
  // The links to the corps are removed one kind at a time while the record still holds its data:
  // remarks, off-map bases, clan, world, then finished orders.
  if (CGundanRemarkBoard* board = world->GetRemarkBoard(); board != nullptr)
    board->RemoveRemarksOf(corps);
  for (std::int32_t id = 0; id < GetRecordTableCount(RecordTable::Kyoten); ++id) {
    CKyoten* base = world->GetKyoten(id);
    // Only bases that are not on the map are handed to the destination here. A base on the map
    // keeps its corps link, so moving those is left to the caller.
    if (!base->IsOnMap() && base->GetGundan() == corps) base->SetGundan(destination);
  }
  if (CSeiryoku* clan = corps->GetSeiryoku(); clan != nullptr) clan->RemoveGundan(corps);
  world->RemoveGundan(corps);
  // The finished orders it paid, which the registry deletes at its next pass, forget it: the
  // record may be taken by a new corps before then, and a save names no reset corps.
  if (const IMeireiRegistry* registry = world->GetMeireiRegistry()) {
    registry->ForEach([corps](CMeirei* order) {
      if (order->GetGundan() == corps && order->IsFinished()) order->SetGundan(nullptr);
    });
  }
  // The reset comes last because the steps above read the clan from the record and compare other
  // objects against it.
  corps->Reset();
}

std::int32_t CommanderAttitude(const CBushou* officer, const CGundan* corps) {
  if (officer == nullptr || !IsValidRecord(corps)) return 0;
  const CBushou* commander = corps->GetCommander();
  if (commander == nullptr) return 0;
  // Only strictly higher abilities count, so a tie favours the commander. With officer 80, 60, 70,
  // 50 against commander 70, 60, 75, 40, the first and last are higher, giving 2; a character 0
  // officer then gets row 0, column 2, which is 0. With none higher he would get 3, with all four
  // -3.
  const std::int32_t above = (officer->GetTousotsu() > commander->GetTousotsu() ? 1 : 0) +
                             (officer->GetBuyuu() > commander->GetBuyuu() ? 1 : 0) +
                             (officer->GetChiryaku() > commander->GetChiryaku() ? 1 : 0) +
                             (officer->GetSeiji() > commander->GetSeiji() ? 1 : 0);
  const std::int32_t character = officer->GetFlagField(kCharacterShift, kCharacterWidth);
  return kCommanderAttitude[static_cast<std::size_t>(character)][static_cast<std::size_t>(above)];
}

void UpdateCommanderAttitude(CBushou* officer, const CGundan* corps) {
  if (officer == nullptr) return;
  // A null corps means the officer's own. If that is not valid either, his old factor stays as it
  // was.
  if (corps == nullptr) corps = officer->GetGundan();
  if (!IsValidRecord(corps)) return;
  // The commander himself and the members of an inactive corps get 0, which also wipes a value
  // left from an earlier commander. Table values run from -4 to 4, so the narrowing cast loses
  // nothing.
  const bool follows = corps->IsActive() && corps->GetCommander() != officer;
  officer->SetChuuseiFactor(
      kAttitudeFactor, static_cast<std::int8_t>(follows ? CommanderAttitude(officer, corps) : 0));
}

std::int32_t GetTerritoryMode() {
  // A stored value outside 0..2 counts as the nearest mode, so callers need to handle only three.
  return std::clamp(CSystemConfig::GetInstance().GetOptions().GetSetting2(kTerritorySetting), 0,
                    kTerritoryUnbounded);
}

void CollectBasesInRange(const CMapObject* centre, std::int32_t bonus, const CSeiryoku* clan,
                         const std::vector<CKyoten*>* exclusion, std::vector<CKyoten*>& out) {
  // The result is appended to out, which is not cleared. This test comes before the mode is looked
  // at, so an inactive centre yields nothing even in the unbounded mode.
  if (!IsActiveMapObject(centre)) return;
  const auto excluded = [&](const CKyoten* base) {
    return exclusion != nullptr && FormationListHas<CKyoten>(*exclusion, base);
  };
  const std::int32_t mode = GetTerritoryMode();
  // Unbounded mode takes every base of the clan that has a province and ignores centre, bonus and
  // distance. Without a clan there is no list to take from, so nothing is added.
  if (mode == kTerritoryUnbounded) {
    if (clan == nullptr) return;
    for (CKyoten* base : ClanBases(clan)) {
      if (base->GetKuni() != nullptr && !excluded(base)) out.push_back(base);
    }
    return;
  }
  // The bonus is a percentage on both limits: with bonus 20 the scale is 1.2, and a radius
  // parameter of 500 becomes about 600. Fractions are cut off.
  const float scale = static_cast<float>(bonus + 100) / 100.0F;
  std::int64_t radius =
      static_cast<std::int32_t>(static_cast<float>(GetParam(ParamId::H07_GUNDAN_RADIUS)) * scale);
  std::int32_t days =
      static_cast<std::int32_t>(static_cast<float>(GetParam(ParamId::H07_GUNDAN_RADIUS_2)) * scale);
  // The edit parameters are a second percentage, applied on top of the bonus: a radius of 600 with
  // an edit value of 50 becomes 600 x 150 / 100 = 900.
  if (mode == kTerritoryWidened) {
    radius = radius * (GetParam(ParamId::GUNDAN_H07ZV_RADIUS_EDIT) + 100) / 100;
    days = days * (GetParam(ParamId::GUNDAN_H07ZV_RADIUS_EDIT_2) + 100) / 100;
  }
  IMapRouteSearch* search = GetMapRouteSearch();
  const CKyoten* centreBase = centre->IsKyoten() ? static_cast<const CKyoten*>(centre) : nullptr;
  const CMapGraphVertex* vertex = GetKyotenNetworkVertex(centreBase);
  if (search == nullptr || vertex == nullptr) return;
  // The search must be set up with its flags and centre before elements are collected from it.
  search->Setup(kTerritorySearchFlags, centre, nullptr, -1);
  std::vector<CMapGraphElement*> reached;
  // The days become a route length through the daily march, so a base has to be reachable by road
  // within that length and also pass the straight-line test below.
  search->CollectElementsWithin(vertex, reached, days * GetDailyMarchLength());
  const MapPoint at = centre->GetPosition();
  for (const CMapGraphElement* element : reached) {
    CKyoten* base = GetObjectNodeBase(element);
    if (!IsValidRecord(base) || excluded(base)) continue;
    // With a null clan, bases of every clan in reach are accepted.
    if (clan != nullptr && base->GetSeiryoku() != clan) continue;
    const MapPoint p = base->GetPosition();
    const std::int64_t dx = p.x - at.x;
    const std::int64_t dy = p.y - at.y;
    // Squares are compared in 64 bits, which avoids a root and overflow of the products. The limit
    // itself is outside: with radius 100, a base 60 across and 80 down gives 10000, which is not
    // less than 10000.
    if (dx * dx + dy * dy < radius * radius && !FormationListHas<CKyoten>(out, base))
      out.push_back(base);
  }
}

void InstallCommander(CGundan* corps, CBushou* officer, bool applyPolicy) {
  if (corps == nullptr) return;
  // The former commander is kept aside before he is replaced, because his standing is updated
  // further down. A null officer is allowed and leaves the corps without a commander.
  CBushou* old = corps->GetCommander();
  corps->SetCommander(officer);
  IGameRules* rules = GetGameRules();
  if (officer != nullptr) {
    if (CKyoten* base = officer->GetLocationKyoten(); base != nullptr && rules != nullptr)
      rules->RefreshKyotenPosts(base);
    CButai* unit = officer->GetLocation().GetButaiRaw();
    // If he is in a unit led by someone else, that unit is sent home.
    if (IsActiveMapObject(unit) && unit->GetCommander() != officer && rules != nullptr)
      rules->ReturnButaiHome(unit);
    CMeirei* order = officer->GetMeirei();
    if (order != nullptr) order->PromoteLeader();
    // The order held by his location can differ from the one the officer reports; both are
    // promoted, but the same order is not promoted twice.
    if (CMeirei* assigned = officer->GetLocation().GetMeireiRaw();
        assigned != nullptr && assigned != order)
      assigned->PromoteLeader();
  }
  // The policy is set before its effects are applied, so the effects follow the new commander's
  // preference. In the player's active corps the effects are applied even when the policy is left
  // alone.
  if (applyPolicy && corps->IsActive() && officer != nullptr)
    corps->SetPolicyById(officer->GetPreferredPolicy());
  if (corps->IsPlayerClan() && corps->IsActive()) ApplyPolicyEffects(corps);
  if (rules != nullptr) {
    if (old != nullptr) rules->UpdateBushouStanding(old, corps->GetSeiryoku(), false);
    if (officer != nullptr) rules->UpdateBushouStanding(officer, corps->GetSeiryoku(), false);
  }
  // The residents' attitude follows the new commander.
  std::vector<CBushou*> residents;
  // Residents of all member bases are gathered before any is updated. Without a commander, each of
  // them ends up with attitude 0.
  for (CKyoten* base : corps->MemberBases()) {
    const GameList<CBushou*>* list = base != nullptr ? base->Residents(0) : nullptr;
    if (list != nullptr) residents.insert(residents.end(), list->begin(), list->end());
  }
  for (CBushou* resident : residents) {
    if (!IsValidRecord(corps)) break;
    UpdateCommanderAttitude(resident, corps);
  }
}

void ReselectCommander(CGundan* corps, const std::vector<const CBushou*>* exclusion) {
  if (corps == nullptr) return;
  // The member list is copied into a plain vector, the form PickBestOfficerOfBases takes.
  const std::vector<CKyoten*> members(corps->MemberBases().begin(), corps->MemberBases().end());
  CBushou* best = PickBestOfficerOfBases(members, exclusion);
  CBushou* old = corps->GetCommander();
  // With no candidate, the present commander stays, even when he is on the exclusion list.
  if (best == nullptr || best == old) return;
  InstallCommander(corps, best, corps->IsActive());
  CSeiryoku* clan = corps->GetSeiryoku();
  if (IGameRules* rules = GetGameRules(); rules != nullptr) {
    // InstallCommander has already updated both standings with the flag false; this pass sets it
    // to true for an officer whose own clan is not the corps' clan.
    rules->UpdateBushouStanding(best, clan, clan != best->GetSeiryoku());
    if (old != nullptr) rules->UpdateBushouStanding(old, clan, clan != old->GetSeiryoku());
  }
}

CGundan* CreateGundan(CSeiryoku* clan, CKyoten* headquarters, CBushou* commander, bool active) {
  if (!IsValidRecord(clan)) return nullptr;
  CGundan* corps = AllocClanGundan(clan, active);
  if (corps == nullptr) return nullptr;
  // The active state is set before the commander is installed, because InstallCommander reads it
  // for the policy and for the residents' attitude. No base is moved here; callers that want
  // members move them afterwards.
  corps->SetActive(active);
  if (commander != nullptr) InstallCommander(corps, commander, active);
  corps->SetHeadquarters(headquarters);
  return corps;
}

CGundan* CreateGundanFromLordCorps(CSeiryoku* clan, CKyoten* headquarters, CBushou* commander,
                                   const std::vector<CKyoten*>& bases) {
  if (!IsValidRecord(clan) || commander == nullptr) return nullptr;
  // The commander is placed before the corps exists, so his location read below is the final one.
  PrepareCommanderMove(headquarters, commander, bases);
  CGundan* corps = CreateGundan(clan, headquarters, commander, true);
  if (corps == nullptr) return nullptr;
  CKyoten* commanderBase = commander->GetLocationKyoten();
  for (CKyoten* base : bases) {
    if (base != nullptr && base != commanderBase && base->GetGundan() != corps)
      MoveBaseToCorps(base, corps);
  }
  // His base goes last, and it goes even when it is not in the list, as when he was brought to a
  // headquarters that the caller did not list.
  if (commanderBase != nullptr && commanderBase->GetGundan() != corps)
    MoveBaseToCorps(commanderBase, corps);
  IGameRules* rules = GetGameRules();
  if (rules != nullptr) rules->UpdateBushouStanding(commander, clan, false);

  // The lord's corps shares each good by soldier capacity (64-bit: stocks reach 9,999,999).
  CGundan* lordCorps = clan->GetGundan(0);
  std::int32_t goldGiven = 0;
  if (lordCorps != nullptr && lordCorps != corps) {
    // Capacities are measured after the bases have moved, so each side counts only what it now
    // holds. The minimum of 1 keeps the divisor from being zero.
    const std::int64_t a = std::max(lordCorps->SumMaxSoldiers(), 1);
    const std::int64_t b = std::max(corps->SumMaxSoldiers(), 1);
    const auto share = [&](std::int32_t stock, auto set) {
      // With stock 1000 and capacities 3000 and 1000, the lord's corps keeps 750 and the new one
      // gets 250. Division rounds the kept part down and the rest is found by subtraction, so no
      // unit is lost: 10 split 2 to 1 gives 6 and 4.
      const auto kept = static_cast<std::int32_t>(stock * a / (a + b));
      set(lordCorps, kept);
      set(corps, stock - kept);
      return stock - kept;
    };
    goldGiven = share(lordCorps->GetGold(), SetGundanKin);
    share(lordCorps->GetSupplies(), SetGundanHyourou);
    share(lordCorps->GetMuskets(), SetGundanTeppou);
    share(lordCorps->GetHorses(), SetGundanGunba);
  }
  if (rules != nullptr) rules->RefreshGundanLinks(corps);
  // Only the gold handed over enters the ledger, not the other goods; it is 0 when there was no
  // split.
  GetKinLedger().AddCategory(7, goldGiven, false);
  return corps;
}

void ReorganizeGundan(CSeiryoku* clan, CGundan* corps, CKyoten* headquarters, CBushou* commander,
                      const std::vector<CKyoten*>& bases) {
  if (!IsValidRecord(clan) || !IsValidRecord(corps)) return;
  PrepareCommanderMove(headquarters, commander, bases);
  corps->SetHeadquarters(headquarters);
  // New bases come in before old ones go out, so a corps whose bases are all exchanged is not
  // emptied in between. Bases of another clan are skipped.
  for (CKyoten* base : bases) {
    if (base != nullptr && base->GetSeiryoku() == clan && base->GetGundan() != corps)
      MoveBaseToCorps(base, corps);
  }
  // A copy is walked because moving a base changes the member list.
  const std::vector<CKyoten*> members(corps->MemberBases().begin(), corps->MemberBases().end());
  for (CKyoten* base : members) {
    if (!FormationListHas<CKyoten>(bases, base)) MoveBaseToCorps(base, clan->GetGundan(0));
  }
  // The commander is installed once membership is settled, so the attitude update reaches the
  // residents of the bases just gained.
  if (commander != corps->GetCommander()) InstallCommander(corps, commander, corps->IsActive());
}

void DissolveIntoLordCorps(CGundan* corps) {
  // Clan and lord's corps are fetched before the merge, since the corps should not be relied on
  // after it.
  CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  CGundan* lordCorps = clan != nullptr ? clan->GetGundan(0) : nullptr;
  if (lordCorps == nullptr) return;
  if (IGameRules* rules = GetGameRules(); rules != nullptr)
    rules->MergeGundanInto(corps, lordCorps);
  // The merged bases are then divided again around the unchanged headquarters, without messages.
  // This step has an effect only for the player's clan.
  AssignKyotenToGundan(clan, lordCorps->GetHeadquarters(), false);
}

void PreviewHeadquarters(CKyoten* headquarters, CMapObject* lordLocation,
                         std::vector<CKyoten*>& lordBases, std::vector<CKyoten*>& leftovers,
                         bool notify) {
  // Both lists are emptied first, so an early return leaves them empty. Nothing is moved here: the
  // function only sorts the clan's bases into the two lists, and AssignKyotenToGundan carries the
  // result out.
  lordBases.clear();
  leftovers.clear();
  CGundan* lordCorps = lordLocation != nullptr ? lordLocation->GetGundan() : nullptr;
  CSeiryoku* clan = lordCorps != nullptr ? lordCorps->GetSeiryoku() : nullptr;
  if (!IsValidRecord(clan)) return;

  // Bases held by an active corps that lie within range of that corps' headquarters stay;
  // the lord's corps is measured from the new headquarters.
  std::vector<CKyoten*> held;
  std::vector<const CGundan*> active;
  for (const CGundan* corps : clan->GetGundanList()) {
    if (corps == nullptr || !corps->IsActive()) continue;
    active.push_back(corps);
    held.insert(held.end(), corps->MemberBases().begin(), corps->MemberBases().end());
  }
  std::vector<CKyoten*> kept;
  for (const CGundan* corps : active) {
    std::vector<CKyoten*> near;
    const CKyoten* centre = corps == lordCorps ? headquarters : corps->GetHeadquarters();
    CollectBasesInRange(centre, 0, corps->GetSeiryoku(), nullptr, near);
    for (CKyoten* base : near) {
      // The test is against the bases of all active corps together. A base near two headquarters
      // can enter kept twice, which does no harm because kept is used for membership tests and the
      // later additions check for duplicates.
      if (FormationListHas<CKyoten>(held, base)) kept.push_back(base);
    }
  }

  // The lord's territory; the rest are leftovers.
  const CSeiryoku* headquartersClan =
      headquarters != nullptr ? headquarters->GetSeiryoku() : nullptr;
  IKyotenSources* sources = GetKyotenSources();
  const std::int32_t bonus =
      sources != nullptr && headquartersClan != nullptr
          ? sources->GetClanEffect(headquartersClan, kLordTerritoryEffect, false)
          : 0;
  // The lord's territory is measured from where he stands, not from the headquarters. Passing kept
  // as the exclusion stops it from taking bases that active corps hold in range.
  CollectBasesInRange(lordLocation, bonus, headquartersClan, &kept, lordBases);
  // The headquarters belongs to the lord's corps whatever its distance, even when it is among the
  // kept bases.
  if (headquarters != nullptr && !FormationListHas<CKyoten>(lordBases, headquarters))
    lordBases.push_back(headquarters);
  // The lord's corps also keeps the bases it holds within range of the new headquarters.
  for (CKyoten* base : kept) {
    if (base->GetGundan() == lordCorps && !FormationListHas<CKyoten>(lordBases, base))
      lordBases.push_back(base);
  }
  for (CKyoten* base : ClanBases(clan)) {
    if (!FormationListHas<CKyoten>(kept, base) && !FormationListHas<CKyoten>(lordBases, base))
      leftovers.push_back(base);
  }
  if (leftovers.empty()) return;
  std::vector<const CBushou*> residents;
  CollectResidentsOfBases(leftovers, residents, nullptr);
  // One resident anywhere among the leftovers is enough to keep them as a group. With none there
  // is nobody to lead them, so the lord's corps takes them all.
  if (!residents.empty()) return;
  lordBases.insert(lordBases.end(), leftovers.begin(), leftovers.end());
  leftovers.clear();
  if (notify && kept.empty() && headquarters != nullptr)
    TellCorpsChange(clan, PickBestOfficer(headquarters->GetGundan(), nullptr), clan->GetDaimyou(),
                    kMsgLeftoversToLord, kLogLeftoversToLord, false, 1);
}

void AssignKyotenToGundan(CSeiryoku* clan, CKyoten* headquarters, bool notify) {
  if (!IsValidRecord(clan) || !clan->IsPlayer()) return;
  CMapObject* lordLocation = clan->GetDaimyouLocation();
  CGundan* lordCorps = lordLocation != nullptr ? lordLocation->GetGundan() : nullptr;
  if (lordCorps == nullptr) return;
  // The membership is copied before any base moves; the copy later tells whether the leftovers
  // came out of the lord's corps.
  const std::vector<CKyoten*> oldMembers(lordCorps->MemberBases().begin(),
                                         lordCorps->MemberBases().end());
  lordCorps->SetHeadquarters(headquarters);
  std::vector<CKyoten*> lordBases;
  std::vector<CKyoten*> leftovers;
  PreviewHeadquarters(headquarters, lordLocation, lordBases, leftovers, notify);
  // Active corps are counted before a new corps may be allocated.
  const auto activeCount = static_cast<std::int32_t>(
      std::count_if(clan->GetGundanList().begin(), clan->GetGundanList().end(),
                    [](const CGundan* corps) { return corps != nullptr && corps->IsActive(); }));

  // The corps that takes the leftovers: the clan's last inactive one, or a new one.
  CGundan* newCorps = nullptr;
  for (std::int32_t slot = 0; slot < CSeiryoku::kGundanSlots; ++slot) {
    CGundan* corps = clan->GetGundan(slot);
    // The loop does not stop at a match, so the highest suitable slot wins. The lord's corps is
    // passed over even when it is inactive.
    if (corps != nullptr && !corps->IsActive() && corps != lordCorps) newCorps = corps;
  }
  bool opened = false;
  CBushou* commander = nullptr;
  if (leftovers.empty()) {
    newCorps = nullptr;
  } else {
    // When all slots are in use and none is inactive, newCorps stays null and the leftovers remain
    // with their present corps.
    if (newCorps == nullptr && clan->GetGundanCount() < CSeiryoku::kGundanSlots) {
      newCorps = AllocClanGundan(clan, false);
      opened = newCorps != nullptr;
    }
    if (newCorps != nullptr) {
      // The commander must live in one of the leftover bases. If none qualifies, a reused corps
      // keeps the commander it had.
      commander = PickBestOfficerOfBases(leftovers, nullptr);
      if (commander != nullptr) InstallCommander(newCorps, commander, false);
    }
  }

  // Two more corps than active ones means at least two are inactive: four corps with two active
  // qualify, three with two active do not. This notice needs empty leftovers and the next one a
  // corps to receive them, so they cannot both appear.
  if (notify && leftovers.empty() && clan->GetGundanCount() >= activeCount + 2)
    TellCorpsChange(clan, PickBestOfficer(lordCorps, nullptr), clan->GetDaimyou(), kMsgCorpsIdle,
                    kLogCorpsIdle, true, 0);
  if (newCorps != nullptr && notify) {
    const bool tookFromLord = std::any_of(leftovers.begin(), leftovers.end(), [&](CKyoten* b) {
      return FormationListHas<CKyoten>(oldMembers, b);
    });
    // A reused corps is announced only when it gains a base from the lord's corps. The messages
    // come before the moves, so their speaker is chosen from the old membership.
    if (opened || tookFromLord)
      TellCorpsChange(clan, PickBestOfficer(lordCorps, nullptr), lordCorps->GetDaimyou(),
                      kMsgCorpsOpened, kLogCorpsOpened, true, 0);
  }

  for (CKyoten* base : lordBases) {
    if (base->GetGundan() != lordCorps) MoveBaseToCorps(base, lordCorps);
  }
  if (newCorps != nullptr) {
    // As when a corps is split off, the commander's base moves after the others; it is null when
    // he is not at a base.
    CKyoten* commanderBase = commander != nullptr ? commander->GetLocationKyoten() : nullptr;
    for (CKyoten* base : leftovers) {
      if (base != commanderBase && base->GetGundan() != newCorps) MoveBaseToCorps(base, newCorps);
    }
    if (commanderBase != nullptr && commanderBase->GetGundan() != newCorps)
      MoveBaseToCorps(commanderBase, newCorps);
  }
  if (IGameRules* rules = GetGameRules(); rules != nullptr) rules->RefreshWorld();
  if (opened) {
    // The capacity is taken after the moves, so it covers the new members. A capacity of 5000
    // gives 5000 gold and 50000 supplies, and a corps without any gets 1 and 10. These stocks are
    // set outright, not taken from the lord's corps; a reused corps keeps its own.
    const std::int32_t capacity = std::max(newCorps->SumMaxSoldiers(), 1);
    newCorps->SetGold(capacity);
    newCorps->SetSupplies(10 * capacity);
    newCorps->SetMuskets(0);
    newCorps->SetHorses(0);
  }
}
