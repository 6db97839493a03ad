// The details host and the officer panel on the playable fixture world: one live panel per
// host after the toolkit's deletion pass, the kinds without a panel, the officer's experience,
// loyalty and tactic texts with their styles, and the page an officer panel opens on.
#include "game/screens/details/details_info_host.h"

#include <gtest/gtest.h>

#include <string>

#include "fixtures/world/scenario_builder.h"
#include "game/screens/details/details_info_bushou.h"
#include "game/screens/details/pip_row_widget.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/gauge_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/tab_widget.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/shared/info_row_widget.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/bushou_columns.h"
#include "game/world/officers/bushou.h"
#include "lib/owinsys/text/text_buffer_ring.h"
#include "tests/game/ui/toolkit_frame_fixture.h"
#include "tests/game/world/columns/data_list_test_world.h"

namespace {

// Drives a details host through the toolkit's update passes and reads back the texts, styles and
// visibility of the widgets it made. Most tests pick an officer from the built world, change his
// fields first, then open a panel through OfficerPanel, because the panel copies what it shows
// when it refreshes. The remembered page and the list mode are static to the panel class and
// outlive a single test, so SetUp puts the page in a known state and TearDown resets both. Hosts
// are locals of a test body and therefore go before TearDown and before world_.
class DetailsInfoHostTest : public toolkit_test::ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    // The base SetUp can skip or fail, and returning here ends only this function. GoogleTest then
    // leaves out the test body but still calls TearDown, so TearDown must not rely on world_ or
    // root_ having been filled.
    if (IsSkipped() || HasFatalFailure()) return;
    data_list_test::BuildDataListWorld(world_);
    root_ = MakeRoot();
    // Read before the next line overwrites it, or TearDown would put back kBasic instead of the
    // page that was current before the test.
    saved_page_ = CDetailsInfoBushou::GetRememberedPage();
    CDetailsInfoBushou::SetRememberedPage(CDetailsInfoBushou::kBasic);
  }
  void TearDown() override {
    CDetailsInfoBushou::SetRememberedPage(saved_page_);
    CDetailsInfoBushou::SetListMode(false);
    ToolkitFrameTest::TearDown();
  }
  // The first officer of the player's clan who is (or is not) its lord.
  CBushou* PlayerOfficer(bool lord) {
    // Ids are tried upwards from 0, so the same world gives the same officer on each call. When
    // nobody fits the result is null, which is why tests that write to the officer's fields assert
    // on it first.
    for (std::int32_t id = 0; id < fixtures::kPlayableOfficerCount; ++id) {
      CBushou& o = world_.Bushou(id);
      if (o.IsPlayerClan() && o.IsDaimyou() == lord) return &o;
    }
    return nullptr;
  }
  // The officer panel of kind 4 (or 11) about the officer, initialized by an update pass.
  CDetailsInfoBushou* OfficerPanel(CDetailsInfoHost& host, CBushou* officer,
                                   std::int32_t kind = details_kind::kOfficer) {
    host.ShowPanel(kind, officer);
    // The pass initializes the new panel and also deletes a panel it replaced, so a pointer from
    // an earlier OfficerPanel call on the same host must not be used after this.
    UpdateWidgets(0);
    // The cast gives null both for a host without a panel and for a panel of another class, so one
    // ASSERT_NE in the caller covers both.
    return dynamic_cast<CDetailsInfoBushou*>(host.GetPanel());
  }

  fixtures::TestWorld world_;
  widget* root_ = nullptr;

 private:
  std::int32_t saved_page_ = 0;
};

