// The default status order of officer lists, transfer mode, the loyalty-margin order and the
// serving filters.
#include "game/world/officers/bushou_list_order.h"
#include "game/world/officers/bushou_relations.h"

#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace {

// Fixture with clan 2 and its two corps, of which lordCorps_ holds the lord in BuildStatuses and
// otherCorps_ most of the others. BushouListTest extends it for the orders and builders in the
// second half.
class BushouListOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clan_ = &world_.Seiryoku(2);
    lordCorps_ = world_.Record<CGundan>(1);
    otherCorps_ = world_.Record<CGundan>(2);
    lordCorps_->SetSeiryoku(clan_);
    otherCorps_->SetSeiryoku(clan_);
    // A commander ranks as commander only while his corps is active, so both corps start active.
    lordCorps_->SetActive(true);
    otherCorps_->SetActive(true);
  }
  // Runs even when a test ends early with the mode switched on, so the tests need not switch it
  // off themselves.
  void TearDown() override { SetBushouTransferMode(false); }
  // The lineage 1000 + id is different for each officer, so nobody is the lord's kin by accident.
  // A null corps leaves the officer's present corps as it is instead of removing him from it.
  CBushou& Officer(std::int32_t id, BushouStatus status, CGundan* corps = nullptr) {
    CBushou& b = world_.Bushou(id);
    b.status = status;
    b.lineage = static_cast<std::int16_t>(1000 + id);
    if (corps != nullptr) b.SetGundan(corps);
    return b;
  }
  // Officers 1..13 in the order of the thirteen keys, and two more plain serving ones.
  void BuildStatuses() {
    // The keys in order are lord, corps commander, castle lord, heir, lord's kin, plain serving,
    // hostage, prisoner, ronin, maiden, underage, not found and not born. The lord has to be made
    // first because officer 5 copies his lineage.
    CBushou& lord = Officer(1, BushouStatus::General, lordCorps_);
    clan_->SetDaimyou(&lord);
    otherCorps_->SetCommander(&Officer(2, BushouStatus::General, otherCorps_));
    CBushou& castleLord = Officer(3, BushouStatus::General, otherCorps_);
    world_.SetActive(world_.Record<CKyoten>(4));
    // The castle lord is tied to base 4 from both sides: he stands there, and the base names him
    // as its lord.
    castleLord.location.SetKyoten(world_.Record<CKyoten>(4));
    (world_.Record<CKyoten>(4))->SetJoushu(&castleLord);
    Officer(4, BushouStatus::General, otherCorps_).SetHeir(1);
    Officer(5, BushouStatus::General, lordCorps_).lineage = lord.lineage;
    Officer(6, BushouStatus::General, otherCorps_);
    const BushouStatus rest[] = {
        BushouStatus::Hostage,  BushouStatus::Prisoner, BushouStatus::Ronin,  BushouStatus::Hime,
        BushouStatus::Underage, BushouStatus::NotFound, BushouStatus::NotBorn};
    // Ids 7 to 13 follow the array, so an officer's id equals the position of his key. They get no
    // corps.
    for (int i = 0; i < 7; ++i) Officer(7 + i, rest[i]);
    // 20 and 21 share the key of officer 6, which gives the sorts a tie to keep stable.
    Officer(20, BushouStatus::General, otherCorps_);
    Officer(21, BushouStatus::General, otherCorps_);
  }
  std::vector<std::int32_t> SortedIds(std::vector<std::int32_t> ids,
                                      bool (*order)(const CBushou*, const CBushou*)) {
    std::vector<const CBushou*> list;
    for (std::int32_t id : ids) list.push_back(&world_.Bushou(id));
    // The sort must be stable, since the expected lists also fix the order of officers with equal
    // keys.
    std::stable_sort(list.begin(), list.end(), order);
    std::vector<std::int32_t> out;
    for (const CBushou* b : list) out.push_back(b->GetIndex());
    return out;
  }

  fixtures::TestWorld world_;
  CSeiryoku* clan_ = nullptr;
  CGundan* lordCorps_ = nullptr;
  CGundan* otherCorps_ = nullptr;
};

TEST_F(BushouListOrderTest, ThirteenStatusesSortStably) {
  BuildStatuses();
  const std::vector<std::int32_t> shuffled = {13, 21, 6, 9, 1, 11, 4, 20, 8, 2, 12, 5, 10, 7, 3};
  EXPECT_EQ(SortedIds(shuffled, CompareBushouStatus),
            (std::vector<std::int32_t>{1, 2, 3, 4, 5, 21, 6, 20, 7, 8, 9, 10, 11, 12, 13}));
  // The descending order is not the ascending list reversed: 21, 6 and 20 are equal under both and
  // keep their input order in both results.
  EXPECT_EQ(SortedIds(shuffled, CompareBushouStatusDesc),
            (std::vector<std::int32_t>{13, 12, 11, 10, 9, 8, 7, 21, 6, 20, 5, 4, 3, 2, 1}));
  std::vector<const CBushou*> list;
  for (std::int32_t id : shuffled) list.push_back(&world_.Bushou(id));
  // Sorts the list in place and has to agree with the comparator down to the order of ties.
  SortByBushouStatus(list);
  std::vector<std::int32_t> masked;
  for (const CBushou* b : list) masked.push_back(b->GetIndex());
  EXPECT_EQ(masked, SortedIds(shuffled, CompareBushouStatus));
  // Equal officers must give false in both directions, or the comparator would break the strict
  // weak ordering that std::stable_sort requires.
  EXPECT_FALSE(CompareBushouStatus(&world_.Bushou(20), &world_.Bushou(21)));
  EXPECT_FALSE(CompareBushouStatus(&world_.Bushou(21), &world_.Bushou(20)));
}

// While his corps is inactive the commander no longer comes before a plain serving officer; with
// the corps active again he does.
TEST_F(BushouListOrderTest, InactiveCorpsCommanderIsNotRankedAsCommander) {
  BuildStatuses();
  otherCorps_->SetActive(false);
  EXPECT_FALSE(CompareBushouStatus(&world_.Bushou(2), &world_.Bushou(6)));
  otherCorps_->SetActive(true);
  EXPECT_TRUE(CompareBushouStatus(&world_.Bushou(2), &world_.Bushou(6)));
}

