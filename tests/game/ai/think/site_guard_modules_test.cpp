// The guards of castle-building sites on the small two-clan road: clan 1 builds castles at
// v2 (and v1) on the road from its base A at v0 to clan 2's base E at v3. Module 19 stops
// idle units passing a site as guards, module 20 sends them on when the work is gone or too
// many gather.
#include "game/ai/think/think_modules.h"

#include "fixtures/world/ai/think_world.h"
#include "game/ai/think/think_shared.h"
#include "game/army/butai.h"
#include "game/command/domestic/chikujou_order.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace {

using fixtures::ThinkWorld;

class SiteGuardModulesTest : public ::testing::Test {
 protected:
  SiteGuardModulesTest() {
    builder_ = w_.General(1, w_.baseA);
    w_.params.Set(ParamId::CHIKUJOU_COST, 0);
  }
  ~SiteGuardModulesTest() override {
    for (const auto& order : works_) w_.world.Registry().Remove(order.get());
  }

  static CEntityRef RefOf(CKyoten* base) {
    CEntityRef ref;
    ref.SetKyoten(base);
    return ref;
  }
  // A castle of clan 1 being built at the place: its base stands there and its main
  // building occupies the node; the order lists the builder.
  CMeireiChikujou* Work(std::int32_t baseId, std::int32_t place, std::int32_t clan = 1) {
    CKyoten* castle = w_.map.PlaceBase(baseId, w_.Clan(clan), w_.v[place]);
    CMapNode* node = GetObjectNode(w_.Element(w_.v[place]));
    node->SetOccupantShisetsuObj(castle->GetMainBuilding());
    works_.push_back(std::make_unique<CMeireiChikujou>());
    CMeireiChikujou* order = works_.back().get();
    ChikujouArgs args;
    args.site = w_.Element(w_.v[place]);
    args.officers.push_back(builder_);
    args.building = castle->GetMainBuilding();
    EXPECT_TRUE(order->Setup(args));
    w_.world.Registry().Add(order);
    return order;
  }
  // The castle's main building stands as a keep: the node is a facility site.
  void StandAsKeep(CMeireiChikujou* work) {
    CShisetsuObj* keep = work->GetShisetsuObj();
    CShisetsu* kind = w_.world.World().GetShisetsu(7);
    kind->Category = 0;
    keep->Place(kind, keep->GetCell(), 0, CShisetsuObj::kStateStanding, false);
    ASSERT_EQ(GetActiveShisetsuObj(GetKyotenNetworkVertex(keep->GetKyoten())), keep);
  }
  // The site at v2, or the road beside it on the way from v1.
  CEntityRef SiteRef(bool onSite) const {
    CEntityRef ref;
    ref.SetMapNetworkElement(w_.Element(onSite ? w_.v[2] : w_.roads[1].front()));
    return ref;
  }
  // A free capture unit of clan 1 from A at the place, bound for E.
  CButai* Marcher(std::int32_t id, std::int32_t place, std::int32_t soldiers = 1000) {
    CButai* unit = w_.Unit(id, 1, w_.v[place], soldiers, kOpCapture, w_.baseA);
    unit->SetGoal(RefOf(w_.baseE));
    return unit;
  }
  // A guard of the site at the place (standing there, sent there).
  CButai* Guard(std::int32_t id, std::int32_t place, std::int32_t soldiers) {
    CButai* unit = Marcher(id, place, soldiers);
    ChangeAiState(unit, kAiState2, 0);
    unit->RequestedDestination().SetMapNetworkElement(w_.Element(w_.v[place]));
    return unit;
  }
  // The guard travels linked with a friendly unit: it marches (action kind 2) in contact
  // with the other.
  static void LinkWithFriend(CButai* guard, CButai* other) {
    guard->Actions().Push(2, CEntityRef(), 0);
    CEntityRef contact;
    contact.SetButai(other);
    guard->Contacts().push_back(contact);
  }
  bool IsGuardAt(const CButai* unit, std::int32_t place) const {
    return HasAiState(unit, kAiState2) &&
           unit->RequestedDestination().GetNetworkElementRaw() == w_.Element(w_.v[place]);
  }