TEST_F(DetailsInfoHostTest, ANewPanelReplacesTheOldOneAtTheNextUpdatePass) {
  CDetailsInfoHost host(root_, 214, 93, 976, 450);
  EXPECT_EQ(host.GetKind(), details_kind::kNone);
  EXPECT_EQ(host.GetPanel(), nullptr);
  host.ShowPanel(details_kind::kOfficer, PlayerOfficer(false));
  UpdateWidgets(0);
  host.ShowPanel(details_kind::kEmpty, nullptr);
  // No pass has run since the second ShowPanel, so the officer panel and its replacement are both
  // children of root_ at this point. Code that walks the children between passes has to expect the
  // old one.
  EXPECT_EQ(root_->ChildCount(), 2) << "the first panel waits for the toolkit's deletion pass";
  UpdateWidgets(0);
  // Fatal, because the next check takes the first child to be the live panel, and that holds only
  // when it is the sole child.
  ASSERT_EQ(root_->ChildCount(), 1);
  EXPECT_EQ(root_->FirstChild(), host.GetPanel());
  EXPECT_EQ(dynamic_cast<CDetailsInfoBushou*>(host.GetPanel()), nullptr);
  EXPECT_EQ(host.GetKind(), details_kind::kEmpty);
  EXPECT_TRUE(host.GetPanel()->HasState(widget_state::kPassToParent));
}

TEST_F(DetailsInfoHostTest, KindsWithoutAPanelClassMakeNothing) {
  CDetailsInfoHost host(root_, 0, 0, 976, 450);
  for (std::int32_t kind : {8, 12, 13, 15, 18, 19, 23, 24, 25, 26, -1, 29}) {
    SCOPED_TRACE(kind);
    // A live officer panel is put up first in each round, so the kind under test has to remove a
    // panel and not merely fail to make one. The host still reports the requested kind afterwards,
    // so GetKind alone does not tell whether a panel exists.
    host.ShowPanel(details_kind::kOfficer, PlayerOfficer(false));
    host.ShowPanel(kind, PlayerOfficer(false));
    EXPECT_EQ(host.GetPanel(), nullptr);
    EXPECT_EQ(host.GetKind(), kind);
    host.SetSubject(PlayerOfficer(true));  // no panel: nothing to feed
    host.SetFocusButton(3, true);
    UpdateWidgets(0);
    // The officer panel from the top of the round is deleted in the pass just run. Zero children
    // therefore shows both that it went and that the kind added nothing.
    EXPECT_EQ(root_->ChildCount(), 0);
  }
  // Asking for kNone makes a plain page, whereas a host on which nothing was shown yet reports
  // kNone with a null panel.
  for (std::int32_t kind : {details_kind::kEmpty, details_kind::kNone}) {
    host.ShowPanel(kind, nullptr);
    ASSERT_NE(host.GetPanel(), nullptr) << kind;
    EXPECT_EQ(host.GetPanel()->GetTypeId(), widget_type::kDetailsInfoPage);
  }
}

TEST_F(DetailsInfoHostTest, ANullSubjectLeavesThePanelAsItIs) {
  CDetailsInfoHost host(root_, 0, 0, 976, 450);
  CBushou* officer = PlayerOfficer(false);
  CDetailsInfoBushou* panel = OfficerPanel(host, officer);
  ASSERT_NE(panel, nullptr);
  host.SetSubject(nullptr);
  EXPECT_EQ(panel->GetOfficer(), officer);
  EXPECT_FALSE(panel->HasState(widget_state::kHidden));
  CBushou* lord = PlayerOfficer(true);
  // A subject that is not null changes the officer inside the same panel object, with no new
  // ShowPanel and no update pass in between, so the pointer taken above stays usable.
  host.SetSubject(lord);
  EXPECT_EQ(panel->GetOfficer(), lord);
}

TEST_F(DetailsInfoHostTest, OfficerBaseSubjectIsTheActiveBaseAtHisLocationOrNull) {
  CBushou* officer = PlayerOfficer(false);
  ASSERT_NE(officer, nullptr);
  CKyoten* base = officer->GetLocationKyoten();
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(OfficerBaseSubject(officer), base);
  // Only the base changes between the two calls, not the officer. Callers must be ready for null
  // even for an officer who had a base subject a moment ago.
  world_.SetInactive(base);
  EXPECT_EQ(OfficerBaseSubject(officer), nullptr);
  EXPECT_EQ(OfficerBaseSubject(nullptr), nullptr);
}

