// Tribe support: the nearby bases, the monthly rates (at least 1 each and exactly 100 in
// sum with two or more clans), a tribe out of everyone's reach, the owner and the kind
// counts, the winning-over draw, and the base-change notices.
#include "game/world/tribes/kokujin_support.h"

#include "fixtures/world/doubles/game_rules_double.h"
#include "fixtures/world/doubles/kokujin_services_double.h"
#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/game_step_driver.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/world/map/map_node.h"
#include "game/world/orders/meirei_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

// Plays the month of one tribe among three clans: bases in range give shares, orders add points,
// and both become rates that decide the owner. RefreshNearbyBases must run first, because the
// shares are worked out from the list it stores on the tribe. CalcSupportShares then fills the
// entries that ResolveWinOver takes, while UpdateTribeSupport does the whole month in one call.
// The services double supplies the vertices in reach, and the rules and message doubles record
// what was called or shown.
class KokujinSupportTest : public ::testing::Test {
 protected:
  // The tribe starts without an owner, rates or points, so a test sets just what it is about. Its
  // vertex is the key under which NearBase registers bases, so the tribe must stand on it before a
  // search.
  KokujinSupportTest() {
    InstallMeireiManager();
    world_.World().Clear();
    world_.StartGame(CGameDate{}.Set(1560, 5, 10, 8));
    world_.GameState().ElapsedTenDays = 3;
    for (std::int32_t id : {1, 2, 3}) {
      CSeiryoku* clan = &world_.Seiryoku(id);
      world_.MakeSeiryokuValid(clan);
      clans_.push_back(clan);
    }
    tribe_ = world_.PlaceKokujin(7, nullptr);
    tribe_->SetKind(4);
    tribe_->SetHead(&world_.Bushou(200));
    tribe_->SetSoldierCap(1);  // a small cap gives the nearby influence its full rate
    tribeVertex_ = map_.AddVertex(50, {0, 0});
    tribe_->SetNode(tribeVertex_);
  }

  // A base of the clan on its own vertex, steps away from the tribe's node.
  CKyoten* NearBase(std::int32_t id, CSeiryoku* clan, std::int32_t steps) {
    CKyoten* base = world_.PlaceKyoten(id, clan);
    // These two figures give the base a maximum of soldiers above 0, which the shares are weighed
    // by.
    base->SetJinkou(30000);
    base->SetTamichuu(100);
    CMapGraphVertex* vertex = map_.AddVertex(60 + nextNode_, {10 * steps, 0});
    // The map node must carry the same number as the vertex added above, so the counter moves on
    // only here, after its second use. The first base gets 60 for both, the next one 61.
    world_.World().GetMapNode(60 + nextNode_++)->SetOccupantKyoten(base);
    // Vertices are kept in the order of the calls, so the order in which a test adds its bases is
    // the search order.
    services_.vertices[tribeVertex_].emplace_back(vertex, steps);
    return base;
  }
  // Follows the order of clans_, with 0 for a clan that has no rate.
  std::vector<std::int32_t> Rates() const {
    std::vector<std::int32_t> rates;
    for (const CSeiryoku* clan : clans_) rates.push_back(tribe_->GetRate(clan));
    return rates;
  }
  // A slot counts as used when it names a clan, whatever its points or rate are.
  std::int32_t UsedEntries() const {
    std::int32_t used = 0;
    for (std::int32_t i = 0; i < CKokujin::kSupportSlots; ++i)
      used += tribe_->GetSupport(i).seiryoku != nullptr ? 1 : 0;
    return used;
  }

  fixtures::TestWorld world_;
  fixtures::GameRulesDouble rules_;
  // Takes world_, which therefore has to be declared first.
  fixtures::MapDouble map_{world_};
  fixtures::KokujinServicesDouble services_;
  fixtures::MessageIdPresentation ui_;
  std::vector<CSeiryoku*> clans_;
  CKokujin* tribe_ = nullptr;
  CMapGraphVertex* tribeVertex_ = nullptr;
  std::int32_t nextNode_ = 0;
};

