// The corps panels over fixture worlds: the delegation (its quick selections, a confirmation
// that empties the automatic bases leaving the world the built application leaves, the
// advisor by the chosen items, the choice a reopening starts from) and the headquarters move
// (unavailable while the headquarters is the only candidate, the preview page against the
// built comparison, the move through the panel leaving the world the built move leaves).
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "fixtures/world/corps/territory_row.h"
#include "fixtures/world/doubles/game_rules_double.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "game/command/base_candidates.h"
#include "game/command/strategy/honjin_command.h"
#include "game/command/strategy/inin_command.h"
#include "game/screens/command/panels/corps/headquarters_cmd_ctrl.h"
#include "game/screens/command/panels/corps/inin_cmd_ctrl.h"
#include "game/screens/hud/widgets/guide_message_bar.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/orders/kinds/officer_moves.h"
#include "game/world/records/kaihatsu_kind.h"
#include "tests/game/screens/command/panels/corps_panel_fixture.h"

namespace {

namespace ip = inin_panel;
namespace hq = headquarters_panel;
namespace sw = strategy_wizard;

// ---- delegation --------------------------------------------------------------------------

// The lord corps, led by the lord, holds main castles 20 and 21 and branch castles 22 and 24;
// 20 and 21 are managed automatically.
class IninPanelTest : public panel_test::PanelWorldTest {
 protected:
  // The panel is made once, after the base class has built the world; later BuildWorld calls keep
  // the same panel.
  void SetUp() override {
    PanelWorldTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    panel_ = MakePanel<CStrategyIninCmdCtrl>();
  }
  void ArrangeWorld() override {
    CBushou* lord = player_->GetDaimyou();
    lord->SetGundan(lordCorps_);
    lordCorps_->SetCommander(lord);
    // Assigned as a whole, so a rebuild replaces the old list. The tests rely on the order:
    // indices 0 and 1 are the main castles, 2 and 3 the branch castles.
    bases_ = {base_, MemberBase(21, lordCorps_), MemberBase(22, lordCorps_, false),
              MemberBase(24, lordCorps_, false)};
    for (CKyoten* base : {bases_[0], bases_[1]}) base->SetFlag(kKyotenDelegatedBit, 1);
  }
  // Clears every item first, so the given items become the exact set. BuildWorld also zeroes the
  // settings, so this has to be called after it.
  void SetFlags(const std::vector<std::int32_t>& items) {
    for (std::int32_t i = 0; i < kIninItems; ++i) world_.GameState().SetDelegationSetting(i, 0);
    for (std::int32_t i : items) world_.GameState().SetDelegationSetting(i, 1);
  }
  // Indices come out ascending, so the result compares directly with a sorted literal.
  std::vector<std::int32_t> Flags() {
    std::vector<std::int32_t> set;
    for (std::int32_t i = 0; i < kIninItems; ++i)
      if (world_.GameState().DelegationSettings[i] != 0) set.push_back(i);
    return set;
  }
  // Reads the bit on the bases themselves, not the panel's working set. Comparing the two shows
  // whether a choice has reached the world yet.
  std::vector<CKyoten*> AutoBases() const {
    std::vector<CKyoten*> on;
    for (CKyoten* base : bases_)
      if (base->TestFlag(kKyotenDelegatedBit)) on.push_back(base);
    return on;
  }
  void Next() {
    ClickBar(*panel_, sw::kNext);
    SettlePanel(*panel_);
  }
  // The rows the item page has chosen, as item indices.
  std::vector<std::int32_t> ChosenOnItemPage() const {
    std::vector<void*> rows;
    // With another page open the cast gives null and the result stays empty, so a test that could
    // expect an empty choice has to check the step too.
    if (auto* page = dynamic_cast<CIninItemPage*>(panel_->GetPage())) page->GetSelection(&rows);
    std::vector<std::int32_t> items;
    for (void* row : rows) items.push_back(static_cast<CIninKind*>(row)->GetKind());
    return items;
  }

