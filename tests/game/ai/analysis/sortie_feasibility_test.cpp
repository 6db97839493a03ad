// Reinforcement and sortie feasibility: every reason code of both checks, the general rule
// on and off the front line, the wide sortie, the checks that answer before any route
// search, and the answer-only checks against the reasoned ones.
#include "game/ai/analysis/sortie_feasibility.h"

#include "fixtures/world/ai/ai_province_world.h"
#include "fixtures/world/map/road_map.h"
#include "game/ai/analysis/force_estimates.h"
#include "game/ai/analysis/march_distances.h"
#include "game/army/butai.h"
#include "game/army/route_search.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"

#include <gtest/gtest.h>

namespace {

// Provinces 0..4 in a row. Clan 1 holds the source S (province 0, two generals) and, in
// another corps, D (province 1), a far base (province 3) and a base without roads
// (province 1); clan 2 holds T (province 1), F (province 3) and a base without roads.
// Roads: S-D, S-T, T-F.
class SortieFeasibilityTest : public ::testing::Test {
 protected:
  // Sets up a state in which source_ can both attack target_ and reinforce destination_, so a test
  // can break one condition and read the reason it causes. The day limits of 500 and the 5,000
  // soldiers against a minimum of 300 leave wide margins. The limits of 2 and 4 provinces put
  // province 3 out of range of an ordinary check from province 0, but within range of a wide
  // sortie.
  SortieFeasibilityTest() : world_(5) {
    world_.Params()
        .Set(ParamId::ALGO_H07_SYUTSUJIN_KEIYU_KUNI_NUM, 2)
        .Set(ParamId::ALGO_H07_ARMAGEDDON_KEIYU_KUNI_NUM, 4)
        .Set(ParamId::ALGO_H07_SHUTSUJIN_HEIRYOKU_MIN, 300)
        .Set(ParamId::ALGO_H07_SHUTSUJIN_MIN_PER, 0)
        .Set(ParamId::ALGO_H07_SHUTSUJIN_FOOD_BUFFER, 0)
        .Set(ParamId::BUTAI_CARRY_FOOD_PARAM, 500)
        .Set(ParamId::ALGO_H07_KYUUEN_RANGE_DAY_0_3, 500)
        .Set(ParamId::ALGO_H07_SHUTSUJIN_SAIZENSEN_MAX_DAY, 500);
    own_ = world_.Clan(1);
    enemy_ = world_.Clan(2);
    source_ = world_.PlaceIn(100, own_, 0);
    CGundan* second = world_.NewCorps(own_);
    destination_ = world_.PlaceIn(101, own_, 1, true, second);
    farOwn_ = world_.PlaceIn(105, own_, 3, true, second);
    roadlessOwn_ = world_.PlaceIn(106, own_, 1, false, second);
    target_ = world_.PlaceIn(102, enemy_, 1);
    farTarget_ = world_.PlaceIn(103, enemy_, 3);
    roadlessTarget_ = world_.PlaceIn(104, enemy_, 1, false);
    // The pairs are positions in the list of places: {0, 2} joins source_ to target_, and {1, 4}
    // joins destination_ to farOwn_. farOwn_ therefore has a road and is refused for its distance
    // in provinces. Places 5 and 6 appear in no pair, which is what makes the two roadless bases
    // unreachable.
    world_.BuildRoads({{source_, {0, 0}},
                       {destination_, {20000, 0}},
                       {target_, {0, 20000}},
                       {farTarget_, {0, 60000}},
                       {farOwn_, {90000, 90000}},
                       {roadlessOwn_, {-50000, 0}},
                       {roadlessTarget_, {-50000, 50000}}},
                      {{0, 1}, {0, 2}, {2, 3}, {1, 4}});
    // GoogleTest builds a new fixture for each test, so this also puts back the value that the
    // wide-sortie test lowers to 1000.
    SetMarchDistances(100000, 0);
    world_.SetSoldiers(source_, 5000);
    source_->GetGundan()->SetSupplies(1000000);
    world_.AddGeneral(source_);
    world_.AddGeneral(source_);
  }

