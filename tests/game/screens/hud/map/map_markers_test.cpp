// The map's markers and popups on the toolkit frame at 1,280 x 720 over a scripted map view:
// the node marker's lift by zoom level and its occupant's point; the command popups' one popup
// a target, its width by its commands, the refused indices and a dead target's popup gone
// within a HUD update; the road markers' icon by grade, plan and table, and its size by the
// camera's distance.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fixtures/world/screens/unread_help_pages.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/core/scene_types.h"
#include "game/save/archive.h"
#include "game/save/system_config.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/map/kaidou_marker.h"
#include "game/screens/hud/map/map_node_marker.h"
#include "game/screens/hud/map/map_object_cmd_popups.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/elements/image_element.h"
#include "game/world/bases/kyoten.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_node.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/player_view.h"
#include "tests/game/screens/view/game_view_fixture.h"

namespace {

using game_view_test::TestSceneType;

// The ground at height 2 under a world's point, every world position at one screen pixel;
// the worlds asked for are kept.
class ScriptedMapView final : public IMapMarkerView {
 public:
  // A map square is 1024 points and 5 world units wide, so the point (4096, 2048) lies at x = 20,
  // z = 10.
  Vector4 MapPointToWorld(MapPoint point) override {
    points.push_back(point);
    return {float(point.x) / 1024.0f * 5.0f, 2.0f, float(point.y) / 1024.0f * 5.0f, 1.0f};
  }
  CPoint WorldToScreen(const Vector4& world) override {
    // The answer ignores the world point, so tests read heights and positions from `worlds` and
    // only the pixel offsets from the screen point.
    worlds.push_back(world);
    return screen;
  }
  std::int32_t ZoomLevel() override { return zoom; }
  Vector4 CameraEye() override { return {0.0f, 100.0f, 0.0f, 1.0f}; }

