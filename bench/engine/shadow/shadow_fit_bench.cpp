// The shadow fits' costs beside baselines in the same run: the intersection of a box and the
// camera frustum beside clipping the box's eight corners against the frustum's six planes; and
// a uniform and a light-space perspective fit over 2 receivers and 100 casters beside taking
// the casters' 800 corners into light space.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/shadow/convex_volume.h"
#include "engine/shadow/lsp_shadow_state.h"
#include "fixtures/shadow/shadow_scene.h"

namespace obgl {
namespace {

namespace fs = fixtures::shadow;

struct S_BOX_AND_FRUSTUM {
  S_CONVEX_VOLUME box{};
  S_CONVEX_VOLUME frustum{};
};

// A turned box across the frustum's side, so that corners, edges and planes all take part.
S_BOX_AND_FRUSTUM BoxAcrossFrustum() {
  fs::S_CAMERA_SETUP camera;
  const S_CAMERA cam = fs::MakeCamera(camera);
  S_BOX_AND_FRUSTUM out;
  BuildCameraVolume(&out.frustum, cam);
  out.box.BuildFromBoxMatrix(
      fs::TurnedBox({20.0f, 1.0f, 10.0f, 1.0f}, {8.0f, 3.0f, 8.0f, 0.0f}, 0.4f));
  return out;
}

void BM_IntersectBoxAndFrustum(benchmark::State& state) {
  const S_BOX_AND_FRUSTUM volumes = BoxAcrossFrustum();
  S_POINT_LIST list{};
  for (auto _ : state) {
    IntersectVolumes(&list, volumes.box, volumes.frustum);
    benchmark::DoNotOptimize(list.count);
    benchmark::ClobberMemory();
  }
  state.counters["points"] = static_cast<double>(list.count);
}
BENCHMARK(BM_IntersectBoxAndFrustum);

// Baseline: the box's eight corners clipped against each of the frustum's six planes alone.
void BM_ClipBoxCornersBySixPlanes(benchmark::State& state) {
  const S_BOX_AND_FRUSTUM volumes = BoxAcrossFrustum();
  S_POINT_LIST list{};
  for (auto _ : state) {
    uint32_t total = 0;
    for (const Vector4& plane : volumes.frustum.planes) {
      ClipBoxCornersByPlane(&list, volumes.box.corners, plane);
      total += list.count;
    }
    benchmark::DoNotOptimize(total);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ClipBoxCornersBySixPlanes);

fs::S_SHADOW_SCENE FitScene() {
  fs::S_RANDOM_SCENE_OPTIONS options;
  options.receiverCount = 2;
  options.casterCount = 100;
  return fs::MakeRandomScene(7, options);
}

// One frame of a directional fit: reset, focus, every caster offered, the final matrix.
void RunFit(benchmark::State& state, bool warp) {
  fs::S_SHADOW_SCENE scene = FitScene();
  S_SHADOW_VIEW view = scene.view;
  S_LSP_SHADOW_SETTING settings{};
  if (!warp) settings.warpThreshold = 0.0f;
  S_LSP_SHADOW_STATE fit{};
  fit.SetLinks(&view, &settings);
  std::vector<Vector4> points(scene.view.casterCount * kCasterPointsPerCaster);
  uint32_t accepted = 0;
  for (auto _ : state) {
    view.camera = scene.view.camera;
    fit.ResetForFrame();
    fit.Focus(scene.Receivers());
    fit.SetCasterStorage(points.data(), scene.view.casterCount);
    accepted = 0;
    float depth = 0.0f;
    for (uint32_t i = 0; i < scene.view.casterCount; ++i) {
      accepted += fit.OfferCaster(scene.Casters()[i], &depth) ? 1u : 0u;
    }
    Matrix44 out{};
    fit.BuildShadowMatrix(&out);
    benchmark::DoNotOptimize(out);
  }
  state.counters["warp"] = settings.warpOn;
  state.counters["casters"] = accepted;
}

void BM_UniformFit(benchmark::State& state) { RunFit(state, false); }
BENCHMARK(BM_UniformFit)->Unit(benchmark::kMicrosecond);

void BM_LspFit(benchmark::State& state) { RunFit(state, true); }
BENCHMARK(BM_LspFit)->Unit(benchmark::kMicrosecond);

// Baseline: the 100 casters' 800 corners taken into light space.
void BM_TransformCasterCorners(benchmark::State& state) {
  const fs::S_SHADOW_SCENE scene = FitScene();
  Matrix44 lightView{};
  BuildLookAtDirection(&lightView, scene.view.LightDirection(), {0.0f, 1.0f, 0.0f, 0.0f},
                       scene.view.camera.eye);
  std::vector<Vector4> corners(scene.view.casterCount * 8);
  for (uint32_t i = 0; i < scene.view.casterCount; ++i) {
    GetBoxMatrixCorners(&corners[i * 8], scene.Casters()[i]);
  }
  S_AABB bounds{};
  for (auto _ : state) {
    bounds.SetEmpty();
    bounds.AddTransformedPoints(corners.data(), static_cast<uint32_t>(corners.size()), lightView);
    benchmark::DoNotOptimize(bounds);
  }
}
BENCHMARK(BM_TransformCasterCorners)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace obgl
