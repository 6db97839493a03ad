// The cloud shaders made from library streams (plain or decorated, refused streams and too
// many shared blocks) and the cloud layer over them: the plane's texture by weather, its
// scroll, tint, opacity and placement, and the zoom levels it is drawn at.
#include "game/map/layers/cloud_layer.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/shaders/shader_decorator.h"
#include "fixtures/map/terrain_builder.h"
#include "game/map/layers/cloud_shaders.h"
#include "tests/game/map/layers/sky_layer_support.h"

namespace {

using obgl::CCloudDisplayListShader;
using obgl::CCloudPlaneShader;

std::string& CloudChainLog() {
  static std::string log;
  return log;
}

const obgl::S_SHADER_PARAM_ENTRY kCloudSharedEntries[] = {
    {"vCloud", obgl::kParamVertex, obgl::ShaderParamType::Vector, 0}};
const obgl::S_SHADER_PARAM_DESC kCloudSharedDesc = {nullptr, 0, 1, kCloudSharedEntries};

// An accessory that notes its initialisation and may hand the shader a shared block.
class CloudTestAccessory final : public obgl::CShaderAccessory {
 public:
  explicit CloudTestAccessory(obgl::CShaderParamBlock* shared) : shared_(shared) {}
  obgl::CShaderParamBlock* GetSharedBlock(obgl::IMemoryAllocator*) override { return shared_; }
  bool OnInitialize(obgl::CShader&) override {
    CloudChainLog() += "accessory ";
    return true;
  }