  // Both lists grow with each call: a test either takes a new view for each case or looks at the
  // last entry.
  std::vector<MapPoint> points;
  std::vector<Vector4> worlds;
  CPoint screen{400, 300};
  std::int32_t zoom = 3;
};

TEST(MapNodeMarker, ItStandsLiftedByTheZoomLevelOnTheGroundAndOnTheScreen) {
  struct Case {
    std::int32_t zoom;
    float worldLift;
    std::int32_t screenLift;
  };
  // Up to zoom 3 the world lift is 3 + 1.5 for each level: 3 + 4.5 = 7.5 at level 3. From level 4
  // it is 0. The screen lift is separate and is added after the projection: level 4 has only that,
  // level 5 has neither.
  const Case cases[] = {
      {0, 3.0f, -26}, {2, 6.0f, -26}, {3, 7.5f, -32}, {4, 0.0f, -32}, {5, 0.0f, 0}};
  CMapNode node;
  // The point lies 300 and 10 points inside square (10, 20); the marker must ask for the square's
  // corner.
  node.SetPoint({10 * 1024 + 300, 20 * 1024 + 10});
  CMapNodeMarker marker;
  marker.SetNode(&node);
  for (const Case& c : cases) {
    ScriptedMapView view;
    view.zoom = c.zoom;
    CPoint at;
    ASSERT_TRUE(marker.ComputeScreenPosition(view, &at));
    ASSERT_EQ(view.worlds.size(), 1u);
    EXPECT_FLOAT_EQ(view.worlds[0].y, 2.0f + c.worldLift) << c.zoom;
    EXPECT_EQ(at, CPoint(400, 300 + c.screenLift)) << c.zoom;
    EXPECT_EQ(view.points[0], (MapPoint{10 * 1024, 20 * 1024})) << "the node's square";
    const Vector4& w = view.worlds[0];
    // The distance is measured to the lifted point, not to the ground. At zoom 0 the marker stands
    // at (50, 5, 100) and the eye at (0, 100, 0), which gives about 146.7.
    EXPECT_NEAR(marker.distance, std::sqrt(w.x * w.x + (100 - w.y) * (100 - w.y) + w.z * w.z), 1e-3)
        << "from the camera's eye";
  }
  EXPECT_EQ(marker.Kind(), 4);
  CMapNodeMarker none;
  ScriptedMapView view;
  CPoint at;
  EXPECT_FALSE(none.ComputeScreenPosition(view, &at)) << "no node, no place";
}

TEST(MapNodeMarker, AnOccupiedNodeStandsAtItsOccupantsPoint) {
  fixtures::TestWorld world;
  CKyoten* base = world.PlaceKyoten(1, nullptr);
  ASSERT_NE(base, nullptr);
  CMapNode node;
  // The node's own point is set too, so the marker has to choose between it and the occupant's.
  node.SetPoint({1024, 1024});
  node.SetOccupantKyoten(base);
  CMapNodeMarker marker;
  marker.SetNode(&node);
  ScriptedMapView view;
  CPoint at;
  ASSERT_TRUE(marker.ComputeScreenPosition(view, &at));
  const MapPoint occupant = base->GetPosition();
  // Whole-number division drops the part within the square, as for a free node: 1500 would give
  // 1024.
  EXPECT_EQ(view.points.back(), (MapPoint{occupant.x / 1024 * 1024, occupant.y / 1024 * 1024}));

  // Under the shown type the sprite shows only while the marker is highlighted.
  marker.typeValue = map_node_marker::kShownType;
  marker.Refresh(view);
  EXPECT_FALSE(marker.IsPartShown(0));
  EXPECT_TRUE(marker.IsPartShown(1));
  marker.highlight = true;
  // The highlight is a plain field; the parts follow it at the next Refresh.
  marker.Refresh(view);
  EXPECT_TRUE(marker.IsPartShown(0));
}

class MapNodeMarkerOnScreen : public game_view_test::GameViewTest {
 protected:
  fixtures::TestWorld world_;
};

// Two nodes with different bases tell a marker that knows its own occupant from one that reacts to
// any selection.
TEST_F(MapNodeMarkerOnScreen, ItIsOnTheSelectedBaseWhileThePanelsAreAboutItsOccupant) {
  CSeiryoku& clan = world_.Seiryoku(1);
  CKyoten* base = world_.PlaceKyotenAt(1, clan, MapPoint{8 * 1024, 8 * 1024});
  CKyoten* other = world_.PlaceKyotenAt(2, clan, MapPoint{30 * 1024, 8 * 1024});
  ASSERT_NE(base->GetMainBuilding(), nullptr);
  auto* screen = MakeScreen<CGameViewScreen>();
  CMapNode node, elsewhere;
  node.SetOccupantKyoten(base);
  elsewhere.SetOccupantKyoten(other);
  CMapNodeMarker marker, second;
  marker.SetNode(&node);
  second.SetNode(&elsewhere);
  EXPECT_FALSE(marker.IsOnSelectedBase()) << "nothing picked";
  stage_.facility = base->GetMainBuilding();
  // The selection was changed behind the panels' back, so the host is marked dirty and updated
  // before the markers are asked again.
  screen->Host().MarkDirty();
  screen->Host().Update(screen->GetActiveCamera(), CPoint(100, 100));
  EXPECT_TRUE(marker.IsOnSelectedBase());
  EXPECT_FALSE(second.IsOnSelectedBase());
}

constexpr std::int32_t kPopupPlayer = 1;
constexpr std::int32_t kPopupOther = 2;

void CommandA(void* context, CMapObject*) { ++*static_cast<int*>(context); }
void CommandB(void* context, CMapObject*) { *static_cast<int*>(context) += 10; }

// Sets up a player with two units, a rival clan with one, and the HUD that owns the popups. The
// popups look at whose corps a unit belongs to, so the clans, the player and his corps are all in
// place before the HUD is built.
class MapObjectCmdPopupsTest : public game_view_test::GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    TestSceneType() = scene_type::kMainGame;
    CSeiryoku& player = world_.Seiryoku(kPopupPlayer);
    world_.MakeSeiryokuValid(&player);
    world_.MakeSeiryokuValid(&world_.Seiryoku(kPopupOther));
    SetPlayerSeiryoku(&player, true);
    // ShowFor accepts units of the player's lord corps, so the game state has to name that corps
    // as the player's.
    world_.GameState().PlayerGundan = world_.CorpsOf(&player);
    player.AddGundan(world_.CorpsOf(&player), false);  // the lord's own corps, slot 0
    own_ = world_.PlaceButai(1, &player);
    second_ = world_.PlaceButai(2, &player);
    foreign_ = world_.PlaceButai(3, &world_.Seiryoku(kPopupOther));
    ASSERT_TRUE(GetMainHud().Build());
    GetMainHud().AttachTo(MakeRoot());
    // The popups belong to the HUD, so they are fetched after Build.
    popups_ = CMapObjectCmdPopups::Get();
    ASSERT_NE(popups_, nullptr);
  }

  fixtures::TestWorld world_;
  // The pages count as seen in the system configuration, which outlives a single test. Each test
  // starts with them unread, or page 26 would show in the first test alone.
  const fixtures::UnreadHelpPages unread_;
  CButai* own_ = nullptr;
  CButai* second_ = nullptr;
  CButai* foreign_ = nullptr;
  CMapObjectCmdPopups* popups_ = nullptr;
  int calls_ = 0;
};

