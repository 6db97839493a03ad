// The officer panel's Traits and Loyalty pages on the playable fixture world: the title slot
// and the twenty ordinary slots in sort order, the hovered trait's description, the loyalty
// factors' order, total and styles, the sixteen lines of twenty-six factors, and the demo
// data's sentences and remarks within their labels.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "fixtures/msg/details_messages.h"
#include "fixtures/save/temp_cloud.h"
#include "fixtures/world/scenario_builder.h"
#include "game/resource/msg_data.h"
#include "game/resource/text_measure.h"
#include "game/resource/wrap_text.h"
#include "game/screens/details/details_info_bushou.h"
#include "game/screens/details/details_info_bushou_layout.h"
#include "game/screens/details/details_info_host.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/elements/text_flags.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_relations.h"
#include "game/world/officers/tokusei.h"
#include "tests/game/ui/toolkit_frame_fixture.h"
#include "tests/game/world/columns/data_list_test_world.h"

namespace {

// The sentences of factors 0..3 and 7 (the others are not used here).
constexpr std::array<std::int32_t, 8> kPositive = {16952, 16955, 16958, 16961, 0, 0, 0, 17052};
// Parallel to kPositive: the sign of the factor's byte picks the table and the factor's index
// picks the entry. Indexes 4 to 6 hold 0 in both, so a case that looks sentences up here must keep
// to factors 0 to 3 and 7.
constexpr std::array<std::int32_t, 8> kNegative = {16953, 16956, 16959, 16962, 0, 0, 0, 16977};

// Fixture that puts one retainer and the lord of the player's clan in front of a panel host. Tests
// write traits or loyalty factors straight into the world's records and then call Panel, which
// shows the officer on the wanted page. The message table and the remembered page are global, so
// TearDown resets both.
class OfficerTraitsLoyaltyTest : public toolkit_test::ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be tested
    // for here.
    if (IsSkipped() || HasFatalFailure()) return;
    data_list_test::BuildDataListWorld(world_);
    // The file has to exist before the next line loads it, and both come before any panel asks for
    // a sentence.
    ASSERT_TRUE(fixtures::WriteDetailsMessageData(messages_.Path()));
    ASSERT_EQ(CMsgData::Instance().Load(messages_.Path()), MsgLoadError::None);
    root_ = MakeRoot();
    host_ = std::make_unique<CDetailsInfoHost>(root_, 0, 0, 976, 450);
    saved_page_ = CDetailsInfoBushou::GetRememberedPage();
    // Without a break the last match wins, so officer_ is the retainer with the highest id. The
    // two conditions exclude each other, so officer_ and lord_ are different officers.
    for (std::int32_t id = 0; id < fixtures::kPlayableOfficerCount; ++id) {
      CBushou& o = world_.Bushou(id);
      if (o.IsPlayerClan() && !o.IsDaimyou()) officer_ = &o;
      if (o.IsPlayerClan() && o.IsDaimyou()) lord_ = &o;
    }
    ASSERT_NE(officer_, nullptr);
    ASSERT_NE(lord_, nullptr);
    // None of the tests' officers starts with a spouse link from the world.
    officer_->SetSpouse(nullptr);
  }
  void TearDown() override {
    CDetailsInfoBushou::SetRememberedPage(saved_page_);
    CMsgData::Instance().Clear();
    ToolkitFrameTest::TearDown();
  }
  // Shows the officer on the given page. The page is set first because the panel opens on the
  // remembered one, and the update pass runs before the caller reads any widget. The result is
  // null if the host holds no officer panel, so callers assert on it, and they take the pointer
  // anew after every call.
  CDetailsInfoBushou* Panel(std::int32_t page, CBushou* officer) {
    CDetailsInfoBushou::SetRememberedPage(page);
    host_->ShowPanel(details_kind::kOfficer, officer);
    UpdateWidgets(0);
    return dynamic_cast<CDetailsInfoBushou*>(host_->GetPanel());
  }
  // Trait id with its name, category and sort byte.
  void MakeTrait(std::int32_t id, std::int32_t category, std::int32_t sort, std::int32_t tier = 0) {
    // This is the world's own record, so a second call with the same id overwrites the first.
    CTokusei* trait = world_.Record<CTokusei>(id);
    // The shown name joins the two name parts with a blank.
    std::snprintf(trait->name, sizeof trait->name, "Trait");
    std::snprintf(trait->name2, sizeof trait->name2, "%d", static_cast<int>(id));
    std::snprintf(trait->description, sizeof trait->description, "About %d", static_cast<int>(id));
    trait->category = static_cast<std::int8_t>(category);
    // Unsigned on purpose of range: sort values such as 200 would not fit a signed byte.
    trait->sortOrder = static_cast<std::uint8_t>(sort);
    trait->tier = static_cast<std::int8_t>(tier);
    // The trait is added to those the officer already has, so a test that counts slots clears them
    // first.
    officer_->SetTokusei(id, 1);
  }
  // Sets the named factors and zeroes all the others, so that nothing from an earlier case stays
  // in the sum. The index is not checked, and the value must fit a signed byte.
  void SetFactors(std::initializer_list<std::pair<std::int32_t, std::int32_t>> factors) {
    for (auto& f : officer_->chuuseiFactors) f = 0;
    for (const auto& [index, value] : factors)
      officer_->chuuseiFactors[index] = static_cast<std::int8_t>(value);
  }

  fixtures::CTempFolder messages_;
  fixtures::TestWorld world_;
  widget* root_ = nullptr;
  // Declared after world_, so the host is destroyed before the records its panel shows.
  std::unique_ptr<CDetailsInfoHost> host_;
  CBushou* officer_ = nullptr;
  CBushou* lord_ = nullptr;

 private:
  std::int32_t saved_page_ = 0;
};

