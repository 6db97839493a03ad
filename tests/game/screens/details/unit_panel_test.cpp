// The army unit details panel on the playable world: the Basic page's officers for units
// with no, one and two adjutants, the target crest game setting 4 hides and the provisions it
// marks, the ability styles; the Tactic page's level stars; the officer page per officer tab,
// empty for a missing adjutant, with the hovered trait described.
#include "game/screens/details/details_info_butai.h"

#include <gtest/gtest.h>

#include <string>

#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/screens/unit_details_world.h"
#include "game/army/butai.h"
#include "game/save/system_config.h"
#include "game/screens/details/star_gauge_widget.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/tab_widget.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/shared/info_row_widget.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "tests/game/screens/details/record_panel_fixture.h"

namespace {

using Unit = CDetailsInfoUnit;

// Places army units in the playable world, opens the details panel on a chosen tab and compares
// its widgets with the records behind them. The tab is no constructor argument: Panel() writes the
// remembered tab, which belongs to the panel class as a whole, and the new panel opens on it. That
// tab and the system options outlive a test, so SetUp saves both and TearDown writes them back.
// Officers, tactics, traits and flags are set before the panel is made, and the looping tests drop
// it before the next case.
class UnitPanelTest : public record_panel_test::RecordPanelTest {
 protected:
  void SetUp() override {
    RecordPanelTest::SetUp();
    // A skip or fatal failure in the base SetUp merely returns from it, so it has to be asked for
    // here before going on.
    if (IsSkipped() || HasFatalFailure()) return;
    saved_tab_ = Unit::GetRememberedTab();
    saved_options_ = CSystemConfig::GetInstance().GetOptions();
    Unit::SetRememberedTab(Unit::kBasic);
  }
  void TearDown() override {
    Unit::SetRememberedTab(saved_tab_);
    // GetOptions() returns a reference, so this overwrites the live options with the copy taken in
    // SetUp. That undoes the game setting a test has changed.
    CSystemConfig::GetInstance().GetOptions() = saved_options_;
    RecordPanelTest::TearDown();
  }
  Unit* Panel(CButai& unit, std::int32_t tab) {
    // Must come before Make, because the panel picks its opening page from the remembered tab.
    Unit::SetRememberedTab(tab);
    return Make<Unit>(&unit);
  }
  // Officers of the player's clan (0) and of the hostile clan (1) of the playable world.
  std::int32_t OfficerOf(std::int32_t clan, std::int32_t nth) {
    // nth goes down on officers of the wanted clan alone, since && tests the clan first.
    // OfficerOf(0, 2) passes over two matches and returns the third; with too few matches the
    // result is -1, which is no valid record number.
    for (std::int32_t id = 0; id < fixtures::kPlayableOfficerCount; ++id)
      if (world_.Bushou(id).GetSeiryoku() == &world_.Seiryoku(clan) && nth-- == 0) return id;
    return -1;
  }
  // Returns the first active base of the clan in the order of kPlayableBases, or null if it has
  // none, so the caller has to check.
  CKyoten* BaseOf(std::int32_t clan) {
    for (std::int32_t id : fixtures::kPlayableBases) {
      CKyoten* base = world_.Record<CKyoten>(id);
      if (IsActiveMapObject(base) && base->GetSeiryoku() == &world_.Seiryoku(clan)) return base;
    }
    return nullptr;
  }

