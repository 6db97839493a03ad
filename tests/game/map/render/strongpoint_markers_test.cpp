// The strongpoint pieces and road-works markers on a small map: where the pieces stand in the
// gaps between a node's roads and which way they face, the works pieces of strongpoint
// orders, the pieces' banners by their node's owner, and the markers beside roads.
#include "game/map/render/strongpoint_markers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "fixtures/map/layer_file_writer.h"
#include "fixtures/world/map/map_graph_builder.h"
#include "fixtures/world/test_world.h"
#include "game/map/layers/road_layer.h"
#include "game/map/render/map_scenery_pool.h"
#include "game/map/stage/banner_strip_batch.h"
#include "game/save/archive.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/orders/meirei_manager.h"
#include "tests/game/map/scenery/scenery_test_stage.h"

namespace {

constexpr float kStrongpointPi = std::numbers::pi_v<float>;
// Map units to world units (the map's 1,024 units a cell of 5).
constexpr float kWorldPerMapUnit = 5.0f / 1024.0f;
// Nodes: one with four roads (N, E, W, S added in that order), one with three (W, S, E) and
// one with a single road to the east; their roads' first bends lie 2,048 units away.
constexpr std::int32_t kFourRoads = 100;
constexpr std::int32_t kThreeRoads = 110;
constexpr std::int32_t kOneRoad = 120;
constexpr MapPoint kFourRoadsAt{10240, 10240};
constexpr MapPoint kThreeRoadsAt{30720, 10240};
constexpr MapPoint kOneRoadAt{10240, 24576};
constexpr std::int32_t kBend = 2048;
constexpr std::int32_t kRoad = 3;

float WorldOf(std::int32_t mapUnits) { return float(mapUnits) * kWorldPerMapUnit; }
float Wrapped(float angle) {
  while (angle >= kStrongpointPi) angle -= 2.0f * kStrongpointPi;
  while (angle < -kStrongpointPi) angle += 2.0f * kStrongpointPi;
  return angle;
}

class StrongpointMarkersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::MapGraphBuilder builder;
    std::int32_t next = 200;
    const auto roadTo = [&](fixtures::MapGraphBuilder::Handle from, MapPoint at, std::int32_t dx,
                            std::int32_t dz) {
      const auto end = builder.AddVertex(next++, {at.x + 2 * dx, at.y + 2 * dz});
      builder.Chain(from, {{at.x + dx, at.y + dz}}, end);
    };
    const auto four = builder.AddVertex(kFourRoads, kFourRoadsAt);
    roadTo(four, kFourRoadsAt, 0, -kBend);  // north: angle pi
    roadTo(four, kFourRoadsAt, kBend, 0);   // east: pi / 2
    roadTo(four, kFourRoadsAt, -kBend, 0);  // west: -pi / 2
    roadTo(four, kFourRoadsAt, 0, kBend);   // south: 0
    const auto three = builder.AddVertex(kThreeRoads, kThreeRoadsAt);
    roadTo(three, kThreeRoadsAt, -kBend, 0);
    roadTo(three, kThreeRoadsAt, 0, kBend);
    roadTo(three, kThreeRoadsAt, kBend, 0);
    const auto one = builder.AddVertex(kOneRoad, kOneRoadAt);
    roadTo(one, kOneRoadAt, kBend, 0);
    const std::vector<std::uint8_t> bytes = builder.Build();
    CMapGraph::GetInstance().Release();
    ASSERT_TRUE(CMapGraph::GetInstance().BuildFromData(bytes.data(), bytes.size()));
    player_ = &world_.Seiryoku(6);
    world_.MakeSeiryokuValid(player_);
    world_.GameState().SetPlayerGundan(world_.CorpsOf(player_));
  }
  void TearDown() override {
    CMapGraph::GetInstance().Release();
    roads_.Release();
  }

  CMapNode& Node(std::int32_t id) { return *world_.World().GetMapNode(id); }
  // A base of the clan on the node, its main building `dx`, `dz` map units from the node's
  // point (a multiple of 16).
  CKyoten* BaseAt(std::int32_t id, std::int32_t node, MapPoint at, std::int32_t dx,
                  std::int32_t dz) {
    CKyoten* base =
        world_.PlaceKyotenAt(id, world_.Seiryoku(2), {(at.x + dx) / 16, (at.y + dz) / 16});
    world_.SetActive(base);
    base->SetNodeIndex(node);
    Node(node).SetOccupantKyoten(base);
    return base;
  }
  // A strongpoint order working at the node with the officers (the first valid one leads).
  CMeirei* WorksAt(std::int32_t node, std::initializer_list<CBushou*> officers) {
    CMeirei* order = CreateAndRegisterMeirei(kStrongpointOrderKind);
    EXPECT_NE(order, nullptr);
    CEntityRef point;
    point.SetMapNetworkElement(CMapGraph::GetInstance().GetNodeVertex(std::uint32_t(node)));
    order->AddTarget(point);
    for (CBushou* officer : officers) order->AddOfficer(officer);
    return order;
  }

  // The pieces of the node as (kind, x, z, yaw).
  struct Piece {
    std::uint16_t kind;
    float x, z, yaw;
  };
  std::vector<Piece> PiecesOf(std::int32_t node) const {
    std::vector<Piece> out;
    const auto it = pieces_.Pieces().find(node);
    if (it == pieces_.Pieces().end()) return out;
    for (const std::int32_t slot : it->second) {
      const CMapScenery& e = pool_.Element(std::uint32_t(slot));
      out.push_back({e.kind, e.position.x, e.position.z, e.yaw});
    }
    return out;
  }
  // A piece expected on the bisector b from the node at `at`.
  static void ExpectPiece(const Piece& piece, std::uint16_t kind, MapPoint at, float b) {
    EXPECT_EQ(piece.kind, kind);
    EXPECT_NEAR(piece.x, WorldOf(at.x) + 0.75f * std::sin(b), 1e-4f);
    EXPECT_NEAR(piece.z, WorldOf(at.y) + 0.75f * std::cos(b), 1e-4f);
    EXPECT_NEAR(piece.yaw, Wrapped(b + kStrongpointPi), 1e-5f) << "faces away from the node";
  }
  std::int32_t UsedElements() const {
    std::int32_t used = 0;
    for (std::uint32_t i = 0; i < kMapSceneryCapacity; ++i) used += pool_.Element(i).InUse();
    return used;
  }

  scenery_test::SceneryTestStage stage_;
  fixtures::TestWorld world_{fixtures::TestOrderRegistry::kProgram};
  CMapSceneryPool pool_;
  CRoadLayer roads_;
  CStrongpointPieces pieces_{{&pool_, &stage_.Field(), &roads_}};
  CRoadWorksMarkers markers_{{&pool_, &stage_.Field(), &roads_}};
  CSeiryoku* player_ = nullptr;
};

