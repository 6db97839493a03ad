// The diplomatic events and the availability refresh on a small world: the player's clan 0,
// the title-94 clan 2 and computer clans 1 and 3, each with one main castle in its corps.
#include "game/ai/diplomacy/diplomatic_events.h"

#include "fixtures/world/doubles/gaikou_rules_double.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/ai/diplomacy/attitude.h"
#include "game/ai/diplomacy/court_missions.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/rules/officers/court_rank.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/turn_predicates.h"
#include "lib/owinsys/system/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// GrantHistoricalCourtRank() returns 0 while this option is 0, so the fixture turns it on.
constexpr std::int32_t kEventSwitchOption = 9;
constexpr std::int32_t kTitleOfferQuestion = kCourtReplyQuestionBase - 2;

// Sets the world up so that a test can make each of the three events possible: clan 2 holds title
// 94 and can make the title offer, while PrepareEvents1And2() supplies what the other two need.
// The system options and the field-battle state are global, so the destructor restores the first
// and resets the second.
class DiplomaticEventsTest : public ::testing::Test {
 protected:
  // Copied by value before the body changes option 9, so the destructor has the untouched options
  // to restore.
  DiplomaticEventsTest() : savedOptions_(CSystemConfig::GetInstance().GetOptions()) {
    const std::int32_t lords[] = {10, 11, 12, 13};
    for (std::int32_t id = 0; id < 4; ++id) {
      clans_.push_back(&world_.Seiryoku(id));
      world_.Bushou(lords[id]).SetStatus(BushouStatus::General);
      world_.MakeSeiryokuValid(clans_.back(), &world_.Bushou(lords[id]));
    }
    world_.SetSeiryokuInPlay(clans_);
    world_.StartGame(CGameDate().Set(1570, 4, 27, 20));
    for (std::int32_t id = 0; id < 4; ++id) {
      CKyoten* base = world_.PlaceKyoten(id, &Clan(id));
      base->GetGundan()->AddMemberBase(base);
      Clan(id).AddGundan(base->GetGundan(), false);
      Lord(id)->SetGundan(base->GetGundan());
    }
    world_.GameState().SetPlayerGundan(Clan(0).GetGundan(0));
    Trait(kTitle94, CTokusei::kCategoryRank, 14);
    Lord(2)->SetTokusei(kTitle94, 1);
    // The tests rely on these: an interval of 20 days between passes, and 30 days without
    // proposals after a refused offer.
    params_.Set(ParamId::GAIKOU_H07ZV_GAIKOUEVENT_JIKKOUKANKAKU, 20)
        .Set(ParamId::GAIKOU_H07ZV_GAIKOUEVENT_JIKKOUHANTEICHI, 100)
        .Set(ParamId::GAIKOU_H07_USER_KAIKIN, 30);
    CSystemConfig::GetInstance().GetOptions().Set(kEventSwitchOption, 1);
    CKaisenScene::Get().SetState(0);
    Headless().Clear();
    Headless().questionScript.clear();
    Headless().questionFailures.clear();
  }
  ~DiplomaticEventsTest() override {
    CSystemConfig::GetInstance().SetOptions(savedOptions_);
    CKaisenScene::Get().SetState(0);
    Headless().questionScript.clear();
    Headless().questionFailures.clear();
  }

