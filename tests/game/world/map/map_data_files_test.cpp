// The fixture worlds' map-data files read back by the game: written into the stage
// archive, loaded as resource 720 through the data-file loader when the world allocates its
// tables, and bound to the playable world's bases and roads by a scenario load.
#include "fixtures/world/map/map_data_files.h"

#include "fixtures/owinsys/link_archive_builder.h"
#include "fixtures/save/temp_cloud.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/save/world_file_manager.h"
#include "game/world/bases/kyoten.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace {

class MapDataFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetHostFolder(folder_.Path());
    previousFactory_ = SetSaveManagerFactory(nullptr);
    InstallWorldFileManager();
  }
  void TearDown() override {
    world_.reset();
    CDataFileLoader::Destroy();
    SetHostFolder("");
    SetScenarioFolder("");
    SetSaveManagerFactory(previousFactory_);
  }

  // The demo resource set with the map data in the stage archive, then a world over it.
  void StartWorldOn(const std::vector<std::uint8_t>& mapData) {
    ASSERT_TRUE(fixtures::WriteResourceArchives(folder_.Path()));
    ASSERT_TRUE(fixtures::WriteStageArchive(folder_.Path(), mapData));
    ASSERT_TRUE(CDataFileLoader::Init());
    world_.emplace();
  }

  // Links of the graph that carry road r.
  static std::int32_t LinksOfRoad(std::int32_t r) {
    const CMapGraph& graph = CMapGraph::GetInstance();
    std::int32_t n = 0;
    for (std::uint32_t i = 0; i < graph.LinkCount(); ++i)
      n += graph.LinkVertices().Get(i)->roadId == r;
    return n;
  }

  fixtures::CTempFolder folder_;
  std::optional<fixtures::TestWorld> world_;
  SaveManagerFactory previousFactory_ = nullptr;
};

TEST_F(MapDataFilesTest, TheMinimalMapIsTheNetworkOfThePlayableWorld) {
  StartWorldOn(fixtures::MinimalMapGraph().Build());
  CMapGraph& graph = CMapGraph::GetInstance();
  ASSERT_TRUE(graph.IsBuilt());
  EXPECT_EQ(graph.VertexCount(), 6u);
  EXPECT_EQ(graph.LinkCount(), 1u + 2u + 3u + 1u + 2u + 3u);
  for (const std::int32_t node : fixtures::kMinimalMapNodes) {
    const CMapGraphVertex* vertex = graph.GetNodeVertex(static_cast<std::uint32_t>(node));
    ASSERT_NE(vertex, nullptr) << node;
    EXPECT_EQ(vertex->mapPoint.x, fixtures::MinimalMapNodePoint(node).x) << node;
    EXPECT_EQ(vertex->mapPoint.y, fixtures::MinimalMapNodePoint(node).y) << node;
    EXPECT_EQ(vertex->kind, node == fixtures::kMinimalMapSeaNode ? 4 : 0) << node;
  }

  // The playable world's scenario load binds bases and roads to the graph.
  fixtures::BuildPlayableWorld(*world_);
  fixtures::UseScenarioFolder(folder_.Path());
  ASSERT_TRUE(fixtures::WritePlayableScenarioFiles(folder_.Path()));
  CWorld& world = world_->World();
  ASSERT_TRUE(world.LoadScenario(1)) << world.GetLastErrorText();
  for (const std::int32_t b : fixtures::kPlayableBases) {
    const CKyoten* base = world.GetKyoten(b);
    const CMapGraphVertex* vertex = GetKyotenNetworkVertex(base);
    ASSERT_NE(vertex, nullptr) << b;
    EXPECT_EQ(vertex->GetKyoten(), base) << b;
  }
  EXPECT_EQ(graph.GetNodeVertex(fixtures::kMinimalMapSeaNode)->GetKyoten(), nullptr);
  EXPECT_STREQ(CMapGraph::GetElementName(graph.GetNodeVertex(10)), "Takane");
  EXPECT_STREQ(CMapGraph::GetElementName(graph.GetNodeVertex(fixtures::kMinimalMapSeaNode)),
               "Kasumi Bay");
  for (std::int32_t r = 0; r < fixtures::kPlayableRoadCount; ++r) {
    SCOPED_TRACE(r);
    const fixtures::PlayableRoadRow& row = fixtures::kPlayableRoadRows[std::size_t(r)];
    EXPECT_EQ(LinksOfRoad(r), fixtures::MinimalMapLinksOfRoad(r));
    const CKaidou* road = world.GetKaidou(r);
    EXPECT_EQ(road->TouchesKind3or4Vertex(), row.to == fixtures::kMinimalMapSeaNode);
    // The two ends are adjacent vertices, joined by a chain shorter than the unset length.
    const CMapGraphVertex* from = graph.GetNodeVertex(static_cast<std::uint32_t>(row.from));
    const CMapGraphVertex* to = graph.GetNodeVertex(static_cast<std::uint32_t>(row.to));
    const std::int32_t slot = CMapGraph::IndexOfAdjacentVertex(from, to);
    ASSERT_GE(slot, 0);
    EXPECT_LT(from->GetPathLength(slot), CMapGraphElement::kNoDistance);
    EXPECT_EQ(from->GetKaidou(to), road);
    // The scenario carries the road's own point (its label) as a real one does, halfway
    // along the drawn road, away from both ends.
    const MapPoint label = fixtures::MinimalMapRoadLabelPoint(r);
    EXPECT_EQ(road->GetPoint().x, label.x);
    EXPECT_EQ(road->GetPoint().y, label.y);
    for (const CMapGraphVertex* end : {from, to})
      EXPECT_GT(std::hypot(double(label.x) - end->mapPoint.x, double(label.y) - end->mapPoint.y),
                10000.0);
  }
  EXPECT_EQ(LinksOfRoad(CMapGraphElement::kNoRoad), 0);
}

