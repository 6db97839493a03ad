// The equipment design and trait details panels on the playable world: the design's space
// stars, category, cost and requirements ("OFF" without a required building), the trait's
// category word and tier letter, and the page that stays hidden while the class remembers
// another tab.
#include <gtest/gtest.h>

#include <string>

#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/screens/unit_details_world.h"
#include "game/screens/details/details_info_butai.h"
#include "game/screens/details/details_info_host.h"
#include "game/screens/details/details_info_kaishuu.h"
#include "game/screens/details/details_info_tokusei.h"
#include "game/screens/details/details_info_tribe.h"
#include "game/screens/details/star_gauge_widget.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/officers/tokusei.h"
#include "tests/game/screens/details/record_panel_fixture.h"

namespace {

// The first three tests shape a design or trait record in the world, make its panel directly and
// read the labels by index, where captions and values have separate indexes. The last one lets
// CDetailsInfoHost choose the panel from a kind number and checks the class it made. The class
// adds nothing to RecordPanelTest; the name lets this file's tests share that fixture.
class DesignTraitPanelTest : public record_panel_test::RecordPanelTest {};

// The stars are the space divided by ten, rounded down and held at five: 25 gives 2, 9 gives 0,
// and 90 gives 5 rather than 9. The building label takes the first id that is set: 20 and 21 show
// "Port", -1 and 21 show "Mine", and two -1 show "OFF".
TEST_F(DesignTraitPanelTest, ADesignShowsOneStarPerTenSpaceAndItsRequirements) {
  // The two kinds are named before any panel is made because the cases below refer to them by
  // these ids.
  fixtures::NameFacilityKind(world_, 20, "Port");
  fixtures::NameFacilityKind(world_, 21, "Mine");
  const struct {
    fixtures::DesignShape shape;
    std::int32_t stars;
    const char* category;
    const char* building;
  } cases[] = {
      {{0, 25, 300, -1, -1, 10, 20, 30}, 2, "Tenshu", "OFF"},
      {{6, 50, 0, 20, 21, 0, 0, 0}, 5, "Castle Facility", "Port"},
      {{2, 90, 12, -1, 21, 0, 0, 0}, 5, "Walls", "Mine"},
      {{7, 9, 0, -1, -1, 0, 0, 0}, 0, "", "OFF"},
      {{4, 10, 0, -1, -1, 0, 0, 0}, 1, "Turret", "OFF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape.space);
    // Every case reshapes the same design record, 3, so a new panel is made after the shaping to
    // read the new values.
    CKaishuuDesign& design = fixtures::ShapeDesign(world_, 3, c.shape);
    auto* panel = Make<CDetailsInfoKaishuu>(&design);
    EXPECT_EQ(panel->GetStars()->GetCount(), c.stars);
    // Stars fill from the left: with a count of 2, stars 0 and 1 are visible and those from 2 on
    // are hidden.
    for (std::int32_t k = 0; k < star_gauge_widget::kStarCount; ++k)
      EXPECT_EQ(Hidden(panel->GetStars()->GetStar(k)), k >= c.stars) << k;
    EXPECT_EQ(Text(panel->GetLabel(0)), "Keep Tower");
    EXPECT_EQ(Text(panel->GetLabel(2)), "A tall keep.");
    EXPECT_EQ(Text(panel->GetLabel(3)), "");
    EXPECT_EQ(Text(panel->GetLabel(6)), c.category);
    EXPECT_EQ(Text(panel->GetLabel(8)), std::to_string(c.shape.goldCost));
    EXPECT_EQ(Text(panel->GetLabel(11)), c.building);
    EXPECT_EQ(Text(panel->GetLabel(13)), std::to_string(c.shape.crops));
    EXPECT_EQ(Text(panel->GetLabel(15)), std::to_string(c.shape.crafts));
    EXPECT_EQ(Text(panel->GetLabel(17)), std::to_string(c.shape.conscripts));
    // The captions come from the label table.
    EXPECT_EQ(Text(panel->GetLabel(9)), "Space");
    EXPECT_EQ(Text(panel->GetLabel(16)), "REQ Conscripts");
    Drop(panel);
  }
}

TEST_F(DesignTraitPanelTest, ATraitShowsItsCategoryWordAndTierLetter) {
  // Categories 8 and 9 share the word "Special". In the last case category 10 and tier 6 have no
  // text, so both labels must be empty.
  const struct {
    std::int32_t category;
    std::int32_t tier;
    const char* word;
    const char* letter;
  } cases[] = {
      {0, 0, "LEA", "E"},     {5, 5, "Skirmish", "S"}, {6, 3, "Title", "B"},
      {8, 1, "Special", "D"}, {9, 2, "Special", "C"},  {10, 6, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.category);
    CTokusei& trait = fixtures::ShapeTrait(world_, 5, "Bold", c.category, c.tier, "Fights well.");
    auto* panel = Make<CDetailsInfoTokusei>(&trait);
    // The expected name is read from the record, so the check compares the panel with what the
    // trait itself reports.
    EXPECT_EQ(Text(panel->GetLabel(0)), std::string(trait.GetName()));
    EXPECT_EQ(Text(panel->GetLabel(2)), c.word);
    EXPECT_EQ(Text(panel->GetLabel(4)), c.letter);
    EXPECT_EQ(Text(panel->GetLabel(6)), "Fights well.");
    EXPECT_EQ(Text(panel->GetLabel(1)), "Type");
    EXPECT_EQ(Text(panel->GetLabel(5)), "Explanation");
    Drop(panel);
  }
}

TEST_F(DesignTraitPanelTest, AnInvalidTraitEmptiesTheValuesAndANullOneHidesThePanel) {
  CTokusei& trait = fixtures::ShapeTrait(world_, 5, "Bold", 1, 1, "Fights well.");
  // The category and tier equal those of the valid trait, so labels 2 and 4 would have text if the
  // panel looked only at them. They must be empty because the record as a whole counts as invalid.
  CTokusei& unnamed = fixtures::ShapeTrait(world_, 6, "", 1, 1, "");
  auto* panel = Make<CDetailsInfoTokusei>(&trait);
  panel->SetSubject(&unnamed);
  for (std::int32_t i : {0, 2, 4, 6}) EXPECT_EQ(Text(panel->GetLabel(i)), "") << i;
  // Only the values are emptied; a caption such as this one stays.
  EXPECT_EQ(Text(panel->GetLabel(3)), "Tier");
  panel->SetSubject(nullptr);
  EXPECT_TRUE(Hidden(panel));
  // A valid record after the null one must show the panel again and fill it, so hiding is not
  // final.
  panel->SetSubject(&trait);
  EXPECT_FALSE(Hidden(panel));
  EXPECT_EQ(Text(panel->GetLabel(0)), std::string(trait.GetName()));
}

// The host makes the unit, trait, tribe and design panels by their kinds, about the record.
TEST_F(DesignTraitPanelTest, TheHostMakesTheRecordPanelsByKind) {
  CButai& unit = fixtures::PlaceDetailsUnit(world_, 7, 0, {0});
  CTokusei& trait = fixtures::ShapeTrait(world_, 5, "Bold", 1, 1);
  CKokujin& tribe = fixtures::SupportPlayableTribe(world_, {{0, 80}});
  CKaishuuDesign& design = fixtures::ShapeDesign(world_, 3, {});
  CDetailsInfoHost host(root_, 0, 0, 976, 450);
  const struct {
    std::int32_t kind;
    // The host takes records as untyped pointers, so the kind alone tells it the class. Each kind
    // here must stand beside a record of its own type.
    void* record;
  } cases[] = {{3, &unit}, {10, &trait}, {16, &tribe}, {27, &design}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    host.ShowPanel(c.kind, c.record);
    UpdateWidgets(0);
    CDetailsInfoBase* panel = host.GetPanel();
    ASSERT_NE(panel, nullptr);
    // Checked after the update: the panel of the previous case must have left the root by then, or
    // there would be two children.
    EXPECT_EQ(root_->ChildCount(), 1);
    EXPECT_EQ(panel->GetRecord(), c.record);
    EXPECT_FALSE(Hidden(panel));
    EXPECT_EQ(panel->GetTypeId(), -1);
    // Ties each kind to one panel class; a panel of another class makes its cast null and leaves
    // this false.
    const bool right = (c.kind == 3 && dynamic_cast<CDetailsInfoUnit*>(panel) != nullptr) ||
                       (c.kind == 10 && dynamic_cast<CDetailsInfoTokusei*>(panel) != nullptr) ||
                       (c.kind == 16 && dynamic_cast<CDetailsInfoKokujin*>(panel) != nullptr) ||
                       (c.kind == 27 && dynamic_cast<CDetailsInfoKaishuu*>(panel) != nullptr);
    EXPECT_TRUE(right);
  }
  // The panel is released and one more update run while the host and the records still exist.
  host.ReleasePanel();
  UpdateWidgets(0);
}

}  // namespace