  ThinkWorld w_;
  CBushou* builder_ = nullptr;
  std::vector<std::unique_ptr<CMeireiChikujou>> works_;
};

TEST_F(SiteGuardModulesTest, AnIdleUnitStopsAtTheLaterOfTwoWorksOnItsRoad) {
  Work(101, 1);
  Work(102, 2);
  CButai* unit = Marcher(20, 0);
  AiThinkChikujouKeigo(w_.Corps(1));
  EXPECT_TRUE(IsGuardAt(unit, 2));
  EXPECT_TRUE(HasAiState(unit, kAiState8));
  EXPECT_TRUE(unit->HasFlags(CButai::kFlagMarchOption)) << "the re-plan request is set";
}

TEST_F(SiteGuardModulesTest, UnitsOnAnotherTaskOrWithoutAWorkAreNotStopped) {
  struct Case {
    const char* what;
    bool work;
    std::uint8_t op;
    std::uint16_t aiState;
  };
  const Case cases[] = {{"no work of the clan", false, kOpCapture, 0},
                        {"a relief unit", true, kOpHold, 0},
                        {"AI state bit 1", true, kOpCapture, kAiState1},
                        {"excluded (bit 16)", true, kOpCapture, kAiStateExcluded}};
  bool working = false;
  for (const Case& c : cases) {
    if (c.work && !working) working = Work(102, 2) != nullptr;
    CButai* unit = Marcher(20, 0);
    SetOperation(unit, c.op);
    ChangeAiState(unit, c.aiState, 0);
    AiThinkChikujouKeigo(w_.Corps(1));
    EXPECT_FALSE(HasAiState(unit, kAiState2)) << c.what;
    unit->Reset();
    w_.baseA->Units().clear();
  }
}

TEST_F(SiteGuardModulesTest, WithThreeGuardsThereAPassingUnitStopsOnlyWhenTheSiteIsItsViaPoint) {
  Work(102, 2);
  for (std::int32_t id = 30; id < 33; ++id) Guard(id, 2, 500);
  CButai* passing = Marcher(20, 0);
  AiThinkChikujouKeigo(w_.Corps(1));
  EXPECT_FALSE(HasAiState(passing, kAiState2));
  CEntityRef via;
  via.SetMapNetworkElement(w_.Element(w_.v[2]));
  passing->Waypoints().push_back(via);
  AiThinkChikujouKeigo(w_.Corps(1));
  EXPECT_TRUE(HasAiState(passing, kAiState2));
}

TEST_F(SiteGuardModulesTest, GuardsGoOnToTheirGoalOnceTheWorkIsGone) {
  CMeireiChikujou* order = Work(102, 2);
  CButai* guard = Guard(30, 2, 500);
  AiThinkChikujouKeigoKaijo(w_.Corps(1));
  EXPECT_TRUE(HasAiState(guard, kAiState2)) << "the work still runs";
  w_.world.Registry().Remove(order);
  AiThinkChikujouKeigoKaijo(w_.Corps(1));
  EXPECT_FALSE(HasAiState(guard, kAiState2));
  EXPECT_TRUE(HasAiState(guard, kAiState8));
  EXPECT_EQ(guard->RequestedDestination().GetKyotenRaw(), w_.baseE);
}

TEST_F(SiteGuardModulesTest, OfFiveGuardsAtOneWorkTheThreeWithTheMostSoldiersAreReleased) {
  Work(102, 2);
  // Soldiers by id: the lower id goes first on the tie at 500.
  const std::int32_t soldiers[] = {900, 500, 500, 700, 300};
  std::vector<CButai*> guards;
  for (std::int32_t i = 0; i < 5; ++i) guards.push_back(Guard(30 + i, 2, soldiers[i]));
  AiThinkChikujouKeigoKaijo(w_.Corps(1));
  for (const CButai* guard : guards) EXPECT_TRUE(HasAiState(guard, kAiState2)) << "no linked guard";
  LinkWithFriend(guards[4], guards[0]);
  AiThinkChikujouKeigoKaijo(w_.Corps(1));
  const bool stays[] = {false, false, true, false, true};
  for (std::int32_t i = 0; i < 5; ++i)
    EXPECT_EQ(HasAiState(guards[static_cast<std::size_t>(i)], kAiState2), stays[i])
        << guards[static_cast<std::size_t>(i)]->GetSoldiers() << " soldiers, unit " << 30 + i;
}