 private:
  std::int32_t saved_tab_ = 0;
  CSystemOptions saved_options_;
};

TEST_F(UnitPanelTest, TheBasicPageShowsTheOfficersTheUnitHas) {
  const std::int32_t a = OfficerOf(0, 0), b = OfficerOf(0, 1), c = OfficerOf(0, 2);
  // Checking the third officer is enough: if it exists, the searches for the first and second
  // succeeded too.
  ASSERT_GE(c, 0);
  CSenpou& tactic = fixtures::ShapeTactic(world_, 1, "Charge", 1000);
  // The assignment replaces the whole list, so each officer has exactly this one tactic and the
  // expected texts are the same in all filled slots.
  for (std::int32_t o : {a, b, c}) world_.Bushou(o).senpouList = {&tactic};
  const struct {
    const char* what;
    std::vector<std::int32_t> officers;
  } cases[] = {
      {"no adjutant", {a}},
      {"one adjutant", {a, b}},
      {"two adjutants", {a, b, c}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // Placed without officers; the next line appends them in the order of the case, so slot 0 is
    // the leader and slots 1 and 2 are the adjutants.
    CButai& unit = fixtures::PlaceDetailsUnit(world_, 7, 0, {});
    for (std::int32_t o : k.officers) unit.Officers().push_back(&world_.Bushou(o));
    Unit* panel = Panel(unit, Unit::kBasic);
    const Unit::basic_widgets& w = panel->GetBasic();
    for (std::size_t s = 0; s < 3; ++s) {
      SCOPED_TRACE(s);
      // With officers {a, b}, slots 0 and 1 are filled, and slot 2 must have its face and caption
      // hidden and its texts empty.
      const bool present = s < k.officers.size();
      EXPECT_EQ(Hidden(w.faces[s]), !present);
      EXPECT_EQ(Hidden(w.slotCaptions[s]), !present);
      EXPECT_EQ(Text(w.tactics[s]), present ? std::string(tactic.GetName()) : "");
      EXPECT_EQ(Text(w.explanations[s]), present ? "Strikes hard." : "");
      EXPECT_EQ(Text(w.names[s]),
                present ? std::string(world_.Bushou(k.officers[s]).GetNameTwoLines()) : "");
      // The checks below index k.officers[s], which would run past the end for an empty slot.
      if (!present) continue;
      EXPECT_EQ(w.faces[s]->GetImageId(), world_.Bushou(k.officers[s]).GetKaoPictureId(2));
      EXPECT_EQ(w.faces[s]->width, 184);
      EXPECT_EQ(w.faces[s]->height, 108);
    }
    EXPECT_EQ(Text(w.heading.texts[0]), std::string(unit.GetName()));
    // The heading's crest comes from the leader, so it is the same in all three cases.
    EXPECT_EQ(w.heading.crest->GetImageId(), world_.Bushou(a).GetClanCrestPictureId());
    EXPECT_EQ(Text(w.soldiers->GetValueLabel()), "500");
    // Gear: neither horses nor muskets.
    EXPECT_EQ(w.gear[0]->GetImageId(), 29441);
    EXPECT_EQ(w.gear[1]->GetImageId(), 29449);
    Drop(panel);
  }
}

// Game setting 4 hides a computer unit's target crest while the unit conceals its figures
// (status bit 8), and marks its provisions as an estimate; the player's own unit shows both.
TEST_F(UnitPanelTest, SettingFourHidesAConcealedComputerUnitsTargetCrest) {
  // The target belongs to clan 0 in all the cases, so a shown crest is the same picture whichever
  // clan the unit is from.
  CKyoten* target = BaseOf(0);
  ASSERT_NE(target, nullptr);
  const std::int32_t crest = world_.Seiryoku(0).GetKamonPictureId(0);
  // The first row hides the crest, and each later row changes one condition of it: the setting,
  // the concealment, the clan. The provisions' style does not depend on the setting: the second
  // row shows the crest and still expects style 10.
  const struct {
    std::int32_t clan;
    bool concealed;
    std::int32_t setting;
    bool crestShown;
    std::int32_t provisionsStyle;
  } cases[] = {
      {1, true, 1, false, 10},
      {1, true, 0, true, 10},
      {1, false, 1, true, 0},
      {0, true, 1, true, 0},
  };
  for (const auto& c : cases) {
    // Packs the case into one number for the failure message: clan 1, concealed, setting 1 reads
    // 111, and the same for clan 0 reads 11.
    SCOPED_TRACE(c.clan * 100 + c.concealed * 10 + c.setting);
    // Game setting 4 is the options' two-bit setting 14.
    CSystemConfig::GetInstance().GetOptions().SetSetting2(14, c.setting);
    CButai& unit = fixtures::PlaceDetailsUnit(world_, 8, c.clan, {OfficerOf(c.clan, 0)});
    // Both branches write the bit, so a case does not depend on what the flags held before; the
    // other flags are kept.
    unit.SetFlags(c.concealed ? unit.GetFlags() | 0x100u : unit.GetFlags() & ~0x100u);
    unit.Destination().SetKyoten(target);
    Unit* panel = Panel(unit, Unit::kBasic);
    const Unit::basic_widgets& w = panel->GetBasic();
    EXPECT_EQ(Hidden(w.targetCrest), !c.crestShown);
    if (c.crestShown) EXPECT_EQ(w.targetCrest->GetImageId(), crest);
    EXPECT_EQ(w.provisions->GetValueLabel()->GetTextStyle(), c.provisionsStyle);
    Drop(panel);
  }
}

// The ability rows show the officers' group ability, plain while the unit's own value is as
// high.
TEST_F(UnitPanelTest, TheAbilityRowsShowTheGroupAbility) {
  const std::int32_t leader = OfficerOf(0, 0);
  world_.Bushou(leader).SetTousotsu(40);
  CButai& unit = fixtures::PlaceDetailsUnit(world_, 7, 0, {leader});
  Unit* panel = Panel(unit, Unit::kBasic);
  const CInfoRowWidget* lea = panel->GetBasic().abilities[0];
  // The expected text is read back through the getter, so the check holds whatever GetTousotsu()
  // makes of the 40 set above.
  EXPECT_EQ(Text(lea->GetValueLabel()), std::to_string(world_.Bushou(leader).GetTousotsu()));
  EXPECT_EQ(lea->GetValueLabel()->GetTextStyle(), 0);
}

TEST_F(UnitPanelTest, TheTacticPageShowsOneStarPer500Levels) {
  const std::int32_t a = OfficerOf(0, 0), b = OfficerOf(0, 1);
  // Whole steps of 500 count and the gauge stops at 10: 1999 gives 3, 499 gives 0, and 6500 would
  // give 13 but shows 10.
  const struct {
    std::int32_t level;
    std::int32_t stars;
  } cases[] = {{1999, 3}, {5000, 10}, {6500, 10}, {499, 0}, {500, 1}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.level);
    CSenpou& tactic = fixtures::ShapeTactic(world_, 2, "Volley", k.level);
    world_.Bushou(a).senpouList = {&tactic};
    // Emptied explicitly, so that row 1 stands for an officer without a tactic whatever the world
    // gave him. Row 2 has no officer at all.
    world_.Bushou(b).senpouList.clear();
    CButai& unit = fixtures::PlaceDetailsUnit(world_, 7, 0, {a, b});
    Unit* panel = Panel(unit, Unit::kTactic);
    const Unit::tactic_widgets& t = panel->GetTacticPage();
    EXPECT_EQ(t.rows[0].stars->GetCount(), k.stars);
    EXPECT_EQ(Text(t.rows[0].name), std::string(tactic.GetName()));
    EXPECT_EQ(Text(t.rows[0].explanation), "Strikes hard.");
    // The command value is empty even on the row that has a tactic.
    EXPECT_EQ(Text(t.rows[0].command->GetValueLabel()), "");
    // An officer without a tactic and a missing officer: nothing.
    for (std::size_t s : {std::size_t(1), std::size_t(2)}) {
      EXPECT_EQ(t.rows[s].stars->GetCount(), 0) << s;
      EXPECT_EQ(Text(t.rows[s].name), "") << s;
    }
    EXPECT_FALSE(Hidden(panel->GetPage(Unit::kTactic)));
    EXPECT_TRUE(Hidden(panel->GetPage(Unit::kBasic)));
    Drop(panel);
  }
}

TEST_F(UnitPanelTest, TheOfficerTabsShareOnePageAndAMissingAdjutantEmptiesIt) {
  const std::int32_t leader = OfficerOf(0, 0), adjutant = OfficerOf(0, 1);
  // The two numbers are the type and the tier that the details spell out further down: 6 and 5
  // read "Title" and "S", 1 and 2 read "VAL" and "C".
  CTokusei& title = fixtures::ShapeTrait(world_, 10, "Shogun", 6, 5, "Rules the land.");
  CTokusei& brave = fixtures::ShapeTrait(world_, 11, "Brave", 1, 2, "Fights well.");
  world_.Bushou(adjutant).SetTokusei(title.GetIndex(), 1);
  world_.Bushou(adjutant).SetTokusei(brave.GetIndex(), 1);
  CButai& unit = fixtures::PlaceDetailsUnit(world_, 7, 0, {leader, adjutant});
  Unit* panel = Panel(unit, Unit::kAdjutant1);
  const Unit::officer_widgets& o = panel->GetOfficerPage();
  EXPECT_EQ(panel->GetPageOfficer(), &world_.Bushou(adjutant));
  // Page 2 serves both adjutant tabs, so the page alone does not tell which officer is shown;
  // GetPageOfficer() does.
  EXPECT_FALSE(Hidden(panel->GetPage(2)));
  EXPECT_EQ(Text(o.heading.texts[1]), std::string(world_.Seiryoku(0).GetName()));
  // Items 0 to 19 hold ordinary traits, 20 the title and 21 the post. The title therefore does not
  // take up an ordinary item.
  EXPECT_FALSE(Hidden(o.buttons[20])) << "the title";
  EXPECT_TRUE(Hidden(o.buttons[21])) << "no post";
  EXPECT_TRUE(panel->HasItems());
  // The ordinary item comes before the title, although both are shown.
  EXPECT_EQ(panel->FirstShownItem(), o.buttons[0]);

  // The hovered trait of each item; leaving it empties the details.
  const std::size_t brave_item = Text(o.names[0]) == std::string(brave.GetName()) ? 0 : 1;
  panel->OnItemEnter(std::int32_t(brave_item));
  EXPECT_EQ(Text(o.detailName), std::string(brave.GetName()));
  EXPECT_EQ(Text(o.detailType), "VAL");
  EXPECT_EQ(Text(o.detailTier), "C");
  panel->OnItemEnter(20);
  EXPECT_EQ(Text(o.detailType), "Title");
  EXPECT_EQ(Text(o.detailTier), "S");
  panel->OnItemLeave(20);
  EXPECT_EQ(Text(o.detailName), "");

  // "Adjutant 2" of a unit without a second adjutant: the same page, emptied.
  panel->GetTabs()->SelectTab(Unit::kAdjutant2);
  EXPECT_EQ(Unit::GetRememberedTab(), Unit::kAdjutant2);
  EXPECT_EQ(panel->GetPageOfficer(), nullptr);
  EXPECT_FALSE(Hidden(panel->GetPage(2)));
  for (const framed_text_widget* text : o.heading.texts) EXPECT_EQ(Text(text), "");
  for (const CInfoRowWidget* row : o.abilities) EXPECT_EQ(Text(row->GetValueLabel()), "");
  EXPECT_TRUE(Hidden(o.heading.crest));
  for (const image_button* button : o.buttons) EXPECT_TRUE(Hidden(button));
  EXPECT_FALSE(panel->HasItems());
  EXPECT_EQ(panel->FirstShownItem(), nullptr);

  // Back to the Basic tab: its page alone.
  panel->GetTabs()->SelectTab(Unit::kBasic);
  EXPECT_FALSE(Hidden(panel->GetPage(Unit::kBasic)));
  EXPECT_TRUE(Hidden(panel->GetPage(2)));
  EXPECT_FALSE(panel->HasItems());

  // A new panel opens on the tab chosen last in any unit panel.
  panel->GetTabs()->SelectTab(Unit::kAdjutant1);
  Drop(panel);
  // Made directly, because Panel() would write the remembered tab itself and the check would prove
  // nothing.
  auto* next = Make<Unit>(&unit);
  EXPECT_EQ(next->GetTabs()->GetCurSel(), Unit::kAdjutant1);
  EXPECT_EQ(next->GetPageOfficer(), &world_.Bushou(adjutant));
  EXPECT_FALSE(Hidden(next->GetPage(2)));
  EXPECT_TRUE(Hidden(next->GetPage(Unit::kBasic)));
}

// 22 ordinary traits fill the 20 ordinary items and go no further; the pointer on an item
// describes its trait.
TEST_F(UnitPanelTest, AnOfficerWithMoreThanTwentyTraitsShowsTheFirstTwenty) {
  const std::int32_t leader = OfficerOf(0, 0);
  CBushou& officer = world_.Bushou(leader);
  // Traits the officer already had would take items and shift the expected numbering.
  officer.ClearTokusei();
  for (std::int32_t i = 0; i < 22; ++i) {
    CTokusei& trait =
        fixtures::ShapeTrait(world_, 100 + i, ("T" + std::to_string(i)).c_str(), 2, 0);
    // Fixes the order of display, so that item k shows trait 100 + k and the two left out are 120
    // and 121.
    trait.sortOrder = static_cast<std::uint8_t>(i);
    officer.SetTokusei(trait.GetIndex(), 1);
  }
  CButai& unit = fixtures::PlaceDetailsUnit(world_, 7, 0, {leader});
  Unit* panel = Panel(unit, Unit::kLeader);
  const Unit::officer_widgets& o = panel->GetOfficerPage();
  for (std::size_t k = 0; k < 20; ++k) {
    EXPECT_FALSE(Hidden(o.buttons[k])) << k;
    EXPECT_EQ(Text(o.names[k]),
              std::string(world_.World().GetTokusei(100 + std::int32_t(k))->GetName()));
  }
  // The 21st and 22nd ordinary traits must not spill into the two special items that follow the
  // ordinary ones.
  EXPECT_TRUE(Hidden(o.buttons[20])) << "no title";
  EXPECT_TRUE(Hidden(o.buttons[21])) << "no post";
  EXPECT_EQ(Text(o.abilities[0]->GetValueLabel()), std::to_string(officer.GetTousotsu()));
  // No pictures are drawn here: the page and the button take hits by their rectangles.
  panel->GetPage(Unit::kLeader)->state |= widget_state::kRectangleHit;
  o.buttons[5]->state |= widget_state::kRectangleHit;
  const CPoint at = o.buttons[5]->GetAbsolutePosition();
  // The offsets put the pointer inside the button instead of on its corner. The message is only
  // posted here; it has to be pumped and the widgets updated before the details can be read.
  PostMouse(toolkit_test::win::WM_MOUSEMOVE, at.x + 3, at.y + 12);
  Pump();
  UpdateWidgets(0);
  // Item 5 holds trait 105, shaped with type 2 and tier 0, which read "INT" and "E".
  EXPECT_EQ(Text(o.detailName), std::string(world_.World().GetTokusei(105)->GetName()));
  EXPECT_EQ(Text(o.detailType), "INT");
  EXPECT_EQ(Text(o.detailTier), "E");
}

TEST_F(UnitPanelTest, ANullUnitHidesThePanel) {
  CButai& unit = fixtures::PlaceDetailsUnit(world_, 7, 0, {OfficerOf(0, 0)});
  Unit* panel = Panel(unit, Unit::kBasic);
  EXPECT_FALSE(Hidden(panel));
  panel->SetSubject(nullptr);
  EXPECT_TRUE(Hidden(panel));
  // The unit is kept while the panel is hidden, so GetUnit() does not tell whether anything is on
  // show.
  EXPECT_EQ(panel->GetUnit(), &unit);
  // 20 ordinary items, the title and the post make 22, numbered 0 to 21. The count does not depend
  // on what is shown, and asking for item 22 yields null.
  EXPECT_EQ(panel->GetItemCount(), 22);
  EXPECT_EQ(panel->GetItem(22), nullptr);
}

}  // namespace
