// The tribe commands: the winning-over states and refusals, its execution and report, the
// additional winning-over offer and its price, and the absorption of a tribe into the main
// castle of its province.
#include "game/command/diplomacy/kaijuu_command.h"
#include "game/command/diplomacy/torikomi_command.h"
#include "game/command/diplomacy/tsuika_kaijuu.h"

#include "fixtures/world/doubles/kokujin_services_double.h"
#include "game/command/base_candidates.h"
#include "game/command/diplomacy/kaijuu_order.h"
#include "game/save/system_config.h"
#include "game/world/bases/kuni.h"
#include "game/world/map/map_node.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/tribes/kokujin_soldiers.h"
#include "game/world/tribes/kokujin_support.h"
#include "tests/game/command/military/survey_map_harness.h"

#include <algorithm>
#include <iterator>

namespace {

// The test prices are round values set in SetUp, so an expected balance can be read off directly:
// one order leaves 10000 - 300 = 9700 gold.
constexpr std::int32_t kTribeCost = 300;
// Multiplied by a factor taken from the negotiators' intelligence. A factor of 40 gives an offer
// price of 40 * 7 = 280.
constexpr std::int32_t kTribeExtraFactor = 7;
using KState = KaijuuTargetState;

// Puts one tribe beside the player's base on the survey map. Tests bend a single condition of that
// tribe, or add further tribes through Tribe(), and read the result back through StateOf(), the
// corps' gold, the ledger and the recorded messages.
class TribeCommandsTest : public survey_map_harness::SurveyMapTest {
 protected:
  void SetUp() override {
    SurveyMapTest::SetUp();
    // Every price and rate the assertions rely on is overridden here, so the expected numbers do
    // not move with the game's balance data. The absorption tests use the 500 gold and the rate of
    // 10, which turns 800 soldiers into 8,000 people.
    params_.Set(ParamId::KOKUJIN_H07_KAIJUU_COMMAND_COST, kTribeCost)
        .Set(ParamId::KOKUJIN_H07_TSUIKA_KAIJUU_COST, kTribeExtraFactor)
        .Set(ParamId::KOKUJIN_H07_TORIKOMI_COMMAND_COST, 500)
        .Set(ParamId::KOKUJIN_H07_TORIKOMI_JINKOU_RATE, 10)
        .Set(ParamId::H07NUMWOKER_CMDNAISEISECTEXPAND, 50);
    // District thresholds 20,000, 30,000, .. 80,000.
    params_.Set(ParamId::JINKOU_SECT_JINKOU_1, 20000)
        .Set(ParamId::JINKOU_SECT_JINKOU_2, 30000)
        .Set(ParamId::JINKOU_SECT_JINKOU_3, 40000)
        .Set(ParamId::JINKOU_SECT_JINKOU_4, 50000)
        .Set(ParamId::JINKOU_SECT_JINKOU_5, 60000)
        .Set(ParamId::JINKOU_SECT_JINKOU_6, 70000)
        .Set(ParamId::JINKOU_SECT_JINKOU_7, 80000);
    tribe_ = Tribe(5, 40);
    // The presentation is reached through a global accessor, so answers scripted earlier are
    // dropped. A question then gets only the answer its own test scripted.
    GetHeadlessPresentation().questionScript.clear();
  }

