// The reinforcement request's panel (command 24) over a world of three provinces: the
// player's base 100 threatened by the enemy's army, two clans (bases 101 and 102, their
// lords at home) that may be asked to help. A request played through the panel (posted
// clicks on the hovered residences and bases, the bar's execute) leaves the same world, log
// and gold as the relation code's request with the same clan and base; the confirmation's
// friendship after the price stays within the tie's floor and 100; re-picking the clan on the
// confirmation keeps the destination only for the same clan; a refused residence is
// explained by its code; option 32 keeps the camera still.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/world/ai/ai_province_world.h"
#include "fixtures/world/doubles/gaikou_rules_double.h"
#include "game/ai/analysis/march_distances.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/reinforcement.h"
#include "game/army/butai.h"
#include "game/command/diplomacy/gaikou_requests.h"
#include "game/command/order_frame.h"
#include "game/save/system_config.h"
#include "game/screens/command/panels/diplomacy/diplomacy_request_cmd_ctrl.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/turn/game_state.h"
#include "tests/game/screens/command/panels/diplomacy/diplomacy_panel_stage.h"

namespace {

namespace drp = diplomacy_request_panel;
namespace pw = panel_wizard;

// Friendship the asked clan loses by a request. It is written into GAIKOU_H07_COMMAND_ENGUN, so
// the starting 60 becomes 40 on the confirmation.
constexpr std::int32_t kRequestPrice = 20;

// Each test gets a fresh world with the stage opened over it. Raw pointers to clans and bases
// belong to that world and go stale as soon as it is dropped.
class DiplomacyRequestPanelTest
    : public diplomacy_panel_test::DiplomacyPanelTest<CStrategyDiplomacyRequestCmdCtrl> {
 protected:
  void SetUp() override { Build(); }
  void TearDown() override { Drop(); }

  // The order matters: bases come before the roads that join them, and the stage starts last
  // because it opens over a finished world.
  void Build() {
    world_.emplace(3);
    // Two of these values return in the expectations: the price, and the 70 that a vassal's
    // friendship does not fall below. The 40 set for GAIKOU_H07_BASE_DOUMEI is not the source of
    // the 40 expected after a first request; that is 60 - 20 with no tie made.
    world_->Params()
        .Set(ParamId::ALGO_H07_SYUTSUJIN_KEIYU_KUNI_NUM, 2)
        .Set(ParamId::ALGO_H07_SHUTSUJIN_HEIRYOKU_MIN, 300)
        .Set(ParamId::ALGO_H07_SHUTSUJIN_MIN_PER, 0)
        .Set(ParamId::ALGO_H07_SHUTSUJIN_FOOD_BUFFER, 0)
        .Set(ParamId::BUTAI_CARRY_FOOD_PARAM, 500)
        .Set(ParamId::ALGO_H07_KYUUEN_RANGE_DAY_0_3, 500)
        .Set(ParamId::ALGO_H07_SHUTSUJIN_SAIZENSEN_MAX_DAY, 500)
        .Set(ParamId::GAIKOU_H07_TAISHOUSEIRYOKU_KYORI, 1000000)
        .Set(ParamId::GAIKOU_H07_ENGUN_KINRINKYORI, 1000000)
        .Set(ParamId::GAIKOU_H07_COMMAND_ENGUN, kRequestPrice)
        .Set(ParamId::GAIKOU_H07_BASE_JUUZOKU, 70)
        .Set(ParamId::GAIKOU_H07_BASE_DOUMEI, 40);
    player_ = world_->Clan(0);
    first_ = world_->Clan(1);
    second_ = world_->Clan(2);
    enemy_ = world_->Clan(3);
    home_ = world_->PlaceIn(100, player_, 1);
    // The player's corps is the one at base 100, which is also the corps whose gold Record()
    // compares.
    world_->World().GameState().SetPlayerGundan(home_->GetGundan());
    world_->SetSoldiers(home_, 1000);
    world_->AddGeneral(home_);
    firstHome_ = world_->PlaceIn(101, first_, 0);
    secondHome_ = world_->PlaceIn(102, second_, 2);
    enemyHome_ = world_->PlaceIn(103, enemy_, 2);
    // The pairs index the base list above them, so reordering that list changes the roads. Node 0
    // is the player's base, joined to each of the other three; no road joins two of the others
    // directly.
    world_->BuildRoads({{home_, {0, 0}},
                        {firstHome_, {20000, 0}},
                        {secondHome_, {-20000, 0}},
                        {enemyHome_, {0, 20000}}},
                       {{0, 1}, {0, 2}, {0, 3}});
    SetMarchDistances(100000, 0);
    for (const auto& [base, soldiers] :
         {std::pair{firstHome_, 5000}, std::pair{secondHome_, 3000}}) {
      world_->SetSoldiers(base, soldiers);
      base->GetGundan()->SetSupplies(1000000);
      world_->AddGeneral(base);
      world_->AddGeneral(base);
    }
    // A clan is asked by picking the base where its lord stays, so each lord must be placed in his
    // own base for the picks to work.
    for (const auto& [clan, base] :
         {std::pair{player_, home_}, std::pair{first_, firstHome_}, std::pair{second_, secondHome_},
          std::pair{enemy_, enemyHome_}})
      clan->GetDaimyou()->SetLocationKyoten(base);
    // Indexed by the clan's own index, so the order must follow Clan(0) to Clan(3). One test looks
    // for "First" in the lord's name on the confirmation page.
    const char* names[] = {"Player", "First", "Second", "Enemy"};
    for (CSeiryoku* clan : {player_, first_, second_, enemy_}) {
      clan->GetDaimyou()->SetFamilyName(names[clan->GetIndex()]);
      clan->SetNameFromDaimyou();
    }
    // 60 is enough for both clans to be asked; at 0 neither can be, as the last test shows.
    for (CSeiryoku* clan : {first_, second_}) SetFriendship(clan, player_, 60);
    rules_.emplace();
    CButai* army = world_->AddUnit(enemyHome_, 8000);
    army->SetMissionKind(0);
    // Lists the enemy's army as heading for base 100, which is what makes that base one in need of
    // help.
    world_->Peers().incomingObjects[home_] = {army};
    StartStage();
  }
  // Tears down in reverse order: the stage's panel and map picks refer to objects of the world, so
  // the world goes last.
  void Drop() {
    StopStage();
    rules_.reset();
    world_.reset();
  }
  // Gives a second run the same starting state within one test. Bases and clans taken before the
  // call are invalid afterwards; read the fields or call FirstDestination() again.
  void Rebuild() {
    Drop();
    Build();
  }

  // Open, pick the clan by its lord's residence and the destination.
  void PlayToConfirmation(CKyoten* residence, CKyoten* destination) {
    // An ASSERT here leaves only this helper, so callers check HasFatalFailure() before going on.
    // The destination is picked at the step called kOfficerStep.
    Open();
    ASSERT_EQ(panel_->GetStep(), pw::kTargetStep);
    ASSERT_TRUE(panel_->IsMapInputActive());
    Pick(residence);
    ASSERT_EQ(panel_->GetStep(), pw::kOfficerStep);
    Pick(destination);
    ASSERT_EQ(panel_->GetStep(), pw::kConfirmStep);
    ASSERT_NE(Page(), nullptr);
  }
  // Null while the panel shows any other page, hence the check at the end of PlayToConfirmation().
  CDiplomacyRequestConfirmPage* Page() const {
    return dynamic_cast<CDiplomacyRequestConfirmPage*>(panel_->GetPage());
  }
  // The destination the relation code names first for the clan.
  CKyoten* FirstDestination(const CSeiryoku* clan) const {
    std::vector<std::int32_t> codes;
    ListReinforcementTargets(player_, clan, codes, nullptr, nullptr, false);
    // The codes run parallel to the world's bases with null entries left out, so i advances only
    // on a real base. With bases {null, A, B} and codes {3, 0}, A takes 3, B takes 0 and B is
    // returned. Code 0 marks a base that may be chosen; null comes back if there is none.
    std::size_t i = 0;
    for (CKyoten* base : GetWorld()->GetKyotenList()) {
      if (base == nullptr) continue;
      if (i < codes.size() && codes[i] == 0) return base;
      ++i;
    }
    return nullptr;
  }
  // What a request leaves behind, held as values so that it outlives the world it was read from.
  struct Trace {
    std::vector<std::uint8_t> world;
    std::vector<std::string> log;
    std::int32_t gold = 0;
    std::vector<std::string> calls;
    // The record index of the base the reinforcement was started for (-1 none).
    std::int32_t destination = -1;
  };
  Trace Record() const {
    return {panel_world_test::SerializedWorld(), panel_world_test::ActionLogTexts(),
            home_->GetGundan()->GetGold(), rules_->calls, DestinationIndex()};
  }
  // An index rather than a pointer, because the two runs compared have different worlds. An object
  // that is not a base also gives -1.
  std::int32_t DestinationIndex() const {
    const CMapObject* object = rules_->reinforcementObject;
    return object != nullptr && object->IsKyoten() ? static_cast<const CKyoten*>(object)->GetIndex()
                                                   : -1;
  }

  std::optional<fixtures::AiProvinceWorld> world_;
  std::optional<fixtures::GaikouRulesDouble> rules_;
  CSeiryoku* player_ = nullptr;
  CSeiryoku* first_ = nullptr;
  CSeiryoku* second_ = nullptr;
  CSeiryoku* enemy_ = nullptr;
  CKyoten* home_ = nullptr;
  CKyoten* firstHome_ = nullptr;
  CKyoten* secondHome_ = nullptr;
  CKyoten* enemyHome_ = nullptr;
};

TEST_F(DiplomacyRequestPanelTest, ThroughThePanelAsThroughTheRelationCode) {
  CKyoten* destination = FirstDestination(first_);
  ASSERT_NE(destination, nullptr);
  PlayToConfirmation(firstHome_, destination);
  if (HasFatalFailure()) return;
  EXPECT_EQ(panel_->GetRequest().askedClan, first_);
  EXPECT_EQ(panel_->GetRequest().destination, destination);
  EXPECT_FALSE(panel_->IsBarButtonShown(strategy_wizard::kExecuteAndContinue)) << "no repeat";
  panel_->OnExecute();
  Settle();
  // Once executed, the request's panel closes and panel 0 is the active one again.
  EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(),
            CStrategyCmdContext::Instance6().FindPanel(0));
  // Must be taken before Rebuild(), which destroys both the world and the rules double that hold
  // the results.
  const Trace through = Record();
  EXPECT_EQ(through.calls, std::vector<std::string>{"reinforce 0 1"});
  EXPECT_EQ(through.destination, destination->GetIndex());
  EXPECT_FALSE(through.log.empty()) << "the request is logged";

