// The cursors over the residents, orders and units of the bases of a corps and of a clan.
#include "game/world/world_cursors.h"

#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/test_world.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/tribes/kokujin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace {

using fixtures::TestWorld;

// Walks a cursor to its end and returns what it yielded. The begin cursor is taken by value, so
// the caller's cursor does not move. The element type is what dereferencing gives, without
// reference and const, so one helper serves officers, orders, units, bases and tribes.
template <class Cursor>
auto Collect(Cursor begin, const Cursor& end) {
  std::vector<std::remove_cv_t<std::remove_reference_t<decltype(*begin)>>> seen;
  for (; begin != end; ++begin) seen.push_back(*begin);
  return seen;
}

// The helpers return pointers into the one world of the test. The same id always gives the same
// address, which is why expected lists can be compared by pointer.
class WorldCursorsTest : public ::testing::Test {
 protected:
  CBushou* B(std::int32_t id) { return &world_.Bushou(id); }
  CKyoten* Base(std::int32_t id) { return world_.Record<CKyoten>(id); }
  CGundan* Corps(std::int32_t id) { return world_.Record<CGundan>(id); }
  CButai* Unit(std::int32_t id) { return world_.Record<CButai>(id); }
  CKokujin* Tribe(std::int32_t id) { return world_.Record<CKokujin>(id); }

  TestWorld world_;
};

// For category 0 the walk gives the base's list 1, 2, then officer 10 of unit 0, then 30 and 31 of
// the away order. Officer 40 of the staying order must not appear, and unit 1, which has no
// officers in that list, is passed over.
TEST_F(WorldCursorsTest, BaseResidentsAreItsListThenItsUnitsThenItsAwayOrders) {
  CKyoten* base = Base(5);
  (*base->Residents(0)) = {B(1), B(2)};
  (*base->Residents(1)) = {B(3)};
  base->Units() = {Unit(0), Unit(1)};
  (Unit(0))->Officers() = {B(10)};
  (Unit(0))->Members() = {B(20)};
  (Unit(1))->Members() = {B(21)};
  CMeirei* away = world_.Registry().AddOrder(100);
  CMeirei* staying = world_.Registry().AddOrder(101);
  base->AwayOrders() = {away};
  base->StayingOrders() = {staying};
  world_.Contract().MeireiOfficers(away) = {B(30), B(31)};
  world_.Contract().MeireiOfficers(staying) = {B(40)};

  EXPECT_EQ(Collect(KyotenResidentsBegin(base, 0), KyotenResidentsEnd(base, 0)),
            (std::vector<CBushou*>{B(1), B(2), B(10), B(30), B(31)}));
  // Other categories take the units' further lists and never the orders.
  EXPECT_EQ(Collect(KyotenResidentsBegin(base, 1), KyotenResidentsEnd(base, 1)),
            (std::vector<CBushou*>{B(3), B(20), B(21)}));
  // Nothing was placed at base 6, so begin must already equal end; a loop would otherwise read an
  // element that does not exist.
  EXPECT_TRUE(KyotenResidentsBegin(Base(6), 0) == KyotenResidentsEnd(Base(6), 0));
}

// Base 2 has a resident only in category 1 and the third entry is null, so a walk over category 0
// has to step over two entries in a row between officers 2 and 3.
TEST_F(WorldCursorsTest, CorpsResidentsGoBaseByBaseAndCount) {
  (Corps(1))->MemberBases() = {Base(1), Base(2), nullptr, Base(3)};
  (*(Base(1))->Residents(0)) = {B(1), B(2)};
  (*(Base(3))->Residents(0)) = {B(3)};
  (*(Base(2))->Residents(1)) = {B(9)};  // another category
  const GundanResidentCursor begin = GundanResidentsBegin(Corps(1), 0);
  const GundanResidentCursor end = GundanResidentsEnd(Corps(1), 0);
  EXPECT_EQ(Collect(begin, end), (std::vector<CBushou*>{B(1), B(2), B(3)}));
  EXPECT_EQ(GundanResidentCursor::Count(begin, end), 3);
  EXPECT_EQ(*begin, B(1));  // counting stepped a copy
  // A corps without member bases yields nothing.
  EXPECT_TRUE(GundanResidentsBegin(Corps(2), 0) == GundanResidentsEnd(Corps(2), 0));
}

