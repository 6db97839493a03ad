// What the map layer frame benchmarks share: the recording device with the state manager over
// the campaign map (1,536 x 768 cells, 1,152 blocks), the geometry scratch, the stage's records,
// the line layer with 5,000 lines and their caps, and the road layer with the campaign's
// 10,000 road polylines, built and drawn once; the camera 300 from its target over
// the map's middle with a window of 12 x 8 blocks in view.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "bench/support/bench_fixture.h"
#include "engine/core/input_stream.h"
#include "engine/gfx/graphics_device.h"
#include "engine/gfx/texture.h"
#include "engine/shaders/map/static_illumination_shader.h"
#include "engine/shaders/map/water_shader.h"
#include "engine/shaders/shader_create.h"
#include "engine/shaders/shader_state_manager.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/map/line_layer_files.h"
#include "fixtures/map/road_layer_files.h"
#include "fixtures/map/terrain_builder.h"
#include "fixtures/shader/map_shader_libraries_layers.h"
#include "fixtures/shader/shader_library_writer.h"
#include "game/map/layers/line_layer.h"
#include "game/map/layers/road_layer.h"
#include "game/map/terrain/terrain_height_field.h"

namespace map_layer_bench {

inline constexpr std::uint32_t kLines = 5000;
// The line builder's lines; the frames' lines have as many points as the roads, as the 5,000
// lines and the 10,000 roads together must fit the layers' one 2 MiB point pool.
inline constexpr std::uint32_t kLinePoints = 20;
inline constexpr std::uint32_t kFrameLinePoints = 8;

// The running benchmark's stage of type Stage, made on its first use and dropped when the
// benchmark ends; one stage at a time holds the layers' point pool.
template <class Stage>
Stage& TheStage() {
  return hzbench::Fixture<Stage>();
}

struct LineRoadBenchStage {
  fixtures::RecordingDeviceHost host;
  fixtures::TerrainBuilder builder;
  CTerrainHeightField terrain;
  obgl::CShaderStateManager* manager = nullptr;
  std::vector<std::byte> scratch = std::vector<std::byte>(kStageScratchBytes);
  StageLayerResources resources;
  StageFrameState frame;
  std::vector<std::uint8_t> classes;
  CLineLayer lines;
  CRoadLayer roads;

  // Lines of `linePoints` points; without `withRoads` the road layer stays empty.
  LineRoadBenchStage(fixtures::TerrainBuilder shaped, std::uint32_t linePoints, bool withRoads)
      : builder(std::move(shaped)) {
    terrain.Init(builder.Desc());
    obgl::CDX9GraphicsDevice* device = host.Device();
    manager = obgl::CShaderStateManager::Create(device, &host.Heap());
    resources.device = device;
    resources.scratch = scratch;
    resources.shaders[stage_shader_slot::kLineA] =
        Make<obgl::CStaticIlluminationShader>(fixtures::LineShaderALibrary());
    resources.shaders[stage_shader_slot::kLineB] =
        Make<obgl::CStreamWaterShader>(fixtures::LineShaderBLibrary());
    resources.shaders[stage_shader_slot::kRoad] =
        Make<obgl::CStaticIlluminationShader>(fixtures::RoadShaderLibrary());
    obgl::CDX9TexContext* textures = device->CreateTexContext(8, 0, 0);
    for (std::uint32_t i = 0; i < 8; ++i)
      textures->Records()[i] = &device->CreateTexture(4, 4, 1, 1, 0, 0)->Record();
    resources.lineTexture = resources.roadTexture = textures;

    // The camera 300 from its target over the map's middle, a window of 12 x 8 blocks in
    // view.
    frame.camera.eye = {1900, 250, 800, 1};
    frame.camera.target = {1900, 0, 960, 1};
    classes.assign(terrain.GetBlocksX() * terrain.GetBlocksZ(), 3);
    for (std::uint32_t j = 8; j < 16; ++j)
      for (std::uint32_t i = 18; i < 30; ++i) classes[i + j * terrain.GetBlocksX()] = 0;
    frame.blockClasses = classes;

    lines.Init(5000, 5000, &terrain, &resources);
    const std::vector<std::uint8_t> lineFile = fixtures::LargeLineLayerFile(kLines, linePoints);
    lines.LoadFromMemory(lineFile.data(), std::uint32_t(lineFile.size()));
    lines.BuildStrips();
    lines.BuildJunctionCaps();

    roads.Init(10000, 5000, &terrain, &resources);
    if (!withRoads) return;
    const std::vector<std::uint8_t> roadFile = fixtures::CampaignRoadLayerFile();
    roads.LoadFromMemory(roadFile.data(), std::uint32_t(roadFile.size()));
    roads.SetRoadSources(
        [](std::uint32_t n) {
          return std::optional<RoadLayerRoad>({0, std::int32_t(n % 5)});
        },
        [](std::uint32_t n) {
          return std::optional<RibbonRoad>({0, std::uint8_t(n % 5), std::nullopt, std::nullopt});
        });
    roads.AssignRegions();
    roads.RebuildAll();
    Frame(true, true);  // the first frame after the build
  }

  // The layers give their points back to the pool; the shaders and the state manager go before
  // the device.
  ~LineRoadBenchStage() {
    roads.Release();
    lines.Release();
    for (obgl::CShader*& shader : resources.shaders) {
      if (shader != nullptr) shader->Release();
      shader = nullptr;
    }
    if (manager != nullptr) manager->Release();
  }
  LineRoadBenchStage(const LineRoadBenchStage&) = delete;
  LineRoadBenchStage& operator=(const LineRoadBenchStage&) = delete;

  template <class T>
  obgl::CShader* Make(const fixtures::ShaderLibraryContent& content) {
    const std::vector<std::uint8_t> bytes = fixtures::WriteShaderLibrary(content);
    obgl::CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, static_cast<std::uint32_t>(bytes.size()));
    obgl::S_SHADER_CREATE_ARGS args;
    args.device = host.Device();
    args.allocator = &host.Heap();
    args.createPrograms = true;
    args.stateManager = manager;
    return obgl::CreateShaderFromLibrary<T>(
        obgl::CShaderFile::Load(stream, &host.Heap(), &host.Heap()), args);
  }

  void Frame(bool withRoads, bool withLines) {
    obgl::CDX9GraphicsDevice* device = host.Device();
    device->BeginFrame(obgl::kClearDepth, 0, 1.0f, 0);
    frame.currentShader = nullptr;
    if (withRoads) roads.Draw(frame);
    if (withLines) lines.Draw(frame);
    device->EndFrame();
  }
};

}  // namespace map_layer_bench
