// The conciliation planner for clan 7's corps (bases 23..25) on the survey map: which
// tribes are worth it, the order they are taken in, and where the run stops for gold.
#include "game/ai/plan/conciliation_planner.h"

#include "fixtures/world/doubles/ai_evaluation_peers_double.h"
#include "fixtures/world/doubles/kokujin_services_double.h"
#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "game/ai/analysis/force_estimates.h"
#include "game/command/diplomacy/kaijuu_order.h"
#include "game/world/tribes/kokujin.h"
#include "tests/game/command/military/survey_map_harness.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class KaijuuPlannerTest : public survey_map_harness::SurveyMapTest {
 protected:
  void SetUp() override {
    SurveyMapTest::SetUp();
    params_.Set(ParamId::KOKUJIN_H07_KAIJUU_COMMAND_COST, 200)
        .Set(ParamId::ALGO_H07_KAIJUU_KIN, 1000)
        .Set(ParamId::ALGO_H07_YOYUU_KIN, 10000)
        .Set(ParamId::ALGO_H07_BESE_SIJI_BUFFER, 5)
        .Set(ParamId::ALGO_H07_KAIJUU_SIJI_BUFFER, 10)
        .Set(ParamId::KOKUJIN_H07_ENGUN_KANOU_SHIJIRITSU, 70)
        .Set(ParamId::ALGO_H07_NANIDOKAKUDUKE_PARAM, 3);
    other_ = &world_.Seiryoku(8);
    Negotiator(60, Base(4));
    Negotiator(61, Base(5));
  }
  CBushou* Negotiator(std::int32_t id, CKyoten* base) {
    CBushou* officer = &world_.Bushou(id);
    officer->SetStatus(BushouStatus::General);
    officer->SetGundan(rivalCorps_);
    officer->SetLocationKyoten(base);
    officer->SetChiryaku(60);
    base->Residents(0)->push_back(officer);
    return officer;
  }
  // A tribe with a leader within reach of clan 7's base, with the supports given.
  CKokujin* Tribe(std::int32_t id, CKyoten* reach, std::int32_t own, CSeiryoku* rival = nullptr,
                  std::int32_t rivalRate = 0) {
    CKokujin* tribe = world_.PlaceKokujin(id, nullptr);
    tribe->SetHead(&world_.Bushou(200 + id));
    tribe->NearbyBases().push_back({reach, 1});
    if (own > 0) tribe->SetRate(rival_, own);
    if (rival != nullptr) tribe->SetRate(rival, rivalRate);
    return tribe;
  }
  // Off the map and without a leader: no longer a target of anyone.
  void Retire(CKokujin* tribe) {
    world_.SetInactive(tribe);
    tribe->SetHead(nullptr);
  }
  std::vector<CKokujin*> Plan() {
    GameList<CKokujin*> done;
    AiPlanKaijuu(rivalCorps_, &done);
    return {done.begin(), done.end()};
  }

  fixtures::KokujinServicesDouble tribes_;
  fixtures::KyotenRuleServicesDouble officers_;
  CSeiryoku* other_ = nullptr;
};

TEST_F(KaijuuPlannerTest, TheRunStopsAfterAContestedTribeOnceGoldFallsBelowTheReserve) {
  struct Case {
    std::int32_t gold;
    std::size_t conciliated;
    std::int32_t goldAfter;
  };
  std::int32_t id = 5;
  for (const Case& c :
       {Case{10100, 1, 9900}, Case{10200, 2, 9800}, Case{1200, 1, 1000}, Case{1199, 0, 1199}}) {
    CKokujin* first = Tribe(id++, Base(4), 30, player_, 32);
    CKokujin* second = Tribe(id++, Base(5), 30, player_, 32);
    rivalCorps_->SetGold(c.gold);
    const std::vector<CKokujin*> done = Plan();
    const std::vector<CKokujin*> expected = {first, second};
    EXPECT_EQ(done, std::vector<CKokujin*>(expected.begin(), expected.begin() + c.conciliated))
        << c.gold;
    EXPECT_EQ(rivalCorps_->GetGold(), c.goldAfter) << c.gold;
    Retire(first);
    Retire(second);
  }
}