// The node's saved form with its strongpoint count byte replaced, as a save may carry any
// byte there, loaded back into the node.
void LoadRawStrongpoints(CMapNode& node, std::uint8_t count) {
  node.SetFortLevel(2);
  node.SetSpareByte(0xAB);
  node.SetTerrainFlags(0xCD);
  std::vector<std::uint8_t> bytes(4096);
  CArchive save;
  ASSERT_TRUE(
      save.OpenFixedBuffer(bytes.data(), std::int32_t(bytes.size()), CArchive::kModeSave, false));
  ASSERT_TRUE(node.Serialize(save));
  bytes.resize(std::size_t(save.GetPosition()));
  const std::vector<std::uint8_t> known = {0x02, 0xAB, 0xCD};
  const auto at = std::search(bytes.begin(), bytes.end(), known.begin(), known.end());
  ASSERT_NE(at, bytes.end());
  *at = count;
  CArchive load;
  ASSERT_TRUE(
      load.OpenFixedBuffer(bytes.data(), std::int32_t(bytes.size()), CArchive::kModeLoad, false));
  ASSERT_TRUE(node.Serialize(load));
  ASSERT_EQ(node.GetFortLevel(), count);
}

TEST_F(StrongpointMarkersTest, TwoStrongpointsStandInTheFirstTwoGapsAwayFromTheBase) {
  // The base to the north-east: in the gap between east and north.
  BaseAt(30, kFourRoads, kFourRoadsAt, 512, -512);
  Node(kFourRoads).SetFortLevel(2);
  pieces_.RebuildNode(kFourRoads, true);
  const std::vector<Piece> pieces = PiecesOf(kFourRoads);
  ASSERT_EQ(pieces.size(), 2u);
  // Angle order west (-pi/2), south (0), east (pi/2), north (pi): the gaps west-south and
  // south-east come first.
  ExpectPiece(pieces[0], kStrongpointPieceKind, kFourRoadsAt, -kStrongpointPi / 4.0f);
  ExpectPiece(pieces[1], kStrongpointPieceKind, kFourRoadsAt, kStrongpointPi / 4.0f);
  EXPECT_NEAR(pool_.Element(std::uint32_t(pieces_.Pieces().at(kFourRoads)[0])).position.y,
              stage_.Field().GetHeightAt(pieces[0].x, pieces[0].z), 1e-5f);
}