// The unit review keeps a guard (operation 6) only while its goal is a castle site of its
// clan that a running castle-building order works on; any other guard is sent back to a base.
struct GuardReviewCase {
  const char* name;
  bool ordered;       // the work's order is running
  std::int32_t clan;  // the castle's clan
  bool goalOnSite;    // the guard's goal is the site's vertex (else the road beside it)
  bool recalled;
};

void PrintTo(const GuardReviewCase& c, std::ostream* out) { *out << c.name; }

class SiteGuardReviewTest : public SiteGuardModulesTest,
                            public ::testing::WithParamInterface<GuardReviewCase> {};

TEST_P(SiteGuardReviewTest, UnitReviewKeepsAGuardOnlyAtARunningWorkOfItsClan) {
  const GuardReviewCase& c = GetParam();
  CMeireiChikujou* work = Work(101, 2, c.clan);
  StandAsKeep(work);
  if (!c.ordered) w_.world.Registry().Remove(work);
  CButai* guard = w_.Unit(20, 1, w_.v[2], 1000, kOpGuard, w_.baseA);
  ThinkWorld::MarchOn(guard, SiteRef(c.goalOnSite));  // standing at its post
  AiThinkTettai(w_.Corps(1));
  EXPECT_EQ(GetOperation(guard), c.recalled ? kOpRetreat : kOpGuard);
  EXPECT_EQ(GoalKyoten(guard) != nullptr, c.recalled) << "sent back to a base of the corps";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SiteGuardReviewTest,
    ::testing::Values(GuardReviewCase{"RunningWork", true, 1, true, false},
                      GuardReviewCase{"NoOrder", false, 1, true, true},
                      GuardReviewCase{"OtherClansCastle", true, 2, true, true},
                      GuardReviewCase{"GoalBesideTheSite", true, 1, false, true}),
    [](const ::testing::TestParamInfo<GuardReviewCase>& info) { return info.param.name; });

// A raid (operation 5) goes on while its goal is a vertex with a facility site that holds
// no more hostile soldiers than the raid has; otherwise the review sends it back.
TEST_F(SiteGuardModulesTest, UnitReviewRecallsARaidWhoseGoalIsNoFacilitySite) {
  struct Case {
    const char* name;
    bool keep;               // the castle's building stands as a keep
    bool goalOnSite;         // the raid's goal is the site's vertex (else the road beside it)
    std::int32_t defenders;  // soldiers of clan 2 standing on the site
    bool recalled;
  };
  const Case cases[] = {
      {"a facility site", true, true, 0, false},
      {"no facility there", false, true, 0, true},
      {"the road beside it", true, false, 0, true},
      {"more defenders than the raid", true, true, 1001, true},
  };
  std::int32_t baseId = 101;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMeireiChikujou* work = Work(baseId++, 2, 2);
    if (c.keep) StandAsKeep(work);
    CKyoten* castle = work->GetShisetsuObj()->GetKyoten();
    CButai* defender =
        c.defenders > 0 ? w_.Unit(11, 2, w_.v[2], c.defenders, kOpCapture, w_.baseE) : nullptr;
    CButai* raid = w_.Unit(20, 1, w_.v[1], 1000, kOpRaid, w_.baseA);
    ThinkWorld::MarchOn(raid, SiteRef(c.goalOnSite));
    AiThinkTettai(w_.Corps(1));
    EXPECT_EQ(GetOperation(raid), c.recalled ? kOpRetreat : kOpRaid);
    raid->Reset();
    if (defender != nullptr) defender->Reset();
    w_.baseA->Units().clear();
    w_.baseE->Units().clear();
    w_.world.SetInactive(castle);
    GetObjectNode(w_.Element(w_.v[2]))->ClearOccupant();
  }
}

}  // namespace
