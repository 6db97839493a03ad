// The action-log list: date order with arrival order kept, the row limit keeping the newest,
// the month separators of the dated history, the rows' icons, crests and colours, and the
// HUD rows standing at the bottom.
#include "game/screens/hud/log/log_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/elements/styled_image_element.h"
#include "game/ui/elements/text_element.h"
#include "game/world/bases/kyoten.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/officers/bushou.h"
#include "tests/game/screens/hud/log/log_test_fixture.h"

namespace {

using log_test::LogTest;

// Builds action-log lists under the HUD's root, feeds them hand-made entries and reads back the
// entry order and what the row widgets show. The fixture owns the entries and the lists work on
// raw pointers to them, so an entry has to outlive its use by a list. Entries go in singly through
// InsertSorted or in bulk through SetAllEntries and AddFromVector, in which case the list does the
// sorting. In the dated style a null in Entries() stands for a month separator, and Rows() is read
// with the same index as Entries().
class ActionLogListTest : public LogTest {
 protected:
  // A list of the style under the HUD's root, initialized.
  CLogListWidget* MakeList(std::int32_t style, std::int32_t rowLimit, std::int32_t height) {
    // Only the style and the row limit are set; the rest of the layout keeps its defaults. Tests
    // that want no cap pass a rowLimit of 0.
    LogListLayout layout;
    layout.style = style;
    layout.rowLimit = rowLimit;
    auto* list = new CLogListWidget(GetMainHud().Root(), 0, 0, 600, height, 52, layout);
    list->Initialize();
    return list;
  }
  KoudouLogEntry* Entry(const char* text, int year, int month, int day) {
    auto& entry = entries_.emplace_back(std::make_unique<KoudouLogEntry>());
    // The copy stops one byte short of kTextBytes, so a longer text is cut and the last byte stays
    // as the new entry had it.
    std::strncpy(entry->text, text, KoudouLogEntry::kTextBytes - 1);
    entry->date.Set(year, month, day, 0);
    entry->kind = 0;
    entry->category = 0;
    return entry.get();
  }