 private:
  obgl::CShaderParamBlock* shared_;
};

class CloudTestCreator final : public obgl::CShaderAccessoryCreator {
 public:
  CloudTestCreator() : CShaderAccessoryCreator("CloudTestAccessory") {}
  std::uint32_t GetObjectSize(const obgl::S_ACCESSORY_RECORD&) const override {
    return sizeof(CloudTestAccessory);
  }
  obgl::CShaderAccessory* Construct(void* memory, const obgl::S_ACCESSORY_RECORD&) override {
    obgl::CShaderParamBlock* shared = next_ < shared_.size() ? shared_[next_++] : nullptr;
    return new (memory) CloudTestAccessory(shared);
  }
  std::vector<obgl::CShaderParamBlock*> shared_;
  std::size_t next_ = 0;
};

class CloudShaderTest : public obgl::testing::ShaderTest {
 protected:
  void SetUp() override {
    ShaderTest::SetUp();
    CloudChainLog().clear();
  }
  // The constant-colour library with a technique and `accessories` test accessories.
  fixtures::ShaderLibraryContent CloudLibrary(std::uint32_t accessories) {
    fixtures::ShaderLibraryContent c = fixtures::ConstantColourShaderLibrary();
    c.techniqueSize = 4;
    c.techniques = {{0, 0, 0, 0}};
    for (std::uint32_t i = 0; i < accessories; ++i)
      c.accessories.push_back({"CloudTestAccessory", 0, {}});
    return c;
  }
  template <class Create>
  auto MakeFrom(const std::vector<std::uint8_t>& bytes, Create create,
                const obgl::S_SHADER_CREATE_ARGS* extra = nullptr) {
    obgl::CByteArrayInputStream stream;
    EXPECT_TRUE(stream.Open(bytes.data(), 0, static_cast<std::uint32_t>(bytes.size())));
    obgl::S_SHADER_CREATE_ARGS args = extra ? *extra : Args();
    return create(device_, stream, &heap_, true, &args);
  }
  obgl::CShaderParamBlock* Block() {
    return obgl::CShaderParamBlock::Create(&heap_, &kCloudSharedDesc, 0);
  }
  CloudTestCreator creator_;
};

TEST_F(CloudShaderTest, AStreamThatIsNoShaderLibraryGivesNoShader) {
  std::vector<std::uint8_t> bytes = fixtures::WriteShaderLibrary(CloudLibrary(0));
  bytes[0] = 'X';  // the "LHSO" magic
  EXPECT_EQ(MakeFrom(bytes, obgl::CreateCloudPlaneShaderFromStream), nullptr);
  EXPECT_EQ(MakeFrom(bytes, obgl::CreateCloudDisplayListShaderFromStream), nullptr);
}

TEST_F(CloudShaderTest, ALibraryWithoutAccessoriesGivesThePlainClass) {
  CCloudPlaneShader* shader = MakeFrom(fixtures::WriteShaderLibrary(CloudLibrary(0)),
                                       obgl::CreateCloudPlaneShaderFromStream);
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(dynamic_cast<obgl::CShaderDecorator<CCloudPlaneShader>*>(shader), nullptr);
  // The class's own Init ran; validation matched the library's technique.
  EXPECT_EQ(shader->Calls().init, 1u);
  EXPECT_GE(shader->Calls().keyMatch, 1u);
  shader->Release();
}

TEST_F(CloudShaderTest, AccessoriesGiveTheDecoratorWhichForwardsToTheClassFirst) {
  CCloudPlaneShader* plane = MakeFrom(fixtures::WriteShaderLibrary(CloudLibrary(1)),
                                      obgl::CreateCloudPlaneShaderFromStream);
  ASSERT_NE(plane, nullptr);
  EXPECT_NE(dynamic_cast<obgl::CShaderDecorator<CCloudPlaneShader>*>(plane), nullptr);
  EXPECT_NE(plane->FindAccessory("CloudTestAccessory"), nullptr);
  EXPECT_EQ(plane->Calls().init, 1u);
  EXPECT_EQ(CloudChainLog(), "accessory ");
  // AttachTexture reaches the class's replacement through the decorator.
  plane->SetTexture(1, nullptr, nullptr);
  EXPECT_EQ(plane->Calls().attachTexture, 1u);
  plane->Release();

  CCloudDisplayListShader* list = MakeFrom(fixtures::WriteShaderLibrary(CloudLibrary(2)),
                                           obgl::CreateCloudDisplayListShaderFromStream);
  ASSERT_NE(list, nullptr);
  EXPECT_NE(dynamic_cast<obgl::CShaderDecorator<CCloudDisplayListShader>*>(list), nullptr);
  EXPECT_EQ(list->Calls().init, 1u);
  list->Release();
}

TEST_F(CloudShaderTest, MoreThanFourSharedBlocksInAllGiveNoShader) {
  obgl::CShaderParamBlock* blocks[5] = {Block(), Block(), Block(), Block(), Block()};
  struct Case {
    std::uint32_t callerBlocks;
    bool created;
  };
  for (const Case& c : {Case{3, false}, Case{2, true}}) {
    SCOPED_TRACE(c.callerBlocks);
    creator_.shared_ = {blocks[0], blocks[1]};
    creator_.next_ = 0;
    obgl::S_SHADER_CREATE_ARGS args = Args();
    args.sharedBlockCount = c.callerBlocks;
    args.sharedBlocks = blocks + 2;
    CCloudPlaneShader* shader = MakeFrom(fixtures::WriteShaderLibrary(CloudLibrary(2)),
                                         obgl::CreateCloudPlaneShaderFromStream, &args);
    EXPECT_EQ(shader != nullptr, c.created);
    if (shader) shader->Release();
  }
  for (obgl::CShaderParamBlock* b : blocks) EXPECT_EQ(b->Release(), 0);
}

class CloudLayerTest : public sky_test::SkyLayerTest {
 protected:
  void OpenArchives(const std::map<std::uint32_t, fixtures::Bytes>& files) {
    layer_.Release();
    archives_.reset();
    archives_ = std::make_unique<sky_test::LayerArchives>(files);
    ASSERT_TRUE(archives_->ok());
  }
  void TearDown() override {
    layer_.Release();
    archives_.reset();
    SkyLayerTest::TearDown();
  }
  std::unique_ptr<sky_test::LayerArchives> archives_;
  CloudLayer layer_;
};

TEST_F(CloudLayerTest, CreateMakesTheClearWeatherPlaneAndTheShader) {
  OpenArchives(sky_test::DefaultLayerFiles());
  ASSERT_TRUE(layer_.Create(resources_));
  ASSERT_NE(layer_.Plane(), nullptr);
  ASSERT_NE(layer_.Shader(), nullptr);
  const obgl::S_CLOUD_PLANE_DESC& desc = layer_.Plane()->Desc();
  EXPECT_EQ(desc.cellsX, 32u);
  EXPECT_EQ(desc.layers, 2u);
  EXPECT_EQ(desc.extent, 2400.0f);
  EXPECT_EQ(desc.originX, -4000.0f);
  EXPECT_EQ(desc.cellSizeZ, 250.0f);
  EXPECT_EQ(layer_.Plane()->LayerRepeat(0)[0], 2.0f);
  EXPECT_EQ(layer_.Plane()->LayerRepeat(1)[1], 16.0f);
}

TEST_F(CloudLayerTest, TheWeatherChoosesTheTexture) {
  struct Case {
    const char* what;
    std::uint32_t missing;  // the file the archives lack
    std::uint32_t weather;
    bool plane;
  };
  const Case cases[] = {
      {"rain reads 1310", 1309, 2, true},    {"snow reads 1310", 1309, 3, true},
      {"clear reads 1309", 1310, 0, true},   {"cloudy reads 1309", 1310, 1, true},
      {"rain without 1310", 1310, 2, false}, {"cloudy without 1309", 1309, 1, false},
  };
  for (const Case& c : cases) {
    std::map<std::uint32_t, fixtures::Bytes> files = sky_test::DefaultLayerFiles();
    files.erase(c.missing);
    OpenArchives(files);
    layer_.Create(resources_);  // the stage set-up, before any weather
    frame_.weather = c.weather;
    layer_.ReloadForWeather(frame_);
    EXPECT_EQ(layer_.Plane() != nullptr, c.plane) << c.what;
    if (layer_.Plane()) {
      EXPECT_EQ(layer_.Plane()->LayerRepeat(1)[0], 16.0f) << c.what;
    }
  }
  // A weather index past the four keeps the plane.
  OpenArchives(sky_test::DefaultLayerFiles());
  ASSERT_TRUE(layer_.Create(resources_));
  frame_.weather = 2;
  layer_.ReloadForWeather(frame_);
  const obgl::CCloudPlane* plane = layer_.Plane();
  ASSERT_NE(plane, nullptr);
  frame_.weather = 5;
  layer_.ReloadForWeather(frame_);
  EXPECT_EQ(layer_.Plane(), plane);
}

TEST_F(CloudLayerTest, UpdateTintsScrollsAndCentresThePlaneOverTheTerrain) {
  OpenArchives(sky_test::DefaultLayerFiles());
  ASSERT_TRUE(layer_.Create(resources_));
  fixtures::TerrainBuilder terrain(1536, 768);
  CTerrainHeightField field;
  ASSERT_EQ(field.Init(terrain.Desc()), 1);
  layer_.Update(3.0f, field);
  const obgl::CCloudPlane& plane = *layer_.Plane();
  EXPECT_FLOAT_EQ(plane.Colour()[0], 0.85f);
  EXPECT_FLOAT_EQ(plane.Colour()[1], 0.875f);
  EXPECT_FLOAT_EQ(plane.Colour()[2], 0.9f);
  EXPECT_EQ(plane.TargetOpacity(), 0.5f);
  EXPECT_FLOAT_EQ(plane.Opacity(), 0.03f);  // three time units toward the target
  // 1536 x 768 cells of 2.5 are 3840 x 1920: the 8000-wide plane starts at (-2080, -3040).
  EXPECT_EQ(plane.OriginX(), -2080.0f);
  EXPECT_EQ(plane.OriginZ(), -3040.0f);
  EXPECT_EQ(plane.BaseHeight(), 0.0f);
  // cos 30 x 0.3 over the plane's 8000, times each layer's repeat (the second at half speed).
  const float c = 0.8660254f * 0.3f / 8000.0f;
  EXPECT_NEAR(plane.LayerVelocity(0)[0], c * 2.0f, 1e-9f);
  EXPECT_NEAR(plane.LayerVelocity(1)[0], 0.5f * c * 16.0f, 1e-9f);
  EXPECT_EQ(plane.LayerVelocity(1)[1], 0.0f);
  EXPECT_NEAR(plane.LayerScroll(0)[0], 3.0f * c * 2.0f, 1e-8f);
}

TEST_F(CloudLayerTest, ThePlaneIsDrawnUpToZoomLevelFourWithDepthWritesOff) {
  OpenArchives(sky_test::DefaultLayerFiles());
  ASSERT_TRUE(layer_.Create(resources_));
  struct Case {
    bool controller;
    std::int32_t zoom;
    bool drawn;
  };
  std::size_t draws = 0;
  for (const Case& c :
       {Case{true, 5, false}, Case{true, 4, true}, Case{true, 0, true}, Case{false, 0, false}}) {
    frame_.hasCameraController = c.controller;
    frame_.zoomLevel = c.zoom;
    const std::size_t mark = Log().Mark();
    layer_.Draw(frame_);
    if (c.drawn) ++draws;
    EXPECT_EQ(layer_.Shader()->Calls().drawn.size(), draws) << c.zoom;
    if (!c.drawn) {
      EXPECT_EQ(Log().CountSince(mark), 0u) << c.zoom;
      continue;
    }
    EXPECT_EQ(layer_.Shader()->Calls().drawn.back(), layer_.Plane());
    EXPECT_EQ(RS(gfx9::D3DRENDERSTATETYPE::D3DRS_ZWRITEENABLE), 1u);
    EXPECT_EQ(RS(gfx9::D3DRENDERSTATETYPE::D3DRS_CULLMODE), gfx9::D3DCULL_CW);
    EXPECT_EQ(RS(gfx9::D3DRENDERSTATETYPE::D3DRS_ALPHATESTENABLE), 0u);
  }
}

TEST_F(CloudLayerTest, WithoutItsFilesTheLayerStaysEmptyAndDrawsNothing) {
  std::map<std::uint32_t, fixtures::Bytes> files = sky_test::DefaultLayerFiles();
  files.erase(637);
  OpenArchives(files);
  EXPECT_FALSE(layer_.Create(resources_));
  EXPECT_NE(layer_.Plane(), nullptr);
  EXPECT_EQ(layer_.Shader(), nullptr);
  layer_.Draw(frame_);  // nothing to draw with
  fixtures::TerrainBuilder terrain(64, 32);
  CTerrainHeightField field;
  ASSERT_EQ(field.Init(terrain.Desc()), 1);
  layer_.Release();
  layer_.Update(3.0f, field);  // no plane: skipped
  EXPECT_EQ(layer_.Plane(), nullptr);
}

}  // namespace
