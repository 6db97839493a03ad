// The event scripts' officer operations on the two-clan world.
#include "game/world/quest/event_officer_ops.h"

#include <gtest/gtest.h>

#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "tests/game/world/rules/bushou_rules_world.h"

namespace {

class EventOfficerOpsTest : public rules_test::BushouRulesWorld, public testing::Test {
 protected:
  CBushou* Officer(std::int32_t id) { return &world_.Bushou(id); }
  CBushou* Maiden(std::int32_t id) {
    // Serve makes her an ordinary officer of the base first. The steps below undo that by taking
    // her off the resident list and out of the world's officers before she gets her new status, an
    // empty location and a place in the clan's list.
    CBushou* maiden = Serve(id, baseA);
    maiden->SetFemale(1);
    baseA->Residents(0)->remove(maiden);
    world_.World().RemoveBushou(maiden);
    maiden->SetStatus(BushouStatus::Hime);
    maiden->location.Clear();
    clanA->AddHime(maiden);
    return maiden;
  }
};

TEST_F(EventOfficerOpsTest, OnlyTheThreeFixedPairsAreRelatedEitherWayRound) {
  struct Case {
    std::int32_t a, b;
    bool fixed;
  };
  // The rows that must fail include an officer paired with himself, members of two different pairs
  // and 819, which lies between the ids of a real pair.
  constexpr Case kCases[] = {
      {458, 1185, true}, {1185, 458, true},  {818, 820, true},  {820, 818, true},
      {968, 970, true},  {970, 968, true},   {458, 458, false}, {458, 820, false},
      {819, 820, false}, {970, 1185, false},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(IsFixedPair(Officer(c.a), Officer(c.b)), c.fixed) << c.a << " " << c.b;
  EXPECT_FALSE(IsFixedPair(nullptr, Officer(1185)));
  EXPECT_FALSE(IsFixedPair(Officer(458), nullptr));
}

TEST_F(EventOfficerOpsTest, TwoServingOfficersMarryEachOther) {
  CBushou* husband = Serve(60, baseA);
  CBushou* wife = Serve(61, baseA);
  // One call has to set both spouse pointers.
  MarryOfficers(husband, wife);
  EXPECT_EQ(husband->spouse, wife);
  EXPECT_EQ(wife->spouse, husband);
}

TEST_F(EventOfficerOpsTest, APrincessOfAStandingClanIsNotMarriedFirst) {
  CBushou* princess = Maiden(70);
  CBushou* groom = Serve(60, baseA);
  // The argument order decides: with the princess first the call changes neither side, while the
  // same two marry when she comes second.
  MarryOfficers(princess, groom);
  EXPECT_EQ(princess->spouse, nullptr);
  EXPECT_EQ(groom->spouse, nullptr);
  // Named second, she is the bride.
  MarryOfficers(groom, princess);
  EXPECT_EQ(groom->spouse, princess);
  EXPECT_EQ(princess->spouse, groom);
}

TEST_F(EventOfficerOpsTest, NoOneMarriesAnOfficerWhoIsGone) {
  CBushou* husband = Serve(60, baseA);
  CBushou* gone = Serve(61, baseA);
  gone->SetStatus(BushouStatus::Gone);
  MarryOfficers(husband, gone);
  // The refusal holds with the gone officer on either side, and null is accepted on either side
  // without effect.
  MarryOfficers(gone, husband);
  MarryOfficers(husband, nullptr);
  MarryOfficers(nullptr, husband);
  EXPECT_EQ(husband->spouse, nullptr);
  EXPECT_EQ(gone->spouse, nullptr);
}

}  // namespace
