// The data-list browser's records: the mode table, the gathering with the own-clan test and
// the filters, the default orders and the link tests.
#include "game/world/columns/data_list_query.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>

#include "game/army/butai.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_list_order.h"
#include "game/world/records/kahou.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace {

// Bit i stands for link i: DataListModeOffersLink tests 1u << link, and kLinkModes is indexed by
// the same link number, so bits and array must keep one order.
constexpr std::uint32_t kLinkBases = 1u << 0;
constexpr std::uint32_t kLinkOfficers = 1u << 1;
constexpr std::uint32_t kLinkMaidens = 1u << 2;
constexpr std::uint32_t kLinkTreasures = 1u << 3;

// The row's position is the mode number. Rows 0 to 11 are pairs, all clans then own clan, and
// DataListLinkMode reaches the twin by adding 1, so a pair must stay adjacent. Modes 12 and 13
// have no twin.
constexpr std::array<DataListModeInfo, kDataListModeCount> kModes = {{
    {DataListKind::kBase, false, 2, kLinkOfficers},
    {DataListKind::kBase, true, 2, kLinkOfficers},
    {DataListKind::kUnit, false, 3, 0},
    {DataListKind::kUnit, true, 3, 0},
    {DataListKind::kOfficer, false, 4, kLinkTreasures},
    {DataListKind::kOfficer, true, 4, kLinkTreasures},
    {DataListKind::kMaiden, false, 5, 0},
    {DataListKind::kMaiden, true, 5, 0},
    {DataListKind::kTreasure, false, 7, 0},
    {DataListKind::kTreasure, true, 7, 0},
    {DataListKind::kTribe, false, 16, 0},
    {DataListKind::kTribe, true, 16, 0},
    {DataListKind::kClan, false, 0, kLinkBases | kLinkOfficers | kLinkMaidens | kLinkTreasures},
    {DataListKind::kCorps, false, 1, kLinkBases | kLinkOfficers},
}};

// The all-clans mode each link opens; the own-clan twin is the next one.
constexpr std::array<std::int32_t, kDataListLinkCount> kLinkModes = {0, 4, 6, 8};

// The unit flag that leaves a unit out (a tribe's unit) and the battle flag that puts a unit
// first while a field battle runs.
constexpr std::uint32_t kUnitLeftOutFlag = CButai::kFlagTribeUnit;
constexpr std::uint32_t kUnitBattleFlag = 0x80000000u;

// ---- what the filters name -------------------------------------------------------------

struct FilterSet {
  // An empty vector puts no condition on a record, because AllEqual is true for it.
  std::vector<const CSeiryoku*> clans;
  std::vector<const CGundan*> corps;
  std::vector<const CMapObject*> bases;
  std::vector<const CBushou*> officers;
};

// Sorts the references by kind and keeps their order within a kind, so clans.front() is the oldest
// clan filter, the one WalkMaidens uses. References of other kinds are dropped here.
FilterSet SplitFilters(const DataListFilters& filters) {
  FilterSet set;
  for (const CEntityRef& ref : filters) {
    switch (ref.GetKind()) {
      case EntityKind::Seiryoku:
        set.clans.push_back(ref.GetSeiryokuRaw());
        break;
      case EntityKind::Gundan:
        set.corps.push_back(ref.GetGundanRaw());
        break;
      case EntityKind::Kyoten:
        set.bases.push_back(ref.GetKyotenRaw());
        break;
      case EntityKind::Bushou:
        set.officers.push_back(ref.GetBushouRaw());
        break;
      default:
        break;
    }
  }
  return set;
}

// Every wanted entry must be the value itself, compared by pointer. No entry passes everything;
// the same clan twice still passes its records; two different clans pass nothing, since one value
// cannot equal both.
template <class T>
bool AllEqual(const std::vector<const T*>& wanted, const T* value) {
  return std::all_of(wanted.begin(), wanted.end(), [value](const T* w) { return w == value; });
}

// ---- the kinds -----------------------------------------------------------------------------