TEST_F(MapObjectCmdPopupsTest, ATargetKeepsOnePopupWithItsFirstCommands) {
  popups_->ShowFor(own_, &CommandA, &CommandB, &calls_);
  // The second call names the same target without command A. It must neither open another popup
  // nor take A away.
  popups_->ShowFor(own_, nullptr, &CommandB, &calls_);
  EXPECT_EQ(popups_->ShownCount(), 1);
  CMapObjectCmdPopup* popup = popups_->Find(own_);
  ASSERT_EQ(popup, popups_->Popup(0));
  EXPECT_TRUE(popup->Button(0)->IsEnabled()) << "the first call's command A stays";
  // Two enabled buttons of 40 pixels each.
  EXPECT_EQ(popup->EnabledWidth(), 80);
  EXPECT_EQ(presentation_.helpPages, (std::vector<std::int32_t>{26})) << "command A's first help";
  popups_->ShowFor(foreign_, &CommandA, nullptr, &calls_);
  EXPECT_EQ(popups_->Find(foreign_), nullptr) << "not the player's lord corps";
}

// The popups' help page is first-time help: a popup shown again (the war council sends a unit
// from the same base once more) finds it read and shows nothing.
TEST_F(MapObjectCmdPopupsTest, ThePopupsHelpPageShowsOnlyTheFirstTime) {
  popups_->ShowFor(own_, &CommandA, &CommandB, &calls_);
  // Hidden first, so that the next call opens the popup anew instead of finding it still shown.
  ASSERT_TRUE(popups_->HideFor(own_));
  popups_->ShowFor(own_, &CommandA, &CommandB, &calls_);
  // Another target finds the page read as well: the mark belongs to the configuration, not to the
  // target or its popup.
  popups_->ShowFor(second_, &CommandA, &CommandB, &calls_);
  EXPECT_EQ(popups_->ShownCount(), 2);
  EXPECT_EQ(presentation_.helpPages, (std::vector<std::int32_t>{26}));
  EXPECT_TRUE(CSystemConfig::GetInstance().IsHelpSeen(26));
}

TEST_F(MapObjectCmdPopupsTest, CommandBAloneShowsOneButtonFortyPixelsWide) {
  popups_->ShowFor(second_, nullptr, &CommandB, &calls_);
  CMapObjectCmdPopup* popup = popups_->Find(second_);
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(popup->Button(0)->IsEnabled());
  EXPECT_TRUE(popup->Button(1)->IsEnabled());
  EXPECT_EQ(popup->EnabledWidth(), 40);
  // IsEnabled answers right after ShowFor; the buttons' hidden state is checked after a HUD
  // update.
  Frame();
  EXPECT_TRUE(popup->Button(0)->HasState(widget_state::kHidden));
  EXPECT_FALSE(popup->Button(1)->HasState(widget_state::kHidden));
  ScriptedMapView view;
  popup->Reposition(view);
  // The view puts the target at (400, 300); the popup stands 40 pixels to its left at the same
  // height.
  EXPECT_EQ(popup->GetAbsolutePosition(), CPoint(400 - 40, 300));
  EXPECT_TRUE(presentation_.helpPages.empty()) << "no command A, no help";
}

TEST_F(MapObjectCmdPopupsTest, HideIndexRefusesIndicesOutside0To31AndEmptySlots) {
  popups_->ShowFor(own_, &CommandA, nullptr, &calls_);
  // 32 and -1 lie outside the slots; 1 and 31 are proper slots with no popup in them. Both kinds
  // are refused with the same answer.
  for (const std::int32_t index : {32, -1, 1, 31}) EXPECT_FALSE(popups_->HideIndex(index)) << index;
  EXPECT_TRUE(popups_->HideIndex(0));
  EXPECT_EQ(popups_->Find(own_), nullptr);
  // The target lost its popup through HideIndex, so there is nothing left to hide for it.
  EXPECT_FALSE(popups_->HideFor(own_));
  popups_->ShowFor(own_, &CommandA, nullptr, &calls_);
  popups_->ShowFor(second_, nullptr, &CommandB, &calls_);
  EXPECT_TRUE(popups_->HideFor(second_));
  popups_->HideAll();
  EXPECT_EQ(popups_->ShownCount(), 0);
  // No frame is run here: HideAll hides the widgets at once.
  EXPECT_TRUE(popups_->Popup(0)->HasState(widget_state::kHidden));
}