TEST_F(KokujinSupportTest, NearbyBasesAreTheBasesWithinRangeInSearchOrder) {
  CKyoten* a = NearBase(100, clans_[0], 1);
  CKyoten* b = NearBase(101, clans_[1], 3);
  // Steps 1 and 3 are in range and 4 is out, so the limit itself still counts as near.
  NearBase(102, clans_[2], 4);  // beyond KOKUJIN_H07_SHIJI_RANGE_NODE
  RefreshNearbyBases(tribe_, nullptr);
  ASSERT_EQ(tribe_->NearbyBases().size(), 2u);
  EXPECT_EQ(tribe_->NearbyBases().front().base, a);
  EXPECT_EQ(tribe_->NearbyBases().front().distance, 1);
  EXPECT_EQ(tribe_->NearbyBases().back().base, b);
  // The second argument names a base to leave out. The list is built anew, so a drops out and b
  // moves to the front.
  RefreshNearbyBases(tribe_, a);
  ASSERT_EQ(tribe_->NearbyBases().size(), 1u);
  EXPECT_EQ(tribe_->NearbyBases().front().base, b);
}

TEST_F(KokujinSupportTest, WithTwoOrMoreClansEveryClanKeepsOneAndTheRatesAddUpTo100) {
  // Confirms that a base set up by NearBase carries weight at all; with a maximum of 0 the rows
  // below would not test the sharing.
  ASSERT_GT(CKyoten::CalcMaxSoldiers(NearBase(100, clans_[0], 1)), 0);
  NearBase(101, clans_[1], 2);
  NearBase(102, clans_[2], 3);
  RefreshNearbyBases(tribe_, nullptr);
  // Points of the three clans before the month's update.
  const std::vector<std::vector<std::int32_t>> table = {{0, 0, 0},  {5000, 0, 0}, {0, 5000, 3},
                                                        {30, 7, 0}, {1, 1, 1},    {900, 900, 0}};
  for (const auto& points : table) {
    SCOPED_TRACE(testing::Message() << points[0] << " " << points[1] << " " << points[2]);
    // Slots and owner are cleared for each row, since the rates or owner of the row before would
    // otherwise feed into this one.
    for (std::int32_t i = 0; i < CKokujin::kSupportSlots; ++i) tribe_->SetSupport(i, {});
    tribe_->SetOwner(nullptr);
    for (std::size_t i = 0; i < clans_.size(); ++i) tribe_->SetPoints(clans_[i], points[i]);
    // No winning-over order exists in this test, and the month's update answers -1.
    EXPECT_EQ(UpdateTribeSupport(tribe_, true, false, nullptr, nullptr, false), -1);
    const std::vector<std::int32_t> rates = Rates();
    EXPECT_EQ(std::accumulate(rates.begin(), rates.end(), 0), 100);
    // With three clans at 1 or more and a sum of 100, the highest rate possible is 98. Even 5000
    // points against none therefore cannot make an owner.
    for (std::int32_t rate : rates) EXPECT_GE(rate, 1);
    // Only a clan at exactly 100 owns the tribe.
    EXPECT_EQ(tribe_->GetOwner(), nullptr);
  }
}

TEST_F(KokujinSupportTest, TheMaxSoldiersMemoAnswersAsTheBasesAndTheSharesAreTheSame) {
  CKyoten* first = NearBase(100, clans_[0], 1);
  CKyoten* second = NearBase(101, clans_[0], 2);
  // The bases get different figures, so a memo that mixed up two of them would give a wrong
  // number.
  second->SetJinkou(50000);
  CKyoten* third = NearBase(102, clans_[1], 3);
  third->SetTamichuu(40);
  // The clans' sums run over their corps' bases.
  for (CKyoten* base : {first, second, third}) {
    base->GetGundan()->AddMemberBase(base);
    base->GetSeiryoku()->AddGundan(base->GetGundan(), false);
  }
  RefreshNearbyBases(tribe_, nullptr);
  SupportMaxSoldiersMemo memo;
  // The first base is asked for twice; the second answer must not have been changed by the bases
  // looked up in between.
  for (const CKyoten* base : {first, second, third, first})
    EXPECT_EQ(memo.OfBase(base), CKyoten::CalcMaxSoldiers(base));
  EXPECT_EQ(memo.OfClan(clans_[0]),
            CKyoten::CalcMaxSoldiers(first) + CKyoten::CalcMaxSoldiers(second));
  EXPECT_EQ(memo.OfClan(clans_[1]), CKyoten::CalcMaxSoldiers(third));
  // A clan without bases in its corps sums to 0.
  EXPECT_EQ(memo.OfClan(clans_[2]), 0);

  SupportEntries plain;
  SupportEntries memoised;
  const std::int32_t n = CalcSupportShares(tribe_, plain, CKokujin::kSupportSlots, false);
  // Three bases but two entries: the two bases of the first clan are joined into one.
  ASSERT_EQ(n, 2);
  // Same tribe, room and flag as the plain call, so the memo is the one difference between the two
  // results.
  EXPECT_EQ(CalcSupportShares(tribe_, memoised, CKokujin::kSupportSlots, false, &memo), n);
  for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
    EXPECT_EQ(memoised[i].clan, plain[i].clan);
    EXPECT_EQ(memoised[i].weight, plain[i].weight);
    EXPECT_EQ(memoised[i].share, plain[i].share);
  }
}