// Order 1 is also put in the away list of base 2. If that list were walked too, the order would
// come out twice and the comparison with the three orders would fail.
TEST_F(WorldCursorsTest, CorpsOrdersGoBaseByBaseSkippingNullAndEmptyBases) {
  std::vector<CMeirei*> orders;
  for (std::int32_t id = 0; id < 3; ++id) orders.push_back(world_.Registry().AddOrder(200 + id));
  (Corps(5))->MemberBases() = {Base(1), nullptr, Base(2), Base(3)};
  (Base(1))->StayingOrders() = {orders[0], orders[1]};
  (Base(3))->StayingOrders() = {orders[2]};
  (Base(2))->AwayOrders() = {orders[1]};  // the other list is not walked
  const GundanOrderCursor begin = GundanBaseOrdersBegin(Corps(5));
  const GundanOrderCursor end = GundanBaseOrdersEnd(Corps(5));
  EXPECT_EQ(Collect(begin, end), orders);
  EXPECT_EQ(GundanOrderCursor::Count(begin, end), 3);
  // Member bases that all have empty lists: the begin cursor is at its end at once.
  (Corps(6))->MemberBases() = {nullptr, Base(2), Base(4)};
  // The begin cursor has to look for its first element when it is made. If it waited for the first
  // step, it would differ from end here and be read on a null base.
  EXPECT_TRUE(GundanBaseOrdersBegin(Corps(6)) == GundanBaseOrdersEnd(Corps(6)));
}

// Gives clan 3 three corps, of which the middle one has no bases. Every clan walk in these tests
// thus has to cross an empty corps between bases 2 and 3.
class SeiryokuCursorsTest : public WorldCursorsTest {
 protected:
  void SetUp() override {
    clan_ = &world_.Seiryoku(3);
    // The order in which the corps are added is the order of the clan's list, and the expected
    // results below rely on it.
    clan_->AddGundan(Corps(10), false);  // member bases 1, 2
    clan_->AddGundan(Corps(11), false);  // no member bases
    clan_->AddGundan(Corps(12), false);  // member bases 3, 4
    (Corps(10))->MemberBases() = {Base(1), Base(2)};
    (Corps(12))->MemberBases() = {Base(3), Base(4)};
  }

  CSeiryoku* clan_ = nullptr;
};

TEST_F(SeiryokuCursorsTest, ResidentsFollowTheCorpsListThenEachCorpsBases) {
  (*(Base(2))->Residents(0)) = {B(2)};
  (*(Base(4))->Residents(0)) = {B(4), B(5)};
  (*(Base(3))->Residents(1)) = {B(6)};
  (Base(3))->Units() = {Unit(7)};
  (Unit(7))->Officers() = {B(7)};
  (Unit(7))->Members() = {B(8)};
  // Base 2 gives officer 2, base 3 gives only officer 7 from its unit, and base 4 gives 4 and 5. A
  // base's units come before the next base's list, not after all lists.
  EXPECT_EQ(Collect(clan_->BushouBegin(0), clan_->BushouEnd(0)),
            (std::vector<CBushou*>{B(2), B(7), B(4), B(5)}));
  EXPECT_EQ(Collect(clan_->BushouBegin(1), clan_->BushouEnd(1)),
            (std::vector<CBushou*>{B(6), B(8)}));
  EXPECT_EQ(SeiryokuResidentCursor::Count(clan_->BushouBegin(0), clan_->BushouEnd(0)), 4);
  // The category lists leave the units out.
  EXPECT_EQ(Collect(clan_->ResidentListsBegin(0), clan_->ResidentListsEnd(0)),
            (std::vector<CBushou*>{B(2), B(4), B(5)}));
  // A unit's further list stands for every category but 0.
  EXPECT_EQ(Collect(clan_->BushouBegin(3), clan_->BushouEnd(3)), (std::vector<CBushou*>{B(8)}));
  // The same category 3 that just gave officer 8 is empty here, because this walk reads the base
  // lists alone.
  EXPECT_TRUE(clan_->ResidentListsBegin(3) == clan_->ResidentListsEnd(3));
}

