// The collusion panel (command 36) over the command panels' world, clan 7's bases 23..25
// within stratagem range of the player's: an officer in an army unit makes the unit the
// highlighted place; a base whose officers are refused for loyalty and discontent explains
// the higher code; the execute buttons wait for a kind; Extract swaps the deadline for the
// scheduled entry and the planned base; a target in a unit cannot be extracted; the last
// free entry of the player range ends "execute and continue" with 17359 and the next
// opening is refused with 15739; a Betray leaves the same world as the built executor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/army/butai.h"
#include "game/command/diplomacy/mitsudan_command.h"
#include "game/screens/command/panels/stratagem/naitsuu_cmd_ctrl.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/shared/info_row_widget.h"
#include "game/world/stratagems/keiryaku.h"
#include "lib/owinsys/system/random.h"
#include "tests/game/screens/command/panels/stratagem/tribe_panel_world.h"

namespace {

namespace pw = panel_wizard;
namespace sw = strategy_wizard;

// The three costs differ, so the gold left after an execution tells which kind was charged: a
// Betray takes 10000 down to 8500.
constexpr std::int32_t kCollusionFusenCost = 1000;
constexpr std::int32_t kCollusionNegaeriCost = 1500;
constexpr std::int32_t kCollusionHikinukiCost = 2000;
// Serves both as the code the question is recorded under in ui_->questions and, when put into
// ui_->refused, as the question to be answered with No.
constexpr std::int32_t kCollusionAlreadyTalking = 17247;

class NaitsuuPanelTest : public tribe_panel_test::TribePanelTest {
 protected:
  void SetUp() override {
    TribePanelTest::SetUp();
    // Loyalty and discontent are both measured against a border of 10 here. The discontent costs
    // 20, 30 and 40 differ as the gold costs do, so what an officer has left also shows the kind
    // that was played.
    params_.Set(ParamId::CHUUSEI_H07ZV_BLUE_BORDER, 10)
        .Set(ParamId::CHUUSEI_H07ZV_RED_BORDER, 10)
        .Set(ParamId::KEIRYAKU_H07ZV_JIKKOU_RANGE, 100000)
        .Set(ParamId::GAIKOU_H07_KOUSHOU_SPEED, 16)
        .Set(ParamId::KEIRYAKU_H07ZV_FUSEN_COMMAND_COST, kCollusionFusenCost)
        .Set(ParamId::KEIRYAKU_H07ZV_NEGAERI_COMMAND_COST, kCollusionNegaeriCost)
        .Set(ParamId::KEIRYAKU_H07ZV_HIKINUKI_COMMAND_COST, kCollusionHikinukiCost)
        .Set(ParamId::KEIRYAKU_H07ZV_FUSEN_HANSHIN_COST, 20)
        .Set(ParamId::KEIRYAKU_H07ZV_NEGAERI_HANSHIN_COST, 30)
        .Set(ParamId::KEIRYAKU_H07ZV_HIKINUKI_HANSHIN_COST, 40)
        .Set(ParamId::KEIRYAKU_H07ZV_FUSEN_ACTIVATE_LIMIT_DUE, 3)
        .Set(ParamId::KEIRYAKU_H07ZV_NEGAERI_ACTIVATE_LIMIT_DUE, 6);
    lordCorps_->SetHeadquarters(base_);
    // The third argument is the discontent and the fourth the loyalty. 50 covers the dearest kind
    // (40), so at a base all three kinds can be offered for this officer.
    target_ = world_.PlaceStratagemOfficer(100, Base(4), 50, 0);
  }
  // The cast is unchecked: call this only while the open panel is a collusion panel, that is,
  // after Open<CStrategyNaitsuuCmdCtrl>() has succeeded.
  CStrategyNaitsuuCmdCtrl* Collusion() const {
    return static_cast<CStrategyNaitsuuCmdCtrl*>(panel_);
  }
  // Null while another page, such as the officer list, is open, so callers test the result before
  // using it.
  CNaitsuuConfirmWidget* Confirm() const { return dynamic_cast<CNaitsuuConfirmWidget*>(Page()); }
  // Open, pick the place, choose the officer and reach the confirmation page.
  CNaitsuuConfirmWidget* ReachConfirmation(CMapObject* place, CBushou* officer) {
    Open<CStrategyNaitsuuCmdCtrl>();
    // EXPECT is used throughout because gtest's ASSERT macros cannot return from a function with a
    // result. A failed step therefore does not stop the walk, and each caller must check the
    // returned page for null.
    EXPECT_EQ(Collusion()->GetStep(), pw::kTargetStep) << Collusion()->GetDisabledReason();
    // ClickMap() takes no place of its own, so the hover has to come first to decide what is
    // clicked.
    Hover(place);
    ClickMap();
    EXPECT_EQ(Collusion()->GetStep(), pw::kOfficerStep);
    ChooseOfficers({officer});
    EXPECT_EQ(Collusion()->GetStep(), pw::kConfirmStep);
    return Confirm();
  }
  // True only if the button is shown, exists and is enabled; a false result does not tell which of
  // the three failed.
  bool ExecuteEnabled(std::int32_t button) const {
    const CCommandOptionWidget* bar = Collusion()->GetBarButton(button);
    return Collusion()->IsBarButtonShown(button) && bar != nullptr && bar->IsButtonEnabled();
  }
  static bool RowShown(const CNaitsuuConfirmWidget* page, CNaitsuuConfirmWidget::Row row) {
    return !page->InfoRow(row)->HasState(widget_state::kHidden);
  }