// Each kind: whether a record is listed at all, whether it passes the filters, and whether it
// is the player clan's.
bool KeepsBase(const CKyoten*) { return true; }
// Base and officer filters have no say here, so a history holding just an officer reference passes
// every base.
bool PassesBase(const CKyoten* base, const FilterSet& f) {
  return AllEqual(f.clans, static_cast<const CSeiryoku*>(base->GetSeiryoku())) &&
         AllEqual(f.corps, static_cast<const CGundan*>(base->GetGundan()));
}
bool OwnBase(const CKyoten* base, const CSeiryoku* player) { return base->GetSeiryoku() == player; }

bool KeepsUnit(const CButai* unit) {
  return unit->GetCommander() != nullptr && !unit->HasFlags(kUnitLeftOutFlag);
}
bool OwnUnit(const CButai* unit, const CSeiryoku* player) { return unit->GetSeiryoku() == player; }

bool KeepsOfficer(const CBushou* officer) {
  const bool listed = (officer->IsGeneral() && officer->GetGundan() != nullptr) ||
                      officer->IsRonin() || officer->IsPrisoner();
  // An officer who meets one of the three conditions above is still left out while his location
  // yields a usable unit.
  return listed && officer->GetLocation().GetUsableUnit() == nullptr;
}
bool PassesOfficer(const CBushou* officer, const FilterSet& f) {
  return AllEqual(f.clans, static_cast<const CSeiryoku*>(officer->GetSeiryoku())) &&
         AllEqual(f.corps, static_cast<const CGundan*>(officer->GetGundan())) &&
         AllEqual(f.bases, static_cast<const CMapObject*>(officer->GetLocationObject()));
}
bool OwnOfficer(const CBushou* officer, const CSeiryoku* player) {
  return officer->GetSeiryoku() == player;
}

bool KeepsTreasure(const CKahou* treasure) {
  return treasure->GetState() == CKahou::kStateOwned ||
         treasure->GetState() == CKahou::kStateSetAside;
}
// Null both for a treasure without a holder and for a holder without a clan; callers compare the
// result and must not dereference it.
const CSeiryoku* HolderClan(const CKahou* treasure) {
  const CBushou* holder = treasure->GetHolder();
  return holder != nullptr ? holder->GetSeiryoku() : nullptr;
}
bool PassesTreasure(const CKahou* treasure, const FilterSet& f) {
  const CSeiryoku* owner = treasure->GetOwnerClan();
  const CSeiryoku* holderClan = HolderClan(treasure);
  // Each clan filter may match on either side. With filters A and B, a treasure owned by A and
  // held by an officer of B passes, which AllEqual on one of the two clans would refuse.
  const bool clans = std::all_of(f.clans.begin(), f.clans.end(), [&](const CSeiryoku* clan) {
    return clan == owner || clan == holderClan;
  });
  return clans && AllEqual(f.officers, static_cast<const CBushou*>(treasure->GetHolder()));
}
// Null would match a treasure without owner or holder, so this relies on WalkKind having returned
// before the loop when there is no player clan.
bool OwnTreasure(const CKahou* treasure, const CSeiryoku* player) {
  return treasure->GetOwnerClan() == player || HolderClan(treasure) == player;
}

bool KeepsTribe(const CKokujin* tribe) { return tribe->IsValid() && tribe->GetHead() != nullptr; }
bool OwnTribe(const CKokujin* tribe, const CSeiryoku* player) {
  return tribe->GetSeiryoku() == player;
}

// Walks a world list: the records kept, passing the filters when there are any, else the
// player's own when the mode is an own-clan mode. f answers false to stop.
template <class T, class Keeps, class Passes, class Own, class F>
void WalkKind(const GameList<T*>& list, const DataListFilters& filters, bool ownClan, Keeps keeps,
              Passes passes, Own own, F&& f) {
  const CSeiryoku* player = GetPlayerSeiryoku();
  // Without this return the own tests would compare with null and take clanless records for the
  // player's. With filters the own test is not used, so a missing player clan does not matter
  // then.
  if (filters.empty() && ownClan && player == nullptr) return;
  const FilterSet set = SplitFilters(filters);
  for (T* record : list) {
    if (record == nullptr || !keeps(record)) continue;
    // Filters replace the own-clan test rather than add to it, even when the mode ignores their
    // kind: mode 1 with just an officer filter lists the bases of all clans.
    if (!filters.empty() ? !passes(record, set) : (ownClan && !own(record, player))) continue;
    if (!f(static_cast<void*>(record))) return;
  }
}

