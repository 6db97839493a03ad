// Fuzz target: particle effect files ("XF1G") as the map and the battle play them. The input is
// the file, read by the effect system (with a work heap, where the element pools take their
// heaps) into a prototype on a heap of the map effect arena's size; an accepted one is copied as a
// player copies it, placed, rewound, stepped through its start, a long frame and its fading, and
// submitted to a display list every frame. The work heap's blocks stay sound every frame, prototype
// and copy give back every block and runtime handle they took, and the work heap ends as empty as
// it began.
#include <cstdlib>

#include "engine/core/input_stream.h"
#include "engine/effect/effect_display_list.h"
#include "engine/effect/effect_object.h"
#include "engine/effect/effect_runtime_handles.h"
#include "engine/effect/effect_system.h"
#include "engine/effect/effect_work_heap.h"
#include "fixtures/effect/mesh_effect_files.h"
#include "fixtures/effect/moving_effect_files.h"
#include "fixtures/effect/sprite_effect_files.h"
#include "fixtures/effect/xf1g_writer.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/map/map_effect_data.h"
#include "fuzz/targets/fuzz_device.h"
#include "fuzz/targets/fuzz_target.h"
#include "game/map/stage/map_effect_manager.h"

namespace hzfuzz {
namespace {

struct ParticleEffectFuzzStage {
  obgl::CEffectSystem* system = nullptr;
  obgl::CDX9EffectDisplayList* list = nullptr;
};

// What the effects take memory from: the heap as large as the map's effect arena, so that a
// pool the game's arena cannot hold is refused here too.
fixtures::HeapAllocator& ParticleEffectHeap() {
  static fixtures::HeapAllocator* heap = [] {
    auto* made = new fixtures::HeapAllocator;
    made->LimitLiveBytes(kMapEffectArenaBytes);
    return made;
  }();
  return *heap;
}

// The system and display list live as long as the process: the engine keeps one particle
// manager table per live system, and a fresh one per input would hide what a long-lived
// system accumulates.
const ParticleEffectFuzzStage& ParticleEffectStage() {
  static const ParticleEffectFuzzStage stage = [] {
    ParticleEffectFuzzStage made;
    obgl::CDX9GraphicsDevice* device = FuzzDevice();
    if (device == nullptr) return made;
    const obgl::S_EFFECT_SYSTEM_PARAMS params{obgl::kStageEffectWorkHeapBytes};
    made.system = obgl::CEffectSystem::Create(device, &params, &FuzzHeap());
    if (made.system != nullptr)
      made.list = made.system->CreateDisplayList(8, 256, 2, &FuzzHeap(), 0);
    return made;
  }();
  return stage;
}

void SubmitParticleEffectFrame(const ParticleEffectFuzzStage& stage, obgl::CEffectObject* effect) {
  if (stage.list == nullptr) return;
  const obgl::CCamera& camera = stage.system->Camera();
  if (stage.system->BeginFrame(1, stage.list, &camera, nullptr, nullptr) == nullptr) return;
  stage.list->SubmitEffectObject(effect);
  stage.list->End(nullptr);
  stage.list->Clear();
}

// The pools live in the work heap beside its block nodes: a particle written past its record
// would break a node, which the heap's own check finds.
void CheckParticleEffectHeap(const ParticleEffectFuzzStage& stage) {
  if (!obgl::IsValidHeap(stage.system->WorkHeap())) std::abort();
}

void PlayParticleEffect(const ParticleEffectFuzzStage& stage, obgl::CEffectObject* effect) {
  Matrix44 place = IdentityMatrix44();
  place.m[3][0] = 4.0f;
  place.m[3][2] = 6.0f;
  effect->SetMatrix(place);
  effect->Rewind();
  effect->Rearm();
  effect->SetVisible(true);
  // The frames of a map placement shown in full swing, then a long frame (a stall of the
  // game), then the fading of an ending effect.
  for (const float dt : {0.0f, 0.1f, 0.1f, 0.1f, 1.0f / 30.0f, 2.5f, 0.1f}) {
    effect->Step(dt);
    SubmitParticleEffectFrame(stage, effect);
    CheckParticleEffectHeap(stage);
  }
  effect->StopEmitting();
  for (int i = 0; i < 3; ++i) {
    effect->Step(0.5f);
    SubmitParticleEffectFrame(stage, effect);
    CheckParticleEffectHeap(stage);
  }
  effect->LiveParticleCount();
  effect->IsDone();
}

}  // namespace

bool RunParticleEffectInput(std::span<const uint8_t> input) {
  const ParticleEffectFuzzStage& stage = ParticleEffectStage();
  if (stage.system == nullptr) return false;
  obgl::CByteArrayInputStream stream;
  if (!stream.Open(input.data(), 0, static_cast<uint32_t>(input.size()))) return false;
  fixtures::HeapAllocator& heap = ParticleEffectHeap();
  const int blocks = heap.GetAllocatedBlockCount();
  const uint32_t heapUsed = stage.system->WorkHeapUsed();
  const uint32_t handles = obgl::CEffectRuntimeHandles::Instance().Count();
  obgl::CEffectObject* prototype = stage.system->CreateEffectObject(stream, nullptr, &heap);
  if (prototype != nullptr) {
    obgl::CEffectObject* copy = stage.system->Instantiate(*prototype, &heap);
    if (copy != nullptr) {
      PlayParticleEffect(stage, copy);
      copy->Release();
    }
    prototype->Release();
  }
  // A load, accepted or not, leaves nothing behind.
  if (heap.GetAllocatedBlockCount() != blocks) std::abort();
  if (stage.system->WorkHeapUsed() != heapUsed) std::abort();
  if (obgl::CEffectRuntimeHandles::Instance().Count() != handles) std::abort();
  return prototype != nullptr;
}

std::vector<FuzzBytes> ParticleEffectSeeds() {
  fixtures::Xf1gFile timed;
  timed.containers = {fixtures::SpriteContainer(0.0f, 2.0f), fixtures::SpriteContainer(0.5f, -1)};
  return {fixtures::RedSpriteEffectFile(),    fixtures::AdditiveRedSpriteEffectFile(),
          fixtures::MovingSpriteEffectFile(), fixtures::TrailEffectFile(4),
          fixtures::TrailEffectFile(5),       fixtures::TrailEffectFile(6),
          fixtures::MeshEffectFile(),         fixtures::MapEffectFile(0),
          fixtures::MapEffectFile(1),         fixtures::MapEffectFile(2),
          fixtures::WriteXf1g(timed)};
}

}  // namespace hzfuzz
