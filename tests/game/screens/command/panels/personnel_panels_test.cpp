// The personnel command panels (trait teaching, marriage, succession, treasure grant) opened
// from the command table on a HUD screen and driven by posted clicks over a small two-clan
// world: the same world bytes and action log as their executors with the same requests, the
// trait sheet's counts and the choice it keeps or clears, the marriage sheet's loyalty
// values, the succession's questions and the treasure list's order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fixtures/world/checks/save_anatomy.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "game/command/list_select_params.h"
#include "game/command/personnel/kahou_grant.h"
#include "game/command/personnel/marriage_command.h"
#include "game/command/personnel/succession_command.h"
#include "game/command/personnel/tokusei_teaching.h"
#include "game/screens/command/panels/kahou_grant_cmd_ctrl.h"
#include "game/screens/command/panels/marriage_cmd_ctrl.h"
#include "game/screens/command/panels/personnel/post_tokusei_cmd_ctrl.h"
#include "game/screens/command/panels/personnel/tsuihou_cmd_ctrl.h"
#include "game/screens/command/panels/succession_cmd_ctrl.h"
#include "game/screens/command/panels/tokusei_cmd_ctrl.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/hud/main_hud_screen.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/screens/strategy/strategy_command_table.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/officers/bushou_relations.h"
#include "game/world/officers/tokusei.h"
#include "game/world/record_table.h"
#include "game/world/records/kahou.h"
#include "game/world/records/koudou_log.h"
#include "game/world/rules/officers/kahou_rules.h"
#include "game/world/rules/officers/tokusei_rules.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/system/random.h"
#include "tests/game/screens/command/panels/personnel_panel_world.h"
#include "tests/game/screens/view/game_view_fixture.h"
#include "tests/game/ui/lists/list_pictures.h"

namespace {

namespace sw = strategy_wizard;
using personnel_panel_test::kPanelFiller;
using personnel_panel_test::kPanelLower;
using personnel_panel_test::kPanelPost;
using personnel_panel_test::kPanelTrait;
using personnel_panel_test::PanelWorld;

// What a run leaves: the world's saved bytes and the action log's texts.
struct RunResult {
  // Two images are compared through SummarizeBodyDifferences, where an empty summary means the
  // worlds are equal.
  fixtures::WorldBodyImage image;
  std::vector<std::string> log;
};

// Copies what it reads, so a result stays usable after RebuildWorld() has destroyed the world it
// came from. Without an action log the text list stays empty.
RunResult TakeResult() {
  RunResult result;
  result.image = fixtures::CaptureWorldBody();
  if (const CKoudouLog* log = GetKoudouLog())
    for (const KoudouLogEntry* entry : log->Entries()) result.log.emplace_back(entry->text);
  return result;
}

// The executors take lists even for a single record; this wraps one so that a call fits in an
// expression.
template <class T>
GameList<T*> ListOf(T* item) {
  GameList<T*> list;
  list.push_back(item);
  return list;
}

class PersonnelPanelTest : public game_view_test::GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    // An assertion that fails in the base SetUp does not stop this one, so the state is tested
    // before the HUD is built on it.
    if (IsSkipped() || HasFatalFailure()) return;
    screen_ = MakeScreen<CMainHudScreen>();
    ASSERT_TRUE(GetMainHud().Build());
    GetMainHud().AttachTo(screen_);
    game_view_test::TestSceneType() = 6;
    // The world comes last, after the screen and HUD, and TearDown removes it first.
    world_.emplace();
  }
  // Last in, first out: the world's presentation stands over the view fixture's, so the world
  // goes first (the other way round it put the fixture's presentation back after the test).
  void TearDown() override {
    world_.reset();
    GameViewTest::TearDown();
  }
  PanelWorld& W() { return *world_; }
  // A fresh world of the same making (the panel made on the old one closed first).
  void RebuildWorld() {
    // Every pointer taken from W() before this call is dangling after it, so tests fetch their
    // records again. PanelWorld seeds the random generator as it is built, which is what makes two
    // makings comparable byte for byte.
    world_.reset();
    world_.emplace();
  }

  // The command's panel from the command table, registered and opened, its first step open.
  template <class Panel>
  Panel* Open(std::int32_t command, bool available = true) {
    // A panel an earlier case opened goes with its world.
    while (CStrategyCmdCtrl* old = CStrategyCmdContext::Instance6().FindPanel(command)) {
      // The old panel is taken out of the context first, then its page and the widget itself are
      // destroyed. The loop relies on ClosePanel() making FindPanel() stop returning it.
      CStrategyCmdContext::Instance6().ClosePanel(old);
      static_cast<CStrategyBaseWizardCmdCtrl*>(old)->DestroyPage();
      DestroyWidget(old);
    }
    // The cast is unchecked: Panel must be the class the command table makes for this command
    // number, or a base of it such as CStrategyBaseWizardCmdCtrl.
    auto* panel = static_cast<Panel*>(CreateStrategyCommandPanel(command, screen_));
    EXPECT_NE(panel, nullptr);
    panel->Initialize();
    CStrategyCmdContext::Instance6().RegisterPanel(panel);
    CStrategyCmdContext::Instance6().OpenCommand(command);
    EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(), panel)
        << CStrategyCmdContext::Instance6().IsBusy();
    // Tests of a refusal pass available as false, so an unexpected opening fails here as an
    // unexpected refusal does, with the panel's reason printed.
    EXPECT_EQ(panel->IsUnavailable(), !available) << panel->GetDisabledReason();
    Settle(*panel);
    return panel;
  }
  void Settle(CStrategyBaseWizardCmdCtrl& panel) {
    // Two things are waited for: a pending panel state to be consumed, and a running wizard to
    // have its step open. A refused panel is not running, so only the first holds it. At most ten
    // frames of 200 ms pass, then a short one lets the page take its final state.
    for (std::int32_t i = 0; i < 10 && (panel.GetPanelState() != strategy_cmd_ctrl::kNone ||
                                        (panel.IsRunning() && !panel.IsStepOpen()));
         ++i)
      Frame(200);
    Frame(16);
  }
  // A posted click on the row of the item on the current selection page.
  void Pick(CStrategyBaseWizardCmdCtrl& panel, const void* item) {
    // Clicking a row that is already chosen clears it, so a test that changes a choice calls this
    // twice: once on the old item and once on the new one.
    auto* page = dynamic_cast<CStrategySelListPage*>(panel.GetPage());
    ASSERT_NE(page, nullptr) << panel.GetStep() << " " << panel.IsRunning() << " "
                             << panel.GetPanelState() << " " << (panel.GetPage() != nullptr);
    column_list_widget* rows = page->GetList()->GetCurrentList();
    ASSERT_NE(rows, nullptr);
    // A record that is not listed gives a negative line, which is stopped here before it is turned
    // into a click position.
    const std::int32_t line = rows->IndexOfData(item);
    ASSERT_GE(line, 0) << "the item is listed";
    const CPoint at = rows->GetLineScreenPos(line);
    Click(at.x + 80, at.y + 10);
    Frame(16);
  }
  // A posted click on the bar button, then the frames that open the next step.
  void Press(CStrategyBaseWizardCmdCtrl& panel, std::int32_t button) {
    CCommandOptionWidget* bar = panel.GetBarButton(button);
    ASSERT_NE(bar, nullptr);
    // A hidden button would swallow the click and the test would fail later for no visible reason,
    // so it is caught here.
    ASSERT_TRUE(panel.IsBarButtonShown(button)) << "button " << button;
    const CPoint at = bar->GetAbsolutePosition();
    // The click goes to the middle of the button, so it does not depend on the button's size.
    Click(at.x + bar->width / 2, at.y + bar->height / 2);
    Frame(16);
    Settle(panel);
  }
  // The listed items of the current selection page, in their order.
  static std::vector<void*> Listed(CStrategyBaseWizardCmdCtrl& panel) {
    // Gives the rows in display order, chosen or not; an empty result also stands for a page that
    // is not a list.
    std::vector<void*> items;
    if (auto* page = dynamic_cast<CStrategySelListPage*>(panel.GetPage()))
      if (column_list_widget* rows = page->GetList()->GetCurrentList())
        rows->CollectAllItems(items);
    return items;
  }
  static CPersonnelSheet* Sheet(CStrategyBaseWizardCmdCtrl& panel) {
    return dynamic_cast<CPersonnelSheet*>(panel.GetPage());
  }
  static std::string LabelText(CStrategyBaseWizardCmdCtrl& panel, std::size_t label) {
    CPersonnelSheet* sheet = Sheet(panel);
    // The placeholder makes a missing sheet appear as a text mismatch in the caller's check
    // instead of a null access.
    return sheet != nullptr ? sheet->Label(label)->GetText() : "<no sheet>";
  }

  CMainHudScreen* screen_ = nullptr;
  // Optional so that a test can destroy and remake the world in the middle of its body.
  std::optional<PanelWorld> world_;
};