// Fills the passes parameter for units and tribes. WalkMode hands those kinds an empty filter
// list, so the own-clan test decides for them whatever the history holds.
bool NoFilter(const void*, const FilterSet&) { return true; }

// Maidens: of the first clan filter's clan; without filters those of every clan in clan-list
// order, or the player clan's.
template <class F>
void WalkMaidens(const DataListFilters& filters, bool ownClan, F&& f) {
  const CWorld* world = GetWorld();
  const FilterSet set = SplitFilters(filters);
  std::vector<const CSeiryoku*> clans;
  // Later clan filters are ignored. Filters that name no clan fall through to the last branch and
  // give every clan's maidens, even in the own-clan mode.
  if (!set.clans.empty()) {
    clans.push_back(set.clans.front());
  } else if (filters.empty() && ownClan) {
    if (const CSeiryoku* player = GetPlayerSeiryoku()) clans.push_back(player);
  } else {
    for (const CSeiryoku* clan : world->GetSeiryokuList()) clans.push_back(clan);
  }
  for (const CSeiryoku* clan : clans) {
    // A clan reference may have yielded null; the walk then lists nothing instead of falling back
    // to all clans.
    if (clan == nullptr) continue;
    for (CBushou* maiden : clan->GetHime())
      if (maiden != nullptr && !f(static_cast<void*>(maiden))) return;
  }
}

// Calls f(record) for each record of the mode in world-list order until f answers false.
template <class F>
void WalkMode(std::int32_t mode, const DataListFilters& filters, F&& f) {
  const CWorld* world = GetWorld();
  // The walkers below use the world without testing it, so this check must come before them.
  if (world == nullptr || !IsDataListMode(mode)) return;
  const DataListModeInfo& info = GetDataListModeInfo(mode);
  const bool own = info.own_clan;
  switch (info.kind) {
    case DataListKind::kBase:
      WalkKind(world->GetKyotenList(), filters, own, KeepsBase, PassesBase, OwnBase, f);
      break;
    case DataListKind::kUnit:
      WalkKind(world->GetButaiList(), DataListFilters{}, own, KeepsUnit, NoFilter, OwnUnit, f);
      break;
    case DataListKind::kOfficer:
      WalkKind(world->GetBushouList(), filters, own, KeepsOfficer, PassesOfficer, OwnOfficer, f);
      break;
    case DataListKind::kMaiden:
      WalkMaidens(filters, own, f);
      break;
    case DataListKind::kTreasure:
      WalkKind(world->GetKahouList(), filters, own, KeepsTreasure, PassesTreasure, OwnTreasure, f);
      break;
    case DataListKind::kTribe:
      WalkKind(world->GetKokujinList(), DataListFilters{}, own, KeepsTribe, NoFilter, OwnTribe, f);
      break;
    case DataListKind::kClan:
      for (CSeiryoku* clan : world->GetSeiryokuList())
        if (clan != nullptr && !f(static_cast<void*>(clan))) return;
      break;
    case DataListKind::kCorps:
      // The player-clan test is made here because mode 13 has own_clan false in its row; the
      // filters are not consulted.
      for (CGundan* corps : world->GetGundanList())
        if (corps != nullptr && corps->IsPlayerClan() && !f(static_cast<void*>(corps))) return;
      break;
  }
}

// ---- default orders -----------------------------------------------------------------------

// A key of an order: nullopt when both are equal in it.
template <class T>
std::optional<bool> Lower(T a, T b) {
  // The optional says whether this key decides, its value which side wins. Lower(3, 5) holds true
  // and Lower(5, 3) holds false, and both end the comparison in "if (auto r = ...) return *r";
  // Lower(4, 4) is empty and passes on to the next key.
  if (a == b) return std::nullopt;
  return a < b;
}
// Puts the record for which the flag is true in front: First(true, false) holds true, First(false,
// true) holds false.
std::optional<bool> First(bool a, bool b) {
  if (a == b) return std::nullopt;
  return a;
}

