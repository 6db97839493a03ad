// The castle renovation panel over a HUD screen at 1280 x 720 and a fixture world (a base of
// the player's lord corps with walls design 16 installed and design 17 to follow it), its
// steps driven through the panel's own operations and settled by frames of the manual clock:
// the same base picked again keeps the design and officers and another clears them, the
// pages' previews leave the world as it was and the renovation it issues equals the one the
// built function issues, the confirmation page's value rows, and the recommendation.
#include "game/screens/command/panels/domestic/kaishuu_cmd_ctrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fixtures/world/checks/save_anatomy.h"
#include "fixtures/world/doubles/game_rules_double.h"
#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/map/town_builder.h"
#include "fixtures/world/test_world.h"
#include "game/command/domestic/kaishuu_candidates.h"
#include "game/command/domestic/kaishuu_order.h"
#include "game/save/archive.h"
#include "game/save/system_config.h"
#include "game/save/world_file_manager.h"
#include "game/screens/command/panels/domestic/kaishuu_base_info_panel.h"
#include "game/screens/command/panels/domestic/kaishuu_condition_page.h"
#include "game/screens/command/panels/domestic/kaishuu_confirm_page.h"
#include "game/screens/command/panels/domestic/kaishuu_design_page.h"
#include "game/screens/command/strategy_cmd_ctrl.h"
#include "game/screens/command/wizard/strategy_sel_widgets.h"
#include "game/screens/command/wizard/strategy_wizard_page.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/meirei_registry.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/shared_record_transfer.h"
#include "game/world/turn/game_state.h"
#include "tests/game/screens/command/wizard/wizard_hud_fixture.h"

