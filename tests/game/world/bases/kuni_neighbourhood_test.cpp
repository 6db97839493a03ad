// The neighbourhood of a province: bases around it, provinces within two steps, and
// hostile clans nearby.
#include "game/world/bases/kuni_neighbourhood.h"

#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/save/archive.h"
#include "game/world/bases/kyoten.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_node.h"
#include "game/world/tribes/kokujin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Five provinces 10..14 in a chain of neighbours (10-11-12-13, 14 alone); province 10 also
// has an adjacency entry for 14. Clan 1 holds base 100 in province 10.
class KuniNeighbourhoodTest : public ::testing::Test {
 public:
  KuniNeighbourhoodTest() {
    for (std::int32_t i = 0; i < 5; ++i) {
      kuni_[i] = world_.World().GetKuni(10 + i);
      kuni_[i]->SetName("Kuni");
    }
    for (std::int32_t i = 0; i + 1 < 4; ++i) {
      kuni_[i]->Neighbours().push_back(kuni_[i + 1]);
      kuni_[i + 1]->Neighbours().push_back(kuni_[i]);
    }
    kuni_[0]->Adjacency().emplace_back(kuni_[4], 7);
    world_.MakeSeiryokuValid(&world_.Seiryoku(1));
    world_.MakeSeiryokuValid(&world_.Seiryoku(2));
    own_ = PlaceIn(100, &world_.Seiryoku(1), 0, true);
  }

  // A base of the clan on a node of province i.
  CKyoten* PlaceIn(std::int32_t id, CSeiryoku* clan, std::int32_t i, bool honjou) {
    CKyoten* base = world_.PlaceKyoten(id, clan, honjou);
    base->SetNodeIndex(id);
    world_.World().GetMapNode(id)->SetKuni(kuni_[i]);
    kuni_[i]->AddBase(base);
    return base;
  }

  fixtures::TestWorld world_;
  CKuni* kuni_[5] = {};
  CKyoten* own_ = nullptr;
};

TEST_F(KuniNeighbourhoodTest, ThreatsAreFoundOneAndTwoStepsAwayButNotThree) {
  struct ThreatCase {
    std::int32_t hostileAt;  // province index of the clan-2 base, -1 for none
    bool near;
    bool withinTwo;
    bool onlyAtTwo;
  };
  const ThreatCase cases[] = {
      {-1, false, false, false}, {0, true, true, false},
      {1, true, true, false},    {2, false, true, true},
      {3, false, false, false},  {4, false, false, false},  // adjacent, not a neighbour
  };
  std::int32_t id = 200;
  for (const ThreatCase& c : cases) {
    CKyoten* enemy = nullptr;
    if (c.hostileAt >= 0) enemy = PlaceIn(id++, &world_.Seiryoku(2), c.hostileAt, true);
    EXPECT_EQ(IsBaseThreatenedNear(own_, 1), c.near) << c.hostileAt;
    EXPECT_EQ(IsBaseThreatenedWithinTwo(own_), c.withinTwo) << c.hostileAt;
    EXPECT_EQ(IsBaseThreatenedOnlyAtTwo(own_), c.onlyAtTwo) << c.hostileAt;
    if (enemy != nullptr) kuni_[c.hostileAt]->Bases().remove(enemy);
  }
}

TEST_F(KuniNeighbourhoodTest, OwnBasesAndFriendsAreNoThreat) {
  PlaceIn(201, &world_.Seiryoku(1), 1, true);
  PlaceIn(202, &world_.Seiryoku(1), 2, false);
  EXPECT_FALSE(IsHostileInOrNextTo(kuni_[0], &world_.Seiryoku(1), 1));
  EXPECT_FALSE(IsHostileWithinTwo(kuni_[0], &world_.Seiryoku(1), 1));
  // Clan 2 looks at the same provinces and sees clan 1 everywhere.
  EXPECT_TRUE(IsHostileInOrNextTo(kuni_[0], &world_.Seiryoku(2), 1));
  PlaceIn(203, &world_.Seiryoku(2), 3, true);
  EXPECT_TRUE(IsHostileWithinTwo(kuni_[3], &world_.Seiryoku(2), 0));
  EXPECT_FALSE(IsHostileWithinTwo(kuni_[4], &world_.Seiryoku(2), 0));  // no bases: invalid
  // An off-map base or one without a valid clan asks nothing.
  world_.SetInactive(own_);
  EXPECT_FALSE(IsBaseThreatenedNear(own_, 1));
  EXPECT_FALSE(IsBaseThreatenedNear(nullptr, 1));
  EXPECT_FALSE(IsHostileWithinTwo(nullptr, &world_.Seiryoku(2), 1));
}