// Index of a clan in use; clanless records sort after every clan.
constexpr std::int32_t kNoClanIndex = 0x7FFFFFFF;
// A clan that is not valid counts as none, so its records share the last place with the clanless
// ones.
std::int32_t ClanIndex(const CSeiryoku* clan) {
  return clan != nullptr && clan->IsValid() ? clan->GetIndex() : kNoClanIndex;
}
// The null test keeps clanless records from counting as the player's when GetPlayerSeiryoku gives
// null too.
bool IsPlayer(const CSeiryoku* clan) { return clan != nullptr && clan == GetPlayerSeiryoku(); }
bool IsLordBase(const CMapObject* object) {
  const CSeiryoku* clan = object != nullptr ? object->GetSeiryoku() : nullptr;
  return clan != nullptr && clan->GetDaimyouLocation() == object;
}

// Keys in turn: the player's clan, clan index, the lord's base. Two bases equal in all three must
// answer false both ways, as the sort requires; value_or(false) does that, and they keep their
// world-list order.
bool BaseBefore(const CKyoten* a, const CKyoten* b) {
  if (auto r = First(IsPlayer(a->GetSeiryoku()), IsPlayer(b->GetSeiryoku()))) return *r;
  if (auto r = Lower(ClanIndex(a->GetSeiryoku()), ClanIndex(b->GetSeiryoku()))) return *r;
  return First(IsLordBase(a), IsLordBase(b)).value_or(false);
}

// A missing base gives -1 and so sorts before every base with an index from 0 up, the reverse of
// ClanIndex, where a missing clan goes last.
std::int32_t BaseIndex(const CKyoten* base) { return base != nullptr ? base->GetIndex() : -1; }

bool UnitBefore(const CButai* a, const CButai* b) {
  if (IsKaisenActive()) {
    if (auto r = First(a->HasFlags(kUnitBattleFlag), b->HasFlags(kUnitBattleFlag))) return *r;
  }
  const CSeiryoku* ca = a->GetSeiryoku();
  const CSeiryoku* cb = b->GetSeiryoku();
  if (auto r = First(IsPlayer(ca), IsPlayer(cb))) return *r;
  if (auto r = Lower(ClanIndex(ca), ClanIndex(cb))) return *r;
  const CKyoten* oa = a->GetHomeKyoten();
  const CKyoten* ob = b->GetHomeKyoten();
  // Both pointers are tested first, so a unit without a home base cannot match a clan whose lord
  // has no location.
  const bool lordA = oa != nullptr && ca != nullptr && ca->GetDaimyouLocation() == oa;
  const bool lordB = ob != nullptr && cb != nullptr && cb->GetDaimyouLocation() == ob;
  if (auto r = First(lordA, lordB)) return *r;
  if (auto r = Lower(BaseIndex(oa), BaseIndex(ob))) return *r;
  // The larger unit first.
  return a->GetSoldiers() > b->GetSoldiers();
}

// Serving and standing at his clan's lord's base.
bool AtLordBase(const CBushou* officer) {
  if (!officer->IsGeneral()) return false;
  const CSeiryoku* clan = officer->GetSeiryoku();
  const CMapObject* where = officer->GetLocationObject();
  return clan != nullptr && where != nullptr && clan->GetDaimyouLocation() == where;
}

bool OfficerBefore(const CBushou* a, const CBushou* b) {
  // CompareBushouClan answers "before" and cannot report a tie, so it is asked both ways. When
  // neither officer precedes the other, the keys below decide: the lord's base, then base index,
  // then station.
  if (CompareBushouClan(a, b)) return true;
  if (CompareBushouClan(b, a)) return false;
  if (auto r = First(AtLordBase(a), AtLordBase(b))) return *r;
  if (auto r = Lower(BaseIndex(a->GetLocationKyoten()), BaseIndex(b->GetLocationKyoten())))
    return *r;
  return CBushou::CompareStation(a, b, false);
}

// Maidens whose clans tie keep the order in which WalkMaidens collected them, since the sort is
// stable.
bool MaidenBefore(const CBushou* a, const CBushou* b) { return CompareBushouClan(a, b); }

bool ClanBefore(const CSeiryoku* a, const CSeiryoku* b) {
  if (auto r = First(IsPlayer(a), IsPlayer(b))) return *r;
  return a->GetIndex() < b->GetIndex();
}

bool CorpsBefore(const CGundan* a, const CGundan* b) {
  // Decides nothing for records gathered by WalkMode, which are all the player clan's; it matters
  // just for a mixed list handed to OrderDataListRecords.
  if (auto r = First(a->IsPlayerClan(), b->IsPlayerClan())) return *r;
  if (auto r = Lower(a->GetSlotIndex(), b->GetSlotIndex())) return *r;
  return a->GetIndex() < b->GetIndex();
}