  CGundan* Corps() { return source_->GetGundan(); }
  // Gives the days of the route between two bases, or -1 without one. Tests derive their limits
  // from this result instead of fixed numbers, so its search arguments must keep giving the same
  // days as the checks under test.
  std::int32_t RouteDays(CKyoten* from, CKyoten* to) {
    CEntityRef a;
    a.SetKyoten(from);
    CEntityRef b;
    b.SetKyoten(to);
    CRoute route;
    return UnitRouteDaysTo(route, a, b, nullptr, false, false, nullptr, false, true, -1);
  }
  // Returns only the reason and drops the yes or no answer. The reason starts as Possible, so a
  // refusal that failed to write it would show up as Possible. Without a corps argument the
  // source's own corps is used, which is the valid case.
  SortieCheckReason Sortie(CKyoten* target, bool wide = false, CGundan* corps = nullptr) {
    SortieCheckReason reason = SortieCheckReason::Possible;
    CanSendSortie(corps != nullptr ? corps : Corps(), target, source_, nullptr, &reason, nullptr,
                  nullptr, nullptr, wide);
    return reason;
  }
  // The counterpart of Sortie for a base of the own clan. Note that the destination comes before
  // the corps in this call. Mode 0 is used everywhere except in the test of the player's clan.
  SortieCheckReason Reinforce(CKyoten* to, std::int32_t mode = 0, CGundan* corps = nullptr) {
    SortieCheckReason reason = SortieCheckReason::Possible;
    CanSendReinforcement(to, corps != nullptr ? corps : Corps(), source_, mode, &reason, nullptr,
                         nullptr, nullptr, nullptr);
    return reason;
  }

