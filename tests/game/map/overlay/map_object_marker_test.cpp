// The object marker: the 28 frames by class, relation and flags with the override page, the
// size by zoom level and distance, the placement on the ground and its visibility test, and
// the overlay pass's node markers on a small road map of three clans' bases, and the pass's
// step that adds them to the map's figure list while the switches let it.
#include "game/map/overlay/map_object_marker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "fixtures/world/map/marker_road_world.h"
#include "fixtures/world/test_world.h"
#include "game/map/layers/stage_layer_records.h"
#include "game/map/overlay/map_figure_list.h"
#include "game/map/overlay/map_overlay_pass.h"
#include "game/map/overlay/map_overlay_set.h"
#include "game/map/view/map_camera.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "tests/game/map/view/view_test_stage.h"

namespace {

using Site = fixtures::MarkerRoadWorld::Site;

// One constant per flag, so that a test can ask for the plain, selected, current or highlighted
// frame on its own.
constexpr MarkerFlags kPlain{};
constexpr MarkerFlags kA{.selected = true};
constexpr MarkerFlags kB{.current = true};
constexpr MarkerFlags kH{.highlight = true};

// The expected frames are also collected in a set. 28 different values with 27 as the highest show
// that no two combinations share a frame.
TEST(MarkerFrame, EachOfThe28FramesBelongsToOneClassRelationAndFlag) {
  struct Row {
    std::int32_t nodeClass;
    MarkerRelation relation;
    std::int32_t plain, a, b, h;
  };
  // Each class and relation owns a block of four. For own and hostile nodes the steps are selected
  // +1, current +2, highlight +3; for other nodes selected and highlight trade places. Selected
  // class 1 is 4 + 1 = 5 for an own node but 20 + 3 = 23 for another.
  constexpr Row kRows[] = {
      {1, MarkerRelation::kOwn, 4, 5, 6, 7},         {1, MarkerRelation::kHostile, 12, 13, 14, 15},
      {1, MarkerRelation::kOther, 20, 23, 22, 21},   {2, MarkerRelation::kOwn, 8, 9, 10, 11},
      {2, MarkerRelation::kHostile, 16, 17, 18, 19}, {2, MarkerRelation::kOther, 24, 27, 26, 25},
  };
  std::set<std::int32_t> seen;
  for (const Row& r : kRows) {
    EXPECT_EQ(MarkerFrame(r.nodeClass, r.relation, kPlain), r.plain) << r.nodeClass;
    EXPECT_EQ(MarkerFrame(r.nodeClass, r.relation, kA), r.a) << r.nodeClass;
    EXPECT_EQ(MarkerFrame(r.nodeClass, r.relation, kB), r.b) << r.nodeClass;
    EXPECT_EQ(MarkerFrame(r.nodeClass, r.relation, kH), r.h) << r.nodeClass;
    seen.insert({r.plain, r.a, r.b, r.h});
  }
  // Class 0 has a single block, 0 to 3, whatever the relation.
  for (const MarkerRelation relation :
       {MarkerRelation::kOwn, MarkerRelation::kHostile, MarkerRelation::kOther}) {
    EXPECT_EQ(MarkerFrame(0, relation, kPlain), 0);
    EXPECT_EQ(MarkerFrame(0, relation, kA), 1);
    EXPECT_EQ(MarkerFrame(0, relation, kB), 2);
    EXPECT_EQ(MarkerFrame(0, relation, kH), 3);
  }
  seen.insert({0, 1, 2, 3});
  EXPECT_EQ(seen.size(), 28u);
  EXPECT_EQ(*seen.rbegin(), 27);
}

TEST(MarkerFrame, HighlightWinsOverCurrentAndCurrentOverSelected) {
  const MarkerFlags all{.selected = true, .current = true, .highlight = true};
  const MarkerFlags ab{.selected = true, .current = true};
  // The three results in a row: 20 + 1 for the highlight, 20 + 2 for current over selected, and 16
  // + 2 for the same pair on a hostile class 2 node.
  EXPECT_EQ(MarkerFrame(1, MarkerRelation::kOther, all), 21);
  EXPECT_EQ(MarkerFrame(1, MarkerRelation::kOther, ab), 22);
  EXPECT_EQ(MarkerFrame(2, MarkerRelation::kHostile, ab), 18);
  // A class outside 0 to 2 gets frame 0 and loses its flags too, so the highlight does not show on
  // it.
  for (const std::int32_t other : {-1, 3, 4, 255})
    EXPECT_EQ(MarkerFrame(other, MarkerRelation::kOwn, all), 0) << other;
}

// Replaces the distance alone in the default camera state, so the tests differ in nothing else
// about the view.
CMapCameraController CameraAtDistance(double d) {
  CMapCameraController camera;
  MapCameraState state = MapCameraState::Default();
  state.distance = d;
  camera.LoadState(state);
  return camera;
}

// Lists the nodes of one site under another class.
class SiteClassOverride final : public IMarkerClassOverride {
 public:
  SiteClassOverride(const CMapNode* node, std::int32_t nodeClass)
      : node_(node), class_(nodeClass) {}
  // Nodes are compared by address. For any other node the result is false and the output is left
  // untouched, so the caller must look at the return value first.
  bool FindNodeClass(const CMapNode& node, std::int32_t* nodeClass) const override {
    if (&node != node_) return false;
    *nodeClass = class_;
    return true;
  }