TEST_F(KokujinSupportTest, ATribeWithNoBaseInRangeEndsWithEveryRateAt0) {
  tribe_->SetRate(clans_[0], 40);
  tribe_->SetRate(clans_[1], 60);
  tribe_->SetPoints(clans_[1], 12);
  // Five steps is beyond the range of 3, so the tribe has rates and points but no influence to
  // support them.
  NearBase(100, clans_[0], 5);
  RefreshNearbyBases(tribe_, nullptr);
  ASSERT_TRUE(tribe_->NearbyBases().empty());
  SupportEntries entries;
  EXPECT_EQ(CalcSupportShares(tribe_, entries, CKokujin::kSupportSlots), 0);
  // Runs after the shares came out as 0, and must neither bring back the 40 and 60 nor fail on an
  // empty base list.
  UpdateTribeSupport(tribe_, true, false, nullptr, nullptr, false);
  EXPECT_EQ(Rates(), (std::vector<std::int32_t>{0, 0, 0}));
  // The slots are given back as well, including that of the second clan, which also held 12
  // points.
  EXPECT_EQ(UsedEntries(), 0);
}

// The prediction the lists show reads the tribe only: without any influence the rates stay,
// and it predicts as if the month had cleared them.
TEST_F(KokujinSupportTest, PredictionLeavesATribeWithoutInfluenceUnchanged) {
  tribe_->SetRate(clans_[0], 80);
  tribe_->SetRate(clans_[1], 20);
  tribe_->SetPoints(clans_[0], 30);
  RefreshNearbyBases(tribe_, nullptr);
  ASSERT_TRUE(tribe_->NearbyBases().empty());
  // Taken while the rates are still 80 and 20, then compared with the prediction made once they
  // are gone.
  const std::int32_t predicted = PredictSupportRate(tribe_, clans_[0]);
  EXPECT_EQ(Rates(), (std::vector<std::int32_t>{80, 20, 0}));
  // The same prediction after the month's clearing.
  SupportEntries entries;
  // Called for its effect on the tribe: with no influence it sets the stored rates to 0, which the
  // prediction must not do.
  CalcSupportShares(tribe_, entries, CKokujin::kSupportSlots);
  EXPECT_EQ(Rates(), (std::vector<std::int32_t>{0, 0, 0}));
  EXPECT_EQ(PredictSupportRate(tribe_, clans_[0]), predicted);
}

TEST_F(KokujinSupportTest, AClanReaching100BecomesOwnerAndTheKindCountsAreRecounted) {
  NearBase(100, clans_[0], 1);
  RefreshNearbyBases(tribe_, nullptr);
  // The former owner held the tribe at a lower rate; its count of kind 4 goes.
  tribe_->SetOwner(clans_[1]);
  // The second clan has no base in range, so its 60 has nothing to rest on and falls to 0 in the
  // update.
  tribe_->SetRate(clans_[1], 60);
  clans_[1]->SetSmallTable(4, 1);
  tribe_->SetPoints(clans_[0], 200);
  UpdateTribeSupport(tribe_, true, false, nullptr, nullptr, false);
  EXPECT_EQ(tribe_->GetRate(clans_[0]), 100);
  EXPECT_EQ(tribe_->GetOwner(), clans_[0]);
  // The counts move with the owner: kind 4 goes from 0 to 1 for the new owner and from 1 to 0 for
  // the former one.
  EXPECT_EQ(clans_[0]->GetSmallTable(4), 1);
  EXPECT_EQ(clans_[1]->GetSmallTable(4), 0);
  EXPECT_EQ(tribe_->GetRate(clans_[1]), 0);

  // A tribe held at 100 keeps its rates through the month (only its points decay).
  tribe_->SetPoints(clans_[0], 200);
  // At rate 100 the smaller loss applies. The points are set back to 200 just before, so the loss
  // is measured from a known value.
  DecaySupportPoints(tribe_);
  EXPECT_EQ(tribe_->GetPoints(clans_[0]), 200 - GetParam(ParamId::KOKUJIN_H07_SHIJI_SHIZEN_LOST_S));
  // A rival base one step away would normally earn a share. The clan already at 100 keeps it, and
  // so stays the owner.
  NearBase(101, clans_[1], 1);
  RefreshNearbyBases(tribe_, nullptr);
  UpdateTribeSupport(tribe_, true, false, nullptr, nullptr, false);
  EXPECT_EQ(tribe_->GetRate(clans_[0]), 100);
  EXPECT_EQ(tribe_->GetOwner(), clans_[0]);
}

