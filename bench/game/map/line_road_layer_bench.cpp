// The line and road layers on the recording device over the campaign map (1,536 x 768
// cells, 1,152 blocks): the line layer's build of 5,000 lines of 20 points with their caps
// beside a plain copy of the bytes it writes; the road layer's steady frame (nothing changed,
// the camera near) and a frame of both layers, beside the same frame with the layers off.
#include <benchmark/benchmark.h>

#include <cstring>
#include <optional>
#include <vector>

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

namespace {

constexpr std::uint32_t kLines = 5000;
constexpr std::uint32_t kLinePoints = 20;

struct LayerStage {
  fixtures::RecordingDeviceHost host;
  fixtures::TerrainBuilder builder = fixtures::TerrainBuilder::CampaignSize();
  CTerrainHeightField terrain;
  obgl::CShaderStateManager* manager = nullptr;
  std::vector<std::byte> scratch = std::vector<std::byte>(kStageScratchBytes);
  StageLayerResources resources;
  StageFrameState frame;
  std::vector<std::uint8_t> classes;
  CLineLayer lines;
  CRoadLayer roads;

  LayerStage() {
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
    const std::vector<std::uint8_t> lineFile = fixtures::LargeLineLayerFile(kLines, kLinePoints);
    lines.LoadFromMemory(lineFile.data(), std::uint32_t(lineFile.size()));
    lines.BuildStrips();
    lines.BuildJunctionCaps();

    roads.Init(10000, 5000, &terrain, &resources);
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

LayerStage& TheLayerStage() {
  static auto* stage = new LayerStage;
  return *stage;
}

std::size_t LineMeshBytes(const CLineLayer& lines) {
  std::size_t bytes = 0;
  for (const LayerMeshChunkList* list : {&lines.StripChunks(), &lines.CapChunks()})
    for (const LayerMeshChunk& c : *list)
      bytes += c.VertexCount() * sizeof(LineVertex) + c.IndexCount() * 2u;
  return bytes;
}

void BM_CopyOfTheLineMeshBytes(benchmark::State& state) {
  const std::size_t bytes = LineMeshBytes(TheLayerStage().lines);
  std::vector<std::byte> source(bytes), target(bytes);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), bytes);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}
BENCHMARK(BM_CopyOfTheLineMeshBytes)->Unit(benchmark::kMillisecond);

void BM_LineLayerBuildOf5000LinesWithCaps(benchmark::State& state) {
  LayerStage& stage = TheLayerStage();
  for (auto _ : state) {
    stage.lines.BuildStrips();
    stage.lines.BuildJunctionCaps();
    benchmark::DoNotOptimize(stage.lines.StripChunks().data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) *
                          std::int64_t(LineMeshBytes(stage.lines)));
}
BENCHMARK(BM_LineLayerBuildOf5000LinesWithCaps)->Unit(benchmark::kMillisecond);

void BM_StageFrameWithTheLayersOff(benchmark::State& state) {
  LayerStage& stage = TheLayerStage();
  for (auto _ : state) stage.Frame(false, false);
}
BENCHMARK(BM_StageFrameWithTheLayersOff)->Unit(benchmark::kMicrosecond);

void BM_RoadLayerSteadyFrame(benchmark::State& state) {
  LayerStage& stage = TheLayerStage();
  for (auto _ : state) stage.Frame(true, false);
}
BENCHMARK(BM_RoadLayerSteadyFrame)->Unit(benchmark::kMicrosecond);

void BM_LineAndRoadLayersFrame(benchmark::State& state) {
  LayerStage& stage = TheLayerStage();
  for (auto _ : state) stage.Frame(true, true);
}
BENCHMARK(BM_LineAndRoadLayersFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