 private:
  // Not owned: the node belongs to the test's map and has to outlive this object.
  const CMapNode* node_;
  std::int32_t class_;
};

// The stage with its terrain is built once for the whole suite and shared; the world, road map,
// list and camera are new for each test. Whatever a test changes on the stage must therefore be
// undone in TearDown.
class MapObjectMarkerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    stage_ = std::make_unique<viewtest::ViewTestStage>();
    fixtures::TerrainBuilder& terrain = stage_->Terrain();
    terrain.Flat(40);
    // A bump just west and north of the first site's marker, so that its highest probe
    // stands above the ground under it.
    for (std::uint32_t x = 195; x <= 201; ++x)
      for (std::uint32_t z = 95; z <= 101; ++z) terrain.Vertex(x, z).height = 100;
    stage_->Attach();
  }
  static void TearDownTestSuite() { stage_.reset(); }

  void SetUp() override {
    ASSERT_TRUE(list_.Init());
    map_ = std::make_unique<fixtures::MarkerRoadWorld>(world_);
    // The marker works on camera_ itself, so a later SetDistance takes effect without another
    // SetView.
    marker_.SetView({&camera_, &stage_->Stage()});
  }
  void TearDown() override {
    map_.reset();
    list_.Release();
    // Hides every site again. A cell left shown on the shared stage would let the next test draw
    // markers it expects to be refused.
    for (std::int32_t s = 0; s < fixtures::MarkerRoadWorld::kSiteCount; ++s)
      ShowSite(static_cast<Site>(s), false);
  }
  static void ShowSite(Site site, bool shown) {
    const MapPoint cell = fixtures::MarkerRoadWorld::CellOf(site);
    // The marks have two cells per map square in each direction and 768 to a column. The own base
    // in square (100, 50) gives 100 x 2 x 768 + 50 x 2 = 153,700.
    const auto fine = static_cast<std::uint32_t>(cell.x * 2 * 768 + cell.y * 2);
    stage_->Stage().SetCellMark(fine, shown);
  }
  static void ShowAllSites() {
    for (std::int32_t s = 0; s < fixtures::MarkerRoadWorld::kSiteCount; ++s)
      ShowSite(static_cast<Site>(s), true);
  }
  void SetDistance(double d) { camera_ = CameraAtDistance(d); }
  // Markers float 0.1 above the surface, so every expected height includes that lift.
  float Ground(float x, float z) const { return stage_->Stage().GetSurfaceHeightAt(x, z) + 0.1f; }

  static std::unique_ptr<viewtest::ViewTestStage> stage_;
  viewtest::StandardSquareSize square_;
  fixtures::TestWorld world_;
  std::unique_ptr<fixtures::MarkerRoadWorld> map_;
  CMapFigureList list_;
  CMapCameraController camera_ = CameraAtDistance(100.0);
  // Members are built in order of declaration, so list_ and camera_ are there before the marker.
  // For the same reason the list outlives the marker that refers to it.
  CMapObjectMarker marker_{nullptr, list_};
};

std::unique_ptr<viewtest::ViewTestStage> MapObjectMarkerTest::stage_;