  // A tribe with a leader next to the player's base 20, the player's clan at `rate`.
  CKokujin* Tribe(std::int32_t id, std::int32_t rate) {
    CKokujin* tribe = world_.PlaceKokujin(id, nullptr);
    // The leader's number is derived from the tribe's: tribe 5 is led by officer 205. The
    // absorption test looks for that 205 in the recorded service call.
    tribe->SetHead(&world_.Bushou(200 + id));
    tribe->NearbyBases().push_back({base_, 1});
    // A rate of 0 makes no entry for the clan at all, which is how a tribe without support is
    // built.
    if (rate > 0) tribe->SetRate(player_, rate);
    return tribe;
  }
  // Asks afresh on each call, so a change of gold, rate or orders between two calls shows up in
  // the second one.
  std::vector<KState> States() {
    std::vector<KState> states;
    GetKaijuuTargetStates(lordCorps_, 0, states);
    return states;
  }
  // The states come back without their tribes, in the order of the world's tribe list, so the
  // tribe's position there is used as the index. A tribe missing from the list gives an index past
  // the end, and at() throws instead of reading a neighbour's state.
  KState StateOf(const CKokujin* tribe) {
    const auto& list = world_.World().GetKokujinList();
    const auto at = std::find(list.begin(), list.end(), tribe);
    return States().at(static_cast<std::size_t>(std::distance(list.begin(), at)));
  }
  // A winning-over order of the officer (standing at a base of his corps) on the tribe.
  void WinOver(CBushou* officer, CKokujin* tribe) {
    KaijuuRequest request;
    request.officer = officer;
    request.tribe = tribe;
    // A fatal assertion in a helper leaves the helper, not the calling test, so a test goes on
    // after a failed order and may report follow-up failures.
    ASSERT_NE(CreateKaijuuOrder(request, false), nullptr);
  }
  // The officer's own location and the base's resident list are separate records and both are
  // written here. The list is appended to without a check, so a second call for the same officer
  // would enter him twice.
  CBushou* Resident(std::int32_t id, CKyoten* base, CGundan* corps, std::int32_t chiryaku) {
    CBushou* officer = &world_.Bushou(id);
    officer->SetStatus(BushouStatus::General);
    officer->SetGundan(corps);
    officer->SetLocationKyoten(base);
    officer->SetChiryaku(chiryaku);
    base->Residents(0)->push_back(officer);
    return officer;
  }
  static const CRecordingPresentation& Ui() { return GetHeadlessPresentation(); }

