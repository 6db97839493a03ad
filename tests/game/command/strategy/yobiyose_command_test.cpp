// The summons command without a screen: its availability table, the destination's
// candidates, the officers who refuse to leave their corps, and one journey per officer.
#include "game/command/strategy/yobiyose_command.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/orders/kinds/officer_moves.h"
#include "tests/game/command/strategy/strategy_command_harness.h"

#include <algorithm>
#include <vector>

namespace {

using strategy_command_harness::StrategyCommandTest;

// Fixture for running the summons functions directly on a small world. A test first arranges bases
// and officers, then calls a check, collect, confirm or execute function and compares message
// numbers, officer lists or created orders. lord_ is only looked up in SetUp, so a test that needs
// him in a base has to call PlaceLord.
class SummonsCommandTest : public StrategyCommandTest {
 protected:
  // The harness SetUp must run first, because player_ is read straight afterwards.
  void SetUp() override {
    StrategyCommandTest::SetUp();
    SetSceneTypeSource(&domestic_order_harness::CommandPhaseScene);
    lord_ = player_->GetDaimyou();
    // The fallback speaker of a corps without one.
    world_.Bushou(kFallbackBushouId).SetFamilyName("Advisor");
  }
  // Links corps and base in both directions, since the corps keeps a member list and the base
  // keeps its own corps pointer. The base belongs to the player's clan whichever corps is passed.
  CKyoten* Base(std::int32_t id, CGundan* corps) {
    CKyoten* base = world_.PlaceKyoten(id, player_);
    corps->AddMemberBase(base);
    base->SetGundan(corps);
    return base;
  }
  // The lord's own location and the base's resident list are separate records, so both are
  // written. AvailabilityTable later takes him out through the resident list alone, and that is
  // enough to change the answer.
  void PlaceLord(CKyoten* base, CGundan* corps) {
    lord_->SetStatus(BushouStatus::General);
    lord_->SetGundan(corps);
    lord_->SetLocationKyoten(base);
    base->AddResident(0, lord_);
  }
  // A base of the player's clan whose main building stands the cells east of the first.
  CKyoten* BaseAt(std::int32_t id, CGundan* corps, std::int32_t cells) {
    CKyoten* base = Base(id, corps);
    CShisetsuObj* building = base->GetMainBuilding();
    // The first cell is the origin: cells = 0 stands at 1 cell and cells = 23 at 24 cells, so two
    // such bases differ by exactly the difference of their arguments. The position is refreshed
    // last, once the building stands in its new place.
    building->Place(
        building->GetShisetsu(),
        {(1 + cells) * CShisetsuObj::kSiteUnitsPerCell, CShisetsuObj::kSiteUnitsPerCell}, 0,
        CShisetsuObj::kStateStanding, false);
    world_.RepairMainBuilding(base);
    base->RefreshPosition();
    return base;
  }
  static std::int32_t MsgOf(const CommandRefusal& refusal) { return refusal.msgId; }

