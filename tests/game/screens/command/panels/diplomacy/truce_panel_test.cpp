// The truce (command 23) and reconciliation (command 25) panels over five clans on a line
// (clan 0 the player's, clan 1 the strongest, every clan at full friendship with the others,
// the player at war with clan 2): the map step shows the rules' reason for a hovered lord's
// place that is no candidate; re-picking the same truce clan at the confirmation keeps the
// mediator, another clears it; the pages' trust figures are the rules' (court trust exactly
// the cost leaves 0); a truce and a reconciliation through the panels leave the worlds of
// ExecuteTeisen and ExecuteWakai on the panels' states.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/world/doubles/gaikou_rules_double.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/command/diplomacy/teisen_command.h"
#include "game/screens/command/panels/diplomacy/truce_cmd_ctrl.h"
#include "game/world/clans/seiryoku.h"
#include "tests/game/command/diplomacy/line_clans.h"
#include "tests/game/screens/command/panels/diplomacy/diplomacy_panel_stage.h"

namespace {

namespace tpw = panel_wizard;

constexpr std::int32_t kTrucePrice = 30;
// Clan 0 starts with exactly this much court favour, so a reconciliation takes its trust from 40
// to 40 - 40 = 0.
constexpr std::int32_t kWakaiPrice = 40;

// The world both panels' tests build.
class TruceWorld {
 protected:
  // The world and the parameter overrides must stand before the clans are placed, because
  // PlaceLineClans works on both. The rules double comes last, once the wars, friendships and
  // court favour are set.
  void BuildTruceWorld() {
    world_.emplace();
    params_.emplace();
    // The index in this list is the clan's number, which Base() relies on: clan 0 stands at 0,
    // clan 3 at 9. Neighbours are 3 apart.
    bases_ = line_clans::PlaceLineClans(*world_, *params_, ParamId::GAIKOU_H07_KOUSHOU_SPEED,
                                        {0, 3, 6, 9, 12});
    params_->Set(ParamId::GAIKOU_H07_COMMAND_TEISEN, kTrucePrice)
        .Set(ParamId::GAIKOU_H07ZV_COMMAND_WAKAI, kWakaiPrice)
        .Set(ParamId::GAIKOU_H07_TAISHOUSEIRYOKU_KYORI, 100000);
    // Friendship is set per direction, so both (a, b) and (b, a) are written: 5 * 4 = 20 settings,
    // with a clan's pair with itself skipped.
    for (std::int32_t a = 0; a < 5; ++a)
      for (std::int32_t b = 0; b < 5; ++b)
        if (a != b) SetFriendship(&Clan(a), &Clan(b), 100);
    // Clan 1 holds a second base: more national power than the others, so it may mediate.
    CKyoten* extra = world_->PlaceKyoten(50, &Clan(1));
    extra->GetGundan()->AddMemberBase(extra);
    War(0, 2);
    Clan(0).SetCourtFavour(kWakaiPrice);
    // The court's officer the reconciliation page shows.
    world_->Bushou(truce_panel::kCourtOfficer).SetFamilyName("Courtier");
    rules_.emplace();
  }
  // Takes things down in the reverse order of the build, so the rules double and the overrides go
  // while the world still exists. bases_ keeps its old pointers until the next build replaces
  // them, so Base() may be used only while a world stands.
  void DropTruceWorld() {
    rules_.reset();
    params_.reset();
    world_.reset();
  }
  CSeiryoku& Clan(std::int32_t id) { return world_->Seiryoku(id); }
  CKyoten* Base(std::int32_t id) { return bases_[static_cast<std::size_t>(id)]; }
  // Each clan keeps its own count of war months against the other, so both sides get 12; setting
  // one alone would leave the war one-sided.
  void War(std::int32_t a, std::int32_t b) {
    Clan(a).SetKousenMonths(&Clan(b), 12);
    Clan(b).SetKousenMonths(&Clan(a), 12);
  }

