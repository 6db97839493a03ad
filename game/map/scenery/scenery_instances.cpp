/*
 * Each scenery object's model instances live in a run of slots in one shared pool, and this code
 * fills and frees those runs. Creation publishes the pool for a stage. From then on
 * SceneryEntry::Rebuild asks a generator for descriptions, gives back the entry's old run, finds a
 * new one and writes the slots. A slot's type alone says whether it is in use, so freeing only
 * overwrites the type. The per-kind radii are a separate process-wide table, filled from model
 * bounds.
 */
#include "game/map/scenery/scenery_instances.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/math/transform_math.h"
#include "game/map/render/scenery_model_library.h"
#include "game/map/scenery/town_generators.h"

namespace {

constexpr float kSceneryDefaultKindRadius = 0.625f;

// The process-wide pool, made on the first creation and kept to the program's end, and
// whether a stage has it published.
std::unique_ptr<CSceneryInstancePool>& SceneryPoolStorage() {
  static std::unique_ptr<CSceneryInstancePool> pool;
  return pool;
}
// Returns the pointer by reference so that creation and destruction can change it. It is separate
// from the owning pointer because the pool's memory outlives a stage and is reused by the next
// one.
CSceneryInstancePool*& PublishedSceneryPool() {
  static CSceneryInstancePool* published = nullptr;
  return published;
}

std::array<float, kSceneryKindCount>& SceneryKindRadiusTable() {
  static std::array<float, kSceneryKindCount> radii = [] {
    std::array<float, kSceneryKindCount> r{};
    r.fill(kSceneryDefaultKindRadius);
    return r;
  }();
  return radii;
}

}  // namespace

// A description type of -1 narrows to 0xFFFF, which is kSceneryNoType, so such a slot still reads
// as free. The world matrix keeps its old content until ComputeWorld runs.
void SceneryInstance::Init(const SceneryInstanceDesc& desc) {
  type = static_cast<std::uint16_t>(desc.type);
  tint = kSceneryNoTint;
  x = desc.x;
  y = desc.y;
  z = desc.z;
  rotation = desc.rotation;
  scale = desc.scale;
}

void SceneryInstance::ComputeWorld() {
  obgl::MatrixFromEuler(&world, Vector4{scale, scale, scale, 1.0f},
                        Vector4{0.0f, rotation, 0.0f, 0.0f}, Vector4{x, y + 0.01f, z, 1.0f});
}

Quad2 SceneryInstance::GetFootprint(const SceneryTypeBounds& bounds) const {
  Vec3 min{0.0f, 0.0f, 0.0f};
  Vec3 max{0.0f, 0.0f, 0.0f};
  // The result of bounds is ignored: when it reports no box and leaves min and max at zero, all
  // four corners collapse onto (x, z).
  if (IsUsed() && bounds) bounds(type, min, max);
  return ScaledRotatedRectCorners({min.x, min.z}, {max.x, max.z}, {x, z}, rotation, scale);
}

bool CreateSceneryInstancePool(const SceneryPoolSetup& setup) {
  if (PublishedSceneryPool() != nullptr) return false;
  std::unique_ptr<CSceneryInstancePool>& pool = SceneryPoolStorage();
  if (!pool) pool = std::make_unique<CSceneryInstancePool>();
  // A reused pool is emptied before it is published, so no caller of SceneryInstancePool sees
  // slots from an earlier stage.
  pool->Clear();
  pool->setup_ = setup;
  PublishedSceneryPool() = pool.get();
  return true;
}

void DestroySceneryInstancePool() {
  CSceneryInstancePool*& published = PublishedSceneryPool();
  if (published == nullptr) return;
  published->Clear();
  published = nullptr;
}

CSceneryInstancePool* SceneryInstancePool() { return PublishedSceneryPool(); }

// First fit in one linear pass, where a used slot resets the run. With slots 0, 1 and 3 used and n
// = 2, slot 2 starts a run that slot 3 breaks, then slots 4 and 5 complete one and the answer is
// 4.
std::uint32_t CSceneryInstancePool::FindFreeRun(std::uint32_t n) const {
  if (n == 0 || n > kSceneryInstanceCapacity) return kSceneryNoFreeRun;
  std::uint32_t runStart = 0;
  std::uint32_t runLength = 0;
  for (std::uint32_t i = 0; i < kSceneryInstanceCapacity; ++i) {
    if (slots_[i].IsUsed()) {
      runLength = 0;
      continue;
    }
    if (runLength == 0) runStart = i;
    if (++runLength == n) return runStart;
  }
  return kSceneryNoFreeRun;
}

