// The gift, court petition and title grant passes on a small world: the player's clan 0 and
// computer clans 1 and 2, each with one base and its lord in its corps.
#include "game/ai/diplomacy/court_missions.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/ai/diplomacy/attitude.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/records/kahou.h"
#include "game/world/rules/officers/court_rank.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/expense_ledger.h"
#include "game/world/turn/game_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Each test gets a fresh world from this fixture, writes a gift, petition or grant straight into a
// clan's fields, and then calls the pass under test, once for each step of the countdown. Results
// are read back from the clans, lords and traits, and from the messages the headless presentation
// recorded.
class CourtMissionsTest : public ::testing::Test {
 protected:
  CourtMissionsTest() {
    // Lords of low ids are valid officers and listed in the world's officer list.
    for (std::int32_t id = 0; id < 3; ++id) {
      // Clan() and Lord() index this vector, so it is filled in id order before either is used.
      // The lord of clan 2, for example, is officer 12.
      clans_.push_back(&world_.Seiryoku(id));
      world_.Bushou(10 + id).SetStatus(BushouStatus::General);
      world_.MakeSeiryokuValid(clans_.back(), &world_.Bushou(10 + id));
    }
    world_.SetSeiryokuInPlay(clans_);
    world_.StartGame(CGameDate().Set(1560, 4, 10, 18));
    for (std::int32_t id = 0; id < 3; ++id) {
      // The base takes the clan's id. Its corps has to join the clan here, because GetGundan(0) is
      // read below and by the tests that set gold or add a base.
      CKyoten* base = world_.PlaceKyoten(id, &Clan(id));
      base->GetGundan()->AddMemberBase(base);
      Clan(id).AddGundan(base->GetGundan(), false);
      Lord(id)->SetGundan(base->GetGundan());
      Lord(id)->SetLocationKyoten(base);
    }
    world_.GameState().SetPlayerGundan(Clan(0).GetGundan(0));
    Headless().Clear();
    Headless().questionScript.clear();
    Headless().questionFailures.clear();
  }
  // The presentation is reached through a global accessor and is not part of the fixture; a
  // scripted answer left unused would otherwise wait for the next test.
  ~CourtMissionsTest() override {
    Headless().questionScript.clear();
    Headless().questionFailures.clear();
  }