  CStrategyIninCmdCtrl* panel_ = nullptr;
  std::vector<CKyoten*> bases_;
};

TEST_F(IninPanelTest, AllFortressesReplacesTheWorkingSetAndTheQuickButtonsFollowIt) {
  Open(*panel_);
  EXPECT_EQ(panel_->WorkingSet(), (std::vector<CKyoten*>{bases_[0], bases_[1]}));
  EXPECT_EQ(panel_->AutoBasesBefore(), 2);
  ClickWidget(*panel_->QuickToggle());
  Frame(16);
  ASSERT_TRUE(panel_->IsQuickFrameShown());
  ClickWidget(*panel_->QuickButton(ip::kAllFortresses));
  Frame(16);
  // The two main castles are gone from the set: the button replaces the selection and does not add
  // to it.
  EXPECT_EQ(panel_->WorkingSet(), (std::vector<CKyoten*>{bases_[2], bases_[3]}));
  EXPECT_TRUE(Said(15959));
  // A quick button is disabled while the working set already equals what it would select. With
  // only the fortresses chosen, the other two buttons can still change something.
  EXPECT_TRUE(panel_->QuickButton(ip::kAllBases)->IsEnabled());
  EXPECT_FALSE(panel_->QuickButton(ip::kAllFortresses)->IsEnabled());
  EXPECT_EQ(panel_->QuickGuideMsg(ip::kAllFortresses), 17886);
  EXPECT_TRUE(panel_->QuickButton(ip::kCancelAll)->IsEnabled());
  // From here the selection is called directly; the click path was covered by the fortress button.
  panel_->QuickSelectBases(ip::kAllBases);
  EXPECT_EQ(panel_->WorkingSet(), panel_->Candidates());
  EXPECT_FALSE(panel_->QuickButton(ip::kAllBases)->IsEnabled());
  panel_->QuickSelectBases(ip::kCancelAll);
  EXPECT_TRUE(panel_->WorkingSet().empty());
  EXPECT_FALSE(panel_->QuickButton(ip::kCancelAll)->IsEnabled());
  EXPECT_TRUE(AutoBases().size() == 2u) << "nothing reaches the world before the confirmation";
}

TEST_F(IninPanelTest, ConfirmingNoBaseTurnsEveryBaseOffAsTheBuiltApplicationDoes) {
  SetFlags({1, 5});
  Open(*panel_);
  panel_->QuickSelectBases(ip::kCancelAll);
  Next();
  ASSERT_EQ(panel_->GetStep(), ip::kItemStep);
  // The item page starts from the delegation settings in the game state, although no base is
  // chosen.
  EXPECT_EQ(ChosenOnItemPage(), (std::vector<std::int32_t>{1, 5}));
  Next();
  ASSERT_EQ(panel_->GetStep(), ip::kConfirmStep);
  auto* page = dynamic_cast<CIninConfirmPage*>(panel_->GetPage());
  ASSERT_NE(page, nullptr);
  // Both numbers are padded to three places: 2 automatic bases of 4 before, 0 of 4 after.
  EXPECT_EQ(page->ValueText(ip::kAutoBefore), std::string("  2/  4"));
  EXPECT_EQ(page->ValueText(ip::kAutoAfter), std::string("  0/  4"));
  ClickBar(*panel_, sw::kExecute);
  for (std::int32_t i = 0; i < 10 && ActiveCommand() == ip::kCommand; ++i) Frame(200);
  EXPECT_EQ(ActiveCommand(), -1);
  EXPECT_TRUE(AutoBases().empty());
  // Emptying the bases leaves the chosen items as they were.
  EXPECT_EQ(Flags(), (std::vector<std::int32_t>{1, 5}));
  const std::vector<std::uint8_t> panelWorld = SaveWorld();
  const fixtures::WorldBodyImage panelImage = fixtures::CaptureWorldBody();

  BuildWorld();
  // The rebuild has zeroed the settings, so they are set again to give the direct call the same
  // starting world as the panel had.
  SetFlags({1, 5});
  IninSelection selection;
  // Only the items are filled in, so the selection names no base, just as the panel's did after
  // cancelling all.
  selection.items = {1, 5};
  ApplyInin(lordCorps_, selection);
  EXPECT_TRUE(SaveWorld() == panelWorld) << ::testing::PrintToString(
      fixtures::DescribeBodyDifferences(panelImage, fixtures::CaptureWorldBody()));
}

TEST_F(IninPanelTest, TheAdvisorSpeaksByWhetherAChosenItemNeedsAutomaticBases) {
  // Items 0, 2, 3, 4 and 7 bring 15806, and one of them is enough. In {1, 2} it is item 2 that
  // decides, because item 1 also stands in the first row, which gives 15955; likewise 3 decides in
  // {3, 6} and 7 in {7, 11}. No item at all gives 15955 as well.
  const struct {
    std::vector<std::int32_t> items;
    std::int32_t msgId;
  } cases[] = {
      {{1, 5, 6, 8, 9, 10, 11}, 15955},
      {{}, 15955},
      {{0}, 15806},
      {{1, 2}, 15806},
      {{3, 6}, 15806},
      {{4}, 15806},
      {{7, 11}, 15806},
  };
  for (const auto& c : cases) {
    SetFlags(c.items);
    Open(*panel_);
    // The first step goes from the bases to the items, the second from the items to the
    // confirmation, with both choices left untouched.
    Next();
    Next();
    auto* page = dynamic_cast<CIninConfirmPage*>(panel_->GetPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->SpeechText(), Msg(c.msgId)) << ::testing::PrintToString(c.items);
    // No row is executed, so the loop can go on in the same world and has only the settings to
    // replace.
    panel_->OnBack();
    for (std::int32_t i = 0; i < 10 && ActiveCommand() == ip::kCommand; ++i) Frame(200);
  }
}

TEST_F(IninPanelTest, ReopeningStartsFromTheBasesAndItemsTheLastConfirmationLeft) {
  Open(*panel_);
  // Toggling flips membership in the working set: {0, 1} loses 0 and gains 3, which leaves {1, 3}.
  panel_->ToggleBase(bases_[0]);  // off
  panel_->ToggleBase(bases_[3]);  // on
  Next();
  Next();
  ClickBar(*panel_, sw::kExecute);
  for (std::int32_t i = 0; i < 10 && ActiveCommand() == ip::kCommand; ++i) Frame(200);
  EXPECT_EQ(AutoBases(), (std::vector<CKyoten*>{bases_[1], bases_[3]}));
  // Changed behind the panel's back while it is closed, so the item page can show {2, 9} only if
  // it reads the game state again on reopening.
  SetFlags({2, 9});
  Open(*panel_);
  EXPECT_EQ(panel_->WorkingSet(), (std::vector<CKyoten*>{bases_[1], bases_[3]}));
  Next();
  EXPECT_EQ(ChosenOnItemPage(), (std::vector<std::int32_t>{2, 9}));
}

TEST_F(IninPanelTest, TheItemPagesGuideSaysWhatTheItemUnderThePointerMeans) {
  const CIninKind develop(0), trade(1);
  // No item under the pointer gives the general text, whatever the flag says.
  EXPECT_EQ(IninItemGuideMsg(nullptr, false), 17868);
  // The flag tells whether the item is chosen. For item 0 it selects between two texts, 17870 when
  // chosen and 17871 when not.
  EXPECT_EQ(IninItemGuideMsg(&develop, true), 17870);
  EXPECT_EQ(IninItemGuideMsg(&develop, false), 17871) << "work done base by base";
  EXPECT_EQ(IninItemGuideMsg(&trade, false), 17872);
  SetFlags({0});
  Open(*panel_);
  Next();
  auto* page = dynamic_cast<CIninItemPage*>(panel_->GetPage());
  ASSERT_NE(page, nullptr);
  const column_list_widget* rows = page->GetList()->GetCurrentList();
  ASSERT_NE(rows, nullptr);
  const CPoint at = rows->GetAbsolutePosition();
  // Aims at the middle of the list without knowing which row is there; the hovered row is read
  // back below and the expected text worked out from it.
  PostMouse(toolkit_test::win::WM_MOUSEMOVE, at.x + rows->width / 2, at.y + rows->height / 2);
  Frame(16);
  Frame(16);
  const std::int32_t row = rows->GetHoverRow();
  ASSERT_GE(row, 0);
  const auto* item = static_cast<const CIninKind*>(rows->GetRowData(row));
  ASSERT_NE(item, nullptr);
  // Item 0 is the only one set above, so the comparison with 0 is the row's chosen state.
  EXPECT_EQ(page->GuideBar()->GetText(), Msg(IninItemGuideMsg(item, item->GetKind() == 0)));
  // This point lies off the list, so the bar has to fall back to the text for no item.
  PostMouse(toolkit_test::win::WM_MOUSEMOVE, 5, 700);
  Frame(16);
  EXPECT_EQ(page->GuideBar()->GetText(), Msg(17868));
}

// ---- headquarters ------------------------------------------------------------------------

// The player's clan 4 holds A (100, the headquarters, where the lord stands), B, C and D in a
// row (territory_row.h), all in the lord's corps; base E belongs to clan 5.
class HeadquartersPanelTest : public panel_test::PanelWorldTest {
 protected:
  void SetUp() override {
    PanelWorldTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    panel_ = MakePanel<CStrategyHeadquartersCmdCtrl>();
  }
  // The row was built on world_, so it is released before the base class takes its stage down.
  void TearDown() override {
    row_.reset();
    PanelWorldTest::TearDown();
  }
  // Replaces the base class's world without calling it, so ArrangeWorld does not run and player_,
  // otherCorps_, base_ and leader_ stay null here. The tests use row_, bases_ and lordCorps_
  // instead.
  void BuildWorld() override {
    row_.reset();
    world_.ClearWorld();
    GetKinLedger().Clear();
    row_.emplace(world_, 5, 4);
    // Returns from BuildWorld only. The HasFatalFailure check in SetUp then keeps the panel from
    // being made on a half-built world.
    ASSERT_TRUE(row_->built);
    // Every pointer into the row is fetched again on each build, so tests may use lordCorps_ and
    // bases_ after a rebuild.
    lordCorps_ = row_->lordCorps;
    bases_ = row_->bases;
    lordCorps_->SetCommander(row_->lord);
    world_.GameState().SetPlayerGundan(lordCorps_);
    // The radius is derived from the map, not fixed: the x distance from A to B plus 1, so a
    // distance of 10 gives 11 and a neighbour that far away is still within it.
    const std::int32_t step = bases_[1]->GetPosition().x - bases_[0]->GetPosition().x;
    params_.Set(ParamId::H07_GUNDAN_RADIUS, step + 1).Set(ParamId::H07_GUNDAN_RADIUS_2, 5);
  }
  // The hovered reference decides the base; Refresh makes the picker take it up before the click.
  void Pick(CKyoten* base) {
    CEntityRef ref;
    ref.SetKyoten(base);
    screen_->Tracker().SetHovered(ref);
    panel_->Picker()->Refresh();
    panel_->Picker()->Click();
    SettlePanel(*panel_);
  }
  // Null until a base has been picked and the preview step is open.
  CHeadquartersPreviewPage* Preview() const {
    return dynamic_cast<CHeadquartersPreviewPage*>(panel_->GetPage());
  }
  void CloseCommand() {
    for (std::int32_t i = 0; i < 10 && ActiveCommand() == hq::kCommand; ++i) Frame(200);
  }

