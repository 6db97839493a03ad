// Ground picking on the full-size strategy map: PickGroundAtScreen at the screen centre of
// the opening camera and on a grazing ray that crosses most of the map before it meets a
// ridge, each beside WorldToScreen of the point it picks and beside a brute-force test of
// every fine cell under the ray's ground track to the map's edge.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "bench/support/bench_fixture.h"
#include "engine/scene/camera.h"
#include "fixtures/map/terrain_builder.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/view/map_projection.h"

namespace {

// Rolling land (bytes 20..80) with a ridge of byte 200 along z at x = 3,500.
struct PickStage {
  fixtures::TerrainBuilder terrain = fixtures::TerrainBuilder(1536, 768, 32);
  CStageRender stage;
  PickStage() {
    terrain.Hills(20, 60);
    for (std::uint32_t x = 1380; x <= 1420; ++x) {
      const std::uint32_t d = x > 1400 ? x - 1400 : 1400 - x;
      for (std::uint32_t z = 0; z <= 768; ++z)
        terrain.Vertex(x, z).height = std::uint8_t(200 - d * 4);
    }
    stage.MainTerrain().Init(terrain.Desc());
    stage.SetTerrainArrays(
        StageMapSet::kStrategy,
        {1536, 768, terrain.Vertices().data(), terrain.Cells().data(), terrain.WaterMap().data()});
    stage.SelectMap(0);
  }
};

PickStage& PickBenchStage() { return hzbench::Fixture<PickStage>(); }

constexpr obgl::S_DX9_GD_VIEWPORT kPickBenchViewport{1920, 1080, 0, 0, 0.0f, 1.0f};

// The opening camera: 362 from a target in the middle of the map, yaw -35 degrees, pitch
// 0.36128318.
obgl::CCamera OpeningCamera() {
  const float yaw = -0.6108652949f;
  const float pitch = 0.36128318f;
  const float distance = 362.0f;
  const Vector4 target{1920.0f, PickBenchStage().stage.GetSurfaceHeightAt(1920.0f, 960.0f), 960.0f,
                       1.0f};
  const Vector4 eye{target.x + std::cos(pitch) * distance * std::sin(yaw),
                    target.y + std::sin(pitch) * distance,
                    target.z + std::cos(pitch) * distance * std::cos(yaw), 1.0f};
  obgl::CCamera camera;
  camera.Setup(eye, target, {0, 1, 0, 0}, 0.0f, 0.6108653f, 1.0f, 3500.0f, 16.0f / 9.0f, 0.0f);
  return camera;
}

// A camera 30 above the map's west edge looking east at the ridge.
obgl::CCamera GrazingCamera() {
  obgl::CCamera camera;
  camera.Setup({20.0f, 30.0f, 960.0f, 1.0f}, {3490.0f, 25.0f, 960.0f, 1.0f}, {0, 1, 0, 0}, 0.0f,
               0.6108653f, 1.0f, 4000.0f, 16.0f / 9.0f, 0.0f);
  return camera;
}

// A camera, the pixel picked and the ground point under it.
struct PickCase {
  explicit PickCase(const obgl::CCamera& c) : camera(c) {}
  PickCase(const PickCase&) = delete;
  PickCase& operator=(const PickCase&) = delete;

