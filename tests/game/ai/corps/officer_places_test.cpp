// Innovation windows of the scripted houses, the trait an officer would give up, and the
// place where an officer is found.
#include "game/ai/corps/officer_places.h"

#include "fixtures/world/test_world.h"
#include "game/ai/analysis/formation_scoring.h"
#include "game/world/clans/seisaku.h"
#include "game/world/orders/kinds/officer_moves.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Checks innovation windows, trait replacement and officer places on a world with three clans in
// play. The constructor gives three policy records their windows, from which the bounds of a clan
// are worked out by its house; the trait builder fills in the fields by which traits are ranked.
// Tests of officer places add bases, a unit and orders of their own.
class OfficerPlacesTest : public ::testing::Test {
 protected:
  OfficerPlacesTest() {
    for (std::int32_t id = 0; id < 3; ++id) clans_.push_back(&world_.Seiryoku(id));
    world_.SetSeiryokuInPlay(clans_);
    world_.StartGame(CGameDate().Set(1560, 4, 1, 0));
    Window(21, 300, 900);
    Window(32, 200, 600);
    Window(44, 100, 400);
  }
  void Window(std::int32_t policy, std::int32_t low, std::int32_t high) {
    CSeisaku* p = world_.Record<CSeisaku>(policy);
    p->minInnovation = static_cast<std::int16_t>(low);
    p->maxInnovation = static_cast<std::int16_t>(high);
  }
  CTokusei* Trait(std::int32_t id, std::int32_t grade, std::int32_t tier, std::int32_t category) {
    CTokusei* t = world_.Record<CTokusei>(id);
    world_.MakeTokuseiValid(t);
    // The three fields are 8 bits wide, so figures passed in must stay within 127. The grade is
    // kept in the field named worth.
    t->worth = static_cast<std::int8_t>(grade);
    t->tier = static_cast<std::int8_t>(tier);
    t->category = static_cast<std::int8_t>(category);
    return t;
  }

  fixtures::TestWorld world_;
  std::vector<CSeiryoku*> clans_;
};

TEST_F(OfficerPlacesTest, HousesKeepTheirPolicysInnovationWindow) {
  // Category 0 takes only the lower bound of policy 21 and leaves the upper at 1000, category 1
  // takes both bounds of policy 32, and category 2 takes only the upper bound of policy 44 with a
  // lower of 0. Any other house gets category 3 and the full range from 0 to 1000.
  const struct {
    std::int32_t house, category, lower, upper;
  } cases[] = {{44, 0, 300, 1000}, {865, 0, 300, 1000}, {41, 1, 200, 600},
               {106, 1, 200, 600}, {98, 2, 0, 400},     {7, 3, 0, 1000}};
  CSeiryoku* clan = clans_[1];
  for (const auto& c : cases) {
    clan->SetHouseCode(c.house);
    // Values outside the range show that both outputs are written, even for a house without a
    // window.
    std::int32_t lower = -1, upper = -1;
    EXPECT_EQ(GetClanInnovationBounds(clan, lower, upper), c.category) << c.house;
    EXPECT_EQ(lower, c.lower) << c.house;
    EXPECT_EQ(upper, c.upper) << c.house;
  }
}

TEST_F(OfficerPlacesTest, SomeClansKeepNoWindow) {
  CSeiryoku* clan = clans_[1];
  clan->SetHouseCode(44);
  clan->SetDaimyou(&world_.Bushou(20));
  std::int32_t lower = -1, upper = -1;
  // House 44 would give category 0, but trait 30 on its lord lifts the window.
  clan->GetDaimyou()->SetTokusei(30, 1);
  EXPECT_EQ(GetClanInnovationBounds(clan, lower, upper), 3);
  EXPECT_EQ(lower, 0);
  EXPECT_EQ(upper, 1000);
  // Each exemption is taken back before the next is set, so the trait, the fixed innovation and
  // the player each have to give category 3 alone.
  clan->GetDaimyou()->SetTokusei(30, 0);
  clan->SetInnovationFixed(true);
  EXPECT_EQ(GetClanInnovationBounds(clan, lower, upper), 3);
  clan->SetInnovationFixed(false);
  clan->SetPlayer(true);
  EXPECT_EQ(GetClanInnovationBounds(clan, lower, upper), 3);
  EXPECT_EQ(GetClanInnovationBounds(nullptr, lower, upper), 3);
}