TEST_F(MapDataFilesTest, TheLargeMapLoadsWithEveryNodeBound) {
  const fixtures::MapGraphBuilder builder = fixtures::LargeMapGraph();
  // Roads right and down between grid neighbours, one to three links each.
  constexpr std::int32_t kRoads = (fixtures::kLargeMapColumns - 1) * fixtures::kLargeMapRows +
                                  fixtures::kLargeMapColumns * (fixtures::kLargeMapRows - 1);
  EXPECT_GE(builder.LinkCount(), kRoads);
  EXPECT_LE(builder.LinkCount(), 3 * kRoads);
  StartWorldOn(builder.Build());
  CMapGraph& graph = CMapGraph::GetInstance();
  ASSERT_TRUE(graph.IsBuilt());
  ASSERT_EQ(graph.VertexCount(), 1500u);
  EXPECT_EQ(graph.LinkCount(), static_cast<std::uint32_t>(builder.LinkCount()));
  for (std::uint32_t node = 0; node < CMapGraph::kMapNodeCount; ++node)
    ASSERT_NE(graph.GetNodeVertex(node), nullptr) << node;
  world_->World().ReattachMapObjects();
  const CMapGraphVertex* corner = graph.GetNodeVertex(0);
  EXPECT_GE(CMapGraph::IndexOfAdjacentVertex(corner, graph.GetNodeVertex(1)), 0);
  EXPECT_GE(CMapGraph::IndexOfAdjacentVertex(corner, graph.GetNodeVertex(50)), 0);
  EXPECT_EQ(CMapGraph::IndexOfAdjacentVertex(corner, graph.GetNodeVertex(51)), -1);
  const CMapGraphVertex* inner = graph.GetNodeVertex(51);
  EXPECT_EQ(inner->neighbourCount, 4);
  EXPECT_GE(graph.GetMaxPathLength(), fixtures::kLargeMapSpacing);
  EXPECT_LT(graph.GetMaxPathLength(), 2 * fixtures::kLargeMapSpacing);
  EXPECT_EQ(graph.GetNodeVertex(96)->kind, fixtures::kSeaVertexKind);
  EXPECT_EQ(graph.GetNodeVertex(95)->kind, 0);
}

// Map data that makes no map leaves the graph unbuilt, and the world's creation hands back
// the line that tells it: the archive, the file and why. Good map data tells nothing.
TEST_F(MapDataFilesTest, MapDataThatMakesNoMapIsToldByTheWorldsCreation) {
  const std::vector<std::uint8_t> good = fixtures::MinimalMapGraph().Build();
  const std::string file =
      folder_.Path() + "/RES_ZV/res_stage.bin file 720 (entry 3), the map data: ";
  const struct {
    const char* name;
    std::vector<std::uint8_t> mapData;
    std::string notice;
  } cases[] = {
      {"good", good, ""},
      {"cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + 130),
       file + "cut short (130 bytes; its 6 vertices and 12 links need 368 bytes)"},
      {"absent", {}, file + "absent (its entry is empty)"},
  };
  ASSERT_TRUE(fixtures::WriteResourceArchives(folder_.Path()));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(fixtures::WriteStageArchive(folder_.Path(), c.mapData));
    ASSERT_TRUE(CDataFileLoader::Init());
    std::string notice;
    CWorld::Create(&notice);
    EXPECT_EQ(notice, c.notice.empty() ? "" : c.notice + "; the game goes on without a map");
    EXPECT_EQ(CMapGraph::GetInstance().IsBuilt(), c.notice.empty());
    EXPECT_EQ(CMapGraph::GetInstance().GetElementById(0) != nullptr, c.notice.empty());
    DestroyWorld();
    CDataFileLoader::Destroy();
  }
  // Without the archives open (a test's world) the reason says so.
  std::string notice;
  CWorld::Create(&notice);
  EXPECT_EQ(notice,
            DescribeArchiveFile(720) +
                ", the map data: the resource archives are not open; the game goes on without "
                "a map");
  DestroyWorld();
}

TEST_F(MapDataFilesTest, TheLargeMapIsTheSameForTheSameSeed) {
  EXPECT_EQ(fixtures::LargeMapGraph(5).Build(), fixtures::LargeMapGraph(5).Build());
  EXPECT_NE(fixtures::LargeMapGraph(5).Build(), fixtures::LargeMapGraph(6).Build());
}

}  // namespace
