// The corps details panel on the playable world with a second corps of the player's clan: the
// host's corps kind, the Basic page's rows, the colour mark (none for the lord's own corps),
// the remembered page, the Plan page's settings and innovation instruction, and the style
// levels: locked and unlocked marks by the commander's experience, dashes for an inactive
// corps. Its data-list buttons are tested in the data list's tests.
#include "game/screens/details/details_info_gundan.h"

#include <gtest/gtest.h>

#include <string>

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/screens/details_records_world.h"
#include "fixtures/world/test_world.h"
#include "game/core/param_id.h"
#include "game/core/param_table.h"
#include "game/screens/details/details_info_host.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/tab_widget.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/shared/info_row_widget.h"
#include "game/world/bases/kyoten.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_date.h"
#include "game/world/world.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

using Corps = CDetailsInfoGundan;

// These tests drive the corps details panel on a world where one clan has two corps, one led by
// the clan's lord. A CDetailsInfoHost makes the panel by its kind and hands it records; the tests
// then read back label texts, widget states and the mark's colour. The remembered page is static
// in the panel class and outlives each panel, so the fixture saves it, starts on Basic and puts
// the old value back.
class CorpsPanelTest : public toolkit_test::ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    // A skip or fatal failure in the base's SetUp returns only from that function, so the flags
    // are tested here before the world and the root are built.
    if (IsSkipped() || HasFatalFailure()) return;
    corps_ = fixtures::BuildDetailsCorpsWorld(world_);
    fixtures::NameCorpsStyleLevels(world_, 1);
    root_ = MakeRoot();
    saved_page_ = Corps::GetRememberedPage();
    Corps::SetRememberedPage(Corps::kBasic);
  }
  void TearDown() override {
    Corps::SetRememberedPage(saved_page_);
    ToolkitFrameTest::TearDown();
  }
  // Shows a corps on the wanted page. The page is remembered before ShowPanel because a panel
  // opens on the remembered one. The cast gives null when the host holds a panel of another class,
  // so callers assert the result first.
  Corps* Panel(CDetailsInfoHost& host, std::int32_t page, CGundan* corps) {
    Corps::SetRememberedPage(page);
    host.ShowPanel(details_kind::kCorps, corps);
    UpdateWidgets(0);
    return dynamic_cast<Corps*>(host.GetPanel());
  }
  static std::string Value(const CInfoRowWidget* row) { return row->GetValueLabel()->GetText(); }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  fixtures::DetailsCorps corps_;
  widget* root_ = nullptr;

 private:
  std::int32_t saved_page_ = 0;
};