TEST_F(StrongpointMarkersTest, TheLastGapKeepsFreeForABaseOnEitherSideOfTheHalfTurn) {
  // Three roads, west (-pi/2), south (0) and east (pi/2): the last gap runs from east on
  // past north to west (pi/2 .. 3 pi/2). A base to its north-east (3 pi/4) and one to its
  // north-west (-3 pi/4 as atan2 gives it) both lie in it, so the third piece stands towards
  // the first neighbour instead.
  for (const std::int32_t dx : {512, -512}) {
    SCOPED_TRACE(dx);
    BaseAt(dx > 0 ? 30 : 31, kThreeRoads, kThreeRoadsAt, dx, -512);
    ASSERT_NO_FATAL_FAILURE(LoadRawStrongpoints(Node(kThreeRoads), 3));
    pieces_.RebuildNode(kThreeRoads, true);
    const std::vector<Piece> pieces = PiecesOf(kThreeRoads);
    const std::vector<float> bisectors = {-kStrongpointPi / 4.0f, kStrongpointPi / 4.0f,
                                          -kStrongpointPi / 2.0f};
    ASSERT_EQ(pieces.size(), bisectors.size());
    for (std::size_t m = 0; m < pieces.size(); ++m)
      ExpectPiece(pieces[m], kStrongpointPieceKind, kThreeRoadsAt, bisectors[m]);
  }
}

TEST_F(StrongpointMarkersTest, AThirdPieceWithTheBaseInAGapStandsTowardsTheFirstNeighbour) {
  // Three roads (west, south, east) and the base between south and east.
  BaseAt(30, kThreeRoads, kThreeRoadsAt, 512, 512);
  ASSERT_NO_FATAL_FAILURE(LoadRawStrongpoints(Node(kThreeRoads), 3));
  pieces_.RebuildNode(kThreeRoads, true);
  const std::vector<Piece> pieces = PiecesOf(kThreeRoads);
  ASSERT_EQ(pieces.size(), 3u);
  ExpectPiece(pieces[0], kStrongpointPieceKind, kThreeRoadsAt, -kStrongpointPi / 4.0f);
  ExpectPiece(pieces[1], kStrongpointPieceKind, kThreeRoadsAt, kStrongpointPi);
  ExpectPiece(pieces[2], kStrongpointPieceKind, kThreeRoadsAt, -kStrongpointPi / 2.0f);
}

TEST_F(StrongpointMarkersTest, StrongpointOrdersAddWorksPieces) {
  CBushou& leader = world_.Bushou(10);
  struct Case {
    bool trait;
    std::int32_t strongpoints;
    std::vector<std::uint16_t> kinds;
  };
  for (const Case& c : {Case{true, 0, {kStrongpointWorksKind, kStrongpointWorksKind}},
                        Case{false, 0, {kStrongpointWorksKind}},
                        Case{false, 1, {kStrongpointPieceKind, kStrongpointWorksKind}},
                        Case{true,
                             2,
                             {kStrongpointPieceKind, kStrongpointPieceKind, kStrongpointWorksKind,
                              kStrongpointWorksKind}}}) {
    SCOPED_TRACE(c.strongpoints);
    leader.SetTokusei(kStrongpointWorksTrait, c.trait ? 1 : 0);
    Node(kFourRoads).SetFortLevel(c.strongpoints);
    CMeirei* order = WorksAt(kFourRoads, {&leader});
    pieces_.RebuildNode(kFourRoads, true);
    std::vector<std::uint16_t> kinds;
    for (const Piece& p : PiecesOf(kFourRoads)) kinds.push_back(p.kind);
    EXPECT_EQ(kinds, c.kinds);
    // Without counting orders only the strongpoints stand.
    pieces_.RebuildNode(kFourRoads, false);
    EXPECT_EQ(PiecesOf(kFourRoads).size(), std::size_t(c.strongpoints));
    GetMeireiManager()->Delete(order);
  }
}

