// The information page base: the placement rules as a table of cases on 1,280 x 720, and a
// page's building, showing, hiding and activity on the toolkit frame.
#include "game/screens/view/info/info_page_base.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>

#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/gauge_widgets.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/controls/text_widget.h"
#include "tests/game/screens/view/info/info_screen_fixture.h"

namespace {

constexpr CSize kForeignBasePage{218, 172};
constexpr CSize kRoadPage{250, 84};
constexpr CSize kUnitPage{243, 105};

// One row of the placement table. When hidden is true the position isn't compared, and {0, 0}
// merely fills the field.
struct PlacementCase {
  const char* what;
  CPoint point;
  CSize page;
  InfoPageScreenFacts screen;
  InfoPageSubjectFacts subject;
  bool hidden;
  CPoint at;
};

// Facts not named here keep their default values, so each case changes only what it is about. Zoom
// 2 in scene 3 is the common ground of the table.
InfoPageScreenFacts Screen(std::int32_t zoom = 2, std::int32_t scene = 3) {
  InfoPageScreenFacts s;
  s.zoomLevel = zoom;
  s.sceneType = scene;
  return s;
}

InfoPageSubjectFacts Subject(EntityKind kind) {
  InfoPageSubjectFacts s;
  s.kind = kind;
  return s;
}

TEST(InfoPagePlacement, FollowsTheScreenEdgesTheHudAndTheFlipRules) {
  InfoPageScreenFacts topBar = Screen();
  // The corners are given as left, top, right, bottom, so this bar covers the top 40 rows. A page
  // that can't fit above its point then lands at 40 + 5 = 45.
  topBar.hudTop = CRect(0, 0, 1280, 40);
  InfoPageScreenFacts tallTray = Screen();
  // The two trays differ only in their bottom edge, 616 against 400. With the tall one the page
  // moves left to 1048 - 218 - 5 = 825; with the short one it goes below its point and ends at
  // 835.
  tallTray.hudRight = CRect(1048, 156, 1260, 616);
  InfoPageScreenFacts shortTray = Screen();
  shortTray.hudRight = CRect(1048, 156, 1260, 400);
  InfoPageScreenFacts front = Screen();
  front.hudFront = CRect(300, 200, 900, 400);
  InfoPageScreenFacts wideBar = Screen();
  wideBar.topBarMode = 15;
  InfoPageScreenFacts near = Screen(5);
  // This bar starts at 20, and the case's point at height 30 lies within it; at zoom 5 that hides
  // the page instead of moving it.
  near.hudTop = CRect(0, 20, 1280, 40);
  InfoPageScreenFacts battle = Screen();
  battle.battleRunning = true;
  // The copy is taken after battleRunning is set, so this case differs from the plain battle only
  // in the selection flag.
  InfoPageScreenFacts battleHiding = battle;
  battleHiding.battleSelectionHides = true;
  InfoPageScreenFacts unitLift = Screen(2);
  unitLift.topBarMode = 3;
  InfoPageSubjectFacts engaged = Subject(EntityKind::Kyoten);
  engaged.baseInEngagement = true;
  InfoPageSubjectFacts unit = Subject(EntityKind::Butai);
  unit.unitScreenHeight = 30;
  InfoPageSubjectFacts selected = Subject(EntityKind::Kyoten);
  selected.hiddenAsHudSelection = true;
  const auto base = Subject(EntityKind::Kyoten);
  const auto road = Subject(EntityKind::Kaidou);
  // Normally a page is centred on its point and ends 15 above it, kept 5 from the screen's edges.
  // For the left edge, 3 - 109 is negative and becomes 5, while the top is 400 - 172 - 15 = 213.
  // For the right edge, 1279 - 109 = 1170 is cut to 1280 - 218 - 5 = 1057. At the bottom, 900 - 84
  // - 15 = 801 is cut to 720 - 84 - 5 = 631.
  const PlacementCase cases[] = {
      {"left edge", {3, 400}, kForeignBasePage, Screen(), base, false, {5, 213}},
      {"right edge", {1279, 400}, kForeignBasePage, Screen(), base, false, {1057, 213}},
      {"above the top flips below", {640, 50}, kRoadPage, Screen(), road, false, {515, 122}},
      {"bottom edge", {640, 900}, kRoadPage, Screen(), road, false, {515, 631}},
      {"an engaged base lifts",
       {640, 400},
       kForeignBasePage,
       Screen(3),
       engaged,
       false,
       {531, 203}},
      {"an engaged base at zoom 4",
       {640, 400},
       kForeignBasePage,
       Screen(4),
       engaged,
       false,
       {531, 213}},
      {"a unit lifts in top-bar mode 3", {640, 400}, kUnitPage, unitLift, unit, false, {519, 230}},
      {"a unit flips by its height", {640, 50}, kUnitPage, Screen(), unit, false, {519, 163}},
      {"the top bar pushes down", {640, 30}, kRoadPage, topBar, road, false, {515, 45}},
      {"below the top bar it flips", {640, 120}, kRoadPage, topBar, road, false, {515, 138}},
      {"a tall tray pushes left", {1000, 400}, kForeignBasePage, tallTray, base, false, {825, 213}},
      {"over the tray it hides", {1100, 400}, kForeignBasePage, tallTray, base, true, {0, 0}},
      {"a short tray flips and shifts",
       {1000, 300},
       kForeignBasePage,
       shortTray,
       base,
       false,
       {835, 318}},
      {"the HUD's selection hides", {640, 400}, kForeignBasePage, Screen(), selected, true, {0, 0}},
      {"command scenes keep the side clear",
       {50, 400},
       kForeignBasePage,
       Screen(2, 6),
       base,
       false,
       {108, 213}},
      {"other scenes do not", {50, 400}, kForeignBasePage, Screen(2, 3), base, false, {5, 213}},
      {"a front window puts it below", {640, 300}, kRoadPage, front, road, false, {515, 465}},
      {"top-bar mode 15 flips", {400, 300}, kRoadPage, wideBar, road, false, {275, 318}},
      {"top-bar mode 15 moves right", {400, 250}, kRoadPage, wideBar, road, false, {900, 151}},
      {"top-bar mode 15 below its area", {400, 500}, kRoadPage, wideBar, road, false, {275, 401}},
      {"zoom 5 hides over the top bar", {640, 30}, kRoadPage, near, road, true, {0, 0}},
      {"a battle puts the top-left there", {640, 360}, kRoadPage, battle, road, false, {640, 360}},
      {"the battle selection hides", {640, 360}, kRoadPage, battleHiding, road, true, {0, 0}},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.what);
    const InfoPagePlacement placed = PlaceInfoPage(c.point, c.page, c.screen, c.subject);
    EXPECT_EQ(placed.hidden, c.hidden);
    // A hidden placement makes no promise about its position.
    if (!c.hidden) EXPECT_EQ(placed.position, c.at);
  }
}