  CBushou* target_ = nullptr;
};

TEST_F(NaitsuuPanelTest, TheOpeningZoomsToTheStratagemRangeAndPutsUnitsFirstInTheInfoPanels) {
  KeepOneCastle();
  // Switched on beforehand so that the last check means something: the opening itself has to
  // switch the garrison page's mode off again.
  CGameViewScreen::Current()->Host().SetStratagemMode(true);
  Open<CStrategyNaitsuuCmdCtrl>();
  ASSERT_EQ(Collusion()->GetStep(), pw::kTargetStep) << Collusion()->GetDisabledReason();
  EXPECT_EQ(SettledZoomLevel(), 3) << "the zoom of the stratagem commands, not of one castle";
  EXPECT_EQ(FirstInfoPick().category, info_host::kUnitCategory);
  EXPECT_EQ(FirstInfoPick().priority, 1000);
  EXPECT_FALSE(GarrisonInStratagemMode());
}

TEST_F(NaitsuuPanelTest, AnOfficerInAUnitMakesTheUnitTheHighlightedPlace) {
  CButai* unit = world_.PlaceButai(3, rival_);
  CBushou* inUnit = world_.PlaceStratagemOfficer(101, Base(5), 60, 0);
  // The link is kept on both sides, the officer's location and the unit's list. Officer 101 was
  // placed at Base(5) first, and moving him out is what leaves that base without a highlight.
  inUnit->SetLocationButai(unit);
  unit->Officers().push_back(inUnit);
  Open<CStrategyNaitsuuCmdCtrl>();
  ASSERT_EQ(Collusion()->GetStep(), pw::kTargetStep) << Collusion()->GetDisabledReason();
  const GameList<CMapObject*>& places = Collusion()->GetHighlights();
  EXPECT_NE(std::find(places.begin(), places.end(), unit), places.end());
  EXPECT_NE(std::find(places.begin(), places.end(), Base(4)), places.end());
  EXPECT_EQ(std::find(places.begin(), places.end(), Base(5)), places.end());
  Hover(Base(4));
  EXPECT_EQ(Guide(), "msg 17206");
  EXPECT_EQ(GetUiHost().GetCursorKind(), pw::kCursorPicked);
}

TEST_F(NaitsuuPanelTest, TwoRefusedOfficersAtABaseShowTheHigherCode) {
  // Each of the two fails on one count only: this one has discontent enough but loyalty 20 over
  // the border of 10, the next has loyalty 0 but too little discontent. The codes are 2 and 3, so
  // the base must explain 3.
  world_.PlaceStratagemOfficer(102, Base(3), 50, 20);  // too loyal (2)
  world_.PlaceStratagemOfficer(103, Base(3), 10, 0);   // too little discontent (3)
  Open<CStrategyNaitsuuCmdCtrl>();
  Hover(Base(3));
  EXPECT_EQ(Guide(), "msg 17136");
  EXPECT_EQ(GetUiHost().GetCursorKind(), pw::kCursorNothingPicked);
  // With no place under the pointer the guide falls back from the refusal to the step's general
  // text.
  Hover(nullptr);
  EXPECT_EQ(Guide(), "msg 17134");
}

TEST_F(NaitsuuPanelTest, TheKindsDecideTheButtonsAndTheRows) {
  CNaitsuuConfirmWidget* page = ReachConfirmation(Base(4), target_);
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(ExecuteEnabled(sw::kExecute)) << "no kind chosen yet";
  EXPECT_FALSE(ExecuteEnabled(sw::kExecuteAndContinue));
  EXPECT_STREQ(page->Description(), "");
  for (std::int32_t kind = naitsuu::kPacify; kind <= naitsuu::kExtract; ++kind)
    EXPECT_TRUE(page->KindButton(kind)->IsEnabled()) << kind;

  page->OnKindSelected(naitsuu::kExtract);
  EXPECT_TRUE(ExecuteEnabled(sw::kExecute));
  EXPECT_TRUE(ExecuteEnabled(sw::kExecuteAndContinue));
  EXPECT_FALSE(RowShown(page, CNaitsuuConfirmWidget::kDeadline));
  EXPECT_TRUE(RowShown(page, CNaitsuuConfirmWidget::kScheduledEntry));
  EXPECT_TRUE(RowShown(page, CNaitsuuConfirmWidget::kPlannedBase));
  EXPECT_STREQ(page->Description(), "msg 17211");
  // The days are worked out from the page's choice, so a kind must have been selected before this
  // call.
  const std::int32_t entry = GetNaitsuuScheduledEntryDays(page->Choice());
  EXPECT_GT(entry, 0);
  EXPECT_EQ(entry % 2, 0) << "twice the arrival days";

  // Going back from Extract checks the other direction too: the deadline must return and both
  // extraction rows must disappear.
  page->OnKindSelected(naitsuu::kPacify);
  EXPECT_TRUE(RowShown(page, CNaitsuuConfirmWidget::kDeadline));
  EXPECT_FALSE(RowShown(page, CNaitsuuConfirmWidget::kScheduledEntry));
  EXPECT_FALSE(RowShown(page, CNaitsuuConfirmWidget::kPlannedBase));
  EXPECT_STREQ(page->Description(), "msg 17209");
}

TEST_F(NaitsuuPanelTest, TheListButtonListsEveryCandidateAndGoesWithTheMapStep) {
  world_.PlaceStratagemOfficer(101, Base(3), 60, 0);
  Open<CStrategyNaitsuuCmdCtrl>();
  ASSERT_EQ(Collusion()->GetStep(), pw::kTargetStep) << Collusion()->GetDisabledReason();
  ExpectListButtonAtItsPlace(Collusion()->GetListButton());
  // A failed ASSERT inside a helper leaves only that helper, so the test has to stop itself before
  // it clicks a button that may be missing.
  if (HasFatalFailure()) return;
  ClickListButton(Collusion()->GetListButton());
  if (HasFatalFailure()) return;
  EXPECT_EQ(Collusion()->GetStep(), pw::kOfficerStep);
  // Coming by the list skips the choice of a place, so the officer step must cope with a null
  // picked object.
  EXPECT_EQ(Collusion()->GetPickedObject(), nullptr);
  EXPECT_EQ(PageOfficers().size(), Collusion()->GetCandidates().size());
  EXPECT_GE(PageOfficers().size(), 2u) << "the officers of both bases";
  EXPECT_TRUE(Collusion()->GetListButton().GetHolder()->HasState(widget_state::kHidden));
}

TEST_F(NaitsuuPanelTest, AnOfficerUnderTheCorpsTalksIsAskedForAndNoKeepsTheOfficerList) {
  // The talks must be running before the panel opens, and with the same corps and officer, or
  // choosing him would raise no question.
  MitsudanChoice talks = BeginMitsudanChoice(lordCorps_, target_);
  ASSERT_TRUE(PickMitsudanEmissary(talks, leader_));
  ASSERT_EQ(IssueMitsudanOrder(talks), mitsudan::kStarted);
  Open<CStrategyNaitsuuCmdCtrl>();
  ASSERT_EQ(Collusion()->GetStep(), pw::kTargetStep) << Collusion()->GetDisabledReason();
  Hover(Base(4));
  ClickMap();
  ASSERT_EQ(Collusion()->GetStep(), pw::kOfficerStep);
  // Emptied so that the comparison below sees only what this one choice asks.
  ui_->questions.clear();
  ui_->refused.push_back(kCollusionAlreadyTalking);
  ChooseOfficers({target_});
  EXPECT_EQ(ui_->questions, (std::vector<std::int32_t>{kCollusionAlreadyTalking}));
  EXPECT_EQ(Collusion()->GetStep(), pw::kOfficerStep);
  EXPECT_NE(dynamic_cast<CStrategySelListPage*>(Page()), nullptr) << "the officer list stays";
  // With the refusal withdrawn the same choice is accepted, which shows that the earlier No left
  // the list usable.
  ui_->refused.clear();
  ChooseOfficers({target_});
  EXPECT_EQ(Collusion()->GetStep(), pw::kConfirmStep);
  EXPECT_NE(Confirm(), nullptr);
}

TEST_F(NaitsuuPanelTest, AnExtractionCompletesTheTutorialsStep) {
  // Step 15 has to be current before the extraction is executed; it counts as done once step 16 is
  // armed or current.
  TutorialAtStep(15);
  CNaitsuuConfirmWidget* page = ReachConfirmation(Base(4), target_);
  ASSERT_NE(page, nullptr);
  page->OnKindSelected(naitsuu::kExtract);
  Collusion()->OnExecute();
  Settle();
  EXPECT_TRUE(TutorialStepDone(15));
}

TEST_F(NaitsuuPanelTest, ATargetInAUnitCannotBeExtracted) {
  CButai* unit = world_.PlaceButai(3, rival_);
  // This moves the officer from Base(4) into the unit, so the unit is the place to pick on the way
  // to the confirmation.
  target_->SetLocationButai(unit);
  unit->Officers().push_back(target_);
  CNaitsuuConfirmWidget* page = ReachConfirmation(unit, target_);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->KindButton(naitsuu::kPacify)->IsEnabled());
  EXPECT_TRUE(page->KindButton(naitsuu::kBetray)->IsEnabled());
  EXPECT_FALSE(page->KindButton(naitsuu::kExtract)->IsEnabled());
  // A disabled kind still reacts to the pointer, and the guide line then gives the reason it is
  // refused.
  page->OnKindButtonHover(naitsuu::kExtract);
  EXPECT_EQ(Guide(), "msg 17147");
}