TEST_F(StrongpointMarkersTest, TheFirstValidOfficerOfTheOrderDecides) {
  CBushou& unnamed = world_.Bushou(2000);
  ASSERT_FALSE(IsValidRecord(&unnamed));
  unnamed.SetTokusei(kStrongpointWorksTrait, 0);
  CBushou& leader = world_.Bushou(10);
  leader.SetTokusei(kStrongpointWorksTrait, 1);
  WorksAt(kFourRoads, {&unnamed, &leader});
  pieces_.RebuildNode(kFourRoads, true);
  EXPECT_EQ(PiecesOf(kFourRoads).size(), 2u);
}

TEST_F(StrongpointMarkersTest, ANodeWithOneRoadTakesOnePieceAtMostOnItsLine) {
  Node(kOneRoad).SetFortLevel(2);
  WorksAt(kOneRoad, {&world_.Bushou(10)});
  pieces_.RebuildNode(kOneRoad, true);
  const std::vector<Piece> pieces = PiecesOf(kOneRoad);
  ASSERT_EQ(pieces.size(), 1u);
  ExpectPiece(pieces[0], kStrongpointPieceKind, kOneRoadAt, kStrongpointPi / 2.0f);
}

TEST_F(StrongpointMarkersTest, ANegativeCountOrAnUnknownNodeStandsNothing) {
  ASSERT_NO_FATAL_FAILURE(LoadRawStrongpoints(Node(kFourRoads), 0xFF));
  pieces_.RebuildNode(kFourRoads, true);
  EXPECT_TRUE(PiecesOf(kFourRoads).empty());
  pieces_.RebuildAll();
  EXPECT_TRUE(PiecesOf(kFourRoads).empty());
  Node(50).SetFortLevel(2);
  pieces_.RebuildNode(50, true);
  EXPECT_FALSE(pieces_.Pieces().contains(50));
  EXPECT_EQ(UsedElements(), 0);
}

TEST_F(StrongpointMarkersTest, RebuildingReplacesTheNodesPiecesAndRemoveAllTakesThemAway) {
  Node(kFourRoads).SetFortLevel(2);
  pieces_.RebuildNode(kFourRoads, true);
  EXPECT_EQ(UsedElements(), 2);
  Node(kFourRoads).SetFortLevel(1);
  pieces_.RebuildNode(kFourRoads, true);
  EXPECT_EQ(pieces_.Pieces().at(kFourRoads).size(), 1u);
  EXPECT_EQ(UsedElements(), 1);
  pieces_.RemoveAll();
  EXPECT_TRUE(pieces_.Pieces().empty());
  EXPECT_EQ(UsedElements(), 0);
}

TEST_F(StrongpointMarkersTest, RebuildAllStandsStrongpointsAndTheWorksOfOrdersAtEmptyNodes) {
  Node(kFourRoads).SetFortLevel(2);
  Node(kThreeRoads).SetFortLevel(0);
  Node(kOneRoad).SetFortLevel(0);
  WorksAt(kThreeRoads, {&world_.Bushou(10)});
  pieces_.RebuildAll();
  EXPECT_EQ(PiecesOf(kFourRoads).size(), 2u);
  ASSERT_EQ(PiecesOf(kThreeRoads).size(), 1u);
  EXPECT_EQ(PiecesOf(kThreeRoads)[0].kind, kStrongpointWorksKind);
  EXPECT_FALSE(pieces_.Pieces().contains(kOneRoad));
}