// The second label's x of -44 is measured from the right edge: on a page 140 wide it stands at 96.
constexpr std::array<layout_rect, 2> kTestLabelRects = {{{4, 4, 40, 20}, {-44, 4, 40, 20}}};
constexpr std::array<label_record, 2> kTestLabels = {{{"Soldiers", 1, 19}, {"", 2, 0}}};
constexpr std::array<layout_rect, 2> kTestGaugeRects = {{{4, 30, 60, 12}, {70, 30, 60, 12}}};
constexpr std::array<layout_rect, 1> kTestPictureRects = {{{8, 8, 20, 20}}};
constexpr std::array<std::int32_t, 1> kTestPictureIds = {28783};
// The last value is a set of bits, one for each gauge: 0x2 gives gauge 1 the alternative bar
// images and leaves gauge 0 with the usual ones.
constexpr InfoPageLayout kTestLayout{
    {0, 0, 140, 50},   kTestLabelRects, kTestLabels, kTestGaugeRects,
    kTestPictureRects, kTestPictureIds, 0x2};

// A minimal page that counts its refreshes and can hide itself during one, so the tests see when
// the base class calls Refresh and whether it respects the result.
class TablePage final : public CInfoPageBase {
 public:
  explicit TablePage(widget* parent) : CInfoPageBase(parent, kTestLayout) {}
  std::int32_t refreshes = 0;
  bool hideOnRefresh = false;

 protected:
  void Refresh(const CEntityRef&) override {
    ++refreshes;
    if (hideOnRefresh) SetHidden(true);
  }
};

using InfoPageBaseTest = info_test::InfoScreenTest;

TEST_F(InfoPageBaseTest, BuildsItsWidgetsFromTheLayoutHiddenAndOfTypeTwentySix) {
  TablePage* page = MakePage<TablePage>();
  EXPECT_EQ(page->GetTypeId(), 26);
  EXPECT_TRUE(page->IsKindOf(26));
  EXPECT_TRUE(page->IsKindOf(widget_type::kWidget));
  EXPECT_TRUE(page->HasState(widget_state::kHidden)) << "hidden until a subject comes";
  EXPECT_TRUE(page->HasState(widget_state::kPassToParent));
  EXPECT_EQ(CSize(page->width, page->height), CSize(140, 50));
  ASSERT_EQ(page->GetLabelCount(), 2);
  ASSERT_EQ(page->GetGaugeCount(), 2);
  ASSERT_EQ(page->GetPictureCount(), 1);
  EXPECT_STREQ(page->Label(0)->GetText(), "Soldiers");
  EXPECT_EQ(page->Label(0)->GetTextStyle(), 19);
  EXPECT_EQ(page->Label(1)->x, 140 - 44) << "a negative x counts from the right edge";
  EXPECT_EQ(page->Gauge(0)->range, 100);
  EXPECT_EQ(page->Picture(0)->GetAbsolutePosition(), page->GetAbsolutePosition() + CPoint(8, 8));
  // The picture hangs on the frame part, yet its absolute position is still the page's plus the
  // layout's (8, 8).
  EXPECT_EQ(page->Picture(0)->GetParent(), page->FramePart()) << "pictures on the frame part";
  EXPECT_FALSE(page->UsesAltBarImages(0));
  EXPECT_TRUE(page->UsesAltBarImages(1));
  // An index past the end or below zero gives null.
  EXPECT_EQ(page->Label(2), nullptr);
  EXPECT_EQ(page->Gauge(-1), nullptr);
  EXPECT_NE(page->FrameRecord().frame, nullptr) << "the standard frame";
}

