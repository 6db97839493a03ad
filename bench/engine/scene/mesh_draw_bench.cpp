// 1,000 quads a frame on the recording backend: one instanced DrawMesh and 1,000 cached
// DrawMesh calls, each beside the same draws made straight on the device with the constants
// set directly. Targets: the instanced DrawMesh within 1.2x of the plain instanced draw; a
// cached DrawMesh at most 0.5 us a submesh.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/engine/gfx/recorder_device.h"
#include "engine/core/input_stream.h"
#include "engine/model/model_data.h"
#include "engine/model/model_instance_context.h"
#include "engine/scene/mesh_draw.h"
#include "engine/shaders/standard_shaders.h"
#include "fixtures/model/model_file_writer.h"
#include "fixtures/shader/shader_assembler.h"
#include "fixtures/shader/shader_library_writer.h"

namespace obgl {
namespace {

// Measures what DrawMesh adds over issuing the same draws by hand, once for an instanced draw and
// once for single draws in a loop. Each of the four benchmarks builds its own QuadScene, which
// makes the model, the instance streams and the shader and leaves the shader begun, so the timed
// loops go straight to drawing. The DrawMesh loops pass the scene's prepared draw state; the
// baselines bind the same model's buffers on the device themselves.
constexpr uint16_t kQuads = 1000;
constexpr int32_t kTriangleList = 3;

std::vector<uint32_t> Program(const char* text, const char* constant) {
  fixtures::ShaderConstantTable table;
  fixtures::ShaderConstant c;
  c.name = constant;
  c.set = gfx9::D3DXREGISTER_SET::D3DXRS_FLOAT4;
  c.count = 4;
  table.constants.push_back(c);
  return fixtures::AssembleShader(text, &table).code;
}

// The quad model with instance streams, a standard shader over one-instruction programs,
// and the draw state of one instance.
struct QuadScene {
  QuadScene() {
    manager = CShaderStateManager::Create(r.device, &r.heap);
    fixtures::ModelFileContent content = fixtures::InstanceableQuadModel();
    // BM_PlainDraws passes these same five numbers to the device, so change both together or the
    // two loops no longer draw the same range.
    content.geometry->submeshes[0].ranges = {{kTriangleList, 0, 4, 0, 6}};
    const std::vector<uint8_t> bytes = fixtures::ModelFileWriter::Write(content);
    CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size()));
    model = CModelData::CreateModelData(stream, r.device, &r.heap, nullptr);
    constexpr InstanceElementUsage kRows[3] = {{5, 3}, {5, 4}, {5, 5}};
    S_VERTEX_ELEMENT rows[3];
    MakeInstanceElements(rows, 8, kRows, 3);
    model->PrepareInstancing(rows, 3, kQuads);
    streams = CModelInstanceContext::Create(*model, kStreamUsageDynamic, 0, &r.heap, 0);
    streams->SetStreamFlag(0, false);
    fixtures::ShaderLibraryContent library;
    library.vertexPrograms = {
        Program("vs_3_0\ndcl_position v0\ndcl_position o0\nmov o0, v0\n", "mW2P")};
    library.pixelPrograms = {Program("ps_3_0\nmov oC0, c0\n", "cDiff")};
    const std::vector<uint8_t> libraryBytes = fixtures::WriteShaderLibrary(library);
    // The stream is reopened on a second buffer once the model has been read; it is given a
    // pointer into the bytes, so both vectors have to stay alive while it is in use.
    stream.Open(libraryBytes.data(), 0, static_cast<uint32_t>(libraryBytes.size()));
    S_SHADER_CREATE_ARGS args;
    args.device = r.device;
    args.allocator = &r.heap;
    args.createPrograms = true;
    args.stateManager = manager;
    shader = CreateStandardShader(stream, args, nullptr);
    shader->Begin();
    instance.main = model;
    // The draw state holds raw pointers into the model and to this object's own instance and
    // params, so a QuadScene has to stay where it was built: a copy's state would still point at
    // the first one.
    state.entry = &model->GetMeshGroups()->primary[0].entries[0];
    state.instance = &instance;
    state.params = &params;
  }
  // Unbinding comes first so that the device no longer refers to what is about to be released. The
  // manager goes after the shader that was created with it, and r, the first member, is destroyed
  // after this body, so the device and heap outlive the rest.
  ~QuadScene() {
    r.device->UnbindAll();
    shader->Release();
    streams->Release();
    model->Release();
    manager->Release();
  }
  bench::RecorderDevice r;
  CShaderStateManager* manager = nullptr;
  CModelData* model = nullptr;
  CModelInstanceContext* streams = nullptr;
  CShader* shader = nullptr;
  S_DRAW_INSTANCE instance;
  S_INSTANCE_DRAW_PARAMS params;
  S_MESH_DRAW state;
};

