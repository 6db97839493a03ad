// Picking on the synthetic map: a click at an enemy castle's projected centre names the
// base's main building and a click beside it nothing, the near-ray search agrees with a test
// of every model, and the road search keeps away from map nodes and far roads.
#include "game/map/view/map_picking.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <vector>

#include "engine/model/model_data.h"
#include "engine/scene/camera.h"
#include "fixtures/map/synthetic_strategy_map.h"
#include "fixtures/owinsys/malloc_allocator.h"
#include "fixtures/world/map/map_graph_builder.h"
#include "fixtures/world/test_world.h"
#include "game/map/render/scenery_model_library.h"
#include "game/map/stage/models/part_model_pool.h"
#include "game/map/stage/models/stage_castle_model.h"
#include "game/map/stage/models/stage_facility_model.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/view/map_display_binding.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kukaku.h"
#include "game/world/live/live_contracts.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "tests/game/map/stage/synthetic_map_suite.h"
#include "tests/game/map/view/map_site_points.h"
#include "tests/game/map/view/view_test_stage.h"

namespace {

// Land at byte 40 west of the synthetic map's ridge: map cells from (126, 126) on.
using viewtest::SiteOfCell;

// Every part model is a box of 2 x 2 x 2 standing on its origin.
class PartBoxes {
 public:
  PartBoxes() {
    model_ = obgl::CModelData::CreateEmpty(&heap_);
    const float lo[3] = {-1.0f, 0.0f, -1.0f}, hi[3] = {1.0f, 2.0f, 1.0f};
    model_->SetBounds(lo, hi);
    for (std::uint32_t id = 0; id <= std::uint32_t(kLastCastleModelId); ++id)
      CPartModelPool::Instance().SetModel(id, model_);
  }
  ~PartBoxes() {
    for (std::uint32_t id = 0; id <= std::uint32_t(kLastCastleModelId); ++id)
      CPartModelPool::Instance().SetModel(id, nullptr);
    model_->Release();
  }
  PartBoxes(const PartBoxes&) = delete;
  PartBoxes& operator=(const PartBoxes&) = delete;

 private:
  fixtures::MallocAllocator heap_;
  obgl::CModelData* model_ = nullptr;
};

class MapPickingTest : public SyntheticMapSuite<> {
 protected:
  void SetUp() override {
    Stage().SetModelTable(&emptyTable_);
    ASSERT_TRUE(Stage().InitPlacement());
    previousMap_ = SetMapContract(&GetLiveMapContract());
    world_.StartGame({1560, 1, 1});
  }
  void TearDown() override {
    SetMapContract(previousMap_);
    EXPECT_TRUE(Stage().InitPlacement());
    Stage().SetModelTable(nullptr);
  }

  // An enemy base whose castle shows its keep (category 2's first design).
  CKyoten* EnemyBase(std::int32_t id, std::int32_t cellX, std::int32_t cellY) {
    CSeiryoku& clan = world_.Seiryoku(2);
    if (!clan.IsValid()) world_.MakeSeiryokuValid(&clan);
    CKyoten* base = world_.PlaceKyotenAt(id, clan, SiteOfCell(cellX, cellY));
    CKaishuuDesign* design = world_.World().GetKaishuuDesign(16);
    std::snprintf(design->name, sizeof design->name, "Keep");
    base->SetDesign(2, design);
    return base;
  }
  // Every model alive counts as seen in the last frame.
  static void ShowAll() {
    for (std::int32_t i = 0; i < Stage().CastleModels().Capacity(); ++i)
      Stage().CastleModels().Element(i).SetVisible(Stage().CastleModels().IsAlive(i));
    for (std::int32_t i = 0; i < Stage().FacilityModels().Capacity(); ++i)
      Stage().FacilityModels().Element(i).SetVisible(Stage().FacilityModels().IsAlive(i));
  }