void CSceneryInstancePool::FreeRun(std::uint32_t start, std::uint32_t n) {
  for (std::uint32_t i = 0; i < n; ++i) {
    // The sum is taken in 64 bits so that a large start cannot wrap round and free slots at the
    // front of the pool.
    const std::uint64_t slot = static_cast<std::uint64_t>(start) + i;
    if (slot >= kSceneryInstanceCapacity) break;
    slots_[slot].type = kSceneryNoType;
  }
}

void CSceneryInstancePool::Clear() {
  for (SceneryInstance& slot : slots_) {
    if (slot.IsUsed()) slot.type = kSceneryNoType;
  }
}

SceneryInstance* CSceneryInstancePool::Slot(std::uint32_t index) {
  return index < kSceneryInstanceCapacity ? &slots_[index] : nullptr;
}

const SceneryInstance* CSceneryInstancePool::Slot(std::uint32_t index) const {
  return index < kSceneryInstanceCapacity ? &slots_[index] : nullptr;
}

std::uint32_t CSceneryInstancePool::FreeSlotCount() const {
  return static_cast<std::uint32_t>(std::count_if(
      slots_.begin(), slots_.end(), [](const SceneryInstance& slot) { return !slot.IsUsed(); }));
}

// Mode 0 gives each kind its own models, while modes 1 to 3 give one shared pair for every kind.
// Kind 10 in mode 0 has base 2 x 7 = 14, so detail 0 gives 14 and detail 1 gives 15; kind 47
// starts at 433 + 4 = 437.
std::int32_t SceneryKindToType(std::uint32_t kind, std::uint32_t /*variant*/,
                               std::uint32_t /*level*/, std::uint32_t detail, std::uint32_t mode) {
  if (kind >= kSceneryKindCount) return -1;
  // 192 and 193 are one model for both levels.
  const std::uint32_t secondModel = (kind == 55 || kind == 56) ? 0 : 1;
  std::int32_t base = -1;
  switch (mode) {
    case 0:
      if (kind >= 3 && kind <= 44) {
        base = static_cast<std::int32_t>(2 * (kind - 3));
      } else if (kind >= 45 && kind <= 53) {
        base = static_cast<std::int32_t>(433 + 2 * (kind - 45));
      } else if (kind == 54) {
        base = 172;
      } else if (kind == 55) {
        base = 192;
      } else if (kind == 56) {
        base = 193;
      }
      break;
    case 1:
      base = 216;
      break;
    case 2:
      base = 218;
      break;
    case 3:
      base = 220;
      break;
    default:
      break;
  }
  if (base < 0) return -1;
  // Any detail above 1 still picks the second model, and kinds 55 and 56 add nothing in any mode.
  return base + static_cast<std::int32_t>(std::min(secondModel, detail));
}

std::uint32_t GenerateSingleInstance(const SceneryEntry& entry, std::span<SceneryInstanceDesc> out,
                                     std::uint32_t detail, std::uint32_t /*param*/) {
  if (out.empty()) return 0;
  SceneryInstanceDesc& desc = out[0];
  desc.type = SceneryKindToType(entry.kind, entry.variant, entry.level, detail, entry.mode);
  desc.x = entry.x;
  desc.y = entry.y;
  desc.z = entry.z;
  desc.rotation = entry.RotationRadians();
  // The entry's scale is in percent: 100 becomes 1.0.
  desc.scale = static_cast<float>(entry.scale) * 0.01f;
  return 1;
}

std::uint8_t SceneryInstanceTint(std::uint8_t flags, std::uint32_t type) {
  if ((flags & kSceneryFlagTint5) != 0) return 5;
  std::uint8_t requested = kSceneryNoTint;
  // The lowest request bit wins: with bits 1 and 3 both set the tint is 1. On a type that is no
  // house the request is dropped and the dark flag decides.
  for (std::uint8_t tint = 1; tint <= 4; ++tint) {
    if ((flags & (1u << tint)) != 0) {
      requested = tint;
      break;
    }
  }
  if (requested != kSceneryNoTint && IsHouseModelType(type)) return requested;
  return (flags & kSceneryFlagDark) != 0 ? 0 : kSceneryNoTint;
}