TEST_F(KuniNeighbourhoodTest, CountingBasesNearFiltersByClanAndCastleKind) {
  CKyoten* shijou = PlaceIn(201, &world_.Seiryoku(1), 4, false);  // adjacent province
  CKyoten* other = PlaceIn(202, &world_.Seiryoku(2), 0, false);
  PlaceIn(203, &world_.Seiryoku(1), 1, false);  // a neighbour, not adjacent: never counted
  GameList<CKyoten*> list;
  EXPECT_EQ(CountBasesNear(kuni_[0], nullptr, false, &list), 3);
  EXPECT_EQ(list, (GameList<CKyoten*>{own_, other, shijou}));
  EXPECT_EQ(CountBasesNear(kuni_[0], &world_.Seiryoku(1), false, nullptr), 2);
  list.clear();
  EXPECT_EQ(CountBasesNear(kuni_[0], nullptr, true, &list), 2);  // no main castle
  EXPECT_EQ(list, (GameList<CKyoten*>{other, shijou}));
  EXPECT_EQ(CountBasesOfAdjacent(kuni_[0], &world_.Seiryoku(2), false, nullptr), 0);
  EXPECT_EQ(CountBasesNear(kuni_[1], nullptr, false, nullptr), 1);  // no adjacency entries
  EXPECT_EQ(CountBasesNear(kuni_[2], nullptr, false, nullptr), 0);  // a province without bases
}

TEST_F(KuniNeighbourhoodTest, ProvinceListsFollowTheNeighbourOrderWithoutRepeats) {
  CKyoten* second = PlaceIn(201, &world_.Seiryoku(1), 1, true);
  GameList<CKuni*> list;
  EXPECT_EQ(CollectProvincesWithinTwo(kuni_[2], list), 0);  // a province without bases
  EXPECT_EQ(CollectProvincesWithinTwo(kuni_[1], list), 4);
  EXPECT_EQ(list, (GameList<CKuni*>{kuni_[1], kuni_[0], kuni_[2], kuni_[3]}));

  GameList<CKyoten*> bases{second};
  EXPECT_EQ(CollectBasesOfProvinceAndNeighbours(kuni_[0], bases), 2);  // cleared first
  EXPECT_EQ(bases, (GameList<CKyoten*>{own_, second}));

  CGundan* corps = own_->GetGundan();
  ASSERT_EQ(corps, second->GetGundan());
  corps->MemberBases() = {own_, second};
  list = {kuni_[4]};
  EXPECT_EQ(CollectCorpsProvinces(corps, list), 3);
  // Province 11's neighbour 12 is listed though 12 itself holds no base.
  EXPECT_EQ(list, (GameList<CKuni*>{kuni_[0], kuni_[1], kuni_[2]}));

  list.clear();
  EXPECT_EQ(AppendProvinceAndNeighbours(kuni_[1], list), 3);
  EXPECT_EQ(list, (GameList<CKuni*>{kuni_[1], kuni_[0], kuni_[2]}));

  std::vector<CKuni::AdjacencyEntry> entries;
  EXPECT_EQ(AppendProvinceAndAdjacency(kuni_[0], entries), 2);
  EXPECT_EQ(entries, (std::vector<CKuni::AdjacencyEntry>{{kuni_[0], 0}, {kuni_[4], 7}}));

  KuniSet set;
  EXPECT_EQ(AddProvinceAndAdjacencyToSet(kuni_[0], set), 2);
  EXPECT_EQ(AddObjectProvinceAndNeighbours(own_, set), 3);  // province 10 and 11 added
  EXPECT_EQ(*set.begin(), kuni_[0]);
  EXPECT_EQ(*set.rbegin(), kuni_[4]);
}

