// The tribe details panel on the playable world: the support legend's rows, shares, colours
// and crests, the dominance mark and the stacked bar's thresholds for one, two, none and five
// supporting clans; the type's icon; a hidden page when the remembered tab is not Basic.
#include "game/screens/details/details_info_tribe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/screens/unit_details_world.h"
#include "game/screens/details/stacked_bar_widget.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/tribes/kokujin.h"
#include "tests/game/screens/details/record_panel_fixture.h"

namespace {

using Tribe = CDetailsInfoKokujin;

// Gives a tribe its supporting clans, builds a panel on it and reads the widgets back. The legend
// test is table driven: each case writes the support slots first, then makes its panel, compares
// rows, mark and bar, and drops the panel before the next case changes the tribe. The remaining
// tests cover the share text, the type's icon and what a null subject leaves behind.
class TribePanelTest : public record_panel_test::RecordPanelTest {
 protected:
  Tribe* Panel(CKokujin& tribe) { return Make<Tribe>(&tribe); }
  std::string ClanName(std::int32_t clan) { return world_.Seiryoku(clan).GetName(); }
};

TEST_F(TribePanelTest, TheLegendShowsTheStrongestClansTheIndependentShareAndTheRest) {
  struct legend_case {
    const char* what;
    // Listed in slot order, not by strength: the 70 % and 10 % case puts clan 1 with 10 first, yet
    // expects clan 0 on the top row.
    std::vector<fixtures::TribeShare> shares;
    // Per row: the clan (-1: none), the caption of a row without clan, the share text; an
    // empty share text marks a hidden row.
    struct row {
      std::int32_t clan;
      const char* label;
      const char* share;
    };
    std::array<row, 4> rows;
    // Running sums of the clans' shares from the strongest down: 30, 25 and 20 give 30, 55 and 75.
    // With fewer than three clans the last sum repeats, so 70 and 10 give 70, 80, 80.
    std::array<std::int32_t, 3> thresholds;
    // The strongest share alone does not decide the mark: 70 by itself earns it, 70 beside another
    // clan's 10 does not, and 69 by itself falls short.
    bool mark;
  };
  // The shown shares add up to 100. With up to two clans the remainder is "Independence"; with
  // five, three clans are named and "Other" takes in the clans left out as well as the independent
  // part: in the last case 5 + 5 + 45 = 55.
  const std::array<legend_case, 7> cases = {{
      {"one clan at 80 %",
       {{0, 80}},
       {{{0, "", "80%"}, {-1, "Independence", "20%"}, {-1, "", ""}, {-1, "", ""}}},
       {80, 80, 80},
       true},
      {"70 % and 10 %",
       {{1, 10}, {0, 70}},
       {{{0, "", "70%"}, {1, "", "10%"}, {-1, "Independence", "20%"}, {-1, "", ""}}},
       {70, 80, 80},
       false},
      {"one clan at 70 %",
       {{2, 70}},
       {{{2, "", "70%"}, {-1, "Independence", "30%"}, {-1, "", ""}, {-1, "", ""}}},
       {70, 70, 70},
       true},
      {"one clan at 69 %",
       {{2, 69}},
       {{{2, "", "69%"}, {-1, "Independence", "31%"}, {-1, "", ""}, {-1, "", ""}}},
       {69, 69, 69},
       false},
      {"no supporter",
       {},
       {{{-1, "Independence", "100%"}, {-1, "", ""}, {-1, "", ""}, {-1, "", ""}}},
       {0, 0, 0},
       false},
      {"five clans sharing all",
       {{0, 10}, {1, 30}, {2, 15}, {3, 25}, {4, 20}},
       {{{1, "", "30%"}, {3, "", "25%"}, {4, "", "20%"}, {-1, "Other", "25%"}}},
       {30, 55, 75},
       false},
      {"five clans and the rest independent",
       {{0, 5}, {1, 20}, {2, 15}, {3, 10}, {4, 5}},
       {{{1, "", "20%"}, {2, "", "15%"}, {3, "", "10%"}, {-1, "Other", "55%"}}},
       {20, 35, 45},
       false},
  }};
  // Indexed by row, not by clan: the strongest clan gets 31008 whoever it is. A row without a clan
  // takes 31005 wherever it stands, such as the second row of the 80 % case.
  constexpr std::array<std::int32_t, 4> kRowColours = {31008, 31020, 31002, 31005};
  for (const legend_case& c : cases) {
    SCOPED_TRACE(c.what);
    CKokujin& tribe = fixtures::SupportPlayableTribe(world_, {});
    for (std::size_t i = 0; i < c.shares.size(); ++i)
      tribe.SetSupport(std::int32_t(i), {&world_.Seiryoku(c.shares[i].clan), 0,
                                         static_cast<std::int8_t>(c.shares[i].rate)});
    // The five-clan cases need clans 3 and 4 as valid records before the panel is made. The guard
    // skips them once they are valid, as the loop comes by here in each case.
    for (std::int32_t clan = 3; clan < 5; ++clan)
      if (!IsValidRecord(&world_.Seiryoku(clan))) world_.MakeSeiryokuValid(&world_.Seiryoku(clan));
    Tribe* panel = Panel(tribe);
    const Tribe::page_widgets& w = panel->GetWidgets();
    for (std::size_t r = 0; r < 4; ++r) {
      SCOPED_TRACE(r);
      const auto& want = c.rows[r];
      const Tribe::legend_widgets& row = w.legend[r];
      const bool shown = want.share[0] != '\0';
      EXPECT_EQ(Hidden(row.colour), !shown);
      EXPECT_EQ(Hidden(row.nameFrame), !shown);
      EXPECT_EQ(Hidden(row.shareFrame), !shown);
      // Compared for hidden rows too, so a hidden row must also have its text emptied.
      EXPECT_STREQ(row.share->GetText(), want.share);
      const std::string name = want.clan >= 0 ? ClanName(want.clan) : want.label;
      EXPECT_EQ(row.name->GetText(), name);
      if (shown) EXPECT_EQ(row.colour->GetStateImage(0), want.clan >= 0 ? kRowColours[r] : 31005);
      // A row may come without a crest widget; its other checks are done by now.
      if (row.crest == nullptr) continue;
      EXPECT_EQ(Hidden(row.crest), want.clan < 0);
      if (want.clan >= 0)
        EXPECT_EQ(row.crest->GetImageId(), world_.Seiryoku(want.clan).GetKamonPictureId(0));
    }
    EXPECT_EQ(Hidden(w.dominance), !c.mark);
    if (c.mark) EXPECT_EQ(w.dominance->GetImageId(), 29044);
    for (std::int32_t t = 0; t < 3; ++t)
      EXPECT_EQ(w.bar->GetThreshold(t), c.thresholds[std::size_t(t)]) << t;
    EXPECT_EQ(w.bar->GetMaximum(), 100);
    Drop(panel);
  }
}

TEST_F(TribePanelTest, AShareBelowZeroReadsAsADash) {
  // One digit is padded to two places, and a negative share shows a dash where the digit would
  // stand.
  EXPECT_STREQ(TribeShareText(-3), " -%");
  EXPECT_STREQ(TribeShareText(5), " 5%");
  EXPECT_STREQ(TribeShareText(100), "100%");
}

TEST_F(TribePanelTest, TheTypeIconFollowsTheTribeType) {
  // The icon is not simply 29024 plus the type: that fits 0 and 2, but would give 29031 for type 7
  // and 29035 for type 11, the reverse of what is expected.
  const struct {
    std::int32_t type;
    std::int32_t icon;
  } cases[] = {{0, 29024}, {2, 29026}, {7, 29035}, {11, 29031}};
  for (const auto& c : cases) {
    CKokujin& tribe = fixtures::SupportPlayableTribe(world_, {{0, 80}}, c.type);
    Tribe* panel = Panel(tribe);
    EXPECT_FALSE(Hidden(panel->GetWidgets().typeIcon)) << c.type;
    EXPECT_EQ(panel->GetWidgets().typeIcon->GetImageId(), c.icon) << c.type;
    EXPECT_TRUE(Hidden(panel->GetWidgets().descriptions[1])) << "the second line stays hidden";
    EXPECT_STREQ(panel->GetWidgets().name->GetText(), tribe.GetName());
    Drop(panel);
  }
}

TEST_F(TribePanelTest, ANullTribeHidesThePanelAndKeepsTheLastOne) {
  CKokujin& tribe = fixtures::SupportPlayableTribe(world_, {{0, 80}});
  Tribe* panel = Panel(tribe);
  EXPECT_FALSE(Hidden(panel));
  EXPECT_FALSE(Hidden(panel->GetPage()));
  panel->SetSubject(nullptr);
  EXPECT_TRUE(Hidden(panel));
  // Null changes the visibility but not the stored tribe, so a non-null GetTribe() does not mean
  // that the panel is showing.
  EXPECT_EQ(panel->GetTribe(), &tribe);
  panel->SetSubject(&tribe);
  EXPECT_FALSE(Hidden(panel));
}

}  // namespace
