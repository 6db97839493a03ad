// The truce mediation's panel (command 26) over five clans of one base each (their lords at
// home, clan 1 the player's, every other clan a diplomacy target): a mediation played through
// the panel (posted clicks on the hovered residences, the bar's execute) leaves the same
// world, log and gold as the relation code's mediation between the same clans; the picker
// explains a qualifying clan without a qualifying partner and a running truce with the first
// clan; re-picking the first clan keeps the second only for the same clan; the friendship
// after stays within the tie's floor and 100.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fixtures/world/doubles/gaikou_rules_double.h"
#include "fixtures/world/test_world.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/command/diplomacy/gaikou_requests.h"
#include "game/command/order_frame.h"
#include "game/screens/command/panels/diplomacy/teisen_mediation_cmd_ctrl.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/turn/game_state.h"
#include "tests/game/screens/command/panels/diplomacy/diplomacy_panel_stage.h"

namespace {

namespace tmp = teisen_mediation_panel;
namespace pw = panel_wizard;

// The tests pick two warring clans on the map, reach the confirmation page and check what the
// panel shows, keeps or refuses. Clans 2 to 5 start with friendship 50 towards the player, and
// this price is both what a mediation takes from it and the least a clan must hold to qualify.
// Record gathers the results of a run, so that a run through the panel can be compared with a
// direct call after Rebuild has restored the start.
constexpr std::int32_t kTeisenPrice = 15;

// World, overrides and rules double are optionals that are dropped and made again together, so one
// test can play several runs from the same start.
class TeisenMediationPanelTest
    : public diplomacy_panel_test::DiplomacyPanelTest<CStrategyTeisenCmdCtrl> {
 protected:
  void SetUp() override { Build(); }
  void TearDown() override { Drop(); }

  void Build() {
    world_.emplace();
    params_.emplace();
    world_->SetSeiryokuInPlay({&Clan(1), &Clan(2), &Clan(3), &Clan(4), &Clan(5)});
    world_->StartGame(CGameDate().Set(1560, 4, 1, 0));
    for (std::int32_t id = 1; id <= 5; ++id) {
      // Clan n lives at base 40 + n, clan 3 at base 43 for instance; Home relies on this
      // numbering.
      CKyoten* base = world_->PlaceKyoten(40 + id, &Clan(id));
      Clan(id).GetDaimyou()->SetLocationKyoten(base);
      if (id != 1) SetFriendship(&Clan(id), &Clan(1), 50);
    }
    Clan(1).SetPlayer(true);
    world_->GameState().SetPlayerGundan(world_->CorpsOf(&Clan(1)));
    // Every other clan owning a map object is a diplomacy target of the player.
    Clan(1).AddEffect(32, 1);
    // Fixed figures for the results checked below: the price of 15 turns 50 into 35, and 40 is the
    // floor that the ally case meets.
    params_->Set(ParamId::GAIKOU_H07_COMMAND_TEISEN, kTeisenPrice)
        .Set(ParamId::GAIKOU_H07_BASE_DOUMEI, 40)
        .Set(ParamId::GAIKOU_H07_BASE_JUUZOKU, 70);
    rules_.emplace();
    StartStage();
  }
  // Takes things down in reverse order of Build. The recorded rule calls go with rules_, so Record
  // has to run before this.
  void Drop() {
    StopStage();
    rules_.reset();
    params_.reset();
    world_.reset();
  }
  void Rebuild() {
    Drop();
    Build();
  }

  CSeiryoku& Clan(std::int32_t id) { return world_->Seiryoku(id); }
  CKyoten* Home(std::int32_t id) { return world_->World().GetKyoten(40 + id); }
  // Each clan keeps its own count towards the other, so the war is entered on both sides.
  static void War(CSeiryoku& a, CSeiryoku& b) {
    a.SetKousenMonths(&b, 3);
    b.SetKousenMonths(&a, 3);
  }

  // Needs two clans at war with each other that both hold enough friendship. The officer step
  // serves here to pick the second clan. A failed ASSERT returns only from this helper, hence the
  // HasFatalFailure checks in the tests.
  void PlayToConfirmation(std::int32_t first, std::int32_t second) {
    Open();
    ASSERT_EQ(panel_->GetStep(), pw::kTargetStep);
    ASSERT_TRUE(panel_->IsMapInputActive());
    Pick(Home(first));
    ASSERT_EQ(panel_->GetStep(), pw::kOfficerStep);
    Pick(Home(second));
    ASSERT_EQ(panel_->GetStep(), pw::kConfirmStep);
    ASSERT_NE(Page(), nullptr);
  }
  CTeisenConfirmPage* Page() const { return dynamic_cast<CTeisenConfirmPage*>(panel_->GetPage()); }
  struct Trace {
    std::vector<std::uint8_t> world;
    std::vector<std::string> log;
    std::int32_t gold = 0;
    std::vector<std::string> calls;
  };
  // Copies everything out by value, so a Trace outlives the Rebuild that follows it.
  Trace Record() {
    return {panel_world_test::SerializedWorld(), panel_world_test::ActionLogTexts(),
            world_->CorpsOf(&Clan(1))->GetGold(), rules_->calls};
  }

  std::optional<fixtures::TestWorld> world_;
  std::optional<fixtures::ParamOverride> params_;
  std::optional<fixtures::GaikouRulesDouble> rules_;
};

TEST_F(TeisenMediationPanelTest, ThroughThePanelAsThroughTheRelationCode) {
  War(Clan(2), Clan(3));
  PlayToConfirmation(2, 3);
  if (HasFatalFailure()) return;
  CTeisenConfirmPage* page = Page();
  for (const auto value : {CTeisenConfirmPage::kFirstNow, CTeisenConfirmPage::kSecondNow})
    EXPECT_STREQ(page->ValueText(value), "50");
  // 50 less the price of 15.
  for (const auto value : {CTeisenConfirmPage::kFirstAfter, CTeisenConfirmPage::kSecondAfter})
    EXPECT_STREQ(page->ValueText(value), "35");
  EXPECT_FALSE(panel_->IsBarButtonShown(strategy_wizard::kExecuteAndContinue)) << "no repeat";
  panel_->OnExecute();
  Settle();
  EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(),
            CStrategyCmdContext::Instance6().FindPanel(0));
  const Trace through = Record();
  // The player's clan comes first, then the two clans in the order they were picked.
  EXPECT_EQ(through.calls, std::vector<std::string>{"mediated 1 2 3"});
  EXPECT_FALSE(through.log.empty()) << "the mediation is logged";

