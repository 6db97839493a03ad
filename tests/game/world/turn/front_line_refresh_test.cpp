// The deferred front-line refresh: what a change marks, how the frame budget drains the
// marks in list order, and that a suspended refresh changes no flag.
#include "game/world/turn/front_line_refresh.h"

#include "fixtures/world/doubles/front_line_test_double.h"
#include "fixtures/world/test_world.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/map/map_node.h"
#include "game/world/turn/turn_predicates.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Seven provinces 10..16: 10-11-12-13-14 in a chain of neighbours, 15-16 a pair apart.
// Clan 1 holds bases 100 (province 10) and 101 (11); clan 2 base 102 (13); clan 3 bases
// 103 (14), 104 (15) and 105 (16).
class FrontLineRefreshTest : public ::testing::Test {
 public:
  // Provinces are linked before the bases are placed. The entries of provinceOf are indexes into
  // kuni_, not province ids: base 102 has index 3, which is province 13. Index 2, province 12,
  // gets no base and separates clan 1 from clan 2.
  FrontLineRefreshTest() {
    for (std::int32_t i = 0; i < 7; ++i) {
      kuni_[i] = world_.World().GetKuni(10 + i);
      kuni_[i]->SetName("Kuni");
    }
    for (std::int32_t i = 0; i < 4; ++i) Link(i, i + 1);
    Link(5, 6);
    for (std::int32_t c = 1; c <= 3; ++c) world_.MakeSeiryokuValid(&world_.Seiryoku(c));
    const std::int32_t clanOf[] = {1, 1, 2, 3, 3, 3};
    const std::int32_t provinceOf[] = {0, 1, 3, 4, 5, 6};
    for (std::int32_t i = 0; i < 6; ++i) bases_[i] = PlaceIn(100 + i, clanOf[i], provinceOf[i]);
  }
  // The suspension is set through a free function and one test ends with it still on, so it is
  // lifted here to keep it out of later tests.
  ~FrontLineRefreshTest() override { SetMapObjectRefreshSuspended(false); }

  // Each province keeps its own neighbour list, so a link must be entered on both sides.
  void Link(std::int32_t a, std::int32_t b) {
    kuni_[a]->Neighbours().push_back(kuni_[b]);
    kuni_[b]->Neighbours().push_back(kuni_[a]);
  }

  // A base of the clan on a node of province i, listed in the clan's corps.
  CKyoten* PlaceIn(std::int32_t id, std::int32_t clan, std::int32_t i) {
    CSeiryoku* owner = &world_.Seiryoku(clan);
    CKyoten* base = world_.PlaceKyoten(id, owner);
    // The base id doubles as its node index, which gives each base a node of its own.
    base->SetNodeIndex(id);
    world_.World().GetMapNode(id)->SetKuni(kuni_[i]);
    kuni_[i]->AddBase(base);
    CGundan* corps = world_.CorpsOf(owner);
    // The corps joins the clan with the clan's first base; later bases find it there and are just
    // added to it.
    if (owner->GetGundanCount() == 0) owner->AddGundan(corps, false);
    corps->AddMemberBase(base);
    return base;
  }

  // Walks the world's whole base list, not bases_, so a mark on an unexpected base would show too.
  // The set makes the comparison independent of list order.
  std::set<const CKyoten*> Marked() {
    std::set<const CKyoten*> marked;
    for (const CKyoten* base : world_.World().GetKyotenList())
      if (base->IsRefreshPending()) marked.insert(base);
    return marked;
  }

  void ClearMarks() {
    for (CKyoten* base : world_.World().GetKyotenList()) base->SetRefreshPending(false);
  }

  fixtures::TestWorld world_;
  // Records each front-line question as a pair of object and kind, 0 or 1. The tests count these
  // pairs to see whether and in what order a refresh computed anything.
  fixtures::FrontLineTestDouble frontLine_;
  CKuni* kuni_[7] = {};
  CKyoten* bases_[6] = {};
};

