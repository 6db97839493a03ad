// The world builds the map graph from resource 720 of the resource archives when it
// allocates its tables, binds bases and roads to it after a load and releases it with
// the tables.
#include "fixtures/owinsys/link_archive_builder.h"
#include "fixtures/world/map/map_graph_builder.h"
#include "fixtures/world/test_world.h"
#include "game/world/bases/kyoten.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "lib/owinsys/archive/archive_format.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "tests/lib/owinsys/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

class MapGraphWorldTest : public ::testing::Test {
 protected:
  void SetUp() override { SetHostFolder(dir_.Path().string()); }
  void TearDown() override {
    world_.reset();
    CDataFileLoader::Destroy();
    SetHostFolder("");
  }

  // The resource archives of the sample set, with the map-data file as resource 720.
  bool WriteArchives(const std::vector<std::uint8_t>& mapData) {
    if (!fixtures::WriteResourceArchives(dir_.Path().string())) return false;
    constexpr std::size_t kArchive = 5;  // ids 717..1312
    fixtures::LinkArchiveBuilder builder(2048);
    const std::uint32_t first = link_archive::kIdBounds[kArchive];
    for (std::uint32_t id = first; id < link_archive::kIdBounds[kArchive + 1]; ++id)
      builder.Add(id == CMapGraph::kMapDataFileId ? mapData : fixtures::SampleResource(id).stored);
    return builder.WriteTo(dir_.File(link_archive::kPaths[kArchive]));
  }

  owtest::TempDir dir_;
  std::optional<fixtures::TestWorld> world_;
};

TEST_F(MapGraphWorldTest, TheWorldBuildsTheGraphFromResource720AndReleasesIt) {
  fixtures::MapGraphBuilder b;
  const auto a = b.AddVertex(300, {0, 0}, 3);
  const auto c = b.AddVertex(301, {40000, 0});
  b.Chain(a, {{20000, 0}}, c);
  ASSERT_TRUE(WriteArchives(b.Build()));
  ASSERT_TRUE(CDataFileLoader::Init());

  world_.emplace();
  CMapGraph& graph = CMapGraph::GetInstance();
  ASSERT_TRUE(graph.IsBuilt());
  EXPECT_EQ(graph.VertexCount(), 2u);
  EXPECT_EQ(graph.LinkCount(), 1u);
  EXPECT_FALSE(graph.Build());  // once only
  CMapGraphVertex* v0 = graph.GetNodeVertex(300);
  CMapGraphVertex* v1 = graph.GetNodeVertex(301);
  ASSERT_NE(v0, nullptr);
  ASSERT_NE(v1, nullptr);

  // After a load: the base stands on its node's vertex and the chain carries the road.
  CWorld& world = world_->World();
  world.GetMapNode(300)->SetName("West");
  world.GetMapNode(301)->SetName("East");
  CKaidou* road = world.GetKaidou(12);
  road->ends[0] = world.GetMapNode(301);
  road->ends[1] = world.GetMapNode(300);
  CKyoten* base = world_->PlaceKyoten(150, nullptr);
  base->SetNodeIndex(301);
  world.AddKyoten(base);
  world.ReattachMapObjects();
  EXPECT_EQ(v1->GetKyoten(), base);
  EXPECT_EQ(GetKyotenNetworkVertex(base), v1);
  EXPECT_EQ(v0->GetAdjacentVertex(0), v1);
  EXPECT_EQ(v0->GetPathLength(0), 40000);
  EXPECT_EQ(graph.LinkVertices().Get(0)->GetKaidou(), road);
  EXPECT_EQ(v1->GetKaidou(), road);
  EXPECT_TRUE(road->TouchesKind3or4Vertex());

  world_.reset();
  EXPECT_FALSE(graph.IsBuilt());
  EXPECT_EQ(graph.GetNodeVertex(300), nullptr);
}

TEST_F(MapGraphWorldTest, ABrokenMapFileLeavesTheGraphUnbuilt) {
  std::vector<std::uint8_t> bytes = fixtures::MapGraphBuilder().Build();
  bytes[0] = 9;  // nine vertices announced, none present
  ASSERT_TRUE(WriteArchives(bytes));
  ASSERT_TRUE(CDataFileLoader::Init());
  world_.emplace();
  EXPECT_FALSE(CMapGraph::GetInstance().IsBuilt());
  EXPECT_EQ(CMapGraph::GetInstance().VertexCount(), 0u);
}

}  // namespace