TEST_F(OfficerPlacesTest, TheLowestRankedLesserTraitIsReplaceable) {
  CBushou& officer = world_.Bushou(50);
  const CTokusei* offered = Trait(10, 20, 0, 0);
  EXPECT_EQ(FindReplaceableTrait(&officer, offered), nullptr);
  officer.SetTokusei(Trait(11, 20, 0, 0)->GetIndex(), 1);  // not below the offered grade
  officer.SetTokusei(Trait(12, 5, 0, 6)->GetIndex(), 1);   // a rank is never given up
  EXPECT_EQ(FindReplaceableTrait(&officer, offered), nullptr);
  officer.SetTokusei(Trait(13, 10, 2, 0)->GetIndex(), 1);
  officer.SetTokusei(Trait(14, 10, 1, 0)->GetIndex(), 1);
  officer.SetTokusei(Trait(15, 12, 0, 0)->GetIndex(), 1);
  // The lowest grade decides first, which rules out trait 15 with 12 against 10. Traits 13 and 14
  // share grade 10, and the lower tier, 1 against 2, picks 14.
  EXPECT_EQ(FindReplaceableTrait(&officer, offered), world_.Record<CTokusei>(14));
  officer.SetTokusei(Trait(16, 10, 1, 0)->GetIndex(), 1);
  // Trait 16 equals 14 in grade and tier, and the tie leaves 14, the one with the lower number, in
  // place.
  EXPECT_EQ(FindReplaceableTrait(&officer, offered), world_.Record<CTokusei>(14));
  EXPECT_TRUE(CompareTraitRank(world_.Record<CTokusei>(14), world_.Record<CTokusei>(16)));
}

TEST_F(OfficerPlacesTest, AnOfficerIsPlacedAtHisBaseUnitOriginOrOrder) {
  CKyoten* home = world_.PlaceKyoten(3, clans_[0]);
  CKyoten* goal = world_.PlaceKyoten(4, clans_[0]);
  CBushou& officer = world_.Bushou(60);
  EXPECT_EQ(GetOfficerPlace(&officer), nullptr);
  officer.SetLocationKyoten(home);
  EXPECT_EQ(GetOfficerPlace(&officer), home);

  CButai* unit = world_.PlaceButai(5, clans_[0]);
  CEntityRef origin;
  origin.SetKyoten(home);
  unit->SetHome(origin);
  officer.SetLocationButai(unit);
  // An officer in a unit is placed at the unit's home base, not at the spot where the unit stands.
  EXPECT_EQ(GetOfficerPlace(&officer), home);

  auto move = std::make_unique<CMeireiIdou>();
  move->SetKyoten(home);
  CEntityRef target;
  target.SetKyoten(goal);
  move->AddTarget(target);
  officer.location.SetMeirei(move.get());
  // A move order places the officer at its target, even though the order's own base is still the
  // old one.
  EXPECT_EQ(GetOfficerPlace(&officer), goal);
  auto staying = std::make_unique<CMeireiTaiki>();
  staying->SetKyoten(home);
  staying->AddTarget(target);
  officer.location.SetMeirei(staying.get());
  // The staying order carries the same target, but for this kind the order's own base counts.
  EXPECT_EQ(GetOfficerPlace(&officer), home);
  // The orders are locals that die with this test while the officer belongs to the fixture's
  // world, so his reference is dropped first.
  officer.location.Release();
  EXPECT_EQ(GetOfficerPlace(nullptr), nullptr);
}

}  // namespace
