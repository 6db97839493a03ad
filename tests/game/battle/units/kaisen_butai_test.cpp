// The battle unit record: its leader class, its officer slots, leaving the field, the
// losing test, its footprint, its re-forming and the figures it sheds as its troops fall.
#include "game/battle/units/kaisen_butai.h"

#include "fixtures/battle/formation_template_file.h"
#include "fixtures/world/test_world.h"
#include "game/battle/units/unit_queries.h"
#include "game/world/officers/bushou.h"
#include "tests/game/battle/units/battle_field.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using battle_math::IntVec;
using battle_math::kQ15One;
using battle_test::BattleField;
using battle_test::UnitPlan;

// The four figures are tried in a fixed order and the first to qualify decides, so later ones no
// longer count.
TEST(KaisenLeaderClassTest, TheLeadersRankValourWorthAndLeadershipGiveTheClass) {
  fixtures::TestWorld world;
  struct Case {
    std::int32_t grade, valour, wits, leadership, leaderClass;
  };
  // Grades 2 and 3 give 0 whatever the rest, as the row of tens shows. Below that, valour 70 gives
  // 1 although wits of 90 would qualify too; valour 69 with wits 70 gives 2; with both at 69
  // leadership decides, 51 giving 4 and 50 giving 3.
  const Case cases[] = {
      {2, 10, 10, 10, 0}, {1, 70, 90, 90, 1}, {0, 69, 70, 90, 2},
      {0, 69, 69, 51, 4}, {0, 69, 69, 50, 3}, {3, 90, 90, 90, 0},
  };
  for (const Case& c : cases) {
    // Each row rewrites the same officer record, so all four figures must be set or a row would
    // inherit values from the one before.
    CBushou& officer = world.Bushou(20);
    officer.SetFlagField19(c.grade);
    officer.SetBuyuu(c.valour);
    officer.SetChiryaku(c.wits);
    officer.SetTousotsu(c.leadership);
    EXPECT_EQ(KaisenLeaderClass(&officer), c.leaderClass)
        << c.grade << " " << c.valour << " " << c.wits << " " << c.leadership;
  }
  EXPECT_EQ(KaisenLeaderClass(nullptr), 4);
}

class KaisenButaiTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(field_.Up()); }

  // Declared before the field so that it is built first and destroyed last: units on the field
  // point to officers that live in this world.
  fixtures::TestWorld world_;
  BattleField field_;
};

TEST_F(KaisenButaiTest, RemovingTheLeaderMovesTheAdjutantUpWithTheLeaderMark) {
  UnitPlan plan;
  plan.officers = {&world_.Bushou(1), &world_.Bushou(2)};
  CKaisenButai& unit = field_.Place(plan);
  CKaisenSubUnit* leader = unit.officerSlots[0];
  CKaisenSubUnit* adjutant = unit.officerSlots[1];
  ASSERT_NE(adjutant, nullptr);
  unit.RemoveOfficer(0);
  EXPECT_EQ(unit.officerCount, 1);
  EXPECT_EQ(unit.officerSlots[0], adjutant);
  EXPECT_EQ(unit.officerSlots[1], nullptr);
  EXPECT_NE(adjutant->flags & kSubUnitLeaderMark, 0);
  EXPECT_EQ(leader->officer, nullptr);  // the block fights on without him
  EXPECT_EQ(leader->GetLeadFigure()->flags & kKaisenFigureOfficerMark, 0);
  // Lookups by officer and by block must follow the shift: officer 2 and his block both answer
  // slot 0, and the removed officer answers kNoSlot.
  EXPECT_EQ(unit.SlotOfOfficer(&world_.Bushou(2)), 0);
  EXPECT_EQ(unit.SlotOfOfficer(&world_.Bushou(1)), kNoSlot);
  EXPECT_EQ(unit.SlotOfBlock(adjutant), 0);
  EXPECT_EQ(unit.GetLeaderSlot(), 0);
  unit.RemoveOfficer(2);  // an empty slot: nothing
  EXPECT_EQ(unit.officerCount, 1);
}