bool TribeBefore(const CKokujin* a, const CKokujin* b) {
  if (auto r = First(IsPlayer(a->GetSeiryoku()), IsPlayer(b->GetSeiryoku()))) return *r;
  const CKuni* ka = a->GetKuni();
  const CKuni* kb = b->GetKuni();
  // A tribe without a province record gets -1 and comes before those with an index from 0 up.
  return (ka != nullptr ? ka->GetIndex() : -1) < (kb != nullptr ? kb->GetIndex() : -1);
}

// Treasures compare their display names, which come from scratch texts: each key is taken
// once per record.
struct TreasureKey {
  bool owned_by_player;
  bool held_for_player;
  std::int32_t category;
  std::int32_t value;
  // A copy, since a scratch text is overwritten after 20 more are taken; a stored pointer would
  // show another treasure's name in a longer list.
  std::string name;
  void* record;
};

bool TreasureKeyBefore(const TreasureKey& a, const TreasureKey& b) {
  if (auto r = First(a.owned_by_player, b.owned_by_player)) return *r;
  if (auto r = First(a.held_for_player, b.held_for_player)) return *r;
  if (auto r = Lower(a.category, b.category)) return *r;
  // The arguments are exchanged to put the higher value first: for a at 80 and b at 50, Lower(50,
  // 80) holds true and a leads.
  if (auto r = Lower(b.value, a.value)) return *r;
  return std::strcmp(a.name.c_str(), b.name.c_str()) < 0;
}

void OrderTreasures(std::vector<void*>& records) {
  std::vector<TreasureKey> keys;
  keys.reserve(records.size());
  for (void* record : records) {
    const auto* t = static_cast<const CKahou*>(record);
    keys.push_back({IsPlayer(t->GetOwnerClan()), IsPlayer(HolderClan(t)), t->GetCategory(),
                    t->GetValue(), t->GetName(), record});
  }
  std::stable_sort(keys.begin(), keys.end(), TreasureKeyBefore);
  // keys has one entry per record, so writing back in place fills the vector exactly.
  for (std::size_t i = 0; i < keys.size(); ++i) records[i] = keys[i].record;
}

template <class T>
void StableOrder(std::vector<void*>& records, bool (*before)(const T*, const T*)) {
  // The casts are unchecked: each pointer must have been stored as a T*, which holds when the
  // vector was collected for a mode of the same kind.
  std::stable_sort(records.begin(), records.end(), [before](const void* a, const void* b) {
    return before(static_cast<const T*>(a), static_cast<const T*>(b));
  });
}

template <class T, bool (*Before)(const T*, const T*)>
void OrderKind(std::vector<void*>& records) {
  // With Before as a template argument, each comparator yields a function of the plain order_fn
  // type, which the table below can hold.
  StableOrder<T>(records, Before);
}

// The default order of each kind, in DataListKind order.
using order_fn = void (*)(std::vector<void*>&);
// Indexed by the DataListKind value without a check, so a new or moved kind needs its entry at the
// same position. Officers and maidens share a record type but not an order.
constexpr std::array<order_fn, 8> kOrders = {
    OrderKind<CKyoten, BaseBefore>,
    OrderKind<CButai, UnitBefore>,
    OrderKind<CBushou, OfficerBefore>,
    OrderKind<CBushou, MaidenBefore>,
    OrderTreasures,
    OrderKind<CKokujin, TribeBefore>,
    OrderKind<CSeiryoku, ClanBefore>,
    OrderKind<CGundan, CorpsBefore>,
};

}  // namespace

const DataListModeInfo& GetDataListModeInfo(std::int32_t mode) {
  return kModes[std::size_t(IsDataListMode(mode) ? mode : 0)];
}

bool IsDataListMode(std::int32_t mode) { return mode >= 0 && mode < kDataListModeCount; }

bool DataListModeOffersLink(std::int32_t mode, std::int32_t link) {
  // The range test must precede the shift, as shifting by a negative or too large link is
  // undefined. Mode 4 with link 3 tests 8 against 8 and offers it; link 1 tests 2 against 8 and
  // does not.
  return IsDataListMode(mode) && link >= 0 && link < kDataListLinkCount &&
         (GetDataListModeInfo(mode).links & (1u << link)) != 0;
}