  obgl::CCamera camera;
  MapScreenView view = MakeMapScreenView(camera, kPickBenchViewport);
  gfx9::POINT pixel{960, 540};
  Vector4 ground{};
};

void PickCentre(PickCase* c) {
  PickGroundAtScreen(c->view, PickBenchStage().stage, c->pixel.x, c->pixel.y, &c->ground);
}

void PickGrazing(PickCase* c) {
  // Halfway up the ridge's face, where a pixel's width (some 2 units this far out) still
  // lands on the face.
  const Vector4 face{3480.0f, PickBenchStage().stage.GetSurfaceHeightAt(3480.0f, 960.0f), 960.0f,
                     1.0f};
  c->pixel = WorldToScreen(c->view, face);
  PickGroundAtScreen(c->view, PickBenchStage().stage, c->pixel.x, c->pixel.y, &c->ground);
}

// Every fine cell the ray's ground track crosses, from its origin to the map's edge, each
// tested with the whole segment; the nearest hit wins.
bool BruteForcePick(const CStageRender& stage, const Vector4& origin, const Vector4& direction,
                    Vector4* hit) {
  const float g = std::sqrt(direction.x * direction.x + direction.z * direction.z);
  const float dx = direction.x / g;
  const float dz = direction.z / g;
  // The horizontal length to the map's edge.
  float length = 1.0e9f;
  if (dx > 0) length = std::min(length, (kMapWorldWidth - origin.x) / dx);
  if (dx < 0) length = std::min(length, -origin.x / dx);
  if (dz > 0) length = std::min(length, (kMapWorldDepth - origin.z) / dz);
  if (dz < 0) length = std::min(length, -origin.z / dz);
  const float t = length / g;
  const Vector4 end{origin.x + direction.x * t, origin.y + direction.y * t,
                    origin.z + direction.z * t, 1.0f};
  bool found = false;
  float best = 1.0e30f;
  const std::int32_t x0 = std::int32_t(std::min(origin.x, end.x) / kFineCellSize);
  const std::int32_t x1 = std::int32_t(std::max(origin.x, end.x) / kFineCellSize);
  for (std::int32_t cx = x0; cx <= x1; ++cx) {
    // The track's z over the column's width.
    auto zAt = [&](float x) { return dx == 0 ? origin.z : origin.z + (x - origin.x) / dx * dz; };
    const float za = zAt(std::max(float(cx) * kFineCellSize, std::min(origin.x, end.x)));
    const float zb = zAt(std::min(float(cx + 1) * kFineCellSize, std::max(origin.x, end.x)));
    const std::int32_t z0 = std::int32_t(std::min(za, zb) / kFineCellSize);
    const std::int32_t z1 = std::int32_t(std::max(za, zb) / kFineCellSize);
    for (std::int32_t cz = z0; cz <= z1; ++cz) {
      Vector4 h;
      if (!stage.IntersectCell(&h, origin, end, cx, cz)) continue;
      const float d = (h.x - origin.x) * (h.x - origin.x) + (h.z - origin.z) * (h.z - origin.z);
      if (d < best) {
        best = d;
        *hit = h;
        found = true;
      }
    }
  }
  return found;
}

void RunPick(benchmark::State& state, const PickCase& c) {
  Vector4 hit{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        PickGroundAtScreen(c.view, PickBenchStage().stage, c.pixel.x, c.pixel.y, &hit));
  }
  state.counters["x"] = hit.x;
}

void RunWorldToScreen(benchmark::State& state, const PickCase& c) {
  for (auto _ : state) benchmark::DoNotOptimize(WorldToScreen(c.view, c.ground));
}

void RunBruteForce(benchmark::State& state, const PickCase& c) {
  Vector4 origin;
  Vector4 direction;
  ScreenPointToRay(c.camera, float(c.pixel.x), float(c.pixel.y), 1920.0f, 1080.0f, &origin,
                   &direction);
  Vector4 hit{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(BruteForcePick(PickBenchStage().stage, origin, direction, &hit));
  }
  state.counters["x"] = hit.x;
}

void BM_PickGroundAtScreenCentre(benchmark::State& state) {
  PickCase c(OpeningCamera());
  PickCentre(&c);
  RunPick(state, c);
}
BENCHMARK(BM_PickGroundAtScreenCentre)->Unit(benchmark::kMicrosecond);

void BM_WorldToScreenCentre(benchmark::State& state) {
  PickCase c(OpeningCamera());
  PickCentre(&c);
  RunWorldToScreen(state, c);
}
BENCHMARK(BM_WorldToScreenCentre)->Unit(benchmark::kMicrosecond);

void BM_BruteForcePickCentre(benchmark::State& state) {
  PickCase c(OpeningCamera());
  PickCentre(&c);
  RunBruteForce(state, c);
}
BENCHMARK(BM_BruteForcePickCentre)->Unit(benchmark::kMicrosecond);

void BM_PickGroundAtScreenGrazing(benchmark::State& state) {
  PickCase c(GrazingCamera());
  PickGrazing(&c);
  RunPick(state, c);
}
BENCHMARK(BM_PickGroundAtScreenGrazing)->Unit(benchmark::kMicrosecond);

void BM_WorldToScreenGrazing(benchmark::State& state) {
  PickCase c(GrazingCamera());
  PickGrazing(&c);
  RunWorldToScreen(state, c);
}
BENCHMARK(BM_WorldToScreenGrazing)->Unit(benchmark::kMicrosecond);

void BM_BruteForcePickGrazing(benchmark::State& state) {
  PickCase c(GrazingCamera());
  PickGrazing(&c);
  RunBruteForce(state, c);
}
BENCHMARK(BM_BruteForcePickGrazing)->Unit(benchmark::kMicrosecond);

}  // namespace