TEST_F(KaisenButaiTest, AnOfficerTransferredTakesTheOtherUnitsFirstPlainBlock) {
  UnitPlan a;
  a.officers = {&world_.Bushou(1), &world_.Bushou(2)};
  UnitPlan b;
  b.index = 1;
  b.officers = {&world_.Bushou(3)};
  CKaisenButai& from = field_.Place(a);
  CKaisenButai& to = field_.Place(b);
  // The receiving unit has officer 3 in slot 0, so the newcomer lands in slot 1, the next free
  // one.
  from.TransferOfficer(1, to);
  EXPECT_EQ(from.officerCount, 1);
  EXPECT_EQ(to.officerCount, 2);
  ASSERT_NE(to.officerSlots[1], nullptr);
  EXPECT_EQ(to.officerSlots[1]->officer, &world_.Bushou(2));
}

TEST_F(KaisenButaiTest, OffTheFieldTheSubUnitsLeaveTheOccupancyGrid) {
  CKaisenButai& unit = field_.Place(UnitPlan{});
  // The return value is the state before the call: false here because the unit was on the field,
  // then true for the repeated call and true again for the one that brings it back.
  EXPECT_FALSE(unit.SetOffField(true));
  for (CKaisenSubUnit* s = unit.FirstSubUnit(); s != nullptr; s = CKaisenButai::NextSubUnit(s))
    EXPECT_EQ(s->gridCell, kKaisenNoCell);
  EXPECT_TRUE(unit.SetOffField(true));
  EXPECT_FALSE(unit.IsPlayerUnitInPlay());
  EXPECT_TRUE(unit.SetOffField(false));
  EXPECT_TRUE(unit.IsPlayerUnitInPlay());
  EXPECT_TRUE(unit.IsPlayerControllable());
  unit.effectTotal[8] = 5;
  EXPECT_FALSE(unit.IsPlayerControllable());
}

TEST_F(KaisenButaiTest, AUnitLosesFastBelowFiveRoutsOrWhenItsTroopsFallSteeply) {
  CKaisenButai& unit = field_.Place(UnitPlan{});
  struct Case {
    std::int32_t troops, oldest, newest;
    bool outOfPlay, losing;
  };
  // Both limits are sharp. Five times 2,000 is 10,000, so 9,999 is losing and 10,000 is not; a
  // fall of 13,200 - 10,000 = 3,200 is losing and 3,199 is not. The last row's 5,000 troops are
  // well under the first limit, but being out of play overrides it.
  const Case cases[] = {
      {9999, 9999, 9999, false, true},  // rout threshold 2,000: below 5 x
      {10000, 10000, 10000, false, false},
      {10000, 13200, 10000, false, true},  // a fall of 3,200 over the ring
      {10000, 13199, 10000, false, false},
      {5000, 5000, 5000, true, false},  // out of play it no longer counts
  };
  for (const Case& c : cases) {
    unit.troops = c.troops;
    unit.troopHistoryIndex = 3;
    unit.troopHistory[3] = c.newest;
    unit.troopHistory[4] = c.oldest;
    // The rows share one unit, so the bit is set or cleared afresh each time; the other flags stay
    // as they were.
    unit.flags =
        c.outOfPlay ? unit.flags | kUnitOutOfPlay : unit.flags & ~std::uint32_t{kUnitOutOfPlay};
    EXPECT_EQ(unit.IsLosingFast(), c.losing) << c.troops << " " << c.oldest;
  }
}

