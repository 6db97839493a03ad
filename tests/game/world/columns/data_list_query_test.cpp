// The data-list browser's records: what each mode gathers on the playable world, the own-clan
// modes in watch mode, the filters the links form, the link tests, and the default orders
// against orders spelled out from their keys (on the full-size world for the officers).
#include "game/world/columns/data_list_query.h"

#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/kahou.h"
#include "game/world/turn/player_view.h"
#include "game/world/world_accessors.h"
#include "tests/game/world/columns/data_list_test_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace {

using fixtures::kPlayableClanHostile;
using fixtures::kPlayableClanPact;
using fixtures::kPlayableClanPlayer;

// A default reference takes its kind from the one setter called on it, so each of these three
// helpers makes a filter of one kind: a clan here, an officer and a base below. A filter list such
// as {ClanRef(x), BaseRef(y)} therefore needs no labels.
CEntityRef ClanRef(CSeiryoku* clan) {
  CEntityRef ref;
  ref.SetSeiryoku(clan);
  return ref;
}
CEntityRef OfficerRef(CBushou* officer) {
  CEntityRef ref;
  ref.SetBushou(officer);
  return ref;
}
CEntityRef BaseRef(CKyoten* base) {
  CEntityRef ref;
  ref.SetKyoten(base);
  return ref;
}

// Turns a typed list into the untyped pointers the queries return. The order is kept, so an
// EXPECT_EQ against the result checks the order as well as the membership.
template <class T>
std::vector<void*> AsRecords(const std::vector<T*>& typed) {
  // The iterators do not convert to void*, so these braces pick the vector's range constructor and
  // not a list of two elements.
  return {typed.begin(), typed.end()};
}

// gtest builds a new fixture for each test, so a test may change owners, statuses and lists freely
// without putting them back.
class DataListQueryTest : public ::testing::Test {
 protected:
  void SetUp() override { data_list_test::BuildDataListWorld(world_); }

  CSeiryoku* Clan(std::int32_t id) { return &world_.Seiryoku(id); }
  CWorld& W() { return world_.World(); }

  // A treasure in play under a name, owned by a clan and held by an officer.
  CKahou* AddTreasure(std::int32_t id, const char* name, std::int32_t state, CSeiryoku* owner,
                      CBushou* holder, std::int32_t category = 0, std::int32_t value = 1) {
    // The record is looked up by id, not created: this fills an existing treasure and then enters
    // it in the world's list. Using an id twice in one test would overwrite the first treasure.
    CKahou* t = W().GetKahou(id);
    t->SetNameHead(name);
    t->SetState(state);
    t->SetOwnerClan(owner);
    t->SetHolder(holder);
    t->SetCategory(category);
    t->SetValue(value);
    W().AddKahou(t);
    return t;
  }
  // An officer of the world made a maiden of the clan.
  CBushou* AddMaiden(std::int32_t id, CSeiryoku* clan) {
    // Both halves matter. The status keeps the officer out of the officer mode, and the clan's own
    // list is what the maiden link follows: it closes once RemoveHime takes out the clan's last
    // maiden.
    CBushou* b = W().GetBushou(id);
    b->SetStatus(BushouStatus::Hime);
    clan->AddHime(b);
    return b;
  }
  // Takes a plain function pointer, so the lambda passed in cannot capture; the clan it compares
  // with comes through as the second argument. The result keeps the world's base order, which the
  // unsorted collection must match.
  std::vector<void*> Bases(bool (*keep)(const CKyoten*, const CSeiryoku*), const CSeiryoku* c) {
    std::vector<void*> out;
    for (CKyoten* base : W().GetKyotenList())
      if (keep(base, c)) out.push_back(base);
    return out;
  }

  fixtures::TestWorld world_;
};

TEST_F(DataListQueryTest, ModesGatherTheirRecordsAndOwnClanModesThePlayersOnly) {
  // Own-clan modes are measured against this clan, so the test stops here if the world did not set
  // the expected player.
  const CSeiryoku* player = GetPlayerSeiryoku();
  ASSERT_EQ(player, Clan(kPlayableClanPlayer));
  const std::vector<void*> all = CollectDataListRecords(0, {});
  EXPECT_EQ(all.size(), W().GetKyotenList().size());
  // With no filter, mode 1 must equal mode 0 cut down to the player's bases, in the same order.
  EXPECT_EQ(
      CollectDataListRecords(1, {}),
      Bases([](const CKyoten* b, const CSeiryoku* c) { return b->GetSeiryoku() == c; }, player));
  for (void* record : CollectDataListRecords(5, {}))
    EXPECT_EQ(static_cast<CBushou*>(record)->GetSeiryoku(), player);
  EXPECT_EQ(CollectDataListRecords(12, {}).size(), W().GetSeiryokuList().size());
  for (void* record : CollectDataListRecords(13, {}))
    EXPECT_TRUE(static_cast<CGundan*>(record)->IsPlayerClan());
  // The loop over mode 13 would also pass on an empty list; this line makes sure it had corps to
  // look at.
  EXPECT_FALSE(CollectDataListRecords(13, {}).empty());
}