TEST_F(SeiryokuCursorsTest, OrderListsAndGarrisonsOfEveryBase) {
  CMeirei* staying1 = world_.Registry().AddOrder(1);
  CMeirei* staying2 = world_.Registry().AddOrder(2);
  CMeirei* away = world_.Registry().AddOrder(3);
  (Base(1))->StayingOrders() = {staying1};
  (Base(4))->StayingOrders() = {staying2};
  (Base(3))->AwayOrders() = {away};
  (Base(2))->Units() = {Unit(1)};
  (Base(4))->Units() = {Unit(2), Unit(3)};
  // The two order walks are disjoint.
  EXPECT_EQ(Collect(clan_->BaseOrdersBegin(), clan_->BaseOrdersEnd()),
            (std::vector<CMeirei*>{staying1, staying2}));
  EXPECT_EQ(Collect(clan_->BaseOrders2Begin(), clan_->BaseOrders2End()),
            (std::vector<CMeirei*>{away}));
  EXPECT_EQ(Collect(clan_->GarrisonBegin(), clan_->GarrisonEnd()),
            (std::vector<CButai*>{Unit(1), Unit(2), Unit(3)}));
  // One corps' garrison: the units of its own member bases only.
  EXPECT_EQ(Collect(Corps(12)->GarrisonBegin(), Corps(12)->GarrisonEnd()),
            (std::vector<CButai*>{Unit(2), Unit(3)}));
  // Corps 11 has no member bases, so its garrison walk ends where it begins, although other corps
  // of the clan have units.
  EXPECT_TRUE(Corps(11)->GarrisonBegin() == Corps(11)->GarrisonEnd());
}

TEST_F(SeiryokuCursorsTest, ClanBasesWalkEveryCorpsMemberBases) {
  EXPECT_EQ(Collect(CListOfListsIterator::Begin(clan_), CListOfListsIterator::End(clan_)),
            (std::vector<CKyoten*>{Base(1), Base(2), Base(3), Base(4)}));
  // A null clan is accepted and gives an empty range, so callers need no check of their own before
  // the loop.
  EXPECT_TRUE(CListOfListsIterator::Begin(nullptr) == CListOfListsIterator::End(nullptr));
  // A clan without corps, or whose corps hold no bases, has nothing to walk.
  CSeiryoku& bare = world_.Seiryoku(4);
  EXPECT_TRUE(CListOfListsIterator::Begin(&bare) == CListOfListsIterator::End(&bare));
  bare.AddGundan(Corps(11), false);
  EXPECT_TRUE(CListOfListsIterator::Begin(&bare) == CListOfListsIterator::End(&bare));
  EXPECT_TRUE(bare.BushouBegin(0) == bare.BushouEnd(0));
}

// Corps {null, no bases, 2 bases, 1 base}: exactly the three bases, in corps order.
TEST_F(SeiryokuCursorsTest, TheClanBasesWalkPassesOverNullCorpsAndCorpsWithoutBases) {
  (Corps(12))->MemberBases() = {Base(3)};
  // The corps list is built by hand, which lets the test place a null corps in front and an empty
  // one right after it.
  const GameList<CGundan*> corps = {nullptr, Corps(11), Corps(10), Corps(12)};
  // The end cursor stands at the end of the corps list and has no base to point at, so it must
  // never be dereferenced.
  const CListOfListsIterator end(corps.end(), corps.end(), GundanKyotenLoad{});
  CListOfListsIterator it(corps.begin(), corps.end(), GundanKyotenLoad{});
  // Collect walks a copy, so the cursor is still at base 1 for the checks that follow.
  EXPECT_EQ(Collect(it, end), (std::vector<CKyoten*>{Base(1), Base(2), Base(3)}));
  // Two positions inside the same corps compare equal: only the corps is compared.
  CListOfListsIterator second = it;
  ++second;
  EXPECT_EQ(*second, Base(2));
  // Equality is good enough for a loop against end, but it cannot tell two bases of one corps
  // apart: bases 1 and 2 both belong to corps 10.
  EXPECT_TRUE(it == second);
  ++second;
  // The second step leaves corps 10 for corps 12, and only now do the two cursors differ.
  EXPECT_FALSE(it == second);
  // Only null corps and corps without bases: begin is end.
  const GameList<CGundan*> empty = {nullptr, Corps(11), nullptr};
  EXPECT_TRUE(CListOfListsIterator(empty.begin(), empty.end(), GundanKyotenLoad{}) ==
              CListOfListsIterator(empty.end(), empty.end(), GundanKyotenLoad{}));
}