  CBushou* lord_ = nullptr;
};

// The steps build on each other: each one changes the world left by the step before, so their
// order matters.
TEST_F(SummonsCommandTest, AvailabilityTable) {
  // Only the fixture's base: one base.
  EXPECT_EQ(MsgOf(CheckYobiyoseAvailable(lordCorps_)), 16453);
  CKyoten* second = Base(21, otherCorps_);
  EXPECT_TRUE(CheckYobiyoseAvailable(lordCorps_).IsAvailable());  // a general, a free base
  world_.Contract().JoinKaisen(second, 1);
  EXPECT_EQ(MsgOf(CheckYobiyoseAvailable(lordCorps_)), 16455);
  // Base 23 has joined no contract, so a free destination exists again and the next refusals come
  // from who is left to summon.
  Base(23, otherCorps_);
  // The lord alone: only with a second free base of the acting corps.
  base_->RemoveResident(0, leader_);
  // The lord is now the one resident. Base 23 is free but belongs to the other corps, which does
  // not help him; base 22 in his own corps does.
  PlaceLord(base_, lordCorps_);
  EXPECT_EQ(MsgOf(CheckYobiyoseAvailable(lordCorps_)), 16503);
  Base(22, lordCorps_);
  EXPECT_TRUE(CheckYobiyoseAvailable(lordCorps_).IsAvailable());
  base_->RemoveResident(0, lord_);
  EXPECT_EQ(MsgOf(CheckYobiyoseAvailable(lordCorps_)), 16456);
  EXPECT_EQ(CheckYobiyoseAvailable(nullptr).msgId, CommandRefusal::kWithoutText);
}

TEST_F(SummonsCommandTest, DestinationReasons) {
  CKyoten* own = Base(21, lordCorps_);
  EXPECT_TRUE(CheckYobiyoseDestination(lordCorps_, own).IsAvailable());
  // The same base passed one line earlier, so the contract alone causes this refusal.
  world_.Contract().JoinKaisen(own, 1);
  EXPECT_EQ(MsgOf(CheckYobiyoseDestination(lordCorps_, own)), 18627);
  CSeiryoku* rival = &world_.Seiryoku(7);
  world_.MakeSeiryokuValid(rival);
  // Base 23 is in no contract, which leaves its foreign owner as the reason for 18828.
  CKyoten* foreign = world_.PlaceKyoten(23, rival);
  EXPECT_EQ(MsgOf(CheckYobiyoseDestination(lordCorps_, foreign)), 18828);
  EXPECT_EQ(MsgOf(CheckYobiyoseDestination(nullptr, own)), CommandRefusal::kWithoutText);
}

TEST_F(SummonsCommandTest, CandidatesSkipLastOfficerCorpsAndTheLordAcrossCorps) {
  CKyoten* dest = Base(21, lordCorps_);
  CKyoten* lone = Base(22, otherCorps_);
  CBushou* alone = Officer(40, lone, otherCorps_);
  CBushou* second = Officer(41, base_, lordCorps_);
  PlaceLord(base_, lordCorps_);
  // Both officers live in base_, so travel time cannot separate them, and the higher value of 90
  // has to come first.
  leader_->SetSeiji(10);
  second->SetSeiji(90);
  // The other corps has one remaining officer: he stays; the lord comes within his corps.
  std::vector<CBushou*> found = CollectYobiyoseCandidates(lordCorps_, dest);
  EXPECT_EQ(std::count(found.begin(), found.end(), alone), 0);
  // The three are leader_, second and the lord; officer 40 is held back as the last of his corps.
  EXPECT_EQ(found.size(), 3u);
  EXPECT_LT(std::find(found.begin(), found.end(), second) - found.begin(),
            std::find(found.begin(), found.end(), leader_) - found.begin());
  // Summoned into the other corps, the lord stays home.
  Officer(42, lone, otherCorps_);
  // Officers 40 and 42 already live at this destination and the lord may not change corps, which
  // leaves leader_ and second.
  found = CollectYobiyoseCandidates(lordCorps_, lone);
  EXPECT_EQ(std::count(found.begin(), found.end(), lord_), 0);
  EXPECT_EQ(found.size(), 2u);
  // With two officers in the other corps, neither is its last one any more. Officers 40 and 42
  // join leader_, second and the lord, making five.
  EXPECT_TRUE(CollectYobiyoseCandidates(lordCorps_, dest).size() == 5u);
}

TEST_F(SummonsCommandTest, CandidatesComeByWholeDaysOfTravelInMapCellsThenByBase) {
  // The destination stands at offset 0, so each number in the cells table is itself the distance
  // to travel.
  CKyoten* dest = BaseAt(21, lordCorps_, 0);
  // Officer 41 at base 22, 23 cells away; 42 at 23, 12 cells; 43 at 24, 24 cells; 44 at 25,
  // 6 cells.
  const std::int32_t cells[] = {23, 12, 24, 6};
  // Officer and base numbers rise together, so a tie broken by base shows up as rising officer
  // numbers.
  for (std::int32_t i = 0; i < 4; ++i)
    Officer(41 + i, BaseAt(22 + i, lordCorps_, cells[i]), lordCorps_);
  const struct {
    std::int32_t speed;
    std::vector<std::int32_t> order;
  } cases[] = {
      {1, {44, 42, 41, 43}},   // 6, 12, 23 and 24 days
      {12, {44, 41, 42, 43}},  // 0, 1, 1 and 2 days: the lower base first among equal days
      {30, {41, 42, 43, 44}},  // no whole day anywhere: by base
  };
  for (const auto& c : cases) {
    // Days are distance divided by speed with the remainder dropped: at 12 cells a day, 23 cells
    // give 1 day, the same as 12 cells, while 24 give 2. The speed is set before each collection
    // because the order depends on it.
    params_.Set(ParamId::BUSYOUUNIT_IDOU_SPEED, c.speed);
    std::vector<std::int32_t> order;
    // leader_ is also a candidate, but his base was not placed by cells, so he is left out of the
    // comparison.
    for (const CBushou* officer : CollectYobiyoseCandidates(lordCorps_, dest))
      if (officer->GetIndex() >= 41 && officer->GetIndex() <= 44)
        order.push_back(officer->GetIndex());
    EXPECT_EQ(order, c.order) << "at " << c.speed << " cells a day";
  }
}

// Taking both officers would leave the other corps without a commander, so one of them refuses.
// The refusal does not cancel the summons: the call still returns true and the other two are
// stored.
TEST_F(SummonsCommandTest, TheLastPossibleCommanderRefusesAndTheRestGoOn) {
  CKyoten* dest = Base(21, lordCorps_);
  CKyoten* far = Base(22, otherCorps_);
  CBushou* weak = Officer(40, far, otherCorps_);
  CBushou* strong = Officer(41, far, otherCorps_);
  weak->SetSeiji(5);
  strong->SetSeiji(95);
  IdouRequest request{{}, dest, nullptr};
  ASSERT_TRUE(ConfirmYobiyoseOfficers(lordCorps_, request, {leader_, weak, strong}, weak));
  EXPECT_EQ(request.officers, (std::vector<CBushou*>{leader_, strong}));
  EXPECT_EQ(request.leader, nullptr);  // the designate refused
  EXPECT_TRUE(Said(16484));
  // One refusal gives one sound, even though two officers of that corps were asked for.
  EXPECT_EQ(ui_.sounds, (std::vector<std::int32_t>{17}));
  // One leaving officer of two: the corps keeps a commander.
  EXPECT_EQ(CheckCorpsRelease(otherCorps_, {strong}), nullptr);
  // The answer is weak here at the end of the list and above in the middle of it, so list position
  // does not choose who stays.
  EXPECT_EQ(CheckCorpsRelease(otherCorps_, {strong, weak}), weak);
}

TEST_F(SummonsCommandTest, DecliningTheBusyQuestionKeepsTheRequest) {
  CKyoten* dest = Base(21, lordCorps_);
  CBushou* second = Officer(41, base_, lordCorps_);
  // Gives the officer an earlier journey to base 22, so that he is busy when the summons to base
  // 21 asks for him.
  IssueSummonOrders({{second}, Base(22, lordCorps_), nullptr}, false);
  ASSERT_EQ(Orders(CMeireiIdou::kKind).size(), 1u);
  second->SetMeirei(Orders(CMeireiIdou::kKind).front());
  IdouRequest request{{leader_}, dest, nullptr};
  // The scripted answer to question 17324 is now no, which makes the confirmation return false
  // before it touches the request.
  ui_.refused = {17324};
  EXPECT_FALSE(ConfirmYobiyoseOfficers(lordCorps_, request, {second}, second));
  EXPECT_EQ(request.officers, (std::vector<CBushou*>{leader_}));
  ui_.refused.clear();
  EXPECT_TRUE(ConfirmYobiyoseOfficers(lordCorps_, request, {second, leader_}, second));
  // The question list is not cleared between the calls, so it holds one entry for each. leader_
  // has no order and adds no question of his own.
  EXPECT_EQ(ui_.questions, (std::vector<std::int32_t>{17324, 17324}));
  // The confirmed list replaces the old one instead of being added to it; otherwise leader_ would
  // appear twice.
  EXPECT_EQ(request.officers, (std::vector<CBushou*>{second, leader_}));
  EXPECT_EQ(request.leader, second);
}

TEST_F(SummonsCommandTest, ThreeOfficersTravelAloneAndTheDesignateAtHomeTakesTheCastle) {
  CKyoten* dest = Base(21, lordCorps_);
  CBushou* second = Officer(41, base_, lordCorps_);
  CBushou* third = Officer(42, base_, lordCorps_);
  CBushou* earlier = Officer(43, base_, lordCorps_);
  CBushou* atDest = Officer(44, dest, lordCorps_);
  // The flag is set by hand, so the assertion after the order shows only that issuing it left the
  // flag in place.
  earlier->SetFlag50(1);
  IssueIdouOrder({{earlier}, dest, earlier}, true);
  ASSERT_EQ(earlier->GetFlag50(), 1);
  ExecuteYobiyose(lordCorps_, {{leader_, second, third, atDest}, dest, atDest});
  EXPECT_EQ(dest->GetJoushu(), atDest);
  EXPECT_TRUE(HasLog("msg 18630"));
  EXPECT_TRUE(HasLog("msg 18841"));
  EXPECT_TRUE(Said(16427));
  // The mark of the designate moves: the new designate takes it from the officer still under way
  // from the earlier order, and a plain traveller gets none.
  EXPECT_EQ(earlier->GetFlag50(), 0);
  EXPECT_EQ(atDest->GetFlag50(), 1);
  EXPECT_EQ(second->GetFlag50(), 0);
  const std::vector<CMeirei*> orders = Orders(CMeireiIdou::kKind);
  std::int32_t summoned = 0;
  for (const CMeirei* order : orders) {
    EXPECT_EQ(order->Officers().size(), 1u);
    // The earlier officer's own journey is still in the list and must not count as one of this
    // summons.
    if (order->Officers().front() != earlier) ++summoned;
  }
  // A lower bound, since leader_, second and third must travel, while the count leaves open
  // whether the designate already at home gets an order too.
  EXPECT_GE(summoned, 3);
}

TEST_F(SummonsCommandTest, ThreeOfficersGiveExactlyThreeJourneysOfOneOfficerEach) {
  CKyoten* dest = Base(21, lordCorps_);
  CBushou* second = Officer(41, base_, lordCorps_);
  CBushou* third = Officer(42, base_, lordCorps_);
  ExecuteYobiyose(lordCorps_, {{leader_, second, third}, dest, nullptr});
  const std::vector<CMeirei*> orders = Orders(CMeireiIdou::kKind);
  ASSERT_EQ(orders.size(), 3u);
  std::vector<const CBushou*> travellers;
  for (const CMeirei* order : orders) {
    // Stops the test before front() would read an empty officer list.
    ASSERT_EQ(order->Officers().size(), 1u);
    travellers.push_back(order->Officers().front());
  }
  // Sorting both lists by pointer makes the comparison independent of the order in which the
  // journeys were created.
  std::sort(travellers.begin(), travellers.end());
  std::vector<const CBushou*> expected = {leader_, second, third};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(travellers, expected);
  EXPECT_TRUE(HasLog("msg 18841"));
  EXPECT_FALSE(HasLog("msg 18630")) << "no designate, no castellan at once";
  EXPECT_EQ(dest->GetJoushu(), nullptr);
}

TEST_F(SummonsCommandTest, ComputerSummonsOnlyCreatesOrders) {
  CKyoten* dest = Base(21, lordCorps_);
  CBushou* second = Officer(41, base_, lordCorps_);
  // Unlike ExecuteYobiyose, this call creates the two journeys without a log text, and naming a
  // designate who is still away gives the base no castellan yet.
  IssueSummonOrders({{leader_, second}, dest, second}, false);
  EXPECT_EQ(Orders(CMeireiIdou::kKind).size(), 2u);
  EXPECT_EQ(dest->GetJoushu(), nullptr);
  EXPECT_TRUE(LogTexts().empty());
  // An empty officer list is accepted and adds no order, so the count stays at two.
  IssueSummonOrders({{}, dest, nullptr}, true);
  EXPECT_EQ(Orders(CMeireiIdou::kKind).size(), 2u);
}

}  // namespace