TEST_F(MapObjectCmdPopupsTest, ATargetThatLeavesTheMapLosesItsPopupWithinOneHudUpdate) {
  popups_->ShowFor(own_, &CommandA, nullptr, &calls_);
  popups_->ShowFor(second_, &CommandA, nullptr, &calls_);
  // Nobody tells the popups that the unit is gone; the HUD's update has to notice it and must
  // leave the other target's popup alone.
  world_.SetInactive(own_);
  Frame();
  EXPECT_EQ(popups_->Find(own_), nullptr);
  EXPECT_NE(popups_->Find(second_), nullptr);
  EXPECT_EQ(popups_->ShownCount(), 1);
}

// The road command panel's plan: one road raised to a grade.
class OneRoadPlan final : public IKaidouGradePlan {
 public:
  // -1 stands for "no plan for this road". Roads are compared by address, so with `planned` still
  // null no road matches.
  std::int32_t PlannedGrade(const CKaidou& road) const override {
    return &road == planned ? grade : -1;
  }
  const CKaidou* planned = nullptr;
  std::int32_t grade = -1;
};

// Gives each test a fresh mark set and one road of grade 1 between two nodes. The set is shared by
// the whole program, so TearDown destroys it, or marks and overrides would pass to the next test.
class KaidouMarkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CKaidouMarkSet::Create());
    road_ = world_.World().GetKaidou(7);
    ASSERT_NE(road_, nullptr);
    road_->ends[0] = &a_;
    road_->ends[1] = &b_;
    road_->SetGrade(1);
    road_->SetPoint({4096, 2048});
  }
  void TearDown() override { CKaidouMarkSet::Destroy(); }

  fixtures::TestWorld world_;
  CMapNode a_, b_;
  CKaidou* road_ = nullptr;
};

TEST_F(KaidouMarkerTest, TheSetKeepsEachRoadOnceAndKnowsNoNull) {
  CKaidouMarkSet& set = *CKaidouMarkSet::Get();
  set.AddUnique(road_);
  set.AddUnique(road_);
  // Null is dropped without a word, and Contains answers false for it.
  set.AddUnique(nullptr);
  EXPECT_EQ(set.Roads().size(), 1u);
  EXPECT_TRUE(set.Contains(road_));
  EXPECT_FALSE(set.Contains(nullptr));
  CKaidou other;
  EXPECT_FALSE(set.Contains(&other));
  // Create succeeds on an existing set and leaves its roads in it; Clear is what empties it.
  ASSERT_TRUE(CKaidouMarkSet::Create()) << "a second start keeps the set";
  EXPECT_EQ(CKaidouMarkSet::Get()->Roads().size(), 1u);
  set.Clear();
  EXPECT_FALSE(set.Contains(road_));
}

TEST_F(KaidouMarkerTest, TheIconTellsTheGradeThePlanOrTheTableGive) {
  KaidouIcon icon = ChooseKaidouIcon(*road_, false, false);
  // A grade has four pictures in a row, and grade 1 begins at 30222. The state is added to that: 2
  // for selected, 3 for highlighted, and the highlight wins when both are given.
  EXPECT_EQ(icon.image, 30222);
  EXPECT_EQ(ChooseKaidouIcon(*road_, false, true).image, 30222 + 2) << "selected";
  EXPECT_EQ(ChooseKaidouIcon(*road_, true, true).image, 30222 + 3) << "highlighted";

  OneRoadPlan plan;
  plan.planned = road_;
  plan.grade = 3;
  // The set is given the address of a local plan, so the override is taken back before the plan
  // goes out of scope.
  CKaidouMarkSet::Get()->SetPanelOverride(&plan);
  icon = ChooseKaidouIcon(*road_, false, false);
  EXPECT_EQ(icon.grade, 3);
  EXPECT_TRUE(icon.forced);
  // Grade 3 begins at 30222 + 2 * 4 = 30230. A forced grade takes state 3 even though the road is
  // neither selected nor highlighted.
  EXPECT_EQ(icon.image, 30230 + 3) << "the planned grade's icon in state 3";
  CKaidouMarkSet::Get()->SetPanelOverride(nullptr);

  std::vector<std::int32_t> table(64, -1);
  // The table holds a grade for each road from entry 29 on, with -1 for no override. Grade 4
  // begins at 30222 + 3 * 4 = 30234.
  table[std::size_t(29 + road_->GetIndex())] = 4;
  CKaidouMarkSet::Get()->SetTableOverride(table.data(), table.size());
  EXPECT_EQ(ChooseKaidouIcon(*road_, false, false).image, 30234 + 3);
  CKaidouMarkSet::Get()->SetTableOverride(nullptr, 0);
}