// Uses plain objects with no world behind them, so the cursors have to work from the clan's and
// the corps' own lists.
TEST(WorldCursorsWithoutWorldTest, EverythingIsEmpty) {
  CGundan corps;
  CSeiryoku clan;
  clan.AddGundan(&corps, false);
  EXPECT_TRUE(clan.GarrisonBegin() == clan.GarrisonEnd());
  EXPECT_TRUE(CListOfListsIterator::Begin(&clan) == CListOfListsIterator::End(&clan));
  EXPECT_TRUE(KyotenResidentsBegin(nullptr, 0) == KyotenResidentsEnd(nullptr, 0));
}

TEST_F(SeiryokuCursorsTest, ClanBasesWithTheirMapObjectsInCursorOrder) {
  using Visit = std::pair<const CKyoten*, CMapObject*>;
  std::vector<Visit> seen;
  // This callable returns nothing and so never stops the walk; the one further down returns bool.
  // The walk has to take both kinds.
  auto collect = [&](const CKyoten* base, CMapObject* object) { seen.emplace_back(base, object); };
  // Every base is its own map object; null entries are passed over.
  (Corps(10))->MemberBases() = {Base(2), nullptr, Base(1)};
  ForEachSeiryokuKyoten(clan_, collect);
  EXPECT_EQ(seen,
            (std::vector<Visit>{
                {Base(2), Base(2)}, {Base(1), Base(1)}, {Base(3), Base(3)}, {Base(4), Base(4)}}));

  // A callable answering false stops the walk.
  std::int32_t visits = 0;
  // The first visit makes the count 1 and answers true, the second makes it 2 and answers false,
  // so bases 3 and 4 are never reached.
  ForEachSeiryokuKyoten(clan_, [&](const CKyoten*, CMapObject*) { return ++visits < 2; });
  EXPECT_EQ(visits, 2);
  seen.clear();
  ForEachSeiryokuKyoten(nullptr, collect);
  EXPECT_TRUE(seen.empty());
}

// Every clan cursor against plain nested loops over the corps, their member bases and each
// base's list, on random clans: empty corps, null bases and bases with empty lists are
// passed over without yielding.
class SeiryokuCursorsRandomTest : public WorldCursorsTest {
 protected:
  // Returns up to the given number of distinct entries in random order. The pool is taken by
  // value, so shuffling and cutting it leaves the caller's list as it was.
  template <class T>
  std::vector<T*> Sample(std::mt19937& random, std::vector<T*> pool, std::int32_t most) {
    std::shuffle(pool.begin(), pool.end(), random);
    const auto n = std::uniform_int_distribution<std::int32_t>(0, most)(random);
    // The smaller of the two numbers is used because resizing beyond the pool would fill the list
    // with null pointers.
    pool.resize(static_cast<std::size_t>(std::min<std::int32_t>(n, std::int32_t(pool.size()))));
    return pool;
  }