namespace {

namespace sw = strategy_wizard;

namespace kpt = kaishuu_panel;

// Index of the walls both as a base's design slot and as a design's category. The tests also use 0
// for the keep and 6 for the facilities.
constexpr std::int32_t kPanelWalls = 2;

// Builds a small world, opens the renovation panel on it and drives the panel by its setters and
// button handlers. A test normally calls Open, then WalkToConfirmation or single setters, with
// Settle after each step so that the next page exists before it is read. Changes to designs or
// orders that a page should show are made before that page is opened.
class KaishuuPanelTest : public wizard_test::WizardHudTest {
 protected:
  // A skip or fatal failure in the base SetUp returns from that function alone, so it is tested
  // here before the world and the panel are built on a fixture that may lack its screen.
  void SetUp() override {
    WizardHudTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The world comes before the panel, so the player, corps and bases are in place when the panel
    // is created and initialised.
    BuildWorld();
    panel_ = new CStrategyKaishuuCmdCtrl(screen_);
    panel_->Initialize();
  }
  // The same world every time it is built.
  void BuildWorld() {
    // The order of the steps below matters: the clan is made valid before the corps that joins it,
    // the corps before the castles that become its members, and the castles before the officers
    // who live in them.
    InstallMeireiManager();
    world_.World().Clear();
    CGameDate today;
    today.Set(1560, 5, 1, 0);
    world_.StartGame(today);
    for (std::int32_t i = 0; i < CGameState::kDelegationSettings; ++i)
      world_.GameState().SetDelegationSetting(i, 0);
    // The recommendation test sets this flag and then finds the Auto button disabled. Clearing it
    // here is what lets the other tests open with the button enabled.
    world_.GameState().SetHelpFlag(kpt::kRecommendedHelpBit, false);
    // The same cap of 20 points at each of the four levels. It is the maximum the gauge tests
    // expect, and with 10 points a cell it leaves two cells unhidden.
    for (const ParamId id :
         {ParamId::COST_H07ZV_HONJOU_HIRAJIRO_MAX_LV0, ParamId::COST_H07ZV_HONJOU_HIRAJIRO_MAX_LV1,
          ParamId::COST_H07ZV_HONJOU_HIRAJIRO_MAX_LV2, ParamId::COST_H07ZV_HONJOU_HIRAJIRO_MAX_LV3})
      params_.Set(id, 20);
    // Six workers are taken by a renovation, which is why the confirmation page shows 100 before
    // and 94 after.
    params_.Set(ParamId::H07NUMWOKER_CMDNAISEIKAISHUU, 6)
        .Set(ParamId::TAIKYUU_H07_HONJOU_MAX_LV0, 1000);
    player_ = &world_.Seiryoku(6);
    world_.MakeSeiryokuValid(player_);
    player_->SetPlayer(true);
    corps_ = world_.Record<CGundan>(30);
    world_.MakeGundanValid(corps_, player_);
    player_->AddGundan(corps_, false);
    // Gold 10000 and 100 free workers are the starting values of the confirmation rows. With next_
    // costing 300 gold, both castles can be renovated in turn without running short.
    corps_->SetGold(10000);
    corps_->SetFreeWorkers(100);
    base_ = Castle(20);
    other_ = Castle(21);
    world_.GameState().SetPlayerGundan(corps_);
    corps_->SetHeadquarters(base_);
    // One officer lives at each castle. WalkToConfirmation relies on this pairing and looks
    // officer 11 up by id, since no member keeps him.
    leader_ = Officer(10, base_);
    Officer(11, other_);
    // Design 16 costs no gold and 2 points; design 17 costs 300 gold and 5 points and names 16 as
    // the one it follows. With 16 installed on both castles, 17 is the renovation on offer for the
    // walls.
    walls_ = Design(16, 1, 0, 2, -1);
    next_ = Design(17, 2, 300, 5, 16);
    base_->SetDesign(kPanelWalls, walls_);
    other_->SetDesign(kPanelWalls, walls_);
  }
  // Places a castle of the player and ties it to the corps in both directions: the base points to
  // its corps and the corps lists the base. corps_ and player_ must already be set. Level 0
  // selects the LV0 parameters.
  CKyoten* Castle(std::int32_t id) {
    CKyoten* base = world_.PlaceKyoten(id, player_);
    base->SetGundan(corps_);
    base->SetLevel(0);
    corps_->AddMemberBase(base);
    return base;
  }
  // Makes a general of the corps who is present at the base, again in both directions: the officer
  // holds his location and the base lists him as a resident. The officer page lists those at the
  // chosen base.
  CBushou* Officer(std::int32_t id, CKyoten* base) {
    CBushou* officer = &world_.Bushou(id);
    officer->SetStatus(BushouStatus::General);
    officer->SetGundan(corps_);
    officer->SetLocationKyoten(base);
    officer->SetSeiji(115);
    base->AddResident(0, officer);
    return officer;
  }
  // Fills a design record of the world in place and returns it. Grade and cost are narrowed to 8
  // bits and gold to 16, so keep them within 127 and 32767. Flags, stats and the HP bonus are left
  // alone; a test that needs them sets them afterwards, as it does for a category other than the
  // walls.
  CKaishuuDesign* Design(std::int32_t id, std::int32_t grade, std::int32_t gold, std::int32_t cost,
                         std::int32_t predecessor) {
    CKaishuuDesign* design = world_.World().GetKaishuuDesign(id);
    std::strcpy(design->name, "Walls");
    std::strcpy(design->name2, " ");
    design->category = kPanelWalls;
    design->designClass = static_cast<std::int8_t>(grade);
    design->goldCost = static_cast<std::int16_t>(gold);
    design->cost = static_cast<std::int8_t>(cost);
    design->workAmount = 90;
    // The field holds the id of the design this one follows, not of the one after it: design 17
    // stores 16 here, and -1 means it follows none.
    design->nextDesign = predecessor;
    // -1 marks an unused entry. The facilities page prints an unused extra value as "0" and an
    // unused linked kind as "OFF".
    design->extraValues[0] = design->extraValues[1] = design->extraValues[2] = -1;
    design->linkedKinds[0] = design->linkedKinds[1] = -1;
    design->requirementKind[0] = design->requirementKind[1] = -1;
    return design;
  }

  // Runs frames of 200 ms until the panel reports no transition, then one short frame more. The
  // limit of ten frames keeps a panel that never comes to rest from hanging the run; the
  // assertions that follow then see the wrong step.
  void Settle() {
    for (std::int32_t i = 0; i < 10 && panel_->GetPanelState() != strategy_cmd_ctrl::kNone; ++i)
      Frame(200);
    Frame(16);
  }
  // Step by step back, as the right click does.
  void BackTo(std::int32_t step) {
    // Bounded like Settle: at most six steps back, each settled before the step is read again. If
    // the step is still not reached, the assertion ends this helper and marks the test failed, but
    // the caller runs on.
    for (std::int32_t i = 0; i < 6 && panel_->GetStep() > step; ++i) {
      panel_->StepBack();
      Settle();
    }
    ASSERT_EQ(panel_->GetStep(), step);
  }
  // Enabling the panel is what starts the command. To open it a second time a test disables it
  // first, as the recommendation test does.
  void Open() {
    panel_->SetDisabled(false);
    Settle();
  }
  // Base, walls, design 17 and the leader: the confirmation step.
  void WalkToConfirmation(CKyoten* base) {
    // Each setter moves the wizard one step on, so the order is fixed and each is settled before
    // the next. The officer must be one who lives at the given base. The helper does not check
    // where it ends; callers test for kConfirmStep.
    panel_->SetBase(base);
    Settle();
    panel_->SetPartCategory(kPanelWalls);
    Settle();
    panel_->SetDesign(next_);
    Settle();
    panel_->SetOfficers({base == base_ ? leader_ : &world_.Bushou(11)});
    Settle();
  }
  static std::vector<std::uint8_t> SaveWorld() { return fixtures::CaptureWorldBody().bytes; }
  // Takes the bytes by value and moves them on, so a caller that passes a named vector keeps its
  // copy and can load the same world again.
  static void LoadWorld(std::vector<std::uint8_t> bytes) {
    ASSERT_TRUE(fixtures::LoadWorldBody(std::move(bytes)));
  }
  // Walks all orders in the registry and counts those of the renovation kind, passing over null
  // entries.
  static std::int32_t CountRenovations() {
    std::int32_t n = 0;
    GetWorld()->GetMeireiRegistry()->ForEach([&n](CMeirei* order) {
      if (order != nullptr && order->GetKind() == CMeireiKaishuu::kKind) ++n;
    });
    return n;
  }