  // Holding pointers rather than entries keeps the addresses given out by Entry() valid when the
  // vector grows.
  std::vector<std::unique_ptr<KoudouLogEntry>> entries_;
};

// Trace: b (day 3) goes before a (day 5), c ties with a and lands behind it, and d (day 4) slips
// between b and a, giving b, d, a, c.
TEST_F(ActionLogListTest, AnEntryDatedLikeAnotherGoesAfterIt) {
  CLogListWidget* list = MakeList(log_list::kStyleKoudouLog, 0, 260);
  list->InsertSorted(Entry("a", 1560, 3, 5));
  list->InsertSorted(Entry("b", 1560, 3, 3));
  list->InsertSorted(Entry("c", 1560, 3, 5));
  list->InsertSorted(Entry("d", 1560, 3, 4));
  EXPECT_EQ(Texts(list->Entries()), (std::vector<std::string>{"b", "d", "a", "c"}));
}

TEST_F(ActionLogListTest, AFullListWithARowLimitKeepsTheNewest) {
  CLogListWidget* list = MakeList(log_list::kStyleHud, 4, 4 * 52);
  ASSERT_EQ(list->RowLimit(), 4);
  for (int day = 1; day <= 4; ++day)
    list->InsertSorted(Entry(std::to_string(day).c_str(), 1560, 3, day));
  // A fifth entry exceeds the limit of 4, so day 1, now at the front, is dropped.
  list->InsertSorted(Entry("9", 1560, 3, 9));
  EXPECT_EQ(Texts(list->Entries()), (std::vector<std::string>{"2", "3", "4", "9"}))
      << "the oldest leaves, not the entry just inserted";
  // 28 February sorts before everything held, so in a full list the new entry is itself the oldest
  // and the content stays as it was.
  list->InsertSorted(Entry("older", 1560, 2, 28));
  EXPECT_EQ(Texts(list->Entries()), (std::vector<std::string>{"2", "3", "4", "9"}));
}

TEST_F(ActionLogListTest, ADatedHistoryOfThreeMonthsHasTwoSeparatorsAndEachMonthStartsWithItsDate) {
  CLogListWidget* list = MakeList(log_list::kStyleDated, 0, 8 * 52);
  // The input is out of order on purpose: sorting must come before separating, or January's two
  // entries would end up in different groups. Three months give two separators, none before the
  // first month or after the last, hence seven slots for five entries.
  list->SetAllEntries({Entry("mar", 1560, 3, 2), Entry("jan", 1560, 1, 9),
                       Entry("feb1", 1560, 2, 4), Entry("feb2", 1560, 2, 7),
                       Entry("jan2", 1560, 1, 30)});
  EXPECT_EQ(Texts(list->Entries()),
            (std::vector<std::string>{"jan", "jan2", "-", "feb1", "feb2", "-", "mar"}));
  // The rows carry the year and month on each month's first row; separators show nothing.
  const std::vector<bool> labelled = {true, false, false, true, false, false, true};
  for (std::size_t b = 0; b < labelled.size(); ++b) {
    bool shown = false;
    // The year label is recognised by its text, so a row without such a widget counts as
    // unlabelled, just like one whose label is hidden.
    for (widget* w = list->Rows()[b]->FirstChild(); w != nullptr; w = w->NextSibling())
      if (auto* label = dynamic_cast<text_widget*>(w);
          label != nullptr && std::string(label->GetText()) == "1560")
        shown = !label->HasState(widget_state::kHidden);
    EXPECT_EQ(shown, labelled[b]) << "row " << b;
    EXPECT_EQ(list->Rows()[b]->HasState(widget_state::kHidden), list->Entries()[b] == nullptr);
  }
  // A second pass finds the separators in place and adds none.
  list->SetAllEntries({});
  // The count also shows that an empty vector does not clear the list: the separators of the first
  // call still stand.
  EXPECT_EQ(std::count(list->Entries().begin(), list->Entries().end(), nullptr), 2);
}

// What a row shows of an entry: the kind's icon (or none), the clan's crest once viewed, and
// the clan's text colour.
struct LogRowCase {
  std::uint8_t category;
  bool viewed;
  // Selects clan code 501 or 502, and with it the expected text colour: 24 for own, 23 for the
  // other.
  bool own;
  std::int32_t icon;   // -1: hidden
  std::int32_t crest;  // -1: hidden
  std::int32_t colour;
};

TEST_F(ActionLogListTest, ARowShowsTheKindsIconUntilViewedThenItsClansCrest) {
  const LogRowCase cases[] = {
      {0, false, true, 30149, -1, 24}, {3, false, false, 30145, -1, 23},
      {4, false, true, 30142, -1, 24}, {6, false, false, -1, -1, 23},
      {6, true, false, -1, 30138, 23}, {0, true, true, -1, 30148, 24},
  };
  for (const LogRowCase& c : cases) {
    // A new list for each case keeps CountUnviewed() down to the one entry under test.
    CLogListWidget* list = MakeList(log_list::kStyleHud, 0, 104);
    KoudouLogEntry* entry = Entry("row", 1560, 3, 1);
    entry->category = c.category;
    entry->clanCode = c.own ? 501 : 502;
    if (c.viewed) log_entry_bits::MarkViewed(*entry);
    list->AddFromVector({entry}, false);
    CLogListRow* row = nullptr;
    // The row is looked up by its entry because a HUD list may hold spare rows above the filled
    // ones.
    for (CLogListRow* r : list->Rows())
      if (r->Entry() == entry) row = r;
    ASSERT_NE(row, nullptr);
    std::int32_t icon = -1, colour = -1;
    for (widget* w = row->FirstChild(); w != nullptr; w = w->NextSibling()) {
      if (w->HasState(widget_state::kHidden)) continue;
      // Hidden children were skipped above, so icon stays -1 unless a visible button supplies a
      // picture; category 6 has none even while unviewed.
      if (auto* button = dynamic_cast<image_button*>(w)) icon = button->GetStateImage(0);
      if (auto* text = dynamic_cast<text_widget*>(w))
        colour = text->GetTextElement()->GetColourId();
    }
    EXPECT_EQ(icon, c.icon) << int(c.category) << " viewed " << c.viewed;
    EXPECT_EQ(row->ShownIcon(), c.icon);
    EXPECT_EQ(row->ShownCrest(), c.crest) << int(c.category) << " viewed " << c.viewed;
    EXPECT_EQ(colour, c.colour) << int(c.category);
    EXPECT_EQ(list->CountUnviewed(), c.viewed ? 0 : 1);
  }
}

TEST_F(ActionLogListTest, AReportRowShowsItsOwnGeneralElseThePlayerCorpsBestOfficer) {
  CKyoten* base = world_.PlaceKyoten(10, &world_.Seiryoku(log_test::kLogPlayer));
  // The fallback officer comes from the player's corps, so this must be set before the rows are
  // filled.
  world_.GameState().PlayerGundan = base->GetGundan();
  world_.PlaceStratagemOfficer(20, base, 0, 50);
  CBushou* own = world_.PlaceStratagemOfficer(21, base, 0, 50);
  CLogListWidget* list = MakeList(log_list::kStyleReport, 0, 3 * 52);
  KoudouLogEntry* aboutOwn = Entry("own", 1560, 3, 1);
  aboutOwn->subject = own;
  std::strcpy(aboutOwn->title, "Our general distinguished himself.");
  KoudouLogEntry* aboutOther = Entry("other", 1560, 3, 2);
  aboutOther->subject = &world_.Bushou(40);
  list->AddFromVector({aboutOwn, aboutOther}, false);
  const CLogListRow& first = *list->Rows()[0];
  const CLogListRow& second = *list->Rows()[1];
  EXPECT_EQ(first.Officer(), own);
  // The expected officer is computed with PickBestOfficer, so the test does not depend on which of
  // the two placed officers ranks higher.
  EXPECT_EQ(second.Officer(), PickBestOfficer(base->GetGundan(), nullptr))
      << "another clan's officer is not shown";
  bool titleShown = false;
  // The title may sit in any text child; accumulating with "or" keeps a later, different text from
  // undoing a match.
  for (widget* w = first.FirstChild(); w != nullptr; w = w->NextSibling())
    if (auto* text = dynamic_cast<text_widget*>(w))
      titleShown |= std::string(text->GetText()) == "Our general distinguished himself.";
  EXPECT_TRUE(titleShown);
}

TEST_F(ActionLogListTest, AReportCardsPortraitStandsAboveTheNameAndLeftOfTheText) {
  // The portrait once took a style of 422 x 600 in a card 126 high: it ran under the text and
  // the name and over the next card's place.
  CKyoten* base = world_.PlaceKyoten(10, &world_.Seiryoku(log_test::kLogPlayer));
  world_.GameState().PlayerGundan = base->GetGundan();
  CBushou* own = world_.PlaceStratagemOfficer(21, base, 0, 50);
  CLogListWidget* list = MakeList(log_list::kStyleReport, 0, 3 * 52);
  KoudouLogEntry* entry = Entry("report", 1560, 3, 1);
  entry->subject = own;
  std::strcpy(entry->title, "Our general distinguished himself.");
  list->AddFromVector({entry}, false);
  const CLogListRow& row = *list->Rows()[0];
  const styled_picture_widget* portrait = nullptr;
  std::vector<const text_widget*> texts;
  for (widget* w = row.FirstChild(); w != nullptr; w = w->NextSibling()) {
    if (auto* p = dynamic_cast<styled_picture_widget*>(w)) portrait = p;
    if (auto* t = dynamic_cast<text_widget*>(w)) texts.push_back(t);
  }
  ASSERT_NE(portrait, nullptr);
  // The next lines rely on child order, the name first and the title second, so an added text
  // child must stop the test here.
  ASSERT_EQ(texts.size(), 2u);
  const text_widget& name = *texts[0];
  const text_widget& title = *texts[1];
  // The drawn size is the style's.
  const auto* element = dynamic_cast<const styled_image_element*>(portrait->GetElement());
  ASSERT_NE(element, nullptr);
  const image_style& style = element->Style();
  // Positions are relative to the same row, so they compare directly; touching edges pass. A style
  // 600 high at y 0 would end at 600, far past the card's 126.
  EXPECT_LE(portrait->y + style.height, name.y) << "the portrait runs under the name";
  EXPECT_LE(portrait->x + style.width, title.x) << "the portrait runs under the text";
  EXPECT_LE(portrait->y + style.height, 126) << "the portrait leaves its card";
}

TEST_F(ActionLogListTest, FewHudRowsStandAtTheBottomTheNewestLowest) {
  // 489 is not a multiple of 52, so rows stacked from the top would miss the bottom edge. Here the
  // newer row must stand at y 437 (489 - 52) and the older at 385.
  CLogListWidget* list = MakeList(log_list::kStyleHud, 0, 489);
  list->AddFromVector({Entry("older", 1560, 3, 1), Entry("newer", 1560, 3, 2)}, false);
  const CLogListRow& older = *list->Rows()[0];
  const CLogListRow& newer = *list->Rows()[1];
  EXPECT_EQ(std::string(newer.Entry()->text), "newer");
  EXPECT_EQ(newer.y + 52, list->height);
  EXPECT_EQ(older.y + 52, newer.y);
}

}  // namespace