  Rebuild();
  // Rebuild dropped the war along with the old world, so the direct run needs it again.
  War(Clan(2), Clan(3));
  ApplyTeisenMediation(&Clan(2), &Clan(3));
  const Trace headless = Record();
  EXPECT_TRUE(through.world == headless.world) << "the world bytes differ";
  EXPECT_EQ(through.log, headless.log);
  EXPECT_EQ(through.gold, headless.gold);
  EXPECT_EQ(through.calls, headless.calls);
}

TEST_F(TeisenMediationPanelTest, AQualifyingClanWithoutAQualifyingPartnerIsExplained) {
  // This pair qualifies and keeps the command open, whatever happens to clans 4 and 5.
  War(Clan(2), Clan(3));
  // Clan 4 qualifies, but its only enemy, clan 5, holds too little friendship.
  War(Clan(4), Clan(5));
  // At 14, one below the price, clan 5 fails to qualify, and clan 4 loses its only possible
  // partner.
  SetFriendship(&Clan(5), &Clan(1), kTeisenPrice - 1);
  Open();
  ASSERT_EQ(panel_->GetStep(), pw::kTargetStep);
  Hover(Home(4));
  EXPECT_EQ(Guide(), "msg 18603");
  Hover(Home(5));
  EXPECT_EQ(Guide(), "msg 18499");
  stage_->Host().sounds.clear();
  Click();
  EXPECT_EQ(panel_->GetFirstClan(), nullptr);
  EXPECT_EQ(stage_->Host().sounds, (std::vector<std::int32_t>{41}));
  // With no base under the pointer the guide returns to the step's general line.
  Hover(nullptr);
  EXPECT_EQ(Guide(), "msg 18493");
}