  // As members, this override and the two doubles below exist before SetUp runs, so they are in
  // place when the first world is built.
  fixtures::ParamOverride params_;
  fixtures::KyotenSourcesDouble sources_;
  fixtures::GameRulesDouble rules_;
  // Optional, so that BuildWorld can drop the old row before clearing the world and construct a
  // new one in place.
  std::optional<fixtures::TerritoryRow> row_;
  std::vector<CKyoten*> bases_;
  CStrategyHeadquartersCmdCtrl* panel_ = nullptr;
};

TEST_F(HeadquartersPanelTest, WithTheHeadquartersAsTheOnlyCandidateTheCommandSays15884) {
  CGundan* second = AllocClanGundan(row_->clan, false);
  second->SetActive(true);
  // Each base changes corps on all sides: out of the old corps' list, its own corps pointer, into
  // the new corps' list. Changing only the pointer would leave the lists at odds with it. The
  // lord's corps keeps just A, its headquarters.
  for (CKyoten* base : {bases_[1], bases_[2], bases_[3]}) {
    lordCorps_->RemoveMemberBase(base);
    base->SetGundan(second);
    second->AddMemberBase(base);
  }
  Open(*panel_);
  EXPECT_EQ(panel_->GetDisabledReason(), "msg 15884");
  EXPECT_TRUE(Said(15884)) << "the best officer speaks the reason";
  EXPECT_EQ(panel_->GetPage(), nullptr) << "no step page opens";
}

TEST_F(HeadquartersPanelTest, ThePreviewPageShowsTheBuiltComparisonAndItsAdvice) {
  row_->ResideAt(40, bases_[0]);
  row_->ResideAt(42, bases_[3]);
  // An officer on his way from D (left outside control) to A (kept by the lord's corps).
  CMeireiIdou move;
  // The order sets out from D and targets A.
  move.SetKyoten(bases_[3]);
  CEntityRef to;
  to.SetKyoten(bases_[0]);
  move.AddTarget(to);
  // The list now holds a pointer to an order on this function's stack, so it is cleared at the end
  // of the test, after both previews have used it.
  bases_[0]->AwayOrders().push_back(&move);
  Open(*panel_);
  ASSERT_EQ(panel_->GetStep(), hq::kPickStep);
  // Resting on B lights the base that would leave the lord's corps.
  CEntityRef onB;
  onB.SetKyoten(bases_[1]);
  screen_->Tracker().SetHovered(onB);
  panel_->Picker()->Refresh();
  // Hovering alone fills the preview list; no base has been clicked yet and the panel is still at
  // its pick step.
  EXPECT_EQ(panel_->Picker()->PreviewList(),
            CollectHonjinHoverBases(lordCorps_, bases_[1], nullptr));
  Pick(bases_[1]);
  ASSERT_NE(Preview(), nullptr);
  // The preview changes nothing in the world, so the same calculation made here has to agree with
  // what the page shows.
  const HonjinPreview preview = PreviewHonjinMove(lordCorps_, bases_[1]);
  // The two outside counts for the present are fixed at 0; the other rows come from the calculated
  // comparison.
  const struct {
    std::size_t label;
    std::int32_t value;
  } rows[] = {
      {hq::kLordBasesNow, preview.lordBasesNow},
      {hq::kLordBasesAfter, std::int32_t(preview.lordBasesAfter.size())},
      {hq::kLordOfficersNow, preview.lordOfficersNow},
      {hq::kLordOfficersAfter, preview.lordOfficersAfter},
      {hq::kOutsideBasesNow, 0},
      {hq::kOutsideBasesAfter, std::int32_t(preview.outsideBasesAfter.size())},
      {hq::kOutsideOfficersNow, 0},
      {hq::kOutsideOfficersAfter, preview.outsideOfficersAfter},
  };
  for (const auto& row : rows)
    EXPECT_EQ(Preview()->ValueText(row.label), std::to_string(row.value)) << row.label;
  EXPECT_EQ(Preview()->ValueText(0), std::string("Daimy\xAA Province"));
  EXPECT_EQ(Preview()->SpeechText(), std::string("msg 15967")) << "one officer left, one moving";
  // Leaves without executing, so the headquarters is still A when the panel is opened again below.
  panel_->OnBack();
  CloseCommand();
  // With a second officer the lord's corps is not left to one: the plain advice.
  row_->ResideAt(41, bases_[1]);
  Open(*panel_);
  Pick(bases_[1]);
  ASSERT_NE(Preview(), nullptr);
  // The moving order is still in A's list, so the added resident of B is what changes the advice.
  EXPECT_EQ(Preview()->SpeechText(), std::string("msg 15806"));
  panel_->OnBack();
  CloseCommand();
  bases_[0]->AwayOrders().clear();
}

TEST_F(HeadquartersPanelTest, TheMoveThroughThePanelLeavesTheWorldTheBuiltMoveLeaves) {
  row_->ResideAt(42, bases_[3]);
  Open(*panel_);
  Pick(bases_[1]);
  ASSERT_NE(Preview(), nullptr);
  ClickBar(*panel_, sw::kExecute);
  // Checked before CloseCommand runs its frames: the move is made on Execute, not when the command
  // closes.
  EXPECT_EQ(lordCorps_->GetHeadquarters(), bases_[1]);
  CloseCommand();
  EXPECT_EQ(ActiveCommand(), -1);
  const std::vector<std::uint8_t> panelWorld = SaveWorld();
  const fixtures::WorldBodyImage panelImage = fixtures::CaptureWorldBody();
  const std::vector<std::string> panelLog = LogTexts();
  // The whole log is compared, so the move has to write exactly one entry.
  EXPECT_EQ(panelLog, std::vector<std::string>{Msg(17417)});

  BuildWorld();
  // The rebuild made a fresh row, so officer 42 is placed at D again; without him the two runs
  // would start from different worlds.
  row_->ResideAt(42, bases_[3]);
  ExecuteHonjinMove(lordCorps_, bases_[1]);
  EXPECT_EQ(LogTexts(), panelLog);
  // Compares the complete saved bytes; when they differ, the two body images are used to describe
  // where.
  EXPECT_TRUE(SaveWorld() == panelWorld) << ::testing::PrintToString(
      fixtures::DescribeBodyDifferences(panelImage, fixtures::CaptureWorldBody()));
}

}  // namespace