// Experience 2,000 fills the gauge and shows the bonus in the full style; 1,999 does not.
TEST_F(DetailsInfoHostTest, AbilityExperienceGivesGaugeBonusAndStyles) {
  CBushou* officer = PlayerOfficer(false);
  ASSERT_NE(officer, nullptr);
  // Clears bits 11 to 13, so that the styles checked first come from the experience alone. Bit 11
  // (0x800) is set again further down to test the marked style.
  officer->flags &= ~std::uint64_t{0x3800};
  // Each 100 points give one bonus point and the rest fills the gauge: 1,999 gives +19 and 99, 150
  // gives +1 and 50. At 2,000 the rest would be 0, but the gauge stands at 100 with +20.
  officer->tousotsuExp = 2000;
  officer->buyuuExp = 1999;
  officer->chiryakuExp = 0;
  officer->seijiExp = 150;
  CDetailsInfoHost host(root_, 0, 0, 976, 450);
  CDetailsInfoBushou* panel = OfficerPanel(host, officer);
  ASSERT_NE(panel, nullptr);
  const auto& basic = panel->GetBasic();
  // One row per ability, in the order in which the experience was set above. A bonus of one digit
  // is padded with a space to two places, hence "(+ 1)" beside "(+19)".
  const struct {
    std::int32_t gauge;
    const char* bonus;
    std::int32_t style;
  } expected[] = {{100, "(+20)", 14}, {99, "(+19)", 0}, {0, "(+ 0)", 0}, {50, "(+ 1)", 0}};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(basic.gauges[i]->value0, expected[i].gauge);
    EXPECT_STREQ(basic.bonuses[i]->GetText(), expected[i].bonus);
    EXPECT_EQ(basic.bonuses[i]->GetTextStyle(), expected[i].style);
    EXPECT_EQ(basic.values[i]->GetTextStyle(), expected[i].style);
    EXPECT_STRNE(basic.values[i]->GetText(), "");
  }
  // A marked officer's values take style 2; the bonuses keep theirs.
  officer->flags |= 0x800;
  // The same officer is passed again because only his flags changed, so the panel must refresh
  // here even though its subject is the same. The first value then goes from style 14 to 2: the
  // mark wins over the full style.
  host.SetSubject(officer);
  EXPECT_EQ(basic.values[0]->GetTextStyle(), 2);
  EXPECT_EQ(basic.bonuses[0]->GetTextStyle(), 14);
}

TEST_F(DetailsInfoHostTest, ALordShowsADashForLoyaltyAndNoRemark) {
  CDetailsInfoHost host(root_, 0, 0, 976, 450);
  CDetailsInfoBushou* panel = OfficerPanel(host, PlayerOfficer(true));
  ASSERT_NE(panel, nullptr);
  EXPECT_STREQ(panel->GetBasic().loyalty->GetText(), "-");
  EXPECT_EQ(panel->GetBasic().loyalty->GetTextStyle(), 0);
  EXPECT_STREQ(panel->GetBasic().remark->GetText(), "");
  CBushou* retainer = PlayerOfficer(false);
  // The same panel goes from a lord to a retainer, so the dash must give way to the number and not
  // stay behind.
  host.SetSubject(retainer);
  EXPECT_EQ(std::string(panel->GetBasic().loyalty->GetText()),
            std::to_string(retainer->GetLoyaltyScore()));
}