  // Members are destroyed in reverse order, so the parameter override and the doubles declared
  // below go before the world they were set up beside.
  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  fixtures::GameRulesDouble rules_;
  fixtures::KyotenRuleServicesDouble services_;
  fixtures::KyotenSourcesDouble sources_;
  CStrategyKaishuuCmdCtrl* panel_ = nullptr;
  CSeiryoku* player_ = nullptr;
  CGundan* corps_ = nullptr;
  // These pointers refer to records of world_. The test that loads a saved world goes on using
  // them afterwards, so it relies on a load refilling the same objects.
  CKyoten* base_ = nullptr;
  CKyoten* other_ = nullptr;
  CBushou* leader_ = nullptr;
  CKaishuuDesign* walls_ = nullptr;
  CKaishuuDesign* next_ = nullptr;
};

TEST_F(KaishuuPanelTest, OpeningListsTheBasesAndStartsOnTheMap) {
  Open();
  ASSERT_TRUE(panel_->IsRunning());
  EXPECT_FALSE(panel_->IsUnavailable()) << panel_->GetDisabledReason();
  EXPECT_EQ(panel_->GetStep(), 0);
  EXPECT_TRUE(panel_->IsMapInputActive());
  // Candidates are bases with something to renovate, affordable ones those the corps can also pay
  // for. Here both lists hold both castles, as 10000 gold covers the 300 of design 17.
  EXPECT_EQ(panel_->GetCandidateBases().size(), 2u);
  EXPECT_EQ(panel_->GetAffordableBases().size(), 2u);
  EXPECT_EQ(panel_->GetPartCategory(), kaishuu::kNoCategory);
  EXPECT_TRUE(panel_->GetProgressBar()->IsAutoButtonEnabled());
  // The map pick accepts the candidates and names why another clan's castle is refused.
  EXPECT_TRUE(panel_->CheckBase(base_, true));
  CSeiryoku* rival = &world_.Seiryoku(7);
  world_.MakeSeiryokuValid(rival);
  // Emptied so that the last message read below can come only from the refused pick.
  presentation_.messages.clear();
  EXPECT_FALSE(panel_->CheckBase(world_.PlaceKyoten(22, rival), true));
  ASSERT_FALSE(presentation_.messages.empty());
  EXPECT_EQ(presentation_.messages.back().msgId, 17569);
}

TEST_F(KaishuuPanelTest, TheSameBaseAgainKeepsDesignAndOfficersAnotherClearsThem) {
  Open();
  WalkToConfirmation(base_);
  ASSERT_EQ(panel_->GetStep(), kpt::kConfirmStep);
  ASSERT_NE(dynamic_cast<CKaishuuConfirmPage*>(panel_->GetPage()), nullptr);
  // The term is compared with the rule's own function rather than a literal. The next check rules
  // out that both are merely zero.
  EXPECT_EQ(panel_->GetTerm(), CalcKaishuuDays({leader_}, next_));
  EXPECT_GT(panel_->GetTerm(), 0);
  EXPECT_EQ(panel_->GetCost(), 300);

  // Going back to the map step does not drop the selection by itself; the base picked next decides
  // whether it stays.
  BackTo(0);
  panel_->SetBase(base_);
  Settle();
  EXPECT_EQ(panel_->GetDesign(), next_);
  EXPECT_EQ(panel_->GetOfficers().size(), 1u);
  EXPECT_EQ(panel_->GetPartCategory(), kPanelWalls);

  BackTo(0);
  // The new base differs from the stored one, so design and officers are emptied and the wizard
  // stands at the part step with nothing chosen.
  panel_->SetBase(other_);
  Settle();
  EXPECT_EQ(panel_->GetBase(), other_);
  EXPECT_EQ(panel_->GetDesign(), nullptr);
  EXPECT_TRUE(panel_->GetOfficers().empty());
  ASSERT_EQ(panel_->GetStep(), 1);
  // Another category clears the design; the same one keeps it.
  panel_->SetPartCategory(kPanelWalls);
  Settle();
  panel_->SetDesign(next_);
  Settle();
  BackTo(1);
  panel_->SetPartCategory(kPanelWalls);
  Settle();
  EXPECT_EQ(panel_->GetDesign(), next_);
  BackTo(1);
  panel_->SetPartCategory(0);
  Settle();
  EXPECT_EQ(panel_->GetDesign(), nullptr);
}

TEST_F(KaishuuPanelTest, ThePagesShowTheCastleAndItsDesignsAndPreviewWithoutWritingTheWorld) {
  SaveWorld();  // the first save settles the shared objects' numbering
  // Taken before the panel opens and compared at the end of the test, after all the pages have
  // been shown, hovered and clicked.
  const std::vector<std::uint8_t> before = SaveWorld();
  Open();
  panel_->SetBase(base_);
  Settle();
  auto* condition = dynamic_cast<CKaishuuConditionPage*>(panel_->GetPage());
  ASSERT_NE(condition, nullptr);
  // 2 points installed of 20: cell 1 (10 points) is free, cell 3 (30) hidden.
  EXPECT_EQ(condition->GetCapacityImage(0), kaishuu_condition::kFreeCell);
  // The index counts from 0, so index 2 is the third cell. Its 30 points exceed the cap of 20,
  // while the 10 points of index 0 fit.
  EXPECT_EQ(condition->GetCapacityImage(2), kaishuu_condition::kHiddenCell);
  // The walls can be clicked because design 17 follows the installed 16.
  EXPECT_TRUE(condition->GetPart(kPanelWalls)->IsButtonEnabled());
  EXPECT_FALSE(condition->GetPart(0)->IsButtonEnabled()) << "no design of the keep";
  EXPECT_EQ(condition->GetPart(0)->GetShownName(), "Now");
  EXPECT_EQ(condition->GetPart(0)->GetCellImage(0), kaishuu_condition::kHiddenCell);
  // Hovering the walls shows their overlay over the castle (class 0, walls 16).
  condition->GetPart(kPanelWalls)->OnButtonEnter();
  EXPECT_EQ(condition->GetPart(kPanelWalls)->GetPreviewPicture(0), 29734);
  EXPECT_EQ(condition->GetPart(kPanelWalls)->GetPreviewPicture(1), 29770);
  condition->GetPart(kPanelWalls)->OnButtonLeave();
  // Leaving the button takes the overlay away again; -1 stands for no picture.
  EXPECT_EQ(condition->GetPart(kPanelWalls)->GetPreviewPicture(0), -1);
  condition->GetPart(kPanelWalls)->OnButtonEnter();
  condition->GetPart(kPanelWalls)->OnButtonClick();
  Settle();
  auto* designs = dynamic_cast<CKaishuuSelDesignWidget*>(panel_->GetPage());
  ASSERT_NE(designs, nullptr);
  CKaishuuSlotView* view = designs->GetSlotView();
  // Slots follow the designs' order within the category: 16 is in slot 0 and 17 in slot 1. The
  // walls use slots 0 to 2, so index 3 is the first that is not shown.
  EXPECT_EQ(view->GetSlotDesign(0), walls_);
  EXPECT_FALSE(view->IsSlotEnabled(0)) << "the installed design";
  EXPECT_TRUE(view->IsSlotEnabled(1));
  EXPECT_FALSE(view->IsSlotShown(3)) << "the walls have three slots";
  // The preview: 2 - 2 kept, 5 new, 5 committed of 20.
  designs->OnSlotEnter(1);
  // The thresholds are running totals, not widths. Replacing 16 leaves 2 - 2 = 0 kept, 17 raises
  // the total to 0 + 5 = 5, and with no other renovation planned the committed total stays at 5.
  const kaishuu_cost_gauge::Thresholds preview = designs->GetBaseGauge()->GetThresholds();
  EXPECT_EQ(preview.kept, 0);
  EXPECT_EQ(preview.added, 5);
  EXPECT_EQ(preview.committed, 5);
  EXPECT_EQ(preview.maximum, 20);
  // Leaving the slot ends the preview, and the gauge returns to the 2 points of the installed
  // walls.
  designs->OnSlotLeave();
  EXPECT_EQ(designs->GetBaseGauge()->GetThresholds().kept, 2);
  designs->OnSlotClick(1);
  Settle();
  ASSERT_EQ(panel_->GetStep(), kpt::kOfficerStep);
  // The officer page lists the officers at the base, may take each of them and offers Next.
  auto* officers = dynamic_cast<CStrategySelListPage*>(panel_->GetPage());
  ASSERT_NE(officers, nullptr);
  ASSERT_NE(officers->GetList(), nullptr) << "the page builds its list";
  const column_list_widget* rows = officers->GetList()->GetCurrentList();
  ASSERT_NE(rows, nullptr);
  EXPECT_GT(rows->GetRowCount(), 0);
  // The selection weight limit is at least the row count, so the list itself does not stop the
  // player from choosing all the officers.
  EXPECT_GE(rows->GetMaxSelectionWeight(), rows->GetRowCount()) << "any of them may join";
  EXPECT_EQ(panel_->GetButtonState(),
            sw::ButtonStateOfPageState(true, strategy_wizard_page::kStateNext))
      << "Next beside Back";
  panel_->SetOfficers({leader_});
  Settle();
  ASSERT_NE(dynamic_cast<CKaishuuConfirmPage*>(panel_->GetPage()), nullptr);
  EXPECT_EQ(SaveWorld(), before) << "the pages only read the world";
}

TEST_F(KaishuuPanelTest, ThePanelsRenovationEqualsTheBuiltFunctionsOnTheSameWorld) {
  SaveWorld();  // the first save settles the shared objects' numbering
  std::vector<std::uint8_t> start = SaveWorld();
  // Both runs start from the world as a load leaves it.
  LoadWorld(start);
  Open();
  WalkToConfirmation(base_);
  ASSERT_EQ(panel_->GetStep(), kpt::kConfirmStep);
  // Read before OnExecute, because executing closes the command and resets the base to null.
  const KaishuuSelection selection = panel_->GetSelection();
  EXPECT_EQ(selection.base, base_);
  EXPECT_EQ(selection.category, kPanelWalls);
  panel_->OnExecute();
  Settle();
  EXPECT_EQ(panel_->GetStep(), 0) << "the command closed";
  EXPECT_EQ(panel_->GetBase(), nullptr);
  ASSERT_EQ(CountRenovations(), 1);
  EXPECT_EQ(base_->GetPlannedDesign(kPanelWalls), next_);
  // The bytes decide whether the two runs are equal; the image taken beside them serves to
  // describe each difference if they are not.
  const std::vector<std::uint8_t> byPanel = SaveWorld();
  const fixtures::WorldBodyImage panelImage = fixtures::CaptureWorldBody();

  // The same world again, and the built function with the same request.
  LoadWorld(start);
  // The load has removed the order the panel issued. Without this the second run would start from
  // a world already under renovation.
  ASSERT_EQ(CountRenovations(), 0);
  // Must carry the same base, design, officers and category that the panel gathered, or the two
  // saved worlds would differ for a reason that is not the panel's.
  KaishuuSelection same;
  same.base = base_;
  same.design = next_;
  same.officers = {leader_};
  same.category = kPanelWalls;
  IssueKaishuuOrder(same);
  EXPECT_EQ(SaveWorld(), byPanel);
  for (const std::string& line :
       fixtures::DescribeBodyDifferences(panelImage, fixtures::CaptureWorldBody()))
    ADD_FAILURE() << line;
}

TEST_F(KaishuuPanelTest, TheConfirmationShowsTheFirstTwoChangedValuesAndTheTermWord) {
  // Three values change, but the page has room for two. They are taken in the order HP, blockade,
  // storm, so the storm value gets no row. They are set before the walk because the page fills its
  // rows when it is shown.
  next_->taikyuuBonus = 300;
  next_->SetStat(0, 25);  // blockade
  next_->SetStat(1, 5);   // storm
  Open();
  WalkToConfirmation(base_);
  auto* page = dynamic_cast<CKaishuuConfirmPage*>(panel_->GetPage());
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->GetRows().size(), 5u) << "labor, gold, term and two of the three values";
  EXPECT_EQ(page->GetRows()[3].caption, "Max HP");
  EXPECT_EQ(page->GetRows()[4].caption, "Vs. Blockade");
  // The shift falls by 32 for each value row: 74 with none, 42 with one, and 74 - 2 * 32 = 10 with
  // the two shown here.
  EXPECT_EQ(page->GetShift(), 10);
  EXPECT_EQ(page->GetRows()[0].before, "100");
  EXPECT_EQ(page->GetRows()[0].after, "94");
  // 10000 gold less the 300 of design 17.
  EXPECT_EQ(page->GetRows()[1].after, "9700");
  EXPECT_EQ(page->GetOfficerMsg(), 15864) << "three days";
  // The shifts for one and for no changed value, and the officer's words by term.
  EXPECT_EQ(kaishuu_confirm::ShiftForRows(1), 42);
  EXPECT_EQ(kaishuu_confirm::ShiftForRows(0), 74);
  // These calls pin the borders of the term: 30 days still gets the first message, 31 the second
  // and 61 the third. A term of 0 gives 0, meaning no message.
  EXPECT_EQ(kaishuu_confirm::OfficerMsgFor(2, 30), 15864);
  EXPECT_EQ(kaishuu_confirm::OfficerMsgFor(2, 31), 15865);
  EXPECT_EQ(kaishuu_confirm::OfficerMsgFor(2, 61), 15866);
  EXPECT_EQ(kaishuu_confirm::OfficerMsgFor(2, 0), 0);
  EXPECT_EQ(kaishuu_confirm::OfficerMsgFor(1, 45), 15932);
}