  CMapSceneryModelLibrary emptyTable_;
  PartBoxes boxes_;
  fixtures::TestWorld world_;
  CMapDisplayBinding binding_{Stage()};
  IMapContract* previousMap_ = nullptr;
};

TEST_F(MapPickingTest, AClickOnAnEnemyCastlePicksItsBasesMainBuilding) {
  CKyoten* base = EnemyBase(90, 130, 130);
  ASSERT_EQ(binding_.AddBaseDisplay(base, *base->GetMainBuilding()), 1);
  // A neighbour two cells east, so that the pick must tell them apart.
  CKyoten* other = EnemyBase(91, 133, 130);
  ASSERT_EQ(binding_.AddBaseDisplay(other, *other->GetMainBuilding()), 1);
  ShowAll();
  const CStageCastleModel* castle = binding_.GetBaseDisplay(base);
  ASSERT_NE(castle, nullptr);

  // A known camera: 100 units from the castle, from the south at 45 degrees, fov 35 degrees,
  // in a 1,280 x 720 viewport.
  const Vector4 at = castle->GetPosition();
  const float side = 100.0f / std::sqrt(2.0f);
  obgl::CCamera camera;
  camera.Setup({at.x, at.y + side, at.z - side, 1.0f}, at, {0, 1, 0, 0}, 0.0f, 0.6108653f, 1.0f,
               3500.0f, 1280.0f / 720.0f, 0.0f);
  const MapScreenView view = MakeMapScreenView(camera, {1280, 720, 0, 0, 0.0f, 1.0f});
  const gfx9::POINT centre = WorldToScreen(view, {at.x, at.y + 1.0f, at.z, 1.0f});

  const PickedModel picked = PickModelAtPoint(Stage(), view, centre.x, centre.y);
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked.pool, PickedPool::kBase);
  EXPECT_EQ(picked.model, castle);
  const PickedObject object = PickFacility(world_.World(), picked, centre.x, centre.y, nullptr);
  EXPECT_EQ(object.facility, base->GetMainBuilding());
  EXPECT_EQ(PickedMapObject(object), base) << "the game view hovers the base";
  EXPECT_EQ(
      PickFacilityAtPoint(world_.World(), Stage(), view, centre.x, centre.y, nullptr).facility,
      base->GetMainBuilding());

  // 40 pixels beside it, along the screen's horizontal and vertical, nothing.
  for (const auto& [dx, dy] : {std::pair{40, 0}, std::pair{-40, 0}, std::pair{0, 40}}) {
    EXPECT_FALSE(PickModelAtPoint(Stage(), view, centre.x + dx, centre.y + dy)) << dx << dy;
    EXPECT_FALSE(
        PickFacilityAtPoint(world_.World(), Stage(), view, centre.x + dx, centre.y + dy, nullptr));
  }
  EXPECT_FALSE(PickModelAtPoint(Stage(), view, 1280, 10)) << "outside the viewport";
  // The rectangle pick of the projected box agrees.
  EXPECT_EQ(PickModelInRect(Stage(), view, centre.x, centre.y, centre.x + 1, centre.y + 1).model,
            castle);
  EXPECT_EQ(PickFacilityInRect(world_.World(), Stage(), view, centre.x, centre.y, nullptr).facility,
            base->GetMainBuilding());
  EXPECT_FALSE(
      PickModelInRect(Stage(), view, centre.x + 40, centre.y, centre.x + 41, centre.y + 1));
  // A castle not seen in the last frame is not picked.
  Stage().CastleModels().Element(picked.index).SetVisible(false);
  EXPECT_FALSE(PickModelAtPoint(Stage(), view, centre.x, centre.y));
}

TEST_F(MapPickingTest, WithoutAModelTheUnitFiguresAnswer) {
  CMapObject* unit = world_.PlaceButai(1, &world_.Seiryoku(2));
  std::int32_t asked = -1;
  const MapUnitHitTest units = [&](std::int32_t x, std::int32_t y, std::int32_t reach) {
    asked = reach;
    return x == 50 && y == 60 ? unit : nullptr;
  };
  EXPECT_EQ(PickFacility(world_.World(), {}, 50, 60, units).unit, unit);
  EXPECT_EQ(PickedMapObject(PickFacility(world_.World(), {}, 50, 60, units)), unit);
  EXPECT_EQ(asked, kUnitPickReach);
  EXPECT_FALSE(PickFacility(world_.World(), {}, 51, 60, units));
  EXPECT_FALSE(PickFacility(world_.World(), {}, 50, 60, nullptr)) << "no unit display";
}

