// The fur shaders on the recording backend. Targets: a fur commit without changes in at
// most 1 us beside the standard shader's unchanged commit in the same run; a 12-shell fur
// draw (Begin, 12 passes of DrawMesh, EndPasses) at most 5 us a shell beside 12 plain
// DrawMesh calls of a standard shader.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/engine/gfx/recorder_device.h"
#include "bench/engine/shaders/bench_shaders.h"
#include "engine/core/input_stream.h"
#include "engine/model/model_data.h"
#include "engine/scene/mesh_draw.h"
#include "engine/shaders/model/fur_layer_shader.h"
#include "engine/shaders/model/fur_shader.h"
#include "engine/shaders/standard_shaders.h"
#include "fixtures/model/model_file_writer.h"
#include "fixtures/shader/model_shader_libraries_fur.h"

namespace obgl {
namespace {

// Times the fur shaders in two ways: a commit when nothing has changed, and a whole draw with one
// pass per shell. The commit benchmarks let bench::CommitInPass do the first, full commit before
// timing starts, then repeat CommitChanges alone. The draw benchmarks share FurQuad for the model
// and draw state and create their own shader, which they release before FurQuad's destructor
// releases the manager.
constexpr int32_t kFurShells = 12;

// T selects the shader class through CreateOfClass. The library's bytes are a temporary that is
// gone once this call returns, so the shader has to be finished with them by then.
template <class T>
CShader* CreateFurBenchShader(bench::RecorderDevice& r, CShaderStateManager* manager,
                              const fixtures::ShaderLibraryContent& content) {
  return bench::CreateBenchShader(r.device, &r.heap, manager, fixtures::WriteShaderLibrary(content),
                                  bench::CreateOfClass<T>);
}

// The same programs without the fur passes' sampler lists.
fixtures::ShaderLibraryContent StandardBesideFurLibrary() {
  fixtures::ShaderLibraryContent content = fixtures::FurUtilShaderLibrary();
  // This is a local copy, so the fur library itself is untouched. The techniques stay, unlike in
  // bench::WithoutTechniques, and pass 0 is the one the standard commit runs in.
  content.passes = 1;
  content.pass = nullptr;
  return content;
}

void BM_FurCommitUnchanged(benchmark::State& state) {
  bench::RecorderDevice r;
  CShaderStateManager* manager = CShaderStateManager::Create(r.device, &r.heap);
  // Pass 5 is the sixth shell, so the loop repeats a commit in the middle of the fur rather than
  // in its first pass.
  CShader* shader = bench::CommitInPass(
      CreateFurBenchShader<CFurUtilShader>(r, manager, fixtures::FurUtilShaderLibrary()), 5);
  for (auto _ : state) shader->CommitChanges();
  shader->Release();
  manager->Release();
}
BENCHMARK(BM_FurCommitUnchanged)->Unit(benchmark::kNanosecond);

void BM_FurLayerCommitUnchanged(benchmark::State& state) {
  bench::RecorderDevice r;
  CShaderStateManager* manager = CShaderStateManager::Create(r.device, &r.heap);
  CShader* shader = bench::CommitInPass(
      CreateFurBenchShader<CFurLayerShader>(r, manager, fixtures::FurLayerShaderLibrary()), 0);
  for (auto _ : state) shader->CommitChanges();
  shader->Release();
  manager->Release();
}
BENCHMARK(BM_FurLayerCommitUnchanged)->Unit(benchmark::kNanosecond);

void BM_StandardCommitBesideFur(benchmark::State& state) {
  bench::RecorderDevice r;
  CShaderStateManager* manager = CShaderStateManager::Create(r.device, &r.heap);
  CShader* shader = bench::CommitInPass(
      CreateFurBenchShader<CStandardShader>(r, manager, StandardBesideFurLibrary()), 0);
  for (auto _ : state) shader->CommitChanges();
  shader->Release();
  manager->Release();
}
BENCHMARK(BM_StandardCommitBesideFur)->Unit(benchmark::kNanosecond);

// One quad model and its draw state.
struct FurQuad {
  FurQuad() {
    manager = CShaderStateManager::Create(r.device, &r.heap);
    const std::vector<uint8_t> bytes =
        fixtures::ModelFileWriter::Write(fixtures::InstanceableQuadModel());
    CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size()));
    model = CModelData::CreateModelData(stream, r.device, &r.heap, nullptr);
    instance.main = model;
    state.entry = &model->GetMeshGroups()->primary[0].entries[0];
    state.instance = &instance;
    state.params = &params;
  }
  // The device lets go of the model's buffers before the model is released; r is the first member
  // and so is destroyed last, after this body.
  ~FurQuad() {
    r.device->UnbindAll();
    model->Release();
    manager->Release();
  }
  bench::RecorderDevice r;
  CShaderStateManager* manager = nullptr;
  CModelData* model = nullptr;
  S_DRAW_INSTANCE instance;
  S_INSTANCE_DRAW_PARAMS params;
  S_MESH_DRAW state;
};

void PerShell(benchmark::State& s) {
  // Call this after the timed loop, when the iteration count is final. 1,000 iterations in 60 ms
  // are 12,000 shells, reported as 5 us each.
  s.counters["per_shell"] =
      benchmark::Counter(static_cast<double>(s.iterations()) * kFurShells,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FurTwelveShellDraw(benchmark::State& s) {
  FurQuad q;
  CShader* shader =
      CreateFurBenchShader<CFurUtilShader>(q.r, q.manager, fixtures::FurUtilShaderLibrary());
  for (auto _ : s) {
    shader->Begin();
    shader->GetPassCount();
    // The loop ends when BeginPass refuses an index, not at kFurShells, while PerShell divides by
    // kFurShells. The library therefore has to have exactly 12 passes for the figure to hold. The
    // refused pass gets no EndPass; EndPasses closes the whole run.
    for (int32_t i = 0; shader->BeginPass(i); ++i) {
      DrawMesh(q.state, *q.r.device, *shader);
      shader->EndPass();
    }
    shader->EndPasses();
  }
  PerShell(s);
  shader->Release();
}
BENCHMARK(BM_FurTwelveShellDraw)->Unit(benchmark::kMicrosecond);

void BM_TwelvePlainDrawMeshes(benchmark::State& s) {
  FurQuad q;
  CShader* shader =
      CreateFurBenchShader<CStandardShader>(q.r, q.manager, StandardBesideFurLibrary());
  // Begun once outside the loop and without passes, so the timed part is the 12 DrawMesh calls
  // alone, while the fur loop also pays for its Begin and pass changes.
  shader->Begin();
  for (auto _ : s) {
    for (int32_t i = 0; i < kFurShells; ++i) DrawMesh(q.state, *q.r.device, *shader);
  }
  PerShell(s);
  shader->Release();
}
BENCHMARK(BM_TwelvePlainDrawMeshes)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace obgl