TEST_F(KaishuuPanelTest, ARecommendationIssuesThePlannersOrdersAndTurnsAutoOff) {
  Open();
  // The answer has to be scripted before OnAuto, which asks its question while it runs.
  presentation_.ScriptAnswer(CRecordingPresentation::kAnyQuestion, 1);
  panel_->OnAuto();
  Settle();
  // At least one, not an exact number, since the planner decides how many bases it renovates.
  EXPECT_GE(CountRenovations(), 1) << "the planner issued the renovations";
  EXPECT_TRUE(world_.GameState().TestHelpFlag(kpt::kRecommendedHelpBit));
  EXPECT_EQ(panel_->GetStep(), 0) << "the command ended";
  // Closing and opening again makes the panel read the help flag anew; the recommendation has set
  // it by now, so Auto is off.
  panel_->SetDisabled(true);
  Open();
  EXPECT_FALSE(panel_->GetProgressBar()->IsAutoButtonEnabled());
}

TEST_F(KaishuuPanelTest, APartUnderRenovationShowsTheNewDesignGlowingWithItsProgress) {
  // Both designs are called "Walls" by default. The new name lets the check below tell the planned
  // design from the installed one.
  std::strcpy(next_->name, "Stone");
  KaishuuSelection selection;
  selection.base = base_;
  selection.design = next_;
  selection.officers = {leader_};
  selection.category = kPanelWalls;
  // Issued directly, without the panel, and before Open, so the condition page finds the
  // renovation already running when it is built.
  IssueKaishuuOrder(selection);
  ASSERT_EQ(base_->GetPlannedDesign(kPanelWalls), next_);
  ASSERT_TRUE(HasRunningKaishuuOnSlot(base_, kPanelWalls));
  Open();
  panel_->SetBase(base_);
  Settle();
  auto* condition = dynamic_cast<CKaishuuConditionPage*>(panel_->GetPage());
  ASSERT_NE(condition, nullptr);
  CKaishuuConditionWidget* walls = condition->GetPart(kPanelWalls);
  EXPECT_EQ(walls->GetShownName(), "Stone");
  EXPECT_TRUE(walls->IsGlowShown());
  // The full length of the progress bar is the design's workAmount, 90 from Design.
  EXPECT_EQ(walls->GetProgressMax(), 90);
  EXPECT_FALSE(walls->IsButtonEnabled());
  // Its glow pulses with the frames, at most 133 ms a frame.
  const float phase = walls->GetPulse().GetPhase();
  // A frame of 2000 ms would advance the phase by 2.0 if taken whole; with the limit of 133 ms it
  // grows by 0.133.
  Frame(2000);
  EXPECT_NEAR(walls->GetPulse().GetPhase() - phase, 0.133f, 1e-4f);
  presentation_.messages.clear();
  walls->OnButtonEnter();
  EXPECT_TRUE(
      std::any_of(presentation_.messages.begin(), presentation_.messages.end(),
                  [](const CRecordingPresentation::Message& m) { return m.msgId == 19354; }))
      << "a renovation works on the walls";
}

