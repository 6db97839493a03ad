/*
 * Checks the store of polylines and junctions by loading files built in memory, changing the layer
 * and reading its slots back. A junction lists polyline ends as references: the slot number, with
 * kEndRefLastBit set for the last point. Removing, dissolving and compacting must keep these lists
 * in step with the slots. Points live in a pool that initialised layers share by reference count,
 * so the tests pair Init with Release and look at the block counts of the pool and the heap.
 */
#include "game/map/layers/map_layer_data.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/input_stream.h"
#include "fixtures/map/layer_file_writer.h"
#include "fixtures/owinsys/link_archive_builder.h"
#include "game/map/geometry/geometry_2d.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "lib/owinsys/system/game_heap.h"

namespace {

using fixtures::LayerFileWriter;
using LayerPoint = MapLayerPoint;

// A layer that takes only "07VG" streams, as the line layer does.
class LineLayerDouble final : public CMapLayerData {
 public:
  bool IsType(const LayerTag& tag) const override { return tag == LayerTag::FromText("07VG"); }
  // Records the slots the layer reports as removed, in order, so tests can also see that no report
  // was made.
  void OnPolylineRemoved(std::uint32_t index) override { removed.push_back(index); }
  std::vector<std::uint32_t> removed;
};

std::vector<LayerPoint> LayerTestLine(float x0, float y0, float x1, float y1, float width = 1.0f) {
  return {{x0, y0, width}, {x1, y1, width}};
}

// An empty vector may hand out a null pointer, so the stream is given a real byte with length 0.
// The result is Load's own: 1 for success, 0 for refusal.
int LoadLayerBytes(CMapLayerData& layer, const std::vector<std::uint8_t>& bytes) {
  static const std::uint8_t kNothing = 0;
  obgl::CByteArrayInputStream stream;
  EXPECT_TRUE(
      stream.Open(bytes.empty() ? &kNothing : bytes.data(), 0, std::uint32_t(bytes.size())));
  return layer.Load(stream);
}

std::uint32_t UsedPolylineSlots(const CMapLayerData& layer) {
  std::uint32_t used = 0;
  for (std::uint32_t i = 0; i < layer.PolylineSlotCount(); ++i) used += layer.IsPolylineUsed(i);
  return used;
}

std::uint32_t UsedJunctionSlots(const CMapLayerData& layer) {
  std::uint32_t used = 0;
  for (std::uint32_t j = 0; j < layer.JunctionSlotCount(); ++j) used += layer.IsJunctionUsed(j);
  return used;
}

std::vector<EndRef> JunctionRefs(const CMapLayerData& layer, std::uint32_t junction) {
  const MapJunction* j = layer.GetJunction(junction);
  return std::vector<EndRef>(j->refs, j->refs + j->refCount);
}

// Three lines leaving (10, 10) and a fourth one; a junction of the given ends at (10, 10).
std::vector<std::uint8_t> StarLayerFile(std::vector<EndRef> refs) {
  return LayerFileWriter("07VG")
      .Polyline(1, LayerTestLine(10.5f, 10.0f, 20.0f, 10.0f))
      .Polyline(2, LayerTestLine(0.0f, 10.0f, 9.5f, 10.0f))
      .Polyline(3, LayerTestLine(10.0f, 10.5f, 10.0f, 20.0f))
      .Polyline(4, LayerTestLine(10.0f, 0.0f, 10.0f, 9.5f))
      .Junction(10.0f, 10.0f, std::move(refs))
      .Bytes();
}

class MapLayerDataTest : public ::testing::Test {
 protected:
  void SetUp() override { layer_.Init({8, 4}); }
  void TearDown() override { layer_.Release(); }
  LineLayerDouble layer_;
};

TEST_F(MapLayerDataTest, LineFileFillsItsSlotsAsWritten) {
  const auto bytes = LayerFileWriter("07VG")
                         .Polyline(7, {{1, 2, 0.5f}, {3, 4, 0.25f}, {5, 6, 1}})
                         .Polyline(0, {})
                         .Polyline(9, LayerTestLine(0, 0, 1, 1))
                         .Junction(1.5f, 2.5f, {EndRef(0), EndRef(2 | kEndRefLastBit)})
                         .Junction(4, 4, {})
                         .Bytes();
  EXPECT_EQ(LoadLayerBytes(layer_, bytes), 1);
  const MapPolyline* first = layer_.GetPolyline(0);
  ASSERT_EQ(first->pointCount, 3);
  EXPECT_EQ(first->kind, 7);
  EXPECT_FLOAT_EQ(first->points[1].x, 3.0f);
  EXPECT_FLOAT_EQ(first->points[1].width, 0.25f);
  // The empty polyline keeps slot 1, so the third one stays in slot 2 and the file's junction
  // references still fit.
  EXPECT_FALSE(layer_.IsPolylineUsed(1));
  EXPECT_EQ(layer_.GetPolyline(1)->points, nullptr);
  EXPECT_EQ(layer_.GetPolyline(2)->kind, 9);
  EXPECT_EQ(UsedPolylineSlots(layer_), 2u);
  EXPECT_EQ(JunctionRefs(layer_, 0), (std::vector<EndRef>{0, 2 | kEndRefLastBit}));
  EXPECT_FLOAT_EQ(layer_.GetJunction(0)->y, 2.5f);
  EXPECT_EQ(layer_.GetJunction(1)->refs, nullptr);
  EXPECT_EQ(UsedJunctionSlots(layer_), 1u);
  EXPECT_EQ(layer_.FindJunctionOfRef(2 | kEndRefLastBit, nullptr), 0u);
  // Point 1 is the last of polyline 2's two points, so it resolves to the same reference as above;
  // the plain 2 below means its first point, which no junction holds.
  EXPECT_EQ(layer_.FindJunctionOfPoint({2, 1}, nullptr), 0u);
  EXPECT_EQ(layer_.FindJunctionOfRef(2, nullptr), kNoJunction);
}

TEST_F(MapLayerDataTest, AnotherLayersTagLoadsNothingButTheBaseTakesAnyTag) {
  const auto line = StarLayerFile({0, 1 | kEndRefLastBit, 2});
  ASSERT_EQ(LoadLayerBytes(layer_, line), 1);
  auto road = line;
  std::memcpy(road.data(), "07RG", 4);
  // A refused file still empties the layer: the four polylines loaded just before are gone.
  EXPECT_EQ(LoadLayerBytes(layer_, road), 0);
  EXPECT_EQ(UsedPolylineSlots(layer_), 0u);
  EXPECT_EQ(UsedJunctionSlots(layer_), 0u);

  CMapLayerData base;
  base.Init({8, 4});
  EXPECT_EQ(LoadLayerBytes(base, road), 1);
  EXPECT_EQ(UsedPolylineSlots(base), 4u);
  base.Release();
}

TEST_F(MapLayerDataTest, RemovingOneOfThreeAtAJunctionDissolvesItOntoItsPosition) {
  ASSERT_EQ(LoadLayerBytes(layer_, StarLayerFile({0, 1 | kEndRefLastBit, 2})), 1);
  layer_.RemovePolyline(2);
  EXPECT_FALSE(layer_.IsJunctionUsed(0));
  EXPECT_EQ(layer_.GetJunction(0)->refs, nullptr);
  EXPECT_FLOAT_EQ(layer_.GetPolyline(0)->points[0].x, 10.0f);
  EXPECT_FLOAT_EQ(layer_.GetPolyline(1)->points[1].x, 10.0f);
  EXPECT_FLOAT_EQ(layer_.GetPolyline(1)->points[1].width, 1.0f);
  EXPECT_FALSE(layer_.IsPolylineUsed(2));
  EXPECT_EQ(layer_.removed, std::vector<std::uint32_t>{2});
}

TEST_F(MapLayerDataTest, RemovingOneOfFourShortensTheList) {
  ASSERT_EQ(LoadLayerBytes(layer_, StarLayerFile({0, 1 | kEndRefLastBit, 2, 3 | kEndRefLastBit})),
            1);
  // Three ends remain, enough for the junction to stay, so the ends are not moved and the other
  // references keep their order.
  layer_.RemovePolylineList({1});
  EXPECT_EQ(JunctionRefs(layer_, 0), (std::vector<EndRef>{0, 2, 3 | kEndRefLastBit}));
  EXPECT_FLOAT_EQ(layer_.GetPolyline(0)->points[0].x, 10.5f);
}

TEST_F(MapLayerDataTest, RemoveAndDissolveIgnoreInvalidSlotsAndReferences) {
  ASSERT_EQ(LoadLayerBytes(layer_, StarLayerFile({0, 6, 7 | kEndRefLastBit, 0x7fff, 40})), 1);
  layer_.RemovePolylines(3, std::vector<std::uint32_t>{99, 5, 0x7fff}.data());
  EXPECT_TRUE(layer_.removed.empty());
  EXPECT_EQ(UsedPolylineSlots(layer_), 4u);
  layer_.DissolveJunction(0);
  layer_.DissolveJunction(3);
  layer_.DissolveJunction(1000);
  EXPECT_EQ(UsedJunctionSlots(layer_), 0u);
  EXPECT_FLOAT_EQ(layer_.GetPolyline(0)->points[0].x, 10.0f);
}

TEST_F(MapLayerDataTest, CompactPacksSlotsAndKeepsEndBits) {
  ASSERT_EQ(LoadLayerBytes(layer_, StarLayerFile({0, 1 | kEndRefLastBit, 2, 3 | kEndRefLastBit})),
            1);
  layer_.RemovePolylines(2, std::vector<std::uint32_t>{0, 2}.data());
  ASSERT_EQ(JunctionRefs(layer_, 0), (std::vector<EndRef>{}));  // two left: dissolved
  // Slots 1 and 3 are the ones still in use, holding kinds 2 and 4; polyline 3 is listed with both
  // ends.
  const EndRef refs[] = {1 | kEndRefLastBit, 3, 3 | kEndRefLastBit};
  ASSERT_EQ(layer_.AddJunction(MapJunction{5, 5, 3, const_cast<EndRef*>(refs)}), 0u);
  // Cleared so that the last check shows that Compact moves polylines without reporting a removal.
  layer_.removed.clear();
  layer_.Compact();
  EXPECT_EQ(JunctionRefs(layer_, 0),
            (std::vector<EndRef>{0 | kEndRefLastBit, 1, 1 | kEndRefLastBit}));
  EXPECT_EQ(layer_.GetPolyline(0)->kind, 2);
  EXPECT_EQ(layer_.GetPolyline(1)->kind, 4);
  EXPECT_FALSE(layer_.IsPolylineUsed(2));
  EXPECT_TRUE(layer_.removed.empty());
}

TEST_F(MapLayerDataTest, EndReferencesAndPathLengths) {
  const Vec2 one[] = {{3, 4}};
  const Vec2 path[] = {{0, 0}, {3, 4}, {3, 10}, {0, 14}};
  ASSERT_EQ(layer_.AddPolyline(1, one, 0.4f, 0), 0u);
  ASSERT_EQ(layer_.AddPolyline(4, path, 0.2f, 5), 1u);
  EXPECT_EQ(layer_.EncodeEndRef({0, 0}), 0);
  EXPECT_EQ(layer_.EncodeEndRef({1, 3}), 1 | kEndRefLastBit);
  EXPECT_EQ(layer_.EncodeEndRef({1, 2}), kNoEndRef);
  EXPECT_EQ(layer_.DecodeEndRef(1 | kEndRefLastBit), (PointRef{1, 3}));
  EXPECT_TRUE(layer_.DecodeEndRef(0xffff).IsNone());
  EXPECT_TRUE(layer_.IsLastPoint({1, 3}));
  EXPECT_EQ(layer_.PointAt({1, 4}), nullptr);
  // The segments are 5, 6 and 5 long; points 1 to 3 cover 6 + 5 = 11 in either direction. Points
  // on different polylines give 0.
  EXPECT_FLOAT_EQ(layer_.PathLength({1, 3}, {1, 1}), 11.0f);
  EXPECT_FLOAT_EQ(layer_.PathLength({1, 1}, {1, 3}), 11.0f);
  EXPECT_FLOAT_EQ(layer_.PathLength({0, 0}, {1, 1}), 0.0f);
  float pos[4] = {}, dir[4] = {}, half = 0;
  CMapLayerData::TailEnd(*layer_.GetPolyline(1), pos, dir, &half);
  EXPECT_FLOAT_EQ(pos[0], 0.0f);
  EXPECT_FLOAT_EQ(pos[2], 14.0f);
  // The direction runs from the last point back to the one before, (3, 10) - (0, 14) = (3, -4),
  // and is not normalised: its length is 5. The half width is 0.2 / 2.
  EXPECT_FLOAT_EQ(dir[0], 3.0f);
  EXPECT_FLOAT_EQ(dir[1], -4.0f);
  EXPECT_FLOAT_EQ(half, 0.1f);
}

TEST_F(MapLayerDataTest, AddRefusesWhatCannotBeStored) {
  std::vector<Vec2> many(CMapLayerData::kMaxPoints + 1, Vec2{1, 1});
  EXPECT_EQ(layer_.AddPolylineFromVector(many, 1, 0), kNoLayerSlot);
  EXPECT_EQ(layer_.AddPolyline(0, many.data(), 1, 0), kNoLayerSlot);
  // 65,535 points take 786,420 bytes: two fit the pool, the third does not.
  many.pop_back();
  EXPECT_EQ(layer_.AddPolylineFromVector(many, 1, 0), 0u);
  EXPECT_EQ(layer_.AddPolylineFromVector(many, 1, 0), 1u);
  EXPECT_EQ(layer_.AddPolylineFromVector(many, 1, 0), kNoLayerSlot);
  EXPECT_FALSE(layer_.IsPolylineUsed(2));
  // The refused add took no slot, so single points fill slots 2 to 7; after that the slots are the
  // limit, not the pool.
  for (std::uint32_t i = 2; i < 8; ++i) ASSERT_EQ(layer_.AddPolyline(1, many.data(), 1, 0), i);
  EXPECT_EQ(layer_.AddPolyline(1, many.data(), 1, 0), kNoLayerSlot);
  EXPECT_EQ(layer_.AddPolylineCopy(*layer_.GetPolyline(0)), kNoLayerSlot);
}

TEST(MapLayerDataPool, TwoLayersShareThePoolAndTheHeapGetsItsBlockBack) {
  const int heapBlocks = GameHeap::Instance().Validate();
  {
    CMapLayerData first;
    CMapLayerData second;
    first.Init({4, 4});
    second.Init({4, 4});
    EXPECT_EQ(LayerDataPool::ReferenceCount(), 2u);
    EXPECT_EQ(GameHeap::Instance().Validate(), heapBlocks + 1);
    const Vec2 points[] = {{0, 0}, {1, 0}};
    ASSERT_EQ(first.AddPolyline(2, points, 1, 0), 0u);
    ASSERT_EQ(second.AddPolyline(2, points, 1, 0), 0u);
    EXPECT_EQ(LayerDataPool::AllocatedBlockCount(), 2);
    first.Release();
    EXPECT_TRUE(LayerDataPool::HasBlock());
    EXPECT_EQ(LayerDataPool::AllocatedBlockCount(), 1);
    second.Release();
    EXPECT_FALSE(LayerDataPool::HasBlock());
    EXPECT_EQ(GameHeap::Instance().Validate(), heapBlocks);
    // Extra releases, by a layer already released or on the pool itself, must leave the count at 0
    // and not wrap it.
    second.Release();
    LayerDataPool::Release();
    EXPECT_EQ(LayerDataPool::ReferenceCount(), 0u);
  }
  // The scope has ended, so both destructors have run and must not have changed the heap.
  EXPECT_EQ(GameHeap::Instance().Validate(), heapBlocks);
}

// Every cut of a file refuses the load with the layer empty; records past the capacities
// are dropped; a pool too small for the file refuses it with the layer cleared.
TEST_F(MapLayerDataTest, DamagedStreamsStayWithinTheCapacities) {
  const auto bytes = StarLayerFile({0, 1 | kEndRefLastBit, 2});
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    const std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
    EXPECT_EQ(LoadLayerBytes(layer_, part), 0) << cut;
    EXPECT_EQ(UsedPolylineSlots(layer_) + UsedJunctionSlots(layer_), 0u) << cut;
  }
  LayerFileWriter over("07VG");
  for (int i = 0; i < 11; ++i)
    over.Polyline(std::uint16_t(i), LayerTestLine(0, float(i), 1, float(i)));
  for (int j = 0; j < 6; ++j) over.Junction(float(j), 0, {EndRef(j)});
  // Eleven polylines and six junctions meet eight and four slots: the load succeeds with the first
  // ones in file order, as kind 7 in slot 7 shows.
  EXPECT_EQ(LoadLayerBytes(layer_, over.Bytes()), 1);
  EXPECT_EQ(UsedPolylineSlots(layer_), 8u);
  EXPECT_EQ(UsedJunctionSlots(layer_), 4u);
  EXPECT_EQ(layer_.GetPolyline(7)->kind, 7);

