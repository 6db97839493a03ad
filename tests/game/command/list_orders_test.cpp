// The stable list orders of officers, traits and policies.
#include "game/command/list_orders.h"

#include "fixtures/world/test_world.h"
#include "game/world/bases/kyoten.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

using fixtures::TestWorld;

// Each test fills records in world_, puts pointers to them in a GameList, runs the sorts on it in
// place and compares the result as ids or pointers. GoogleTest builds a new fixture for each test,
// so values set on an officer in one test do not reach the next. Several tests sort the same list
// twice, because a later sort must keep the order left by the earlier one among equal keys.
class ListOrdersTest : public ::testing::Test {
 protected:
  // The pointer refers to the officer record held by world_, so a value set through B(id) is seen
  // by a list that was filled with B(id) earlier.
  CBushou* B(std::int32_t id) { return &world_.Bushou(id); }
  std::vector<std::int32_t> Ids(const GameList<CBushou*>& list) {
    std::vector<std::int32_t> ids;
    for (const CBushou* b : list) ids.push_back(b->GetIndex());
    return ids;
  }
  void SetAbilities(std::int32_t id, std::int32_t lea, std::int32_t val, std::int32_t intel,
                    std::int32_t pol) {
    B(id)->SetTousotsu(lea);
    B(id)->SetBuyuu(val);
    B(id)->SetChiryaku(intel);
    B(id)->SetSeiji(pol);
  }

  TestWorld world_;
};

// The abilities give two ties: officers 1 and 3 share intellect 50, 2 and 4 share intellect 20,
// and 2 and 4 also share the sum 110.
TEST_F(ListOrdersTest, AbilityOrdersKeepTiesInTheirOrder) {
  SetAbilities(1, 10, 10, 50, 10);  // sum 80
  SetAbilities(2, 30, 30, 20, 30);  // sum 110
  SetAbilities(3, 20, 20, 50, 0);   // sum 90
  SetAbilities(4, 40, 20, 20, 30);  // sum 110
  GameList<CBushou*> list = {B(1), B(2), B(3), B(4)};
  SortBushouByIntellect(list);
  // Intellect runs from high to low: 1 and 3 have 50, 2 and 4 have 20, and each pair keeps the
  // order it had in the list.
  EXPECT_EQ(Ids(list), (std::vector<std::int32_t>{1, 3, 2, 4}));
  SortBushouByAbilitySum(list);
  // The sort starts from 1, 3, 2, 4. The sums 110, 110, 90, 80 give 2, 4, 3, 1, with 2 still
  // before 4.
  EXPECT_EQ(Ids(list), (std::vector<std::int32_t>{2, 4, 3, 1}));
  SortBushouByTotalAbilityAscending(list);
  // Ascending is not the plain reverse of the descending result. Reversing 2, 4, 3, 1 would put 4
  // before 2, while a stable sort keeps 2 first.
  EXPECT_EQ(Ids(list), (std::vector<std::int32_t>{1, 3, 2, 4}));
  // All four abilities count: 40 + 20 + 20 + 30 = 110.
  EXPECT_EQ(BushouTotalAbility(B(4)), 110);
}

// The investigation's officer list: intellect first, then stably by the trip days noted in
// the list words, so nearer officers come first and equally near ones keep their intellect
// order; the low six bits of the word take no part, an officer without days (-1) leads.
TEST_F(ListOrdersTest, TravelDaysFollowTheIntellectOrderAmongEqualTrips) {
  SetAbilities(1, 10, 10, 40, 10);
  SetAbilities(2, 10, 10, 90, 10);
  SetAbilities(3, 10, 10, 70, 10);
  SetAbilities(4, 10, 10, 60, 10);
  const auto note = [this](std::int32_t id, std::int32_t days, std::uint16_t low) {
    // The days take the bits from 6 up and low fills the six below. Officer 1 gets 30 * 64 + 63 =
    // 1983 and officer 3 gets 30 * 64 = 1920, both meaning 30 days.
    B(id)->revealMask = static_cast<std::int16_t>(static_cast<std::uint16_t>(days << 6) | low);
  };
  note(1, 30, 0x3F);
  note(2, 60, 0);
  note(3, 30, 0);
  // With all bits set, the signed days part is also -1, which sorts below every real trip.
  B(4)->revealMask = -1;
  GameList<CBushou*> list = {B(1), B(2), B(3), B(4)};
  SortBushouByIntellect(list);
  // Intellect leaves 2, 3, 4, 1 with the days 60, 30, -1, 30. The stable sort by days then gives
  // 4, 3, 1, 2, where 3 stays before 1 because of its higher intellect.
  SortBushouByTravelDays(list);
  EXPECT_EQ(Ids(list), (std::vector<std::int32_t>{4, 3, 1, 2}));
}