  CSeiryoku& Clan(std::int32_t id) { return *clans_[static_cast<std::size_t>(id)]; }
  CBushou* Lord(std::int32_t id) { return Clan(id).GetDaimyou(); }
  CRecordingPresentation& Headless() { return GetHeadlessPresentation(); }
  CGameState& State() { return world_.GameState(); }
  CTokusei* Trait(std::int32_t id, std::int32_t category, std::int32_t level) {
    CTokusei* t = world_.Record<CTokusei>(id);
    world_.MakeTokuseiValid(t);
    t->category = static_cast<std::int8_t>(category);
    t->grade = static_cast<std::int8_t>(level);
    return t;
  }
  // A second main castle for the clan.
  void AddCastle(std::int32_t clan, std::int32_t baseId) {
    CKyoten* base = world_.PlaceKyoten(baseId, &Clan(clan));
    Clan(clan).GetGundan(0)->AddMemberBase(base);
  }
  // Clan 1 may receive title 90 (two main castles, no title); the historical row 2 (officer
  // 144, rank 142 of 1568) can fire for clan 3 whose lord becomes officer 144.
  void PrepareEvents1And2() {
    // Everything here is a condition of one of the two events, so that a test which expects
    // nothing to happen is not passing for want of a candidate.
    Trait(90, CTokusei::kCategoryRank, 1);
    // Bases 0 to 3 are taken by the constructor; together with its own base 1 the clan now has its
    // two.
    AddCastle(1, 20);
    CBushou& historical = world_.Bushou(144);
    historical.SetStatus(BushouStatus::General);
    historical.SetGundan(Clan(3).GetGundan(0));
    Clan(3).SetDaimyou(&historical);
    Trait(142, CTokusei::kCategoryOffice, 5);
    // A second rank of level 5 beside 142: a rank is handed out only while another of its level is
    // available.
    Trait(160, CTokusei::kCategoryOffice, 5);
    SetKaniAvailability(&State(), 142, 1);
    SetKaniAvailability(&State(), 160, 1);
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  fixtures::GaikouRulesDouble rules_;
  CSystemOptions savedOptions_;
  std::vector<CSeiryoku*> clans_;
};

TEST_F(DiplomaticEventsTest, InsideTheIntervalNothingRunsAndNothingIsDrawn) {
  PrepareEvents1And2();
  State().SetRelationDate(CGameDate().Set(1570, 4, 10, 0));  // 17 days ago
  SetRandomState(12345);
  RunDiplomaticEvents();
  // An unchanged state proves that the interval is checked before the generator is touched.
  EXPECT_EQ(GetRandomState(), 12345u);
  EXPECT_EQ(Lord(1)->HasTokusei(90), 0);
  EXPECT_EQ(world_.Bushou(144).HasTokusei(142), 0);
  EXPECT_TRUE(Headless().messages.empty());
}

TEST_F(DiplomaticEventsTest, OneEventAPassTheNextTriedWhenOneAnswersNo) {
  PrepareEvents1And2();
  // The title offer cannot happen (the title-94 clan is not SHINRAI): whichever order the
  // shuffle gives, exactly one of the two other events happens.
  Clan(2).SetAttitude(static_cast<std::int32_t>(GaikouStance::Futsuu));
  for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    SCOPED_TRACE(seed);
    // Undo the previous seed's event, whichever it was, so that a title or rank found afterwards
    // is this pass's.
    Lord(1)->SetTokusei(90, 0);
    world_.Bushou(144).SetTokusei(142, 0);
    // A pass that runs an event moves this date to now; left there, the next seed would fall
    // inside the interval.
    State().SetRelationDate(CGameDate().Set(1560, 1, 1, 0));
    SetRandomState(seed);
    RunDiplomaticEvents();
    const bool title90 = Lord(1)->HasTokusei(90) == 1;
    const bool rank = world_.Bushou(144).HasTokusei(142) == 1;
    EXPECT_NE(title90, rank);
    EXPECT_EQ(State().GetRelationDate().ToHours(), State().GetCurrentDate().ToHours());
  }
}

TEST_F(DiplomaticEventsTest, ATitleOfferNeedsAShinraiTitle94ClanAndNoFieldBattle) {
  // Both titles can be offered, at levels 3 and 5; the lower, 70, must be the one that comes.
  Trait(70, CTokusei::kCategoryRank, 3);
  Trait(71, CTokusei::kCategoryRank, 5);
  SetYakushokuAvailability(&State(), 70, 1);
  SetYakushokuAvailability(&State(), 71, 1);
  // The successful case stands last because the checks after the loop read what it left. The third
  // isolates the field battle: same stance, state 1, no offer.
  const struct {
    GaikouStance stance;
    std::int32_t kaisen;
    std::int32_t result;
  } cases[] = {{GaikouStance::Futsuu, 0, 0},
               {GaikouStance::Kanshin, 0, 0},
               {GaikouStance::Shinrai, 1, 0},
               {GaikouStance::Shinrai, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<std::int32_t>(c.stance));
    Clan(2).SetAttitude(static_cast<std::int32_t>(c.stance));
    CKaisenScene::Get().SetState(c.kaisen);
    Headless().ScriptAnswer(kTitleOfferQuestion, 1);
    EXPECT_EQ(OfferTitleToPlayer(), c.result);
    // Cases that make no offer leave their answer unused; it must not be there for the next one.
    Headless().questionScript.clear();
  }
  // Accepted: the lowest offerable level, taken.
  EXPECT_EQ(Lord(0)->HasTokusei(70), 1);
  EXPECT_EQ(GetYakushokuAvailability(&State(), 70), 0);
}