// The stocks are written before the panel is made, so its first refresh has to show them. The
// later part gives the same panel the lord's corps and reads the same rows again.
TEST_F(CorpsPanelTest, TheBasicPageShowsTheCorpsHoldingsAndStocks) {
  CGundan* second = corps_.second;
  second->SetGold(1234);
  second->SetSupplies(5678);
  second->SetHorses(90);
  second->SetMuskets(12);
  CDetailsInfoHost host(root_, 0, 0, 976, 460);
  Corps* panel = Panel(host, Corps::kBasic, second);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetCorps(), second);
  EXPECT_FALSE(panel->HasState(widget_state::kHidden));
  EXPECT_TRUE(panel->GetPage(Corps::kPlan)->HasState(widget_state::kHidden));
  EXPECT_EQ(panel->CountFocusButtons(), 2);
  // Outside the data list the buttons are there, and a click on one does nothing.
  for (std::int32_t i = 0; i < 2; ++i) {
    image_button* button = panel->GetBasic().dataListButtons[std::size_t(i)];
    ASSERT_NE(button, nullptr) << i;
    EXPECT_EQ(panel->GetFocusButton(i), button);
    EXPECT_FALSE(button->HasState(widget_state::kHidden));
    button->sig_click(button);
  }
  EXPECT_EQ(panel->GetFocusButton(2), nullptr);
  EXPECT_TRUE(panel->HasItems());

  // A reference into the panel: after host.SetSubject the same rows hold the next corps' values,
  // with no need to fetch them again.
  const Corps::basic_widgets& b = panel->GetBasic();
  // The row number is the position in the page's row array. This corps holds a fortress and no
  // castle; the lord's corps, checked below, holds the reverse, so swapped rows would fail.
  const struct {
    std::size_t row;
    const char* caption;
    const char* value;
  } cases[] = {
      {0, "Castle", "0"},      {1, "Fortress", "1"}, {3, "Gold", "1234"},
      {8, "Supplies", "5678"}, {13, "Horses", "90"}, {14, "Muskets", "12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_STREQ(b.rows[c.row]->GetCaptionLabel()->GetText(), c.caption);
    EXPECT_EQ(Value(b.rows[c.row]), c.value);
  }
  // "Balance" is the income less the expenses, not the always-zero expenses column.
  EXPECT_STREQ(b.rows[7]->GetCaptionLabel()->GetText(), "Balance");
  corps_.lord->SetGold(0);
  host.SetSubject(corps_.lord);
  EXPECT_EQ(Value(b.rows[0]), "1");
  EXPECT_EQ(Value(b.rows[1]), "0");
  // Row 4 is the income and row 7 the balance. With expenses of 0 an income of 50 gives 50 - 0 =
  // 50 in both rows. The check against "0" below is needed because two zero rows would be equal
  // too.
  EXPECT_EQ(Value(b.rows[4]), Value(b.rows[7])) << "no expenses: the balance is the income";
  EXPECT_NE(Value(b.rows[4]), "0");
  EXPECT_EQ(std::string(b.header.commander->GetText()),
            std::string(corps_.lord->GetCommander()->GetNameTwoLines()));

  // Null is handled at two levels: the host drops it and the panel keeps its last corps, while a
  // null given to the panel directly hides it.
  host.SetSubject(nullptr);
  EXPECT_EQ(panel->GetCorps(), corps_.lord) << "the host ignores a null record";
  panel->SetSubject(nullptr);
  EXPECT_TRUE(panel->HasState(widget_state::kHidden));
}

TEST_F(CorpsPanelTest, TheLordsOwnCorpsShowsNoColourMark) {
  CDetailsInfoHost host(root_, 0, 0, 976, 460);
  // Each page has a header with a mark of its own, so both are checked.
  for (std::int32_t page : {Corps::kBasic, Corps::kPlan}) {
    SCOPED_TRACE(page);
    Corps* panel = Panel(host, page, corps_.lord);
    ASSERT_NE(panel, nullptr);
    const picture_widget* mark = page == Corps::kBasic ? panel->GetBasic().header.colourMark
                                                       : panel->GetPlan().header.colourMark;
    // The shift leaves the top byte, the alpha: 0 means that nothing of the mark is drawn,
    // whatever the other three bytes are.
    EXPECT_EQ(mark->GetElement()->GetColour() >> 24, 0u);
    EXPECT_TRUE(mark->HasState(widget_state::kHidden));
    // The mark pointer is kept across the change of corps, so the same widget must be recoloured
    // and shown again.
    host.SetSubject(corps_.second);
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    // Asserted because r, g and b start at 0: without a slot colour the next check would compare
    // with plain black.
    ASSERT_TRUE(corps_.second->GetSlotColour(r, g, b));
    // The colour has alpha in the top byte, then blue, green and red: r 0x10, g 0x20, b 0x30 give
    // 0xFF302010. The bytes are widened before the shift.
    EXPECT_EQ(mark->GetElement()->GetColour(),
              0xFF000000u | std::uint32_t(b) << 16 | std::uint32_t(g) << 8 | r);
    EXPECT_FALSE(mark->HasState(widget_state::kHidden));
  }
}