TEST_F(BushouListOrderTest, TransferModeRanksTheTransferMarkAsCastleLord) {
  BuildStatuses();
  CBushou& marked = world_.Bushou(20);
  // The mark is a value held in the bits from 3 upwards and not a single flag: 1 << 3 counts as
  // marked, while 3 << 3 below does not, although it contains the same bit.
  marked.revealMask = 1 << 3;
  CBushou& castleLord = world_.Bushou(3);
  EXPECT_TRUE(CompareBushouStatus(&castleLord, &marked));
  SetBushouTransferMode(true);
  EXPECT_TRUE(CompareBushouStatus(&marked, &castleLord));
  // In transfer mode the real castle lord loses his key and does not even come before a plain
  // officer.
  EXPECT_FALSE(CompareBushouStatus(&castleLord, &world_.Bushou(21)));
  marked.revealMask = 3 << 3;
  EXPECT_FALSE(CompareBushouStatus(&marked, &world_.Bushou(21)));
}

// The station order of the Station column: the status order's first eight keys, everyone
// below the prisoners equal; the station mode (not the transfer mode) picks the castle-lord key.
TEST_F(BushouListOrderTest, StationOrderEndsWithPrisonersAndTakesItsOwnMode) {
  BuildStatuses();
  const auto station = [](const CBushou* a, const CBushou* b) {
    // The last argument is the station mode; false ranks the real castle lord, true the officer
    // with the transfer mark.
    return CBushou::CompareStation(a, b, false);
  };
  const auto stationDesc = [](const CBushou* a, const CBushou* b) {
    return CBushou::CompareStationDesc(a, b, false);
  };
  const std::vector<std::int32_t> shuffled = {13, 21, 6, 9, 1, 11, 4, 20, 8, 2, 12, 5, 10, 7, 3};
  std::vector<const CBushou*> list;
  for (std::int32_t id : shuffled) list.push_back(&world_.Bushou(id));
  const auto ids = [](const std::vector<const CBushou*>& l) {
    std::vector<std::int32_t> out;
    for (const CBushou* b : l) out.push_back(b->GetIndex());
    return out;
  };
  std::stable_sort(list.begin(), list.end(), station);
  EXPECT_EQ(ids(list),
            (std::vector<std::int32_t>{1, 2, 3, 4, 5, 21, 6, 20, 7, 8, 13, 9, 11, 12, 10}))
      << "ronin, maiden, underage, not found and not born keep their order";
  // This sorts the list already sorted above, so ties keep the order they have there, such as 13,
  // 9, 11, 12, 10, which is also their order in the shuffled input.
  std::stable_sort(list.begin(), list.end(), stationDesc);
  EXPECT_EQ(ids(list),
            (std::vector<std::int32_t>{13, 9, 11, 12, 10, 8, 7, 21, 6, 20, 5, 4, 3, 2, 1}));
  for (const CBushou* b : list) EXPECT_FALSE(station(b, b));

  CBushou& marked = world_.Bushou(20);
  marked.revealMask = 1 << 3;
  CBushou& castleLord = world_.Bushou(3);
  // The transfer mode is on while the station mode is false, then the other way round. The castle
  // lord wins the first comparison and the marked officer the second, so only the argument
  // matters.
  SetBushouTransferMode(true);
  EXPECT_TRUE(CBushou::CompareStation(&castleLord, &marked, false));
  SetBushouTransferMode(false);
  EXPECT_TRUE(CBushou::CompareStation(&marked, &castleLord, true));
  EXPECT_TRUE(CBushou::CompareStationDesc(&castleLord, &marked, true));
}

TEST_F(BushouListOrderTest, LoyaltyMarginOrder) {
  BuildStatuses();
  CBushou& low = world_.Bushou(20);
  CBushou& high = world_.Bushou(21);
  // The factor raises the loyalty of 21 above that of 20, and the smaller margin sorts first.
  high.SetChuuseiFactor(0, 5);
  EXPECT_TRUE(CompareLoyaltyMargin(&low, &high));
  EXPECT_FALSE(CompareLoyaltyMargin(&high, &low));
  EXPECT_TRUE(HasNoLoyalty(&world_.Bushou(1))) << "the lord";
  EXPECT_TRUE(HasNoLoyalty(&world_.Bushou(9))) << "a ronin";
  // Officers without loyalty come after those who have one, even after the higher margin, and are
  // ordered among themselves by id.
  EXPECT_TRUE(CompareLoyaltyMargin(&high, &world_.Bushou(1)));
  EXPECT_TRUE(CompareLoyaltyMargin(&world_.Bushou(1), &world_.Bushou(9)))
      << "two without: lower id";
}

TEST_F(BushouListOrderTest, EqualLoyaltyMarginsPutTheHigherLoyaltyFirst) {
  BuildStatuses();
  CBushou& plain = world_.Bushou(20);
  CBushou& loyal = world_.Bushou(21);
  loyal.SetChuuseiFactor(0, 5);
  const std::int32_t gap = loyal.GetLoyaltyScore() - plain.GetLoyaltyScore();
  ASSERT_GT(gap, 0);
  // The gap goes into a field of four bits, which holds at most 15. A gap of 0 would leave no
  // difference in loyalty to decide the tie, hence the check above.
  ASSERT_LE(gap, 15);
  loyal.SetFlagField(32, 4, gap);  // ambition evens the margins
  // The loyal officer has the higher id, 21 against 20, so his place in front comes from his
  // loyalty and not from an id tie-break.
  EXPECT_TRUE(CompareLoyaltyMargin(&loyal, &plain));
  EXPECT_FALSE(CompareLoyaltyMargin(&plain, &loyal));
  EXPECT_FALSE(CompareLoyaltyMargin(&plain, &plain));
}

// The second argument of IsFreeGeneral decides whether the development officer of a base counts as
// busy: officer 3 is rejected with true and accepted with false once he holds the post of base 4.
TEST_F(BushouListOrderTest, ServingFilters) {
  BuildStatuses();
  EXPECT_TRUE(IsBushouGeneral(&world_.Bushou(6)));
  EXPECT_FALSE(IsBushouGeneral(&world_.Bushou(9)));
  EXPECT_FALSE(IsBushouGeneral(nullptr));
  EXPECT_TRUE(IsFreeGeneral(&world_.Bushou(6), true));
  (world_.Record<CKyoten>(4))->SetKaihatsuBushou(&world_.Bushou(3));
  EXPECT_FALSE(IsFreeGeneral(&world_.Bushou(3), true));
  EXPECT_TRUE(IsFreeGeneral(&world_.Bushou(3), false));
}

}  // namespace

// ---- the orders that carry a value, the clan orders and the builders