TEST_F(MapPickingTest, TheNearRaySearchAgreesWithATestOfEveryModel) {
  // Castles and facilities on a block of land, some of them not seen.
  std::int32_t id = 90;
  for (std::int32_t x = 126; x < 150; x += 4)
    for (std::int32_t y = 126; y < 150; y += 4) {
      if ((x + y) % 8 == 0) {
        CKyoten* base = EnemyBase(id++, x, y);
        ASSERT_EQ(binding_.AddBaseDisplay(base, *base->GetMainBuilding()), 1);
      } else {
        CShisetsuObj* building = world_.World().AllocShisetsuObj();
        CShisetsu* kind = world_.World().GetShisetsu(52);
        std::snprintf(kind->Name, sizeof kind->Name, "Mill");
        kind->Category = 3;
        building->Place(kind, SiteOfCell(x, y), 0, CShisetsuObj::kStateStanding, false);
        ASSERT_EQ(binding_.AddFacilityDisplay(*building), 1);
      }
    }
  ShowAll();
  Stage().FacilityModels().Element(2).SetVisible(false);

  // Rays leaning every way through points near the models and between them.
  std::vector<Vector4> targets;
  for (std::int32_t i = 0; i < Stage().CastleModels().Capacity(); ++i)
    if (Stage().CastleModels().IsAlive(i))
      targets.push_back(Stage().CastleModels().Element(i).GetPosition());
  for (std::int32_t i = 0; i < Stage().FacilityModels().Capacity(); ++i)
    if (Stage().FacilityModels().IsAlive(i))
      targets.push_back(Stage().FacilityModels().Element(i).GetPosition());
  std::mt19937 random(125);
  std::uniform_int_distribution<std::size_t> pick(0, targets.size() - 1);
  std::uniform_real_distribution<float> offset(-4.0f, 4.0f);
  std::uniform_real_distribution<float> lean(-1.5f, 1.5f);
  std::int32_t hits = 0;
  for (int i = 0; i < 400; ++i) {
    const Vector4 target = targets[pick(random)];
    const float x = target.x + offset(random), z = target.z + offset(random);
    StageRay ray;
    ray.direction = {lean(random), -1.0f, lean(random), 0.0f};
    const float rise = 60.0f - target.y;
    ray.origin = {x - ray.direction.x * rise, 60.0f, z - ray.direction.z * rise, 1.0f};
    const PickedModel fast = PickModelOnRay(Stage(), ray);
    const PickedModel every = PickModelOnRayEveryModel(Stage(), ray);
    ASSERT_EQ(fast.model, every.model) << x << ", " << z;
    ASSERT_EQ(fast.pool, every.pool);
    hits += fast ? 1 : 0;
  }
  EXPECT_GT(hits, 60) << "the rays meet models";
  // A ray that never descends is tested against every model.
  const StageRay level{{600.0f, 8.0f, 652.5f, 1.0f}, {1.0f, 0.0f, 0.0f, 0.0f}};
  EXPECT_EQ(PickModelOnRay(Stage(), level).model, PickModelOnRayEveryModel(Stage(), level).model);
}

// ---- Roads

class RoadPickingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Node 100 at (100,000, 100,000) and node 101 10,000 points east, joined by road 5 through
    // three bends; the road's own point in the middle. 30,000 points south, nodes 102 and 103
    // 30,000 points apart, joined by the long road 7 through one bend, its own point there.
    const auto a = builder_.AddVertex(100, {100000, 100000});
    const auto b = builder_.AddVertex(101, {110000, 100000});
    builder_.Chain(a, {{102000, 100000}, {105000, 100000}, {108000, 100000}}, b);
    const auto c = builder_.AddVertex(102, {100000, 130000});
    const auto d = builder_.AddVertex(103, {130000, 130000});
    builder_.Chain(c, {{115000, 131500}}, d);
    const std::vector<std::uint8_t> bytes = builder_.Build();
    ASSERT_TRUE(Graph().BuildFromData(bytes.data(), bytes.size()));
    for (std::uint32_t l = 0; l < Graph().LinkCount(); ++l) {
      CMapGraphElement* link = Graph().LinkVertices().Get(l);
      link->roadId = link->mapPoint.y < 120000 ? kRoad : kLongRoad;
    }
    const auto lay = [this](std::int32_t id, std::int32_t from, std::int32_t to, MapPoint at) {
      CKaidou* road = world_.World().GetKaidou(id);
      road->ends[0] = world_.World().GetMapNode(from);
      road->ends[1] = world_.World().GetMapNode(to);
      road->SetPoint(at);
    };
    lay(kRoad, 100, 101, {105000, 100200});
    lay(kLongRoad, 102, 103, {115000, 131500});
  }
  void TearDown() override { Graph().Release(); }
  static CMapGraph& Graph() { return CMapGraph::GetInstance(); }
  static Vector4 World(std::int32_t x, std::int32_t y) {
    return {float(x) * 5.0f / 1024.0f, 0.0f, float(y) * 5.0f / 1024.0f, 1.0f};
  }

  static constexpr std::uint16_t kRoad = 5;
  static constexpr std::uint16_t kLongRoad = 7;
  fixtures::TestWorld world_;
  fixtures::MapGraphBuilder builder_;
};

TEST_F(RoadPickingTest, RoadPathsRunAlongTheirLinkChain) {
  const std::vector<MapPoint> path = RoadPathPoints(Graph(), *world_.World().GetKaidou(kRoad));
  EXPECT_EQ(path, (std::vector<MapPoint>{{102000, 100000}, {105000, 100000}, {108000, 100000}}));
  EXPECT_TRUE(RoadPathPoints(Graph(), *world_.World().GetKaidou(6)).empty());
}