TEST_F(StrongpointMarkersTest, WaitingNodesAreRebuiltInOrderAndForgotten) {
  Node(kFourRoads).SetFortLevel(1);
  Node(kOneRoad).SetFortLevel(1);
  pieces_.QueuePending(kOneRoad);
  pieces_.QueuePending(kFourRoads);
  EXPECT_EQ(UsedElements(), 0);
  pieces_.RebuildPending();
  EXPECT_TRUE(pieces_.Pending().empty());
  EXPECT_EQ(PiecesOf(kFourRoads).size(), 1u);
  EXPECT_EQ(PiecesOf(kOneRoad).size(), 1u);
  // The one placed first got the lower slot.
  EXPECT_LT(pieces_.Pieces().at(kOneRoad)[0], pieces_.Pieces().at(kFourRoads)[0]);
}

TEST_F(StrongpointMarkersTest, AFullPoolDropsThePiecesSilently) {
  SMapSceneryRecord filler;
  filler.kind = 1;
  while (pool_.Add(filler, 0xFFFFFFFF) >= 0) {}
  Node(kFourRoads).SetFortLevel(2);
  pieces_.RebuildNode(kFourRoads, true);
  EXPECT_TRUE(pieces_.Pieces().at(kFourRoads).empty());
  markers_.AddMarker(kRoad);
  EXPECT_EQ(markers_.Find(kRoad), nullptr);
}

TEST_F(StrongpointMarkersTest, BannersTakeTheirRelationFromTheNodesOwner) {
  CSeiryoku& ally = world_.Seiryoku(3);
  CSeiryoku& truce = world_.Seiryoku(4);
  CSeiryoku& other = world_.Seiryoku(5);
  ally.SetDoumeiMonths(player_, 6);
  truce.SetTeisenMonths(player_, 2);
  struct Case {
    CSeiryoku* owner;
    std::int32_t relation;
  };
  for (const Case& c :
       {Case{player_, 0}, Case{&ally, 1}, Case{&truce, 1}, Case{&other, 2}, Case{nullptr, -1}}) {
    SCOPED_TRACE(c.relation);
    Node(kFourRoads).SetFortLevel(2);
    Node(kFourRoads).SetFortClan(c.owner);
    pieces_.RebuildNode(kFourRoads, true);
    CBannerStripBatch batch(nullptr);
    batch.Begin(obgl::S_CAMERA{});
    pieces_.DrawOwnerStrips(batch);
    if (c.owner == nullptr) {
      EXPECT_EQ(batch.Count(), 0);
      continue;
    }
    ASSERT_EQ(batch.Count(), 2);
    for (std::int32_t s = 0; s < 2; ++s) {
      EXPECT_EQ(batch.RelationOf(s), c.relation);
      EXPECT_EQ(batch.KindOf(s), BannerKind::kFixed);
      EXPECT_FLOAT_EQ(batch.ScaleOf(s), kStrongpointBannerScale);
      // The banner stands 0.25 up and 0.25 back in the piece's frame.
      const CMapScenery& piece =
          pool_.Element(std::uint32_t(pieces_.Pieces().at(kFourRoads)[std::size_t(s)]));
      const Matrix44& m = batch.MatrixOf(s);
      EXPECT_NEAR(m.m[3][0], piece.position.x - 0.25f * std::sin(piece.yaw), 1e-4f);
      EXPECT_NEAR(m.m[3][1], piece.position.y + 0.25f, 1e-4f);
      EXPECT_NEAR(m.m[3][2], piece.position.z - 0.25f * std::cos(piece.yaw), 1e-4f);
    }
  }
}

