// Tribe reinforcements: the phase of the cycle, the choice among candidate tribes, the
// sides that get nothing, and the achievement of a tribe's help to the player.
#include "game/army/tribe_reinforcement.h"

#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/doubles/game_rules_double.h"
#include "fixtures/world/doubles/kokujin_services_double.h"
#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/save/system_config.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/relation_cache.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/tribes/kokujin.h"

#include <gtest/gtest.h>

namespace {

TEST(KokujinReinforcementKeyTest, ReachAndServiceFirstThenDistanceThenId) {
  // A tribe that reaches the fight and serves a clan beats any other, however far.
  EXPECT_LT(KokujinReinforcementKey(9, 5000000, true), KokujinReinforcementKey(1, 0, false));
  // Then the nearer one.
  EXPECT_LT(KokujinReinforcementKey(9, 10, true), KokujinReinforcementKey(1, 11, true));
  // At equal travel time the lower id.
  EXPECT_LT(KokujinReinforcementKey(3, 10, true), KokujinReinforcementKey(4, 10, true));
  EXPECT_LT(KokujinReinforcementKey(3, 10, false), KokujinReinforcementKey(4, 10, false));
}

// Clan 1 (the player's) fights clan 2 at a road vertex; kind-3 tribes of clan 1 stand by.
class TribeReinforcementTest : public ::testing::Test {
 protected:
  TribeReinforcementTest() {
    InstallMeireiManager();
    world_.World().Clear();
    world_.StartGame(CGameDate{}.Set(1560, 5, 10, 8));
    for (int id = 1; id <= 2; ++id) {
      world_.MakeSeiryokuValid(&world_.Seiryoku(id));
      world_.Seiryoku(id).SetDaimyou(&world_.Bushou(id));
    }
    world_.SetSeiryokuInPlay({&world_.Seiryoku(1), &world_.Seiryoku(2)});
    world_.Seiryoku(1).SetPlayer(true);
    world_.Seiryoku(1).AddGundan(world_.CorpsOf(&world_.Seiryoku(1)), false);
    world_.GameState().SetPlayerGundan(world_.CorpsOf(&world_.Seiryoku(1)));
    vertex_ = map_.AddVertex(80, {0, 0});
    vertex_->kind = 1;
  }
  void SetUp() override {
    ASSERT_EQ(RelationCache::GetInstance().Init(&allocator_), 1);
    RelationCache::GetInstance().Reset();
    RelationCache::GetInstance().MarkPairsStale();
    CSystemConfig::GetInstance().GetAchievements().SetItemState(12, 0);
  }
  void TearDown() override {
    GetKaisenManager().Reset();
    RelationCache::GetInstance().Release();
  }

  CKokujin* Tribe(std::int32_t id) {
    CKokujin* tribe = world_.PlaceKokujin(id, &world_.Seiryoku(1));
    tribe->SetKind(3);
    tribe->SetHead(&world_.Bushou(400 + id));
    tribe->GiveToClan(&world_.Seiryoku(1));
    tribe->SetSoldierCap(1000);
    tribe->SetSoldiers(500);
    tribe->SetRate(&world_.Seiryoku(1), 100);
    world_.World().AddKokujin(tribe);
    return tribe;
  }
  CButai* Unit(std::int32_t id, int clan) {
    fixtures::TestMapObject& placed = map_.AddButai(&world_.Seiryoku(clan), id);
    placed.currentVertex = vertex_;
    placed.vertex = vertex_;
    CButai* unit = &placed.Butai();
    CBushou& officer = world_.Bushou(100 + id);
    unit->Officers() = {&officer};
    officer.SetLocationButai(unit);
    officer.gundan = unit->GetGundan();
    unit->SetSoldiers(1000);
    unit->SetFlags(unit->GetFlags() | CButai::kFlagGroupHead);
    unit->SetCurrentElement(vertex_);
    unit->SetCurrentNode(vertex_);
    world_.World().AddButai(unit);
    return unit;
  }
  CKaisen* Fight(std::uint32_t age) {
    CButai* mine = Unit(1, 1);
    CButai* enemy = Unit(2, 2);
    CEntityRef target;
    target.SetMapObject(enemy);
    mine->Actions().Push(4, target, 0);
    CKaisen* k = GetKaisenManager().CreateKaisen();
    k->AddParticipant(mine);
    k->AddParticipant(enemy);
    k->SetAge(age);
    return k;
  }

  fixtures::TestWorld world_;
  fixtures::GameRulesDouble rules_;
  fixtures::MapDouble map_{world_};
  fixtures::KokujinServicesDouble services_;
  fixtures::MessageIdPresentation ui_;
  fixtures::CountingAllocator allocator_{8 * 1024 * 1024};
  CMapGraphVertex* vertex_ = nullptr;
};

TEST_F(TribeReinforcementTest, OnlyTheMiddleOfACycleIsOfferedReinforcements) {
  CKokujin* tribe = Tribe(7);
  struct Case {
    std::uint32_t age;
    bool reinforced;
  };
  for (const Case& c : {Case{0, false}, Case{12, false}, Case{24, false}, Case{6, true},
                        Case{42, true}, Case{78, true}}) {
    GetKaisenManager().Reset();
    for (CButai* unit : tribe->Units()) unit->SetActive(false);
    while (!tribe->Units().empty()) tribe->RemoveUnit(tribe->Units().front());
    tribe->SetSoldiers(500);
    CKaisen* k = Fight(c.age);
    CheckKokujinReinforcements();
    EXPECT_EQ(k->GetParticipantCount(), c.reinforced ? 3 : 2) << c.age;
    EXPECT_EQ(tribe->GetUnitCount(), c.reinforced ? 1 : 0) << c.age;
  }
}

TEST_F(TribeReinforcementTest, AtEqualDistanceTheLowerIdIsChosenAndThePlayerIsTold) {
  // Tribes without a building all stand at the origin: equal travel times.
  CKokujin* nearHigh = Tribe(9);
  CKokujin* nearLow = Tribe(8);
  CKaisen* k = Fight(6);
  TryKokujinReinforcement(k, true);
  EXPECT_EQ(nearLow->GetUnitCount(), 1);
  EXPECT_EQ(nearHigh->GetUnitCount(), 0);
  // Help for the player's clan counts for its achievement.
  EXPECT_EQ(CSystemConfig::GetInstance().GetAchievements().GetItemState(12), 1);
  // The side now holds a tribe unit: it gets no second reinforcement.
  TryKokujinReinforcement(k, true);
  EXPECT_EQ(nearHigh->GetUnitCount(), 0);
  EXPECT_EQ(k->GetParticipantCount(), 3);
}

TEST_F(TribeReinforcementTest, ABaseSideGetsNothingAndAnUnbesiegedBaseStopsAll) {
  CKokujin* tribe = Tribe(7);
  CKyoten* castle = world_.PlaceKyoten(10, &world_.Seiryoku(1));
  CButai* enemy = Unit(2, 2);
  CKaisen* k = GetKaisenManager().CreateKaisen();
  k->AddParticipant(castle);
  k->AddParticipant(enemy);
  k->SetKyoten(castle);
  k->SetAge(6);
  TryKokujinReinforcement(k, true);  // not besieged (flag bit 2 clear)
  EXPECT_EQ(tribe->GetUnitCount(), 0);
  castle->SetFlag(2, 1);
  TryKokujinReinforcement(k, true);  // the base's own side holds the base
  EXPECT_EQ(tribe->GetUnitCount(), 0);
}

}  // namespace