TEST_F(KaishuuPanelTest, TheBasePanelListsAtMostEightFacilitiesTheClanMayBuild) {
  // Facility designs 49..58; design 50 needs the clan's unlock flag A.
  for (std::int32_t id = 49; id <= 58; ++id) {
    CKaishuuDesign* facility = Design(id, 2, 100, 1, 48);
    // Design files its records under the walls, so the category is changed to the facilities
    // afterwards.
    facility->category = 6;
  }
  world_.World().GetKaishuuDesign(50)->flags = 0x01;
  base_->SetDesign(6, world_.World().GetKaishuuDesign(49));
  Open();
  CKaishuuBaseInfoPanel* info = panel_->GetBaseInfoPanel();
  ASSERT_NE(info, nullptr);
  // Filled directly instead of by hovering a base on the map, so the test does not depend on the
  // cursor.
  info->Fill(base_);
  EXPECT_FALSE(info->HasState(widget_state::kHidden));
  const auto& rows = info->GetRows();
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[0].design->GetIndex(), 49);
  EXPECT_EQ(rows[0].style, kaishuu_base_info::kInstalledStyle);
  for (const kaishuu_base_info::FacilityRow& row : rows) EXPECT_NE(row.design->GetIndex(), 50);
  EXPECT_EQ(rows.back().design->GetIndex(), 57);
  // Another clan's base empties and hides the panel.
  CSeiryoku* rival = &world_.Seiryoku(7);
  world_.MakeSeiryokuValid(rival);
  info->Fill(world_.PlaceKyoten(22, rival));
  EXPECT_TRUE(info->HasState(widget_state::kHidden));
  EXPECT_TRUE(info->GetRows().empty());
  // It stands on the half away from the cursor.
  EXPECT_EQ(kaishuu_base_info::PlaceFor(1000, 1280, 720)[0], 50);
  // Cursor at 100, in the left half: the panel goes right, at 1280 - 50 - 402 = 828, leaving a
  // margin of 50. At 1000 it goes left, to 50.
  EXPECT_EQ(kaishuu_base_info::PlaceFor(100, 1280, 720)[0], 1280 - 50 - 402);
}