// The entry's firstInstance and instanceCount always describe slots it owns, or kSceneryNoRun and
// 0. Every path frees the old run before a new one is recorded, so no slot is left behind without
// an owner.
void SceneryEntry::Rebuild() {
  CSceneryInstancePool* pool = SceneryInstancePool();
  const auto freeRun = [&] {
    if (instanceCount > 0 && pool != nullptr) pool->FreeRun(firstInstance, instanceCount);
    instanceCount = 0;
    firstInstance = kSceneryNoRun;
  };
  // The hidden and not-yet-built detail states, 254 and 255, also end here and leave the entry
  // without slots.
  if (detailState >= 2 || pool == nullptr) {
    // Level 2 is no model: town blocks are impostors then.
    freeRun();
    return;
  }
  const std::uint32_t detail = detailState;
  std::array<SceneryInstanceDesc, kSceneryRunCapacity> buffer{};
  std::uint32_t n = 0;
  switch (kind) {
    case 1:
      n = GenerateTownBlock(*this, buffer, detail, param, TownStyle::kA);
      break;
    case 2:
      n = GenerateTownBlock(*this, buffer, detail, param, TownStyle::kB);
      break;
    case 54:
      n = GenerateRow(*this, buffer, detail, param);
      break;
    default:
      n = GenerateSingleInstance(*this, buffer, detail, param);
      break;
  }
  // Freed before the search so that the entry's own slots can be taken again, which matters when
  // the pool is nearly full.
  freeRun();
  // A slot of no model counts as free, so it must not be part of a run: another object
  // could take it and this one's next rebuild would free it under that one.
  const auto validEnd = std::remove_if(
      buffer.begin(), buffer.begin() + std::min<std::uint32_t>(n, buffer.size()),
      [](const SceneryInstanceDesc& desc) {
        return desc.type < 0 || !IsStageModelTypeValid(static_cast<std::uint32_t>(desc.type));
      });
  // The valid descriptions keep their order and close up: 12 generated with 2 invalid leaves a run
  // of 10.
  n = static_cast<std::uint32_t>(validEnd - buffer.begin());
  const std::uint32_t start = pool->FindFreeRun(n);
  // Catches kSceneryNoFreeRun, which lies above the capacity and is also the answer for n = 0. The
  // entry then stays without instances until another rebuild.
  if (start >= kSceneryInstanceCapacity) return;
  for (std::uint32_t i = 0; i < n; ++i) {
    SceneryInstance& slot = *pool->Slot(start + i);
    slot.Init(buffer[i]);
    // Set after Init, which resets the tint and supplies the type that the house test needs.
    slot.tint = SceneryInstanceTint(flags, slot.type);
  }
  firstInstance = static_cast<std::uint16_t>(start);
  instanceCount = static_cast<std::uint8_t>(n);
}

// The returned function holds a reference to the library. When a type has no bounds it leaves min
// and max untouched, which GetFootprint relies on.
SceneryTypeBounds SceneryLibraryBounds(const CMapSceneryModelLibrary& library) {
  return [&library](std::uint32_t type, Vec3& min, Vec3& max) {
    const SceneryModelBounds* bounds = library.ModelBounds(type);
    if (bounds == nullptr) return false;
    min = {bounds->minimum.x, bounds->minimum.y, bounds->minimum.z};
    max = {bounds->maximum.x, bounds->maximum.y, bounds->maximum.z};
    return true;
  };
}

void InitSceneryKindRadii(const SceneryTypeBounds& bounds) {
  std::array<float, kSceneryKindCount>& radii = SceneryKindRadiusTable();
  // Refilled on each call so that a kind without bounds in the new table does not keep a radius
  // from the previous one.
  radii.fill(kSceneryDefaultKindRadius);
  if (!bounds) return;
  for (std::uint32_t kind = 3; kind <= 44; ++kind) {
    // Detail 0 in mode 0, so kinds 3 to 44 ask for types 0, 2, 4 up to 82 and the result is never
    // -1.
    const std::int32_t type = SceneryKindToType(kind, 0, 0, 0, 0);
    Vec3 min{0.0f, 0.0f, 0.0f};
    Vec3 max{0.0f, 0.0f, 0.0f};
    if (!bounds(static_cast<std::uint32_t>(type), min, max)) continue;
    const float hx = (max.x - min.x) / 2.0f;
    const float hz = (max.z - min.z) / 2.0f;
    // A box 1.2 by 1.6 on the ground gives half extents 0.6 and 0.8 and so a radius of 1.0.
    radii[kind] = std::sqrt(hx * hx + hz * hz);
  }
}

float SceneryKindRadius(std::uint32_t kind) {
  return kind < kSceneryKindCount ? SceneryKindRadiusTable()[kind] : kSceneryDefaultKindRadius;
}