TEST_F(FrontLineRefreshTest, AChangeMarksTheBasesItCanAffect) {
  CSeiryoku* clan1 = &world_.Seiryoku(1);
  CSeiryoku* clan2 = &world_.Seiryoku(2);
  CSeiryoku* invalid = &world_.Seiryoku(9);
  // The cases show which input wins: an active object comes before the clans, two valid clans come
  // before the province, and the province is used when the clans are invalid or null.
  struct MarkCase {
    const char* what;
    CSeiryoku* clanA;
    CSeiryoku* clanB;
    CMapObject* object;
    CKuni* province;
    std::set<std::int32_t> marked;  // indexes into bases_
  };
  const MarkCase cases[] = {
      // Held: 10, 11, 13; with neighbours 10..14, each once; 15 and 16 are untouched.
      {"two clans", clan1, clan2, nullptr, nullptr, {0, 1, 2, 3}},
      // The object's province 15 and its neighbour 16, whatever the clans hold.
      {"object and two clans", clan1, clan2, bases_[4], kuni_[0], {4, 5}},
      // An invalid clan falls back to the province: 11 and its neighbours 10 and 12.
      {"province", clan1, invalid, bases_[4], kuni_[1], {0, 1}},
      {"province without clans", nullptr, nullptr, nullptr, kuni_[6], {4, 5}},
  };
  for (const MarkCase& c : cases) {
    // The marks outlive a case, so they are cleared before each one; otherwise the expected sets
    // would add up.
    ClearMarks();
    MarkRelatedKyotenForRefresh(c.clanA, c.clanB, true, false, 7, c.object, c.province);
    std::set<const CKyoten*> expected;
    for (std::int32_t i : c.marked) expected.insert(bases_[i]);
    EXPECT_EQ(Marked(), expected) << c.what;
    EXPECT_EQ(CountPendingRefresh(), static_cast<std::int32_t>(c.marked.size())) << c.what;
    EXPECT_TRUE(frontLine_.calls.empty()) << c.what << ": marking computes nothing";
  }
}

TEST_F(FrontLineRefreshTest, AnInactiveObjectMarksByTheClansHoldings) {
  // With base 104 active, the same object marked its own province and the neighbour, bases 4 and
  // 5. Once inactive it is passed over, and the holdings of clans 1 and 2 decide, as if no object
  // were given.
  world_.SetInactive(bases_[4]);
  MarkRelatedKyotenForRefresh(&world_.Seiryoku(1), &world_.Seiryoku(2), false, false, 0, bases_[4],
                              nullptr);
  EXPECT_EQ(Marked(), (std::set<const CKyoten*>{bases_[0], bases_[1], bases_[2], bases_[3]}));
}

TEST_F(FrontLineRefreshTest, NoClanAndNoProvinceRecomputesEveryBaseAtOnce) {
  // Clan 3's base 103 stands next to clan 2's base 102: both are on the front line.
  for (CKyoten* base : bases_) {
    // Both flags start set on all six bases, so a base away from the front shows that the
    // recomputation clears flags as well as setting them. Flag 23 stores kind 0 and flag 21 stores
    // kind 1.
    base->SetFlag(23, 1);
    base->SetFlag(21, 1);
  }
  bases_[5]->SetRefreshPending(true);
  SetMapObjectRefreshSuspended(true);
  // The same call is made twice, first suspended and then not, so the difference comes from the
  // suspension alone.
  MarkRelatedKyotenForRefresh(nullptr, nullptr, false, false, 0, nullptr, nullptr);
  EXPECT_TRUE(frontLine_.calls.empty());
  EXPECT_TRUE(bases_[0]->TestFlag(23));
  EXPECT_TRUE(bases_[5]->IsRefreshPending()) << "suspended: nothing changes";

  SetMapObjectRefreshSuspended(false);
  MarkRelatedKyotenForRefresh(nullptr, nullptr, false, false, 0, nullptr, nullptr);
  // Two questions per base, one for each kind, over the whole list and not just the marked base
  // 105.
  EXPECT_EQ(frontLine_.calls.size(), 2 * world_.World().GetKyotenList().size());
  for (CKyoten* base : world_.World().GetKyotenList()) {
    EXPECT_EQ(base->TestFlag(23), IsFrontLine(base, 0)) << base->GetIndex();
    EXPECT_EQ(base->TestFlag(21), IsFrontLine(base, 1)) << base->GetIndex();
    EXPECT_FALSE(base->IsRefreshPending()) << base->GetIndex();
  }
  EXPECT_TRUE(bases_[2]->TestFlag(23));
  EXPECT_TRUE(bases_[3]->TestFlag(23));
  // Province 10 has 11 as its single neighbour, and clan 1 holds both.
  EXPECT_FALSE(bases_[0]->TestFlag(23)) << "no hostile base around province 10";
  EXPECT_FALSE(bases_[0]->TestFlag(21));
}

