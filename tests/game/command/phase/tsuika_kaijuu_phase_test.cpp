// The additional winning-over offer at the start of the player's command phase: asked once
// for each tribe his clan is winning over whose price the lord corps can pay, in the world's
// tribe order; a No changes nothing, a Yes pays, books and marks the tribe so that a second
// phase of the month asks nothing; the negotiator at work speaks both boxes.
#include "game/command/phase/phase_start_events.h"

#include "fixtures/world/doubles/kokujin_services_double.h"
#include "game/command/diplomacy/kaijuu_order.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/tribes/kokujin_support.h"
#include "game/world/turn/expense_ledger.h"
#include "tests/game/command/military/survey_map_harness.h"

namespace {

constexpr std::int32_t kPhaseTribeCost = 300;
constexpr std::int32_t kPhaseExtraFactor = 7;
constexpr std::int32_t kOfferQuestion = 15648;
constexpr std::int32_t kOfferPaid = 15649;

class TsuikaKaijuuPhaseTest : public survey_map_harness::SurveyMapTest {
 protected:
  void SetUp() override {
    SurveyMapTest::SetUp();
    params_.Set(ParamId::KOKUJIN_H07_KAIJUU_COMMAND_COST, kPhaseTribeCost)
        .Set(ParamId::KOKUJIN_H07_TSUIKA_KAIJUU_COST, kPhaseExtraFactor);
    GetHeadlessPresentation().questionScript.clear();
    // Tribe 5: only the player's negotiator (price 4 x factor). Tribe 6: the rival's
    // negotiator far ahead (price 100 x factor), more than the corps holds.
    own5_ = Resident(12, 20);
    own6_ = Resident(13, 0);
    cheap_ = Tribe(5);
    dear_ = Tribe(6);
    WinOver(own5_, cheap_);
    WinOver(own6_, dear_);
    rivalLeader_->SetChiryaku(100);
    WinOver(rivalLeader_, dear_);
    lordCorps_->SetGold(500);
    GetHeadlessPresentation().Clear();
  }
  CKokujin* Tribe(std::int32_t id) {
    CKokujin* tribe = world_.PlaceKokujin(id, nullptr);
    tribe->SetHead(&world_.Bushou(200 + id));
    tribe->NearbyBases().push_back({base_, 1});
    tribe->SetRate(player_, 40);
    return tribe;
  }
  CBushou* Resident(std::int32_t id, std::int32_t chiryaku) {
    CBushou* officer = &world_.Bushou(id);
    officer->SetStatus(BushouStatus::General);
    officer->SetGundan(lordCorps_);
    officer->SetLocationKyoten(base_);
    officer->SetChiryaku(chiryaku);
    base_->Residents(0)->push_back(officer);
    return officer;
  }
  static void WinOver(CBushou* officer, CKokujin* tribe) {
    KaijuuRequest request;
    request.officer = officer;
    request.tribe = tribe;
    ASSERT_NE(CreateKaijuuOrder(request, false), nullptr);
  }
  static const CRecordingPresentation& Ui() { return GetHeadlessPresentation(); }
  static std::int32_t Asked() {
    std::int32_t n = 0;
    for (const auto& q : Ui().questions) n += q.msgId == kOfferQuestion ? 1 : 0;
    return n;
  }

  fixtures::KokujinServicesDouble services_;
  CBushou* own5_ = nullptr;
  CBushou* own6_ = nullptr;
  CKokujin* cheap_ = nullptr;
  CKokujin* dear_ = nullptr;
};

TEST_F(TsuikaKaijuuPhaseTest, OnlyThePayableTribeIsAskedAndANoChangesNothing) {
  ASSERT_TRUE(CanBuyExtraWinOver(cheap_, player_));
  ASSERT_FALSE(CanBuyExtraWinOver(dear_, player_));
  GetHeadlessPresentation().ScriptAnswer(kOfferQuestion, 0);
  RunPhaseStartEvents(lordCorps_);
  EXPECT_EQ(Asked(), 1);
  ASSERT_FALSE(Ui().questions.empty());
  EXPECT_EQ(Ui().questions.back().args[2].record, cheap_);
  EXPECT_EQ(lordCorps_->GetGold(), 500);
  EXPECT_EQ(GetKinLedger().GetCategory(CMeireiKaijuu::kCostCategory, false), 0);
  EXPECT_FALSE(cheap_->IsExtraWinOverPaid());
  EXPECT_FALSE(dear_->IsExtraWinOverPaid());
}

TEST_F(TsuikaKaijuuPhaseTest, AYesPaysBooksAndMarksAndTheNextPhaseOfTheMonthAsksNothing) {
  const std::int32_t price = 4 * kPhaseExtraFactor;
  GetHeadlessPresentation().ScriptAnswer(kOfferQuestion, 1);
  RunPhaseStartEvents(lordCorps_);
  EXPECT_EQ(Asked(), 1);
  EXPECT_EQ(lordCorps_->GetGold(), 500 - price);
  EXPECT_EQ(GetKinLedger().GetCategory(CMeireiKaijuu::kCostCategory, false), price);
  EXPECT_TRUE(cheap_->IsExtraWinOverPaid());
  // The negotiator at work speaks the question and the result.
  EXPECT_EQ(Ui().questions.back().args[0].record, own5_);
  ASSERT_FALSE(Ui().messageBoxes.empty());
  EXPECT_EQ(Ui().messageBoxes.back().bushou, own5_);
  EXPECT_EQ(CountMessages(kOfferPaid), 1);

  GetHeadlessPresentation().ScriptAnswer(kOfferQuestion, 1);
  RunPhaseStartEvents(lordCorps_);
  EXPECT_EQ(Asked(), 1) << "paid for this month";
  EXPECT_EQ(lordCorps_->GetGold(), 500 - price);
}

TEST_F(TsuikaKaijuuPhaseTest, WithoutAPlayerClanOrAWinningOverNothingIsAsked) {
  world_.GameState().SetPlayerGundan(nullptr);
  OfferTsuikaKaijuuOnPhaseStart();
  EXPECT_EQ(Asked(), 0);
  Day(1, 0);
  // A tribe the clan supports but does not work on is not offered, though it could pay.
  CKokujin* idle = Tribe(7);
  ASSERT_TRUE(CanBuyExtraWinOver(idle, player_));
  cheap_->SetExtraWinOverPaid(true);
  OfferTsuikaKaijuuOnPhaseStart();
  EXPECT_EQ(Asked(), 0);
}

}  // namespace