TEST_F(KaisenButaiTest, TheFootprintTurnsWithTheHeadingAndOnlyItsCornersTouch) {
  CKaisenButai& unit = field_.Place(UnitPlan{});
  // Facing straight along +y puts sideA on the heading and sideB a quarter turn from it, along -x,
  // so the signs below show which side is which.
  unit.heading = {0, kQ15One};
  unit.ComputeFootprint();
  const KaisenFootprintBox& box = unit.boxes[0];
  EXPECT_EQ(box.sideA.x, 0);
  EXPECT_GT(box.sideA.y, 0);
  EXPECT_LT(box.sideB.x, 0);
  EXPECT_EQ(box.corner, (IntVec{unit.position.x - box.sideB.x / 2 - box.sideA.x / 2,
                                unit.position.y - box.sideB.y / 2 - box.sideA.y / 2}));
  const std::int32_t m = std::max(std::abs(box.sideA.y), std::abs(box.sideB.x));
  // The radius is built from two separate integer divisions of the longer side: 800 gives 400 +
  // 100 = 500. A single fraction could round differently.
  EXPECT_EQ(unit.radius[0], m / 2 + m / 8);
  EXPECT_EQ(unit.GetSize(), unit.radius[0]);
  // At the centre, inside box 0 but farther than r from every corner: no touch; beside a
  // corner: a touch; beyond r + radius: none.
  const std::int32_t r =
      battle_math::IntVecLength({box.corner.x - unit.position.x, box.corner.y - unit.position.y});
  // A reach two short of the corner distance leaves room for the rounding of the halved sides, so
  // no corner counts as touched from the centre.
  EXPECT_EQ(unit.TouchesFootprint(unit.position, r - 2, 0), 0);
  EXPECT_EQ(unit.TouchesFootprint({box.corner.x + 1, box.corner.y}, r, 0), 1);
  EXPECT_EQ(unit.TouchesFootprint({unit.position.x + 100000, unit.position.y}, r, 0), 0);

  IntVec flanks[2];
  // The points lie half of sideB either way from the point passed in, here the origin. As sideB.x
  // is negative under this heading, the first flank has the positive x.
  unit.FlankPoints(&unit, {0, 0}, flanks);
  EXPECT_EQ(flanks[0], (IntVec{-box.sideB.x / 2, -box.sideB.y / 2}));
  EXPECT_EQ(flanks[1], (IntVec{box.sideB.x / 2, box.sideB.y / 2}));
}

TEST_F(KaisenButaiTest, AUnitThatLostABlockStandsUntilMostBlocksAreBackInTheirSlots) {
  CKaisenButai& unit = field_.Place(UnitPlan{});
  field_.Frame(10, true);
  CKaisenSubUnit* lost = unit.FirstSubUnit();
  while (lost->RemoveFigure(false) != 0) {}
  // The tick's contact pass drops the empty block and the unit re-forms.
  field_.Manager().UpdateUnitContacts();
  std::int32_t count = 0;
  unit.CountSubUnits(&count, nullptr);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(unit.appliedFormation, 0);
  EXPECT_EQ(unit.BaseStep(nullptr, nullptr), 0);  // it stands while it re-forms
  // The cap of 20 frames turns a unit that never finishes re-forming into a failed check below
  // instead of an endless loop.
  for (int tick = 0; tick < 20 && unit.appliedFormation != 1; ++tick) field_.Frame(10, true);
  EXPECT_EQ(unit.appliedFormation, 1);
  EXPECT_EQ(unit.BaseStep(nullptr, nullptr), 2048);
}

TEST_F(KaisenButaiTest, FallingTroopsShedFiguresButAnOfficerKeepsHisLastOne) {
  UnitPlan plan;
  plan.blocks = 4;
  plan.figureBudget = 2;
  plan.troops = 20000;
  plan.officers = {&world_.Bushou(1)};
  CKaisenButai& unit = field_.Place(plan);
  // The officer's block has one figure (its guard model costs 2), the others two each.
  ASSERT_EQ(unit.officerSlots[0]->StandingCount(), 1u);
  // One figure in the officer's block and two in each of the other three make 1 + 3 x 2 = 7.
  EXPECT_EQ(unit.figuresAtSpawn, 7);
  EXPECT_EQ(unit.subUnitsAtSpawn, 4);
  CKaisenSubUnit* hurt = CKaisenButai::NextSubUnit(unit.FirstSubUnit());
  hurt->shownDamage = 80;
  // Half way to the rout threshold: 3 extra figures wanted of 3, then 1.
  unit.troops = 11000;
  // With the threshold at 2,000, (11,000 - 2,000) / (20,000 - 2,000) is one half. Half of the 7 -
  // 4 = 3 extra figures is 1.5, cut to 1, so 4 + 1 = 5 stand and two go.
  unit.ShedFigures();
  EXPECT_EQ(unit.CountFigures(), 5);
  EXPECT_EQ(hurt->StandingCount(), 1u);  // the most damaged block went first
  EXPECT_EQ(hurt->shownDamage, 0);
  EXPECT_EQ(unit.troopsAtShedding, 11000);
  // At the rout threshold the unit keeps one figure per block it had at spawn.
  unit.troops = unit.routThreshold;
  unit.ShedFigures();
  EXPECT_EQ(unit.CountFigures(), 4);
  EXPECT_EQ(unit.officerSlots[0]->StandingCount(), 1u);
}

