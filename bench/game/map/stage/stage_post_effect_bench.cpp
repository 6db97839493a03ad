// The post-effect chain's per-frame work on the strategy map with a game view: every value
// step of UpdateValues (bloom, depth blur, light shafts, tone mapping, blur weights), the
// latch that flushes the value queue into the effect's container, and the technique code of
// the frame's pass mask. Its baseline in the same program is a frame's environment apply
// steps (stage_env_apply_bench.cpp).
//
// The chain's whole frame on the recording device (values, latch, the scene targets, the
// effect's technique onto the back buffer) beside one copy pass of an effect of its own
// through the same system; the counter "redundant" is the render-state writes of a second
// identical frame that set a state to the value it already has.
#include <benchmark/benchmark.h>

#include <map>
#include <vector>

#include "bench/game/map/stage_bench_data.h"
#include "engine/core/input_stream.h"
#include "engine/gfx/graphics_device.h"
#include "engine/posteffect/post_effect.h"
#include "engine/posteffect/post_effect_param_container.h"
#include "engine/posteffect/post_effect_system.h"
#include "fixtures/gfx/post_effect_file_builder.h"
#include "game/map/stage/stage_post_effect.h"
#include "game/map/stage/stage_root.h"
#include "platform/gfx9/device.h"

namespace {

void BM_StagePostEffectFrameValues(benchmark::State& state) {
  StageBenchData data("post_effect_bench");
  if (!data.Ready()) {
    state.SkipWithError("the stage's data set cannot be had");
    return;
  }
  CStageRoot* root = SetUpStageRoot();
  root->SetDeviceRegistry(&data.Registry());
  if (root->Start(false) != 0 || !root->PostEffect().IsActive()) {
    state.SkipWithError("the post-effect chain is not active");
    return;
  }
  root->GetCamera().Setup({1200.0f, 60.0f, 900.0f, 1.0f}, {1200.0f, 20.0f, 800.0f, 1.0f},
                          {0.0f, 1.0f, 0.0f, 0.0f}, 0.0f, 0.6108653f, 30.0f, 3500.0f, 4.0f / 3.0f,
                          0.475f);
  root->PassLighting(0).light0Direction = {0.3f, -0.5f, 0.8f, 0.0f};
  CStagePostEffect& chain = root->PostEffect();
  chain.View().gameView = true;
  chain.View().cameraDistance = 100.0f;
  for (auto _ : state) {
    chain.BeginFrame(nullptr);
    benchmark::DoNotOptimize(TechniqueCode(chain.PassMask()));
    benchmark::ClobberMemory();
  }
  if (!chain.PassOn(PostEffectPass::kDepthBlur) || !chain.PassOn(PostEffectPass::kLightShafts))
    state.SkipWithError("the depth blur or the light shafts did not run");
  DestroyStageRoot();
}
BENCHMARK(BM_StagePostEffectFrameValues);

// The stage root with an active chain looking along the light, or null.
CStageRoot* ChainRoot(StageBenchData& data, benchmark::State& state) {
  if (!data.Ready()) {
    state.SkipWithError("the stage's data set cannot be had");
    return nullptr;
  }
  CStageRoot* root = SetUpStageRoot();
  root->SetDeviceRegistry(&data.Registry());
  if (root->Start(false) != 0 || !root->PostEffect().IsActive()) {
    state.SkipWithError("the post-effect chain is not active");
    return nullptr;
  }
  root->GetCamera().Setup({1200.0f, 60.0f, 900.0f, 1.0f}, {1200.0f, 20.0f, 800.0f, 1.0f},
                          {0.0f, 1.0f, 0.0f, 0.0f}, 0.0f, 0.6108653f, 30.0f, 3500.0f, 4.0f / 3.0f,
                          0.475f);
  root->PostEffect().View().gameView = true;
  root->PostEffect().View().cameraDistance = 100.0f;
  return root;
}

void ChainFrame(obgl::CDX9GraphicsDevice& device, CStagePostEffect& chain) {
  chain.BeginFrame(nullptr);
  device.BeginFrame(obgl::kClearColour, 0, 1.0f, 0);
  chain.BeginSceneTargets(63, 0, 1.0f, 0);
  chain.Resolve(nullptr);
  device.EndFrame();
}

// Render-state writes of the calls since `mark` that set a state to the value it had.
size_t RedundantStateWrites(const gfx9::CallLog& log, size_t mark,
                            const gfx9::DeviceState& before) {
  std::map<uint64_t, uint64_t> values;
  size_t redundant = 0;
  for (const gfx9::Call& call : log.CallsSince(mark)) {
    if (call.op != gfx9::Op::kSetRenderState) continue;
    const auto state = gfx9::D3DRENDERSTATETYPE(call.Arg(0));
    const auto it = values.find(call.Arg(0));
    const uint64_t now = it != values.end() ? it->second : before.Render(state);
    if (now == call.Arg(1)) ++redundant;
    values[call.Arg(0)] = call.Arg(1);
  }
  return redundant;
}

void BM_StagePostEffectChainFrame(benchmark::State& state) {
  StageBenchData data("post_effect_chain_bench");
  CStageRoot* root = ChainRoot(data, state);
  if (root == nullptr) return;
  obgl::CDX9GraphicsDevice& device = *data.Device();
  CStagePostEffect& chain = root->PostEffect();
  for (auto _ : state) ChainFrame(device, chain);
  // A second identical frame with the calls recorded.
  ChainFrame(device, chain);
  gfx9::CallLog& log = device.D3DDevice()->Log();
  const gfx9::DeviceState before = device.D3DDevice()->State();
  const bool enabled = log.Enabled();
  log.SetEnabled(true);
  const size_t mark = log.Mark();
  ChainFrame(device, chain);
  state.counters["redundant"] = double(RedundantStateWrites(log, mark, before));
  log.SetEnabled(enabled);
  DestroyStageRoot();
}
BENCHMARK(BM_StagePostEffectChainFrame)->Unit(benchmark::kMicrosecond);

void BM_StagePostEffectCopyPass(benchmark::State& state) {
  StageBenchData data("post_effect_copy_bench");
  CStageRoot* root = ChainRoot(data, state);
  if (root == nullptr) return;
  obgl::CDX9GraphicsDevice& device = *data.Device();
  const std::vector<uint8_t> file =
      fixtures::BuildPostEffectFile(fixtures::CopyPostEffectContent(false));
  obgl::CByteArrayInputStream stream;
  stream.Open(file.data(), 0, uint32_t(file.size()));
  obgl::CPostEffect* effect = root->PostEffect().System()->LoadPostEffect(stream, nullptr);
  obgl::CPostEffectParamContainer* container =
      effect != nullptr ? effect->CreateParamContainer(0) : nullptr;
  if (container == nullptr) {
    state.SkipWithError("the copy effect cannot be made");
  } else {
    obgl::CDX9Texture* scene = root->PostEffect().SceneTarget(false);
    for (auto _ : state) {
      device.BeginFrame(obgl::kClearColour, 0, 1.0f, 0);
      effect->Render(scene, 0, container);
      device.EndFrame();
    }
  }
  if (container != nullptr) container->Release();
  if (effect != nullptr) effect->Release();
  DestroyStageRoot();
}
BENCHMARK(BM_StagePostEffectCopyPass)->Unit(benchmark::kMicrosecond);

}  // namespace
