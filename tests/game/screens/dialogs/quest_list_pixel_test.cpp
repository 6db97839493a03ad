// What a scrolled quest list draws on the software renderer, from packs of one colour per
// picture: its rows' bodies (three-piece bars, the selected one in its own pictures),
// separators, type icons and open badges at the rows' slid places, and nothing of the rows
// that reach past the list's top and bottom edges; and a detail list's sub-quest rows with their
// badges, state and special icons, the track button and the tracked mark.
#include <gtest/gtest.h>

#include <algorithm>

#include "fixtures/ui/guide_ui_files.h"
#include "game/screens/dialogs/quest_list_ctrl.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/lists/scrollbar.h"
#include "tests/game/screens/dialogs/quest_list_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

using ui_pixel_test::Rgb;

// Wide enough for a detail list of the quest dialog's width.
constexpr int32_t kQuestPixelWidth = 640;
constexpr int32_t kQuestPixelHeight = 240;
// The archive row of the lists' pictures (29036..29644).
constexpr uint32_t kQuestListArchive = 639;
constexpr uint32_t kQuestPixelClear = 0xFF000000u;
constexpr CPoint kQuestPixelList{10, 20};
constexpr int32_t kQuestPixelListHeight = 200;
constexpr int32_t kQuestPixelScroll = 30;

using QuestListPixelBase =
    ui_pixel_test::UiPixelTest<toolkit_test::ToolkitFrameTest, kQuestPixelWidth, kQuestPixelHeight>;

// A place of the frame and the picture whose colour it shows (-1: the clear colour).
struct QuestPixelProbe {
  const char* what;
  CPoint at;
  int32_t picture;
};

class QuestListPixelTest : public quest_list_test::QuestListTestOn<QuestListPixelBase> {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    return {{kQuestListArchive, fixtures::BuildPalettedUiRowPack(kQuestListArchive)}};
  }
  template <std::size_t N>
  static void ExpectProbes(const ui_pixel_test::PixelFrame& frame,
                           const QuestPixelProbe (&probes)[N]) {
    for (const QuestPixelProbe& p : probes) {
      SCOPED_TRACE(p.what);
      const Rgb got = frame.At(p.at.x, p.at.y);
      const Rgb want = p.picture >= 0
                           ? ui_pixel_test::Channels(fixtures::PalettedPictureColour(p.picture))
                           : Rgb{0, 0, 0};
      EXPECT_TRUE(ui_pixel_test::Near(got, want, 10))
          << p.at.x << ", " << p.at.y << ": " << int(got[0]) << " " << int(got[1]) << " "
          << int(got[2]);
    }
  }
};

TEST_F(QuestListPixelTest, AScrolledListDrawsItsRowsInsideItsRectangle) {
  widget* root = MakeRoot(kQuestPixelWidth, kQuestPixelHeight);
  constexpr int32_t kTypes[] = {0, 1, 3, 0, 0};
  for (int32_t i = 0; i < 5; ++i) {
    AddQuest(300 + i, -1, i == 1 ? 2 : 1, quest_list_test::PackedDate(1560, 1),
             "Quest " + std::to_string(i));
    data_.rows[300 + i].kind = kTypes[i];
  }
  auto* list = new CQuestListCtrl(root, kQuestPixelList.x, kQuestPixelList.y, 310,
                                  kQuestPixelListHeight, 52);
  list->Initialize();
  list->SetItems(Quests({300, 301, 302, 303, 304}));
  Click(kQuestPixelList.x + 200, kQuestPixelList.y + 2 * 52 + 20);  // selects row 2's quest
  ASSERT_EQ(list->Selected(), Quest(302));
  list->ScrollBar()->ScrollTo(kQuestPixelScroll);
  ASSERT_EQ(list->Rows()[0]->y, -kQuestPixelScroll);
  // Away from the rows so that no highlight shows.
  PostMouse(toolkit_test::win::WM_MOUSEMOVE, kQuestPixelWidth - 2, 2);
  Pump();
  const ui_pixel_test::PixelFrame frame = Frame("quest_list_scrolled", kQuestPixelClear);
  ASSERT_EQ(frame.width, kQuestPixelWidth);

  // The middle pieces of the plain and the selected body.
  constexpr int32_t kBodyMiddle = 29262;
  constexpr int32_t kSelectedBodyMiddle = 29265;
  // Row r's top inside the frame.
  const auto rowTop = [](int32_t r) { return kQuestPixelList.y + r * 52 - kQuestPixelScroll; };
  const QuestPixelProbe probes[] = {
      {"row 0's body below the list's top", {240, kQuestPixelList.y + 4}, kBodyMiddle},
      {"row 0's body above the list's top is cut", {240, kQuestPixelList.y - 4}, -1},
      {"row 1's body", {240, rowTop(1) + 30}, kBodyMiddle},
      {"row 1's separator", {kQuestPixelList.x + 31, rowTop(1) + 26}, 29273},
      {"row 1's type icon (type 1)", {kQuestPixelList.x + 49, rowTop(1) + 16}, 29601},
      {"row 1's quest has ended: no open badge", {kQuestPixelList.x + 12, rowTop(1) + 16}, -1},
      {"row 2's body, selected", {240, rowTop(2) + 30}, kSelectedBodyMiddle},
      {"row 2's type icon (type 3)", {kQuestPixelList.x + 49, rowTop(2) + 16}, 29604},
      {"row 2's open badge", {kQuestPixelList.x + 12, rowTop(2) + 16}, 29606},
      {"row 4's body inside the list",
       {240, kQuestPixelList.y + kQuestPixelListHeight - 4},
       kBodyMiddle},
      {"row 4's body below the list is cut",
       {240, kQuestPixelList.y + kQuestPixelListHeight + 4},
       -1},
  };
  ExpectProbes(frame, probes);
}