TEST_F(CorpsPanelTest, ANewPanelOpensOnThePageSelectedLast) {
  CDetailsInfoHost host(root_, 0, 0, 976, 460);
  Corps* panel = Panel(host, Corps::kBasic, corps_.second);
  ASSERT_NE(panel, nullptr);
  // No frame runs between this call and the checks, so remembering the page, switching it and
  // refreshing it must all be done when SelectTab returns.
  panel->GetTabs()->SelectTab(Corps::kPlan);
  EXPECT_EQ(Corps::GetRememberedPage(), Corps::kPlan);
  EXPECT_FALSE(panel->HasItems());
  EXPECT_FALSE(panel->GetPage(Corps::kPlan)->HasState(widget_state::kHidden));
  EXPECT_STREQ(panel->GetPlan().header.name->GetText(), panel->GetBasic().header.name->GetText())
      << "the Plan page was refreshed on the change";

  // ShowPanel is called directly, since the Panel helper would overwrite the remembered page that
  // is under test.
  host.ShowPanel(details_kind::kCorps, corps_.lord);
  UpdateWidgets(0);
  // Fetched again because ShowPanel may have replaced the panel that the old pointer named.
  panel = dynamic_cast<Corps*>(host.GetPanel());
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetCurrentTab(), Corps::kPlan);
  EXPECT_TRUE(panel->GetPage(Corps::kBasic)->HasState(widget_state::kHidden));
}

TEST_F(CorpsPanelTest, ThePlanPageShowsTheSettingsAndTheInnovationInstruction) {
  CGundan* second = corps_.second;
  CGundan* rival = world_.CorpsOf(&world_.Seiryoku(fixtures::kPlayableClanHostile));
  second->SetRivalCorps(rival);
  second->SetSettingA(1);
  second->SetSettingB(2);
  CDetailsInfoHost host(root_, 0, 0, 976, 460);
  Corps* panel = Panel(host, Corps::kPlan, second);
  ASSERT_NE(panel, nullptr);
  const Corps::plan_widgets& p = panel->GetPlan();
  EXPECT_EQ(Value(p.rows[0]), rival->GetCommanderName());
  EXPECT_EQ(Value(p.rows[1]), "------") << "no cooperating corps";
  EXPECT_EQ(Value(p.rows[2]), "Forbid");
  EXPECT_EQ(Value(p.rows[3]), "Crafts");
  EXPECT_EQ(Value(p.rows[6]), "") << "no request of the player";

  // The player's request: invade a base of the hostile clan within 30 days.
  CKyoten* hostileBase = nullptr;
  // Finds a base of the rival's clan; if several match, the last one is kept.
  for (std::int32_t id : fixtures::kPlayableBases) {
    CKyoten* base = world_.World().GetKyoten(id);
    if (base->GetSeiryoku() == rival->GetSeiryoku()) hostileBase = base;
  }
  ASSERT_NE(hostileBase, nullptr);
  CGameDate deadline;
  // The deadline goes through day counts, so month lengths don't matter: a current day of 1000
  // gives 1030, and the Term row shows the difference, "30 days".
  deadline.FromDays(world_.World().GetGameState()->GetCurrentDate().ToDays() + 30);
  second->SetTarget(hostileBase);
  second->SetTargetDeadline(deadline);
  // Handing over the same corps again makes the panel reread it.
  host.SetSubject(second);
  EXPECT_STREQ(p.rows[6]->GetCaptionLabel()->GetText(), "Contents");
  EXPECT_EQ(Value(p.rows[6]), "Invade");
  EXPECT_NE(Value(p.rows[7]), "");
  // The search runs from the base's full name to the row's text, so a shortened name passes. An
  // empty text would be found as well, which is why the line above rules it out.
  EXPECT_NE(std::string(hostileBase->GetName()).find(Value(p.rows[7])), std::string::npos);
  EXPECT_STREQ(p.rows[8]->GetCaptionLabel()->GetText(), "Term");
  EXPECT_EQ(Value(p.rows[8]), "30 days");
  second->SetTarget(nullptr);

  // 0 to 2 have names; 3 and -1 lie just outside that range on either side and must give an empty
  // text.
  const struct {
    std::int32_t instruction;
    const char* name;
  } cases[] = {{0, "Upkeep"}, {1, "Increase"}, {2, "Reduce"}, {3, ""}, {-1, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.instruction);
    second->SetInstructionParameter(c.instruction);
    host.SetSubject(second);
    EXPECT_EQ(Value(p.innovation), c.name);
  }
  EXPECT_EQ(p.header.face->width, 184) << "the Plan page's face is shown small";
  EXPECT_EQ(p.header.face->height, 108);
}