TEST_F(KaishuuPanelTest, TheFacilitiesPageListsTheDistrictsByKindAndADesignsRequirements) {
  fixtures::LayOutTown(*base_, {{4, 0, 0, true}, {4, 0, 0, true}, {4, 1, 0, true}}, {0, 0}, 8, 64);
  for (const auto& [id, name] : {std::pair{12, "Harbor"}, std::pair{20, "Market"}})
    std::strcpy(world_.World().GetShisetsu(id)->Name, name);
  // The kinds are given out of order and with 20 twice, so the rows prove both the sorting and the
  // grouping: 12 once, then 20 twice.
  base_->District(0).facility.kind = 20;
  base_->District(1).facility.kind = 12;
  base_->District(2).facility.kind = 20;
  CKaishuuDesign* facility = Design(49, 2, 100, 1, -1);
  facility->category = 6;
  // The page takes the required facility from the second linked kind; the first stays at -1.
  facility->linkedKinds[1] = 20;
  facility->extraValues[0] = 5;
  facility->extraValues[2] = 7;
  Open();
  panel_->SetBase(base_);
  Settle();
  panel_->SetPartCategory(6);
  Settle();
  auto* page = dynamic_cast<CKaishuuSelDesignWidget*>(panel_->GetPage());
  ASSERT_NE(page, nullptr);
  const auto& rows = page->GetDistrictRows();
  ASSERT_EQ(rows.size(), 2u) << "kinds in increasing order, each with its count";
  EXPECT_EQ(rows[0].kind, 12);
  EXPECT_EQ(rows[0].count, 1);
  EXPECT_EQ(rows[1].kind, 20);
  EXPECT_EQ(rows[1].count, 2);
  EXPECT_EQ(page->GetSlotView()->GetSlotDesign(7), facility);
  page->OnSlotEnter(7);
  const std::string market = world_.World().GetShisetsu(20)->GetName();
  // The first text is the linked facility's name, the other three the extra values in order. The
  // middle value is still -1 from Design and is shown as "0".
  EXPECT_EQ(page->GetRequirementTexts(), (std::array<std::string, 4>{market, "5", "0", "7"}));
  facility->linkedKinds[1] = -1;
  // The texts are built on entering a slot, so the slot is entered again after the design has
  // changed.
  page->OnSlotEnter(7);
  EXPECT_EQ(page->GetRequirementTexts()[0], "OFF");
}

