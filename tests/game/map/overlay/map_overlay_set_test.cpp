// The overlay set on the recording device: its six device objects come up in their order
// (each created, then restored), a device reset renews exactly their dynamic streams, the
// release gives everything back, a failing creation leaves nothing registered; and the
// overlay pass draws only what was built, with no route arrows in scene 18.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "fixtures/map/overlay_textures.h"
#include "fixtures/save/temp_cloud.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "game/map/overlay/map_figure_list.h"
#include "game/map/overlay/map_overlay_pass.h"
#include "game/map/overlay/map_overlay_set.h"
#include "game/map/overlay/outline_ribbon_batch.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "platform/gfx9/device.h"
#include "tests/game/map/overlay/overlay_test_support.h"

namespace {

// The device work of a registration, in order: the vertex streams by their sizes and a
// mark (0) for every texture an Initialize loads.
constexpr std::int64_t kTextureMark = 0;
// The trail layer's six streams: discs, legs and heads, each for the outline and the colour
// layer.
const std::vector<std::int64_t> kSetStreams = {300 * 17 * 16, 300 * 17 * 16, 1024 * 4 * 16,
                                               1024 * 4 * 16, 256 * 3 * 16,  256 * 3 * 16};
constexpr std::int64_t kOpaqueStream = 2048 * 28;
constexpr std::int64_t kTranslucentStream = 4096 * 28;
constexpr std::int64_t kAdditiveStream = 1024 * 28;
constexpr std::int64_t kArrowStream = 1024 * 4 * 16;
constexpr std::int64_t kIconStream = 1024 * 4 * 24;

class MapOverlaySetTest : public overlay_test::OverlayBatchTest {
 protected:
  void SetUp() override {
    OverlayBatchTest::SetUp();
    std::map<std::uint32_t, std::vector<std::uint8_t>> entries;
    fixtures::AddOverlayTextureFiles(entries);
    SetHostFolder(folder_.Path());
    ASSERT_TRUE(fixtures::WriteUiResourceArchives(folder_.Path(), entries));
    ASSERT_TRUE(CDataFileLoader::Init());
    set_.emplace(device_, nullptr);
    MapOverlayShaders shaders;
    shaders.plainColour = PlainShader();
    shaders.plainTextured = PlainShader();
    set_->SetShaders(shaders);
    set_->FollowView(&camera_, MapScreenView{});
  }
  void TearDown() override {
    set_->Unregister(registry_);
    set_.reset();
    CDataFileLoader::Destroy();
    SetHostFolder("");
    OverlayBatchTest::TearDown();
  }

  // Vertex stream sizes and texture marks since the mark.
  std::vector<std::int64_t> DeviceWorkSince(std::size_t mark) {
    std::vector<std::int64_t> work;
    for (const gfx9::Call& call : Log().CallsSince(mark)) {
      if (call.op == gfx9::Op::kCreateVertexBuffer) work.push_back(std::int64_t(call.Arg(0)));
      if (call.op == gfx9::Op::kCreateTexture) work.push_back(kTextureMark);
    }
    return work;
  }
  std::vector<const void*> DynamicStreams() {
    return {set_->VertexStream(TrailLayer::kOutline, TrailList::kLeg),
            set_->OpaqueGeometry().VertexStream(),
            set_->TranslucentGeometry().VertexStream(),
            set_->AdditiveGeometry().VertexStream(),
            set_->Arrows().VertexStream(),
            set_->Icons().VertexStream()};
  }
  void BuildOneArrow() {
    set_->Arrows().Begin();
    ASSERT_TRUE(set_->Arrows().BuildArrow({{100, 5, 100, 1}, {300, 5, 400, 1}, 0}));
    set_->Arrows().End();
  }
  std::size_t PassDraws(std::int32_t sceneType) {
    MapOverlayPassState state;
    state.sceneType = sceneType;
    const std::size_t mark = StartLog();
    DrawMapOverlayPass(
        frame_, *set_, figures_, [this](CMapFigureList&) { ++figurePasses_; }, state);
    return IndexedDraws(mark);
  }