// 21 ordinary traits fill the twenty slots in sort order (the last one left out); of two
// titles the one first in sort order stands on button 20 and hovering it describes it.
TEST_F(OfficerTraitsLoyaltyTest, TraitsFillTheSlotsInSortOrderWithOneTitle) {
  officer_->ClearTokusei();
  // Trait 100 gets sort byte 200 and trait 120 gets 180, so the sort order is the reverse of the
  // id order and a list left in id order would fail.
  for (std::int32_t i = 0; i < 21; ++i) MakeTrait(100 + i, 0, 200 - i);  // reversed sort bytes
  // Category 6 makes a title, which competes for button 20 and takes none of the twenty ordinary
  // slots.
  MakeTrait(130, 6, 90, 5);
  MakeTrait(131, 6, 80, 3);  // first in sort order
  CDetailsInfoBushou* panel = Panel(CDetailsInfoBushou::kTraits, officer_);
  ASSERT_NE(panel, nullptr);
  const auto& traits = panel->GetTraits();
  // Slot 0 shows trait 120 (sort 180) and slot 19 shows trait 101 (sort 199). Trait 100, with sort
  // 200, is the one without a slot.
  for (std::int32_t k = 0; k < 20; ++k) {
    EXPECT_FALSE(traits.buttons[std::size_t(k)]->HasState(widget_state::kHidden)) << k;
    EXPECT_EQ(std::string(traits.names[std::size_t(k)]->GetText()),
              "Trait " + std::to_string(120 - k));
  }
  // Trait 131 wins with sort byte 80 against 90, although it was added later and has the lower
  // tier value.
  EXPECT_STREQ(traits.names[20]->GetText(), "Trait 131");
  EXPECT_FALSE(traits.buttons[20]->HasState(widget_state::kHidden));
  EXPECT_TRUE(traits.buttons[21]->HasState(widget_state::kHidden)) << "no post";
  // The mouse moved onto button 20 describes its title.
  // No pictures are loaded: the page and the button take hits by their rectangles.
  panel->GetPage(CDetailsInfoBushou::kTraits)->state |= widget_state::kRectangleHit;
  // The page and the button both need the flag, since the hit passes through the page to reach the
  // button.
  traits.buttons[20]->state |= widget_state::kRectangleHit;
  const CPoint at = traits.buttons[20]->GetAbsolutePosition();
  PostMouse(toolkit_test::win::WM_MOUSEMOVE, at.x + 3, at.y + 12);  // beside its name text
  // The move is only queued until the pump delivers it, and the update pass follows before the
  // labels are read.
  Pump();
  UpdateWidgets(0);
  EXPECT_STREQ(traits.detailName->GetText(), "Trait 131");
  EXPECT_STREQ(traits.detailType->GetText(), "Title");
  // Tier value 3 reads "B"; the ordinary traits, left at tier 0, read "E" below.
  EXPECT_STREQ(traits.detailTier->GetText(), "B");
  EXPECT_STREQ(traits.detailExplanation->GetText(), "About 131");
  // Calls the handler directly with a slot index: slot 19 is trait 101, of category 0, whose type
  // reads "LEA".
  panel->OnTraitEnter(19);
  EXPECT_STREQ(traits.detailName->GetText(), "Trait 101");
  EXPECT_STREQ(traits.detailType->GetText(), "LEA");
  EXPECT_STREQ(traits.detailTier->GetText(), "E");
  panel->OnTraitEnter(21);  // no post: the explanation empties, the rest stays
  EXPECT_STREQ(traits.detailExplanation->GetText(), "");
  EXPECT_STREQ(traits.detailName->GetText(), "Trait 101");
  // Leaving empties the name and type that entering the empty slot 21 had left standing.
  panel->OnTraitLeave(21);
  EXPECT_STREQ(traits.detailName->GetText(), "");
  EXPECT_STREQ(traits.detailType->GetText(), "");
  // The pair tells whether an active button exists and gives its index, here slot 0.
  EXPECT_EQ(panel->FirstActiveTraitButton(), (std::pair<bool, std::int32_t>{true, 0}));
  EXPECT_EQ(panel->DefaultTraitButton(), traits.buttons[0]);
  EXPECT_EQ(panel->GetItem(20), traits.buttons[20]);
  // Items run from 0 to 21, the twenty ordinary slots plus title and post, so 22 is the first
  // index past the end.
  EXPECT_EQ(panel->GetItem(22), nullptr);
  EXPECT_TRUE(panel->HasItems());
  officer_->ClearTokusei();
}