TEST_F(DiplomaticEventsTest, ARefusedTitleOfferBlocksTheTitle94ClansProposals) {
  Trait(70, CTokusei::kCategoryRank, 3);
  SetYakushokuAvailability(&State(), 70, 1);
  Clan(2).SetAttitude(static_cast<std::int32_t>(GaikouStance::Shinrai));
  Headless().ScriptAnswer(kTitleOfferQuestion, 0);
  // 1 says that the offer was made, not that it was taken.
  EXPECT_EQ(OfferTitleToPlayer(), 1);
  EXPECT_EQ(Lord(0)->HasTokusei(70), 0);
  CGameDate until;
  // The bar runs from now for the 30 days set in the fixture and is kept as the clan's date 1.
  State().GetCurrentDate().AddHoursTo(until, 30 * CGameDate::kHoursPerDay);
  EXPECT_EQ(Clan(2).GetDate(1).ToHours(), until.ToHours());
  EXPECT_EQ(std::count(rules_.calls.begin(), rules_.calls.end(), "block 2"), 1);
  // Blocked: no new offer until the date.
  Headless().ScriptAnswer(kTitleOfferQuestion, 1);
  // Title 70 is still free and the script would accept, so the 0 can only come from the bar.
  EXPECT_EQ(OfferTitleToPlayer(), 0);
}

TEST_F(DiplomaticEventsTest, AHistoricalRowNamingOnlyThePlayersLordNeverFires) {
  // 170 is there as the second available rank of level 6, without which 169 could not be handed
  // out to any lord.
  Trait(169, CTokusei::kCategoryOffice, 6);
  Trait(170, CTokusei::kCategoryOffice, 6);
  SetKaniAvailability(&State(), 169, 1);
  SetKaniAvailability(&State(), 170, 1);
  // Row 1 names officers 252 and 253 for rank 169 from 1546.
  CBushou& first = world_.Bushou(252);
  first.SetStatus(BushouStatus::General);
  first.SetGundan(Clan(0).GetGundan(0));
  Clan(0).SetDaimyou(&first);
  // Officer 252 is a lord now, but the player's, and that alone does not start the row.
  EXPECT_EQ(GrantHistoricalCourtRank(), 0);
  // A computer lord listed after the player's lord lets the row fire; the first lord of the
  // row, the player's, receives the rank.
  CBushou& second = world_.Bushou(253);
  second.SetStatus(BushouStatus::General);
  second.SetGundan(Clan(3).GetGundan(0));
  Clan(3).SetDaimyou(&second);
  EXPECT_EQ(GrantHistoricalCourtRank(), 1);
  EXPECT_EQ(first.HasTokusei(169), 1);
  EXPECT_EQ(second.HasTokusei(169), 0);
}

TEST_F(DiplomaticEventsTest, ARankWithoutASecondAvailableRankOfItsLevelIsNeverHandedOut) {
  PrepareEvents1And2();
  SetKaniAvailability(&State(), 160, 0);
  EXPECT_EQ(GrantHistoricalCourtRank(), 0);
  // Put back, so that the switch turned off below is the only thing in the way.
  SetKaniAvailability(&State(), 160, 1);
  CSystemConfig::GetInstance().GetOptions().Set(kEventSwitchOption, 0);
  EXPECT_EQ(GrantHistoricalCourtRank(), 0);
}

TEST_F(DiplomaticEventsTest, TheRefreshesFreeWhatNobodyHolds) {
  for (std::int32_t id : {80, 81, 90, 92}) Trait(id, CTokusei::kCategoryRank, 2);
  for (std::int32_t id : {140, 141, 96}) Trait(id, CTokusei::kCategoryOffice, 2);
  Lord(1)->SetTokusei(80, 1);
  world_.Bushou(11).SetTokusei(140, 1);
  RefreshTitleAvailability();
  RefreshRankAvailability();
  // 80 and 140 are held and stay at 0, while 81, 90 and 141 become 1. 92 and 96 are expected at 0
  // although the test gives them to nobody: the refreshes do not free them.
  const struct {
    std::int32_t id;
    bool title;
    std::int32_t available;
  } cases[] = {{80, true, 0},   {81, true, 1},   {90, true, 1}, {92, true, 0},
               {140, false, 0}, {141, false, 1}, {96, false, 0}};
  for (const auto& c : cases) {
    const std::int32_t got =
        c.title ? GetYakushokuAvailability(&State(), c.id) : GetKaniAvailability(&State(), c.id);
    EXPECT_EQ(got, c.available) << c.id;
  }
  // Without a title-94 holder the title refresh does nothing.
  Lord(2)->SetTokusei(kTitle94, 0);
  // Title 80 is dropped as well, so a refresh that ran would turn it to 1; the 0 below shows that
  // it did not run.
  Lord(1)->SetTokusei(80, 0);
  RefreshTitleAvailability();
  EXPECT_EQ(GetYakushokuAvailability(&State(), 80), 0);
  EXPECT_FALSE(IsTitle94Held());
  EXPECT_FALSE(IsTitle94Clan(&Clan(2)));
}

}  // namespace