// The loop stops at index kPaidSlots - 2, leaving one entry for this order. The targets 2000, 2001
// and so on are all different and none is officer 100, so no entry already names target_.
TEST_F(NaitsuuPanelTest, TheLastFreeEntryEndsTheCommandAndTheNextOpeningIsRefused) {
  // Every entry of the player range but the last is taken.
  for (std::int32_t i = 0; i < keiryaku::kPaidSlots - 1; ++i)
    world_.GameState().GetPactSlot(i)->target = static_cast<std::int16_t>(2000 + i);
  CNaitsuuConfirmWidget* page = ReachConfirmation(Base(4), target_);
  ASSERT_NE(page, nullptr);
  page->OnKindSelected(naitsuu::kPacify);
  ui_->boxes.clear();
  Collusion()->OnExecuteAndContinue();
  Settle();
  EXPECT_EQ(Speech(), (std::vector<std::string>{"msg 17359"}));
  EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(), nullptr);
  ui_->boxes.clear();
  // Opened by its command number through the context, since the refusal comes before there is a
  // panel to work with.
  CStrategyCmdContext::Instance6().OpenCommand(naitsuu::kCommand);
  Settle();
  EXPECT_EQ(Speech(), (std::vector<std::string>{"msg 15739"}));
}

TEST_F(NaitsuuPanelTest, ABetrayThroughThePanelAsThroughTheExecutor) {
  Rebuild();
  // Seeded before the panel opens, so any random draw on the way to the execution would shift the
  // later ones and show up against the executor's run.
  SetRandomState(4242);
  CNaitsuuConfirmWidget* page = ReachConfirmation(Base(4), target_);
  ASSERT_NE(page, nullptr);
  page->OnKindSelected(naitsuu::kBetray);
  ui_->boxes.clear();
  Collusion()->OnExecute();
  Settle();
  // Taken before the second Rebuild(), because the trace has to keep this run's results for the
  // comparison.
  const panel_world_test::CommandTrace panel = Trace(0);
  EXPECT_EQ(panel.gold, 10000 - kCollusionNegaeriCost);
  EXPECT_EQ(panel.log, (std::vector<std::string>{"msg 17152"}));
  EXPECT_EQ(target_->hanshin, 50 - 30);
  EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(), nullptr);

  Rebuild();
  SetRandomState(4242);
  ui_->boxes.clear();
  // The kind is passed as a plain 2, which must mean the same Betray that the panel played, or the
  // two worlds would differ.
  ExecuteCollusion(lordCorps_, target_, 2);
  const panel_world_test::CommandTrace headless = Trace(0);
  // Compared inside EXPECT_TRUE so that a failure prints the short message instead of both worlds'
  // bytes.
  EXPECT_TRUE(panel.world == headless.world) << "the world bytes differ";
  EXPECT_EQ(panel.log, headless.log);
  EXPECT_EQ(panel.ledger, headless.ledger);
}

}  // namespace