// Lists with no pair to compare must come back unchanged, and an empty one must be accepted
// without reading a first element.
TEST_F(ListOrdersTest, EmptyAndSingleListsStayAsTheyAre) {
  GameList<CBushou*> empty;
  SortBushouByHanshin(empty);
  SortBushouByStatusLowFirst(empty);
  EXPECT_TRUE(empty.empty());
  GameList<CBushou*> one = {B(5)};
  SortBushouByChuusei(one);
  SortBushouByAbilitySum(one);
  EXPECT_EQ(Ids(one), (std::vector<std::int32_t>{5}));
}

TEST_F(ListOrdersTest, TheCollusionListIsDiscontentThenLoyaltyThenId) {
  // Three stable sorts, least important key first, as the collusion command does.
  const std::map<std::int32_t, std::pair<std::int8_t, std::int32_t>> officers = {
      {14, {30, 2}}, {11, {50, 0}}, {12, {30, 5}}, {13, {50, 0}}, {10, {30, 5}}};
  GameList<CBushou*> list;
  // The ids are added out of order, so the final id order within equal keys can only come from the
  // explicit sort by index below.
  for (const std::int32_t id : {14, 12, 13, 10, 11}) {
    B(id)->SetHanshin(officers.at(id).first);
    B(id)->SetFlagField(32, 4, officers.at(id).second);  // ambition lowers the loyalty value
    list.push_back(B(id));
  }
  // The id is the weakest key and must be sorted first. Each later stable sort overrides it,
  // except among officers that are equal in the new key.
  list.sort([](const CBushou* a, const CBushou* b) { return a->GetIndex() < b->GetIndex(); });
  // Low loyalty comes first. From 10, 11, 12, 13, 14 with ambition 5, 0, 5, 0, 2 the list becomes
  // 10, 12, 14, 11, 13.
  SortBushouByChuusei(list);
  // The strongest key comes last, high values first: 11 and 13 have 50 and move ahead of 10, 12
  // and 14 with 30. Running this before the loyalty sort would let loyalty decide instead.
  SortBushouByHanshin(list);
  EXPECT_EQ(Ids(list), (std::vector<std::int32_t>{11, 13, 10, 12, 14}));
  // Officer 10 has ambition 5 and officer 14 has 2, so one step of ambition costs one point of
  // loyalty value here.
  EXPECT_EQ(BushouLoyaltyValue(B(10)), BushouLoyaltyValue(B(14)) - 3);
}

TEST_F(ListOrdersTest, StatusOrdersPutTheKeyHolderFirstOrLast) {
  B(20)->status = BushouStatus::Ronin;
  B(21)->status = BushouStatus::Hostage;
  B(22)->status = BushouStatus::Ronin;
  B(23)->status = BushouStatus::Hostage;
  GameList<CBushou*> list = {B(20), B(21), B(22), B(23)};
  SortBushouByStatus(list);  // hostages before ronin
  EXPECT_EQ(Ids(list), (std::vector<std::int32_t>{21, 23, 20, 22}));
  // The groups swap places but each keeps its inner order, so 20 stays before 22 and 21 before 23.
  SortBushouByStatusLowFirst(list);
  EXPECT_EQ(Ids(list), (std::vector<std::int32_t>{20, 22, 21, 23}));
}