  // A clan of up to six corps over bases 100..139, each base with random residents, units
  // and orders.
  CSeiryoku* RandomClan(std::mt19937& random, std::int32_t clanId) {
    std::vector<CBushou*> officers;
    for (std::int32_t id = 0; id < 40; ++id) officers.push_back(B(id));
    std::vector<CButai*> units;
    for (std::int32_t id = 0; id < 30; ++id) {
      units.push_back(Unit(id));
      // Units, bases and corps are the same records in every round, so their lists are emptied
      // before they are filled again; leftovers would otherwise pile up.
      Unit(id)->Officers() = {};
      Unit(id)->Members() = {};
      for (CBushou* b : Sample(random, officers, 2)) Unit(id)->Officers().push_back(b);
      for (CBushou* b : Sample(random, officers, 2)) Unit(id)->Members().push_back(b);
    }
    std::vector<CMeirei*> orders;
    for (std::int32_t id = 0; id < 20; ++id)
      orders.push_back(world_.Registry().AddOrder(1000 * clanId + id));
    std::vector<CKyoten*> bases;
    for (std::int32_t id = 100; id < 140; ++id) {
      CKyoten* base = Base(id);
      bases.push_back(base);
      for (std::int32_t c = 0; c < CKyoten::kResidentCategories; ++c) {
        base->Residents(c)->clear();
        for (CBushou* b : Sample(random, officers, 3)) base->Residents(c)->push_back(b);
      }
      base->Units().clear();
      for (CButai* u : Sample(random, units, 2)) base->Units().push_back(u);
      base->StayingOrders().clear();
      base->AwayOrders().clear();
      for (CMeirei* o : Sample(random, orders, 2)) base->StayingOrders().push_back(o);
      for (CMeirei* o : Sample(random, orders, 2)) base->AwayOrders().push_back(o);
    }
    CSeiryoku* clan = &world_.Seiryoku(clanId);
    // The count may be 0, which covers the clan without corps.
    const auto corpsCount = std::uniform_int_distribution<std::int32_t>(0, 6)(random);
    for (std::int32_t i = 0; i < corpsCount; ++i) {
      // Each clan has its own block of ten corps ids, and at most six are used: clan 1 takes 30 to
      // 35, so it never reaches into the block of clan 2.
      CGundan* corps = Corps(20 + 10 * clanId + i);
      corps->MemberBases().clear();
      // Each corps draws from all forty bases, so two corps may share one. Both the cursor and the
      // nested loops then visit that base twice, and the comparison still holds.
      for (CKyoten* base : Sample(random, bases, 4)) corps->MemberBases().push_back(base);
      // About one corps in four gets a null base at its end, where a walk must move on to the next
      // corps rather than stop.
      if (random() % 4 == 0) corps->MemberBases().push_back(nullptr);
      clan->AddGundan(corps, false);
    }
    return clan;
  }

  // The elements of f(base)'s range over every base of every corps, by nested loops.
  template <class Range>
  static auto NestedLoops(const CSeiryoku* clan, Range range) {
    // The call with a null base stands inside decltype and is never run; it only supplies the
    // element type.
    std::vector<std::remove_cv_t<std::remove_reference_t<decltype(*range(nullptr).first)>>> out;
    for (const CGundan* corps : clan->GetGundanList()) {
      for (const CKyoten* base : corps->MemberBases()) {
        if (base == nullptr) continue;
        // The callable gives a pair of begin and end. The load types of the cursors fit here as
        // well, so both sides of a comparison read a base in the same way and differ only in how
        // they go from base to base.
        auto [it, end] = range(base);
        for (; it != end; ++it) out.push_back(*it);
      }
    }
    return out;
  }
};