  CSeiryoku& Clan(std::int32_t id) { return *clans_[static_cast<std::size_t>(id)]; }
  CBushou* Lord(std::int32_t id) { return Clan(id).GetDaimyou(); }
  CRecordingPresentation& Headless() { return GetHeadlessPresentation(); }
  // Looks at everything recorded since the last Clear(), ignoring order and repetition, so a loop
  // that expects different messages per case has to clear first.
  bool Shown(std::int32_t msgId) {
    return std::any_of(Headless().messages.begin(), Headless().messages.end(),
                       [msgId](const auto& m) { return m.msgId == msgId; });
  }
  // A valid trait of the category with a level and a tier.
  CTokusei* Trait(std::int32_t id, std::int32_t category, std::int32_t level,
                  std::int32_t tier = 0) {
    CTokusei* t = world_.Record<CTokusei>(id);
    world_.MakeTokuseiValid(t);
    t->category = static_cast<std::int8_t>(category);
    t->grade = static_cast<std::int8_t>(level);
    t->tier = static_cast<std::int8_t>(tier);
    return t;
  }
  CKahou* Treasure(std::int32_t klass, std::int32_t value) {
    // Every call takes the same record 7, so a test has one treasure at a time and a second call
    // rewrites it.
    CKahou* k = world_.Record<CKahou>(7);
    k->SetCategory(klass);
    k->SetValue(value);
    return k;
  }
  void SendGift(CSeiryoku& x, CKahou* k, std::int16_t days) {
    // DeliverGift() reads these two fields together: the count runs down by one a pass, and the
    // treasure changes hands when it reaches 0.
    x.SetGiftKahou(k);
    x.SetGiftShort(days);
  }
  std::int32_t TitleAvailability(std::int32_t id) {
    return GetYakushokuAvailability(&world_.GameState(), id);
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  std::vector<CSeiryoku*> clans_;
};

TEST_F(CourtMissionsTest, AGiftArrivesWhenItsDayCountReachesZero) {
  const struct {
    std::int16_t days;
    std::int32_t arrivalPass;
  } cases[] = {{1, 1}, {2, 2}, {3, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.days);
    CKahou* k = Treasure(0, 3);
    SendGift(Clan(1), k, c.days);
    for (std::int32_t pass = 1; pass <= c.arrivalPass; ++pass) {
      // Read before the call, so the gift is proven pending up to its last pass: with 3 days it is
      // still there at the start of pass 3 and gone after it.
      EXPECT_EQ(Clan(1).GetGiftKahou(), k) << pass;
      DeliverGift(&Clan(1));
    }
    EXPECT_EQ(Clan(1).GetGiftKahou(), nullptr);
    EXPECT_EQ(Clan(1).GetGiftShort(), 0);
    EXPECT_EQ(k->GetOwnerClan(), &Clan(1));
    EXPECT_EQ(k->GetState(), 1);
  }
}

TEST_F(CourtMissionsTest, GiftMonthsFollowTheWeightAndNeverExceed16) {
  // Personality 4 weighs every class 14; a value-0 treasure has no bonus.
  Lord(1)->SetPersonality(4);
  // Months are base * 14 / 10 in integers, cut to 16: 5 gives 7, 12 gives 168 / 10 = 16 by
  // truncation alone, and 100 would give 140 and meets the limit.
  const struct {
    std::int32_t baseMonths, months;
  } cases[] = {{5, 5 * 14 / 10}, {12, 12 * 14 / 10}, {100, 16}};
  for (const auto& c : cases) {
    params_.Set(ParamId::GAIKOU_H07_SHISEI_KEISAN_OKURIMONO_YUUKOUKIKAN, c.baseMonths);
    params_.Set(ParamId::GAIKOU_H07_SHISEI_KEISAN_OKURIMONO_POINT, 30);
    SendGift(Clan(1), Treasure(0, 0), 1);
    DeliverGift(&Clan(1));
    EXPECT_EQ(Clan(1).GetGiftMonths(), c.months) << c.baseMonths;
    // The weight leaves the points alone; scaled like the months, 30 would have become 42.
    EXPECT_EQ(Clan(1).GetGiftPoints(), 30);
  }
}

TEST_F(CourtMissionsTest, TheReceivingLordAnswersByPersonalityAndTreasure) {
  const struct {
    std::int32_t personality, klass, value, message;
  } cases[] = {
      {4, 0, 6, 16213},  // personality 4 with value 6, whatever the weight (14)
      {4, 0, 5, 16214},  // below value 6 the weight 14 decides: the attitude's answer
      {0, 0, 0, 16213},  // weight 16
      {0, 4, 0, 16214},  // weight 10
  };
  for (const auto& c : cases) {
    Headless().Clear();
    Lord(1)->SetPersonality(c.personality);
    Clan(1).SetAttitude(0);
    SendGift(Clan(1), Treasure(c.klass, c.value), 1);
    DeliverGift(&Clan(1));
    EXPECT_TRUE(Shown(c.message)) << c.personality << " " << c.value;
    EXPECT_TRUE(Shown(16212));
    EXPECT_TRUE(Shown(18240));
  }
}

TEST_F(CourtMissionsTest, AGiftToABrokenOffClanFailsAndReturnsTheTreasure) {
  Clan(1).SetAttitude(static_cast<std::int32_t>(GaikouStance::Danzetsu));
  CKahou* k = Treasure(0, 3);
  // Three days remain, yet a single pass ends the gift: a broken-off attitude does not wait for
  // the countdown.
  SendGift(Clan(1), k, 3);
  DeliverGift(&Clan(1));
  EXPECT_TRUE(Shown(18226));
  EXPECT_TRUE(Shown(18228));
  EXPECT_FALSE(Shown(16212));
  EXPECT_EQ(Clan(1).GetGiftKahou(), nullptr);
  EXPECT_EQ(Clan(1).GetGiftShort(), 0);
  EXPECT_EQ(k->GetState(), 1);
  EXPECT_NE(k->GetOwnerClan(), &Clan(1));
}

TEST_F(CourtMissionsTest, APetitionForTheLordsOwnRankIsCancelledUnlessThePlayerHoldsBase39) {
  params_.Set(ParamId::GAIKOU_H07ZV_COMMAND_CHOUTEI_KANI, 15);
  // Both traits are of category office and level 3: the lord already has the rank level he asks
  // for, which is the ground for cancelling.
  CTokusei* held = Trait(150, CTokusei::kCategoryOffice, 3);
  CTokusei* asked = Trait(151, CTokusei::kCategoryOffice, 3);
  Lord(0)->SetTokusei(held->GetIndex(), 1);
  // The order matters: the base placed in the second round is never taken away again.
  for (const bool base39 : {false, true}) {
    SCOPED_TRACE(base39);
    if (base39) {
      CKyoten* court = world_.PlaceKyoten(kCourtKyotenId, &Clan(0));
      Clan(0).GetGundan(0)->AddMemberBase(court);
    }
    Clan(0).SetCourtFavour(90);
    Clan(0).SetCourtRecord(0, asked);
    Clan(0).SetCourtValue(0, 0, 3);
    // 0 marks the rank as taken while the petition runs; cancelling has to turn it back to 1.
    SetKaniAvailability(&world_.GameState(), asked->GetIndex(), 0);
    ProcessCourtPetition(&Clan(0));
    if (!base39) {
      EXPECT_EQ(Clan(0).GetCourtRecord(0), nullptr);
      EXPECT_EQ(Clan(0).GetCourtValue(0, 0), 0);
      EXPECT_EQ(Clan(0).GetCourtFavour(), 100);  // 90 + 15, capped
      EXPECT_EQ(GetKaniAvailability(&world_.GameState(), asked->GetIndex()), 1);
      EXPECT_TRUE(Shown(18542));
    } else {
      EXPECT_EQ(Clan(0).GetCourtRecord(0), asked);
      EXPECT_EQ(Clan(0).GetCourtValue(0, 0), 2);
      EXPECT_EQ(Clan(0).GetCourtFavour(), 90);
    }
  }
}

TEST_F(CourtMissionsTest, AnAcceptedPetitionGivesTheRankAndThePlayerPaysWhenTheGoldCovers) {
  // With both KOKURYOKU parameters at 0 the price is a flat 500. 10000 gold pays it and leaves
  // 9500; 100 gold does not cover it, so nothing is taken or booked, and the rank is given all the
  // same.
  params_.Set(ParamId::GAIKOU_H07ZV_CHOUTEI_KANI_MONEY, 500)
      .Set(ParamId::GAIKOU_H07ZV_CHOUTEI_KANI_KOKURYOKU_A, 0)
      .Set(ParamId::GAIKOU_H07ZV_CHOUTEI_KANI_KOKURYOKU_B, 0);
  const struct {
    std::int32_t gold, goldAfter, booked;
  } cases[] = {{10000, 9500, 500}, {100, 100, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gold);
    CTokusei* rank = Trait(150, CTokusei::kCategoryOffice, 0);
    // Takes the rank away again, or the second round would find the one granted in the first.
    Lord(0)->SetTokusei(rank->GetIndex(), 0);
    Clan(0).GetGundan(0)->SetGold(c.gold);
    // The ledger is shared between rounds; uncleared, the 500 booked first would still show when 0
    // is expected.
    GetKinLedger().Clear();
    Clan(0).SetCourtRecord(0, rank);
    Clan(0).SetCourtValue(0, 0, 1);
    // Scripted ahead, because the question is put and answered inside ProcessCourtPetition(). Ids
    // count down from the base, and 1 accepts.
    Headless().ScriptAnswer(kCourtReplyQuestionBase - 0, 1);
    ProcessCourtPetition(&Clan(0));
    EXPECT_EQ(Lord(0)->HasTokusei(rank->GetIndex()), 1);
    EXPECT_EQ(Clan(0).GetGundan(0)->GetGold(), c.goldAfter);
    EXPECT_EQ(GetKinLedger().GetCategory(7, false), c.booked);
    EXPECT_EQ(Clan(0).GetCourtRecord(0), nullptr);
    EXPECT_TRUE(Shown(16336));
    EXPECT_TRUE(Headless().questionFailures.empty());
  }
}

TEST_F(CourtMissionsTest,
       ACancelledRecommendationRefundsThePlayersFavourByTheRecommendationParameter) {
  params_.Set(ParamId::GAIKOU_H07ZV_COMMAND_CHOUTEI_SUIKYO, 4);
  CTokusei* rank = Trait(151, CTokusei::kCategoryOffice, 3);
  // The broken-off attitude cancels the petition at once, with 5 days still to go.
  Clan(1).SetAttitude(static_cast<std::int32_t>(GaikouStance::Danzetsu));
  Clan(0).SetCourtFavour(50);
  // Differs from the player's 50, so a refund of 4 to the wrong clan would show: only the player's
  // favour moves, to 54.
  Clan(1).SetCourtFavour(10);
  Clan(1).SetCourtRecord(0, rank);
  Clan(1).SetCourtValue(0, 0, 5);
  ProcessCourtPetition(&Clan(1));
  EXPECT_TRUE(Shown(18543));
  EXPECT_TRUE(Shown(18549));
  EXPECT_EQ(Clan(0).GetCourtFavour(), 54);
  EXPECT_EQ(Clan(1).GetCourtFavour(), 10);
  EXPECT_EQ(Clan(1).GetCourtRecord(0), nullptr);
  EXPECT_EQ(Clan(1).GetCourtValue(0, 0), 0);
  EXPECT_EQ(GetKaniAvailability(&world_.GameState(), rank->GetIndex()), 1);
}

TEST_F(CourtMissionsTest, AGrantWhileAnotherLordHoldsTitle94IsDroppedSilently) {
  Trait(kTitle94, CTokusei::kCategoryRank, 14, 5);
  CTokusei* title = Trait(80, CTokusei::kCategoryRank, 4, 2);
  Lord(2)->SetTokusei(kTitle94, 1);
  ASSERT_EQ(GetTitle94Clan(), &Clan(2));
  // Court slot 1 carries the title grant; slot 0, used above, carries the petition.
  Clan(1).SetCourtRecord(1, title);
  Clan(1).SetCourtValue(1, 0, 4);
  SetYakushokuAvailability(&world_.GameState(), title->GetIndex(), 0);
  ProcessTitleGrant(&Clan(1));
  EXPECT_EQ(Clan(1).GetCourtRecord(1), nullptr);
  EXPECT_EQ(Clan(1).GetCourtValue(1, 0), 0);
  EXPECT_EQ(TitleAvailability(title->GetIndex()), 1);
  EXPECT_TRUE(Headless().messages.empty());
  EXPECT_TRUE(Headless().sounds.empty());
}

TEST_F(CourtMissionsTest, ALordKeepingAnEqualTitleFreesTheGrantedOneAndTheRecordIsWritten) {
  params_.Set(ParamId::GAIKOU_H07ZV_SHISEI_KEISAN_KANISUIKYO_POINT, 40);
  Trait(kTitle94, CTokusei::kCategoryRank, 14, 5);
  Lord(0)->SetTokusei(kTitle94, 1);
  CTokusei* kept = Trait(80, CTokusei::kCategoryRank, 4, 2);
  // Same level 4 and tier 2 as the kept title: only a higher one replaces it, so the grant falls
  // away.
  CTokusei* granted = Trait(81, CTokusei::kCategoryRank, 4, 2);
  Lord(1)->SetTokusei(kept->GetIndex(), 1);
  Clan(1).SetCourtRecord(1, granted);
  Clan(1).SetCourtValue(1, 0, 1);
  SetYakushokuAvailability(&world_.GameState(), granted->GetIndex(), 0);
  ProcessTitleGrant(&Clan(1));
  EXPECT_TRUE(Shown(16324));
  EXPECT_TRUE(Shown(18533));
  EXPECT_EQ(Lord(1)->HasTokusei(kept->GetIndex()), 1);
  EXPECT_EQ(Lord(1)->HasTokusei(granted->GetIndex()), 0);
  EXPECT_EQ(TitleAvailability(granted->GetIndex()), 1);
  EXPECT_EQ(Clan(1).GetCourtRecord(1), nullptr);
  EXPECT_EQ(Clan(1).GetCourtValue(1, 1), 40);
}

TEST_F(CourtMissionsTest, AGrantedHigherTitleReplacesTheLowerOneWhichBecomesFree) {
  Trait(kTitle94, CTokusei::kCategoryRank, 14, 5);
  Lord(0)->SetTokusei(kTitle94, 1);
  CTokusei* lower = Trait(80, CTokusei::kCategoryRank, 2, 1);
  CTokusei* granted = Trait(81, CTokusei::kCategoryRank, 4, 2);
  Lord(1)->SetTokusei(lower->GetIndex(), 1);
  Clan(1).SetCourtRecord(1, granted);
  // Two days: the first pass only counts down to 1, the second hands over the title.
  Clan(1).SetCourtValue(1, 0, 2);
  ProcessTitleGrant(&Clan(1));
  EXPECT_EQ(Clan(1).GetCourtValue(1, 0), 1);
  EXPECT_EQ(Lord(1)->HasTokusei(granted->GetIndex()), 0);
  ProcessTitleGrant(&Clan(1));
  EXPECT_EQ(Lord(1)->HasTokusei(granted->GetIndex()), 1);
  EXPECT_EQ(Lord(1)->HasTokusei(lower->GetIndex()), 0);
  EXPECT_EQ(TitleAvailability(lower->GetIndex()), 1);
  EXPECT_EQ(TitleAvailability(granted->GetIndex()), 0);
}

}  // namespace