  Rebuild();
  // The same request made directly, with the clan and destination looked up afresh in the new
  // world.
  IssueDiplomacyRequest({first_, FirstDestination(first_)});
  const Trace headless = Record();
  // A plain truth check, so a mismatch prints the short message instead of the two byte vectors.
  EXPECT_TRUE(through.world == headless.world) << "the world bytes differ";
  EXPECT_EQ(through.log, headless.log);
  EXPECT_EQ(through.gold, headless.gold);
  EXPECT_EQ(through.calls, headless.calls);
  EXPECT_EQ(through.destination, headless.destination);
}

TEST_F(DiplomacyRequestPanelTest, FriendshipAfterStaysWithinTheTiesFloorAndAHundred) {
  PlayToConfirmation(firstHome_, FirstDestination(first_));
  if (HasFatalFailure()) return;
  CDiplomacyRequestConfirmPage* page = Page();
  EXPECT_STREQ(page->ValueText(CDiplomacyRequestConfirmPage::kFriendshipNow), "60");
  EXPECT_STREQ(page->ValueText(CDiplomacyRequestConfirmPage::kFriendshipAfter), "40");
  EXPECT_NE(std::string(page->Lord().Name()).find("First"), std::string::npos)
      << page->Lord().Name();
  struct Case {
    const char* what;
    std::int32_t friendship;
    std::int32_t price;
    bool vassal;
    const char* now;
    const char* after;
  };
  // With the price applied: 10 - 20 = -10 is raised to 0; 75 - 20 = 55 is raised to the vassal's
  // 70; 95 + 20 = 115 is cut to 100. The negative price is there to reach the upper limit.
  for (const Case& c : {Case{"no tie reaches 0", 10, kRequestPrice, false, "10", "0"},
                        Case{"the vassal's floor", 75, kRequestPrice, true, "75", "70"},
                        Case{"never above 100", 95, -20, false, "95", "100"}}) {
    SCOPED_TRACE(c.what);
    SetFriendship(first_, player_, c.friendship);
    world_->Params().Set(ParamId::GAIKOU_H07_COMMAND_ENGUN, c.price);
    // Set or cleared for each case, so the vassal tie of the second does not carry into the third.
    first_->SetSuzerain(c.vassal ? player_ : nullptr);
    // The texts are worked out when the page is filled, so it is filled again after friendship,
    // price and tie have changed.
    page->Fill();
    EXPECT_STREQ(page->ValueText(CDiplomacyRequestConfirmPage::kFriendshipNow), c.now);
    EXPECT_STREQ(page->ValueText(CDiplomacyRequestConfirmPage::kFriendshipAfter), c.after);
    const FriendshipPreview preview = PreviewDiplomacyRequest(first_);
    EXPECT_EQ(std::to_string(preview.after), c.after) << "the page shows the relation code's";
  }
  first_->SetSuzerain(nullptr);
}