TEST_F(DataListQueryTest, OfficerModeKeepsServingRoninAndPrisonersOutsideUnits) {
  CBushou* ronin = W().GetBushou(1);
  ronin->SetStatus(BushouStatus::Ronin);
  CBushou* maiden = AddMaiden(2, Clan(kPlayableClanPlayer));
  CBushou* noCorps = W().GetBushou(3);
  // Only the corps is taken away, the status stays as it was, so the officer's absence from the
  // list comes from the missing corps alone.
  noCorps->SetGundan(nullptr);
  const std::vector<void*> officers = CollectDataListRecords(4, {});
  // A plain search by address: the records are the world's own objects, so the same pointer means
  // the same officer.
  auto listed = [&](const CBushou* b) {
    return std::find(officers.begin(), officers.end(), b) != officers.end();
  };
  EXPECT_TRUE(listed(ronin));
  EXPECT_FALSE(listed(maiden));
  EXPECT_FALSE(listed(noCorps));
  // The untouched officer is the control: it shows the two absences above are not caused by a mode
  // that lists nobody.
  EXPECT_TRUE(listed(W().GetBushou(0)));
}

TEST_F(DataListQueryTest, WatchModeEmptiesEveryOwnClanMode) {
  // The maiden and the cup give modes 7 and 9 something to list if there were a player, so their
  // emptiness below comes from watch mode and not from a lack of records.
  AddMaiden(2, Clan(kPlayableClanPlayer));
  AddTreasure(0, "Cup", CKahou::kStateOwned, Clan(kPlayableClanPlayer), nullptr);
  // With false as the second argument the world has no player clan for the queries, which the next
  // line confirms before the modes are tried.
  SetPlayerSeiryoku(Clan(kPlayableClanPlayer), false);
  ASSERT_EQ(GetPlayerSeiryoku(), nullptr);
  for (std::int32_t mode : {1, 3, 5, 7, 9, 11, 13}) {
    EXPECT_TRUE(CollectDataListRecords(mode, {}).empty()) << mode;
    // The quick test for records has to agree with the full collection, or a mode could be offered
    // that opens on an empty list.
    EXPECT_FALSE(DataListModeHasRecords(mode, {})) << mode;
  }
  // The modes for every clan do not depend on a player: bases, the maiden and the cup added above
  // still count.
  EXPECT_TRUE(DataListModeHasRecords(0, {}));
  EXPECT_TRUE(DataListModeHasRecords(6, {}));
  EXPECT_TRUE(DataListModeHasRecords(8, {}));
}

TEST_F(DataListQueryTest, FiltersAloneDecideAlsoInOwnClanModes) {
  CSeiryoku* hostile = Clan(kPlayableClanHostile);
  const std::vector<void*> expected =
      Bases([](const CKyoten* b, const CSeiryoku* c) { return b->GetSeiryoku() == c; }, hostile);
  // The first base is used as a filter further down, so an empty list must stop the test before
  // front() is called on it.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(CollectDataListRecords(0, {ClanRef(hostile)}), expected);
  // A clan filter replaces the own-clan restriction and does not narrow it. Mode 1 with the
  // hostile clan lists the hostile bases; if both conditions applied, the result would be empty.
  EXPECT_EQ(CollectDataListRecords(1, {ClanRef(hostile)}), expected);
  // A filter kind the mode does not obey is ignored: the base filter means nothing to bases.
  CKyoten* base = static_cast<CKyoten*>(expected.front());
  EXPECT_EQ(CollectDataListRecords(0, {ClanRef(hostile), BaseRef(base)}), expected);
  // Officers obey the base filter: exactly those standing there.
  for (void* record : CollectDataListRecords(4, {ClanRef(hostile), BaseRef(base)}))
    EXPECT_EQ(static_cast<CBushou*>(record)->GetLocationObject(), base);
}

