// The particle cloud of the map: one update of 500 particles (target within 50 us) and the
// fill of a display list with them (target within 150 us), each beside a plain loop over the
// same particles that moves or copies them without the cloud's work.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/gfx/texture.h"
#include "engine/scenery/cloud_display_list.h"
#include "engine/scenery/cloud_particle_object.h"
#include "engine/scenery/cloud_particle_texture.h"
#include "fixtures/gfx/device_host.h"

namespace cloud_bench {

using namespace obgl;

constexpr uint32_t kParticles = 500;

// The map's cloud: 500 particles on 2 x 2 pieces, half of them visible, in a slow wind.
struct MapCloud {
  MapCloud() {
    context = host.Device()->CreateTexContext(1, 1, 0);
    pieces = CCloudParticleTexture::CreateGrid(context, 2, 2, &host.Heap());
    cloud = CCloudParticleObject::Create(&host.Heap(), kParticles, pieces);
    list = CCloudDisplayList::Create(1000, 3, kStreamUsageDynamic, host.Device(), &host.Heap());
    if (!cloud) return;
    S_CLOUD_SHAPE shape;
    shape.innerRadius = 1000.0f;
    shape.outerRadius = 2000.0f;
    shape.domeRadius = 5000.0f;
    shape.fadeTime = 0.01f;
    shape.quadScale = 0.5f;
    cloud->Reset(3000.0f, shape);
    cloud->SetLiveFraction(0.5f, &shape);
    cloud->SetWind(20.0f, 5.0f);
    cloud->SetStretch(0.5f);
    cloud->SetFadeRate(3.3333335f);
    camera.viewProjection(0, 0) = camera.viewProjection(1, 1) = 1.0e-4f;
    camera.viewProjection(2, 2) = 1.0e-4f;
    camera.viewProjection(3, 2) = 0.5f;
  }
  ~MapCloud() {
    if (list) list->Release();
    if (cloud) cloud->Release();
    if (pieces) pieces->Release();
    if (context) context->Release();
  }
  bool Ok() const { return cloud && list && pieces; }

  fixtures::RecordingDeviceHost host;
  CDX9TexContext* context = nullptr;
  CCloudParticleTexture* pieces = nullptr;
  CCloudParticleObject* cloud = nullptr;
  CCloudDisplayList* list = nullptr;
  S_CLOUD_CAMERA camera;
};

void BM_CloudUpdate(benchmark::State& state) {
  MapCloud m;
  if (!m.Ok()) {
    state.SkipWithError("no cloud");
    return;
  }
  for (auto _ : state) {
    m.cloud->Update(1.0f / 30.0f);
    benchmark::DoNotOptimize(m.cloud->LiveCount());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kParticles);
}
BENCHMARK(BM_CloudUpdate)->Unit(benchmark::kMicrosecond);

// The baseline: every particle drifts by the wind, nothing else.
void BM_CloudUpdatePlainLoop(benchmark::State& state) {
  MapCloud m;
  if (!m.Ok()) {
    state.SkipWithError("no cloud");
    return;
  }
  for (auto _ : state) {
    S_CLOUD_PARTICLE* p = m.cloud->Particles();
    for (uint32_t i = 0; i < kParticles; ++i) {
      p[i].position[0] += 20.0f / 30.0f;
      p[i].position[1] += 5.0f / 30.0f;
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kParticles);
}
BENCHMARK(BM_CloudUpdatePlainLoop)->Unit(benchmark::kMicrosecond);

void BM_CloudDisplayListFill(benchmark::State& state) {
  MapCloud m;
  if (!m.Ok()) {
    state.SkipWithError("no cloud");
    return;
  }
  uint32_t quads = 0;
  for (auto _ : state) {
    m.list->Begin(m.camera);
    quads = m.list->AddObject(*m.cloud, false);
    m.list->End();
  }
  if (quads == 0) state.SkipWithError("no quad was written");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kParticles);
}
BENCHMARK(BM_CloudDisplayListFill)->Unit(benchmark::kMicrosecond);

// The baseline: the same lock and unlock, and four vertices a particle copied from it.
void BM_CloudDisplayListPlainLoop(benchmark::State& state) {
  MapCloud m;
  if (!m.Ok()) {
    state.SkipWithError("no cloud");
    return;
  }
  for (auto _ : state) {
    m.list->Begin(m.camera);
    S_CLOUD_VERTEX* out = m.list->Reserve(kParticles, m.pieces);
    const S_CLOUD_PARTICLE* p = m.cloud->Particles();
    for (uint32_t i = 0; out && i < kParticles; ++i) {
      for (uint32_t k = 0; k < 4; ++k) {
        S_CLOUD_VERTEX& v = out[4 * i + k];
        v.position[0] = p[i].position[0];
        v.position[1] = 0.0f;
        v.position[2] = p[i].position[1];
        std::memcpy(v.normal, p[i].cornerOffsets, sizeof(v.normal));
      }
    }
    m.list->Commit(kParticles);
    m.list->End();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kParticles);
}
BENCHMARK(BM_CloudDisplayListPlainLoop)->Unit(benchmark::kMicrosecond);

}  // namespace cloud_bench
