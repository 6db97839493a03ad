// A stage frame of every map layer on the recording device over the campaign map: the water
// surface over a lake of 5 x 4 blocks in view, the sea floor, sea surface and patch, the sky
// dome (main view and reflection), the cloud plane, the 76 province borders, the far plane,
// the 10,000 road polylines and the 5,000 lines (of 8 points); each layer's per-frame update, then
// its draws, beside the same frame with the layers off. The target is 2 ms of the 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/game/map/line_road_bench_stage.h"
#include "engine/shaders/standard_shaders.h"
#include "fixtures/gfx/texture_file_builder.h"
#include "fixtures/map/province_border_files.h"
#include "fixtures/owinsys/link_archive_builder.h"
#include "fixtures/shader/map_shader_libraries_constant_colour.h"
#include "fixtures/shader/map_shader_libraries_scenery.h"
#include "fixtures/shader/map_shader_libraries_water.h"
#include "game/core/param_table.h"
#include "game/map/layers/cloud_layer.h"
#include "game/map/layers/far_view_plane.h"
#include "game/map/layers/province_border_layer.h"
#include "game/map/layers/sea_plane_layer.h"
#include "game/map/layers/sky_dome_layer.h"
#include "game/map/layers/water_surface_layer.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "platform/gfx9/call_log.h"
#include "platform/gfx9/device.h"

namespace {

// The lake: squares (8 x 8 a block) of blocks 20..24 x 10..13, inside the camera's window,
// its inner half flooded and a band of partly covered vertices along its north shore.
fixtures::TerrainBuilder CampaignTerrainWithLake() {
  fixtures::TerrainBuilder builder = fixtures::TerrainBuilder::CampaignSize();
  for (std::uint32_t qz = 10 * 8; qz < 14 * 8; ++qz)
    for (std::uint32_t qx = 20 * 8; qx < 25 * 8; ++qx) builder.WaterByte(qx, qz, 20);
  builder.Cover(20 * 32, 10 * 32, 25 * 32, 12 * 32, 255);
  builder.Cover(20 * 32, 10 * 32 + 1, 25 * 32, 10 * 32 + 3, 60);
  return builder;
}

std::vector<std::uint8_t> SolidTextureFile(std::uint32_t argb, std::uint32_t count = 1) {
  fixtures::TextureFileContent file;
  for (std::uint32_t k = 0; k < count; ++k)
    file.textures.push_back(fixtures::SolidTexture(2, 2, argb));
  return fixtures::BuildTextureFile(file);
}

// The archives the sky and cloud layers load by id (sun sprites 627 and 628, cloud textures
// 1309 and 1310, the cloud shader 637), written into a fresh folder and opened.
class LayerArchiveFolder {
 public:
  LayerArchiveFolder() {
    folder_ = std::filesystem::temp_directory_path() /
              ("hz_all_layers_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    const std::map<std::uint32_t, fixtures::Bytes> files = {
        {627, SolidTextureFile(0xFFFFE080)},
        {628, SolidTextureFile(0xFFFFC040)},
        {1309, SolidTextureFile(0xFFF0F0F0)},
        {1310, SolidTextureFile(0xFF808890)},
        {637, fixtures::WriteShaderLibrary(fixtures::ConstantColourShaderLibrary())}};
    if (!fixtures::WriteResourceArchives(folder_.string(), fixtures::kFullArchiveCounts, files))
      return;
    SetHostFolder(folder_.string());
    ready_ = CDataFileLoader::Init();
  }
  ~LayerArchiveFolder() {
    CDataFileLoader::Destroy();
    SetHostFolder("");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  LayerArchiveFolder(const LayerArchiveFolder&) = delete;
  LayerArchiveFolder& operator=(const LayerArchiveFolder&) = delete;
  bool IsReady() const { return ready_; }

 private:
  std::filesystem::path folder_;
  bool ready_ = false;
};

// The border file's 19 x 4 grid of provinces spread over the campaign terrain, in map units
// of 1,024 a cell.
fixtures::ProvinceGridLayout CampaignProvinceGrid() {
  SetParam(ParamId::szSQUARE, 1024);
  fixtures::ProvinceGridLayout grid;
  grid.originX = grid.originY = 8 * 1024;
  grid.side = 38 * 1024;
  return grid;
}

struct AllLayersStage {
  map_layer_bench::LineRoadBenchStage base{CampaignTerrainWithLake(),
                                           map_layer_bench::kFrameLinePoints, true};
  fixtures::TerrainBuilder secondBuilder{64, 32, 32};
  CTerrainHeightField second;
  CTerrainBufferPool vertexPool;
  CIndexStreamPool indexPool;
  CWaterSurfaceLayer water;
  CSeaPlaneLayer sea;
  CStageSkyLayer sky;
  CloudLayer clouds;
  CProvinceBorderLayer borders;
  CFarMapPlane farPlane;
  std::uint32_t waterBlocks = 0;
  bool archivesReady = false;