TEST_F(KaisenButaiTest, TheSearchQueriesReadTheRecordsSlotsListsAndPoints) {
  UnitPlan mine;
  mine.officers = {&world_.Bushou(1), &world_.Bushou(2)};
  UnitPlan near;
  near.index = 1;
  near.side = 1;
  near.at = {30 * 1024, 20 * 1024};
  UnitPlan far = near;
  far.index = 2;
  far.at = {60 * 1024, 20 * 1024};
  CKaisenButai& unit = field_.Place(mine);
  CKaisenButai& a = field_.Place(near);
  CKaisenButai& b = field_.Place(far);
  EXPECT_EQ(GetSlotBushou(unit, 1), &world_.Bushou(2));
  EXPECT_EQ(GetSlotBushou(unit, 2), nullptr);
  const CKaisenButaiManager& manager = field_.Manager();
  EXPECT_EQ(
      NearestUnit(unit, 1, static_cast<const CKaisenButai*>(nullptr), true, manager.LiveUnits()),
      &a);
  // The third argument is a unit to leave out of the search, so the farther enemy comes back.
  EXPECT_EQ(NearestUnit(unit, 1, static_cast<const CKaisenButai*>(&a), true, manager.LiveUnits()),
            &b);
  EXPECT_EQ(PickEngagedTarget(unit), nullptr);
  // Contacts are written straight into the lists, as no contact pass has run. The smaller 100 in
  // list 1 would favour a, but the entry in list 3 takes precedence.
  unit.contacts[1].Take(true)->payload = {&a, 0, 100, 0, 0};
  unit.contacts[3].Take(true)->payload = {&b, 0, 900, 0, 0};
  EXPECT_EQ(PickEngagedTarget(unit), &b);  // engaged by b beats a nearer enemy
}

TEST_F(KaisenButaiTest, OfficersTakeTheOfficerSlotsAndEveryOtherBlockTheRoleOfItsSlot) {
  const std::vector<std::uint8_t> bytes =
      fixtures::FormationTemplateBytes(fixtures::StandardFormationTemplate());
  // The template must be in the arranger before the unit is placed, since the blocks get their
  // slots from it.
  ASSERT_TRUE(GetArranger().LoadTemplateBytes(bytes.data(), bytes.size()));
  UnitPlan plan;
  plan.blocks = 16;
  plan.keep10 = true;
  plan.officers = {&world_.Bushou(1), &world_.Bushou(2)};
  CKaisenButai& unit = field_.Place(plan);
  std::set<std::uint16_t> slots;
  std::set<std::uint8_t> kinds;
  for (CKaisenSubUnit* s = unit.FirstSubUnit(); s != nullptr; s = CKaisenButai::NextSubUnit(s)) {
    EXPECT_TRUE(slots.insert(s->slotNumber).second) << s->slotNumber;
    ASSERT_NE(s->slotTemplate, nullptr);
    EXPECT_EQ(s->slotTemplate, GetArranger().SlotTemplate(unit.index, s->slotNumber));
    const std::uint16_t flags = s->SlotFlags();
    if (s->officer != nullptr) {
      EXPECT_NE(flags & kKaisenAnchorOfficer, 0) << s->slotNumber;
      continue;
    }
    // Officer slots left over once the two officers have theirs go to guards, and so do slots with
    // Flag20 and Spread together; Flag20 alone is not enough. Flag8 is then tried before Flag10,
    // so a slot with both has role 1.
    const bool guard = (flags & kKaisenAnchorOfficer) != 0 ||
                       ((flags & kKaisenAnchorFlag20) != 0 && (flags & kKaisenAnchorSpread) != 0);
    const std::uint8_t role = guard                                ? kGuardBlockKind
                              : (flags & kKaisenAnchorFlag8) != 0  ? 1
                              : (flags & kKaisenAnchorFlag10) != 0 ? 2
                                                                   : 0;
    EXPECT_EQ(s->kind, role) << s->slotNumber << " flags " << flags;
    kinds.insert(s->kind);
  }
  EXPECT_EQ(slots.size(), 16u);
  EXPECT_GE(kinds.size(), 2u);  // the layout mixes roles
}

}  // namespace
