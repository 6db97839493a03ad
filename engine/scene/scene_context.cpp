// Scene contexts: light storage and how a context's lights enter a light set.
#include "engine/scene/scene_context.h"

#include <algorithm>
#include <new>

#include "engine/model/model_memory.h"
#include "engine/shaders/shader_state_manager.h"

namespace obgl {

namespace {

// Where one kind's count sits in a packed word. The word 0x1234 holds 4 directional, 3 point, 2
// spot and 1 hemisphere light, with the ambient bit clear.
struct KindField {
  uint32_t shift;
  uint32_t mask;
};
// Indexed by LightKind, so the rows must keep the order of that enum and agree with
// PackContextWord.
constexpr KindField kKindFields[kLightKindCount] = {{0, 15}, {4, 15}, {8, 15}, {12, 7}};

constexpr size_t LightDataBytes(size_t bytes) { return (bytes + 15) & ~size_t{15}; }

}  // namespace

uint32_t CSceneContext::Field(uint32_t word, LightKind kind) {
  const KindField& f = kKindFields[static_cast<uint32_t>(kind)];
  return word >> f.shift & f.mask;
}

CSceneContext::CSceneContext(IMemoryAllocator* allocator, Vector4* data, uint32_t capacity)
    : allocator_(allocator), data_(data), capacity_(capacity) {
  // Cuts the data area into one array per kind, in enum order, with the ambient colour last. The
  // sizes must add up to what Create allocated. A kind without capacity gets a pointer to the next
  // array's start, which is harmless because its count stays 0.
  Vector4* at = data;
  for (uint32_t k = 0; k < kLightKindCount; ++k) {
    lights_[k] = at;
    at += Field(capacity, static_cast<LightKind>(k)) * kLightRecordVectors[k];
  }
  if (capacity & kContextAmbientBit) ambient_ = at;
}

CSceneContext* CSceneContext::Create(uint32_t capacityWord, IMemoryAllocator* allocator) {
  allocator = ResolveModelAllocator(allocator);
  if (!allocator) return nullptr;
  size_t vectors = (capacityWord & kContextAmbientBit) ? 1 : 0;
  for (uint32_t k = 0; k < kLightKindCount; ++k)
    vectors += Field(capacityWord, static_cast<LightKind>(k)) * kLightRecordVectors[k];
  const size_t dataBytes = LightDataBytes(vectors * sizeof(Vector4));
  void* block = allocator->AllocateZeroed(dataBytes + sizeof(CSceneContext), kModelAllocationTag);
  if (!block) return nullptr;
  auto* data = static_cast<Vector4*>(block);
  // The context is built behind its light data in the same block, at an offset rounded up to a
  // multiple of 16.
  auto* context =
      new (static_cast<uint8_t*>(block) + dataBytes) CSceneContext(allocator, data, capacityWord);
  context->SetRefCount(1);
  return context;
}

void CSceneContext::Destroy() {
  IMemoryAllocator* allocator = allocator_;
  // The allocation starts at the light data, not at `this`, so `data_` is the pointer to free, and
  // it is saved before the destructor runs.
  void* block = data_;
  this->~CSceneContext();
  allocator->Free(block);
}

void CSceneContext::SetLights(LightKind kind, uint32_t count, const Vector4* records) {
  const uint32_t k = static_cast<uint32_t>(kind);
  // Clamping to the capacity protects the neighbouring array and keeps the number within its bit
  // field: 6 records for a capacity of 4 store 4. Null records set the count to 0.
  const uint32_t n = records ? std::min(count, GetCapacity(kind)) : 0;
  std::copy(records, records + n * kLightRecordVectors[k], lights_[k]);
  const KindField& f = kKindFields[k];
  // Only this kind's field changes. A light set already described from this context keeps its old
  // count until the context is applied again.
  active_ = (active_ & ~(f.mask << f.shift)) | n << f.shift;
}

void CSceneContext::SetAmbient(const Vector4& colour) {
  if (!ambient_) return;
  *ambient_ = colour;
  // The bit is set only when storage exists, so HasAmbient being true guarantees that `ambient_`
  // may be dereferenced.
  active_ |= kContextAmbientBit;
}

void CSceneContext::SetKind(uint32_t kind) {
  // Keeps bits 0 to 24, the counts and the ambient bit, and replaces the seven bits above them.
  active_ = (active_ & ((1u << kContextKindShift) - 1)) | kind << kContextKindShift;
}

const Vector4* CSceneContext::GetLights(LightKind kind) const {
  return lights_[static_cast<uint32_t>(kind)];
}

void CSceneContext::DescribeLights(S_SCENE_LIGHT_SET& lights) const {
  for (uint32_t k = 0; k < kLightKindCount; ++k) {
    lights.counts[k] = static_cast<int32_t>(GetCount(static_cast<LightKind>(k)));
    lights.lights[k] = lights_[k];
  }
  lights.ambient = HasAmbient() ? *ambient_ : Vector4{};
}

void CSceneContext::ApplyInPlaceOf(S_SCENE_LIGHT_SET& lights, CShaderStateManager& manager,
                                   const CSceneContext& previous) const {
  for (uint32_t k = 0; k < kLightKindCount; ++k) {
    const auto kind = static_cast<LightKind>(k);
    const uint32_t count = GetCount(kind);
    // A kind is skipped only if neither context uses it. If the previous one had 3 point lights
    // and this one has none, the update with count 0 still has to go out to switch them off.
    if (count + previous.GetCount(kind) == 0) continue;
    lights.lights[k] = lights_[k];
    lights.counts[k] = static_cast<int32_t>(count);
    manager.UpdateLights(kind, 0, count);
  }
  if (HasAmbient() || previous.HasAmbient()) {
    lights.ambient = HasAmbient() ? *ambient_ : Vector4{};
    manager.SetAmbientLight(lights.ambient);
  }
}

void CSceneContext::AddLights(S_SCENE_LIGHT_SET& lights, CShaderStateManager& manager) const {
  for (uint32_t k = 0; k < kLightKindCount; ++k) {
    const auto kind = static_cast<LightKind>(k);
    // Extra lights go to the manager alone; the light set's arrays and counts go on describing the
    // base context.
    if (const uint32_t count = GetCount(kind)) manager.SetExtraLights(kind, count, lights_[k]);
  }
  if (!HasAmbient()) return;
  lights.ambient.x += ambient_->x;
  lights.ambient.y += ambient_->y;
  lights.ambient.z += ambient_->z;
  lights.ambient.w += ambient_->w;
  manager.SetAmbientLight(lights.ambient);
}

void CSceneContext::RemoveLights(S_SCENE_LIGHT_SET& lights, CShaderStateManager& manager,
                                 const CSceneContext& base) const {
  for (uint32_t k = 0; k < kLightKindCount; ++k) {
    const auto kind = static_cast<LightKind>(k);
    if (GetCount(kind)) manager.SetExtraLights(kind, 0, nullptr);
  }
  if (!HasAmbient()) return;
  // The ambient colour is taken afresh from the base instead of subtracting what was added, so no
  // rounding error builds up over repeated switches.
  lights.ambient = base.HasAmbient() ? *base.GetAmbient() : Vector4{};
  manager.SetAmbientLight(lights.ambient);
}

}  // namespace obgl
