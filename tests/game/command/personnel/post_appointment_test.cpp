// Post appointment: the refusals, the stock moving with the officer's old and new post, the
// post loyalty factor (never the lord's), and the trait limit's choose-then-confirm flow.
#include "game/command/personnel/post_appointment.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/tokusei.h"
#include "game/world/officers/tokusei_functions.h"
#include "game/world/world.h"
#include "tests/game/world/rules/bushou_rules_world.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Ordinary filler traits 100..119; posts 40 (grade 2) and 41 (grade 5).
constexpr std::int32_t kPostFiller = 100;
constexpr std::int32_t kPostLow = 40;
constexpr std::int32_t kPostHigh = 41;

// The fixture starts from a clan without any traits in stock and an officer and a lord without
// traits. The tests then add just the posts they need. Requests are built by hand and passed to
// ConfirmTokuseiGrant, which asks the questions, and ApplyPostAppointment, which moves the stock
// and sets the loyalty factor.
class PostAppointmentTest : public ::testing::Test, public rules_test::BushouRulesWorld {
 protected:
  PostAppointmentTest() {
    GetHeadlessPresentation().Clear();
    for (std::int32_t id = 0; id < kTokuseiCount; ++id) {
      Trait(id).Reset();
      // AddTokuseiValue is relative, so adding the negative of the present value brings the stock
      // to zero: 3 + (-3) = 0.
      clanA->AddTokuseiValue(id, -clanA->GetTokuseiValue(id));
    }
    for (std::int32_t id = kPostFiller; id < kPostFiller + 20; ++id) Make(id, 4, 1, 0);
    Make(kPostLow, CTokusei::kCategoryOffice, 1, 2);
    Make(kPostHigh, CTokusei::kCategoryOffice, 1, 5);
    // At 10 the parameter cancels the division by 10, so the loyalty factor equals the grade's own
    // value.
    params_.Set(ParamId::GAIKOU_H07ZV_KANI_CHUUSEIHOSEI_SHIDOU_MEI, 10);
    officer_ = Serve(50, baseA);
    officer_->ClearTokusei();
    officer_->SetPersonality(0);
    world_.Bushou(90).ClearTokusei();
  }
  ~PostAppointmentTest() override { GetHeadlessPresentation().Clear(); }

  CTokusei& Trait(std::int32_t id) { return *world_.World().GetTokusei(id); }
  CTokusei& Make(std::int32_t id, std::int32_t category, std::int32_t tier, std::int32_t grade) {
    CTokusei& trait = Trait(id);
    world_.MakeTokuseiValid(&trait);
    trait.category = static_cast<std::int8_t>(category);
    trait.tier = static_cast<std::int8_t>(tier);
    trait.grade = static_cast<std::int8_t>(grade);
    return trait;
  }
  // Sets an absolute count through the relative call: with 3 in stock and 1 wanted it adds -2.
  void Stock(std::int32_t id, std::int32_t count) {
    clanA->AddTokuseiValue(id, count - clanA->GetTokuseiValue(id));
  }
  TokuseiRequest Request(CBushou* officer, std::int32_t post) {
    TokuseiRequest request;
    request.officers.push_back(officer);
    request.traits.push_back(&Trait(post));
    return request;
  }
  // Questions and plain messages are recorded in separate lists, hence this helper beside
  // Looked().
  static std::int32_t Asked(std::int32_t msgId) {
    const auto& questions = GetHeadlessPresentation().questions;
    return static_cast<std::int32_t>(std::count_if(
        questions.begin(), questions.end(),
        [msgId](const CRecordingPresentation::Question& q) { return q.msgId == msgId; }));
  }
  static bool Looked(std::int32_t msgId) {
    const auto& messages = GetHeadlessPresentation().messages;
    return std::any_of(
        messages.begin(), messages.end(),
        [msgId](const CRecordingPresentation::Message& m) { return m.msgId == msgId; });
  }

  fixtures::ParamOverride params_;
  CBushou* officer_ = nullptr;
};

TEST_F(PostAppointmentTest, TheCommandIsRefusedWithoutStockCandidateOrWhileTheLordFights) {
  // The constructor emptied the stock, so this first refusal needs no preparation.
  EXPECT_EQ(CheckPostAppointmentAvailable(corpsA).msgId, 16526);
  Stock(kPostLow, 1);
  // He holds grade 5 and only grade 2 is in stock, so there is nothing higher for him and the list
  // of candidates is empty.
  officer_->SetTokusei(kPostHigh, 1);  // holds a post above the one in stock
  const CommandRefusal noCandidate = CheckPostAppointmentAvailable(corpsA);
  EXPECT_EQ(noCandidate.msgId, 16527);
  ASSERT_EQ(noCandidate.args.size(), 3u);
  EXPECT_EQ(noCandidate.args[1].record, &world_.Bushou(90));
  EXPECT_EQ(noCandidate.args[2].record, clanA);

  // Taking the post away is enough to make him a candidate again; the stock was right all along.
  officer_->SetTokusei(kPostHigh, 0);
  std::vector<CBushou*> candidates;
  ListPostCandidates(clanA, candidates);
  EXPECT_EQ(candidates, std::vector<CBushou*>{officer_});  // the lord is never one
  EXPECT_TRUE(CheckPostAppointmentAvailable(corpsA).IsAvailable());

  world_.Contract().JoinKaisen(baseA, 0);
  EXPECT_EQ(CheckPostAppointmentAvailable(corpsA).msgId, 16432);
  EXPECT_EQ(CheckPostAppointmentAvailable(nullptr).msgId, CommandRefusal::kWithoutText);
}