TEST_F(StrongpointMarkersTest, AMarkerStandsOnceBesideItsRoad) {
  CKaidou* road = world_.World().GetKaidou(kRoad);
  road->SetPoint({kFourRoadsAt.x + 1024, kFourRoadsAt.y});
  markers_.AddMarker(kRoad);
  ASSERT_NE(markers_.Find(kRoad), nullptr);
  // Without a polyline it stands on the road's point, turned 0.
  const CMapScenery& marker = pool_.Element(std::uint32_t(*markers_.Find(kRoad)));
  EXPECT_EQ(marker.kind, kRoadWorksMarkerKind);
  EXPECT_FLOAT_EQ(marker.position.x, WorldOf(kFourRoadsAt.x + 1024));
  EXPECT_FLOAT_EQ(marker.position.z, WorldOf(kFourRoadsAt.y));
  EXPECT_EQ(marker.yaw, 0.0f);
  markers_.AddMarker(kRoad);
  EXPECT_EQ(markers_.Markers().size(), 1u);
  EXPECT_EQ(UsedElements(), 1);
  markers_.RemoveMarker(kRoad);
  EXPECT_EQ(markers_.Find(kRoad), nullptr);
  EXPECT_EQ(UsedElements(), 0);
  markers_.RemoveMarker(kRoad);
  // A road the world does not hold gets none.
  markers_.AddMarker(-1);
  EXPECT_TRUE(markers_.Markers().empty());
}

TEST_F(StrongpointMarkersTest, AMarkerStandsOneUnitBesideTheRoadsPolyline) {
  // Road 3 runs east along z = 60 from point 1 to point 3 of polyline 0.
  ASSERT_EQ(roads_.Init(16, 4, &stage_.Field(), nullptr), 1);
  fixtures::LayerFileWriter file("07RG");
  file.Polyline(0, {{40.0f, 70.0f, 1.7f},
                    {50.0f, 60.0f, 1.7f},
                    {60.0f, 60.0f, 1.7f},
                    {70.0f, 60.0f, 1.7f},
                    {80.0f, 50.0f, 1.7f}});
  for (std::int32_t r = 0; r < kRoad; ++r) file.RoadItem({});
  file.RoadItem({0, 1, 3});
  const std::vector<std::uint8_t> bytes = file.Bytes();
  ASSERT_TRUE(roads_.LoadFromMemory(bytes.data(), std::uint32_t(bytes.size())));
  CKaidou* road = world_.World().GetKaidou(kRoad);
  // At (62.5, 60.15625), a little beside the road.
  road->SetPoint({12800, 12320});
  markers_.AddMarker(kRoad);
  ASSERT_NE(markers_.Find(kRoad), nullptr);
  const CMapScenery& marker = pool_.Element(std::uint32_t(*markers_.Find(kRoad)));
  // Heading east (pi / 2): one unit to the side at pi, turned to 0.
  EXPECT_NEAR(marker.position.x, 62.5f, 1e-4f);
  EXPECT_NEAR(marker.position.z, 60.15625f - 1.0f, 1e-4f);
  EXPECT_NEAR(marker.position.y, stage_.Field().GetHeightAt(marker.position.x, marker.position.z),
              1e-4f);
  EXPECT_NEAR(marker.yaw, 0.0f, 1e-5f);
}

TEST_F(StrongpointMarkersTest, RunningRoadOrdersGetTheirMarkersAndRemoveAllTakesThemAway) {
  CMeirei* order = CreateAndRegisterMeirei(kRoadWorksOrderKind);
  ASSERT_NE(order, nullptr);
  CEntityRef target;
  target.SetKaidou(world_.World().GetKaidou(kRoad));
  order->AddTarget(target);
  // A strongpoint order is no road order.
  WorksAt(kFourRoads, {&world_.Bushou(10)});
  markers_.AddMarkersForRunningOrders();
  ASSERT_EQ(markers_.Markers().size(), 1u);
  EXPECT_TRUE(markers_.Markers().contains(kRoad));
  markers_.RemoveAll();
  EXPECT_TRUE(markers_.Markers().empty());
  EXPECT_EQ(UsedElements(), 0);
}

TEST_F(StrongpointMarkersTest, ResetForgetsTheMarksWithoutTouchingThePool) {
  Node(kFourRoads).SetFortLevel(2);
  pieces_.RebuildNode(kFourRoads, true);
  pieces_.QueuePending(kOneRoad);
  markers_.AddMarker(kRoad);
  ASSERT_EQ(UsedElements(), 3);
  pieces_.Reset();
  markers_.Reset();
  EXPECT_TRUE(pieces_.Pieces().empty());
  EXPECT_TRUE(pieces_.Pending().empty());
  EXPECT_TRUE(markers_.Markers().empty());
  EXPECT_EQ(UsedElements(), 3);
}

}  // namespace