TEST_F(KaishuuPanelTest, ARightReleaseOnAPageStepsBackOnlyWithItsOption) {
  CSystemOptions& options = CSystemConfig::GetInstance().GetOptions();
  // The options belong to a singleton that outlives the test, so the old value is kept and put
  // back at the end. The one assertion that can leave the test early comes before the first
  // change.
  const std::int32_t saved = options.Get(strategy_wizard::kRightClickBackOption);
  Open();
  panel_->SetBase(base_);
  Settle();
  ASSERT_EQ(panel_->GetStep(), 1);
  options.Set(strategy_wizard::kRightClickBackOption, 0);
  // With the option at 0 the release is ignored and the wizard stays on the part step; the same
  // call with 1 goes back to the map.
  panel_->GetPage()->OnRButtonUp(input_event{});
  Settle();
  EXPECT_EQ(panel_->GetStep(), 1);
  options.Set(strategy_wizard::kRightClickBackOption, 1);
  panel_->GetPage()->OnRButtonUp(input_event{});
  Settle();
  EXPECT_EQ(panel_->GetStep(), 0);
  EXPECT_TRUE(panel_->IsMapInputActive());
  options.Set(strategy_wizard::kRightClickBackOption, saved);
}

TEST_F(KaishuuPanelTest, ExecuteAndContinueStaysOpenOnlyWhileAnotherRenovationIsPossible) {
  Open();
  WalkToConfirmation(base_);
  ASSERT_EQ(panel_->GetStep(), kpt::kConfirmStep);
  EXPECT_TRUE(panel_->IsBarButtonShown(strategy_wizard::kExecuteAndContinue));
  panel_->OnExecuteAndContinue();
  Settle();
  EXPECT_EQ(CountRenovations(), 1);
  EXPECT_EQ(panel_->GetStep(), 0) << "the other castle can still be renovated";
  EXPECT_TRUE(panel_->IsRunning());
  EXPECT_TRUE(panel_->IsMapInputActive());
  // The first castle is under renovation and drops out of the candidates, leaving the other one,
  // so the command returns to the map instead of ending.
  EXPECT_EQ(panel_->GetCandidateBases().size(), 1u);
  WalkToConfirmation(other_);
  ASSERT_EQ(panel_->GetStep(), kpt::kConfirmStep);
  panel_->OnExecuteAndContinue();
  Settle();
  EXPECT_EQ(CountRenovations(), 2);
  EXPECT_TRUE(panel_->GetCandidateBases().empty());
  EXPECT_EQ(panel_->GetBase(), nullptr) << "nothing more to renovate: the command ended";
  EXPECT_FALSE(panel_->IsMapInputActive());
}