TEST_F(RoadPickingTest, TheNearestRoadKeepsAwayFromNodesAndFarRoads) {
  CKaidou* road = world_.World().GetKaidou(kRoad);
  CKaidou* longRoad = world_.World().GetKaidou(kLongRoad);
  struct Case {
    MapPoint point;
    CKaidou* expected;
    const char* why;
  };
  for (const Case c : {
           Case{{105000, 100300}, road, "100 from the road's own point"},
           Case{{102100, 99700}, road, "within 500 of a bend"},
           Case{{100800, 100000}, nullptr, "within 900 of node 100, however near the road"},
           Case{{109200, 100000}, nullptr, "within 900 of node 101"},
           Case{{103500, 100000}, road, "on the straight stretch between two bends"},
           Case{{103500, 100400}, road, "400 beside that stretch"},
           Case{{103500, 100600}, nullptr, "600 beside the stretch, every point farther"},
           Case{{105000, 100800}, nullptr, "600 from the road's own point and its course"},
           Case{{104000, 130300}, longRoad, "beside the long road, 11,000 from its own point"},
           Case{{126000, 130700}, longRoad, "on its second stretch, past the bend"},
           Case{{104000, 131000}, nullptr, "700 beside the long road"},
           Case{{104000, 115000}, nullptr, "between the roads, far from both"},
       }) {
    EXPECT_EQ(FindNearestRoad(world_.World(), Graph(), World(c.point.x, c.point.y)), c.expected)
        << c.why;
  }
}

TEST_F(RoadPickingTest, OnlyMapNodesCountAsNear) {
  EXPECT_EQ(IsNearMapNode(Graph(), World(100300, 100000)), Graph().GetNodeVertex(100));
  EXPECT_EQ(IsNearMapNode(Graph(), World(100600, 100000)), nullptr);
  EXPECT_EQ(IsNearMapNode(Graph(), World(105000, 100000)), nullptr) << "a bend is no node";
}

}  // namespace

namespace {

// Base 90 with two districts: district 0's first town cell at the centre of map cell
// (200, 100), district 1 at (210, 100) with a shown resource site at (212, 100). Town cells and
// sites stand at fine positions (64 a map cell), as the town layouts place them.
class DistrictPickingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = world_.PlaceKyoten(90, &world_.Seiryoku(1));
    base_->SetDistrictCount(2);
    for (std::int32_t d = 0; d < 2; ++d) {
      CKukaku& district = base_->District(d);
      district.Reset(base_, d);
      district.firstCell = std::int16_t(d);
      district.cellCount = 1;
      base_->Cell(d).x = std::uint16_t(FineCentre(200 + 10 * d));
      base_->Cell(d).y = std::uint16_t(FineCentre(100));
    }
    CKukaku& site = base_->District(1);
    site.specialKind = 66;
    site.specialShown = 1;
    site.specialX = std::int16_t(FineCentre(212));
    site.specialY = std::int16_t(FineCentre(100));
  }
  // The fine position of a map cell's centre.
  static std::int32_t FineCentre(std::int32_t cell) { return cell * 64 + 32; }
  // The map point at the centre of a map cell, moved.
  static MapPoint Near(std::int32_t cellX, std::int32_t cellY, std::int32_t dx) {
    return {cellX * 1024 + 512 + dx, cellY * 1024 + 512};
  }

  viewtest::StandardSquareSize square_;
  fixtures::TestWorld world_;
  CKyoten* base_ = nullptr;
};

TEST_F(DistrictPickingTest, TheNearestDistrictLiesWithinReachOfItsCell) {
  CKyoten* const bases[] = {base_};
  struct Case {
    MapPoint point;
    CKukaku* district;
    CKukaku* site;
  };
  for (const Case c : {
           Case{Near(200, 100, 100), &base_->District(0), nullptr},
           Case{Near(210, 100, -499), &base_->District(1), nullptr},
           Case{Near(200, 100, 500), nullptr, nullptr},
           Case{Near(212, 100, 300), nullptr, &base_->District(1)},
       }) {
    EXPECT_EQ(FindNearestDistrict(c.point, bases), c.district) << c.point.x;
    EXPECT_EQ(FindNearestDistrictSite(c.point, bases), c.site) << c.point.x;
  }
  base_->District(1).specialShown = 0;
  EXPECT_EQ(FindNearestDistrictSite(Near(212, 100, 0), bases), nullptr) << "a site not in use";
  base_->SetDistrictCount(1);
  EXPECT_EQ(FindNearestDistrict(Near(210, 100, 0), bases), nullptr) << "beyond the count";
}

}  // namespace