TEST_F(MapObjectMarkerTest, ZoomScalingOffGivesSizeThreeAndLevelsZeroToThreeInterpolate) {
  struct Case {
    double distance;
    bool scaling;
    float size;
  };
  // Level 0 to 2: 1.5 .. 3 over 24 .. 180; level 3: 3 .. 6 over 180 .. 362, never clamped.
  const Case kCases[] = {{20, false, 3.0f},  {800, false, 3.0f},      {20, true, 1.4615384f},
                         {102, true, 2.25f}, {200, true, 3.1923077f}, {271, true, 4.5f}};
  for (const Case& c : kCases) {
    SetDistance(c.distance);
    marker_.UpdateSize(c.scaling);
    EXPECT_NEAR(marker_.Size(), c.size, 1e-5f) << c.distance << " " << c.scaling;
    EXPECT_FLOAT_EQ(marker_.CameraDistance(), float(c.distance));
  }
  // The far levels keep the size of the last update.
  SetDistance(800);
  marker_.UpdateSize(true);
  EXPECT_NEAR(marker_.Size(), 4.5f, 1e-5f);
}

TEST_F(MapObjectMarkerTest, TheCellComesFromClassOwnerAndTheOverridePage) {
  struct Case {
    Site site;
    std::uint8_t kind;
    std::int32_t frame;
  };
  // Class 1 and 2 nodes of the player's, a hostile and an allied clan, and the open node.
  const Case kCases[] = {
      {Site::kOwnBase, 1, 5},     {Site::kHostileBase, 1, 13}, {Site::kAgreedBase, 1, 23},
      {Site::kOpenNode, 1, 23},   {Site::kOwnBase, 2, 9},      {Site::kHostileBase, 2, 17},
      {Site::kAgreedBase, 2, 27}, {Site::kOwnBase, 0, 1},      {Site::kHostileBase, 3, 0}};
  for (const Case& c : kCases) {
    // The kind is written into the shared road map, so a row's value stays until another row
    // changes the same site. The own base ends up with kind 0.
    map_->Vertex(c.site)->kind = c.kind;
    EXPECT_EQ(marker_.SelectCell(map_->Node(c.site), kA), c.frame)
        << int(c.site) << " kind " << int(c.kind);
  }
  // A null node is allowed and gives frame 0, without the selected step.
  EXPECT_EQ(marker_.SelectCell(nullptr, kA), 0);

  map_->Vertex(Site::kHostileBase)->kind = 1;
  const SiteClassOverride toClass2(map_->Node(Site::kHostileBase), 2);
  marker_.SetOverride(&toClass2);
  // The page's class 2 differs from the node's class 1, and that alone turns on the highlight: the
  // frame is 16 + 3 although the flags ask for selected.
  EXPECT_EQ(marker_.SelectCell(map_->Node(Site::kHostileBase), kA), 19);  // class 2, H
  // Frame 1 is the selected frame of class 0, which is also the kind the table above left on this
  // site.
  EXPECT_EQ(marker_.SelectCell(map_->Node(Site::kOwnBase), kA), 1);       // not listed
  const SiteClassOverride ownClass(map_->Node(Site::kHostileBase), 1);
  marker_.SetOverride(&ownClass);
  // When the page names the class the node already has, there is no highlight and the selected
  // frame 12 + 1 remains.
  EXPECT_EQ(marker_.SelectCell(map_->Node(Site::kHostileBase), kA), 13);
  // The override objects are local to the test, so the marker is detached from them before they
  // go.
  marker_.SetOverride(nullptr);

  map_->Node(Site::kHostileBase)->SetName("");
  EXPECT_EQ(marker_.SelectCell(map_->Node(Site::kHostileBase), kA), 0);
}

TEST_F(MapObjectMarkerTest, AMarkerIsAFlatPlaneAtTheShiftedPointLitFromAbove) {
  ShowSite(Site::kOwnBase, true);
  map_->Vertex(Site::kOwnBase)->kind = 2;
  SetDistance(20);
  // The last argument turns zoom scaling off, which fixes the size at 3. At distance 20 the height
  // is the plain ground height as well, so the values below do not depend on the zoom.
  ASSERT_TRUE(marker_.DrawAt(*map_->Vertex(Site::kOwnBase), kB, false));
  ASSERT_EQ(list_.Count(), 1);
  const MapFigureSlot& slot = list_.Slot(0);
  EXPECT_EQ(slot.kind, MapFigureKind::kObjectMarker);
  // Own class 2 block at 8, plus 2 for the current flag.
  EXPECT_EQ(slot.textureFrame, 10);
  // Size 3: moved by 3 x 1,024 x 0.125 / 5 = 76 map units in x and y.
  const MapPoint at{100 * 1024 + 512 + 76, 50 * 1024 + 512 + 76};
  const float x = float(at.x) * 5.0f / 1024.0f;
  const float z = float(at.y) * 5.0f / 1024.0f;
  EXPECT_FLOAT_EQ(slot.position.x, x);
  EXPECT_FLOAT_EQ(slot.position.z, z);
  EXPECT_FLOAT_EQ(slot.position.y, Ground(x, z));
  EXPECT_EQ(slot.position.w, 1.0f);
  EXPECT_EQ(slot.scale.x, 3.0f);
  EXPECT_EQ(slot.scale.z, 3.0f);
  EXPECT_EQ(slot.colour.x, 1.0f);
  EXPECT_EQ(slot.colour.w, 1.0f);
  EXPECT_EQ(slot.blink, MapFigureBlink::kNone);
  EXPECT_EQ(slot.blend, MapFigureBlend::kNormal);
  // The plane's y axis turns to -z: it lies on the ground.
  EXPECT_NEAR(slot.orientation(1, 2), -1.0f, 1e-6f);
  EXPECT_NEAR(slot.orientation(2, 1), 1.0f, 1e-6f);
  // The list's light was zero after Init, so these values come from the draw of the marker.
  EXPECT_EQ(list_.LightDirection().y, -1.0f);
  EXPECT_EQ(list_.LightIntensity(), 1.0f);
}