TEST_F(TeisenMediationPanelTest, ARunningTruceWithTheFirstClanIsNamedAtTheSecondStep) {
  War(Clan(2), Clan(3));
  War(Clan(3), Clan(4));
  War(Clan(4), Clan(2));
  // Clans 4 and 2 are at war as well, so it is the truce that rules clan 4 out, while clan 3 stays
  // open as the second choice.
  Clan(4).SetTeisenMonths(&Clan(2), 3);
  Clan(2).SetTeisenMonths(&Clan(4), 3);
  Open();
  Pick(Home(2));
  ASSERT_EQ(panel_->GetStep(), pw::kOfficerStep);
  Hover(nullptr);
  EXPECT_EQ(Guide(), "msg 18287");
  Hover(Home(4));
  Click();
  EXPECT_EQ(panel_->GetSecondClan(), nullptr) << "the truce partner is no choice";
  Pick(Home(3));
  EXPECT_EQ(panel_->GetSecondClan(), &Clan(3));
}

TEST_F(TeisenMediationPanelTest, RePickingTheFirstClanKeepsTheSecondOnlyForTheSameClan) {
  War(Clan(2), Clan(3));
  // Makes clan 4 a valid first choice for the last pick; its only enemy is clan 2, so clan 3 could
  // not stay as its partner.
  War(Clan(4), Clan(2));
  PlayToConfirmation(2, 3);
  if (HasFatalFailure()) return;
  panel_->GoToStep(pw::kTargetStep, false);
  Settle();
  Pick(Home(2));
  // With the second clan kept, the panel goes from the first pick straight to the confirmation.
  EXPECT_EQ(panel_->GetStep(), pw::kConfirmStep);
  EXPECT_EQ(panel_->GetSecondClan(), &Clan(3)) << "the same clan again";
  panel_->GoToStep(pw::kTargetStep, false);
  Settle();
  Pick(Home(4));
  EXPECT_EQ(panel_->GetFirstClan(), &Clan(4));
  EXPECT_EQ(panel_->GetSecondClan(), nullptr) << "another clan";
}

TEST_F(TeisenMediationPanelTest, FriendshipAfterStaysWithinTheTiesFloorAndAHundred) {
  War(Clan(2), Clan(3));
  PlayToConfirmation(2, 3);
  if (HasFatalFailure()) return;
  CTeisenConfirmPage* page = Page();
  struct Case {
    const char* what;
    std::int32_t friendship;
    std::int32_t price;
    bool ally;
    const char* after;
  };
  // Worked through: 10 - 15 = -5 is raised to 0; 45 - 15 = 30 is raised to the ally's floor of 40;
  // a price of -20 adds, and 95 + 20 = 115 is cut to 100.
  for (const Case& c : {Case{"no tie reaches 0", 10, kTeisenPrice, false, "0"},
                        Case{"an ally's floor", 45, kTeisenPrice, true, "40"},
                        Case{"never above 100", 95, -20, false, "100"}}) {
    SCOPED_TRACE(c.what);
    SetFriendship(&Clan(3), &Clan(1), c.friendship);
    params_->Set(ParamId::GAIKOU_H07_COMMAND_TEISEN, c.price);
    // Zero months also removes the alliance left by the case before.
    Clan(3).SetDoumeiMonths(&Clan(1), c.ally ? 12 : 0);
    // The page was filled before these changes, so it is filled again; the preview function must
    // then give the same number as the page.
    page->Fill();
    EXPECT_STREQ(page->ValueText(CTeisenConfirmPage::kSecondAfter), c.after);
    EXPECT_EQ(std::to_string(PreviewTeisenMediation(&Clan(3)).after), c.after);
  }
  EXPECT_NE(std::string(page->FirstLord().Name()), "");
}

}  // namespace

namespace {

TEST_F(TeisenMediationPanelTest, WithoutTwoCandidatesOrWithASuzerainTheCommandIsRefused) {
  struct Case {
    const char* what;
    bool serves;
    const char* reason;
  };
  for (const Case& c : {Case{"no clans at war", false, "msg 16317"},
                        Case{"the player serves a suzerain", true, "msg 16316"}}) {
    SCOPED_TRACE(c.what);
    // Every round starts from a world without wars, which is all the first case needs.
    Rebuild();
    if (c.serves) {
      // A qualifying pair is set up here, so the refusal can only come from the suzerain.
      War(Clan(2), Clan(3));
      Clan(1).SetSuzerain(&Clan(5));
    }
    Open();
    EXPECT_EQ(LastSpoken(), c.reason) << "the advisor speaks the reason";
    EXPECT_EQ(panel_->GetDisabledReason(), c.reason);
    EXPECT_FALSE(panel_->IsMapInputActive());
    Clan(1).SetSuzerain(nullptr);
  }
}

}  // namespace