TEST_F(DataListQueryTest, TreasuresPassByOwnerOrHoldersClanAndByHolder) {
  CSeiryoku* player = Clan(kPlayableClanPlayer);
  CSeiryoku* hostile = Clan(kPlayableClanHostile);
  // The loop does not stop at a match, so this ends as the last officer of the hostile clan in the
  // world's list. Which one is taken does not matter to the test.
  CBushou* hostileOfficer = nullptr;
  for (CBushou* b : W().GetBushouList())
    if (b->GetSeiryoku() == hostile) hostileOfficer = b;
  ASSERT_NE(hostileOfficer, nullptr);
  // Passes the clan filter through its owner; having no holder, it must fail the officer filter.
  CKahou* owned = AddTreasure(0, "Cup", CKahou::kStateOwned, hostile, nullptr);
  // Owned by the player but held by a hostile officer, so it answers to both sides: the hostile
  // clan filter finds it through the holder, and the player's own mode 9 through the owner.
  CKahou* held = AddTreasure(1, "Sword", CKahou::kStateSetAside, player, hostileOfficer);
  // Has the hostile clan set as owner, yet its unowned state keeps it out of each list below.
  AddTreasure(2, "Bowl", CKahou::kStateUnowned, hostile, nullptr);
  EXPECT_EQ(CollectDataListRecords(8, {ClanRef(hostile)}), AsRecords<CKahou>({owned, held}));
  EXPECT_EQ(CollectDataListRecords(8, {OfficerRef(hostileOfficer)}), AsRecords<CKahou>({held}));
  EXPECT_EQ(CollectDataListRecords(9, {}), AsRecords<CKahou>({held}));
  // The treasure link counts state 1 only.
  EXPECT_TRUE(IsDataListLinkAvailable(3, {ClanRef(hostile)}));
  // The officer's one treasure is set aside, so the link stays closed, although mode 8 lists that
  // treasure under the same filter.
  EXPECT_FALSE(IsDataListLinkAvailable(3, {OfficerRef(hostileOfficer)}));
}

TEST_F(DataListQueryTest, MaidensOfTheFirstClanFilterOrOfEveryClan) {
  CBushou* a = AddMaiden(2, Clan(kPlayableClanHostile));
  CBushou* b = AddMaiden(3, Clan(kPlayableClanPlayer));
  CBushou* c = AddMaiden(4, Clan(kPlayableClanPact));
  // Two clan filters are given and both clans have a maiden, but only the first filter, the pact
  // clan, counts. The player's maiden must not appear.
  EXPECT_EQ(CollectDataListRecords(
                6, {ClanRef(Clan(kPlayableClanPact)), ClanRef(Clan(kPlayableClanPlayer))}),
            AsRecords<CBushou>({c}));
  EXPECT_EQ(CollectDataListRecords(7, {}), AsRecords<CBushou>({b}));
  // Every clan's in clan-list order, then the player's first in the default order.
  EXPECT_EQ(CollectDataListRecords(6, {}).size(), 3u);
  // CollectDataListRecords returns the records unsorted; GatherDataListRecords returns them in the
  // mode's default order. The sorted form is needed here because the hostile clan's maiden was
  // added first.
  const std::vector<void*> ordered = GatherDataListRecords(6, {});
  EXPECT_EQ(ordered.front(), b);
  EXPECT_TRUE(IsDataListLinkAvailable(2, {ClanRef(Clan(kPlayableClanHostile))}));
  static_cast<void>(a);
  // This was the clan's only maiden, so the same filter that opened the link must now close it.
  Clan(kPlayableClanHostile)->RemoveHime(a);
  EXPECT_FALSE(IsDataListLinkAvailable(2, {ClanRef(Clan(kPlayableClanHostile))}));
  // Two maidens are still in play here, yet without a clan filter the link does not open.
  EXPECT_FALSE(IsDataListLinkAvailable(2, {}));
}