TEST_F(KokujinSupportTest, PointsDecayByRateAndNeverGoBelow0) {
  // 70 is the lowest rate with the smaller loss and 69 already takes the larger one. The 3 points
  // also test the floor, since a loss above 3 must end at 0.
  tribe_->SetRate(clans_[0], 70);
  tribe_->SetPoints(clans_[0], 3);
  tribe_->SetRate(clans_[1], 69);
  tribe_->SetPoints(clans_[1], 50);
  DecaySupportPoints(tribe_);
  EXPECT_EQ(tribe_->GetPoints(clans_[0]),
            std::max(3 - GetParam(ParamId::KOKUJIN_H07_SHIJI_SHIZEN_LOST_S), 0));
  EXPECT_EQ(tribe_->GetPoints(clans_[1]), 50 - GetParam(ParamId::KOKUJIN_H07_SHIJI_SHIZEN_LOST_L));
  // A loss larger than what is left stops at 0 and leaves no debt for later gains to pay off.
  AddSupportPoints(tribe_, clans_[1], -1000);
  EXPECT_EQ(tribe_->GetPoints(clans_[1]), 0);
  // This clan had neither rate nor points before, so adding points also has to give it an entry.
  AddSupportPoints(tribe_, clans_[2], 25);
  EXPECT_EQ(tribe_->GetPoints(clans_[2]), 25);
}

// A winning-over order (kind 10) of the clan's corps on the tribe, with officers.
CMeirei* WinOverOrder(fixtures::TestWorld& world, CKokujin* tribe, CSeiryoku* clan,
                      const std::vector<std::int32_t>& officerIds, CKyoten* base = nullptr) {
  // The order has to be registered with the manager, as the support functions are given a tribe or
  // a clan and look up the orders themselves.
  CMeirei* order = CreateAndRegisterMeirei(kokujin_support::kWinOverKind);
  order->SetGundan(world.CorpsOf(clan));
  CEntityRef ref;
  ref.SetKokujin(tribe);
  order->AddTarget(ref);
  // With a base the work can go on day by day: the officers serve there and the clan has
  // the tribe's support.
  order->SetKyoten(base);
  // A rate the test has already set is kept; 10 is filled in only where there is none.
  if (base != nullptr && tribe->GetRate(clan) <= 0) tribe->SetRate(clan, 10);
  for (std::int32_t id : officerIds) {
    CBushou* officer = &world.Bushou(id);
    // The officer's own corps counts for his clan, which is why a test can place an officer of one
    // clan in another clan's order.
    officer->SetGundan(world.CorpsOf(clan));
    if (base != nullptr) {
      officer->SetLocationKyoten(base);
      officer->SetStatus(BushouStatus::General);
    }
    order->AddOfficer(officer);
  }
  return order;
}