TEST_F(KuniNeighbourhoodTest, NeighbourTests) {
  PlaceIn(201, &world_.Seiryoku(2), 1, true);
  PlaceIn(202, &world_.Seiryoku(2), 2, true);
  EXPECT_TRUE(IsNeighbour(kuni_[0], kuni_[1]));
  EXPECT_FALSE(IsNeighbour(kuni_[0], kuni_[4]));  // adjacency is not neighbourhood
  EXPECT_FALSE(IsNeighbour(kuni_[0], kuni_[0]));
  EXPECT_TRUE(IsSameOrNeighbour(kuni_[4], kuni_[4]));  // no neighbours at all
  EXPECT_FALSE(IsSameOrNeighbour(kuni_[4], nullptr));
  EXPECT_TRUE(HasClanBaseInOrNextTo(kuni_[1], &world_.Seiryoku(1)));
  EXPECT_FALSE(HasClanBaseInOrNextTo(kuni_[2], &world_.Seiryoku(1)));
  EXPECT_TRUE(HasClanBaseInOrNextTo(kuni_[1], &world_.Seiryoku(2)));
  EXPECT_FALSE(HasClanBaseInOrNextTo(kuni_[3], &world_.Seiryoku(2)));  // no bases: invalid
}

TEST_F(KuniNeighbourhoodTest, HostilityOfAnObjectTowardsAClan) {
  EXPECT_TRUE(IsHostileToClan(own_, &world_.Seiryoku(2)));
  EXPECT_FALSE(IsHostileToClan(own_, &world_.Seiryoku(1)));
  EXPECT_FALSE(IsHostileToClan(own_, &world_.Seiryoku(3)));  // not a valid clan
  EXPECT_FALSE(IsHostileToClan(nullptr, &world_.Seiryoku(2)));
  // A tribe's unit counts for the clan its tribe leans to; the tribe itself for nobody.
  CKokujin* tribe = world_.PlaceKokujin(5, &world_.Seiryoku(1));
  EXPECT_FALSE(IsHostileToClan(tribe, &world_.Seiryoku(2)));
  CButai* unit = world_.PlaceButai(7, &world_.Seiryoku(1));
  unit->SetKokujinOrigin(tribe);
  world_.SetUnitOwner(unit, tribe);
  world_.SetActive(unit);
  ASSERT_TRUE(unit->IsOnMap());
  ASSERT_EQ(unit->GetKokujin(), tribe);
  EXPECT_TRUE(IsHostileToClan(unit, &world_.Seiryoku(2)));
  EXPECT_FALSE(IsHostileToClan(unit, &world_.Seiryoku(1)));
  world_.SetMapObjectSeiryoku(tribe, nullptr);  // leans to no clan
  EXPECT_FALSE(IsHostileToClan(unit, &world_.Seiryoku(2)));
  world_.SetInactive(own_);
  EXPECT_FALSE(IsHostileToClan(own_, &world_.Seiryoku(2)));
}

TEST(KuniNeighbourhoodTransfer, EightyNineBytesRoundTrip) {
  std::uint8_t bytes[89];
  for (std::int32_t i = 0; i < 89; ++i) bytes[i] = static_cast<std::uint8_t>(i * 3);
  std::vector<std::uint8_t> data(128);
  CArchive out;
  ASSERT_TRUE(out.OpenFixedBuffer(data.data(), 128, CArchive::kModeSave, false));
  TransferBytes89(out, bytes);
  ASSERT_EQ(out.GetPosition(), 89);  // one byte each, nothing else
  EXPECT_EQ(data[88], 88 * 3 % 256);
  std::uint8_t back[89] = {};
  CArchive in;
  ASSERT_TRUE(in.OpenFixedBuffer(data.data(), 89, CArchive::kModeLoad, false));
  TransferBytes89(in, back);
  EXPECT_TRUE(in.IsHealthy());
  EXPECT_TRUE(std::equal(bytes, bytes + 89, back));
}

}  // namespace