TEST_F(DiplomacyRequestPanelTest, RePickingTheClanKeepsTheDestinationOnlyForTheSameClan) {
  CKyoten* destination = FirstDestination(first_);
  PlayToConfirmation(firstHome_, destination);
  if (HasFatalFailure()) return;
  // Makes sure the second clan can be asked at all; otherwise the later pick would be refused and
  // prove nothing about changing clans.
  ASSERT_NE(std::find(panel_->GetCandidateResidences().begin(),
                      panel_->GetCandidateResidences().end(), secondHome_),
            panel_->GetCandidateResidences().end());
  panel_->GoToStep(pw::kTargetStep, false);
  Settle();
  ASSERT_TRUE(panel_->IsMapInputActive());
  Pick(firstHome_);
  // With the destination still valid, the panel skips the destination step and goes straight back
  // to the confirmation.
  EXPECT_EQ(panel_->GetStep(), pw::kConfirmStep);
  EXPECT_EQ(panel_->GetRequest().destination, destination) << "the same clan again";
  panel_->GoToStep(pw::kTargetStep, false);
  Settle();
  Pick(secondHome_);
  EXPECT_EQ(panel_->GetRequest().askedClan, second_);
  EXPECT_EQ(panel_->GetRequest().destination, nullptr) << "another clan";
}

