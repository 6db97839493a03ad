// The field battle's grass field over a battle ground that grows grass everywhere, on the
// recording device: the placement, which decides all 16,384 blocks and gives the 5,904 of the
// counted window and its ring their grass; a frame's preparation and draw of the blocks around
// the camera; and beside them a plain copy of the built blocks' vertex bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/support/bench_fixture.h"
#include "engine/core/input_stream.h"
#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"
#include "engine/scene/camera.h"
#include "engine/shaders/shader_create.h"
#include "engine/shaders/shader_file.h"
#include "engine/shaders/shader_state_manager.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/map/stage_material_libraries.h"
#include "fixtures/map/terrain_builder.h"
#include "fixtures/shader/shader_library_writer.h"
#include "game/map/layers/stage_layer_records.h"
#include "game/map/render/map_grass_field.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/terrain/terrain_height_field.h"
#include "lib/owinsys/system/random.h"

namespace {

struct GrassFieldScene {
  fixtures::RecordingDeviceHost host;
  fixtures::TerrainBuilder builder{256, 256, 32};
  CTerrainHeightField terrain;
  obgl::CShaderStateManager* manager = nullptr;
  obgl::CShader* shader = nullptr;
  StageFrameState frame;
  CRandomStream random{1};
  CMapGrassField field;

  GrassFieldScene() {
    builder.Hills(20, 40).Material({0, 0, 256, 256}, 1);
    terrain.Init(builder.Desc());
    obgl::CDX9GraphicsDevice* device = host.Device();
    manager = obgl::CShaderStateManager::Create(device, &host.Heap());
    const std::vector<std::uint8_t> bytes =
        fixtures::WriteShaderLibrary(fixtures::StageConstantColourShaderLibrary());
    obgl::CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, static_cast<std::uint32_t>(bytes.size()));
    obgl::S_SHADER_CREATE_ARGS args;
    args.device = device;
    args.allocator = &host.Heap();
    args.createPrograms = true;
    args.stateManager = manager;
    shader = obgl::CreateShaderFromLibrary<obgl::CGrassShader>(
        obgl::CShaderFile::Load(stream, &host.Heap(), &host.Heap()), args);
    MapGrassFieldSources sources;
    sources.device = device;
    sources.terrain = &terrain;
    sources.shader = shader;
    field.Create(CStageRender::GrassDescription(), sources);
    field.Place(random);
    // The camera over the middle of the counted window.
    obgl::CCamera camera;
    camera.Setup(Vector4{320.0f, 40.0f, 325.0f, 1.0f}, Vector4{320.0f, 0.0f, 345.0f, 1.0f},
                 Vector4{0, 1, 0, 0}, 0.0f, 0.9f, 1.0f, 1000.0f, 1.0f, 0.0f);
    frame.camera = camera;
  }
  ~GrassFieldScene() {
    field.Release();
    if (shader != nullptr) shader->Release();
    if (manager != nullptr) manager->Release();
  }

  // The bytes of the vertex streams built for the camera.
  std::size_t PreparedBytes() {
    field.Update(frame);
    std::size_t bytes = 0;
    const obgl::grass::CScene& scene = *field.Scene();
    for (std::uint32_t i = 0; i < scene.BlockCount(); ++i)
      if (scene.Block(i)->VertexStream() != nullptr)
        bytes += std::size_t(scene.Block(i)->VertexStream()->Length());
    return bytes;
  }
};

GrassFieldScene& TheGrassFieldScene() { return hzbench::Fixture<GrassFieldScene>(); }

void BM_GrassPlacementOfTheBattleGround(benchmark::State& state) {
  GrassFieldScene& scene = TheGrassFieldScene();
  for (auto _ : state) {
    scene.field.Place(scene.random);
    benchmark::DoNotOptimize(scene.field.PlacedBlocks());
  }
  state.counters["placed"] = double(scene.field.PlacedBlocks());
}
BENCHMARK(BM_GrassPlacementOfTheBattleGround)->Unit(benchmark::kMicrosecond);

void BM_CopyOfThePreparedGrassVertexBytes(benchmark::State& state) {
  const std::size_t bytes = TheGrassFieldScene().PreparedBytes();
  std::vector<std::byte> source(bytes), target(bytes);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), bytes);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}
BENCHMARK(BM_CopyOfThePreparedGrassVertexBytes)->Unit(benchmark::kMicrosecond);

// Each frame builds the blocks anew: the scene's blocks and its pool of streams are dropped.
void BM_GrassPreparationAndDraw(benchmark::State& state) {
  GrassFieldScene& scene = TheGrassFieldScene();
  obgl::CDX9GraphicsDevice* device = scene.host.Device();
  const std::size_t bytes = scene.PreparedBytes();
  for (auto _ : state) {
    scene.field.Scene()->ResetPool();
    scene.field.Scene()->SetCamera(scene.frame.camera);
    scene.field.Update(scene.frame);
    device->BeginFrame(obgl::kClearDepth, 0, 1.0f, 0);
    scene.frame.currentShader = nullptr;
    scene.field.Draw(scene.frame);
    device->EndFrame();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
  state.counters["blocks"] = double(scene.field.BuiltBlocks());
}
BENCHMARK(BM_GrassPreparationAndDraw)->Unit(benchmark::kMicrosecond);

// A frame whose blocks were built before: the streams are drawn again.
void BM_GrassDrawOfPreparedBlocks(benchmark::State& state) {
  GrassFieldScene& scene = TheGrassFieldScene();
  obgl::CDX9GraphicsDevice* device = scene.host.Device();
  scene.field.Update(scene.frame);
  for (auto _ : state) {
    scene.field.Update(scene.frame);
    device->BeginFrame(obgl::kClearDepth, 0, 1.0f, 0);
    scene.frame.currentShader = nullptr;
    scene.field.Draw(scene.frame);
    device->EndFrame();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_GrassDrawOfPreparedBlocks)->Unit(benchmark::kMicrosecond);

}  // namespace