  fixtures::CTempFolder folder_;
  CMapCameraController camera_ = overlay_test::CameraAt(600.0);
  std::optional<CMapOverlaySet> set_;
  CDeviceObjectRegistry registry_;
  CMapFigureList figures_;
  int figurePasses_ = 0;
};

TEST_F(MapOverlaySetTest, RegistrationCreatesThenRestoresEachObjectInItsOrder) {
  const std::size_t mark = StartLog();
  ASSERT_EQ(set_->Register(registry_), 0);
  EXPECT_TRUE(set_->IsRegistered());
  EXPECT_EQ(registry_.Count(), kOverlayDeviceObjects);
  // The set has no texture; each geometry batch loads its texture before its stream, the
  // arrows have none, the icons load theirs; the units' route layer makes the trail streams
  // of its own last.
  std::vector<std::int64_t> expected = kSetStreams;
  for (std::int64_t stream : {kOpaqueStream, kTranslucentStream, kAdditiveStream}) {
    expected.push_back(kTextureMark);
    expected.push_back(stream);
  }
  expected.insert(expected.end(), {kArrowStream, kTextureMark, kIconStream});
  expected.insert(expected.end(), kSetStreams.begin(), kSetStreams.end());
  EXPECT_EQ(DeviceWorkSince(mark), expected);
  for (CMapGeometryBatch* batch :
       {&set_->OpaqueGeometry(), &set_->TranslucentGeometry(), &set_->AdditiveGeometry()})
    EXPECT_TRUE(batch->IsSetUp());
  EXPECT_TRUE(set_->TranslucentGeometry().Declaration() != nullptr);
  EXPECT_TRUE(set_->AdditiveGeometry().IsAdditive());
  EXPECT_FALSE(set_->OpaqueGeometry().IsAdditive());
  EXPECT_NE(set_->Declaration(), nullptr);

  // A second registration finds the set registered and does nothing.
  const std::size_t again = StartLog();
  EXPECT_EQ(set_->Register(registry_), 0);
  EXPECT_EQ(Log().CountSince(again), 0u);
  EXPECT_EQ(registry_.Count(), kOverlayDeviceObjects);
}

TEST_F(MapOverlaySetTest, ADeviceResetRenewsExactlyTheDynamicStreams) {
  ASSERT_EQ(set_->Register(registry_), 0);
  const void* declaration = set_->Declaration();
  const void* iconTexture = set_->Icons().Texture();
  const std::size_t live = device_->D3DDevice()->LiveDefaultPoolResources();

  ASSERT_EQ(registry_.InvalidateAll(), 0);
  for (const void* stream : DynamicStreams()) EXPECT_EQ(stream, nullptr);
  // Six trail streams, three geometry streams with their dynamic index streams, the arrow
  // and the icon stream, and the route layer's six trail streams.
  EXPECT_EQ(live - device_->D3DDevice()->LiveDefaultPoolResources(), 6u + 3u * 2u + 2u + 6u);

  const std::size_t mark = StartLog();
  ASSERT_EQ(registry_.RestoreAll(), 0);
  std::vector<std::int64_t> expected = kSetStreams;
  expected.insert(expected.end(),
                  {kOpaqueStream, kTranslucentStream, kAdditiveStream, kArrowStream, kIconStream});
  expected.insert(expected.end(), kSetStreams.begin(), kSetStreams.end());
  EXPECT_EQ(DeviceWorkSince(mark), expected);
  EXPECT_EQ(device_->D3DDevice()->LiveDefaultPoolResources(), live);
  for (const void* stream : DynamicStreams()) EXPECT_NE(stream, nullptr);
  EXPECT_EQ(set_->Declaration(), declaration);
  EXPECT_EQ(set_->Icons().Texture(), iconTexture);
}

TEST_F(MapOverlaySetTest, UnregisteringReleasesEveryObjectAndTheBatchArrays) {
  const std::size_t before = device_->D3DDevice()->LiveDefaultPoolResources();
  ASSERT_EQ(set_->Register(registry_), 0);
  set_->Unregister(registry_);
  EXPECT_FALSE(set_->IsRegistered());
  EXPECT_EQ(registry_.Count(), 0u);
  EXPECT_EQ(device_->D3DDevice()->LiveDefaultPoolResources(), before);
  for (const void* stream : DynamicStreams()) EXPECT_EQ(stream, nullptr);
  EXPECT_EQ(set_->Declaration(), nullptr);
  EXPECT_EQ(set_->Arrows().Declaration(), nullptr);
  EXPECT_EQ(set_->Icons().Texture(), nullptr);
  EXPECT_FALSE(set_->OpaqueGeometry().IsSetUp());
  // It may be registered again.
  EXPECT_EQ(set_->Register(registry_), 0);
  EXPECT_EQ(registry_.Count(), kOverlayDeviceObjects);
}

TEST(MapOverlaySetFailure, AFailingInitializeStopsTheSequenceAndLeavesTheSetUnregistered) {
  // Without a device the set's own Initialize fails: nothing after it is asked.
  CMapOverlaySet set(nullptr, nullptr);
  CDeviceObjectRegistry registry;
  EXPECT_LT(set.Register(registry), 0);
  EXPECT_FALSE(set.IsRegistered());
  EXPECT_EQ(registry.Count(), 0u);
  EXPECT_EQ(set.OpaqueGeometry().Declaration(), nullptr);
  EXPECT_EQ(set.Arrows().Declaration(), nullptr);
  EXPECT_EQ(set.Icons().Declaration(), nullptr);
  // Unregistering an unregistered set does nothing.
  set.Unregister(registry);
  EXPECT_EQ(registry.Count(), 0u);
}

TEST_F(MapOverlaySetTest, TheResetEmptiesTheThreeGeometryBatches) {
  ASSERT_EQ(set_->Register(registry_), 0);
  const MapGeometryVertex v{{1, 2, 3}, {0, 1, 0}, 0xFF00FF00u};
  for (CMapGeometryBatch* batch :
       {&set_->OpaqueGeometry(), &set_->TranslucentGeometry(), &set_->AdditiveGeometry()}) {
    batch->AddTriangle(v, v, v, false);
    batch->Upload();
  }
  set_->ResetGeometry(false);
  for (CMapGeometryBatch* batch :
       {&set_->OpaqueGeometry(), &set_->TranslucentGeometry(), &set_->AdditiveGeometry()}) {
    EXPECT_EQ(batch->CpuVertexCount(), 0u);
    EXPECT_EQ(batch->UploadedVertices(), 3u);
  }
  set_->ResetGeometry(true);
  for (CMapGeometryBatch* batch :
       {&set_->OpaqueGeometry(), &set_->TranslucentGeometry(), &set_->AdditiveGeometry()})
    EXPECT_EQ(batch->UploadedVertices(), 0u);
}

TEST_F(MapOverlaySetTest, WithNothingBuiltThePassMakesNoDeviceCall) {
  ASSERT_EQ(set_->Register(registry_), 0);
  MapOverlayPassState state;
  state.cameraDistance = 2000.0;
  COutlineRibbonBatch outlines(device_);
  ASSERT_EQ(registry_.Add(&outlines), 0);
  state.outlines = &outlines;
  const std::size_t mark = StartLog();
  DrawMapOverlayPass(
      frame_, *set_, figures_, [this](CMapFigureList&) { ++figurePasses_; }, state);
  EXPECT_EQ(Log().CountSince(mark), 0u) << Log().Dump(mark);
  EXPECT_EQ(figurePasses_, 0);
  registry_.Remove(&outlines);
}

TEST_F(MapOverlaySetTest, SceneEighteenShowsNoRouteArrows) {
  ASSERT_EQ(set_->Register(registry_), 0);
  BuildOneArrow();
  EXPECT_EQ(PassDraws(kNoRouteArrowScene), 0u);
  // The arrows stay built; another scene draws them once and empties the batch.
  EXPECT_EQ(set_->Arrows().QuadCount(), kRouteArrowQuadsPerArrow);
  EXPECT_EQ(PassDraws(0), 1u);
  EXPECT_EQ(set_->Arrows().QuadCount(), 0u);
}

TEST_F(MapOverlaySetTest, TheOutlineRibbonShowsOnlyBeyondTheFarDistance) {
  ASSERT_EQ(set_->Register(registry_), 0);
  COutlineRibbonBatch outlines(device_);
  ASSERT_EQ(registry_.Add(&outlines), 0);
  const MapPoint ring[] = {{100, 100}, {400, 100}, {400, 400}, {100, 400}};
  const struct {
    double distance;
    std::size_t draws;
  } cases[] = {{600.0, 0}, {kOutlineRibbonMinDistance, 0}, {1187.0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    outlines.Begin();
    ASSERT_EQ(outlines.AddOutline(ring, 0), 1);
    outlines.End();
    MapOverlayPassState state;
    state.cameraDistance = c.distance;
    state.outlines = &outlines;
    const std::size_t mark = StartLog();
    DrawMapOverlayPass(
        frame_, *set_, figures_, [](CMapFigureList&) {}, state);
    EXPECT_EQ(IndexedDraws(mark), c.draws);
  }
  registry_.Remove(&outlines);
}

TEST_F(MapOverlaySetTest, TheFigurePassRunsOnlyForAListWithFigures) {
  ASSERT_TRUE(figures_.Init());
  PassDraws(0);
  EXPECT_EQ(figurePasses_, 0);
  ASSERT_TRUE(figures_.AddPlane(MapFigureKind::kHighlightPlane, {0, 0, 0, 1}, {1, 1, 1, 1},
                                {1, 1, 1, 1}, MapFigureBlink::kNone, MapFigureBlend::kNormal,
                                nullptr, 0, IdentityMatrix44()));
  PassDraws(0);
  EXPECT_EQ(figurePasses_, 1);
  figures_.Release();
}

}  // namespace
