// The tests' world consistency checker: consistent worlds pass, and each kind of broken
// link between two records is found.
#include "fixtures/world/checks/world_consistency.h"

#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/world/clans/rengou.h"
#include "game/world/corps/gundan.h"
#include "game/world/object_handle.h"
#include "game/world/orders/meirei.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A task order that never steps on its own.
class ConsistencyTaskOrder final : public CMeireiTask {
 public:
  std::int32_t Step() override { return 2; }
};

// Two valid clans; officer 10 serves clan 0 at base 0 in the base's corps.
struct ConsistencyTestWorld {
  // Each link is written from both ends: the officer names his base and corps, and the base's list
  // 0 and the corps' officers name him. Leaving out one end would itself be an inconsistency, and
  // the cases below could not start from a consistent world.
  ConsistencyTestWorld() {
    clanA = &world.Seiryoku(0);
    clanB = &world.Seiryoku(1);
    world.SetSeiryokuInPlay({clanA, clanB});
    base = world.PlaceKyoten(0, clanA);
    officer = &world.Bushou(10);
    officer->SetStatus(BushouStatus::General);
    officer->SetLocationKyoten(base);
    base->AddResident(0, officer);
    officer->SetGundan(base->GetGundan());
    base->GetGundan()->AddOfficer(officer);
  }

  // A task order registered with the world, owned here.
  CMeirei* NewOrder() {
    // The registry gets a raw pointer only, so the order has to stay alive here for as long as the
    // world may look at it.
    orders.push_back(std::make_unique<ConsistencyTaskOrder>());
    world.Registry().Add(orders.back().get());
    return orders.back().get();
  }

  // Declared before the world on purpose: members are destroyed in reverse order, so the world
  // goes first and its registry never outlives the orders it points to.
  std::vector<std::unique_ptr<CMeirei>> orders;
  fixtures::TestWorld world;
  CSeiryoku* clanA = nullptr;
  CSeiryoku* clanB = nullptr;
  CKyoten* base = nullptr;
  CBushou* officer = nullptr;
};

TEST(WorldConsistency, AConsistentWorldGivesNoLines) {
  ConsistencyTestWorld w;
  EXPECT_EQ(fixtures::DescribeWorldInconsistencies(), "");
}

TEST(WorldConsistency, ThePlayableWorldIsConsistent) {
  fixtures::TestWorld world;
  fixtures::BuildPlayableWorld(world);
  EXPECT_EQ(fixtures::DescribeWorldInconsistencies(), "");
}

TEST(WorldConsistency, TheFullSizeWorldIsConsistent) {
  fixtures::TestWorld world;
  fixtures::BuildFullSizeWorld(world);
  EXPECT_EQ(fixtures::DescribeWorldInconsistencies(), "");
}

TEST(WorldConsistency, NoWorldGivesNoLines) {
  EXPECT_TRUE(fixtures::FindWorldInconsistencies().empty());
}

struct BrokenLinkCase {
  const char* name;
  // Damages one link in a fresh world. A null function marks the one case that must stay
  // consistent.
  std::function<void(ConsistencyTestWorld&)> breakIt;
};

TEST(WorldConsistency, EachBrokenLinkIsFound) {
  const BrokenLinkCase cases[] = {
      {"not in his resident list", [](auto& w) { w.base->RemoveResident(0, w.officer); }},
      {"also in the list of another category", [](auto& w) { w.base->AddResident(2, w.officer); }},
      {"listed twice", [](auto& w) { w.base->Residents(0)->push_back(w.officer); }},
      {"also among a unit's officers",
       [](auto& w) { w.world.PlaceButai(0, w.clanA)->Officers().push_back(w.officer); }},
      {"a status no list holds", [](auto& w) { w.officer->SetStatus(BushouStatus::Hime); }},
      {"a prisoner in the serving list",
       [](auto& w) { w.officer->SetStatus(BushouStatus::Prisoner); }},
      {"a resident of another base",
       [](auto& w) { w.officer->SetLocationKyoten(w.world.PlaceKyoten(1, w.clanA)); }},
      {"missing from his corps",
       [](auto& w) { w.base->GetGundan()->Officers().remove(w.officer); }},
      {"a corps lists a stranger",
       [](auto& w) { w.base->GetGundan()->AddOfficer(&w.world.Bushou(11)); }},
      {"his corps is reset",
       [](auto& w) {
         // The parameter w is auto, so its type is dependent and the word template is needed
         // before the explicit type argument. Corps 300 was never set up and so counts as reset.
         CGundan* corps = w.world.template Record<CGundan>(300);
         w.officer->SetGundan(corps);
       }},
      {"an order holds him but he does not point back",
       [](auto& w) { w.NewOrder()->AddOfficer(w.officer); }},
      {"he points at an order that does not hold him",
       [](auto& w) { w.officer->SetMeirei(w.NewOrder()); }},
      {"a live order without participants", [](auto& w) { w.NewOrder(); }},
      {"an order holds him and he points back (consistent)", nullptr},
      {"alliance one way only", [](auto& w) { w.clanA->SetDoumeiMonths(w.clanB, 12); }},
      {"ceasefire months differ",
       [](auto& w) {
         // Both clans do record the ceasefire, but with 6 months on one side and 5 on the other;
         // the two counts have to match.
         w.clanA->SetTeisenMonths(w.clanB, 6);
         w.clanB->SetTeisenMonths(w.clanA, 5);
       }},
      {"alliance with a reset clan",
       [](auto& w) { w.clanA->SetDoumeiMonths(&w.world.Seiryoku(7), 12); }},
      {"a coalition lists a reset clan",
       [](auto& w) {
         CRengou* coalition = w.world.template Record<CRengou>(0);
         // The coalition is made valid first, so that the reset clan 7 among its members is what
         // breaks the rule.
         w.world.MakeRengouValid(coalition, w.clanA);
         coalition->Members().push_back(&w.world.Seiryoku(7));
       }},
      {"a clan serves a reset suzerain",
       [](auto& w) { w.clanA->SetSuzerain(&w.world.Seiryoku(7)); }},
  };
  for (const BrokenLinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The breaks are never undone, so each case gets its own world.
    ConsistencyTestWorld w;
    // Makes sure that whatever is found afterwards comes from the break and not from the setup.
    ASSERT_EQ(fixtures::DescribeWorldInconsistencies(), "");
    // The counterpart of the two one-way order cases: with the order holding him and him pointing
    // back, nothing may be reported.
    if (c.breakIt == nullptr) {
      CMeirei* order = w.NewOrder();
      order->AddOfficer(w.officer);
      w.officer->SetMeirei(order);
      EXPECT_EQ(fixtures::DescribeWorldInconsistencies(), "");
      continue;
    }
    c.breakIt(w);
    EXPECT_FALSE(fixtures::FindWorldInconsistencies().empty());
  }
}

TEST(WorldConsistency, AnOfficerLeftStandingInAnOrderThatEndedIsFound) {
  ConsistencyTestWorld w;
  // He is taken off the resident list because he is about to stand in the order instead of at the
  // base.
  w.base->RemoveResident(0, w.officer);
  CMeirei* order = w.NewOrder();
  w.officer->location.SetMeirei(order);
  // Announces the end of the order while the object itself stays owned by the test world, so no
  // freed memory is touched when the checker looks at his location.
  CObjectHandle::NotifyDestroyed(order);
  const std::vector<std::string> lines = fixtures::FindWorldInconsistencies();
  // The line is searched for among all lines, since the same break may be reported in other ways
  // too.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "officer 10 stands in an order that has ended"),
            lines.end())
      << fixtures::DescribeWorldInconsistencies();
}

}  // namespace