TEST_F(MapObjectMarkerTest, FromAfarTheMarkerRidesOnTheHighestOfFourPoints) {
  ShowSite(Site::kOwnBase, true);
  const MapPoint at{100 * 1024 + 512 + 76, 50 * 1024 + 512 + 76};
  const float x = float(at.x) * 5.0f / 1024.0f;
  const float z = float(at.y) * 5.0f / 1024.0f;
  const float base = Ground(x, z);
  // The probes lie half the size, 1.5, to the west, to the north and diagonally, and the fourth is
  // the marker's own point. x is about 502.87, so the western probes are at 501.37.
  const float highest =
      std::max({base, Ground(x - 1.5f, z), Ground(x, z - 1.5f), Ground(x - 1.5f, z - 1.5f)});
  // Makes sure the bump is really under a probe; on flat ground all rows of the table would pass
  // with the same height.
  ASSERT_GT(highest, base + 1.0f);
  struct Case {
    double distance;
    float height;
  };
  // The lift grows from nothing at 24 to the full highest point at 180: 102 is halfway, (102 - 24)
  // / 156 = 0.5. Unlike the size, it is clamped at both ends, so 20 and 600 give the end values.
  const Case kCases[] = {{20, base},
                         {24, base},
                         {102, base + (highest - base) * 0.5f},
                         {180, highest},
                         {600, highest}};
  for (const Case& c : kCases) {
    SetDistance(c.distance);
    ASSERT_TRUE(marker_.DrawAt(*map_->Vertex(Site::kOwnBase), kA, false));
    // The rows add up in one list, so the newest marker is in the last slot.
    EXPECT_NEAR(list_.Slot(list_.Count() - 1).position.y, c.height, 1e-4f) << c.distance;
  }
}

TEST_F(MapObjectMarkerTest, AnUnseenCellOrAPointOffTheGridAddsNothingAndKeepsTheLight) {
  // No site has been shown yet, so the cell's mark is what refuses this marker; its point is on
  // the grid.
  EXPECT_FALSE(marker_.DrawAt(*map_->Vertex(Site::kOwnBase), kA, true));
  CMapGraphVertex offGrid;
  offGrid.mapPoint = {770 * 1024, 10 * 1024};
  EXPECT_FALSE(marker_.DrawAt(offGrid, kA, true));
  // A negative coordinate has to be refused as well, before it can become a cell index.
  offGrid.mapPoint = {-4096, 10 * 1024};
  EXPECT_FALSE(marker_.DrawAt(offGrid, kA, true));
  EXPECT_EQ(list_.Count(), 0);
  // A refused marker must not touch the light, which still has the zeros that Init left.
  EXPECT_EQ(list_.LightIntensity(), 0.0f);
  EXPECT_EQ(list_.LightDirection().y, 0.0f);
  // Without a stage nothing counts as seen.
  ShowSite(Site::kOwnBase, true);
  marker_.SetView({&camera_, nullptr});
  EXPECT_FALSE(marker_.DrawAt(*map_->Vertex(Site::kOwnBase), kA, true));
  EXPECT_EQ(list_.Count(), 0);
}

