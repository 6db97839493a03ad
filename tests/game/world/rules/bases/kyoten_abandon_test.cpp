// A base given up leaves the map, its corps, its province and the world's lists, its people
// go elsewhere, its orders end, and its site keeps its map node for a later base.
#include "game/world/rules/bases/kyoten_abandon.h"

#include "fixtures/world/checks/world_consistency.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_node.h"
#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"
#include "tests/game/world/rules/bushou_rules_world.h"
#include "tests/game/world/rules/death_rules_double.h"
#include "tests/game/world/rules/order_rules_forwarder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace {

// Province 5 holds clan 2's main castle 102 (node 41) and clan 1's branch base 101 (node
// 40, corps 11, which holds no other base). Clan 1's lord corps 10 has its headquarters at
// base 100.
class KyotenAbandonTest : public ::testing::Test, protected rules_test::BushouRulesWorld {
 protected:
  KyotenAbandonTest() : BushouRulesWorld(true) {
    // Sounds and messages are recorded in objects shared between tests, so they are cleared before
    // the setup and again in the destructor.
    GetHeadlessMapView().Clear();
    GetHeadlessPresentation().Clear();
    province_ = world_.World().GetKuni(kProvince);
    province_->SetName("Kuni");
    castle_ = MakeBase(102, corpsB);
    // Both bases go into the same province, because the ronin of a base given up move to the
    // castle of its province.
    Locate(castle_, kCastleNode);
    Locate(baseA2, kBaseNode);
    world_.SetHonjou(baseA2, false);
    corpsA->SetHeadquarters(baseA);
  }
  ~KyotenAbandonTest() override {
    GetHeadlessMapView().Clear();
    GetHeadlessPresentation().Clear();
  }

  // Ties base, node and province together from each side: the node knows its province and
  // occupant, the base its node index, the province its bases. Giving the base up clears the
  // occupant and the province's entry but keeps the index, so a link left out here would let a
  // later check pass without testing anything.
  void Locate(CKyoten* base, std::int32_t nodeId) {
    CMapNode* node = world_.World().GetMapNode(nodeId);
    node->SetKuni(province_);
    node->SetOccupantKyoten(base);
    base->SetNodeIndex(nodeId);
    province_->AddBase(base);
  }
  // Compares pointers, so it finds this very base.
  static bool Lists(const GameList<CKyoten*>& list, const CKyoten* base) {
    return std::find(list.begin(), list.end(), base) != list.end();
  }
  // Searches the sounds recorded since the constructor cleared them, wherever on the map they were
  // played.
  static bool PlayedSound(std::int32_t id) {
    const auto& sounds = GetHeadlessMapView().positionalSounds;
    return std::any_of(sounds.begin(), sounds.end(), [id](const auto& s) { return s.id == id; });
  }

  static constexpr std::int32_t kProvince = 5;
  static constexpr std::int32_t kBaseNode = 40;
  static constexpr std::int32_t kCastleNode = 41;
  rules_test::OrderRulesForwarder rules_;
  rules_test::DeathRulesDouble deaths_;
  CKuni* province_ = nullptr;
  CKyoten* castle_ = nullptr;
};

TEST_F(KyotenAbandonTest, AnActiveBaseLeavesEverythingAndKeepsItsNode) {
  CBushou* general = Serve(60, baseA2);
  CBushou* ronin = Ronin(62, baseA2);
  // The order registry takes a finished order and deletes it later.
  auto* order = new rules_test::RulesTestOrder(false);
  baseA2->AwayOrders().push_back(order);
  // Fetched beforehand, because the base no longer leads to its building once it is given up.
  CShisetsuObj* building = baseA2->GetMainBuilding();

  AbandonKyoten(baseA2);

  // One cancel finishes the order; a higher count would mean that it was ended twice.
  EXPECT_EQ(order->cancels, 1);
  EXPECT_TRUE(order->IsFinished());
  EXPECT_EQ(CategoriesAt(baseA2, general), "");
  // Where the general goes is left open, while the ronin has a fixed goal: the province's castle,
  // even though it belongs to another clan.
  EXPECT_NE(general->GetLocationKyoten(), baseA2);
  EXPECT_EQ(ronin->GetLocationKyoten(), castle_);
  EXPECT_EQ(CategoriesAt(castle_, ronin), "2");

  EXPECT_FALSE(baseA2->IsOnMap());
  EXPECT_EQ(baseA2->GetMainBuilding(), nullptr);
  // The building is released as well as unlinked from the base.
  EXPECT_EQ(building->GetBuildState(), CShisetsuObj::kStateFree);
  // The link is one-sided from here on: the base still names node 40, but the node has no
  // occupant, so a later base can take the site.
  EXPECT_EQ(baseA2->GetNodeIndex(), kBaseNode);
  EXPECT_EQ(world_.World().GetMapNode(kBaseNode)->GetOccupant().GetKyotenRaw(), nullptr);
  EXPECT_FALSE(Lists(world_.World().GetKyotenList(), baseA2));
  EXPECT_FALSE(Lists(province_->Bases(), baseA2));
  EXPECT_FALSE(Lists(corpsA2->MemberBases(), baseA2));
  EXPECT_TRUE(Lists(province_->Bases(), castle_));
  EXPECT_TRUE(PlayedSound(kKyotenAbandonSound));
  // Looks for stale references in places that the checks above do not cover.
  EXPECT_TRUE(fixtures::FindWorldInconsistencies().empty())
      << fixtures::DescribeWorldInconsistencies();
}

TEST_F(KyotenAbandonTest, AnInactiveBaseOnlyLosesItsMainBuilding) {
  // The ruined main building is what makes the base inactive.
  baseA2->GetMainBuilding()->SetBuildState(CShisetsuObj::kStateRuined);
  CBushou* ronin = Ronin(62, baseA2);
  // This order can live on the stack: the orders of an inactive base are not cancelled, so it does
  // not reach the registry, which would delete it.
  rules_test::RulesTestOrder order(false);
  baseA2->AwayOrders().push_back(&order);

  AbandonKyoten(baseA2);

  EXPECT_EQ(order.cancels, 0);
  EXPECT_EQ(ronin->GetLocationKyoten(), baseA2) << "no evacuation for an inactive base";
  EXPECT_EQ(baseA2->GetMainBuilding(), nullptr);
  EXPECT_EQ(baseA2->GetNodeIndex(), kBaseNode);
  // The sound does not depend on the evacuation; it plays for active and inactive bases.
  EXPECT_TRUE(PlayedSound(kKyotenAbandonSound));
}

TEST_F(KyotenAbandonTest, RoninStayWhenTheProvinceCastleIsNotActive) {
  // The castle is ruined: its ronin go nowhere.
  castle_->GetMainBuilding()->SetBuildState(CShisetsuObj::kStateRuined);
  CBushou* ronin = Ronin(62, baseA2);
  AbandonKyoten(baseA2);
  // Only the castle is ruled out; the test does not fix where the ronin ends up.
  EXPECT_NE(ronin->GetLocationKyoten(), castle_);
  EXPECT_EQ(CategoriesAt(castle_, ronin), "");
}

TEST_F(KyotenAbandonTest, ANullBaseDoesNothing) {
  AbandonKyoten(nullptr);
  // The constructor emptied this list, so a sound here would show that the call had gone ahead
  // without a base.
  EXPECT_TRUE(GetHeadlessMapView().positionalSounds.empty());
  EXPECT_TRUE(baseA2->IsOnMap());
}

}  // namespace