TEST_F(QuestListPixelTest, SubQuestRowsDrawTheirIconsTrackButtonAndTrackedMark) {
  widget* root = MakeRoot(kQuestPixelWidth, kQuestPixelHeight);
  AddQuest(5, -1, 1, quest_list_test::PackedDate(1559, 1), "Unite the province");
  AddQuest(8, 5, 1, quest_list_test::PackedDate(1560, 2), "Take the castle");
  data_.rows[8].targets = 1;
  data_.rows[8].kind = 4;
  AddQuest(9, 5, 2, quest_list_test::PackedDate(1560, 1), "Meet the envoy");
  constexpr CPoint kDetail{4, 20};
  auto* list = new CQuestDetailListCtrl(root, kDetail.x, kDetail.y, 628, 156, 52,
                                        quest_list::DetailMode::SubQuests);
  list->Initialize();
  list->SetQuest(Quest(5));
  ASSERT_EQ(list->Items(), Quests({8, 9}));
  const ui_pixel_test::PixelFrame frame = Frame("quest_detail_list", kQuestPixelClear);

  // The middle of a part at (x, y, w, h) in row r.
  const auto in = [&](int32_t r, int32_t px, int32_t py, int32_t w, int32_t h) {
    return CPoint(kDetail.x + px + w / 2, kDetail.y + r * 52 + py + h / 2);
  };
  const QuestPixelProbe probes[] = {
      {"row 0's special icon (type 4)", in(0, 28, 6, 40, 20), 29605},
      {"row 0's open badge", in(0, 72, 4, 24, 24), 29606},
      {"row 0's state icon (running)", in(0, 100, 5, 20, 20), 29607},
      {"row 0's tracked mark over its track button", in(0, 492, 2, 40, 28), 29618},
      {"row 1 has no special icon", in(1, 28, 6, 40, 20), -1},
      {"row 1's quest has ended: no open badge", in(1, 72, 4, 24, 24), -1},
      {"row 1's state icon (accomplished)", in(1, 100, 5, 20, 20), 29608},
      {"row 1's track button, not trackable", in(1, 492, 2, 40, 28), 29615},
      {"row 2 is empty: no track button", in(2, 492, 2, 40, 28), -1},
  };
  ExpectProbes(frame, probes);
  // The mark takes no hits: a click on it reaches the track button beneath.
  const CPoint mark = in(0, 492, 2, 40, 28);
  Click(mark.x, mark.y);
  EXPECT_FALSE(State().IsQuestShownBit(8));
}

// With the pictures loaded the highlight frame lies over the row's body: it must not take the
// mouse from the body, or the row would lose its hover as soon as the frame shows.
TEST_F(QuestListPixelTest, TheHighlightStaysWhileTheMouseRestsOnARow) {
  widget* root = MakeRoot(kQuestPixelWidth, kQuestPixelHeight);
  for (int32_t i = 0; i < 2; ++i)
    AddQuest(300 + i, -1, 1, quest_list_test::PackedDate(1560, 1), "Quest " + std::to_string(i));
  auto* list = new CQuestListCtrl(root, kQuestPixelList.x, kQuestPixelList.y, 310,
                                  kQuestPixelListHeight, 52);
  list->Initialize();
  list->SetItems(Quests({300, 301}));
  const CPoint at{kQuestPixelList.x + 240, kQuestPixelList.y + 52 + 26};
  ui_pixel_test::PixelFrame frame;
  // The mouse comes to rest on row 1 by small steps.
  for (int32_t f = 0; f < 4; ++f) {
    SCOPED_TRACE(f);
    PostMouse(toolkit_test::win::WM_MOUSEMOVE, at.x + 3 - f, at.y);
    Pump();
    frame = Frame("quest_list_hovered", kQuestPixelClear);
    EXPECT_EQ(list->Hovered(), 1);
    EXPECT_FALSE(list->Rows()[1]->Highlight()->HasState(widget_state::kHidden));
  }
  const QuestPixelProbe probes[] = {
      {"row 1's highlight over its body", at, 29256},
      {"row 0's body without a highlight", at - CPoint(0, 52), 29262},
  };
  ExpectProbes(frame, probes);
  const auto hovers = std::count_if(host_.soundCalls.begin(), host_.soundCalls.end(),
                                    [](const std::array<int32_t, 3>& c) { return c[0] == 57; });
  EXPECT_EQ(hovers, 1);
}

}  // namespace