TEST_F(DataListQueryTest, LinksOpenTheirModesAndFollowOwnClanModes) {
  struct Case {
    std::int32_t mode;
    std::int32_t link;
    std::int32_t opens;
  };
  // Each row is mode, link, mode opened. Link 1 leads from mode 0 to 4, but from the own-clan mode
  // 1 to 5, its own-clan twin. Mode 13 also lists only the player's records, yet its links lead to
  // 0 and 4, the modes for every clan. A result of -1 means the mode does not offer that link.
  constexpr Case kCases[] = {
      {0, 1, 4},  {1, 1, 5},  {4, 3, 8},  {5, 3, 9},  {12, 0, 0}, {12, 1, 4},  {12, 2, 6},
      {12, 3, 8}, {13, 0, 0}, {13, 1, 4}, {0, 0, -1}, {2, 1, -1}, {13, 2, -1}, {6, 2, -1},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(DataListLinkMode(c.mode, c.link), c.opens) << c.mode << " " << c.link;
  struct Panel {
    std::int32_t mode;
    std::int32_t kind;
  };
  // Modes 0 to 11 run in pairs, every clan's and then the player's own, and one mode of each pair
  // is sampled. Modes 12 and 13 list different things, clans and corps, so both are checked.
  constexpr Panel kPanels[] = {{0, 2}, {3, 3}, {4, 4}, {7, 5}, {8, 7}, {11, 16}, {12, 0}, {13, 1}};
  for (const Panel& p : kPanels) EXPECT_EQ(GetDataListModeInfo(p.mode).panel_kind, p.kind);
}

TEST_F(DataListQueryTest, RecordsBecomeFiltersAndFiltersRecords) {
  CSeiryoku* clan = Clan(kPlayableClanHostile);
  // The record is an untyped pointer and the mode tells what it points to, so the two must match:
  // a clan goes with mode 12.
  const CEntityRef ref = DataListRecordRef(12, clan);
  EXPECT_EQ(ref.GetKind(), EntityKind::Seiryoku);
  EXPECT_EQ(DataListRefRecord(12, ref), clan);
  // Turning a clan reference back under the base mode gives null, so a filter of the wrong kind is
  // not mistaken for a base.
  EXPECT_EQ(DataListRefRecord(0, ref), nullptr);
  // A treasure cannot serve as a filter, so its reference comes back empty.
  EXPECT_EQ(DataListRecordRef(8, W().GetKahou(0)).GetKind(), EntityKind::Empty);
}

TEST_F(DataListQueryTest, ClanAndBaseOrdersPutThePlayerFirstThenByClanIndex) {
  const CSeiryoku* player = GetPlayerSeiryoku();
  const std::vector<void*> clans = GatherDataListRecords(12, {});
  ASSERT_FALSE(clans.empty());
  EXPECT_EQ(clans.front(), player);
  // Starts at 2, so the first pair compared is the second and third clan. The player stands first
  // whatever its index, and comparing it with its neighbour could fail in a correct order.
  for (std::size_t i = 2; i < clans.size(); ++i)
    EXPECT_LT(static_cast<CSeiryoku*>(clans[i - 1])->GetIndex(),
              static_cast<CSeiryoku*>(clans[i])->GetIndex());
  // Bases: the keys in order, each record's lord base before the clan's others.
  auto key = [player](const void* r) {
    const auto* b = static_cast<const CKyoten*>(r);
    const CSeiryoku* c = b->GetSeiryoku();
    const bool valid = c != nullptr && c->IsValid();
    // False sorts before true, so each condition is written as its opposite: c != player is false
    // for the player's bases and puts them first. A base without a clan in use gets the largest
    // index and falls behind the others. Within a clan, the base where its lord stands comes
    // first.
    return std::make_tuple(c != player, valid ? c->GetIndex() : 0x7FFFFFFF,
                           !(c != nullptr && c->GetDaimyouLocation() == b));
  };
  // The expected order is made from the unsorted collection by a stable sort, so bases with equal
  // keys keep their collected order, and the default order must keep it too.
  std::vector<void*> oracle = CollectDataListRecords(0, {});
  std::stable_sort(oracle.begin(), oracle.end(),
                   [&](const void* a, const void* b) { return key(a) < key(b); });
  EXPECT_EQ(GatherDataListRecords(0, {}), oracle);
}

TEST_F(DataListQueryTest, TreasureOrderRunsOwnerHolderCategoryValueName) {
  CSeiryoku* player = Clan(kPlayableClanPlayer);
  CSeiryoku* hostile = Clan(kPlayableClanHostile);
  CBushou* playerOfficer = W().GetBushou(0);
  ASSERT_EQ(playerOfficer->GetSeiryoku(), player);
  // The treasures are added in the reverse of the expected order, and each neighbouring pair is
  // settled by one key. t5 leads by owner, t4 by its holder from the player's clan, t3 by category
  // 1 against 2, t2 by value 9 against 5, and t1 by "Axe" against "Bowl". The first two have the
  // highest categories, 4 and 3, so owner and holder must outweigh category.
  CKahou* t0 = AddTreasure(0, "Bowl", CKahou::kStateOwned, hostile, nullptr, 2, 5);
  CKahou* t1 = AddTreasure(1, "Axe", CKahou::kStateOwned, hostile, nullptr, 2, 5);
  CKahou* t2 = AddTreasure(2, "Cup", CKahou::kStateOwned, hostile, nullptr, 2, 9);
  CKahou* t3 = AddTreasure(3, "Dish", CKahou::kStateOwned, hostile, nullptr, 1, 1);
  CKahou* t4 = AddTreasure(4, "Fan", CKahou::kStateOwned, hostile, playerOfficer, 3, 1);
  CKahou* t5 = AddTreasure(5, "Gong", CKahou::kStateOwned, player, nullptr, 4, 1);
  EXPECT_EQ(GatherDataListRecords(8, {}), AsRecords<CKahou>({t5, t4, t3, t2, t1, t0}));
}

// The officers of the full-size world in the officer modes' default order, against the keys
// spelled out, with CompareStation breaking the last ties.
TEST(DataListQueryFullSizeTest, OfficerOrderEqualsTheOracleAndItsOwnClanHalf) {
  fixtures::TestWorld world;
  fixtures::BuildFullSizeWorld(world);
  // Every seventh officer changes status: 0 becomes a prisoner, 7 a ronin, 14 a prisoner and so
  // on. This mixes all three groups into the order being checked.
  for (std::int32_t id = 0; id < fixtures::kFullSizeOfficers; id += 7)
    world.Bushou(id).SetStatus(id % 2 != 0 ? BushouStatus::Ronin : BushouStatus::Prisoner);
  const CSeiryoku* player = GetPlayerSeiryoku();
  ASSERT_NE(player, nullptr);
  auto key = [player](const CBushou* b) {
    const CSeiryoku* c = b->GetSeiryoku();
    const bool valid = c != nullptr && c->IsValid();
    const CMapObject* where = b->GetLocationObject();
    // The null test on the location is needed: an officer who is nowhere would otherwise match a
    // lord who is nowhere, and count as standing with him.
    const bool atLord =
        b->IsGeneral() && valid && where != nullptr && c->GetDaimyouLocation() == where;
    const CKyoten* base = b->GetLocationKyoten();
    // Validity is a key of its own ahead of the index, so the 0 given to officers without a clan
    // in use cannot mix them with the clan of index 0. An officer at no base gets -1 and comes
    // before those at a base.
    return std::make_tuple(c != player, !valid, valid ? c->GetIndex() : 0, !atLord,
                           base != nullptr ? base->GetIndex() : -1);
  };
  std::vector<void*> oracle = CollectDataListRecords(4, {});
  // A small list might leave the later keys untried; this keeps the comparison on thousands of
  // officers.
  ASSERT_GT(oracle.size(), 3000u);
  std::stable_sort(oracle.begin(), oracle.end(), [&](const void* a, const void* b) {
    const auto* x = static_cast<const CBushou*>(a);
    const auto* y = static_cast<const CBushou*>(b);
    if (key(x) != key(y)) return key(x) < key(y);
    return CBushou::CompareStation(x, y, false);
  });
  EXPECT_EQ(GatherDataListRecords(4, {}), oracle);
  // Sorting must not depend on which officers are listed: the player's own mode has to equal the
  // full order with the other clans' officers struck out.
  std::vector<void*> own;
  for (void* r : oracle)
    if (static_cast<CBushou*>(r)->GetSeiryoku() == player) own.push_back(r);
  EXPECT_EQ(GatherDataListRecords(5, {}), own);
}

// Units with a leader and no tribe flag, in the unit order spelled out from its keys: player
// first, clan in use first, clan index, home base the lord's first, home base index, then the
// larger unit.
TEST(DataListQueryFullSizeTest, UnitOrderEqualsTheOracleAndTribeUnitsStayOut) {
  fixtures::TestWorld world;
  fixtures::BuildFullSizeWorld(world);
  CWorld& w = world.World();
  std::int32_t officer = 0;
  for (CButai* unit : w.GetButaiList()) {
    if (unit->GetIndex() % 5 == 4) continue;  // no leader: left out
    // The counter moves on with each unit, so no officer leads two units. Units skipped above do
    // not use one up.
    unit->Officers().push_back(w.GetBushou(officer++));
    // Gives strengths from 100 to 999 that do not simply rise with the index: unit 1 gets 137,
    // while unit 25 gets 925 % 900 + 100 = 125. List order alone therefore cannot pass for order
    // by size.
    unit->SetSoldiers((unit->GetIndex() * 37) % 900 + 100);
    // Some units lose their home, to cover the missing base in the key: they follow the units at
    // their lord's base and, with -1, come before units of other homes.
    if (unit->GetIndex() % 11 == 3) unit->SetHome(CEntityRef());
  }
  CButai* tribeUnit = w.GetButaiList().front();
  // The flag is added to those already set, so the unit differs from before in this one respect.
  tribeUnit->SetFlags(tribeUnit->GetFlags() | CButai::kFlagTribeUnit);
  const CSeiryoku* player = GetPlayerSeiryoku();
  auto key = [player](const CButai* u) {
    const CSeiryoku* c = u->GetSeiryoku();
    const bool valid = c != nullptr && c->IsValid();
    const CKyoten* home = u->GetHomeKyoten();
    const bool lord = home != nullptr && c != nullptr && c->GetDaimyouLocation() == home;
    // The soldiers are negated because tuples compare upward: 900 men become -900 and sort ahead
    // of -100.
    return std::make_tuple(c != player, valid ? c->GetIndex() : 0x7FFFFFFF, !lord,
                           home != nullptr ? home->GetIndex() : -1, -u->GetSoldiers());
  };
  std::vector<void*> oracle = CollectDataListRecords(2, {});
  ASSERT_GT(oracle.size(), 400u);
  EXPECT_EQ(std::find(oracle.begin(), oracle.end(), tribeUnit), oracle.end());
  for (void* r : oracle) EXPECT_NE(static_cast<CButai*>(r)->GetCommander(), nullptr);
  std::stable_sort(oracle.begin(), oracle.end(), [&](const void* a, const void* b) {
    return key(static_cast<const CButai*>(a)) < key(static_cast<const CButai*>(b));
  });
  EXPECT_EQ(GatherDataListRecords(2, {}), oracle);
}

// The player's corps by slot, then by index; the clans' corps of other clans are not listed.
TEST(DataListQueryFullSizeTest, CorpsModeListsThePlayersCorpsBySlotThenIndex) {
  fixtures::TestWorld world;
  fixtures::BuildFullSizeWorld(world);
  fixtures::PutFullSizeClansInPlay(world);
  CSeiryoku* player = GetPlayerSeiryoku();
  ASSERT_NE(player, nullptr);
  player->SetPlayer(true);
  std::vector<void*> oracle;
  for (CGundan* corps : world.World().GetGundanList())
    if (corps->GetSeiryoku() == player) oracle.push_back(corps);
  // With fewer than two corps there would be no order to check.
  ASSERT_GE(oracle.size(), 2u);
  // The slot decides and the index only breaks ties: slot 1 with index 9 comes before slot 2 with
  // index 3.
  std::stable_sort(oracle.begin(), oracle.end(), [](const void* a, const void* b) {
    const auto* x = static_cast<const CGundan*>(a);
    const auto* y = static_cast<const CGundan*>(b);
    return std::make_pair(x->GetSlotIndex(), x->GetIndex()) <
           std::make_pair(y->GetSlotIndex(), y->GetIndex());
  });
  EXPECT_EQ(GatherDataListRecords(13, {}), oracle);
}

TEST_F(DataListQueryTest, TribesWithAHeadAreListedThePlayersFirst) {
  CKokujin* hostile = W().GetKokujinList().front();
  ASSERT_NE(hostile, nullptr);
  hostile->SetHead(W().GetBushou(5));
  CKokujin* own = world_.PlaceKokujin(1, Clan(kPlayableClanPlayer));
  own->SetHead(W().GetBushou(6));
  // Belongs to the player but has no head, so its absence from modes 10 and 11 shows that the head
  // is required whoever the owner is.
  CKokujin* headless = world_.PlaceKokujin(2, Clan(kPlayableClanPlayer));
  headless->SetHead(nullptr);
  EXPECT_EQ(CollectDataListRecords(10, {}), AsRecords<CKokujin>({hostile, own}));
  // The collection keeps the hostile tribe first; only the default order moves the player's tribe
  // to the front.
  EXPECT_EQ(GatherDataListRecords(10, {}).front(), own);
  EXPECT_EQ(CollectDataListRecords(11, {}), AsRecords<CKokujin>({own}));
}

}  // namespace