void BM_InstancedDrawMesh(benchmark::State& s) {
  QuadScene q;
  // The state already points at instance and params, so filling in the streams and the count is
  // enough to make the draw instanced; BM_CachedDrawMeshes leaves both at their defaults.
  q.instance.streams = q.streams;
  q.params.instanceCount[0] = kQuads;
  for (auto _ : s) DrawMesh(q.state, *q.r.device, *q.shader);
}
BENCHMARK(BM_InstancedDrawMesh)->Unit(benchmark::kMicrosecond);

// The baseline: the same instanced draw with the bindings and a constant set directly.
void BM_PlainInstancedDraw(benchmark::State& s) {
  QuadScene q;
  const S_MODEL_VERTEX_STREAM_ENTRY& vertices = q.model->GetVertexBuffers()->entries[0];
  CDX9GraphicsDevice& device = *q.r.device;
  const float colour[4] = {1, 1, 1, 1};
  for (auto _ : s) {
    device.SetVertexDeclaration(q.model->GetVertexLayouts()->layouts[0].declaration);
    device.SetIndices(q.model->GetIndexBuffers()->entries[0].stream);
    device.SetStreamSource(0, vertices.stream, static_cast<int32_t>(vertices.stride), 0);
    CDX9VertexStream* instances = q.streams->GetStream(0, 0);
    device.SetStreamSource(q.model->GetInstanceStreamSlot(0), instances, instances->Stride(), 0);
    device.D3DDevice()->SetPixelShaderConstantF(0, colour, 1);
    device.DrawIndexedInstanced(kTriangleList, kQuads);
  }
}
BENCHMARK(BM_PlainInstancedDraw)->Unit(benchmark::kMicrosecond);

void BM_CachedDrawMeshes(benchmark::State& s) {
  QuadScene q;
  for (auto _ : s) {
    for (uint32_t i = 0; i < kQuads; ++i) DrawMesh(q.state, *q.r.device, *q.shader);
  }
  // Inverting the rate gives the time per draw: 10 iterations in 4 ms are 10,000 draws, so
  // 2,500,000 a second, reported as 0.4 us.
  s.counters["per_submesh"] =
      benchmark::Counter(static_cast<double>(s.iterations()) * kQuads,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CachedDrawMeshes)->Unit(benchmark::kMicrosecond);

// The baseline: 1,000 draws with a constant set directly before each.
void BM_PlainDraws(benchmark::State& s) {
  QuadScene q;
  const S_MODEL_VERTEX_STREAM_ENTRY& vertices = q.model->GetVertexBuffers()->entries[0];
  CDX9GraphicsDevice& device = *q.r.device;
  // Bound once outside the loop, unlike in BM_PlainInstancedDraw, so the timed part is just a
  // constant and a draw per quad.
  device.SetVertexDeclaration(q.model->GetVertexLayouts()->layouts[0].declaration);
  device.SetIndices(q.model->GetIndexBuffers()->entries[0].stream);
  device.SetStreamSource(0, vertices.stream, static_cast<int32_t>(vertices.stride), 0);
  const float colour[4] = {1, 1, 1, 1};
  for (auto _ : s) {
    for (uint32_t i = 0; i < kQuads; ++i) {
      device.D3DDevice()->SetPixelShaderConstantF(0, colour, 1);
      device.DrawIndexedPrimitive(kTriangleList, 0, 4, 0, 6);
    }
  }
  s.counters["per_draw"] =
      benchmark::Counter(static_cast<double>(s.iterations()) * kQuads,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainDraws)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace obgl