// Needs neither world nor widgets, because ListLoyaltyFactors works from the bare array of 26
// bytes and the fixed flag.
TEST(LoyaltyFactorListTest, ListsLargestFirstAndClampsTheTotal) {
  const auto factors = [](std::initializer_list<std::pair<std::int32_t, std::int32_t>> set) {
    // The braces zero all 26 entries, so a case names only the factors it sets.
    std::array<std::int8_t, 26> f{};
    for (const auto& [index, value] : set) f[std::size_t(index)] = static_cast<std::int8_t>(value);
    return f;
  };
  struct Case {
    const char* name;
    std::array<std::int8_t, 26> factors;
    bool fixed;
    std::vector<std::pair<std::int32_t, std::int32_t>> lines;  // (index, value)
    std::int32_t total;
  };
  // Lines are ordered by signed value, not by size: -6 comes before -7. The sums are 5 + 7 = 12,
  // cut to 10, and 2 + 2 - 1 = 3. With factor 7 set, its byte 3 is listed as 10 and the -5 is
  // listed but not added; were it added, 10 + 2 - 5 would give 7 instead of 10.
  const Case cases[] = {
      {"12 clamps to 10", factors({{0, 5}, {3, 7}}), false, {{3, 7}, {0, 5}}, 10},
      {"-13 clamps to -10", factors({{1, -6}, {2, -7}}), false, {{1, -6}, {2, -7}}, -10},
      {"equal values keep index order",
       factors({{4, 2}, {9, 2}, {5, -1}}),
       false,
       {{4, 2}, {9, 2}, {5, -1}},
       3},
      {"factor 7 counts 10, negatives unsummed",
       factors({{7, 3}, {2, -5}, {8, 2}}),
       false,
       {{7, 10}, {8, 2}, {2, -5}},
       10},
      {"a fixed loyalty totals 10", factors({{1, -9}}), true, {{1, -9}}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const loyalty_factor_listing listing = ListLoyaltyFactors(c.factors.data(), c.fixed);
    // Fatal, because the loop below reads as many listed lines as the case expects.
    ASSERT_EQ(listing.count, std::int32_t(c.lines.size()));
    for (std::size_t j = 0; j < c.lines.size(); ++j) {
      EXPECT_EQ(listing.lines[j].index, c.lines[j].first);
      EXPECT_EQ(listing.lines[j].value, c.lines[j].second);
    }
    EXPECT_EQ(listing.total, c.total);
  }
}

// Checks the same listing rules as they reach the labels: sign, style, hidden lines and sentences.
TEST_F(OfficerTraitsLoyaltyTest, TheLoyaltyPageShowsTheTotalAndItsLines) {
  struct Case {
    const char* name;
    // The list's backing array lives as long as the cases array, because the braces initialize it
    // in place. A Case copied elsewhere would not keep it alive.
    std::initializer_list<std::pair<std::int32_t, std::int32_t>> factors;
    const char* total;
    std::int32_t style;
    std::vector<std::pair<const char*, std::int32_t>> values;  // text, style per line
  };
  // A positive total has style 14 and a negative one style 0. Positive lines have style 6 and
  // negative lines style 2, except beside factor 7, where the unsummed -5 has style 10.
  const Case cases[] = {
      {"12", {{0, 5}, {3, 7}}, "(+10)", 14, {{"+7", 6}, {"+5", 6}}},
      {"-13", {{1, -6}, {2, -7}}, "(-10)", 0, {{"-6", 2}, {"-7", 2}}},
      {"factor 7", {{7, 3}, {2, -5}}, "(+10)", 14, {{"+10", 6}, {"-5", 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The factors must be written before Panel, which fills the labels from them.
    SetFactors(c.factors);
    CDetailsInfoBushou* panel = Panel(CDetailsInfoBushou::kLoyalty, officer_);
    ASSERT_NE(panel, nullptr);
    const auto& loyalty = panel->GetLoyalty();
    EXPECT_STREQ(loyalty.total->GetText(), c.total);
    EXPECT_EQ(loyalty.total->GetTextStyle(), c.style);
    EXPECT_EQ(loyalty.value->GetTextStyle(), c.style);
    // Goes over all the page's lines, not just the expected ones, so a line left visible from the
    // case before is caught.
    for (std::size_t j = 0; j < std::size_t(CDetailsInfoBushou::kFactorLines); ++j) {
      const bool shown = j < c.values.size();
      EXPECT_EQ(loyalty.frames[j]->HasState(widget_state::kHidden), !shown) << j;
      if (!shown) continue;
      EXPECT_STREQ(loyalty.values[j]->GetText(), c.values[j].first);
      EXPECT_EQ(loyalty.values[j]->GetTextStyle(), c.values[j].second);
    }
    // Each line's sentence is its factor's message for the sign of its byte.
    const loyalty_factor_listing listing = ListLoyaltyFactors(officer_->chuuseiFactors, false);
    for (std::int32_t j = 0; j < listing.count; ++j) {
      const std::int32_t index = listing.lines[std::size_t(j)].index;
      // The sign is read from the officer's byte, since the listed value can differ from it:
      // factor 7 holds 3 but is listed as 10.
      const std::int32_t id = officer_->chuuseiFactors[index] > 0 ? kPositive[std::size_t(index)]
                                                                  : kNegative[std::size_t(index)];
      EXPECT_EQ(std::string(loyalty.sentences[std::size_t(j)]->GetText()),
                fixtures::DetailsMessageText(id));
    }
  }
}

// 26 non-zero factors: sixteen lines, the largest values, and the total counts every factor.
TEST_F(OfficerTraitsLoyaltyTest, TwentySixFactorsShowSixteenLines) {
  // Even indexes get +1 (13 of them) and odd ones -1, with factor 7 left at zero, which leaves 12
  // negatives.
  for (std::int32_t i = 0; i < 26; ++i)
    officer_->chuuseiFactors[i] = static_cast<std::int8_t>(i == 7 ? 0 : (i % 2 == 0 ? 1 : -1));
  officer_->chuuseiFactors[7] = 0;
  officer_->chuuseiFactors[25] = -1;
  const loyalty_factor_listing listing = ListLoyaltyFactors(officer_->chuuseiFactors, false);
  // The count goes beyond the sixteen lines of the page: the listing keeps every non-zero factor
  // and the page does the cutting.
  EXPECT_EQ(listing.count, 25);
  EXPECT_EQ(listing.total, 13 - 12);
  officer_->chuuseiFactors[7] = 3;  // all 26 non-zero: factor 7 counts 10, negatives unsummed
  CDetailsInfoBushou* panel = Panel(CDetailsInfoBushou::kLoyalty, officer_);
  ASSERT_NE(panel, nullptr);
  // Counts the visible frames instead of testing given indexes.
  std::int32_t shown = 0;
  for (const frame_widget* frame : panel->GetLoyalty().frames)
    shown += frame->HasState(widget_state::kHidden) ? 0 : 1;
  EXPECT_EQ(shown, 16);
  EXPECT_STREQ(panel->GetLoyalty().values[0]->GetText(), "+10");
  EXPECT_STREQ(panel->GetLoyalty().values[1]->GetText(), "+1");
  // 10 + 13 = 23, cut to 10; the negatives stay out of the sum because factor 7 is set.
  EXPECT_STREQ(panel->GetLoyalty().total->GetText(), "(+10)");
}

TEST_F(OfficerTraitsLoyaltyTest, ALordShowsADashAndNoFactorLines) {
  // A non-zero factor, so that the empty page below is due to his being the lord and not to a lack
  // of factors.
  lord_->chuuseiFactors[0] = 5;
  CDetailsInfoBushou* panel = Panel(CDetailsInfoBushou::kLoyalty, lord_);
  ASSERT_NE(panel, nullptr);
  EXPECT_STREQ(panel->GetLoyalty().value->GetText(), "-");
  EXPECT_STREQ(panel->GetLoyalty().total->GetText(), "");
  for (const frame_widget* frame : panel->GetLoyalty().frames)
    EXPECT_TRUE(frame->HasState(widget_state::kHidden));
}

// The demo data's words fit the labels that show them: each factor's sentences the sentence
// label of a loyalty line, each remark the Basic page's remark box.
TEST_F(OfficerTraitsLoyaltyTest, EveryFactorSentenceAndRemarkFitsItsLabel) {
  // Gives the page one line to fill, whose sentence label is then measured.
  officer_->chuuseiFactors[0] = 5;
  CDetailsInfoBushou* panel = Panel(CDetailsInfoBushou::kLoyalty, officer_);
  ASSERT_NE(panel, nullptr);
  const text_element* sentence = panel->GetLoyalty().sentences[0]->GetTextElement();
  ASSERT_NE(sentence, nullptr);
  // Width and font size are copied out here, because the loop needs only them and Panel is called
  // again further down.
  const std::int32_t sentenceWidth = sentence->GetWidth();
  const std::int32_t sentenceSize = TextMetricsOf(sentence->GetTextFlags()).size;
  for (const auto& factor : bushou_details::kFactorMessages)
    for (const std::int32_t id : {factor.positive, factor.negative}) {
      const std::string text = fixtures::DetailsMessageText(id);
      EXPECT_FALSE(text.empty()) << id;
      // A sentence gets a single line, so its whole width has to fit; the remarks below may wrap
      // and are checked by height.
      EXPECT_LE(MeasureTextBlock(text.c_str(), sentenceSize), sentenceWidth) << text;
    }
  panel = Panel(CDetailsInfoBushou::kBasic, officer_);
  ASSERT_NE(panel, nullptr);
  const text_element* remark = panel->GetBasic().remark->GetTextElement();
  ASSERT_NE(remark, nullptr);
  const text_metrics remarkFont = TextMetricsOf(remark->GetTextFlags());
  for (std::int32_t id = 18846; id <= 18855; ++id) {
    const std::string text = fixtures::DetailsMessageText(id);
    EXPECT_FALSE(text.empty()) << id;
    std::string wrapped;
    // Wraps at the label's own width and font size. The returned line count times the line height
    // must not exceed the label's height.
    const std::int32_t lines =
        WrapText(text.c_str(), wrapped, remark->GetWidth(), nullptr, true, remarkFont.size);
    EXPECT_LE(lines * remarkFont.lineHeight, remark->GetHeight()) << wrapped;
  }
}

// The Basic page's remark: the loyalty overview message for a retainer of the player's clan,
// nothing for an officer of another clan.
TEST_F(OfficerTraitsLoyaltyTest, OnlyThePlayersRetainersGetALoyaltyRemark) {
  const std::int32_t id = GetLoyaltyOverviewMessageId(officer_);
  // Rules out an id below the remark messages, which would make the text comparison meaningless.
  ASSERT_GE(id, 18846);
  CDetailsInfoBushou* panel = Panel(CDetailsInfoBushou::kBasic, officer_);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(std::string(panel->GetBasic().remark->GetText()), fixtures::DetailsMessageText(id));
  for (std::int32_t other = 0; other < fixtures::kPlayableOfficerCount; ++other) {
    CBushou& o = world_.Bushou(other);
    // Skips officers without a clan and the player's own, leaving only those who serve another
    // clan.
    if (o.GetSeiryoku() == nullptr || o.IsPlayerClan()) continue;
    // Changes the subject of the panel already shown, so the remark of the player's retainer has
    // to be cleared and not just left unset.
    host_->SetSubject(&o);
    EXPECT_STREQ(panel->GetBasic().remark->GetText(), "") << other;
    // Only the remark is withheld; the loyalty label still has text.
    EXPECT_STRNE(panel->GetBasic().loyalty->GetText(), "");
  }
}

}  // namespace