namespace {

using IdList = std::vector<std::int32_t>;

// Adds a second clan, 5, with one corps, and a map, and lets tests replace game rules through the
// hooks in listRules. Neither clan has a lord until a test calls MakeLord, which matters to the
// orders that ask for a valid clan.
class BushouListTest : public BushouListOrderTest {
 protected:
  void SetUp() override {
    BushouListOrderTest::SetUp();
    otherClan_ = &world_.Seiryoku(5);
    otherClanCorps_ = world_.Record<CGundan>(3);
    otherClanCorps_->SetSeiryoku(otherClan_);
    // The builders start from the clan, so its corps must be on its list as well as point to it.
    // The corps of clan 5 is not added, as no test here collects from that clan.
    clan_->AddGundan(lordCorps_, false);
    clan_->AddGundan(otherCorps_, false);
    // Each corps holds one base; officers stand at bases 1..13, which are on the map; the
    // residents live at 21 and 22.
    lordCorps_->MemberBases() = {Kyoten(21)};
    otherCorps_->MemberBases() = {Kyoten(22)};
    for (std::int32_t id = 1; id <= 13; ++id) map_.AddKyoten(nullptr, id);
  }

  CKyoten* Kyoten(std::int32_t id) { return world_.Record<CKyoten>(id); }
  // The resident list of a category of the lord corps' base and of the other corps' base.
  GameList<CBushou*>& LordCorpsResidents(std::int32_t category) {
    return (*(Kyoten(21))->Residents(category));
  }
  GameList<CBushou*>& OtherCorpsResidents(std::int32_t category) {
    return (*(Kyoten(22))->Residents(category));
  }
  CMapObject* KyotenObject(std::int32_t id) { return Kyoten(id); }
  // A serving officer of the clan's second corps standing at base kyotenId.
  CBushou& ServingAt(std::int32_t id, std::int32_t kyotenId, CGundan* corps = nullptr) {
    // The null default stands for otherCorps_, because a default argument cannot name a member of
    // the object. The status is set to serving on each call, so a test that needs another status
    // assigns it afterwards.
    CBushou& b = Officer(id, BushouStatus::General, corps != nullptr ? corps : otherCorps_);
    b.location.SetKyoten(Kyoten(kyotenId));
    return b;
  }
  // Names the lord on the clan only; the callers have already put him in one of its corps.
  void MakeLord(CSeiryoku* clan, CBushou& lord) { clan->SetDaimyou(&lord); }
  // Clan a's exchange entry for clan b.
  static void SetExchangeOfficers(CSeiryoku* a, const CSeiryoku* b, CBushou* first,
                                  CBushou* second) {
    // The entry is one-sided: only clan a's record about clan b changes, and the reverse direction
    // needs a second call.
    SeiryokuRelation& relation = *a->GetRelation(b->GetIndex());
    relation.partnerBushou = first;
    relation.ownBushou = second;
  }
  void MakePlayer(CGundan* corps) {
    CGameDate today;
    today.Set(1560, 1, 1, 0);
    // Starts a new game and names the player corps in it. Tests that never call this run without a
    // player clan, which they call watch mode.
    world_.StartGame(today).SetPlayerGundan(corps);
  }
  // A template, because these orders may be objects carrying a value, such as a map object or a
  // clan, which the function pointer taken by SortedIds cannot hold.
  template <class Order>
  IdList Sorted(const IdList& ids, Order order) {
    std::vector<const CBushou*> list;
    for (std::int32_t id : ids) list.push_back(&world_.Bushou(id));
    std::stable_sort(list.begin(), list.end(), order);
    IdList out;
    for (const CBushou* b : list) out.push_back(b->GetIndex());
    return out;
  }
  static IdList Ids(const GameList<CBushou*>& list) {
    IdList out;
    for (const CBushou* b : list) out.push_back(b->GetIndex());
    return out;
  }