  // Optionals let one test destroy the whole world and build a new one. The declaration order
  // matters too: members are destroyed from the last to the first, so the world goes after what
  // was set up on it.
  std::optional<fixtures::TestWorld> world_;
  std::optional<fixtures::ParamOverride> params_;
  std::optional<fixtures::GaikouRulesDouble> rules_;
  std::vector<CKyoten*> bases_;
};

template <class Panel>
class TrucePanelTestBase : public diplomacy_panel_test::DiplomacyPanelTest<Panel>,
                           public TruceWorld {
 protected:
  using Stage = diplomacy_panel_test::DiplomacyPanelTest<Panel>;
  // Build and Drop hold the work of SetUp and TearDown so that Rebuild can run the same steps in
  // the middle of a test.
  void SetUp() override { Build(); }
  void TearDown() override { Drop(); }
  // The stage starts on a finished world and is stopped before that world is dropped. The base
  // class depends on Panel, so its methods need the Stage qualifier to be found.
  void Build() {
    BuildTruceWorld();
    Stage::StartStage();
  }
  void Drop() {
    Stage::StopStage();
    DropTruceWorld();
  }
  // Pointers to clans, bases and pages from before this call must not be used after it; results to
  // be compared later have to be copied out first.
  void Rebuild() {
    Drop();
    Build();
  }
};

class TeisenTrucePanelTest : public TrucePanelTestBase<CStrategyTeisenTruceCmdCtrl> {
 protected:
  // Null while the panel shows no page or a page of another type, which is why PlayToConfirmation
  // checks it last.
  CTeisenConfirmWidget* Page() const {
    return dynamic_cast<CTeisenConfirmWidget*>(panel_->GetPage());
  }
  // Both picks are made on the map: first the base of the clan to make a truce with, then the
  // mediator's. A failed ASSERT leaves only this helper, so callers must test HasFatalFailure
  // before they go on.
  void PlayToConfirmation(std::int32_t truceClan, std::int32_t mediator) {
    Open();
    ASSERT_EQ(panel_->GetStep(), tpw::kTargetStep) << panel_->GetDisabledReason();
    Pick(Base(truceClan));
    ASSERT_EQ(panel_->GetStep(), tpw::kOfficerStep);
    Pick(Base(mediator));
    ASSERT_EQ(panel_->GetStep(), tpw::kConfirmStep);
    ASSERT_NE(Page(), nullptr);
  }
};

class WakaiPanelTest : public TrucePanelTestBase<CStrategyWakaiCmdCtrl> {
 protected:
  CWakaiConfirmWidget* Page() const {
    return dynamic_cast<CWakaiConfirmWidget*>(panel_->GetPage());
  }
  // There is no mediator to choose here, so a single pick leads from the target step straight to
  // the confirmation.
  void PlayToConfirmation(std::int32_t clan) {
    Open();
    ASSERT_EQ(panel_->GetStep(), tpw::kTargetStep) << panel_->GetDisabledReason();
    ASSERT_TRUE(panel_->IsMapInputActive()) << panel_->GetDisabledReason();
    Pick(Base(clan));
    ASSERT_EQ(panel_->GetStep(), truce_panel::kWakaiConfirmStep);
    ASSERT_NE(Page(), nullptr);
  }
};

// A hovered lord's place and the guide each panel shows for it.
struct TruceHoverCase {
  const char* what;
  // Runs on a freshly built world before the panel opens, so the panel works out its candidates
  // from the changed state.
  std::function<void(TruceWorld&)> arrange;
  std::int32_t base;
  std::string truceGuide;
  std::string wakaiGuide;
};

std::vector<TruceHoverCase> TruceHoverCases() {
  struct Access : TruceWorld {
    using TruceWorld::Clan;
    using TruceWorld::War;
  };
  const auto clan = [](TruceWorld& w, std::int32_t id) -> CSeiryoku& {
    return static_cast<Access&>(w).Clan(id);
  };
  return {
      {"a running truce",
       [clan](TruceWorld& w) {
         // The war rules out the "no war" reason, and the two truce months then decide the guide.
         // They are set on clan 3's side only.
         static_cast<Access&>(w).War(0, 3);
         clan(w, 3).SetTeisenMonths(&clan(w, 0), 2);
       },
       3, "msg 18287", "msg 18487"},
      {"no war", [](TruceWorld&) {}, 4, "msg 18285", "msg 18485"},
      {"a vassal of a third clan",
       [clan](TruceWorld& w) {
         // Clan 3 is put at war with the player here as well, so a missing war cannot be the
         // reason shown; what remains is its suzerain, clan 4.
         static_cast<Access&>(w).War(0, 3);
         clan(w, 3).SetSuzerain(&clan(w, 4));
       },
       3, "msg 18289", "msg 18489"},
      {"a candidate", [](TruceWorld&) {}, 2, "msg 18280", "msg 18486"},
      {"the player's own place", [](TruceWorld&) {}, 0, "msg 18278", "msg 18488"},
  };
}

TEST_F(TeisenTrucePanelTest, TheHoveredPlaceShowsWhyItsClanIsNoCandidate) {
  for (const TruceHoverCase& c : TruceHoverCases()) {
    SCOPED_TRACE(c.what);
    // Each case needs its own world: the war with clan 3 from the first case would otherwise still
    // be there in the later ones.
    Rebuild();
    c.arrange(*this);
    Open();
    ASSERT_EQ(panel_->GetStep(), tpw::kTargetStep) << panel_->GetDisabledReason();
    Hover(Base(c.base));
    EXPECT_EQ(Guide(), c.truceGuide);
  }
}

TEST_F(WakaiPanelTest, TheHoveredPlaceShowsWhyItsClanIsNoCandidate) {
  for (const TruceHoverCase& c : TruceHoverCases()) {
    SCOPED_TRACE(c.what);
    Rebuild();
    c.arrange(*this);
    Open();
    ASSERT_EQ(panel_->GetStep(), tpw::kTargetStep) << panel_->GetDisabledReason();
    Hover(Base(c.base));
    EXPECT_EQ(Guide(), c.wakaiGuide);
  }
}

TEST_F(TeisenTrucePanelTest, NoMediatorForAClanAtWarIsExplained) {
  // Every clan that could mediate for clan 3 is at war with it.
  War(0, 3);
  for (const std::int32_t id : {1, 2, 4}) War(id, 3);
  Open();
  ASSERT_EQ(panel_->GetStep(), tpw::kTargetStep) << panel_->GetDisabledReason();
  Hover(Base(3));
  EXPECT_EQ(Guide(), "msg 18286");
  // A click on a refused place must do nothing, so the state still has no truce clan.
  Click();
  EXPECT_EQ(panel_->State().truceClan, nullptr);
}

TEST_F(TeisenTrucePanelTest, RePickingTheSameTruceClanKeepsTheMediatorAnotherClearsIt) {
  // Only clan 2 is at war with the player after the build. This second war makes clan 3 a
  // candidate too, so there is another clan to switch to.
  War(0, 3);
  PlayToConfirmation(2, 1);
  if (HasFatalFailure()) return;
  panel_->GoToStep(tpw::kTargetStep, false);
  Settle();
  Pick(Base(2));
  // With the mediator kept, the officer step has nothing left to ask and the pick returns directly
  // to the confirmation.
  EXPECT_EQ(panel_->GetStep(), tpw::kConfirmStep);
  EXPECT_EQ(panel_->State().mediator, &Clan(1)) << "the same clan again";
  panel_->GoToStep(tpw::kTargetStep, false);
  Settle();
  Pick(Base(3));
  EXPECT_EQ(panel_->State().truceClan, &Clan(3));
  EXPECT_EQ(panel_->State().mediator, nullptr) << "another clan";
}

TEST_F(TeisenTrucePanelTest, ATruceThroughThePanelShowsTheRulesTrustAndLeavesTheirWorld) {
  PlayToConfirmation(2, 1);
  if (HasFatalFailure()) return;
  // The trust at stake is between the mediator, clan 1, and the player's clan. It is worked out
  // before the order is executed, from the same world the page shows.
  const TrustChange trust = CalcTeisenTrust(&Clan(1), &Clan(0));
  EXPECT_STREQ(Page()->ValueText(CTeisenConfirmWidget::kTrustNow),
               std::to_string(trust.current).c_str());
  EXPECT_STREQ(Page()->ValueText(CTeisenConfirmWidget::kTrustAfter),
               std::to_string(trust.after).c_str());
  EXPECT_STREQ(Page()->Mediator().Name(), Clan(1).GetDaimyou()->GetNameTwoLines());
  panel_->OnExecute();
  Settle();
  // The bytes, the log and the rule calls are copied here because Rebuild destroys the world and
  // the rules double that hold them.
  const std::vector<std::uint8_t> through = panel_world_test::SerializedWorld();
  const std::vector<std::string> log = panel_world_test::ActionLogTexts();
  const std::vector<std::string> calls = rules_->calls;
  EXPECT_FALSE(calls.empty());

  Rebuild();
  // The same order without the panel: the clan is picked first, since the mediators are built for
  // the state's chosen clan, and only then the mediator.
  TeisenCommandState state;
  ASSERT_TRUE(CanExecuteTeisen(state));
  PickTeisenClan(state, Base(2), false);
  ASSERT_TRUE(BuildTeisenMediators(state));
  PickTeisenMediator(state, Base(1));
  ExecuteTeisen(state);
  // Comparing inside EXPECT_TRUE keeps a failure to one short message; EXPECT_EQ would print the
  // contents of both byte vectors.
  EXPECT_TRUE(through == panel_world_test::SerializedWorld()) << "the world bytes differ";
  EXPECT_EQ(log, panel_world_test::ActionLogTexts());
  EXPECT_EQ(calls, rules_->calls);
}

TEST_F(WakaiPanelTest, CourtTrustExactlyTheCostShowsNoneLeftAndTheWorldIsTheRules) {
  PlayToConfirmation(2);
  if (HasFatalFailure()) return;
  const TrustChange trust = CalcWakaiTrust(&Clan(0));
  // The page's texts are checked only if the officer's face exists and is not hidden. The figures
  // from the rules, 40 now and 0 after, are checked below in either case.
  if (Page()->OfficerFace() != nullptr && !Page()->OfficerFace()->HasState(widget_state::kHidden)) {
    EXPECT_STREQ(Page()->ValueText(CWakaiConfirmWidget::kTrustNow),
                 std::to_string(trust.current).c_str());
    EXPECT_STREQ(Page()->ValueText(CWakaiConfirmWidget::kTrustAfter), "0");
  }
  EXPECT_EQ(trust.current, kWakaiPrice);
  EXPECT_EQ(trust.after, 0);
  panel_->OnExecute();
  Settle();
  const std::vector<std::uint8_t> through = panel_world_test::SerializedWorld();
  const std::vector<std::string> log = panel_world_test::ActionLogTexts();
  const std::vector<std::string> calls = rules_->calls;
  // Exactly one call may reach the rules double: the peace between clan 0 and clan 2.
  EXPECT_EQ(calls, std::vector<std::string>{"peace 0 2"});

  Rebuild();
  WakaiCommandState state;
  ASSERT_TRUE(CanExecuteWakai(state));
  PickWakaiClan(state, Base(2));
  ExecuteWakai(state);
  EXPECT_TRUE(through == panel_world_test::SerializedWorld()) << "the world bytes differ";
  EXPECT_EQ(log, panel_world_test::ActionLogTexts());
  EXPECT_EQ(calls, rules_->calls);
}

}  // namespace