TEST_F(DetailsInfoHostTest, AnOfficerWithoutTacticsShowsNoTacticAndNoPips) {
  CBushou* officer = PlayerOfficer(false);
  ASSERT_NE(officer, nullptr);
  // Emptied before the panel opens, since the tactic texts and pips are filled in while it opens.
  officer->senpouList.clear();
  CDetailsInfoHost host(root_, 0, 0, 976, 450);
  CDetailsInfoBushou* panel = OfficerPanel(host, officer);
  ASSERT_NE(panel, nullptr);
  EXPECT_STREQ(panel->GetBasic().tacticName->GetText(), "");
  EXPECT_STREQ(panel->GetBasic().effect->GetText(), "");
  EXPECT_EQ(panel->GetBasic().pips->GetCount(), 0);
  EXPECT_EQ(panel->GetBasic().dataListButton, nullptr) << "no data list is open";
  EXPECT_EQ(panel->GetBasic().mainRow, nullptr);
  EXPECT_EQ(panel->CountFocusButtons(), 0);
}

TEST_F(DetailsInfoHostTest, APipRowShowsTheFirstPipsOfTen) {
  pip_row_widget pips(root_, 0, 0, 29562);
  // 12 is cut to 10 and -1 raised to 0. The 0 comes after 12, so pips that were all visible have
  // to be hidden again.
  for (std::int32_t count : {3, 10, 12, 0, -1}) {
    pips.SetCount(count);
    const std::int32_t shown = count < 0 ? 0 : count > 10 ? 10 : count;
    EXPECT_EQ(pips.GetCount(), shown);
    // With a count of 3, pips 0 to 2 are visible and 3 to 9 hidden.
    for (std::int32_t i = 0; i < pip_row_widget::kPipCount; ++i)
      EXPECT_EQ(pips.GetPip(i)->HasState(widget_state::kHidden), i >= shown) << count << " " << i;
  }
  // pips lives on the stack, so it is taken out of root_ before the toolkit can delete it as a
  // child.
  pips.Reparent(nullptr);
}

// Opened from a list the panel shows Traits; when it is finalized the page remembered before
// comes back, so the next normal panel opens on it.
TEST_F(DetailsInfoHostTest, AListPanelOpensOnTraitsAndGivesTheRememberedPageBack) {
  // Neither the kBasic that SetUp stored nor the kTraits a list panel opens on, so a page that
  // really came back can be told from both.
  CDetailsInfoBushou::SetRememberedPage(CDetailsInfoBushou::kCharacter);
  CDetailsInfoHost host(root_, 0, 0, 976, 450);
  CDetailsInfoBushou* listed =
      OfficerPanel(host, PlayerOfficer(false), details_kind::kOfficerFromList);
  ASSERT_NE(listed, nullptr);
  EXPECT_EQ(listed->GetTabs()->GetCurSel(), CDetailsInfoBushou::kTraits);
  EXPECT_FALSE(listed->GetPage(CDetailsInfoBushou::kTraits)->HasState(widget_state::kHidden));
  EXPECT_TRUE(listed->GetPage(CDetailsInfoBushou::kCharacter)->HasState(widget_state::kHidden));
  // Replaces the list panel, so listed is not to be used from here on. The remembered page has to
  // be back before the new panel picks its tab.
  CDetailsInfoBushou* normal = OfficerPanel(host, PlayerOfficer(false));
  ASSERT_NE(normal, nullptr);
  EXPECT_EQ(normal->GetTabs()->GetCurSel(), CDetailsInfoBushou::kCharacter);
  // A page change is remembered for the next panel.
  normal->GetTabs()->SelectTab(CDetailsInfoBushou::kBasic);
  EXPECT_EQ(CDetailsInfoBushou::GetRememberedPage(), CDetailsInfoBushou::kBasic);
  EXPECT_FALSE(normal->GetPage(CDetailsInfoBushou::kBasic)->HasState(widget_state::kHidden));
}