TEST_F(DiplomacyRequestPanelTest, ARefusedResidenceIsExplainedAndRefusedWithItsSound) {
  // The player serves clan 2: every other clan is refused with code 9.
  player_->SetSuzerain(second_);
  Open();
  ASSERT_EQ(panel_->GetStep(), pw::kTargetStep);
  Hover(firstHome_);
  EXPECT_EQ(Guide(), "msg 18298");
  // Cleared after the hover, so the list holds only what the click played: one sound, 41.
  stage_->Host().sounds.clear();
  Click();
  EXPECT_EQ(panel_->GetStep(), pw::kTargetStep);
  EXPECT_EQ(panel_->GetRequest().askedClan, nullptr);
  EXPECT_EQ(stage_->Host().sounds, (std::vector<std::int32_t>{41}));
  // With nothing under the mouse, the guide line returns from the refusal to the step's own text.
  Hover(nullptr);
  EXPECT_EQ(Guide(), "msg 18026");
  player_->SetSuzerain(nullptr);
}

TEST_F(DiplomacyRequestPanelTest, OptionThirtyTwoKeepsTheCameraStillAtTheDestinationStep) {
  auto& options = CSystemConfig::GetInstance().GetOptions();
  // The options are held by a singleton that outlives the fixture's world, so the old value is
  // kept here and put back at the end.
  const std::int32_t before = options.Get(strategy_wizard::kNoCameraMoveOption);
  for (const std::int32_t option : {0, 1}) {
    SCOPED_TRACE(option);
    Rebuild();
    // Set before the panel opens, so the whole run to the destination step is played under it.
    options.Set(strategy_wizard::kNoCameraMoveOption, option);
    Open();
    Pick(firstHome_);
    ASSERT_EQ(panel_->GetStep(), pw::kOfficerStep);
    // With option 0 the destination step pushes a zoom; with 1 it does not.
    EXPECT_EQ(panel_->IsZoomPushed(), option == 0);
    panel_->GoToStep(pw::kTargetStep, false);
    Settle();
    EXPECT_FALSE(panel_->IsZoomPushed()) << "the clan step gives the camera back";
  }
  options.Set(strategy_wizard::kNoCameraMoveOption, before);
}

}  // namespace

namespace {

TEST_F(DiplomacyRequestPanelTest, WithNobodyToAskTheCommandIsRefused) {
  // Neither clan holds the friendship a request needs.
  for (CSeiryoku* clan : {first_, second_}) SetFriendship(clan, player_, 0);
  std::vector<std::int32_t> codes;
  // Confirms with the relation code that nobody can be asked, so the refusal below has the
  // expected cause.
  ASSERT_EQ(ListReinforcementSupporters(player_, codes), 0);
  Open();
  EXPECT_EQ(LastSpoken(), "msg 15982") << "the advisor speaks the reason";
  EXPECT_EQ(panel_->GetDisabledReason(), "msg 15982");
  EXPECT_TRUE(panel_->GetCandidateResidences().empty());
}

}  // namespace
