// The event log: the month's entries in date order and the count of its notices, its place
// under the mini map and its compact rows by screen height, the faces, a row click handing
// the entry to the landmarks, the right release, the refill only after news, the prune
// listener and the castle tray's giving way.
#include "game/screens/hud/log/log_widget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/save/system_config.h"
#include "game/screens/hud/trays/castle_tray.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "platform/win/window.h"
#include "tests/game/screens/hud/log/log_test_fixture.h"

namespace {

namespace win = plat::win;

using log_test::LogTest;

// The fixture's entries of this month that the log lists, in date order (posting order kept
// for the two of day 5).
const std::vector<std::string> kListedInDateOrder = {
    "A rival clan changed its policy.", "Bandits were seen on the road.",
    "A town grew at the port.",         "An officer grew in wisdom.",
    "An alliance was sealed.",          "Our castle's walls were raised.",
    "Relations turned cold.",
};

// Tests here post entries to the store, run a frame so that the log takes them in, then read the
// lists or click on them. Clicks go by screen position, so the widget aimed at has to be on the
// face that is showing.
class LogWidgetTest : public LogTest {
 protected:
  CPoint CentreOf(const widget& w) const {
    // Halves round down: the full list of 392 x 489 gives an offset of (196, 244).
    return w.GetAbsolutePosition() + CPoint(w.width / 2, w.height / 2);
  }
  void ClickWidget(const widget& w) {
    const CPoint at = CentreOf(w);
    Click(at.x, at.y);
  }
  // The visible icon button of the row that shows the entry.
  image_button* RowIcon(const CLogListWidget& list, const KoudouLogEntry* entry) {
    // Rows are matched by the entry's address, not by its text. The result is null when no row
    // shows the entry or its row has no image button, so callers assert it before clicking.
    for (CLogListRow* row : list.Rows())
      if (row->Entry() == entry)
        for (widget* w = row->FirstChild(); w != nullptr; w = w->NextSibling())
          if (auto* button = dynamic_cast<image_button*>(w)) return button;
    return nullptr;
  }
};

TEST_F(LogWidgetTest, ListsTheMonthsEntriesInDateOrderAndCountsOnlyTheNotices) {
  PostFixture();
  Frame();
  EXPECT_EQ(Texts(log_->FullList()->Entries()), kListedInDateOrder)
      << "clan reports listed; the quiet entry and earlier months not";
  EXPECT_EQ(std::string(log_->CountLabel()), std::to_string(fixtures::kFixtureMonthNotices));
  // The compact face takes the tail of the same date order: three of the seven entries, because a
  // screen 720 high gives three rows.
  EXPECT_EQ(Texts(log_->CompactList()->Entries()),
            std::vector<std::string>(kListedInDateOrder.end() - 3, kListedInDateOrder.end()));
  EXPECT_TRUE(Store().HasNew()) << "the log leaves the saved store as it was";
  EXPECT_EQ(Store().GetCursorEntry(), nullptr);
}

TEST_F(LogWidgetTest, TheCountStopsAt99) {
  // 120 passes the label's limit of 99 but stays under the store's limit of 128, so no entry is
  // pruned and the list still holds them all.
  for (int i = 0; i < 120; ++i)
    ASSERT_TRUE(fixtures::PostActionLogNoticeAt(Store(), today_, {380000, 190000},
                                                ("notice " + std::to_string(i)).c_str()));
  Frame();
  EXPECT_EQ(log_->FullList()->Entries().size(), 120u);
  EXPECT_EQ(std::string(log_->CountLabel()), "99");
}

TEST_F(LogWidgetTest, CompactRowsFollowTheScreenHeight) {
  // The heights stand in pairs on both sides of each step: 1023 and 1024, 1079 and 1080, 1199 and
  // 1200. An off-by-one in a comparison fails on one of them.
  const std::pair<std::int32_t, std::int32_t> cases[] = {{720, 3},  {1023, 3}, {1024, 6}, {1079, 6},
                                                         {1080, 8}, {1199, 8}, {1200, 10}};
  for (const auto& [height, rows] : cases)
    EXPECT_EQ(log_widget::CompactRowsFor(height), rows) << height;
}

TEST_F(LogWidgetTest, StandsUnderTheMiniMapDownToTheScreensBottom) {
  // Without a mini map the log takes the mini map's standard place (46, 104 high).
  EXPECT_EQ(CPoint(log_->x, log_->y), CPoint(1280 - 419, 155));
  // The standard place ends at 46 + 104 = 150. The log starts 5 below that, at 155, and its height
  // is 720 - 150 - 52 = 518.
  EXPECT_EQ(log_->height, 518);
  EXPECT_EQ(CSize(log_->FullList()->width, log_->FullList()->height), CSize(392, 489));
  EXPECT_EQ(log_->CompactList()->height, 3 * 52);
  EXPECT_EQ(log_->CompactList()->RowLimit(), 3);
  EXPECT_EQ(log_->CompactList()->y + log_->CompactList()->height,
            log_->FullList()->y + log_->FullList()->height);
  CPoint at;
  CSize size;
  log_->GetCompactRect(&at, &size);
  // The rect begins at the top of the compact list, so the 23 added to the three rows of 52 reach
  // below the list's bottom.
  EXPECT_EQ(size, CSize(392, 156 + 23));
  EXPECT_EQ(at.y, log_->y + log_->FullList()->y + log_->FullList()->height - 156)
      << "the compact list fills the bottom of the full list's place";
  // A mini map of the HUD moves it.
  auto* map = new widget(GetMainHud().Root(), 1048, 60, 212, 100, 1);
  map->Initialize();
  // The map has to be in its slot before Relayout reads it. Its bottom is 60 + 100 = 160, which
  // puts the log at 165 with a height of 508.
  GetMainHud().RegisterPart(HudSlot::kMiniMap, map);
  log_->Relayout();
  EXPECT_EQ(log_->y, 165);
  EXPECT_EQ(log_->height, 720 - 160 - 52);
}

TEST_F(LogWidgetTest, TheToggleSwitchesTheFacesAndARowClickFliesToTheLandmarkOnTheNextFrame) {
  PostFixture();
  Frame();
  EXPECT_FALSE(log_->IsExpanded());
  EXPECT_FALSE(log_->CompactList()->HasState(widget_state::kHidden));
  EXPECT_TRUE(log_->FullList()->HasState(widget_state::kHidden));
  EXPECT_TRUE(log_->Frame()->HasState(widget_state::kHidden));
  ClickWidget(*log_->ToggleButton());
  Frame();
  ASSERT_TRUE(log_->IsExpanded());
  EXPECT_TRUE(log_->CompactList()->HasState(widget_state::kHidden));
  EXPECT_FALSE(log_->FullList()->HasState(widget_state::kHidden));
  EXPECT_FALSE(log_->Frame()->HasState(widget_state::kHidden));

  KoudouLogEntry* bandits = Find("Bandits were seen on the road.");
  // The icon is looked up in the full list once that list is visible; the compact list shows only
  // the last three entries, and the bandits are not among them.
  image_button* icon = RowIcon(*log_->FullList(), bandits);
  ASSERT_NE(icon, nullptr);
  ClickWidget(*icon);
  EXPECT_TRUE(log_->IsExpanded()) << "the click is taken at the next update";
  EXPECT_EQ(GetLogLandmarks()->PendingEntry(), nullptr);
  Frame();
  EXPECT_FALSE(log_->IsExpanded());
  // Within one frame the landmarks may already have made the pending entry the current one, so
  // either place counts.
  EXPECT_EQ(GetLogLandmarks()->CurrentEntry() != nullptr ? GetLogLandmarks()->CurrentEntry()
                                                         : GetLogLandmarks()->PendingEntry(),
            bandits);
}

TEST_F(LogWidgetTest, WithOption43ARightReleaseCollapsesUnlessTheMapIsDragged) {
  // The options belong to a shared instance; the last part of this test sets this one back to 0.
  CSystemConfig::GetInstance().GetOptions().Set(log_widget::kCollapseOption, 1);
  ClickWidget(*log_->ToggleButton());
  ASSERT_TRUE(log_->IsExpanded());
  // The map dragged: a left press on the map moved past the drag threshold.
  PostMouse(win::WM_MOUSEMOVE, 300, 300);
  // The press lies on the map: x = 300 is left of the log, whose left edge is 1280 - 419 = 861.
  // The move that follows carries it 40 pixels with the button held.
  PostMouse(win::WM_LBUTTONDOWN, 300, 300, win::MK_LBUTTON);
  PostMouse(win::WM_MOUSEMOVE, 340, 300, win::MK_LBUTTON);
  Pump();
  ASSERT_TRUE(screen_->IsPanDragging());
  // Calling the handler directly leaves mouse routing out, so only the drag can be what keeps the
  // log open.
  log_->OnRButtonUp(input_event{});
  EXPECT_TRUE(log_->IsExpanded());
  // The drag has to end first, or it would also block the collapse tested next.
  PostMouse(win::WM_LBUTTONUP, 340, 300);
  Pump();
  ASSERT_FALSE(screen_->IsPanDragging());
  const CPoint at = CentreOf(*log_->FullList());
  PostMouse(win::WM_MOUSEMOVE, at.x, at.y);
  PostMouse(win::WM_RBUTTONDOWN, at.x, at.y, win::MK_RBUTTON);
  PostMouse(win::WM_RBUTTONUP, at.x, at.y);
  Pump();
  EXPECT_FALSE(log_->IsExpanded());
  // Without the option nothing collapses.
  CSystemConfig::GetInstance().GetOptions().Set(log_widget::kCollapseOption, 0);
  // The log was collapsed by the release above, so this click opens it again.
  ClickWidget(*log_->ToggleButton());
  log_->OnRButtonUp(input_event{});
  EXPECT_TRUE(log_->IsExpanded());
}

TEST_F(LogWidgetTest, FramesWithoutNewEntriesRefillNothing) {
  PostFixture();
  Frame();
  // The baseline is read after the frame that took in the fixture's entries; only the difference
  // from it matters.
  const std::int32_t refills = log_->RefillCount();
  Frame();
  Frame();
  EXPECT_EQ(log_->RefillCount(), refills);
  ASSERT_TRUE(fixtures::PostActionLogNoticeAt(Store(), today_, {380000, 190000}, "News."));
  Frame();
  EXPECT_EQ(log_->RefillCount(), refills + 1);
  // The notice is dated today, so it sorts to the end of the list.
  EXPECT_EQ(log_->FullList()->Entries().back(), Find("News."));
}

TEST_F(LogWidgetTest, PruningAShownEntryEmptiesTheListsAndTheLandmarksForgetIt) {
  PostFixture();
  Frame();
  KoudouLogEntry* walls = Find("Our castle's walls were raised.");
  // No frame runs after this call, so the entry is still pending when the pruning starts.
  ShowLogLandmark(walls);
  ASSERT_EQ(GetLogLandmarks()->PendingEntry(), walls);
  // The store keeps 128: these push every fixture entry out.
  for (int i = 0; i < CKoudouLog::kMaxEntries; ++i)
    ASSERT_TRUE(fixtures::PostActionLogNoticeAt(Store(), today_, {380000, 190000},
                                                ("later " + std::to_string(i)).c_str()));
  // These checks come before the next frame on purpose. The lists and the landmarks hold plain
  // pointers to store entries, so they must let go while the posting prunes, not at a later
  // update.
  EXPECT_EQ(GetLogLandmarks()->PendingEntry(), nullptr);
  EXPECT_TRUE(log_->FullList()->Entries().empty());
  EXPECT_EQ(std::string(log_->CountLabel()), "0");
  Frame();
  // The next frame fills the list again from the store, now with the 128 later notices alone.
  EXPECT_EQ(log_->FullList()->Entries().size(), std::size_t(CKoudouLog::kMaxEntries));
}

TEST_F(LogWidgetTest, ANewStoreEmptiesTheListsAndTheLandmarksBeforeTheyReadTheOldEntries) {
  PostFixture();
  Frame();
  ShowLogLandmark(Find("Bandits were seen on the road."));
  ASSERT_FALSE(log_->FullList()->Entries().empty());
  // The lists and the landmarks still point at entries of the old world here, and the frames run
  // only once the new game has started.
  world_.ClearWorld();
  world_.StartGame(today_);
  Frame();
  Frame();
  EXPECT_TRUE(log_->FullList()->Entries().empty());
  EXPECT_TRUE(log_->CompactList()->Entries().empty());
  EXPECT_EQ(GetLogLandmarks()->PendingEntry(), nullptr);
  EXPECT_EQ(GetLogLandmarks()->CurrentEntry(), nullptr);
  EXPECT_EQ(GetLogLandmarks()->ActiveButtonCount(), 0);
}

TEST_F(LogWidgetTest, TheCastleTrayFadesTheLogOutAndBackInEvenBeforeTheFadeEnded) {
  CKyoten* base = world_.PlaceKyoten(10, &world_.Seiryoku(log_test::kLogPlayer));
  world_.RepairMainBuilding(base);
  ASSERT_TRUE(GetMainHud().ShowBaseTray(base));
  // The fade and the tray flag start inside ShowBaseTray, before a frame has run.
  EXPECT_TRUE(log_->IsRunning());
  EXPECT_EQ(log_->kind, transition_kind::kFadeOut);
  EXPECT_TRUE(GetMainHud().IsLogHiddenForTray());
  // 200 stops partway through the fade, while the 600 used below is enough to finish one in either
  // direction.
  Frame(200);
  GetMainHud().CloseTray();
  EXPECT_EQ(log_->kind, transition_kind::kFadeIn) << "the running fade-out turns back";
  Frame(600);
  EXPECT_FALSE(log_->HasState(widget_state::kHidden));
  // Hidden for the tray and fully faded, it comes back when the tray closes.
  ASSERT_TRUE(GetMainHud().ShowBaseTray(base));
  Frame(600);
  // The hidden state is there once the fade-out has ended, so the next close starts from a hidden
  // log instead of a running fade.
  EXPECT_TRUE(log_->HasState(widget_state::kHidden));
  GetMainHud().CloseTray();
  Frame(600);
  EXPECT_FALSE(log_->HasState(widget_state::kHidden));
}

}  // namespace