TEST_F(KaidouMarkerTest, ARoadOfGrade5ShowsNoIcon) {
  // Grade 5 reaches a road only from its saved record: the setter keeps 0..4.
  constexpr std::int32_t kMark = 0x5A5A5A5A;
  // A value that is easy to find again in the saved bytes, where the grade follows it directly.
  road_->SetSavedValue(kMark);
  std::vector<std::uint8_t> bytes(256);
  {
    // The inner block closes the saving archive before its bytes are searched and changed.
    CArchive out;
    ASSERT_TRUE(
        out.OpenFixedBuffer(bytes.data(), std::int32_t(bytes.size()), CArchive::kModeSave, false));
    ASSERT_TRUE(road_->Serialize(out));
  }
  // The limit of 8 leaves room for the mark and the grade behind it. If the mark is missing the
  // search ends at 249, and 249 + 8 = 257 fails the check below.
  std::size_t at = 0;
  while (at + 8 <= bytes.size() && std::memcmp(&bytes[at], &kMark, 4) != 0) ++at;
  ASSERT_LE(at + 8, bytes.size());
  const std::int32_t five = 5;
  std::memcpy(&bytes[at + 4], &five, 4);  // the grade follows the saved value
  CArchive in;
  ASSERT_TRUE(
      in.OpenFixedBuffer(bytes.data(), std::int32_t(bytes.size()), CArchive::kModeLoad, false));
  road_->Serialize(in);
  // Proves that the changed bytes were the grade; without this the checks below could pass or fail
  // for another reason.
  ASSERT_EQ(road_->GetGrade(), 5);
  EXPECT_EQ(ChooseKaidouIcon(*road_, true, true).image, -1);
  OneRoadPlan plan;
  plan.planned = road_;
  // A plan that would give any other grade an icon must not bring one back for grade 5.
  plan.grade = 2;
  CKaidouMarkSet::Get()->SetPanelOverride(&plan);
  EXPECT_EQ(ChooseKaidouIcon(*road_, false, false).image, -1) << "no plan gives it one";
  CKaidouMarkSet::Get()->SetPanelOverride(nullptr);
}

TEST_F(KaidouMarkerTest, TheIconIs32PixelsAtTheFirstLimit23AtTheSecondAnd27HalfWay) {
  // The size falls evenly from 32 to 23 between the two limits: at 200, half way, 32 - 4.5 = 27.5,
  // cut to 27.
  EXPECT_EQ(KaidouIconSize(100.0f, 100.0f, 300.0f), 32);
  EXPECT_EQ(KaidouIconSize(300.0f, 100.0f, 300.0f), 23);
  EXPECT_EQ(KaidouIconSize(200.0f, 100.0f, 300.0f), 27) << "27.5 truncated";
  EXPECT_EQ(KaidouIconSize(900.0f, 100.0f, 300.0f), 23) << "clamped to the limits";

  CKaidouMarker marker;
  marker.SetTarget(road_);
  EXPECT_TRUE(marker.live);
  ScriptedMapView view;
  marker.displayMode = 2;
  marker.Update(view, 200.0f, 100.0f, 300.0f);
  // The update stops before it asks the view for a place, so the empty list shows that no work was
  // done.
  EXPECT_TRUE(view.worlds.empty()) << "no road markers in display mode 2";
  marker.displayMode = 4;
  marker.Update(view, 200.0f, 100.0f, 300.0f);
  EXPECT_EQ(marker.ShownIcon().image, 30222);
  EXPECT_EQ(marker.IconSize(), 27);
  EXPECT_TRUE(marker.IsIconShown());
  // 183 / 2 is 91 in whole numbers, so the plate begins at (309, 288).
  EXPECT_EQ(marker.ScreenPoint(), CPoint(400 - 183 / 2, 300 - 12)) << "the plate centred";
  EXPECT_EQ(view.points.back(), (MapPoint{4096, 2048}));
  EXPECT_TRUE(marker.IsPlateShown()) << "the plate field is the open flag's inverse";
  // Selection and the open flag take effect at the next Update, which also moves the camera to the
  // far limit and so shrinks the icon to 23.
  marker.SetSelected(true);
  marker.open = true;
  marker.Update(view, 300.0f, 100.0f, 300.0f);
  EXPECT_EQ(marker.ShownIcon().image, 30222 + 2) << "the selected road";
  EXPECT_EQ(marker.IconSize(), 23);
  EXPECT_FALSE(marker.IsPlateShown());
}

}  // namespace
