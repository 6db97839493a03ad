// The waving shader's commit on the recording backend beside the standard shader's unchanged
// commit in the same run. Target: a waving commit without changes in at most 1 us; the
// commit of a frame whose clock moved (the shared phase, the only change) is shown beside it.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/engine/gfx/recorder_device.h"
#include "bench/engine/shaders/bench_shaders.h"
#include "engine/core/input_stream.h"
#include "engine/shaders/map/waving_animation_shader.h"
#include "engine/shaders/standard_shaders.h"
#include "fixtures/shader/map_shader_libraries_scenery.h"

namespace obgl {
namespace {

// A shader of class T from `content`, current and in pass 0 after one full commit.
template <class T>
CShader* CommittedSceneryShader(bench::RecorderDevice& r, CShaderStateManager* manager,
                                const fixtures::ShaderLibraryContent& content) {
  return bench::CommitInPass(bench::CreateBenchShader(
      r.device, &r.heap, manager, fixtures::WriteShaderLibrary(content), bench::CreateOfClass<T>));
}

void SetWavingBenchClock(CShaderStateManager* manager, float t) {
  manager->Builtin(BuiltinBlock::PerDraw)->SetVector(draw_slot::vTimer, Vector4{t, 0, 3600, 0});
}

void BM_WavingCommitUnchanged(benchmark::State& state) {
  bench::RecorderDevice r;
  CShaderStateManager* manager = CShaderStateManager::Create(r.device, &r.heap);
  SetWavingBenchClock(manager, 1.0f);
  CShader* shader = CommittedSceneryShader<CWavingAnimationShader>(
      r, manager, fixtures::WavingAnimationShaderLibrary());
  for (auto _ : state) shader->CommitChanges();
  shader->Release();
  manager->Release();
}
BENCHMARK(BM_WavingCommitUnchanged)->Unit(benchmark::kNanosecond);

void BM_WavingCommitClockMoved(benchmark::State& state) {
  bench::RecorderDevice r;
  CShaderStateManager* manager = CShaderStateManager::Create(r.device, &r.heap);
  SetWavingBenchClock(manager, 1.0f);
  CShader* shader = CommittedSceneryShader<CWavingAnimationShader>(
      r, manager, fixtures::WavingAnimationShaderLibrary());
  float t = 1.0f;
  for (auto _ : state) {
    t += 1.0f / 60;
    SetWavingBenchClock(manager, t);
    shader->CommitChanges();
  }
  shader->Release();
  manager->Release();
}
BENCHMARK(BM_WavingCommitClockMoved)->Unit(benchmark::kNanosecond);

void BM_StandardCommitBesideWaving(benchmark::State& state) {
  bench::RecorderDevice r;
  CShaderStateManager* manager = CShaderStateManager::Create(r.device, &r.heap);
  const fixtures::ShaderLibraryContent content =
      bench::WithoutTechniques(fixtures::NormalMapShaderLibrary());
  CShader* shader = CommittedSceneryShader<CStandardShader>(r, manager, content);
  for (auto _ : state) shader->CommitChanges();
  shader->Release();
  manager->Release();
}
BENCHMARK(BM_StandardCommitBesideWaving)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace obgl