TEST_F(MapObjectMarkerTest, AFullListDropsTheMarkerAndStillLightsFromAbove) {
  ShowSite(Site::kOwnBase, true);
  SetDistance(20);
  while (list_.HasRoom()) ASSERT_TRUE(marker_.DrawAt(*map_->Vertex(Site::kOwnBase), kA, false));
  ASSERT_EQ(list_.Count(), 256);
  // Clears the light that the earlier markers set, so the values below can only come from the
  // refused call.
  list_.SetLight(0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
  EXPECT_FALSE(marker_.DrawAt(*map_->Vertex(Site::kOwnBase), kA, false));
  EXPECT_EQ(list_.Count(), 256);
  EXPECT_EQ(list_.LightDirection().y, -1.0f);
  EXPECT_EQ(list_.LightIntensity(), 1.0f);
}

TEST_F(MapObjectMarkerTest, NodeMarkersStandOnNodesWithAShownRoadAndMarkTheTarget) {
  ShowAllSites();
  // All five sites are shown, but one hangs on a closed road and does not count.
  EXPECT_EQ(CountMarkableNodes(world_.World()), 4);
  // The return value is the number of markers added; the vertex passed in is the target, the
  // hostile base.
  EXPECT_EQ(DrawNodeMarkers(marker_, world_.World(), map_->Vertex(Site::kHostileBase)), 4);
  ASSERT_EQ(list_.Count(), 4);
  // Class 0 nodes in node order: A everywhere, B on the target.
  const std::int32_t frames[] = {1, 2, 1, 1};
  for (std::int32_t i = 0; i < 4; ++i) EXPECT_EQ(list_.Slot(i).textureFrame, frames[i]) << i;
  // Zoom scaling is on: at distance 100 (level 1) the size is 1.5 + 1.5 x 76 / 156.
  EXPECT_NEAR(list_.Slot(0).scale.x, 1.5f + 1.5f * 76.0f / 156.0f, 1e-5f);
}

TEST_F(MapObjectMarkerTest, RoadFlagsTwoAndSixteenHideTheClosedNodesMarker) {
  ShowAllSites();
  struct Case {
    std::uint8_t flags;
    std::int32_t markable;
  };
  // Either closing flag is enough to drop the fifth node, and both together drop it just once.
  // Flag 0x08 has no effect.
  const Case kCases[] = {{0x00, 5}, {0x08, 5}, {0x02, 4}, {0x10, 4}, {0x12, 4}};
  CKaidou* road = map_->ClosedRoad();
  for (const Case& c : kCases) {
    // The road is the same object in every turn, so all three flags are cleared before the row
    // sets its own.
    road->ClearClosed();
    road->SetClosedForGood(false);
    road->SetFlag3(false);
    if (c.flags & 0x02) road->SetClosed();
    if (c.flags & 0x10) road->SetClosedForGood(true);
    if (c.flags & 0x08) road->SetFlag3(true);
    EXPECT_EQ(CountMarkableNodes(world_.World()), c.markable) << int(c.flags);
  }
  // An invalid node is skipped even with its roads shown.
  road->ClearClosed();
  map_->Node(Site::kClosedNode)->SetName("");
  EXPECT_EQ(CountMarkableNodes(world_.World()), 4);
}

// The overlay set's marker adds the node markers to the map's figure list in the pass, before
// the figures draw, only while the map display's switches let it.
TEST_F(MapObjectMarkerTest, TheOverlayPassAddsTheNodeMarkersWhileTheSwitchesAreOn) {
  ShowAllSites();
  // The overlay set is given no list of its own, so this test works on the shared instance in
  // place of list_ and has to start and release it itself.
  CMapFigureList& figures = CMapFigureList::Instance();
  ASSERT_TRUE(figures.Init());
  CMapOverlaySet set(nullptr, &stage_->Stage());
  set.FollowView(&camera_, MapScreenView{});
  StageFrameState frame;
  std::vector<std::int32_t> drawn;
  // Notes how many figures are waiting when the pass reaches the drawing, then empties the list as
  // a real draw would.
  const MapFigurePass pass = [&drawn](CMapFigureList& list) {
    drawn.push_back(list.Count());
    list.Clear();
  };
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on);
    drawn.clear();
    MapOverlayPassState state;
    state.nodeMarkers = on;
    state.world = &world_.World();
    DrawMapOverlayPass(frame, set, figures, pass, state);
    // With the switch off the callback is not called at all, which gives an empty vector and not
    // one holding a zero.
    EXPECT_EQ(drawn, on ? std::vector<std::int32_t>{4} : std::vector<std::int32_t>{});
  }
  figures.Release();
}

}  // namespace