  // Built on world_, which as a base class member is constructed before it and destroyed after it.
  fixtures::MapDouble map_{world_};
  CSeiryoku* otherClan_ = nullptr;
  CGundan* otherClanCorps_ = nullptr;
};

// 30 and 32 stand at base 7 and move to the front in their input order, followed by 31 and 33 in
// theirs. Two officers at the object tie, and with a null object nobody counts as being there.
TEST_F(BushouListTest, AtObjectFirstKeepsTheRestInOrder) {
  ServingAt(30, 7);
  ServingAt(31, 8);
  ServingAt(32, 7);
  ServingAt(33, 9);
  EXPECT_EQ(Sorted({31, 30, 33, 32}, CompareAtObjectFirst{KyotenObject(7)}),
            (IdList{30, 32, 31, 33}));
  EXPECT_FALSE(CompareAtObjectFirst{KyotenObject(7)}(&world_.Bushou(30), &world_.Bushou(32)));
  EXPECT_FALSE(CompareAtObjectFirst{nullptr}(&world_.Bushou(30), &world_.Bushou(31)));
}

TEST_F(BushouListTest, HostageIsAtTheObjectWhereHisHolderLordStands) {
  MakeLord(otherClan_, ServingAt(40, 7, otherClanCorps_));
  // He stands at base 9 like officer 42, but the lord of the clan that holds him stands at base 7,
  // and that place counts for a hostage.
  CBushou& hostage = ServingAt(41, 9);
  // Set after ServingAt, which would make him a serving officer again.
  hostage.status = BushouStatus::Hostage;
  hostage.SetHolderSeiryoku(otherClan_);
  ServingAt(42, 9);
  EXPECT_TRUE(CompareAtObjectFirst{KyotenObject(7)}(&hostage, &world_.Bushou(42)));
}

// Among the holders the input order decides, so 32 stays in front of 30. A trait nobody holds,
// such as -1 or 247, leaves the list unchanged.
TEST_F(BushouListTest, HoldersOfTheTraitFirst) {
  ServingAt(30, 1).SetTokusei(111, 1);
  ServingAt(31, 1);
  ServingAt(32, 1).SetTokusei(111, 1);
  EXPECT_EQ(Sorted({31, 32, 30}, CompareHasTokusei{111}), (IdList{32, 30, 31}));
  EXPECT_EQ(Sorted({31, 32, 30}, CompareHasTokusei{-1}), (IdList{31, 32, 30}))
      << "no officer holds trait -1";
  EXPECT_EQ(Sorted({31, 32, 30}, CompareHasTokusei{247}), (IdList{31, 32, 30}));
}

// The values compare as if shifted right by six: 0x3F becomes 0 and 0x40 becomes 1, while 0x40 and
// 0x7F both become 1 and tie. 0x80000000 would be negative and come first if read as signed.
TEST_F(BushouListTest, PackedValuesCompareWithoutTheirLowSixBits) {
  struct Case {
    std::uint32_t a, b;
    bool aFirst, bFirst;
  };
  const Case cases[] = {
      {0x40, 0x7F, false, false},  // same value above the low bits
      {0x3F, 0x40, true, false},   // 0 against 0x40
      {0x80, 0x40, false, true},
      {0x80000000u, 0x40, false, true},  // the whole word counts, unsigned
      {0x0, 0x3F, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ComparePackedValue(c.a, c.b), c.aFirst) << std::hex << c.a << " " << c.b;
    EXPECT_EQ(ComparePackedValue(c.b, c.a), c.bFirst) << std::hex << c.a << " " << c.b;
  }
}

TEST_F(BushouListTest, CourtStandingOrdersNothingInWatchMode) {
  ServingAt(30, 1);
  ServingAt(31, 1);
  ServingAt(32, 1);
  std::vector<std::tuple<const CSeiryoku*, std::int32_t, std::int32_t>> asked;
  // Answers 80 for officer 32, 50 for 31 and 20 for 30, and records each question so that the test
  // can also prove when none was asked.
  world_.Contract().listRules.courtStanding = [&](const CSeiryoku* clan, const CBushou* b,
                                                  std::int32_t flag) {
    asked.emplace_back(clan, b->GetIndex(), flag);
    return b->GetIndex() == 32 ? 80 : (b->GetIndex() == 31 ? 50 : 20);
  };
  EXPECT_EQ(Sorted({30, 31, 32}, CompareCourtStanding), (IdList{30, 31, 32})) << "no game loaded";
  CGameDate today;
  world_.StartGame(today);
  EXPECT_EQ(Sorted({30, 31, 32}, CompareCourtStanding), (IdList{30, 31, 32})) << "no player clan";
  // Without a player clan the order does not ask for standings at all, rather than asking and
  // ignoring the answers.
  EXPECT_TRUE(asked.empty());
  MakePlayer(otherClanCorps_);
  EXPECT_EQ(Sorted({30, 31, 32}, CompareCourtStanding), (IdList{32, 31, 30}));
  ASSERT_FALSE(asked.empty());
  for (const auto& [clan, id, flag] : asked) {
    // The officers serve clan 2, yet the standing is asked for the clan of the player, 5.
    EXPECT_EQ(clan, otherClan_) << "the player clan's standing";
    EXPECT_EQ(flag, 1);
  }
}

// The stronger clan comes first. Officer 32 has no clan and ties with 31 in both directions. Clan
// 2 has no lord here and its power is compared all the same, unlike in the clan order below.
TEST_F(BushouListTest, ClanPowerNeedsBothClans) {
  MakeLord(otherClan_, ServingAt(40, 7, otherClanCorps_));
  ServingAt(30, 1);                   // clan 2, power 10
  ServingAt(31, 1, otherClanCorps_);  // clan 5, power 90
  Officer(32, BushouStatus::Ronin);   // ronin without corps
  world_.Contract().listRules.kokuryoku = [&](const CSeiryoku* clan) {
    return clan == otherClan_ ? 90 : 10;
  };
  EXPECT_TRUE(CompareClanPower(&world_.Bushou(31), &world_.Bushou(30)));
  EXPECT_FALSE(CompareClanPower(&world_.Bushou(30), &world_.Bushou(31)));
  EXPECT_FALSE(CompareClanPower(&world_.Bushou(31), &world_.Bushou(32)));
  EXPECT_FALSE(CompareClanPower(&world_.Bushou(32), &world_.Bushou(31)));
}

TEST_F(BushouListTest, ClanOrderKeys) {
  MakeLord(clan_, ServingAt(1, 1, lordCorps_));
  MakeLord(otherClan_, ServingAt(40, 7, otherClanCorps_));
  CSeiryoku& lordless = world_.Seiryoku(1);
  CGundan* lordlessCorps = world_.Record<CGundan>(9);
  lordlessCorps->SetSeiryoku(&lordless);
  ServingAt(30, 1);                   // clan 2
  ServingAt(31, 1, otherClanCorps_);  // clan 5
  ServingAt(32, 1, lordlessCorps);    // clan 1 without a lord: no valid clan
  Officer(33, BushouStatus::Ronin);   // no clan
  ServingAt(34, 2);                   // clan 2 as well
  // Clans go by their index, 2 before 5. Officer 32 is in clan 1, the lowest index, but without a
  // lord that clan does not count, so he ties with the ronin at the end and they keep their input
  // order.
  EXPECT_EQ(Sorted({33, 32, 31, 34, 30}, CompareBushouClan), (IdList{34, 30, 31, 33, 32}));
  MakePlayer(otherClanCorps_);
  // The player's clan moves to the front although its index is the higher one.
  EXPECT_EQ(Sorted({33, 32, 31, 34, 30}, CompareBushouClan), (IdList{31, 34, 30, 33, 32}));
}

TEST_F(BushouListTest, ClanAndBaseOrderRanksTheLordsPlaceThenBaseThenStatus) {
  MakeLord(clan_, ServingAt(1, 6, lordCorps_));
  world_.SetMapObjectSeiryoku(KyotenObject(6), clan_);
  world_.SetMapObjectSeiryoku(KyotenObject(3), clan_);
  world_.SetMapObjectSeiryoku(KyotenObject(8), clan_);
  ServingAt(30, 8);
  ServingAt(31, 6);  // where the lord stands
  ServingAt(32, 3);
  ServingAt(33, 6).status = BushouStatus::Prisoner;  // a prisoner at the lord's place: not serving
  ServingAt(34, 3).SetHeir(1);                       // ranks above 32 only by status
  ServingAt(35, 6, otherClanCorps_);                 // other clan without lord: after clan 2
  // 1 and 31 lead because they serve where the lord stands. Base 3 follows, with the heir 34
  // before 32. The prisoner 33 gets no benefit from the lord's place and sorts by his base number
  // 6, between bases 3 and 8, and the other clan ends the list.
  EXPECT_EQ(Sorted({30, 31, 32, 33, 34, 35, 1}, CompareBushouClanAndBase),
            (IdList{1, 31, 34, 32, 33, 30, 35}));
}

TEST_F(BushouListTest, MitsudanChanceThenIntelligenceThenId) {
  CBushou& held = ServingAt(50, 1);
  ServingAt(30, 1).chiryaku = 40;
  ServingAt(31, 1).chiryaku = 70;
  ServingAt(32, 1).chiryaku = 40;
  ServingAt(33, 1).chiryaku = 90;
  const CBushou* heldSeen = nullptr;
  world_.Contract().listRules.mitsudanChance = [&](const CBushou* a, const CBushou* b,
                                                   std::int32_t flag) {
    heldSeen = a;
    EXPECT_EQ(flag, 0);
    // Officer 33 has the highest intelligence but the lowest chance and so comes last. The others
    // tie at 60: 31 leads with 70, and 30 and 32, both at 40, go by id although 32 comes first in
    // the input.
    return b->GetIndex() == 33 ? 10 : 60;
  };
  EXPECT_EQ(Sorted({33, 32, 30, 31}, CompareMitsudanChance{&held}), (IdList{31, 30, 32, 33}));
  EXPECT_EQ(heldSeen, &held);
}

// The keys are compared only between officers targeted by the same order. 30, 32 and 33 share one,
// 31 has another, and 34 has none.
TEST_F(BushouListTest, MitsudanTargetTreatsDifferentOrdersAsEqual) {
  CMeirei* first = world_.Registry().AddOrder(100);
  CMeirei* second = world_.Registry().AddOrder(101);
  std::map<std::int32_t, CMeirei*> targeted = {{30, first}, {31, second}, {32, first}, {33, first}};
  const CGundan* corpsSeen = nullptr;
  world_.Contract().listRules.orderTargeting = [&](const CGundan* corps,
                                                   const CBushou* b) -> CMeirei* {
    corpsSeen = corps;
    const auto it = targeted.find(b->GetIndex());
    return it == targeted.end() ? nullptr : it->second;
  };
  CBushou& a = ServingAt(30, 1);
  CBushou& b = ServingAt(31, 1);
  CBushou& c = ServingAt(32, 1);
  CBushou& d = ServingAt(33, 1);
  CBushou& free = ServingAt(34, 1);
  a.hanshin = 90;
  b.hanshin = 10;
  const CompareMitsudanTarget order{otherClanCorps_};
  EXPECT_TRUE(order(&b, &free)) << "targeted before untargeted, whatever the hanshin";
  EXPECT_FALSE(order(&free, &b));
  // A hanshin of 90 against 10 would decide this pair under one order; under two different orders
  // it is not looked at.
  EXPECT_FALSE(order(&a, &b)) << "different orders";
  EXPECT_FALSE(order(&b, &a));
  EXPECT_EQ(corpsSeen, otherClanCorps_);
  // Same order: higher hanshin, then lower loyalty margin, then lower id.
  EXPECT_TRUE(order(&a, &c));
  // Levels the first key so that the loyalty margin decides; the factor then raises the margin of
  // c above that of a.
  c.hanshin = 90;
  c.SetChuuseiFactor(0, 5);
  // If the factor did not raise the loyalty, the next check would pass on the lower id alone, so
  // the test stops here in that case.
  ASSERT_GT(c.GetLoyaltyScore(), a.GetLoyaltyScore());
  EXPECT_TRUE(order(&a, &c)) << "lower margin first";
  d.hanshin = 90;
  EXPECT_TRUE(order(&a, &d)) << "equal margins: lower id";
  EXPECT_FALSE(order(&d, &a));
}

// The aptitude is seiji times 100 plus the trait values: trait 24 adds 10, 25 adds 20 and 27 takes
// away 30. So 50 gives 50 * 110 = 5500 with trait 24, 50 * 70 = 3500 with 27, and 50 * 100 = 5000
// with all three.
TEST_F(BushouListTest, BugyoAptitudeWeighsTheDevelopmentTraits) {
  SetParam(ParamId::NAISEI_H07_BUGYO_CHISUIKOUSYA, 10);
  SetParam(ParamId::NAISEI_H07_BUGYO_RISYOKUTATSUJIN, 20);
  SetParam(ParamId::NAISEI_H07_BUGYO_GAIKOUJYUTSU, 30);
  struct Case {
    std::int32_t seiji;
    std::vector<std::int32_t> traits;
    std::int32_t aptitude;
  };
  const Case cases[] = {
      {50, {}, 5000},   {50, {24}, 5500},         {50, {25}, 6000},
      {50, {27}, 3500}, {50, {24, 25, 27}, 5000}, {1, {24}, 110},
  };
  std::int32_t id = 60;
  for (const Case& c : cases) {
    // Each row gets a new officer, since the traits of an earlier row would otherwise stay set and
    // count again.
    CBushou& b = ServingAt(id++, 1);
    b.seiji = static_cast<std::int8_t>(c.seiji);
    for (std::int32_t t : c.traits) b.SetTokusei(t, 1);
    // The expected figures are worked out from the plain value, so the getter must return exactly
    // that.
    ASSERT_EQ(b.GetSeiji(), c.seiji);
    EXPECT_EQ(GetBugyoAptitude(&b), c.aptitude)
        << "seiji " << c.seiji << ", " << c.traits.size() << " traits";
  }
  // 60 and 64 both reach 5000 and keep their input order.
  EXPECT_EQ(Sorted({60, 61, 62, 63, 64, 65}, CompareBugyoAptitude),
            (IdList{62, 61, 60, 64, 63, 65}));
}

TEST_F(BushouListTest, AttitudeGainOrdersNothingWithoutPlayerOrClan) {
  ServingAt(30, 1);
  ServingAt(31, 1);
  ServingAt(32, 1);
  world_.Contract().listRules.attitudeToPlayer = [&](const CSeiryoku*, const CSeiryoku*) {
    return 3;
  };
  world_.Contract().listRules.friendship = [&](const CSeiryoku*, const CSeiryoku*) { return 40; };
  // Receives the current attitude of 3 from the first hook and answers with the projected one, 70,
  // 50 or 30. The expectations inside also fix the argument order: the target clan first, then the
  // player's clan.
  world_.Contract().listRules.projectedAttitude = [&](const CSeiryoku* clan,
                                                      const CSeiryoku* player, const CBushou* b,
                                                      std::int32_t attitude, std::int32_t flag) {
    EXPECT_EQ(clan, otherClan_);
    EXPECT_EQ(player, clan_);
    EXPECT_EQ(attitude, 3);
    EXPECT_EQ(flag, 1);
    return b->GetIndex() == 31 ? 70 : (b->GetIndex() == 32 ? 30 : 50);
  };
  EXPECT_EQ(Sorted({30, 31, 32}, CompareAttitudeGain{otherClan_}), (IdList{30, 31, 32}))
      << "watch mode";
  MakePlayer(otherCorps_);
  EXPECT_EQ(Sorted({30, 31, 32}, CompareAttitudeGain{nullptr}), (IdList{30, 31, 32})) << "no clan";
  // The starting attitude is the same for all three, so the highest projected value gives the
  // greatest gain and comes first.
  EXPECT_EQ(Sorted({32, 30, 31}, CompareAttitudeGain{otherClan_}), (IdList{31, 30, 32}));
  EXPECT_FALSE(CompareAttitudeGain{otherClan_}(&world_.Bushou(30), &world_.Bushou(30)));
}

// The distance in map units is divided by the speed times 1024 and rounded down: 50 cells at 12 a
// day is 4.16, so 4 days. A speed of 0 would make the divisor 0, which is replaced by 1 and yields
// 50 * 1024.
TEST_F(BushouListTest, TravelTimeToTheTargetIsInMapCellsADay) {
  constexpr std::int32_t kCell = 1024;
  map_.Of(Kyoten(1)).point = {0, 0};
  // The points form right triangles, 30-40-50 and 6-8-10, so the distances come out as whole
  // cells.
  map_.Of(Kyoten(2)).point = {30 * kCell, 40 * kCell};  // 50 cells from base 1
  map_.Of(Kyoten(3)).point = {6 * kCell, 8 * kCell};    // 10 cells from base 1
  ServingAt(30, 2);
  ServingAt(31, 3);
  ServingAt(32, 1);
  const MapPoint home{0, 0};
  const struct {
    const char* what;
    std::int32_t officer;
    std::optional<MapPoint> target;
    std::int32_t speed, days;
  } cases[] = {
      {"no target", 30, std::nullopt, 5, -2},
      {"50 cells at 5 a day", 30, home, 5, 10},
      {"50 cells at the officers' 12 a day", 30, home, 12, 4},
      {"10 cells at 5 a day", 31, home, 5, 2},
      {"a day begun is not counted", 31, home, 3, 3},
      {"at the target", 32, home, 5, 0},
      {"a speed of 0 divides by one map unit", 30, home, 0, 50 * kCell},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetTravelTimeToTarget(&world_.Bushou(c.officer), c.target, c.speed), c.days)
        << c.what;
  // Without a target all three get -2 and tie, so the order stays as given.
  EXPECT_EQ(Sorted({30, 31, 32}, CompareTravelTime{std::nullopt, 5}), (IdList{30, 31, 32}));
  EXPECT_EQ(Sorted({30, 31, 32}, CompareTravelTime{home, 5}), (IdList{32, 31, 30}));
  // Now measured from base 2: officer 30 needs 0 days, 31 has 40 cells and needs 8, and 32 has 50
  // cells and needs 10.
  EXPECT_EQ(Sorted({30, 31, 32}, CompareTravelTime{MapPoint{30 * kCell, 40 * kCell}, 5}),
            (IdList{30, 31, 32}));
}

// An officer counts as development officer only when the base he stands at names him. Officer 32
// is named by base 6 but stands at base 5, so he is not found, and the null entry in the list is
// skipped.
TEST_F(BushouListTest, DevelopmentOfficerFiltersAndPost) {
  CBushou& worker = ServingAt(30, 4);
  CBushou& other = ServingAt(31, 4);
  CBushou& elsewhere = ServingAt(32, 5);
  (Kyoten(4))->SetKaihatsuBushou(&worker);
  (Kyoten(6))->SetKaihatsuBushou(&elsewhere);  // the post of a base where he is not
  GameList<CBushou*> list = {&other, nullptr, &elsewhere, &worker};
  EXPECT_TRUE(AnyKaihatsuBushou(list));
  EXPECT_EQ(FindKaihatsuBushou(list), &worker);
  // Removes the worker, who was put last for this purpose; the remaining entries must give no
  // result.
  list.pop_back();
  EXPECT_FALSE(AnyKaihatsuBushou(list));
  EXPECT_EQ(FindKaihatsuBushou(list), nullptr);

  // He stands at base 4 but does not hold its post, so the worker's entry must survive the call.
  // The same goes for the post of base 6, which its holder does not stand at.
  ClearKaihatsuPost(&other);
  ClearKaihatsuPost(&elsewhere);
  ClearKaihatsuPost(nullptr);
  EXPECT_EQ(AsKyoten(KyotenObject(4))->GetKaihatsuBushou(), &worker);
  EXPECT_EQ(AsKyoten(KyotenObject(6))->GetKaihatsuBushou(), &elsewhere);
  ClearKaihatsuPost(&worker);
  EXPECT_EQ(AsKyoten(KyotenObject(4))->GetKaihatsuBushou(), nullptr);
  EXPECT_FALSE(worker.IsKaihatsuBushou());
}

TEST_F(BushouListTest, TokuseiLearnersAmongTheClansResidents) {
  LordCorpsResidents(0) = {&ServingAt(30, 1), &ServingAt(31, 1)};
  OtherCorpsResidents(0) = {&ServingAt(32, 2)};
  // He would be accepted if asked, so his absence from both the result and the record shows that
  // category 1 is not read.
  OtherCorpsResidents(1) = {&ServingAt(33, 2)};  // category 1: not asked
  std::vector<std::pair<std::int32_t, std::int32_t>> asked;
  world_.Contract().listRules.canLearnTokusei = [&](const CBushou* b, std::int32_t t,
                                                    std::int32_t flag) {
    EXPECT_EQ(t, 12);
    asked.emplace_back(b->GetIndex(), flag);
    return b->GetIndex() != 31;
  };
  // The entry put in beforehand must be gone afterwards; the builders that clear their output are
  // checked this way.
  GameList<CBushou*> out = {&world_.Bushou(99)};
  EXPECT_EQ(CollectTokuseiLearners(clan_, 12, out), 2);
  EXPECT_EQ(Ids(out), (IdList{30, 32}));
  // Each resident is asked once, in the order of corps and bases, with flag 0. Officer 31 is asked
  // and refused.
  EXPECT_EQ(asked, (std::vector<std::pair<std::int32_t, std::int32_t>>{{30, 0}, {31, 0}, {32, 0}}));
  EXPECT_EQ(CollectTokuseiLearners(nullptr, 12, out), 0);
  EXPECT_TRUE(out.empty());
}

// A candidate must be a serving, unmarried man who is neither the lord nor his kin, and the clan
// must have a maiden he could marry, which his own mother is not.
TEST_F(BushouListTest, HusbandCandidates) {
  CBushou& lord = ServingAt(1, 1, lordCorps_);
  MakeLord(clan_, lord);
  CBushou& plain = ServingAt(30, 1);
  CBushou& woman = ServingAt(31, 1);
  woman.SetFemale(1);
  CBushou& married = ServingAt(32, 1);
  married.SetSpouse(&woman);
  CBushou& kin = ServingAt(33, 1);
  kin.lineage = lord.lineage;
  CBushou& ronin = ServingAt(34, 1);
  ronin.status = BushouStatus::Ronin;
  CBushou& son = ServingAt(35, 1);
  CBushou& maiden = Officer(36, BushouStatus::Hime);
  maiden.SetFemale(1);
  son.SetMother(&maiden);
  // All of them live at the same base, so whoever is missing from the result was filtered out and
  // not overlooked.
  LordCorpsResidents(0) = {&lord, &plain, &woman, &married, &kin, &ronin, &son};
  GameList<CBushou*> out = {&world_.Bushou(99)};
  EXPECT_EQ(CollectHusbandCandidates(clan_, out), 0) << "no maidens";
  EXPECT_TRUE(out.empty());
  clan_->AddHime(&maiden);
  EXPECT_EQ(CollectHusbandCandidates(clan_, out), 1) << "the only maiden is the son's mother";
  EXPECT_EQ(Ids(out), (IdList{30}));
  // With a second maiden, officer 35 has a bride who is not his mother and becomes a candidate.
  CBushou& second = Officer(37, BushouStatus::Hime);
  second.SetFemale(1);
  clan_->AddHime(&second);
  EXPECT_EQ(CollectHusbandCandidates(clan_, out), 2);
  EXPECT_EQ(Ids(out), (IdList{30, 35}));
}

// Puts a groom and eight women slots on one clan's maiden list, most of them with a single reason
// to be refused. 46 is the plain maiden, and the tests compare who is left.
class BrideCandidatesTest : public BushouListTest {
 protected:
  void SetUp() override {
    BushouListTest::SetUp();
    groom_ = &ServingAt(30, 1);
    for (std::int32_t id = 40; id <= 46; ++id) {
      CBushou& w = Officer(id, BushouStatus::Hime, otherCorps_);
      w.SetFemale(1);
      w.location.SetKyoten(Kyoten(1));
      clan_->AddHime(&w);
    }
    // 40, 41 and 42 become the groom's mother, daughter and adopted daughter, the three family
    // ties that the search refuses.
    groom_->SetMother(&world_.Bushou(40));
    world_.Bushou(41).SetFather(groom_);
    world_.Bushou(42).SetAdoptiveParent(groom_);
    // Changed after AddHime, so she is still on the clan's maiden list and has to be refused for
    // her status.
    world_.Bushou(43).status = BushouStatus::Prisoner;                   // prisoner
    world_.Bushou(44).status = BushouStatus::General;                    // serving woman
    world_.Bushou(45).SetFemale(0);                                      // not a woman
    CBushou& serving = Officer(47, BushouStatus::General, otherCorps_);  // serving woman at base 2
    serving.SetFemale(1);
    serving.location.SetKyoten(Kyoten(2));
    clan_->AddHime(&serving);
  }
  // Collects once with a list and once with a null list, and both calls must return the same
  // count. The preset entry 99 must not survive.
  IdList Brides(bool skipFamily) {
    GameList<CBushou*> out = {&world_.Bushou(99)};
    const std::int32_t n = CollectBrideCandidates(groom_, &out, skipFamily);
    EXPECT_EQ(n, static_cast<std::int32_t>(out.size()));
    EXPECT_EQ(CollectBrideCandidates(groom_, nullptr, skipFamily), n) << "counting only";
    return Ids(out);
  }
  CBushou* groom_ = nullptr;
};

TEST_F(BrideCandidatesTest, FamilyAndPrisonersAreSkipped) {
  EXPECT_EQ(Brides(false), (IdList{44, 46, 47}));
  // With true the family check is left out, so mother and daughters are returned too; the prisoner
  // 43 and the man 45 stay refused.
  EXPECT_EQ(Brides(true), (IdList{40, 41, 42, 44, 46, 47}));
}

TEST_F(BrideCandidatesTest, LimitedChoiceKeepsMaidensAndWomenAtActiveBases) {
  CSystemOptions& options = CSystemConfig::GetInstance().GetOptions();
  const std::int32_t saved = options.Get(CWorld::kOptionUnwedWide);
  options.Set(CWorld::kOptionUnwedWide, 1);
  world_.SetInactive(Kyoten(1));
  // The maiden 46 stands at the same inactive base and is kept, so under this option the base
  // matters only for women who serve.
  EXPECT_EQ(Brides(false), (IdList{46, 47})) << "44 serves at an inactive base";
  world_.SetActive(Kyoten(1));
  EXPECT_EQ(Brides(false), (IdList{44, 46, 47}));
  // The options are a singleton that outlives the fixture. A failed EXPECT does not end the test,
  // so this line is still reached.
  options.Set(CWorld::kOptionUnwedWide, saved);
}

TEST_F(BrideCandidatesTest, ExchangeOfficersInEitherDirectionAreSkipped) {
  // Exchange entries are looked up only for clans in play, so both clans must be listed for the
  // entries below to count.
  world_.SetSeiryokuInPlay({clan_, otherClan_});
  // Officer 44 is named as clan 2's own officer in its entry for clan 5, and 46 as the partner's
  // officer in clan 5's entry for clan 2. Both directions have to be searched to find the two.
  SetExchangeOfficers(clan_, otherClan_, nullptr, &world_.Bushou(44));
  SetExchangeOfficers(otherClan_, clan_, &world_.Bushou(46), nullptr);
  EXPECT_EQ(Brides(false), (IdList{47}));
  CSeiryoku& outside = world_.Seiryoku(9);  // not in the world's clan list
  // Officer 47 is named here as well but stays a candidate, because clan 9 is not in play.
  SetExchangeOfficers(clan_, &outside, &world_.Bushou(47), nullptr);
  EXPECT_EQ(Brides(false), (IdList{47}));
}

TEST_F(BrideCandidatesTest, NoClanNoCandidates) {
  Officer(31, BushouStatus::Ronin);
  GameList<CBushou*> out = {&world_.Bushou(99)};
  EXPECT_EQ(CollectBrideCandidates(&world_.Bushou(31), &out, false), 0);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(CollectBrideCandidates(nullptr, nullptr, false), 0);
}

// An order moves its officers out when it is of kind 7, has both links, and its first target is a
// base of a corps other than its own. From the third row on, each row breaks one of these
// conditions.
TEST_F(BushouListTest, OutgoingMoversOfOrdersToBasesOfOtherCorps) {
  struct Case {
    const char* what;
    std::int32_t kind;
    bool linked;
    std::int32_t target;  // base id, -1 for none
    CGundan* targetCorps;
    bool moves;
  };
  const Case cases[] = {
      {"to another corps", 7, true, 10, otherClanCorps_, true},
      {"to a base of the same clan's other corps", 7, true, 11, lordCorps_, true},
      {"to its own corps", 7, true, 12, otherCorps_, false},
      {"to a base without corps", 7, true, 13, nullptr, false},
      {"without both links", 7, false, 10, otherClanCorps_, false},
      {"of another kind", 9, true, 10, otherClanCorps_, false},
      {"without target", 7, true, -1, otherClanCorps_, false},
  };
  GameList<CBushou*> out = {&world_.Bushou(99)};
  // This builder appends instead of clearing, so 99 stays at the front, and the returned number is
  // the size of the whole list: 1 + 2 * 2 = 5.
  IdList expected = {99};
  std::int32_t registry = 200, officer = 60;
  for (const Case& c : cases) {
    CMeirei* order = world_.Registry().AddOrder(registry++);
    world_.Contract().GundanMeirei(otherCorps_).push_back(order);
    world_.Contract().SetMeireiKind(order, c.kind);
    world_.Contract().SetMeireiLinks(order, c.linked);
    if (c.target >= 0) {
      CEntityRef ref;
      ref.SetKyoten(Kyoten(c.target));
      world_.Contract().SetMeireiFirstTarget(order, ref);
      (KyotenObject(c.target))->SetGundan(c.targetCorps);
    }
    // Each order gets its own two officers, 60 and 61 for the first row, so the ids in the result
    // tell which rows were taken.
    world_.Contract().MeireiOfficers(order) = {&world_.Bushou(officer),
                                               &world_.Bushou(officer + 1)};
    if (c.moves) {
      expected.push_back(officer);
      expected.push_back(officer + 1);
    }
    officer += 2;
  }
  EXPECT_EQ(CollectOutgoingMovers(otherCorps_, out), static_cast<std::int32_t>(expected.size()));
  EXPECT_EQ(Ids(out), expected) << "appended after what the list held";
  EXPECT_EQ(CollectOutgoingMovers(lordCorps_, out), static_cast<std::int32_t>(expected.size()))
      << "no orders";
}

// The lord and the ronin are left out in both calls. With the last argument false, officer 31
// drops out as well because nothing better is found for him; with true he is kept.
TEST_F(BushouListTest, KahouRecipients) {
  CBushou& lord = ServingAt(1, 1, lordCorps_);
  MakeLord(clan_, lord);
  CBushou& ronin = ServingAt(34, 1);
  ronin.status = BushouStatus::Ronin;
  LordCorpsResidents(0) = {&lord, &ServingAt(30, 1), &ronin};
  OtherCorpsResidents(0) = {&ServingAt(31, 2), &ServingAt(32, 2)};
  world_.Contract().listRules.betterKahou = [&](const CBushou* b, std::int32_t threshold,
                                                bool allClans) {
    EXPECT_EQ(threshold, 25);
    EXPECT_FALSE(allClans);
    return b->GetIndex() == 31 ? 0 : 2;
  };
  GameList<CBushou*> out = {&world_.Bushou(99)};
  EXPECT_EQ(CollectKahouRecipients(clan_, out, 25, false), 2);
  EXPECT_EQ(Ids(out), (IdList{30, 32}));
  EXPECT_EQ(CollectKahouRecipients(clan_, out, 25, true), 3);
  EXPECT_EQ(Ids(out), (IdList{30, 31, 32}));
}

TEST_F(BushouListTest, ClanTraitCandidates) {
  CBushou& lord = ServingAt(1, 1, lordCorps_);
  MakeLord(clan_, lord);
  CBushou& a = ServingAt(30, 1);
  CBushou& b = ServingAt(31, 1);
  CBushou& c = ServingAt(32, 2);
  LordCorpsResidents(0) = {&lord, &a, &b};
  // Being listed twice must not put him in the result twice.
  OtherCorpsResidents(0) = {&c, &a};  // a is listed at both bases
  for (std::int32_t t : {90, 95, 96, 97, 98})
    world_.Record<CTokusei>(t)->category = static_cast<std::int8_t>(7);
  world_.Record<CTokusei>(80)->category = static_cast<std::int8_t>(6);
  // Pairs of officer and trait that the hook accepts. The lord is accepted for 98 on purpose, so
  // his absence shows a rule of the builder itself.
  std::set<std::pair<std::int32_t, std::int32_t>> receivable = {
      {30, 98}, {31, 95}, {32, 80}, {1, 98}};
  world_.Contract().listRules.canReceiveRankTrait = [&](const CBushou* o, std::int32_t t) {
    return receivable.count({o->GetIndex(), t}) != 0;
  };
  GameList<CBushou*> out = {&world_.Bushou(99)};
  EXPECT_EQ(CollectClanTraitCandidates(clan_, out), 0) << "the clan offers no trait";
  EXPECT_TRUE(out.empty());
  // Officer 31 could receive 95, and it has the same category as 98, so only the exclusion of this
  // id explains the empty result. Officer 32 could receive 80, which fails by its category.
  clan_->AddTokuseiValue(95, 5);  // excluded id
  clan_->AddTokuseiValue(80, 5);  // not a rank trait
  EXPECT_EQ(CollectClanTraitCandidates(clan_, out), 0);
  clan_->AddTokuseiValue(98, 1);
  EXPECT_EQ(CollectClanTraitCandidates(clan_, out), 1);
  EXPECT_EQ(Ids(out), (IdList{30})) << "once, and never the lord";
  // The hook captured the set by reference, so the new pair takes effect in the next call.
  receivable.insert({32, 98});
  EXPECT_EQ(CollectClanTraitCandidates(clan_, out), 2);
  EXPECT_EQ(Ids(out), (IdList{30, 32}));
}

}  // namespace