TEST_F(PostAppointmentTest, TheOldPostReturnsToStockAndTheNewOneSetsTheLoyaltyFactor) {
  Stock(kPostHigh, 1);
  // Starting from zero makes the returned post visible as exactly 1 afterwards.
  Stock(kPostLow, 0);
  officer_->SetTokusei(kPostLow, 1);
  // A leftover value of 3 shows that the factor is replaced: adding would give 17 instead of 14.
  officer_->SetChuuseiFactor(1, 3);
  std::vector<const CTokusei*> takable;
  ListTakablePosts(clanA, officer_, takable);
  // Only the high post is offered: the low one is out of stock and already his.
  EXPECT_EQ(takable, std::vector<const CTokusei*>{&Trait(kPostHigh)});

  EXPECT_TRUE(ApplyPostAppointment(Request(officer_, kPostHigh)));
  EXPECT_EQ(officer_->HasTokusei(kPostHigh), 1);
  EXPECT_EQ(officer_->HasTokusei(kPostLow), 0);
  EXPECT_EQ(clanA->GetTokuseiValue(kPostLow), 1);
  EXPECT_EQ(clanA->GetTokuseiValue(kPostHigh), 0);
  EXPECT_EQ(officer_->chuuseiFactors[1], 14);  // grade 5's value x 10 / 10
  EXPECT_EQ(officer_->chuuseiFactors[1], KaniLoyaltyCorrection(officer_, &Trait(kPostHigh)));

  // Out of stock now: nothing changes.
  EXPECT_FALSE(ApplyPostAppointment(Request(&world_.Bushou(90), kPostHigh)));

  CBushou* lord = &world_.Bushou(90);
  lord->SetChuuseiFactor(1, 0);
  // Uses up the low post that the officer gave back above. The lord may hold a post, but his
  // factor 1 stays at 0.
  EXPECT_TRUE(ApplyPostAppointment(Request(lord, kPostLow)));
  EXPECT_EQ(lord->HasTokusei(kPostLow), 1);
  EXPECT_EQ(lord->chuuseiFactors[1], 0);
  EXPECT_EQ(clanA->GetTokuseiValue(kPostLow), 0);
}

TEST_F(PostAppointmentTest, AtTheTraitLimitTheOfficerFirstChoosesATraitThenConfirmsGivingItUp) {
  Stock(kPostLow, 1);
  // Twenty ordinary traits bring him to the limit, where one has to go before the post can be
  // granted.
  for (std::int32_t i = 0; i < 20; ++i) officer_->SetTokusei(kPostFiller + i, 1);
  TokuseiRequest request = Request(officer_, kPostLow);
  auto& script = GetHeadlessPresentation().questionScript;
  // The answer is an index from zero, so 4 picks offered[4].
  script.push_back({18777, 4, 1});  // the fifth trait offered
  script.push_back({18776, 1, 1});

  // False even though a trait was chosen: the first call only stores the choice in the request.
  // The caller has to pass the same request again to reach the confirmation.
  EXPECT_FALSE(ConfirmTokuseiGrant(corpsA, request));
  EXPECT_TRUE(Looked(16485));
  EXPECT_EQ(Asked(18777), 1);
  EXPECT_EQ(Asked(18776), 0);
  std::vector<const CTokusei*> offered;
  // Nothing has been removed from the officer yet, so collecting again gives the list he chose
  // from.
  CollectTokuseiToGiveUp(officer_, offered);
  // Guards the index on the next line.
  ASSERT_GT(offered.size(), 4u);
  ASSERT_EQ(request.deletedTrait, offered[4]);
  const std::int32_t given = request.deletedTrait->GetIndex();

  // With deletedTrait already set, the choice is skipped and only 18776 is asked; the count of
  // 18777 stays at 1.
  EXPECT_TRUE(ConfirmTokuseiGrant(corpsA, request));
  EXPECT_EQ(Asked(18776), 1);
  EXPECT_EQ(Asked(18777), 1);
  EXPECT_TRUE(ApplyPostAppointment(request));
  EXPECT_EQ(officer_->HasTokusei(given), 0);
  EXPECT_EQ(officer_->HasTokusei(kPostLow), 1);
  // The count is 20 - 1 = 19 although he now also has the post, so a post does not use up a place
  // among the traits counted here.
  EXPECT_EQ(officer_->CountTokusei(1, true), 19);
  EXPECT_TRUE(GetHeadlessPresentation().questionFailures.empty());
}

TEST_F(PostAppointmentTest, ANoToGivingUpKeepsTheGrantBackAndBelowTheLimitNothingIsAsked) {
  Stock(kPostLow, 1);
  TokuseiRequest request = Request(officer_, kPostLow);
  // Without a full set of traits the confirmation passes at once and leaves no question behind.
  EXPECT_TRUE(ConfirmTokuseiGrant(corpsA, request));
  EXPECT_TRUE(GetHeadlessPresentation().questions.empty());

  for (std::int32_t i = 0; i < 20; ++i) officer_->SetTokusei(kPostFiller + i, 1);
  // Set by hand to go straight to the confirmation, as the second call of the flow above does.
  request.deletedTrait = &Trait(kPostFiller);
  GetHeadlessPresentation().questionScript.push_back({18776, 0, 1});
  EXPECT_FALSE(ConfirmTokuseiGrant(corpsA, request));
  EXPECT_EQ(Asked(18776), 1);
  // Confirming removes nothing by itself, so after a no the officer still has the trait.
  EXPECT_EQ(officer_->HasTokusei(kPostFiller), 1);
}

}  // namespace