TEST_F(KokujinSupportTest, AClanWinsOverTheTribesOfTheOrdersItsOfficersServeIn) {
  CKokujin* second = world_.PlaceKokujin(8, nullptr);
  CKokujin* third = world_.PlaceKokujin(9, nullptr);
  WinOverOrder(world_, tribe_, clans_[0], {10});
  WinOverOrder(world_, second, clans_[1], {11});
  WinOverOrder(world_, third, clans_[0], {});  // no officers: not at work
  // An officer of the first clan serving in the second clan's order on the second tribe.
  CMeirei* mixed = WinOverOrder(world_, second, clans_[1], {12});
  world_.Bushou(13).SetGundan(world_.CorpsOf(clans_[0]));
  mixed->AddOfficer(&world_.Bushou(13));

  using Tribes = std::vector<const CKokujin*>;
  using ::testing::UnorderedElementsAre;
  // The second tribe is listed through officer 13 alone, although the order he serves in belongs
  // to the other clan.
  EXPECT_THAT(ListTribesWonOverBy(clans_[0]), UnorderedElementsAre(tribe_, second));
  // One entry for each of the two orders: the list does not drop duplicates, so a caller cannot
  // take its size as a number of tribes.
  EXPECT_THAT(ListTribesWonOverBy(clans_[1]), UnorderedElementsAre(second, second));
  EXPECT_TRUE(ListTribesWonOverBy(clans_[2]).empty());
  // The yes-or-no question must agree with the list for all nine pairs of tribe and clan.
  for (const CKokujin* tribe : {tribe_, second, third}) {
    for (const CSeiryoku* clan : clans_) {
      const Tribes won = ListTribesWonOverBy(clan);
      EXPECT_EQ(IsClanWinningOver(tribe, clan),
                std::find(won.begin(), won.end(), tribe) != won.end());
    }
  }
  EXPECT_TRUE(IsClanWinningOver(second, clans_[0]));
  EXPECT_FALSE(IsClanWinningOver(third, clans_[0]));
  EXPECT_FALSE(IsClanWinningOver(nullptr, clans_[0]));
}

TEST_F(KokujinSupportTest, EqualWinnersAllGainAndTheChosenClanIsARepeatableDraw) {
  NearBase(100, clans_[0], 1);
  NearBase(101, clans_[1], 1);
  RefreshNearbyBases(tribe_, nullptr);
  // Equal officers and equal bases at the same distance give equal points, so the draw has two
  // winners to choose from.
  world_.Bushou(10).SetChiryaku(60);
  world_.Bushou(11).SetChiryaku(60);
  WinOverOrder(world_, tribe_, clans_[0], {10});
  WinOverOrder(world_, tribe_, clans_[1], {11});
  SupportPointsMap points;
  CollectWinOverPoints(tribe_, points, nullptr, nullptr);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[clans_[0]], points[clans_[1]]);

  SupportEntries entries;
  const std::int32_t n = CalcSupportShares(tribe_, entries, CKokujin::kSupportSlots);
  const WinOverResult first = ResolveWinOver(tribe_, entries, n, nullptr);
  const std::int32_t gain = CalcWinOverGain(first.chosen, false);
  // Both winners gain, not just the chosen one. This is checked before the second resolve below,
  // as resolving changes the tribe's points.
  EXPECT_EQ(tribe_->GetPoints(clans_[0]), gain);
  EXPECT_EQ(tribe_->GetPoints(clans_[1]), gain);
  ASSERT_TRUE(first.chosen == clans_[0] || first.chosen == clans_[1]);
  // The officer reported must be the one serving in the chosen clan's own order.
  EXPECT_EQ(first.officer, first.chosen == clans_[0] ? &world_.Bushou(10) : &world_.Bushou(11));
  EXPECT_EQ(first.outcome, 4);  // no player clan takes part
  // The same points and clans draw the same clan again.
  EXPECT_EQ(ResolveWinOver(tribe_, entries, n, nullptr).chosen, first.chosen);
}

TEST_F(KokujinSupportTest, AnExtraWinOverClearsRivalPointsSoThePlayerWins) {
  NearBase(100, clans_[0], 1);
  NearBase(101, clans_[1], 1);
  RefreshNearbyBases(tribe_, nullptr);
  clans_[0]->SetPlayer(true);
  world_.GameState().SetPlayerGundan(world_.CorpsOf(clans_[0]));
  // 20 against 90 would leave the player behind, so his win here comes from the extra payment and
  // not from his officer.
  world_.Bushou(10).SetChiryaku(20);
  world_.Bushou(11).SetChiryaku(90);
  WinOverOrder(world_, tribe_, clans_[0], {10});
  WinOverOrder(world_, tribe_, clans_[1], {11});
  // Set before the resolve, which reads the flag from the tribe.
  tribe_->SetExtraWinOverPaid(true);
  SupportEntries entries;
  const std::int32_t n = CalcSupportShares(tribe_, entries, CKokujin::kSupportSlots);
  const WinOverResult result = ResolveWinOver(tribe_, entries, n, nullptr);
  EXPECT_EQ(result.chosen, clans_[0]);
  EXPECT_EQ(result.outcome, 4);
  // The rival is still noted as a top clan, although its points were cleared and it did not win.
  EXPECT_EQ(tribe_->GetTopClan(0), clans_[1]);
  const std::int32_t gain = CalcWinOverGain(clans_[0], false);
  EXPECT_EQ(tribe_->GetPoints(clans_[0]), gain);
  EXPECT_EQ(tribe_->GetPoints(clans_[1]), 0);  // 0 less half the gain, floored
}