TEST_F(ListOrdersTest, TraitsByTier) {
  std::vector<CTokusei*> traits;
  for (const std::int8_t tier : {2, 0, 3, 0}) {
    // The size is read before the push, so the four traits take the record ids 30, 31, 32 and 33.
    CTokusei* t = world_.Record<CTokusei>(static_cast<std::int32_t>(traits.size()) + 30);
    t->tier = tier;
    traits.push_back(t);
  }
  GameList<CTokusei*> list(traits.begin(), traits.end());
  // Tiers 2, 0, 3, 0 at positions 0 to 3 become 3, 2, 0, 0. The two traits of tier 0 keep position
  // 1 before 3.
  SortTokuseiByTierDescending(list);
  EXPECT_EQ(std::vector<CTokusei*>(list.begin(), list.end()),
            (std::vector<CTokusei*>{traits[2], traits[0], traits[1], traits[3]}));
  SortTokuseiByTierAscending(list);
  EXPECT_EQ(std::vector<CTokusei*>(list.begin(), list.end()),
            (std::vector<CTokusei*>{traits[1], traits[3], traits[0], traits[2]}));
}

TEST_F(ListOrdersTest, PoliciesByPrerequisiteCountKeepEqualCountsInOrder) {
  std::vector<CSeisaku*> policies;
  for (std::int32_t id = 0; id < 4; ++id) policies.push_back(world_.Record<CSeisaku>(id));
  const std::map<const CSeisaku*, std::int32_t> counts = {
      {policies[0], 2}, {policies[1], 0}, {policies[2], 1}, {policies[3], 0}};
  // The sort takes the count from the caller through this function. at() throws for a policy that
  // is not in the map, so a stray pointer would fail the test instead of counting as 0.
  const auto count = [&counts](const CSeisaku* p) { return counts.at(p); };
  GameList<CSeisaku*> list(policies.begin(), policies.end());
  SortSeisakuByPrerequisites(list, count);
  EXPECT_EQ(std::vector<CSeisaku*>(list.begin(), list.end()),
            (std::vector<CSeisaku*>{policies[1], policies[3], policies[2], policies[0]}));
  EXPECT_TRUE(CompareSeisakuPrerequisites(policies[2], policies[0], count));
  // Both counts are 0. The comparison must be false for equal counts, as a sort needs a strict
  // order.
  EXPECT_FALSE(CompareSeisakuPrerequisites(policies[1], policies[3], count));
}

TEST_F(ListOrdersTest, TheKeyedRandomBaseOrderIsRepeatableAndTotal) {
  std::vector<CKyoten*> bases;
  for (std::int32_t id = 0; id < 40; ++id) bases.push_back(world_.Record<CKyoten>(id));
  GameList<CKyoten*> first(bases.begin(), bases.end());
  SortKyotenByRandomKey(first);
  // The same draw again gives the same order, whatever order the list came in.
  GameList<CKyoten*> again(bases.rbegin(), bases.rend());
  SortKyotenByRandomKey(again);
  // Both end iterators are passed, so lists of different length also count as unequal.
  EXPECT_TRUE(std::equal(first.begin(), first.end(), again.begin(), again.end()));
  // It is a shuffle, not the index order, and a strict order: never both ways.
  EXPECT_FALSE(std::is_sorted(first.begin(), first.end(), [](const CKyoten* a, const CKyoten* b) {
    return a->GetIndex() < b->GetIndex();
  }));
  for (const CKyoten* a : bases) {
    // A base never comes before itself, which every comparison used for sorting must respect.
    EXPECT_FALSE(CompareKyotenByRandomKey(a, a));
    for (const CKyoten* b : bases) {
      if (a == b) continue;
      // Exactly one direction has to be true. Two bases with the same key and no tie-break would
      // give false both ways and fail here, and their order would then depend on the incoming
      // list.
      EXPECT_NE(CompareKyotenByRandomKey(a, b), CompareKyotenByRandomKey(b, a));
    }
  }
}

}  // namespace