TEST_F(DetailsInfoHostTest, TheCharacterPageHidesTheSpousePictureWithoutASpouse) {
  // Set before the panel opens, because a page that is not shown is not refreshed and its labels
  // would stay empty.
  CDetailsInfoBushou::SetRememberedPage(CDetailsInfoBushou::kCharacter);
  CBushou* officer = PlayerOfficer(false);
  CBushou* other = PlayerOfficer(true);
  ASSERT_NE(officer, nullptr);
  officer->SetSpouse(nullptr);
  CDetailsInfoHost host(root_, 0, 0, 976, 450);
  CDetailsInfoBushou* panel = OfficerPanel(host, officer);
  ASSERT_NE(panel, nullptr);
  const auto& character = panel->GetCharacter();
  EXPECT_TRUE(character.spousePicture->HasState(widget_state::kHidden));
  EXPECT_STRNE(character.header.name->GetText(), "");
  EXPECT_STREQ(panel->GetBasic().header.name->GetText(), "") << "only the shown page refreshes";
  officer->SetSpouse(other);
  host.SetSubject(officer);
  EXPECT_FALSE(character.spousePicture->HasState(widget_state::kHidden));
  officer->SetSpouse(nullptr);
}

// A click on a tab shows its page, refreshed, and remembers it for the next panel.
TEST_F(DetailsInfoHostTest, AClickOnTheLoyaltyTabShowsThatPage) {
  CDetailsInfoHost host(root_, 0, 0, 976, 450);
  CDetailsInfoBushou* panel = OfficerPanel(host, PlayerOfficer(false));
  ASSERT_NE(panel, nullptr);
  EXPECT_STREQ(panel->GetLoyalty().header.name->GetText(), "") << "not refreshed while hidden";
  image_button* tab = panel->GetTabs()->GetTabButton(CDetailsInfoBushou::kLoyalty);
  ASSERT_NE(tab, nullptr);
  tab->state |= widget_state::kRectangleHit;  // no pictures loaded: hit by its rectangle
  // The click goes to the middle of the button, half its size in from its absolute corner.
  const CPoint at = tab->GetAbsolutePosition();
  Click(at.x + tab->width / 2, at.y + tab->height / 2);
  UpdateWidgets(0);
  EXPECT_EQ(panel->GetTabs()->GetCurSel(), CDetailsInfoBushou::kLoyalty);
  EXPECT_EQ(CDetailsInfoBushou::GetRememberedPage(), CDetailsInfoBushou::kLoyalty);
  EXPECT_FALSE(panel->GetPage(CDetailsInfoBushou::kLoyalty)->HasState(widget_state::kHidden));
  EXPECT_TRUE(panel->GetPage(CDetailsInfoBushou::kBasic)->HasState(widget_state::kHidden));
  EXPECT_STRNE(panel->GetLoyalty().header.name->GetText(), "");
}

// The column getters compose into a ring of scratch buffers; the labels keep copies, so
// texts composed after a refresh never show through.
TEST_F(DetailsInfoHostTest, LabelsKeepTheirTextsWhenTheScratchBuffersAreReused) {
  CDetailsInfoHost host(root_, 0, 0, 976, 450);
  CBushou* officer = PlayerOfficer(false);
  CDetailsInfoBushou* panel = OfficerPanel(host, officer);
  ASSERT_NE(panel, nullptr);
  // Copied into strings before the buffers are overwritten. A kept pointer would only compare the
  // label with itself.
  const std::string name = panel->GetBasic().header.name->GetText();
  const std::string age = panel->GetBasic().age->GetValueLabel()->GetText();
  // Without this, two empty texts would count as equal and the test would prove nothing.
  ASSERT_FALSE(name.empty());
  // Twice round the ring, so each buffer is overwritten whichever one was next.
  for (std::int32_t i = 0; i < 2 * TextBufferRing::kCount; ++i)
    std::snprintf(GetScratchText(), TextBufferRing::kChars, "overwritten %d", static_cast<int>(i));
  EXPECT_EQ(panel->GetBasic().header.name->GetText(), name);
  EXPECT_EQ(panel->GetBasic().age->GetValueLabel()->GetText(), age);
}

}  // namespace