  AllLayersStage() {
    StageLayerResources& r = base.resources;
    obgl::CDX9GraphicsDevice* device = base.host.Device();
    r.vertexPool = &vertexPool;
    r.indexPool = &indexPool;
    r.shaders[stage_shader_slot::kSeaFloor] =
        base.Make<obgl::CStaticIlluminationShader>(fixtures::StaticIlluminationShaderLibrary());
    r.shaders[stage_shader_slot::kWater] =
        base.Make<obgl::CCalmWaterShader2>(fixtures::CalmWaterShader2Library());
    r.shaders[stage_shader_slot::kConstantColour] =
        base.Make<obgl::CConstantColorShader>(fixtures::ConstantColourShaderLibrary());
    r.seaFloorTexture = r.waterTextures = r.borderTexture = r.farViewTexture = r.lineTexture;
    const std::vector<std::uint8_t> skyFile = SolidTextureFile(0xFF2080C0, 8);
    obgl::CByteArrayInputStream skyStream;
    skyStream.Open(skyFile.data(), 0, std::uint32_t(skyFile.size()));
    r.skyTextures = device->LoadTexture(skyStream, 0, 0x7FFFFFFF);

    StageFrameState& frame = base.frame;
    frame.hasCameraController = true;
    frame.cameraDistance = StageCameraDistance(frame);
    frame.zoomLevel = 2;
    frame.camera.aspect = 16.0f / 9.0f;

    // The water blocks in view are built once, as the stage keeps them while they stay in view.
    water.Init(&base.terrain, &r);
    std::vector<StreamGroupSize> vertexClasses;
    std::vector<StreamGroupSize> indexClasses;
    water.PlanPoolSizes(&vertexClasses, &indexClasses);
    CWaterSurfaceLayer::ConfigureVertexPool(vertexPool, vertexClasses);
    CWaterSurfaceLayer::ConfigureIndexPool(indexPool, indexClasses);
    const std::uint32_t blocksX = base.terrain.GetBlocksX();
    for (std::uint32_t bz = 0; bz < base.terrain.GetBlocksZ(); ++bz) {
      for (std::uint32_t bx = 0; bx < blocksX; ++bx) {
        if (base.classes[bx + bz * blocksX] >= 3) continue;
        water.BuildBlock(bx, bz, false);
        if (water.Block(bx, bz) && water.Block(bx, bz)->vertices) ++waterBlocks;
      }
    }

    secondBuilder.Origin(1000.0f, -400.0f);
    second.Init(secondBuilder.Desc());
    second.SetUvTransform(0.25f, 0.5f, 0.30419922f, 0.40283203f);
    sea.Build(&base.terrain, &second, &r);
    sea.ShowPatch(true);

    // The loader is open only while the sky and clouds read their files: the other programs
    // of this benchmark binary open their own.
    {
      LayerArchiveFolder archives;
      archivesReady = archives.IsReady();
      sky.Build(r, frame, &base.terrain);
      clouds.Create(r);
      clouds.ReloadForWeather(frame);
    }

    borders.SetColourSource([](std::int32_t p) { return 0xFF000000u | std::uint32_t(p); });
    borders.BuildFromFile(fixtures::ProvinceGridBorderFile(CampaignProvinceGrid()), r,
                          base.terrain);
    borders.BuildOutlines();
    borders.SetEnabled(true);

    // Drawn although the near camera would hide it: the frame carries every layer's draws.
    farPlane.Build(&base.terrain, &r);
    farPlane.SetVisible();

    Frame(true);  // the first frame builds what the layers build on demand
  }

  // The draw calls of one frame, counted from the device's call log, which is off otherwise.
  std::size_t DrawsOfOneFrame() {
    gfx9::CallLog& log = base.host.Device()->D3DDevice()->Log();
    log.SetEnabled(true);
    const std::size_t mark = log.Mark();
    Frame(true);
    const std::size_t draws = log.CountSince(mark, gfx9::Op::kDrawIndexedPrimitive) +
                              log.CountSince(mark, gfx9::Op::kDrawPrimitive);
    log.SetEnabled(false);
    log.Clear();
    return draws;
  }

  void Frame(bool layers) {
    obgl::CDX9GraphicsDevice* device = base.host.Device();
    StageFrameState& frame = base.frame;
    device->BeginFrame(obgl::kClearDepth, 0, 1.0f, 0);
    frame.currentShader = nullptr;
    if (layers) {
      water.Update();
      sea.Update();
      clouds.Update(1.0f, base.terrain);
      borders.Update(frame);
      sky.Draw(frame, 1);  // the reflection
      sea.DrawFloor(frame);
      sky.Draw(frame, 0);
      farPlane.Draw(frame);
      water.Draw(frame);
      sea.Draw(frame);
      base.roads.Draw(frame);
      base.lines.Draw(frame);
      borders.Draw(frame);
      clouds.Draw(frame);
    }
    device->EndFrame();
  }
};

AllLayersStage& TheAllLayersStage() { return map_layer_bench::TheStage<AllLayersStage>(); }

void BM_AllLayersStageFrameWithTheLayersOff(benchmark::State& state) {
  AllLayersStage& stage = TheAllLayersStage();
  for (auto _ : state) stage.Frame(false);
}
BENCHMARK(BM_AllLayersStageFrameWithTheLayersOff)->Unit(benchmark::kMicrosecond);

void BM_AllLayersStageFrame(benchmark::State& state) {
  AllLayersStage& stage = TheAllLayersStage();
  if (!stage.archivesReady || !stage.clouds.Plane() || !stage.sky.HasDome()) {
    state.SkipWithError("the sky and cloud layers' archives could not be opened");
    return;
  }
  if (stage.base.roads.Items().empty()) {
    state.SkipWithError("the road layer's file did not load");
    return;
  }
  const std::size_t draws = stage.DrawsOfOneFrame();
  for (auto _ : state) stage.Frame(true);
  state.counters["draws"] = static_cast<double>(draws);
  state.counters["waterBlocks"] = stage.waterBlocks;
  state.counters["borderVertices"] = stage.borders.VertexCount();
  state.counters["seaPatchVertices"] = stage.sea.PatchVertexCount();
}
BENCHMARK(BM_AllLayersStageFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