TEST_F(KokujinSupportTest, TheMonthStartEndsWinOverOrdersAndClearsTheExtraFlag) {
  CKyoten* base = NearBase(100, clans_[0], 1);
  RefreshNearbyBases(tribe_, nullptr);
  // With the base given, the officer serves there and the clan has a rate of 10, so the order can
  // stay at work until the month turns.
  CMeirei* order = WinOverOrder(world_, tribe_, clans_[0], {10}, base);
  tribe_->SetExtraWinOverPaid(true);
  fixtures::GameStepDriver driver(world_.GameState());
  // From 10 May to the first step of June, so the month start runs once and by the normal course
  // of the game, not by a direct call.
  driver.StepUntil(1560, 6, 1, 0);
  EXPECT_NE(std::find(rules_.calls.begin(), rules_.calls.end(),
                      "EndMeireiNow " + std::to_string(order->GetId())),
            rules_.calls.end());
  // The payment holds for one month; left set, it would favour the player again in the next.
  EXPECT_FALSE(tribe_->IsExtraWinOverPaid());
  // The officers of the order grew by the winning-over experience.
  EXPECT_NE(std::find_if(rules_.calls.begin(), rules_.calls.end(),
                         [](const std::string& s) { return s.rfind("GiveSeichouExp 10", 0) == 0; }),
            rules_.calls.end());
  // Proves that the month start pass really ran at 00 on 1 June, so the effects above can be put
  // down to it.
  EXPECT_NE(std::find(driver.passes.begin(), driver.passes.end(), "1560-06-01 00 month start"),
            driver.passes.end());
}

TEST_F(KokujinSupportTest, ABaseChangeTellsThePlayerWhenHisRateReaches100) {
  CSeiryoku* player = clans_[0];
  player->SetPlayer(true);
  CGundan* corps = world_.CorpsOf(player);
  // The player's corps has to belong to his clan and be known to the game state before the change,
  // as the notice depends on who the player is.
  player->AddGundan(corps, false);
  world_.GameState().SetPlayerGundan(corps);
  CKyoten* base = NearBase(100, player, 1);
  // With 200 points and the one base in range, nothing stands against the player and his rate goes
  // straight to 100.
  tribe_->SetPoints(player, 200);
  RefreshTribesAfterBaseChange(player, base);
  EXPECT_EQ(tribe_->GetRate(player), 100);
  EXPECT_EQ(std::count(ui_.msgIds.begin(), ui_.msgIds.end(), 15669), 1);
  EXPECT_EQ(std::count(ui_.msgIds.begin(), ui_.msgIds.end(), 17056), 1);
  // Two message ids but one box: both texts are part of the same notice.
  EXPECT_EQ(ui_.boxes.size(), 1u);

  // Suppressed notices: the rates change, no box is shown.
  services_.noticeSuppressed = true;
  // Back to 50, so the update has a rise to 100 to report again; without this the missing box
  // would prove nothing.
  tribe_->SetRate(player, 50);
  EXPECT_EQ(UpdateTribesAfterBaseChange(player, base), 0);
  EXPECT_EQ(ui_.boxes.size(), 1u);
}

TEST_F(KokujinSupportTest, TheRandomDisplayOrderIsRepeatableAndStrict) {
  CKokujin* other = world_.PlaceKokujin(8, nullptr);
  // Exactly one direction may hold for two different tribes, and none for a tribe against itself.
  // Sorting needs both, or its result is undefined.
  EXPECT_NE(CompareTribesRandom(tribe_, other), CompareTribesRandom(other, tribe_));
  EXPECT_FALSE(CompareTribesRandom(tribe_, tribe_));
  // A sort may compare the same pair more than once, so the draw has to give the same answer each
  // time.
  EXPECT_EQ(CompareTribesRandom(tribe_, other), CompareTribesRandom(tribe_, other));
}

}  // namespace