  auto huge = bytes;
  const std::uint32_t claim = 0xfffffff0;
  std::memcpy(huge.data() + 8, &claim, 4);
  EXPECT_EQ(LoadLayerBytes(layer_, huge), 0);

  LayerFileWriter big("07VG");
  std::vector<LayerPoint> points(60000, LayerPoint{1, 1, 1});
  // Each polyline needs 60,000 x 12 = 720,000 bytes, and four need more than the pool holds. The
  // ones already stored must be freed again, hence no allocated block at the end.
  for (int i = 0; i < 4; ++i) big.Polyline(0, points);
  EXPECT_EQ(LoadLayerBytes(layer_, big.Bytes()), 0);
  EXPECT_EQ(UsedPolylineSlots(layer_), 0u);
  EXPECT_EQ(LayerDataPool::AllocatedBlockCount(), 0);
}

TEST_F(MapLayerDataTest, ArchiveFilesLoadAndAMissingOneLeavesTheLayer) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("hz_layers_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto line = StarLayerFile({0, 1 | kEndRefLastBit, 2});
  ASSERT_TRUE(fixtures::WriteResourceArchives(folder.string(), fixtures::kFullArchiveCounts,
                                              {{721, {line.begin(), line.end()}}}));
  SetHostFolder(folder.string());
  ASSERT_TRUE(CDataFileLoader::Init());
  layer_.LoadFromFile(721);
  EXPECT_EQ(UsedPolylineSlots(layer_), 4u);
  // Unlike a refused stream, an absent entry leaves the loaded content in place.
  layer_.LoadFromFile(749);  // an absent entry
  EXPECT_EQ(UsedPolylineSlots(layer_), 4u);
  EXPECT_EQ(UsedJunctionSlots(layer_), 1u);
  EXPECT_FALSE(layer_.LoadFromNamedFile(""));
  // The loader is closed before its folder is deleted; the error_code overload keeps a failed
  // delete from throwing.
  CDataFileLoader::Destroy();
  SetHostFolder("");
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

TEST(LayerFileWriter, RoadFileCarriesAnItemForEveryWorldRoad) {
  const auto bytes =
      LayerFileWriter("07RG").Polyline(0, LayerTestLine(0, 0, 1, 0)).RoadItem({0, 0, 1}).Bytes();
  // One polyline of two points, 2 x 12 = 24 bytes, and no junctions: 44 bytes in all. The item
  // count follows and then 6 bytes per item.
  const std::size_t network = 4 + 4 + 4 + 4 + 24 + 4;
  ASSERT_EQ(bytes.size(), network + 4 + 6 * fixtures::kLayerFileRoadCount);
  std::uint32_t count = 0;
  std::memcpy(&count, bytes.data() + network, 4);
  EXPECT_EQ(count, fixtures::kLayerFileRoadCount);
  // The item's third value sits after two 2-byte values, so at offset 4 within the first item.
  EXPECT_EQ(bytes[network + 4 + 4], 1);
}

}  // namespace