TEST_F(KaishuuPanelTest, ThePreviewOfADesignUnderRenovationCountsItsPointsOnce) {
  namespace kdp = kaishuu_design_page;
  // Walls 16 (2 points) installed, design 17 (5 points) previewed: 2 - 2 kept, 5 new.
  kaishuu_cost_gauge::Thresholds t =
      kdp::KaishuuBaseGaugeThresholds(base_, kPanelWalls, next_, true);
  EXPECT_EQ(t.kept, 0);
  EXPECT_EQ(t.added, 5);
  EXPECT_EQ(t.committed, 5);
  // With 17 already under renovation its 5 points are in the committed ones once: the walls'
  // points stay and the new ones are not added again.
  base_->SetPlannedDesign(kPanelWalls, next_, 0);
  // Kept is 2 and added 2 + 5 = 7, while committed stays at 5 rather than rising to 10. The
  // thresholds need not ascend: here added lies above committed.
  t = kdp::KaishuuBaseGaugeThresholds(base_, kPanelWalls, next_, true);
  EXPECT_EQ(t.kept, 2);
  EXPECT_EQ(t.added, 7);
  EXPECT_EQ(t.committed, 5);
  EXPECT_EQ(t.maximum, 20);
  // Without the preview the base's own points.
  t = kdp::KaishuuBaseGaugeThresholds(base_, kPanelWalls, next_, false);
  // With the last argument false the added threshold is 0, while the 5 points of the planned
  // design still count as committed.
  EXPECT_EQ(t.kept, 2);
  EXPECT_EQ(t.added, 0);
  EXPECT_EQ(t.committed, 5);
  // A design of no points replacing a dearer one frees them.
  CKaishuuDesign* plain = Design(18, 1, 0, 0, 16);
  // The plan for design 17 is withdrawn first; its 5 points would otherwise remain in the
  // committed total. What is left is 2 - 2 + 0 = 0 throughout.
  base_->SetPlannedDesign(kPanelWalls, nullptr, 0);
  t = kdp::KaishuuBaseGaugeThresholds(base_, kPanelWalls, plain, true);
  EXPECT_EQ(t.kept, 0);
  EXPECT_EQ(t.added, 0);
  EXPECT_EQ(t.committed, 0);
}

// Bases where only the plain walls could come back (no successor to pay for): candidates, none
// affordable; without workers the reason is the workers', not the gold's.
TEST_F(KaishuuPanelTest, TooFewWorkersAreTheReasonEvenWithoutAnAffordableBase) {
  base_->SetDesign(kPanelWalls, next_);
  other_->SetDesign(kPanelWalls, next_);
  // Both shortages are set up at once, no workers and little gold, so the message shows which of
  // the two is tested first.
  corps_->SetFreeWorkers(0);
  corps_->SetGold(100);
  // Called without Settle: the candidate lists and the refusal are ready as soon as the panel is
  // enabled.
  panel_->SetDisabled(false);
  EXPECT_TRUE(panel_->IsUnavailable());
  EXPECT_EQ(panel_->GetCandidateBases().size(), 2u);
  EXPECT_TRUE(panel_->GetAffordableBases().empty());
  const auto asked = [this](std::int32_t msgId) {
    return std::any_of(
        presentation_.messages.begin(), presentation_.messages.end(),
        [msgId](const CRecordingPresentation::Message& m) { return m.msgId == msgId; });
  };
  // 16891 is the message about workers and 16890 the one about gold. The second check makes sure
  // that the gold reason is not reported as well.
  EXPECT_TRUE(asked(16891));
  EXPECT_FALSE(asked(16890));
}

}  // namespace