TEST_F(KaijuuPlannerTest, CandidatesAreLoneSupportsOrTribesCloseToTheLead) {
  struct Case {
    const char* what;
    std::int32_t own, rivalRate;
    bool rivalIsPlayer;
    std::int32_t difficultyAbove;
    bool candidate;
  };
  const Case cases[] = {
      {"only the clan supports it", 95, 0, false, 0, true},
      {"the clan 4 behind the lead", 36, 40, false, 0, true},
      {"the clan 5 behind the lead", 35, 40, false, 0, false},
      {"contested and at 40: left alone", 40, 42, false, 0, false},
      {"the player within 5 of the lead", 20, 40, true, 0, true},
      {"the player near the lead, an easier difficulty", 20, 40, true, 1, false},
  };
  const std::int32_t level = GetAiLevel(rivalCorps_, false);
  std::int32_t id = 5;
  for (const Case& c : cases) {
    params_.Set(ParamId::ALGO_H07_NANIDOKAKUDUKE_PARAM, level + c.difficultyAbove);
    CKokujin* tribe = Tribe(id++, Base(4), c.own, c.rivalIsPlayer ? player_ : other_, c.rivalRate);
    // The player 1 behind another clan's lead.
    if (c.rivalIsPlayer) tribe->SetRate(other_, c.rivalRate + 1);
    rivalCorps_->SetGold(20000);
    EXPECT_EQ(Plan() == std::vector<CKokujin*>{tribe}, c.candidate) << c.what;
    Retire(tribe);
  }
}

// Whether a base of the corps is under alert is a walk over every unit of the world: a run
// asks it once for each of the corps' three bases, however many contested tribes weigh
// their target support against it, and the next run asks again.
TEST_F(KaijuuPlannerTest, ARunAsksTheAlertOfEachBaseOfTheCorpsOnce) {
  fixtures::AiEvaluationPeersDouble peers;
  std::int32_t id = 5;
  for (const std::int32_t tribes : {1, 2, 3}) {
    SCOPED_TRACE(tribes);
    std::vector<CKokujin*> contested;
    for (std::int32_t i = 0; i < tribes; ++i)
      contested.push_back(Tribe(id++, Base(4), 75, other_, 76));
    rivalCorps_->SetGold(20000);
    peers.alertCalls = 0;
    EXPECT_TRUE(Plan().empty());
    EXPECT_EQ(peers.alertCalls, 3);
    for (CKokujin* tribe : contested) Retire(tribe);
  }
}

TEST_F(KaijuuPlannerTest, LoneSupportsComeFirstThenTheHigherOwnSupport) {
  CKokujin* contested = Tribe(5, Base(4), 38, other_, 40);
  CKokujin* lower = Tribe(6, Base(5), 30);
  CKokujin* higher = Tribe(7, Base(4), 50);
  Negotiator(62, Base(4));
  Negotiator(63, Base(5));
  rivalCorps_->SetGold(20000);
  EXPECT_EQ(Plan(), (std::vector<CKokujin*>{higher, lower, contested}));
}

TEST_F(KaijuuPlannerTest, TheNegotiatorIsTheLessPoliticalOfficer) {
  CBushou* shrewd = Negotiator(62, Base(4));
  world_.Bushou(60).SetSeiji(80);
  shrewd->SetSeiji(40);
  Tribe(5, Base(4), 50);
  rivalCorps_->SetGold(20000);
  ASSERT_EQ(Plan().size(), 1u);
  bool sent = false;
  GetWorld()->GetMeireiRegistry()->ForEach([&](CMeirei* order) {
    sent = sent || (order != nullptr && order->GetKind() == CMeireiKaijuu::kKind &&
                    shrewd->GetMeirei() == order);
  });
  EXPECT_TRUE(sent);
}

}  // namespace