TEST_F(InfoPageBaseTest, ASubjectShowsPlacesAndRefreshesItAndNullHidesIt) {
  TablePage* page = MakePage<TablePage>();
  const CEntityRef base = BaseRef(info_test::kHqBase);
  page->SetSubject(&base);
  EXPECT_EQ(page->refreshes, 1);
  EXPECT_TRUE(page->IsShown());
  EXPECT_FALSE(page->FramePart()->HasState(widget_state::kHidden));
  EXPECT_TRUE(page->Subject().Equals(base));
  // The anchor is at (640, 360). Half the width of 140 goes to the left, and the height of 50 plus
  // the gap of 15 goes above, which makes (570, 295).
  EXPECT_EQ(page->GetAbsolutePosition(), CPoint(640 - 70, 360 - 50 - 15));
  // Without an anchor the mouse serves.
  environment_.hasAnchor = false;
  environment_.mouse = CPoint(300, 300);
  page->SetSubject(&base);
  EXPECT_EQ(page->GetAbsolutePosition(), CPoint(300 - 70, 300 - 50 - 15));
  page->SetSubject(nullptr);
  EXPECT_TRUE(page->HasState(widget_state::kHidden));
  EXPECT_TRUE(page->FramePart()->HasState(widget_state::kHidden)) << "the frame hides with it";
  EXPECT_TRUE(page->Subject().IsEmpty());
  const CEntityRef empty;
  // The page is shown again first, so that the hiding checked next comes from the empty reference
  // and not from the null before it.
  page->SetSubject(&base);
  page->SetSubject(&empty);
  EXPECT_TRUE(page->HasState(widget_state::kHidden)) << "an empty reference hides as null does";
}

TEST_F(InfoPageBaseTest, AnInactivePageIgnoresSubjectsAndKeepsItsStoredOne) {
  TablePage* page = MakePage<TablePage>();
  const CEntityRef base = BaseRef(info_test::kHqBase);
  const CEntityRef other = BaseRef(info_test::kScoutedBase);
  page->SetSubject(&base);
  // Deactivating hides the page but leaves its subject stored, which the checks below depend on.
  page->SetActive(0);
  EXPECT_TRUE(page->HasState(widget_state::kHidden)) << "0 hides";
  page->SetSubject(nullptr);
  EXPECT_TRUE(page->Subject().Equals(base)) << "null on an inactive page changes nothing";
  page->SetSubject(&other);
  EXPECT_TRUE(page->Subject().Equals(base));
  // The count is still 1, so the ignored calls didn't even reach Refresh.
  EXPECT_EQ(page->refreshes, 1);
  EXPECT_TRUE(page->HasState(widget_state::kHidden));
  // Activating doesn't refresh by itself: the count reaches 2 only with the subject that follows.
  page->SetActive(1);
  page->SetSubject(&other);
  EXPECT_EQ(page->refreshes, 2);
  EXPECT_TRUE(page->IsShown());
}

TEST_F(InfoPageBaseTest, ARefreshThatHidesThePageKeepsItHiddenAndAHidingPlacementHidesIt) {
  TablePage* page = MakePage<TablePage>();
  const CEntityRef base = BaseRef(info_test::kHqBase);
  // Refresh hides the page in the middle of SetSubject, which must not show it again afterwards.
  page->hideOnRefresh = true;
  page->SetSubject(&base);
  EXPECT_TRUE(page->HasState(widget_state::kHidden));
  // With the page's own hiding switched off, only the placement is left to keep it hidden.
  page->hideOnRefresh = false;
  environment_.subject.hiddenAsHudSelection = true;
  page->SetSubject(&base);
  EXPECT_TRUE(page->HasState(widget_state::kHidden)) << "the HUD's selection shows no page";
}

}  // namespace

namespace {

// A page over another widget takes none of its input: the hover manager's panels and the
// HUD under a page keep their clicks.
TEST_F(InfoPageBaseTest, AShownPageLetsTheInputThroughToWhatLiesUnderIt) {
  // The widget covers (500, 250) to (800, 450), which takes in the whole page at (570, 295) with
  // its size of 140 x 50.
  auto* under = new widget(root_, 500, 250, 300, 200, widget_state::kInput);
  under->Initialize();
  TablePage* page = MakePage<TablePage>();
  const CEntityRef base = BaseRef(info_test::kHqBase);
  page->SetSubject(&base);
  ASSERT_TRUE(page->IsShown());
  const CPoint inside = page->GetAbsolutePosition() + CPoint(page->width / 2, page->height / 2);
  // The tested point is the page's centre, (640, 320). If it missed the lower widget, the hit test
  // would say nothing about input passing through.
  ASSERT_TRUE(CRect(500, 250, 800, 450).PtInRect(inside));
  EXPECT_EQ(root_->HitTest(inside), under);
}

}  // namespace