TEST_F(FrontLineRefreshTest, TheFrameBudgetDrainsMarksInListOrder) {
  // Six more bases bring the world to at least twelve, enough to exceed a budget of 10.
  for (std::int32_t id = 110; id < 116; ++id) PlaceIn(id, 3, 6);
  std::vector<CKyoten*> order(world_.World().GetKyotenList().begin(),
                              world_.World().GetKyotenList().end());
  ASSERT_GE(order.size(), 12u);
  // The marked bases are taken from the world's own list, since the draining order is that list's
  // order and need not be the order of placing.
  std::vector<CKyoten*> marked(order.begin(), order.begin() + 12);
  for (CKyoten* base : marked) base->SetRefreshPending(true);
  ASSERT_EQ(CountPendingRefresh(), 12);

  // Returns true while marks remain: 12 marked less a budget of 10 leaves 2.
  EXPECT_TRUE(RefreshPendingMapObjects(10));
  ASSERT_EQ(frontLine_.calls.size(), 20u);
  // Each base takes two consecutive records, kind 0 and then kind 1, so base i is found at 2 * i
  // and 2 * i + 1.
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(frontLine_.calls[2 * i].first, marked[i]);
    EXPECT_EQ(frontLine_.calls[2 * i].second, 0);
    EXPECT_EQ(frontLine_.calls[2 * i + 1].second, 1);
    EXPECT_FALSE(marked[i]->IsRefreshPending());
  }
  EXPECT_EQ(CountPendingRefresh(), 2);

  // The two remaining bases fit in the budget, so the call returns false and adds 4 records to the
  // 20.
  EXPECT_FALSE(RefreshPendingMapObjects(10));
  ASSERT_EQ(frontLine_.calls.size(), 24u);
  EXPECT_EQ(frontLine_.calls[20].first, marked[10]);
  EXPECT_EQ(frontLine_.calls[22].first, marked[11]);
  EXPECT_EQ(CountPendingRefresh(), 0);
  EXPECT_FALSE(RefreshPendingMapObjects(10)) << "nothing left";
}

TEST_F(FrontLineRefreshTest, AllAtOnceDrainsEveryMark) {
  for (CKyoten* base : bases_) base->SetRefreshPending(true);
  // A limit of -1 means no limit: six marks drain in one call, with two questions each.
  EXPECT_FALSE(RefreshPendingMapObjects(-1));
  EXPECT_EQ(CountPendingRefresh(), 0);
  EXPECT_EQ(frontLine_.calls.size(), 12u);
}

TEST_F(FrontLineRefreshTest, ASuspendedRefreshStillCountsAgainstTheLimit) {
  for (std::int32_t i = 0; i < 5; ++i) bases_[i]->SetRefreshPending(true);
  // Base 102 faces clan 3's base 103, so a real recomputation would set this flag. Starting from 0
  // makes the later check prove that none took place.
  bases_[2]->SetFlag(23, 0);
  SetMapObjectRefreshSuspended(true);
  EXPECT_TRUE(IsMapObjectRefreshSuspended());
  // With five marks and a limit of 3, the call still stops at the limit and returns true, although
  // it refreshed nothing and all five marks remain. A caller that loops until the result is false
  // would not finish while the refresh is suspended.
  EXPECT_TRUE(RefreshPendingMapObjects(3));
  EXPECT_EQ(CountPendingRefresh(), 5);
  EXPECT_FALSE(bases_[2]->TestFlag(23));
  // The suspension also holds for a direct request on one base, and the mark survives for a later
  // refresh.
  RefreshMapObjectNow(bases_[2]);
  EXPECT_TRUE(frontLine_.calls.empty());
  EXPECT_TRUE(bases_[2]->IsRefreshPending());
}

TEST_F(FrontLineRefreshTest, RecomputingOneObjectStoresBothKindsAndClearsItsMark) {
  // Base 100 has no hostile neighbour, so both flags must go from 1 to 0; base 103 below covers
  // the other direction.
  bases_[0]->SetFlag(23, 1);
  bases_[0]->SetFlag(21, 1);
  bases_[0]->SetRefreshPending(true);
  RefreshMapObjectNow(bases_[0]);
  EXPECT_FALSE(bases_[0]->TestFlag(23));
  EXPECT_FALSE(bases_[0]->TestFlag(21));
  EXPECT_FALSE(bases_[0]->IsRefreshPending());

  RefreshMapObjectNow(bases_[3]);  // unmarked, recomputed all the same
  EXPECT_TRUE(bases_[3]->TestFlag(23));
  EXPECT_TRUE(bases_[3]->TestFlag(21));

  const std::size_t asked = frontLine_.calls.size();
  // A map object that is not a base and a null pointer are both accepted and ask nothing.
  RefreshMapObjectNow(world_.PlaceButai(5, &world_.Seiryoku(1)));
  RefreshMapObjectNow(nullptr);
  EXPECT_EQ(frontLine_.calls.size(), asked) << "only bases carry the flags";
}

// This test stands outside the fixture because the fixture installs the test double. Without it
// the answer is false, and a refresh stores that answer: the flag set beforehand is cleared and
// the mark drained.
TEST(FrontLineSeam, WithoutARoadMapNoBaseIsOnTheFrontLine) {
  fixtures::TestWorld world;
  CKyoten* base = world.PlaceKyoten(100, &world.Seiryoku(1));
  EXPECT_FALSE(IsFrontLine(base, 0));
  base->SetFlag(23, 1);
  base->SetRefreshPending(true);
  EXPECT_FALSE(RefreshPendingMapObjects(-1));
  EXPECT_FALSE(base->TestFlag(23));
}

}  // namespace
