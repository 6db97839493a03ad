// The post-effect chain's per-frame work on the strategy map with a game view: every value
// step of UpdateValues (bloom, depth blur, light shafts, tone mapping, blur weights), the
// latch that flushes the value queue into the effect's container, and the technique code of
// the frame's pass mask. Its baseline in the same program is a frame's environment apply
// steps (stage_env_apply_bench.cpp).
#include <benchmark/benchmark.h>

#include "bench/game/map/stage_bench_data.h"
#include "game/map/stage/stage_post_effect.h"
#include "game/map/stage/stage_root.h"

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

}  // namespace