  fixtures::KokujinServicesDouble services_;
  CKokujin* tribe_ = nullptr;
};

// Seven tribes are judged in one pass, six of them spoiled in a different way, so a check that
// leaks from one tribe to another would show as a wrong state.
TEST_F(TribeCommandsTest, EachTribeGetsTheFirstCheckItFails) {
  CKokujin* noLeader = Tribe(6, 40);
  noLeader->SetHead(nullptr);
  CKokujin* working = Tribe(7, 40);
  // Officer 12 is used up by this order and leader_ gets none, which leaves a negotiator for
  // tribe_, the tribe that has to stay selectable.
  WinOver(Resident(12, base_, lordCorps_, 50), working);
  CKokujin* noSupport = Tribe(8, 0);
  CKokujin* heldByOther = Tribe(9, 40);
  // The same rate of 100 means two different refusals depending on who holds it: the rival here,
  // the player's own clan for the tribe created next.
  heldByOther->SetRate(rival_, 100);
  CKokujin* held = Tribe(10, 100);
  CKokujin* farAway = Tribe(11, 40);
  farAway->NearbyBases().clear();
  farAway->NearbyBases().push_back({Base(3), 1});  // a rival base only
  // Far above the cost of 300, so that a shortage of gold cannot stand in for the state a tribe is
  // meant to show.
  lordCorps_->SetGold(10000);

  const struct {
    const CKokujin* tribe;
    KState state;
  } cases[] = {{tribe_, KState::kSelectable},       {noLeader, KState::kNoLeader},
               {working, KState::kAlreadyWorking},  {noSupport, KState::kNoSupport},
               {heldByOther, KState::kHeldByOther}, {held, KState::kHeldByClan},
               {farAway, KState::kNoFreeOfficer}};
  for (const auto& c : cases) EXPECT_EQ(StateOf(c.tribe), c.state) << c.tribe->GetIndex();
  // One selectable tribe is enough to open the command, although the six others are refused.
  EXPECT_TRUE(CheckKaijuuPossible().IsAvailable());

  // One gold short of the cost: the selectable tribe is short of gold, and the refusal says
  // so with the cost.
  lordCorps_->SetGold(kTribeCost - 1);
  EXPECT_EQ(StateOf(tribe_), KState::kNoGold);
  // The other tribes still fail for their own reasons at this point, yet the shortage of gold is
  // the one reported. The next test fixes that ranking.
  const CommandRefusal refusal = CheckKaijuuPossible();
  EXPECT_EQ(refusal.msgId, 15668);
  const std::string text = refusal.Text();
  EXPECT_NE(text.find(std::to_string(kTribeCost)), std::string::npos) << text;
}

// The rows pin a ranking that ignores the position in the list: gold first (15668), then no free
// officer (15667), then already working (15666), then 15665 for the rest. A selectable tribe
// anywhere gives 0. The tutorial text 17562 needs an empty list: the fourth row runs in the
// tutorial too and still gets 15665.
TEST_F(TribeCommandsTest, TheRefusalNamesTheFirstRuleThatHolds) {
  const struct {
    std::vector<KState> states;
    bool tutorial;
    std::int32_t msgId;
  } cases[] = {
      {{KState::kNoLeader, KState::kAlreadyWorking, KState::kNoFreeOfficer, KState::kNoGold},
       false,
       15668},
      {{KState::kAlreadyWorking, KState::kNoFreeOfficer}, false, 15667},
      {{KState::kNoSupport, KState::kAlreadyWorking}, false, 15666},
      {{KState::kNoLeader, KState::kHeldByOther, KState::kHeldByClan}, true, 15665},
      {{}, false, 15665},
      {{}, true, 17562},
      {{KState::kNoGold, KState::kSelectable}, true, 0},
  };
  for (const auto& c : cases) {
    // The last row leaves the tutorial running, and the check after the loop depends on it: an
    // empty list with the flag off must give 15665 even then. Keep a tutorial row at the end.
    world_.SetTutorialRunning(c.tutorial);
    EXPECT_EQ(SelectKaijuuRefusal(c.states, true), c.msgId) << c.msgId;
  }
  // Only the command's availability test knows the tutorial text.
  EXPECT_EQ(SelectKaijuuRefusal({}, false), 15665);
}

// The flag decides the bookkeeping, not the payment. Both orders take 300 gold from the corps,
// 10000 to 9700 to 9400, but the ledger shows only the 300 of the second.
TEST_F(TribeCommandsTest, TheWinningOverPaysAndBooksOnlyWhenThePlayerIssuesIt) {
  KaijuuRequest request;
  request.officer = leader_;
  request.tribe = tribe_;
  IssueKaijuuOrder(request, false);
  EXPECT_EQ(lordCorps_->GetGold(), 10000 - kTribeCost);
  EXPECT_EQ(GetKinLedger().GetCategory(5, false), 0);
  EXPECT_EQ(GetMeireiManager()->GetOrderCount(), 1);
  EXPECT_EQ(StateOf(tribe_), KState::kAlreadyWorking);

  // The tribe already counts as being worked on, and the order is accepted all the same: issuing
  // does not repeat the target check, so callers have to make it beforehand.
  request.officer = Resident(12, base_, lordCorps_, 50);
  IssueKaijuuOrder(request, true);
  EXPECT_EQ(lordCorps_->GetGold(), 10000 - 2 * kTribeCost);
  EXPECT_EQ(GetKinLedger().GetCategory(5, false), kTribeCost);
  // The refresh does not depend on the flag; both orders asked for one.
  EXPECT_EQ(Ui().hudRefreshes, 2);
}

TEST_F(TribeCommandsTest, ADevelopmentOfficerSentAsNegotiatorHandsThePostOn) {
  // The successor has to live at the base before the order goes out, since the post passes on
  // while the order is being issued.
  CBushou* other = Resident(12, base_, lordCorps_, 50);
  base_->SetKokudakaMax(1000);  // development still to do
  base_->SetKaihatsuBushou(leader_);
  // Guards the premise: if the leader had never held the post, the final check would say nothing
  // about handing it on.
  ASSERT_TRUE(leader_->IsKaihatsuBushou());
  KaijuuRequest request;
  request.officer = leader_;
  request.tribe = tribe_;
  IssueKaijuuOrder(request, false);
  EXPECT_EQ(base_->GetKaihatsuBushou(), other);
}

TEST_F(TribeCommandsTest, TheConfirmationReportsThenIssues) {
  KaijuuRequest request;
  request.officer = leader_;
  request.tribe = tribe_;
  ReportKaijuuOrder(request);
  EXPECT_TRUE(PlayedSe(22));
  EXPECT_EQ(CountMessages(15647), 1);
  EXPECT_EQ(CountMessages(17127), 1);
  // ReportKaijuuOrder takes no flag, so the booked 300 gold is the evidence that it issues the
  // order as the player's.
  EXPECT_EQ(GetKinLedger().GetCategory(5, false), kTribeCost);

  // Without a player clan the order is still issued, unreported.
  GetHeadlessPresentation().Clear();
  world_.GameState().SetPlayerGundan(nullptr);
  request.officer = Resident(12, base_, lordCorps_, 50);
  ReportKaijuuOrder(request);
  EXPECT_EQ(CountMessages(15647), 0);
  EXPECT_EQ(GetMeireiManager()->GetOrderCount(), 2);
}

// The factor is the rival's intelligence minus the player's, but at least 4: 60 - 20 = 40 costs
// 280, while 30 - 28 = 2 and 20 - 60 = -40 are both raised to 4 and cost 28.
TEST_F(TribeCommandsTest, TheOfferPriceFollowsTheNegotiatorsIntelligence) {
  CBushou* own = Resident(12, base_, lordCorps_, 0);
  WinOver(own, tribe_);
  WinOver(rivalLeader_, tribe_);
  const struct {
    std::int32_t own, rival, factor;
  } cases[] = {{28, 30, 4}, {20, 60, 40}, {60, 20, 4}};
  for (const auto& c : cases) {
    // The two orders are made once and the intelligence is changed afterwards, so the price has to
    // be worked out from the officers as they are now, not as they were when sent.
    own->SetChiryaku(c.own);
    rivalLeader_->SetChiryaku(c.rival);
    // Makes sure the value read back is the plain one just set, because the expected factor is
    // computed from it.
    ASSERT_EQ(own->GetChiryaku(), c.own);
    EXPECT_EQ(CalcExtraWinOverCost(tribe_, player_), c.factor * kTribeExtraFactor) << c.rival;
  }
}

TEST_F(TribeCommandsTest, AnAcceptedOfferPaysBooksAndMarksTheTribe) {
  CBushou* own = Resident(12, base_, lordCorps_, 20);
  WinOver(own, tribe_);
  rivalLeader_->SetChiryaku(60);
  // The order of the two calls matters: the rival's negotiator is sent last and is therefore the
  // one expected to speak in the question.
  WinOver(rivalLeader_, tribe_);
  const std::int32_t price = 40 * kTribeExtraFactor;
  lordCorps_->SetGold(price);  // exactly the price is enough
  GetHeadlessPresentation().ScriptAnswer(15648, 1);
  EXPECT_TRUE(OfferTsuikaKaijuu(tribe_, player_));
  // With 280 gold against a price of 280 the offer goes through and leaves 0, so the comparison
  // includes equality.
  EXPECT_EQ(lordCorps_->GetGold(), 0);
  EXPECT_EQ(GetKinLedger().GetCategory(5, false), price);
  EXPECT_TRUE(tribe_->IsExtraWinOverPaid());
  EXPECT_TRUE(PlayedSe(12));
  EXPECT_EQ(CountMessages(15649), 1);
  // The last order's negotiator speaks, whichever clan pays it.
  ASSERT_EQ(Ui().questions.size(), 1u);
  EXPECT_EQ(Ui().questions[0].args[0].record, rivalLeader_);
  EXPECT_EQ(Ui().questions[0].args[3].number, price);
  EXPECT_TRUE(Ui().questionFailures.empty());
}

// No negotiator of the player is at work here, so nothing is subtracted from the rival's 60 and
// the price is 60 * 7 = 420.
TEST_F(TribeCommandsTest, ANoOrAnUnaffordablePriceChangesNothing) {
  rivalLeader_->SetChiryaku(60);
  WinOver(rivalLeader_, tribe_);
  const std::int32_t price = 60 * kTribeExtraFactor;
  lordCorps_->SetGold(price);
  GetHeadlessPresentation().ScriptAnswer(15648, 0);
  EXPECT_FALSE(OfferTsuikaKaijuu(tribe_, player_));
  // The corps one gold short is not asked at all.
  lordCorps_->SetGold(price - 1);
  EXPECT_FALSE(OfferTsuikaKaijuu(tribe_, player_));
  // Still one question after two calls: the first was asked and declined, the second stopped at
  // 419 gold before asking.
  EXPECT_EQ(Ui().questions.size(), 1u);
  EXPECT_EQ(lordCorps_->GetGold(), price - 1);
  EXPECT_EQ(GetKinLedger().GetCategory(5, false), 0);
  EXPECT_FALSE(tribe_->IsExtraWinOverPaid());
  EXPECT_TRUE(Ui().questionFailures.empty());
  // Without a player clan nothing is offered.
  world_.GameState().SetPlayerGundan(nullptr);
  lordCorps_->SetGold(10000);
  // The gold is plentiful again, so it cannot be what stops this offer.
  EXPECT_FALSE(OfferTsuikaKaijuu(tribe_, player_));
  EXPECT_EQ(Ui().questions.size(), 1u);
}

// ---- absorption

class TribeAbsorptionTest : public TribeCommandsTest {
 protected:
  // Runs the tribe setup first because tribe_ is changed here. The tribe moves to the node of
  // Base(1), in the province whose main castle is Base(0), and gets the full support of 100 that
  // absorption asks for.
  void SetUp() override {
    TribeCommandsTest::SetUp();
    castle_ = Base(0);
    castle_->SetDistrictCount(10);
    tribe_->SetNode(GetKyotenNetworkVertex(Base(1)));
    tribe_->SetRate(player_, 100);
    tribe_->SetHistoricalHead(tribe_->GetHead());
    tribe_->SetSoldierCap(800);  // 8,000 people
    player_->AddEffect(31, 1);
    // The achievements belong to a singleton that outlives the test, and an absorption counts one
    // up. The copy taken here is written back in TearDown, which also runs after a failed
    // assertion.
    savedAchievements_ = CSystemConfig::GetInstance().GetAchievements();
  }
  void TearDown() override {
    CSystemConfig::GetInstance().GetAchievements() = savedAchievements_;
    TribeCommandsTest::TearDown();
  }
  std::vector<TorikomiTargetState> AbsorbStates() {
    std::vector<TorikomiTargetState> states;
    GetTorikomiTargetStates(lordCorps_, states);
    return states;
  }
  // Pairs list position with state as StateOf() does, with the same exception for a tribe that is
  // not in the list.
  TorikomiTargetState AbsorbStateOf(const CKokujin* tribe) {
    const auto& list = world_.World().GetKokujinList();
    const auto at = std::find(list.begin(), list.end(), tribe);
    return AbsorbStates().at(static_cast<std::size_t>(std::distance(list.begin(), at)));
  }
  TorikomiRequest Request() { return {tribe_, castle_, lordCorps_}; }
  // Compares the whole recorded string, so the name and both numbers must match exactly.
  bool ServicesCalled(const std::string& call) const {
    return std::find(services_.calls.begin(), services_.calls.end(), call) != services_.calls.end();
  }