std::int32_t DataListLinkMode(std::int32_t mode, std::int32_t link) {
  if (!DataListModeOffersLink(mode, link)) return -1;
  const std::int32_t target = kLinkModes[std::size_t(link)];
  // From mode 1, link 1 finds mode 4 and opens its twin 5; from mode 12, whose own_clan is false,
  // link 3 opens 8.
  return GetDataListModeInfo(mode).own_clan ? target + 1 : target;
}

std::vector<void*> CollectDataListRecords(std::int32_t mode, const DataListFilters& filters) {
  std::vector<void*> records;
  // The callback returns true throughout so the walk reaches the end. The pointers still belong to
  // the world; the vector owns none of them.
  WalkMode(mode, filters, [&records](void* record) {
    records.push_back(record);
    return true;
  });
  return records;
}

// The mode must be the one the records were collected for, since it picks the type they are cast
// to. An unknown mode leaves them untouched.
void OrderDataListRecords(std::int32_t mode, std::vector<void*>& records) {
  if (IsDataListMode(mode)) kOrders[std::size_t(GetDataListModeInfo(mode).kind)](records);
}

std::vector<void*> GatherDataListRecords(std::int32_t mode, const DataListFilters& filters) {
  std::vector<void*> records = CollectDataListRecords(mode, filters);
  OrderDataListRecords(mode, records);
  return records;
}

bool DataListModeHasRecords(std::int32_t mode, const DataListFilters& filters) {
  bool any = false;
  WalkMode(mode, filters, [&any](void*) {
    any = true;
    // Returning false at the first record ends the walk.
    return false;
  });
  return any;
}

// Asks the all-clans modes even when the link would open an own-clan twin. With at least one trial
// filter both give the same answer, because filters switch the own-clan test off.
bool IsDataListLinkAvailable(std::int32_t link, const DataListFilters& trial) {
  switch (link) {
    case 0:
      return DataListModeHasRecords(0, trial);
    case 1:
      return DataListModeHasRecords(4, trial);
    // Not asked through WalkMode, which without a clan filter would go over every clan; here a
    // missing or null clan means the link is not available.
    case 2: {
      const FilterSet set = SplitFilters(trial);
      return !set.clans.empty() && set.clans.front() != nullptr &&
             !set.clans.front()->GetHime().empty();
    }
    case 3: {
      bool any = false;
      WalkMode(8, trial, [&any](void* record) {
        // Mode 8 also lists set-aside treasures, which do not count for the link. The walk goes on
        // past them and stops at the first owned one.
        any = static_cast<const CKahou*>(record)->GetState() == CKahou::kStateOwned;
        return !any;
      });
      return any;
    }
    default:
      return false;
  }
}

CEntityRef DataListRecordRef(std::int32_t mode, void* record) {
  CEntityRef ref;
  if (record == nullptr || !IsDataListMode(mode)) return ref;
  switch (GetDataListModeInfo(mode).kind) {
    case DataListKind::kBase:
      ref.SetKyoten(static_cast<CKyoten*>(record));
      break;
    case DataListKind::kOfficer:
      ref.SetBushou(static_cast<CBushou*>(record));
      break;
    case DataListKind::kClan:
      ref.SetSeiryoku(static_cast<CSeiryoku*>(record));
      break;
    case DataListKind::kCorps:
      ref.SetGundan(static_cast<CGundan*>(record));
      break;
    // Maidens end here too: although they are CBushou records like officers, they do not become a
    // filter.
    default:
      break;
  }
  return ref;
}

void* DataListRefRecord(std::int32_t mode, const CEntityRef& ref) {
  if (!IsDataListMode(mode)) return nullptr;
  switch (GetDataListModeInfo(mode).kind) {
    case DataListKind::kBase:
      return ref.GetKyotenRaw();
    case DataListKind::kOfficer:
    // Wider than DataListRecordRef: an officer reference is read back for the maiden mode as well,
    // though that mode makes no reference itself.
    case DataListKind::kMaiden:
      return ref.GetBushouRaw();
    case DataListKind::kClan:
      return ref.GetSeiryokuRaw();
    case DataListKind::kCorps:
      return ref.GetGundanRaw();
    default:
      return nullptr;
  }
}