// ---- panel equals headless

TEST_F(PersonnelPanelTest, EachPanelLeavesTheWorldItsExecutorLeavesWithTheSameRequest) {
  struct Case {
    const char* name;
    std::int32_t command;
    // The row picked on each step's page, then "Next"; the executor with the same request.
    std::vector<void*> (*picks)(PanelWorld&);
    void (*headless)(PanelWorld&);
  };
  // The rows hold functions instead of records because each case runs on two worlds: the picks are
  // resolved in the first and the executor's request in the second, each from the world it is
  // handed.
  const Case cases[] = {
      {"trait teaching", tokusei_cmd::kCommand,
       [](PanelWorld& w) {
         return std::vector<void*>{&w.Trait(kPanelTrait), w.learner};
       },
       [](PanelWorld& w) {
         TokuseiRequest request;
         request.traits.push_back(&w.Trait(kPanelTrait));
         request.officers.push_back(w.learner);
         EXPECT_TRUE(ApplyTokuseiTeaching(request));
       }},
      {"marriage", marriage_cmd::kCommand,
       [](PanelWorld& w) {
         return std::vector<void*>{w.groom, w.bride};
       },
       [](PanelWorld& w) {
         CMarriageRequest request;
         request.grooms.push_back(w.groom);
         request.brides.push_back(w.bride);
         ExecuteMarriage(request);
       }},
      {"succession", succession_cmd::kCommand,
       [](PanelWorld& w) { return std::vector<void*>{w.heir}; },
       [](PanelWorld& w) { ExecuteSuccession(ListOf(w.heir), true); }},
      {"treasure grant", kahou_grant_cmd::kCommand,
       [](PanelWorld& w) {
         return std::vector<void*>{w.groom, w.stored};
       },
       [](PanelWorld& w) {
         KahouGrantParams params;
         params.recipients.push_back(w.groom);
         params.treasures.push_back(w.stored);
         ExecuteKahouGrant(params, true);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RebuildWorld();
    // Taken before the panel opens; it serves both to prove that the rebuilt world is the same and
    // to prove that the command changed something.
    const RunResult before = TakeResult();
    auto* panel = Open<CStrategyBaseWizardCmdCtrl>(c.command);
    ASSERT_FALSE(panel->IsUnavailable()) << panel->GetDisabledReason();
    // The order of the picks is the order of the wizard's steps. Each Next leaves the following
    // page open, and after the last one the confirmation sheet is up for Execute.
    for (void* item : c.picks(W())) {
      Pick(*panel, item);
      Press(*panel, sw::kNext);
    }
    Press(*panel, sw::kExecute);
    Frame(16);
    EXPECT_FALSE(panel->IsRunning()) << "the command closed after Execute";
    EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(), nullptr);
    const RunResult byPanel = TakeResult();

    RebuildWorld();
    // If the second making differed from the first, a difference between panel and executor would
    // say nothing about the command, so the case stops here.
    ASSERT_EQ(fixtures::SummarizeBodyDifferences(before.image, TakeResult().image), "")
        << "the same world again: "
        << ::testing::PrintToString(
               fixtures::DescribeBodyDifferences(before.image, TakeResult().image));
    c.headless(W());
    const RunResult byExecutor = TakeResult();
    // Guards against a false match: if neither run did anything, the two images below would be
    // equal as well.
    EXPECT_NE(fixtures::SummarizeBodyDifferences(before.image, byPanel.image), "")
        << "the panel changed the world";
    EXPECT_EQ(fixtures::SummarizeBodyDifferences(byExecutor.image, byPanel.image), "");
    EXPECT_EQ(byPanel.log, byExecutor.log);
    EXPECT_FALSE(byPanel.log.empty());
  }
}

// ---- trait teaching

class TraitPanelTest : public PersonnelPanelTest {
 public:
  // The teaching panel at its sheet with the trait and the learner chosen.
  CStrategyTokuseiCmdCtrl* AtSheet(std::int32_t trait) {
    // Choosing needs the world prepared beforehand: traits given to the learner or the clan after
    // this call are not part of what the steps were built from.
    auto* panel = Open<CStrategyTokuseiCmdCtrl>(tokusei_cmd::kCommand);
    Pick(*panel, &W().Trait(trait));
    Press(*panel, sw::kNext);
    Pick(*panel, W().learner);
    Press(*panel, sw::kNext);
    return panel;
  }
};

TEST_F(TraitPanelTest, TheSheetCountsTheTraitsAfterAndTheTraitGivenUp) {
  struct Case {
    const char* name;
    // Ordinary traits given to the learner, counted from kPanelFiller.
    std::int32_t fillers;
    bool holdsLower;
    // In the third case 19 fillers and the lower tier make 20 traits. The taught trait takes the
    // place of the lower one, so the count stays 20 and the change is 0.
    std::int32_t change;  // traits after less traits now
    const char* deleted;  // the sheet's given-up trait
  };
  const Case cases[] = {
      {"19 ordinary traits without a lower tier gain one", 19, false, 1, "-"},
      {"19 with the lower tier replace it", 18, true, 0, "lower"},
      {"20 with the lower tier drop it", 19, true, 0, "lower"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RebuildWorld();
    W().HoldFillers(W().learner, c.fillers);
    if (c.holdsLower) W().learner->SetTokusei(kPanelLower, 1);
    // Read before the lesson, so that the sheet's figures and the world after Execute are both
    // checked against the same start.
    const std::int32_t now = W().learner->CountTokusei(1, false);
    auto* panel = AtSheet(kPanelTrait);
    ASSERT_NE(Sheet(*panel), nullptr);
    EXPECT_EQ(LabelText(*panel, tokusei_cmd::kTraitsNow), std::to_string(now));
    EXPECT_EQ(LabelText(*panel, tokusei_cmd::kTraitsAfter), std::to_string(now + c.change));
    EXPECT_EQ(LabelText(*panel, tokusei_cmd::kDeletedTrait),
              std::string(c.deleted) == "lower" ? W().Trait(kPanelLower).GetName() : c.deleted);
    // PanelWorld gives the clan three of trait 20 and no stock of another trait, so the total is 3
    // and one lesson leaves 2.
    EXPECT_EQ(LabelText(*panel, tokusei_cmd::kStockNow), "3") << "the stock over every trait";
    EXPECT_EQ(LabelText(*panel, tokusei_cmd::kStockAfter), "2");
    Press(*panel, sw::kExecute);
    // The sheet only predicted these values; after Execute the officer and the clan must match the
    // prediction.
    EXPECT_EQ(W().learner->CountTokusei(1, false), now + c.change);
    EXPECT_EQ(W().learner->HasTokusei(kPanelTrait), 1);
    EXPECT_EQ(W().clanA->GetTokuseiValue(kPanelTrait), 2);
    if (c.holdsLower) {
      EXPECT_EQ(W().learner->HasTokusei(kPanelLower), 0);
    }
  }
}

TEST_F(TraitPanelTest, AnotherTraitOnTheSheetClearsTheOfficerAndTheSameKeepsHim) {
  // The last filler, trait 119. The learner does not hold it, and the clan gets one so that it can
  // be offered.
  constexpr std::int32_t kOther = kPanelFiller + 19;
  W().clanA->AddTokuseiValue(kOther, 1);
  for (const bool same : {true, false}) {
    SCOPED_TRACE(same ? "the same trait" : "another trait");
    auto* panel = AtSheet(kPanelTrait);
    // The stock label adds up all traits: three of trait 20 and the one just added.
    EXPECT_EQ(LabelText(*panel, tokusei_cmd::kStockNow), "4");
    panel->GoToStep(0, false);
    Settle(*panel);
    Pick(*panel, &W().Trait(kPanelTrait));  // the old choice goes
    // With the old choice cleared by the first click, this one either restores it or takes the
    // other trait. Both lead straight back to the sheet, but only the restored trait keeps the
    // learner in the request.
    Pick(*panel, &W().Trait(same ? kPanelTrait : kOther));
    Press(*panel, sw::kNext);
    ASSERT_NE(Sheet(*panel), nullptr) << "back at the sheet";
    EXPECT_EQ(panel->GetRequest().traits.front(), &W().Trait(same ? kPanelTrait : kOther));
    EXPECT_EQ(panel->GetRequest().officers.size(), same ? 1u : 0u);
    // Without an officer there is nobody to count traits for, so the label is empty.
    EXPECT_EQ(LabelText(*panel, tokusei_cmd::kTraitsNow),
              same ? std::to_string(W().learner->CountTokusei(1, false)) : "");
    // Nothing was executed, so leaving by Back keeps the world as it was and the second pass finds
    // the stock at 4 again.
    panel->OnBack();
    Settle(*panel);
    ASSERT_FALSE(panel->IsRunning());
  }
}

TEST_F(TraitPanelTest, LordPostsAndCourtRanksAreNeitherTaughtNorGivenUp) {
  W().clanA->AddTokuseiValue(kPanelPost, 2);
  // Twenty ordinary traits fill the learner up. The post added next is a trait he holds too, but
  // it must not be offered for giving up.
  W().HoldFillers(W().learner, 20);
  W().learner->SetTokusei(kPanelPost, 1);
  // Declared before the dialog is set, because the lambda keeps a reference to it and writes to it
  // during Execute.
  std::vector<std::vector<void*>> offered;
  auto* panel = Open<CStrategyTokuseiCmdCtrl>(tokusei_cmd::kCommand);
  // The clan has two of the post in stock, yet trait 20 is the only row: posts are not taught.
  EXPECT_EQ(Listed(*panel), (std::vector<void*>{&W().Trait(kPanelTrait)}));
  // Stands in for the selection dialog: it records what is offered and answers with the last
  // trait.
  panel->SetTraitDialog([&](const CListSelectParams& params) -> const CTokusei* {
    offered.emplace_back(params.items.begin(), params.items.end());
    EXPECT_EQ(params.titleMsgId, tokusei_cmd::kChooseTitle);
    return static_cast<const CTokusei*>(params.items.back());
  });
  Pick(*panel, &W().Trait(kPanelTrait));
  Press(*panel, sw::kNext);
  Pick(*panel, W().learner);
  Press(*panel, sw::kNext);
  EXPECT_EQ(LabelText(*panel, tokusei_cmd::kDeletedTrait), "-") << "nothing to displace";

  // No room and nothing to displace: the dialog asks, the sheet names the choice.
  Press(*panel, sw::kExecute);
  // The first Execute only asks which trait to give up and stores the answer in the request.
  // Teaching waits for a second Execute, so the learner still lacks trait 20 below.
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_EQ(offered[0].size(), 20u) << "the 20 ordinary traits, not the post";
  for (void* trait : offered[0]) EXPECT_NE(trait, &W().Trait(kPanelPost));
  const auto* chosen = static_cast<const CTokusei*>(offered[0].back());
  EXPECT_EQ(panel->GetRequest().deletedTrait, chosen);
  EXPECT_TRUE(panel->IsRunning()) << "the teaching waits for the confirmation";
  EXPECT_EQ(W().learner->HasTokusei(kPanelTrait), 0);

  // The agreed trait goes.
  Press(*panel, sw::kExecute);
  // The second Execute asks one question, about giving up the chosen trait, and a yes carries out
  // the exchange.
  EXPECT_EQ(W().ui.questions, (std::vector<std::int32_t>{tokusei_cmd::kGiveUpQuestion}));
  EXPECT_EQ(W().learner->HasTokusei(kPanelTrait), 1);
  EXPECT_EQ(W().learner->HasTokusei(chosen->GetIndex()), 0);
  EXPECT_EQ(W().learner->HasTokusei(kPanelPost), 1);
  EXPECT_EQ(W().clanA->GetTokuseiValue(kPanelPost), 2);
}

TEST_F(TraitPanelTest, ExecuteAndContinueStartsAgainWhileATraitIsLeftToTeach) {
  for (const std::int32_t stock : {3, 1}) {
    SCOPED_TRACE(stock);
    RebuildWorld();
    // AddTokuseiValue() adds to the stock, so the wanted value is given as a difference: for a
    // stock of 1, with 3 held, -2 is added.
    W().clanA->AddTokuseiValue(kPanelTrait, stock - W().clanA->GetTokuseiValue(kPanelTrait));
    auto* panel = AtSheet(kPanelTrait);
    Press(*panel, sw::kExecuteAndContinue);
    EXPECT_EQ(W().learner->HasTokusei(kPanelTrait), 1);
    // The request is emptied in both cases, so a restarted panel does not carry over the last
    // trait or officer.
    EXPECT_TRUE(panel->GetRequest().traits.empty());
    EXPECT_TRUE(panel->GetRequest().officers.empty());
    // From a stock of 3 two are left, and the panel is back at its first step with the trait still
    // listed. From a stock of 1 none is left, so it closes and says why.
    if (stock > 1) {
      EXPECT_TRUE(panel->IsRunning());
      EXPECT_EQ(panel->GetStep(), 0);
      EXPECT_EQ(Listed(*panel), (std::vector<void*>{&W().Trait(kPanelTrait)}));
    } else {
      Frame(16);
      EXPECT_FALSE(panel->IsRunning()) << "nothing is left to teach";
      ASSERT_FALSE(W().ui.boxes.empty());
      EXPECT_EQ(W().ui.boxes.back().first, "msg 16438");
    }
  }
}

// ---- marriage

TEST_F(PersonnelPanelTest, AGroomAtTheHighestScoreShowsBothValuesHighlighted) {
  // Factors of 20 throughout push the sum far past the cap, so the score reads 20 before the
  // marriage and cannot rise after it. Both labels must then carry the highlight.
  for (std::int8_t& factor : W().groom->chuuseiFactors) factor = 20;
  auto* panel = Open<CStrategyMarriageCmdCtrl>(marriage_cmd::kCommand);
  Pick(*panel, W().groom);
  Press(*panel, sw::kNext);
  Pick(*panel, W().bride);
  Press(*panel, sw::kNext);
  CPersonnelSheet* sheet = Sheet(*panel);
  ASSERT_NE(sheet, nullptr);
  for (const std::size_t label : {marriage_cmd::kLoyaltyNow, marriage_cmd::kLoyaltyAfter}) {
    EXPECT_STREQ(sheet->Label(label)->GetText(), "20");
    EXPECT_EQ(sheet->Label(label)->GetTextStyle(), personnel_wizard::kHighlightValueStyle);
  }
  for (const std::size_t icon : {marriage_cmd::kIconNow, marriage_cmd::kIconAfter})
    EXPECT_FALSE(sheet->Picture(icon)->HasState(widget_state::kHidden));
}

TEST_F(PersonnelPanelTest, AnotherGroomEmptiesTheBrideStep) {
  auto* panel = Open<CStrategyMarriageCmdCtrl>(marriage_cmd::kCommand);
  EXPECT_EQ(Listed(*panel), (std::vector<void*>{W().groom, W().learner}))
      << "equal ability sums keep the id order";
  Pick(*panel, W().groom);
  Press(*panel, sw::kNext);
  Pick(*panel, W().bride);
  Press(*panel, sw::kNext);
  ASSERT_EQ(panel->GetBrides().size(), 1u);
  // Goes back from the sheet to the groom step with both choices still made.
  panel->GoToStep(0, false);
  Settle(*panel);
  // The first click clears the old groom and the second chooses the learner.
  Pick(*panel, W().groom);
  Pick(*panel, W().learner);
  Press(*panel, sw::kNext);
  EXPECT_EQ(panel->GetGrooms().front(), W().learner);
  // The bride was chosen for the former groom, so changing him drops her and leaves the request
  // incomplete.
  EXPECT_TRUE(panel->GetBrides().empty());
  EXPECT_FALSE(panel->IsComplete());
}

TEST_F(PersonnelPanelTest, AClanWithAMaidenButNoGroomCannotMarry) {
  // These two are the clan's only possible grooms, so the maiden remains but nobody can marry her.
  for (CBushou* officer : {W().groom, W().learner}) officer->SetFemale(1);
  auto* panel = Open<CStrategyMarriageCmdCtrl>(marriage_cmd::kCommand, false);
  EXPECT_FALSE(panel->IsRunning());
  ASSERT_FALSE(W().ui.boxes.empty());
  EXPECT_EQ(W().ui.boxes.back().first, "msg 16444") << "the reason is spoken";
  EXPECT_EQ(panel->GetPage(), nullptr);
}

// ---- succession

TEST_F(PersonnelPanelTest, TheSuccessorsQuestionsAskOnceAndANoKeepsTheStep) {
  // A third clan is made valid and put in play, so that clan A can be tied by marriage to two
  // clans at once.
  CSeiryoku* clanC = &W().world_.Seiryoku(3);
  W().world_.MakeSeiryokuValid(clanC, &W().world_.Bushou(93));
  W().world_.SetSeiryokuInPlay({W().clanA, W().clanB, clanC});
  W().Maiden(1961, 3);
  // Builds one marriage tie in full: the couple point at each other, and each clan's relation
  // record holds the partner from the other side, the wife in clan A's record and the husband in
  // the other clan's.
  const auto tie = [&](std::int32_t ours, CSeiryoku* other, std::int32_t theirs) {
    CBushou* husband = W().Serve(ours, W().baseA);
    CBushou* wife = &W().world_.Bushou(theirs);
    wife->SetFemale(1);
    husband->SetSpouse(wife);
    wife->SetSpouse(husband);
    W().clanA->GetRelation(other->GetIndex())->engumiBushou = wife;
    other->GetRelation(W().clanA->GetIndex())->engumiBushou = husband;
  };
  tie(94, W().clanB, 1941);
  tie(97, clanC, 1942);
  auto* panel = Open<CStrategySuccessionCmdCtrl>(succession_cmd::kCommand);
  Pick(*panel, W().heir);
  // The ids listed here are answered no and other questions yes, so 18868 passes and 18857 stops
  // the step.
  W().ui.refused = {18857};
  Press(*panel, sw::kNext);
  // Two clans are tied, yet each question comes once.
  EXPECT_EQ(W().ui.questions, (std::vector<std::int32_t>{18868, 18857}));
  EXPECT_EQ(panel->GetStep(), 0) << "a no keeps the step";
  EXPECT_TRUE(panel->GetChosenSuccessors().empty());

  W().ui.refused.clear();
  W().ui.questions.clear();
  // The refused attempt stored nothing, so both questions are put again from the start, and this
  // time both are answered yes.
  Press(*panel, sw::kNext);
  EXPECT_EQ(W().ui.questions, (std::vector<std::int32_t>{18868, 18857}));
  ASSERT_NE(Sheet(*panel), nullptr);
  EXPECT_STREQ(Sheet(*panel)->Label(succession_cmd::kHeirName)->GetText(),
               W().heir->GetNameTwoLines());
  Press(*panel, sw::kExecute);
  EXPECT_EQ(W().clanA->GetDaimyou(), W().heir);
  ASSERT_GE(W().ui.eventMessages.size(), 2u) << "with the player's messages";
  EXPECT_EQ(W().ui.eventMessages[0].text, "msg 16416");
}

// ---- treasure grant

TEST_F(PersonnelPanelTest, TreasuresAreListedByPredictedLoyaltyThenValueThenIndex) {
  // Taste 0: a treasure's affinity is 5 (category 0) or 2 (category 3) times its value's
  // weight over 10; the groom's score is 2 plus the affinity.
  W().groom->chuuseiFactors[0] = -8;
  CKahou* low = W().Treasure(7, 6);
  low->SetCategory(3);                 // predicted 5
  CKahou* small = W().Treasure(9, 3);  // predicted 7, value 3
  CKahou* twinB = W().Treasure(6, 8);  // predicted 12, value 8
  // Same category and value as twinB but a lower index, so only the last sort key can put it
  // first. It is made and handed over after twinB to rule out the order of giving.
  CKahou* twinA = W().Treasure(5, 8);
  W().second->SetCategory(3);  // predicted 7, value 10
  W().second->SetValue(10);
  for (CKahou* treasure : {low, small, twinB, twinA}) GiveKahou(W().clanA, treasure);
  // stored: predicted 14.
  const std::vector<void*> expected = {W().stored, twinA, twinB, W().second, small, low};
  // The collector is checked by itself first, so that a failure in the page's list below points to
  // the panel and not to the sort.
  const GameList<CKahou*> collected = CollectGrantTreasures(W().groom);
  EXPECT_EQ(std::vector<void*>(collected.begin(), collected.end()), expected);

  auto* panel = Open<CStrategyKahouGrantCmdCtrl>(kahou_grant_cmd::kCommand);
  Pick(*panel, W().groom);
  Press(*panel, sw::kNext);
  EXPECT_EQ(Listed(*panel), expected);
}

TEST_F(PersonnelPanelTest, TheGrantSheetHighlightsTheHighestScoreAndCountsTheReturn) {
  // The stored treasure is worth 12 to this officer, so 18 + 12 = 30 is cut to the cap of 20 and
  // only the later value is highlighted.
  W().groom->chuuseiFactors[0] = 8;  // 18 now, 20 with the stored treasure
  auto* panel = Open<CStrategyKahouGrantCmdCtrl>(kahou_grant_cmd::kCommand);
  Pick(*panel, W().groom);
  Press(*panel, sw::kNext);
  Pick(*panel, W().stored);
  Press(*panel, sw::kNext);
  CPersonnelSheet* sheet = Sheet(*panel);
  ASSERT_NE(sheet, nullptr);
  EXPECT_STREQ(sheet->Label(kahou_grant_cmd::kLoyaltyNow)->GetText(), "18");
  EXPECT_EQ(sheet->Label(kahou_grant_cmd::kLoyaltyNow)->GetTextStyle(),
            personnel_wizard::kPlainValueStyle);
  EXPECT_STREQ(sheet->Label(kahou_grant_cmd::kLoyaltyAfter)->GetText(), "20");
  EXPECT_EQ(sheet->Label(kahou_grant_cmd::kLoyaltyAfter)->GetTextStyle(),
            personnel_wizard::kHighlightValueStyle);
  // The clan keeps treasures 2 and 4. Granting one leaves 1, and treasure 1, which the groom held,
  // returns, so the count is 2 again.
  EXPECT_STREQ(sheet->Label(kahou_grant_cmd::kCountNow)->GetText(), "2");
  EXPECT_STREQ(sheet->Label(kahou_grant_cmd::kCountAfter)->GetText(), "2")
      << "the held treasure comes back";
  EXPECT_STREQ(sheet->Label(kahou_grant_cmd::kReturned)->GetText(), W().held->GetName());
  EXPECT_EQ(W().groom->chuuseiFactors[12], 0) << "a preview never writes the officer";
}

// ---- post appointment

namespace post_test {

constexpr std::int32_t kLowPost = 60;
constexpr std::int32_t kHighPost = 61;

// The player's answer to the choice of a trait to give up: the index it picks.
class TraitChoicePresentation final : public CForwardingPresentation {
 public:
  // The base takes the presentation current at this moment before the body installs this object,
  // so other calls are forwarded to the former one and not back to itself.
  explicit TraitChoicePresentation(std::int32_t pick)
      : CForwardingPresentation(GetSimPresentation()), pick_(pick) {
    previous_ = SetSimPresentation(this);
  }
  // Puts the former presentation back, so an instance has to end before the world whose
  // presentation it stands over. A local variable in a test body does, since TearDown runs later.
  ~TraitChoicePresentation() { SetSimPresentation(previous_); }
  // A copy would restore the former presentation a second time, at its own end.
  TraitChoicePresentation(const TraitChoicePresentation&) = delete;
  TraitChoicePresentation& operator=(const TraitChoicePresentation&) = delete;

  std::int32_t ChooseTraitToGiveUp(std::span<const CTokusei* const> traits) override {
    // The span belongs to the caller, so its pointers are copied for the test to read after the
    // call.
    offered.assign(traits.begin(), traits.end());
    return pick_;
  }
  std::vector<const CTokusei*> offered;

 private:
  // An index into the offered traits, not a trait id.
  std::int32_t pick_;
  ISimPresentation* previous_ = nullptr;
};

}  // namespace post_test

class PostPanelTest : public PersonnelPanelTest {
 protected:
  void SetUp() override {
    PersonnelPanelTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    MakePosts();
  }
  void MakePosts() {
    // Only the low post gets stock. The high one exists so that an officer can already hold a
    // better grade, 5 against 2.
    W().Make(post_test::kLowPost, CTokusei::kCategoryOffice, 1).grade = 2;
    W().Make(post_test::kHighPost, CTokusei::kCategoryOffice, 1).grade = 5;
    W().clanA->AddTokuseiValue(post_test::kLowPost, 2);
  }
  // Tests here use this instead of RebuildWorld(), because a new PanelWorld resets the traits and
  // the posts must be made again.
  void Rebuild() {
    RebuildWorld();
    MakePosts();
  }
  CTokusei& Post(std::int32_t id) { return W().Trait(id); }
  // The post panel at its sheet with the officer and the post chosen.
  CStrategyPostTokuseiCmdCtrl* AtSheet(CBushou* officer, std::int32_t post) {
    // The officer is the first step here and the post the second, the reverse of the teaching
    // panel.
    auto* panel = Open<CStrategyPostTokuseiCmdCtrl>(post_cmd::kCommand);
    Pick(*panel, officer);
    Press(*panel, sw::kNext);
    Pick(*panel, &Post(post));
    Press(*panel, sw::kNext);
    return panel;
  }
};

TEST_F(PostPanelTest, RefusalsAtOpenNameWhatIsMissing) {
  // Takes back the two that MakePosts() added, which leaves no post to appoint to.
  W().clanA->AddTokuseiValue(post_test::kLowPost, -2);
  auto* none = Open<CStrategyPostTokuseiCmdCtrl>(post_cmd::kCommand, false);
  EXPECT_EQ(none->GetDisabledReason(), "msg 16526") << "no post in stock";
  Settle(*none);
  Rebuild();
  // Every officer holds a higher post than the one in stock.
  for (CBushou* officer : {W().groom, W().learner, W().heir})
    officer->SetTokusei(post_test::kHighPost, 1);
  // Covers officers the rules world itself brought, since one officer without a better post would
  // be enough to open the panel. The lord is left out because the list does not offer him.
  for (auto it = W().clanA->BushouBegin(0); it != W().clanA->BushouEnd(0); ++it)
    if (*it != W().lord) (*it)->SetTokusei(post_test::kHighPost, 1);
  auto* nobody = Open<CStrategyPostTokuseiCmdCtrl>(post_cmd::kCommand, false);
  EXPECT_EQ(nobody->GetDisabledReason(), "msg 16527") << "nobody can take it";
}

TEST_F(PostPanelTest, WhileTheLordsBaseIsInAnEngagementPostsAndBanishmentAreRefused) {
  struct Case {
    const char* name;
    std::int32_t command;
  };
  for (const Case& c :
       {Case{"posts", post_cmd::kCommand}, Case{"banishment", tsuihou_cmd::kCommand}}) {
    SCOPED_TRACE(c.name);
    Rebuild();
    // The lord sits at base A, so an engagement there is one at the lord's base.
    W().world_.Contract().JoinKaisen(W().baseA, 0);
    auto* engaged = Open<CStrategyBaseWizardCmdCtrl>(c.command, false);
    EXPECT_EQ(engaged->GetDisabledReason(), "msg 16432");
    EXPECT_FALSE(engaged->IsRunning()) << "nothing opens";
    // The new world has no engagement, so the same command opening now shows that the engagement
    // alone caused the refusal.
    Rebuild();
    EXPECT_FALSE(Open<CStrategyBaseWizardCmdCtrl>(c.command)->IsUnavailable())
        << "the same world out of the engagement";
  }
}

TEST_F(PostPanelTest, APostHoldersOldPostGoesBackSoTheStockStays) {
  // The learner has no post: one leaves the stock of 2, nothing returns, and the sheet reads 2 and
  // 1.
  auto* fresh = AtSheet(W().learner, post_test::kLowPost);
  ASSERT_NE(Sheet(*fresh), nullptr);
  EXPECT_EQ(LabelText(*fresh, post_cmd::kStockNow), "2");
  EXPECT_EQ(LabelText(*fresh, post_cmd::kStockAfter), "1");
  EXPECT_EQ(LabelText(*fresh, post_cmd::kPostNow), "-");
  EXPECT_EQ(LabelText(*fresh, post_cmd::kPostAfter), Post(post_test::kLowPost).GetName());
  Rebuild();
  // Grade 1 lies below the low post's grade 2, so the groom, who holds this one, can still be
  // offered the low post.
  W().Make(62, CTokusei::kCategoryOffice, 1).grade = 1;
  W().groom->SetTokusei(62, 1);
  auto* holder = AtSheet(W().groom, post_test::kLowPost);
  ASSERT_NE(Sheet(*holder), nullptr);
  EXPECT_EQ(LabelText(*holder, post_cmd::kPostNow), Post(62).GetName());
  // One post goes out and his old one comes in, 2 - 1 + 1 = 2. The label totals all posts; the
  // stocks checked below show the exchange per post.
  EXPECT_EQ(LabelText(*holder, post_cmd::kStockAfter), LabelText(*holder, post_cmd::kStockNow));
  Press(*holder, sw::kExecute);
  EXPECT_EQ(W().groom->HasTokusei(post_test::kLowPost), 1);
  EXPECT_EQ(W().groom->HasTokusei(62), 0);
  EXPECT_EQ(W().clanA->GetTokuseiValue(62), 1) << "the old post went back";
  EXPECT_EQ(W().clanA->GetTokuseiValue(post_test::kLowPost), 1);
}

TEST_F(PostPanelTest, TheSheetShowsTheLoyaltyMarksOfTheScoresNowAndAfter) {
  // The marks' catalogue row, so that the pictures keep the ids they are given.
  const list_pictures::scoped_list_pictures pictures;
  ASSERT_TRUE(pictures.IsMounted());
  auto* panel = AtSheet(W().learner, post_test::kLowPost);
  CPersonnelSheet* sheet = Sheet(*panel);
  ASSERT_NE(sheet, nullptr);
  const std::vector<std::int32_t> marks = {29287, 29289, 29290};
  for (const auto& [picture, label] : {std::pair{post_cmd::kMarkNow, post_cmd::kLoyaltyNow},
                                       std::pair{post_cmd::kMarkAfter, post_cmd::kLoyaltyAfter}}) {
    const picture_widget* mark = sheet->Picture(picture);
    EXPECT_FALSE(mark->HasState(widget_state::kHidden)) << picture;
    const std::string score = LabelText(*panel, label);
    ASSERT_FALSE(score.empty()) << label;
    // The expected mark is computed from the score printed beside it, so picture and text cannot
    // drift apart unnoticed.
    EXPECT_EQ(mark->GetImageId(), GetLoyaltyMarkMessageId(W().learner, std::stoi(score)))
        << "the mark of the score beside it";
    EXPECT_EQ(std::count(marks.begin(), marks.end(), mark->GetImageId()), 1);
  }
  // The mark reads the score less the officer's loyalty offset: one above the score puts
  // it under the red border (-1 in the parameter file), none at all over the blue one (5).
  const std::int32_t score = std::stoi(LabelText(*panel, post_cmd::kLoyaltyNow));
  // Keeps score + 1, the offset written next, at 15 or less.
  ASSERT_LT(score, 15);
  W().learner->SetFlagField(32, 4, score + 1);
  // The sheet does not follow a change made directly on the officer, so it is told to read him
  // again.
  sheet->RefreshInfo();
  EXPECT_EQ(sheet->Picture(post_cmd::kMarkNow)->GetImageId(), 29289) << "red";
  // With the offset at 0 the mark reads the score itself, so blue can only be expected from 5
  // upward.
  if (score >= 5) {
    W().learner->SetFlagField(32, 4, 0);
    sheet->RefreshInfo();
    EXPECT_EQ(sheet->Picture(post_cmd::kMarkNow)->GetImageId(), 29287) << "blue";
  }
}

TEST_F(PostPanelTest, AtTheTraitLimitTheFirstExecuteOffersTheTraitsAndTheSecondAsks) {
  W().HoldFillers(W().learner, 20);
  // Answers with the first trait offered. It is made after the world so that it forwards to the
  // world's presentation, which goes on recording boxes and questions.
  post_test::TraitChoicePresentation choice(0);
  auto* panel = AtSheet(W().learner, post_test::kLowPost);
  ASSERT_NE(Sheet(*panel), nullptr);
  // Cleared so that the last box read below comes from this Execute.
  W().ui.boxes.clear();
  Press(*panel, sw::kExecute);
  EXPECT_TRUE(panel->IsRunning()) << "not appointed yet";
  EXPECT_EQ(W().learner->HasTokusei(post_test::kLowPost), 0);
  ASSERT_FALSE(W().ui.boxes.empty());
  EXPECT_EQ(W().ui.boxes.back().first, "msg 16485");
  ASSERT_FALSE(choice.offered.empty());
  const CTokusei* given = choice.offered.front();
  // The first Execute has only stored the answer; the officer keeps the trait until the second
  // one.
  EXPECT_EQ(panel->GetRequest().deletedTrait, given);
  W().ui.questions.clear();
  Press(*panel, sw::kExecute);
  EXPECT_EQ(W().ui.questions, (std::vector<std::int32_t>{18776}));
  EXPECT_EQ(W().learner->HasTokusei(post_test::kLowPost), 1);
  EXPECT_EQ(W().learner->HasTokusei(given->GetIndex()), 0) << "the trait given up is gone";
  EXPECT_FALSE(panel->IsRunning());
}

TEST_F(PostPanelTest, TheLordTakesNoPostLoyaltyValue) {
  const CTokusei* post = &Post(post_test::kLowPost);
  // For the lord the preview returns his present score, whatever the post.
  EXPECT_EQ(CStrategyPostTokuseiCmdCtrl::LoyaltyAfter(W().lord, post), W().lord->GetLoyaltyScore());
  TokuseiRequest request;
  request.traits.push_back(post);
  request.officers.push_back(W().lord);
  const std::int8_t before = W().lord->chuuseiFactors[1];
  // Applied without the panel, because its list would not offer the lord. He gets the post, but
  // loyalty factor 1 stays as it was.
  ASSERT_TRUE(ApplyPostAppointment(request));
  EXPECT_EQ(W().lord->HasTokusei(post_test::kLowPost), 1);
  EXPECT_EQ(W().lord->chuuseiFactors[1], before);
  std::vector<CBushou*> candidates;
  ListPostCandidates(W().clanA, candidates);
  EXPECT_EQ(std::count(candidates.begin(), candidates.end(), W().lord), 0)
      << "the list offers the lord no post";
}

TEST_F(PostPanelTest, AnAppointmentThroughThePanelLeavesTheWorldTheBuiltOneLeaves) {
  // Starts the panel's run from the same Rebuild() as the executor's run, so the two worlds are
  // made in the same way.
  Rebuild();
  const RunResult before = TakeResult();
  auto* panel = AtSheet(W().learner, post_test::kLowPost);
  Press(*panel, sw::kExecute);
  EXPECT_FALSE(panel->IsRunning());
  const RunResult byPanel = TakeResult();
  Rebuild();
  TokuseiRequest request;
  // Post and officer are looked up again, as those used by the panel went with the old world.
  request.traits.push_back(&Post(post_test::kLowPost));
  request.officers.push_back(W().learner);
  ASSERT_TRUE(ApplyPostAppointment(request));
  const RunResult byExecutor = TakeResult();
  // Shows that the appointment changed the world, without which the equality below would prove
  // nothing.
  EXPECT_NE(fixtures::SummarizeBodyDifferences(before.image, byPanel.image), "");
  EXPECT_EQ(fixtures::SummarizeBodyDifferences(byExecutor.image, byPanel.image), "");
  EXPECT_EQ(byPanel.log, byExecutor.log);
}

// ---- banishment

class BanishmentPanelTest : public PersonnelPanelTest {
 protected:
  // Officer 52 commands corps 11 alone: nobody else could command it.
  CBushou* MakeCommander() {
    CBushou* commander = W().Serve(52, W().baseA2);
    W().corpsA2->SetCommander(commander);
    return commander;
  }
  // Makes the officer the marriage link of another clan by setting that clan's side of the
  // relation. Clan 2 is the rules world's clan B and is used as it is; another id is made valid
  // first.
  CSeiryoku* LinkClan(std::int32_t id, CBushou* link) {
    CSeiryoku* clan = id == 2 ? W().clanB : &W().world_.Seiryoku(id);
    if (id != 2) W().world_.MakeSeiryokuValid(clan);
    clan->GetRelation(W().clanA->GetIndex())->engumiBushou = link;
    return clan;
  }
  // The officers ticked on the page, then Next.
  void Choose(CStrategyBaseWizardCmdCtrl& panel, std::initializer_list<CBushou*> officers) {
    // A click on a chosen row clears it, so an officer must not appear twice in the list.
    for (CBushou* officer : officers) Pick(panel, officer);
    Press(panel, sw::kNext);
  }
  // Unlike Listed(), returns only the chosen rows, which shows whether a refusal left the
  // selection alone.
  static std::vector<void*> Chosen(CStrategyBaseWizardCmdCtrl& panel) {
    std::vector<void*> chosen;
    if (auto* page = dynamic_cast<CStrategySelListPage*>(panel.GetPage()))
      page->GetSelection(&chosen);
    return chosen;
  }
};

TEST_F(BanishmentPanelTest, TheListPutsCorpsCommandersLast) {
  // Made before the panel opens, so that the candidate list already finds him in command.
  CBushou* commander = MakeCommander();
  auto* panel = Open<CStrategyTsuihouCmdCtrl>(tsuihou_cmd::kCommand);
  const std::vector<CBushou*> expected = CollectTsuihouCandidates(W().clanA);
  const std::vector<void*> listed = Listed(*panel);
  // The page must show the collector's order unchanged, so the commander's last place is a
  // property of the collector and not of the page.
  EXPECT_EQ(listed, std::vector<void*>(expected.begin(), expected.end()));
  ASSERT_FALSE(listed.empty());
  EXPECT_EQ(listed.back(), commander);
  EXPECT_EQ(std::count(listed.begin(), listed.end(), W().lord), 0) << "never the lord";
}

TEST_F(BanishmentPanelTest, EachQuestionsNoKeepsTheOfficerPageAndItsSelection) {
  struct Case {
    const char* name;
    std::int32_t question;
    // 0 the last possible commander, else the groom as the marriage link of that many clans.
    std::int32_t linkedClans;
  };
  const Case cases[] = {
      {"the last possible commander", 18810, 0},
      {"one clan's marriage link", 18842, 1},
      {"several clans' marriage link", 18843, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RebuildWorld();
    CBushou* officer = c.linkedClans == 0 ? MakeCommander() : W().groom;
    // The two conditions add up: one link ties clan 2, two links tie clans 2 and 7.
    if (c.linkedClans >= 1) LinkClan(2, W().groom);
    if (c.linkedClans >= 2) LinkClan(7, W().groom);
    auto* panel = Open<CStrategyTsuihouCmdCtrl>(tsuihou_cmd::kCommand);
    W().ui.questions.clear();
    // Only the question under test is refused, so another one asked on the way would not stop the
    // step.
    W().ui.refused = {c.question};
    Choose(*panel, {officer});
    EXPECT_EQ(W().ui.questions.back(), c.question);
    EXPECT_EQ(panel->GetStep(), 0) << "the officer page stays";
    EXPECT_EQ(Chosen(*panel), std::vector<void*>{officer});
    // The selection stays on the page, but the request is not filled until the questions have been
    // answered yes.
    EXPECT_TRUE(panel->GetRequest().officers.empty());
    W().ui.refused.clear();
    Press(*panel, sw::kNext);
    EXPECT_EQ(panel->GetStep(), tsuihou_cmd::kConfirmStep) << "yes moves on";
  }
}

TEST_F(BanishmentPanelTest, TheSheetCountsAsTheBuiltCountsAndTheWorldAfterAgrees) {
  const TsuihouCounts before = CountTsuihouBefore(W().clanA);
  auto* panel = Open<CStrategyTsuihouCmdCtrl>(tsuihou_cmd::kCommand);
  Choose(*panel, {W().groom, W().heir});
  ASSERT_NE(Sheet(*panel), nullptr);
  // Computed from the request the panel built, so the sheet's labels are compared with the
  // counting rule and the fixed differences below check the rule itself.
  const TsuihouCounts after = CountTsuihouAfter(W().clanA, panel->GetRequest());
  EXPECT_EQ(LabelText(*panel, tsuihou_cmd::kOfficersBefore), std::to_string(before.officers));
  EXPECT_EQ(LabelText(*panel, tsuihou_cmd::kKinBefore), std::to_string(before.kin));
  EXPECT_EQ(LabelText(*panel, tsuihou_cmd::kTreasuresBefore), std::to_string(before.treasures));
  EXPECT_EQ(LabelText(*panel, tsuihou_cmd::kOfficersAfter), std::to_string(after.officers));
  EXPECT_EQ(LabelText(*panel, tsuihou_cmd::kKinAfter), std::to_string(after.kin));
  EXPECT_EQ(LabelText(*panel, tsuihou_cmd::kTreasuresAfter), std::to_string(after.treasures));
  EXPECT_EQ(after.officers, before.officers - 2);
  EXPECT_EQ(after.kin, before.kin - 1) << "the heir is the lord's kin";
  // Treasure 1, held by the groom, goes to the clan when he leaves.
  EXPECT_EQ(after.treasures, before.treasures + 1) << "the groom's treasure stays";
  EXPECT_EQ(Sheet(*panel)->SheetSpeaker(), GetBushou(kFallbackBushouId))
      << "the fallback officer advises";
  EXPECT_NE(Sheet(*panel)->SheetSpeaker(), PickBestOfficer(W().corpsA, nullptr));
  Press(*panel, sw::kExecute);
  EXPECT_FALSE(panel->IsRunning());
  // Counts the world as it stands, so run after Execute it gives the real result to set against
  // the prediction.
  const TsuihouCounts now = CountTsuihouBefore(W().clanA);
  EXPECT_EQ(now.officers, after.officers);
  EXPECT_EQ(now.kin, after.kin);
  EXPECT_EQ(now.treasures, after.treasures);
}

TEST_F(BanishmentPanelTest, ABanishmentThroughThePanelLeavesTheWorldTheBuiltOneLeaves) {
  RebuildWorld();
  // Ties the groom to clan 2, so that the run includes a question as well as the banishment.
  LinkClan(2, W().groom);
  const RunResult before = TakeResult();
  auto* panel = Open<CStrategyTsuihouCmdCtrl>(tsuihou_cmd::kCommand);
  Choose(*panel, {W().groom, W().learner});
  Press(*panel, sw::kExecute);
  EXPECT_FALSE(panel->IsRunning());
  const RunResult byPanel = TakeResult();
  // Copied before RebuildWorld(), because the recording presentation is part of the world and goes
  // with it.
  const std::vector<std::int32_t> asked = W().ui.questions;
  RebuildWorld();
  // The link is not part of PanelWorld, so it is set again to give both runs the same start.
  LinkClan(2, W().groom);
  TsuihouRequest request;
  W().ui.questions.clear();
  // Fills the request while asking the questions, the part the panel's Next plays. Its questions
  // must equal those the panel asked, in the same order, before the banishment is carried out.
  ASSERT_TRUE(ConfirmTsuihouOfficers(W().corpsA, request, {W().groom, W().learner}));
  EXPECT_EQ(W().ui.questions, asked);
  ExecuteBanishment(request, W().corpsA);
  const RunResult byExecutor = TakeResult();
  EXPECT_NE(fixtures::SummarizeBodyDifferences(before.image, byPanel.image), "");
  EXPECT_EQ(fixtures::SummarizeBodyDifferences(byExecutor.image, byPanel.image), "");
  EXPECT_EQ(byPanel.log, byExecutor.log);
}

}  // namespace