// A level is unlocked once the experience reaches its threshold, the threshold included. With
// 1000, 2000 and 5000, an experience of 4999 passes the first two and misses the third by one:
// "UUL".
TEST_F(CorpsPanelTest, StyleLevelsAreMarkedByTheCommandersExperience) {
  params_.Set(ParamId::GUNDANCHOUSKILL_EXP1, 1000)
      .Set(ParamId::GUNDANCHOUSKILL_EXP2, 2000)
      .Set(ParamId::GUNDANCHOUSKILL_EXP3, 5000);
  CBushou* commander = corps_.second->GetCommander();
  CDetailsInfoHost host(root_, 0, 0, 976, 460);
  Corps* panel = Panel(host, Corps::kPlan, corps_.second);
  ASSERT_NE(panel, nullptr);
  const Corps::plan_widgets& p = panel->GetPlan();
  const struct {
    std::int32_t experience;
    const char* marks;  // one per level: L locked (0xC6), U unlocked (0xCC)
  } cases[] = {
      {0, "LLL"}, {999, "LLL"}, {1000, "ULL"}, {4999, "UUL"}, {5000, "UUU"}, {65535, "UUU"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.experience);
    // The field has 16 bits, so 65535 in the last case is the largest value it can hold.
    commander->kouseki = static_cast<std::uint16_t>(c.experience);
    host.SetSubject(corps_.second);
    for (std::int32_t k = 0; k < Corps::kStyleLevels; ++k) {
      SCOPED_TRACE(k);
      const Corps::style_level_widgets& level = p.levels[std::size_t(k)];
      EXPECT_EQ(std::string(level.name->GetText()), "Style 1-" + std::to_string(k + 1));
      EXPECT_STREQ(level.mark->GetText(), c.marks[k] == 'U' ? "\xCC" : "\xC6");
      EXPECT_EQ(std::string(level.description->GetText()),
                "Level " + std::to_string(k + 1) + " of 1");
    }
  }
}

// The corps gets full experience and instruction 1, which would show unlocked marks and "Increase"
// if it were active. The dashes therefore come from its inactive state alone.
TEST_F(CorpsPanelTest, AnInactiveCorpsShowsDashesForItsInstructionAndStyles) {
  corps_.second->GetCommander()->kouseki = 65535;
  corps_.second->SetInstructionParameter(1);
  corps_.second->SetActive(false);
  CDetailsInfoHost host(root_, 0, 0, 976, 460);
  Corps* panel = Panel(host, Corps::kPlan, corps_.second);
  ASSERT_NE(panel, nullptr);
  const Corps::plan_widgets& p = panel->GetPlan();
  EXPECT_EQ(Value(p.innovation), "---");
  for (const Corps::style_level_widgets& level : p.levels) {
    EXPECT_STREQ(level.name->GetText(), "---");
    EXPECT_STREQ(level.mark->GetText(), "");
    EXPECT_STREQ(level.description->GetText(), "------");
  }
  EXPECT_EQ(Value(p.rows[2]), "---") << "an inactive corps has no settings";

  // A corps without a policy has no style records: the levels are emptied.
  corps_.second->SetActive(true);
  // The corps is made active first, as the dashes of an inactive one would otherwise hide the
  // effect of the missing policy. Empty texts, not dashes, tell the two cases apart.
  corps_.second->SetPolicyById(-1);
  host.SetSubject(corps_.second);
  for (const Corps::style_level_widgets& level : p.levels) {
    EXPECT_STREQ(level.name->GetText(), "");
    EXPECT_STREQ(level.description->GetText(), "");
  }
}

}  // namespace