TEST_F(SeiryokuCursorsRandomTest, EveryClanCursorYieldsWhatNestedLoopsYield) {
  // The fixed seed makes a failing round come up again on the next run.
  std::mt19937 random(1217);
  for (std::int32_t round = 0; round < 60; ++round) {
    // Eight clans take turns over sixty rounds, so clan 0 comes back in round 8 and has to be
    // without corps by then.
    CSeiryoku* clan = RandomClan(random, round % 8);
    for (std::int32_t c = 0; c < CKyoten::kResidentCategories; ++c) {
      // Wraps the cursors of a single base as a range, so the clan walk is measured against the
      // base walk tested above.
      const auto residents = [c](const CKyoten* base) {
        return std::pair(KyotenResidentsBegin(base, c), KyotenResidentsEnd(base, c));
      };
      ASSERT_EQ(Collect(clan->BushouBegin(c), clan->BushouEnd(c)), NestedLoops(clan, residents))
          << round << " category " << c;
      ASSERT_EQ(Collect(clan->ResidentListsBegin(c), clan->ResidentListsEnd(c)),
                NestedLoops(clan, KyotenResidentListLoad{c}))
          << round;
    }
    ASSERT_EQ(Collect(clan->BaseOrdersBegin(), clan->BaseOrdersEnd()),
              NestedLoops(clan, KyotenFirstObjectsLoad{}))
        << round;
    ASSERT_EQ(Collect(clan->BaseOrders2Begin(), clan->BaseOrders2End()),
              NestedLoops(clan, KyotenSecondObjectsLoad{}))
        << round;
    ASSERT_EQ(Collect(clan->GarrisonBegin(), clan->GarrisonEnd()),
              NestedLoops(clan, KyotenButaiLoad{}))
        << round;
    // The walk through the clan-bases cursor (the tribe walk's shape).
    ASSERT_EQ(Collect(SeiryokuKyotenCursorBegin(clan, KyotenButaiLoad{}),
                      SeiryokuKyotenCursorEnd(clan, KyotenButaiLoad{})),
              NestedLoops(clan, KyotenButaiLoad{}))
        << round;
    // Two ways of building the walk, through the clan's bases and through the clan's own cursors,
    // must give the same officers in the same order.
    ASSERT_EQ(Collect(SeiryokuKyotenCursorBegin(clan, KyotenResidentsLoad{2}),
                      SeiryokuKyotenCursorEnd(clan, KyotenResidentsLoad{2})),
              Collect(clan->BushouBegin(2), clan->BushouEnd(2)))
        << round;
    for (CGundan* corps :
         std::vector<CGundan*>(clan->GetGundanList().begin(), clan->GetGundanList().end())) {
      clan->RemoveGundan(corps);
    }
  }
}

TEST_F(SeiryokuCursorsTest, TheClanBasesWalkSkipsEmptyAndNullBases) {
  (Corps(10))->MemberBases() = {nullptr, Base(1), Base(2)};
  (Base(2))->Units() = {Unit(5)};
  (Base(4))->Units() = {Unit(6), Unit(7)};
  // The walk passes a null base, base 1 without units, the empty corps 11 and base 3 without
  // units, and yields only units 5, 6 and 7.
  EXPECT_EQ(Collect(SeiryokuKyotenCursorBegin(clan_, KyotenButaiLoad{}),
                    SeiryokuKyotenCursorEnd(clan_, KyotenButaiLoad{})),
            (std::vector<CButai*>{Unit(5), Unit(6), Unit(7)}));
  // None of the clan's bases has a staying order, so the search for a first element runs through
  // all of them and stops at end.
  EXPECT_TRUE(SeiryokuKyotenCursorBegin(clan_, KyotenFirstObjectsLoad{}) ==
              SeiryokuKyotenCursorEnd(clan_, KyotenFirstObjectsLoad{}));
  EXPECT_TRUE(SeiryokuKyotenCursorBegin(nullptr, KyotenButaiLoad{}) ==
              SeiryokuKyotenCursorEnd(nullptr, KyotenButaiLoad{}));
}

TEST_F(SeiryokuCursorsTest, TheTribeWalkYieldsEveryBasesTribesInCorpsOrder) {
  // Checked before the tribes are placed: the clan has bases, but none of them has a tribe yet.
  EXPECT_TRUE(clan_->KokujinBegin() == clan_->KokujinEnd());
  (Corps(10))->MemberBases() = {Base(1), nullptr, Base(2)};
  (Base(2))->Kokujin() = {Tribe(4), Tribe(1)};
  (Base(3))->Kokujin() = {};
  (Base(4))->Kokujin() = {Tribe(9)};
  // Tribe 4 comes before tribe 1 because the base lists them so; the walk keeps list order and
  // does not sort by id.
  EXPECT_EQ(Collect(clan_->KokujinBegin(), clan_->KokujinEnd()),
            (std::vector<CKokujin*>{Tribe(4), Tribe(1), Tribe(9)}));
}

}  // namespace