  // The pointers below refer to objects obtained from world_; the fixture itself releases none of
  // them.
  fixtures::AiProvinceWorld world_;
  CSeiryoku* own_ = nullptr;
  CSeiryoku* enemy_ = nullptr;
  CKyoten* source_ = nullptr;
  CKyoten* destination_ = nullptr;
  CKyoten* farOwn_ = nullptr;
  CKyoten* roadlessOwn_ = nullptr;
  CKyoten* target_ = nullptr;
  CKyoten* farTarget_ = nullptr;
  CKyoten* roadlessTarget_ = nullptr;
};

// Guards the assumptions of the later tests. Routes longer than one day keep a limit of RouteDays
// - 1 at 1 or more, and make a food budget of 1 too short for target_.
TEST_F(SortieFeasibilityTest, TheRoutesOfTheFixtureTakeDays) {
  EXPECT_GT(RouteDays(source_, target_), 1);
  EXPECT_GT(RouteDays(source_, destination_), 1);
  EXPECT_GT(RouteDays(source_, farTarget_), RouteDays(source_, target_));
  EXPECT_EQ(RouteDays(source_, roadlessTarget_), -1);
}

// Walks through the reasons in sequence, undoing each obstacle before the next is set. A leftover
// obstacle could answer first and hide the one being tested.
TEST_F(SortieFeasibilityTest, ASortieGivesEveryReason) {
  using R = SortieCheckReason;
  EXPECT_EQ(Sortie(target_), R::Possible);
  EXPECT_EQ(Sortie(target_, false, destination_->GetGundan()), R::BadArgument)
      << "the source is not the corps'";
  EXPECT_EQ(Sortie(nullptr), R::BadArgument);
  EXPECT_EQ(Sortie(farTarget_), R::TooFar);
  EXPECT_EQ(Sortie(roadlessTarget_), R::NoRoute);
  // One day short of the route is refused and the exact number of days is accepted, so the limit
  // is inclusive. The exact budget then stays in force for the rest of the test.
  world_.Params().Set(ParamId::BUTAI_CARRY_FOOD_PARAM, RouteDays(source_, target_) - 1);
  EXPECT_EQ(Sortie(target_), R::RouteTooLong);
  world_.Params().Set(ParamId::BUTAI_CARRY_FOOD_PARAM, RouteDays(source_, target_));
  EXPECT_EQ(Sortie(target_), R::Possible) << "a route of exactly the budget";
  world_.Peers().alerts[source_] = 1;
  EXPECT_EQ(Sortie(target_), R::UnderAlert);
  world_.Peers().alerts.clear();
  CButai* stationed = world_.AddUnit(source_, 100);
  EXPECT_EQ(Sortie(target_), R::NoSoldiers) << "a unit is stationed at the source";
  // The unit has to go before the soldiers are set to 0, because both conditions give NoSoldiers
  // and could not be told apart.
  source_->RemoveButai(stationed);
  source_->SetSoldiers(0);
  EXPECT_EQ(Sortie(target_), R::NoSoldiers);
  world_.SetSoldiers(source_, 5000);
  // Iterates over a copy, since RemoveResident changes the list that Residents(0) points to. The
  // soldiers were restored just before, so only the missing generals can cause the refusal.
  for (CBushou* officer : GameList<CBushou*>(*source_->Residents(0)))
    source_->RemoveResident(0, officer);
  EXPECT_EQ(Sortie(target_), R::TooFewGenerals);
}

TEST_F(SortieFeasibilityTest, AReinforcementGivesEveryReason) {
  using R = SortieCheckReason;
  EXPECT_EQ(Reinforce(destination_), R::Possible);
  EXPECT_EQ(Reinforce(source_), R::BadArgument) << "the same base";
  EXPECT_EQ(Reinforce(destination_, 0, target_->GetGundan()), R::BadArgument)
      << "the source is not of the corps' clan";
  // Unlike a sortie, which needs the source to belong to the given corps, a reinforcement only
  // needs the corps to be of the source's clan.
  EXPECT_EQ(Reinforce(destination_, 0, destination_->GetGundan()), R::Possible)
      << "another corps of the same clan";
  // farOwn_ lies three provinces from the source, against a limit of 2.
  EXPECT_EQ(Reinforce(farOwn_), R::TooFar);
  EXPECT_EQ(Reinforce(roadlessOwn_), R::NoRoute);
  // Reinforcements in mode 0 take their day limit from this parameter, not from the food parameter
  // that limits the sorties above.
  world_.Params().Set(ParamId::ALGO_H07_KYUUEN_RANGE_DAY_0_3, RouteDays(source_, destination_) - 1);
  EXPECT_EQ(Reinforce(destination_), R::RouteTooLong);
  world_.Params().Set(ParamId::ALGO_H07_KYUUEN_RANGE_DAY_0_3, 500);
  world_.Peers().alerts[source_] = 2;
  EXPECT_EQ(Reinforce(destination_), R::UnderAlert);
  world_.Peers().alerts.clear();
  source_->SetSoldiers(0);
  EXPECT_EQ(Reinforce(destination_), R::NoSoldiers);
  world_.SetSoldiers(source_, 5000);
  for (CBushou* officer : GameList<CBushou*>(*source_->Residents(0)))
    source_->RemoveResident(0, officer);
  EXPECT_EQ(Reinforce(destination_), R::TooFewGenerals);
}

// One general is enough at an interior source but not on the front line. The fixture's two
// generals are cut to one, and only the front-line state changes between the two pairs of checks.
TEST_F(SortieFeasibilityTest, AFrontLineSourceKeepsOneGeneralBack) {
  source_->RemoveResident(0, source_->Residents(0)->front());
  ASSERT_EQ(source_->Residents(0)->size(), 1u);
  EXPECT_EQ(Sortie(target_), SortieCheckReason::Possible) << "an interior source";
  EXPECT_EQ(Reinforce(destination_), SortieCheckReason::Possible);
  world_.SetFrontLine(source_);
  EXPECT_EQ(Sortie(target_), SortieCheckReason::TooFewGenerals);
  EXPECT_EQ(Reinforce(destination_), SortieCheckReason::TooFewGenerals);
}

TEST_F(SortieFeasibilityTest, TheFrontLineCapsTheDayBudget) {
  world_.SetFrontLine(source_);
  // With a third general, keeping one back still leaves two, so the refusals below come from the
  // days and not from the generals.
  world_.AddGeneral(source_);
  // The other day limits remain at 500, so only this cap can refuse. It is derived from the route
  // to target_ but also serves destination_, because both lie 20,000 units from the source.
  world_.Params().Set(ParamId::ALGO_H07_SHUTSUJIN_SAIZENSEN_MAX_DAY,
                      RouteDays(source_, target_) - 1);
  EXPECT_EQ(Sortie(target_), SortieCheckReason::RouteTooLong);
  EXPECT_EQ(Reinforce(destination_), SortieCheckReason::RouteTooLong);
}

// The wide form lifts the day budget and reaches farTarget_, which an ordinary sortie refuses as
// TooFar. It still needs a route to exist.
TEST_F(SortieFeasibilityTest, AWideSortieAcceptsALongRouteButNotNoRoute) {
  world_.Params().Set(ParamId::BUTAI_CARRY_FOOD_PARAM, 1);
  EXPECT_EQ(Sortie(farTarget_, true), SortieCheckReason::Possible);
  EXPECT_EQ(Sortie(target_, false), SortieCheckReason::RouteTooLong);
  // The cost limit of one day of a tiny march finds no route at all.
  SetMarchDistances(1000, 0);
  EXPECT_EQ(Sortie(farTarget_, true), SortieCheckReason::NoRoute);
}

TEST_F(SortieFeasibilityTest, WithoutAReasonAStationedUnitStopsTheSortieBeforeAnySearch) {
  // A value no route can give, so the comparison below proves that days was written.
  std::int32_t days = -5;
  EXPECT_TRUE(
      CanSendSortie(Corps(), target_, source_, &days, nullptr, nullptr, nullptr, nullptr, false));
  EXPECT_EQ(days, RouteDays(source_, target_));
  world_.AddUnit(source_, 100);
  // The successful check above has already asked for blockers. The count is reset and the spy
  // created only now, so both cover the refused call alone.
  world_.Peers().blockerCalls = 0;
  fixtures::RouteSearchSpy spy;
  EXPECT_FALSE(
      CanSendSortie(Corps(), target_, source_, &days, nullptr, nullptr, nullptr, nullptr, false));
  EXPECT_EQ(world_.Peers().blockerCalls, 0);
  EXPECT_EQ(spy.Searches(), 0u);
}

// A bad argument sets days to 0 and writes the reason, but leaves troops as the caller had it. The
// starting values 9 and -3 make the difference visible. A successful check then fills in troops
// with the estimate for this source and target.
TEST_F(SortieFeasibilityTest, AnEarlyStopLeavesReasonOneAndNoDays) {
  std::int32_t days = 9;
  SortieCheckReason reason = SortieCheckReason::Possible;
  std::int32_t troops = -3;
  EXPECT_FALSE(
      CanSendSortie(Corps(), nullptr, source_, &days, &reason, &troops, nullptr, nullptr, false));
  EXPECT_EQ(days, 0);
  EXPECT_EQ(reason, SortieCheckReason::BadArgument);
  EXPECT_EQ(troops, -3);
  EXPECT_TRUE(
      CanSendSortie(Corps(), target_, source_, &days, &reason, &troops, nullptr, nullptr, false));
  EXPECT_EQ(troops, CalcKyotenSortieTroops(source_, target_, 3));
  EXPECT_GT(troops, 0);
}

// The source has no generals and is under alert at once. Mode 0 reports the generals even for the
// player's clan, while mode 1 passes over both obstacles.
TEST_F(SortieFeasibilityTest, ThePlayersClanSkipsGeneralAndAlertChecksOnlyWithARouteMode) {
  own_->SetPlayer(true);
  for (CBushou* officer : GameList<CBushou*>(*source_->Residents(0)))
    source_->RemoveResident(0, officer);
  world_.Peers().alerts[source_] = 3;
  EXPECT_EQ(Reinforce(destination_, 0), SortieCheckReason::TooFewGenerals);
  EXPECT_EQ(Reinforce(destination_, 1), SortieCheckReason::Possible);
}

// The answer-only checks agree with the checks that give their reason, whichever test fails.
TEST_F(SortieFeasibilityTest, TheAnswerOnlyChecksAgreeWithTheReasonedOnesInEveryCase) {
  // Reads the world at the time of each call, so the same comparison can be repeated after every
  // change. It only shows that the two forms agree; the expected reasons themselves are fixed by
  // the tests above.
  const auto expectAgreement = [&](const char* what) {
    for (CKyoten* to : {destination_, source_, farOwn_, roadlessOwn_}) {
      EXPECT_EQ(IsReinforcementPossible(to, Corps(), source_, nullptr, nullptr, nullptr),
                Reinforce(to) == SortieCheckReason::Possible)
          << what << ", reinforcing base " << to->GetIndex();
    }
    EXPECT_EQ(IsReinforcementPossible(destination_, target_->GetGundan(), source_, nullptr, nullptr,
                                      nullptr),
              Reinforce(destination_, 0, target_->GetGundan()) == SortieCheckReason::Possible)
        << what << ", another clan's corps";
    for (CKyoten* to : {target_, farTarget_, roadlessTarget_}) {
      EXPECT_EQ(IsSortiePossible(Corps(), to, source_), Sortie(to) == SortieCheckReason::Possible)
          << what << ", sortie target " << to->GetIndex();
    }
    EXPECT_EQ(IsSortiePossible(destination_->GetGundan(), target_, source_),
              Sortie(target_, false, destination_->GetGundan()) == SortieCheckReason::Possible)
        << what << ", another corps";
  };
  expectAgreement("every test passes");
  world_.Params().Set(ParamId::BUTAI_CARRY_FOOD_PARAM, RouteDays(source_, target_) - 1);
  world_.Params().Set(ParamId::ALGO_H07_KYUUEN_RANGE_DAY_0_3, RouteDays(source_, destination_) - 1);
  expectAgreement("routes too long");
  // Both limits go back to 500 so that the following cases are not already refused for their days.
  world_.Params().Set(ParamId::BUTAI_CARRY_FOOD_PARAM, 500);
  world_.Params().Set(ParamId::ALGO_H07_KYUUEN_RANGE_DAY_0_3, 500);
  world_.Peers().alerts[source_] = 2;
  expectAgreement("the source under alert");
  world_.Peers().alerts.clear();
  CButai* stationed = world_.AddUnit(source_, 100);
  expectAgreement("a unit stationed at the source");
  source_->RemoveButai(stationed);
  source_->SetSoldiers(0);
  expectAgreement("no soldiers");
  world_.SetSoldiers(source_, 5000);
  world_.SetFrontLine(source_);
  // Leaves one general, which is too few only because the source was put on the front line just
  // before.
  source_->RemoveResident(0, source_->Residents(0)->front());
  expectAgreement("one general on the front line");
}

TEST_F(SortieFeasibilityTest,
       TheAnswerOnlyChecksGiveDaysAndTroopsAndSearchNoRouteForABaseTurnedDown) {
  std::int32_t days = -5;
  std::int32_t troops = -3;
  EXPECT_TRUE(IsReinforcementPossible(destination_, Corps(), source_, &days, &troops, nullptr));
  EXPECT_EQ(days, RouteDays(source_, destination_));
  EXPECT_EQ(troops, CalcKyotenSortieTroops(source_, destination_, 3));
  // A single alert turns down both the reinforcement and the sortie. Neither may then ask for
  // blockers or search a route, and troops must keep its reset value.
  world_.Peers().alerts[source_] = 1;
  world_.Peers().blockerCalls = 0;
  fixtures::RouteSearchSpy spy;
  troops = -3;
  EXPECT_FALSE(IsReinforcementPossible(destination_, Corps(), source_, &days, &troops, nullptr));
  EXPECT_FALSE(IsSortiePossible(Corps(), target_, source_));
  EXPECT_EQ(troops, -3);
  EXPECT_EQ(world_.Peers().blockerCalls, 0);
  EXPECT_EQ(spy.Searches(), 0u);
}

// The clan's alerts are built for the first base that passes every other test; a later
// base under alert is turned down by them before its route search.
TEST_F(SortieFeasibilityTest, ReinforcingBasesAfterTheFirstAreAskedTheirAlertBeforeTheirRoute) {
  CKyoten* second = world_.PlaceIn(107, own_, 2, false, destination_->GetGundan());
  world_.SetSoldiers(second, 5000);
  second->GetGundan()->SetSupplies(1000000);
  world_.AddGeneral(second);
  // Makes sure the second base has troops to send. Otherwise it could be dropped for lack of them,
  // and the blocker count would say nothing about the alert.
  ASSERT_GT(CalcKyotenSortieTroops(second, destination_, 3), 0);
  world_.Peers().alerts[second] = 1;
  world_.Peers().blockerCalls = 0;
  GameList<CKyoten*> out;
  ListReinforcingBases(destination_, out);
  EXPECT_EQ(out, GameList<CKyoten*>{source_});
  // The second base was never joined to a road, so its absence from the list alone would not show
  // which test stopped it. A count of 2 would mean its route was tried despite the alert.
  EXPECT_EQ(world_.Peers().blockerCalls, 1) << "the source's route only";
}

TEST_F(SortieFeasibilityTest, ReinforcingBasesAreTheClansBasesThatPassEveryCheck) {
  CKyoten* second = world_.PlaceIn(107, own_, 2, false, destination_->GetGundan());
  world_.SetSoldiers(second, 5000);
  world_.AddGeneral(second);
  // Starts with an enemy base in the list to show that earlier contents are discarded.
  GameList<CKyoten*> out = {target_};
  ListReinforcingBases(destination_, out);
  EXPECT_EQ(out, GameList<CKyoten*>{source_}) << "the second base has no road";
  // source_ was the only base to pass, so its alert leaves the list empty.
  world_.Peers().alerts[source_] = 1;
  ListReinforcingBases(destination_, out);
  EXPECT_TRUE(out.empty());
  ListReinforcingBases(nullptr, out);
  EXPECT_TRUE(out.empty());
}

}  // namespace