  CKyoten* castle_ = nullptr;
  CAchievementRecord savedAchievements_;
};

TEST_F(TribeAbsorptionTest, FullSupportIsNeededAndTheFirstFailureIsReported) {
  // These two conditions tie the tribe to castle_ through its province. If the map harness
  // changes, the test stops here rather than at a puzzling state further down.
  ASSERT_EQ(tribe_->GetKuni(), kuni_);
  ASSERT_EQ(kuni_->GetMainCastle(), castle_);
  EXPECT_EQ(AbsorbStateOf(tribe_), TorikomiTargetState::kSelectable);
  EXPECT_TRUE(CheckTorikomiPossible().IsAvailable());
  // One point below the full 100 already refuses, so the support is not rounded.
  tribe_->SetRate(player_, 99);
  EXPECT_EQ(AbsorbStateOf(tribe_), TorikomiTargetState::kLowSupport);
  const CommandRefusal refusal = CheckTorikomiPossible();
  EXPECT_EQ(refusal.msgId, 17114);
  EXPECT_FALSE(refusal.Text().empty());
}

// The ranking differs from winning over: a castle in kInKaisen comes first (17115), then busy
// (17116), hostile near (17117) and only then gold (17118). A lone kNoEffect gives 17562 in the
// tutorial but 0 outside it, so 0 from this function does not prove that a tribe can be chosen.
TEST_F(TribeAbsorptionTest, TheRefusalFollowsTheStatesPresent) {
  using T = TorikomiTargetState;
  const struct {
    std::vector<T> states;
    bool tutorial;
    std::int32_t msgId;
  } cases[] = {{{T::kNoGold, T::kCastleBusy, T::kInKaisen}, false, 17115},
               {{T::kNoGold, T::kHostileNear, T::kCastleBusy}, false, 17116},
               {{T::kNoGold, T::kHostileNear}, false, 17117},
               {{T::kNoCastle, T::kNoGold}, false, 17118},
               {{T::kOtherClan, T::kNoEffect}, true, 17114},
               {{T::kNoEffect}, true, 17562},
               {{}, true, 17562},
               {{T::kNoEffect}, false, 0},
               {{T::kSelectable, T::kInKaisen}, true, 0}};
  for (const auto& c : cases) {
    world_.SetTutorialRunning(c.tutorial);
    EXPECT_EQ(SelectTorikomiRefusal(c.states), c.msgId) << c.msgId;
  }
}

TEST_F(TribeAbsorptionTest, TheLordCorpsPaysTakesThePeopleAndTheOfficerAndOpensDistricts) {
  castle_->SetJinkou(15000);
  castle_->SetOpenDistrictCount(3);
  CAchievementRecord& record = CSystemConfig::GetInstance().GetAchievements();
  // Read before the absorption because the shared record may hold any count, even the cap of 50,
  // for which the check below allows.
  const std::int32_t counted = record.GetTotalC();
  lordCorps_->SetGold(10000);
  // The result is the castle's new total, not the number added: 15,000 + 800 * 10 = 23,000.
  EXPECT_EQ(CalcTorikomiPopulation(tribe_, castle_), 23000);
  ExecuteKokujinTorikomi(Request());
  EXPECT_EQ(castle_->GetJinkou(), 23000);
  EXPECT_EQ(lordCorps_->GetGold(), 9500);
  EXPECT_EQ(GetKinLedger().GetCategory(5, false), 500);
  EXPECT_TRUE(ServicesCalled("JoinKyoten 205 20"));
  EXPECT_FALSE(tribe_->IsOnMap());
  EXPECT_EQ(record.GetTotalC(), std::min(counted + 1, 50));
  EXPECT_EQ(CountMessages(15633), 1);
  EXPECT_EQ(CountMessages(17077), 1);
  ASSERT_EQ(Ui().bushouVoices.size(), 1u);
  // Either of two voice lines is accepted, so the test does not depend on which one is picked.
  EXPECT_GE(Ui().bushouVoices[0].voice, 64);
  EXPECT_LE(Ui().bushouVoices[0].voice, 65);
  // 23,000 people reach the first threshold: four districts, announced to a corps with
  // the workers to open one.
  EXPECT_EQ(castle_->GetOpenDistrictCount(), 4);
  EXPECT_EQ(CountMessages(19282), 1);
  EXPECT_EQ(CountMessages(16871) + CountMessages(16872), 1);
  EXPECT_TRUE(PlayedSe(15));
}

TEST_F(TribeAbsorptionTest, PopulationStopsAt99999AndNoNewDistrictMeansNoAnnouncement) {
  castle_->SetJinkou(95000);
  // All ten districts are open already, so the growth has nothing left to open.
  castle_->SetOpenDistrictCount(10);
  // 95,000 + 8,000 would be 103,000; the total is cut to 99,999 and the rest of the people are
  // lost.
  EXPECT_EQ(CalcTorikomiPopulation(tribe_, castle_), 99999);
  CAchievementRecord& record = CSystemConfig::GetInstance().GetAchievements();
  record.Unlock(10);
  while (record.GetTotalC() < 50) record.AddTotalC(1);
  ExecuteKokujinTorikomi(Request());
  EXPECT_EQ(castle_->GetJinkou(), 99999);
  // The counter was brought to 50 beforehand, and this absorption must not push it beyond.
  EXPECT_EQ(record.GetTotalC(), 50);
  EXPECT_EQ(CountMessages(19282), 0);
}

TEST_F(TribeAbsorptionTest, AComputerCorpsPaysButBooksAndSaysNothing) {
  castle_->SetJinkou(15000);
  castle_->SetGundan(otherCorps_);
  otherCorps_->SetGold(10000);
  // Written out instead of using Request(), which would name the player's corps as the payer.
  ExecuteKokujinTorikomi({tribe_, castle_, otherCorps_});
  EXPECT_EQ(otherCorps_->GetGold(), 9500);
  EXPECT_EQ(GetKinLedger().GetCategory(5, false), 0);
  EXPECT_EQ(CountMessages(15633), 0);
  EXPECT_EQ(CountMessages(19282), 0);
  EXPECT_EQ(castle_->GetJinkou(), 23000);
  // Nothing without tribe, base or corps.
  ExecuteKokujinTorikomi({nullptr, castle_, otherCorps_});
  ExecuteKokujinTorikomi({tribe_, nullptr, otherCorps_});
  // The one payment of 500 from the first call is still all that was taken, so the calls with a
  // null tribe or base return before charging.
  EXPECT_EQ(otherCorps_->GetGold(), 9500);
}

}  // namespace
