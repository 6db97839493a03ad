/*
 * Runs an effect object's containers again for each instance that passes the view test. One buffer
 * carries everything: Submit fills the gap between the instance matrices and the group records,
 * first with sorted visibility records, then with wrapped commands. Groups and their instances
 * have to be added before Submit to be drawn by it. Submit hands this object to the containers as
 * their engine, so their draws come back through Register while current_ names the instance.
 */
#include "engine/effect/effect_duplicator.h"

#include <cmath>
#include <cstring>
#include <new>

#include "engine/core/system.h"
#include "engine/effect/effect_camera.h"
#include "engine/effect/effect_display_list.h"
#include "engine/effect/effect_draw_commands.h"
#include "engine/effect/effect_object.h"

namespace obgl {

namespace {

// A visible instance, sorted near to far in the free space during Submit.
struct S_DUP_VISIBLE {
  // Absolute clip-space w of the instance's centre, the sort key.
  float depth = 0.0f;
  int32_t group = 0;
  const Matrix44* matrix = nullptr;
};
static_assert(sizeof(S_DUP_VISIBLE) == 16);

// Rounded up to 64 so the buffer behind the object keeps the 64-byte alignment of the block.
constexpr size_t kDupHeaderBytes = (sizeof(CEffectDuplicator) + 63) & ~size_t(63);
constexpr uint32_t kWrappedBytes = sizeof(S_EFFECT_TRANSFORMED_CMD);

// (x, y, z, 1) x m.
Vector4 DupTransformPoint(const Vector4& p, const Matrix44& m) {
  Vector4 r;
  r.x = p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0];
  r.y = p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1];
  r.z = p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2];
  r.w = p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + m.m[3][3];
  return r;
}

}  // namespace

CEffectDuplicator::CEffectDuplicator(IMemoryAllocator* allocator, uint8_t* buffer, uint32_t length)
    : CEffectDuplicatorBase(allocator, buffer, length) {}

// Object and buffer share one allocation, and the caller receives the first reference.
CEffectDuplicator* CEffectDuplicator::Create(IMemoryAllocator* allocator, uint32_t bufferSize) {
  if (bufferSize == 0) return nullptr;
  if (allocator == nullptr && CDX9System::Get() != nullptr)
    allocator = CDX9System::Get()->GetDefaultAllocator();
  if (allocator == nullptr) return nullptr;
  auto* block = static_cast<uint8_t*>(
      allocator->AllocateAlignedZeroed(kDupHeaderBytes + bufferSize, 64, kEffectDupAllocationTag));
  if (block == nullptr) return nullptr;
  auto* duplicator = new (block) CEffectDuplicator(allocator, block + kDupHeaderBytes, bufferSize);
  duplicator->SetRefCount(1);
  return duplicator;
}

CEffectDuplicator* CEffectDuplicator::CreateFor(IMemoryAllocator* allocator, uint32_t groups,
                                                uint32_t instances, uint32_t commands) {
  // With 8-byte pointers a wrapped command takes 24 bytes, so 100 commands add 1200 bytes to the
  // 1200 that GetBufferSize already counts.
  return Create(allocator,
                GetBufferSize(groups, instances, commands) + commands * (kWrappedBytes - 12));
}

int32_t CEffectDuplicator::AddGroup(CEffectObject* effect, uint32_t instanceCapacity,
                                    float radius) {
  if (effect == nullptr || instanceCapacity == 0 || instanceCapacity > 0xFFFF) return -1;
  for (uint32_t slot = 0; slot < kMaxGroups; ++slot) {
    if (effects_[slot] != nullptr) continue;
    // The slot number doubles as the entry's key, and the slot is claimed only once the entry
    // exists, so a full buffer leaves it free.
    if (AddEntry(static_cast<int32_t>(slot), instanceCapacity, radius) == nullptr) return -1;
    effects_[slot] = effect;
    return static_cast<int32_t>(slot);
  }
  return -1;
}

S_EFFECT_DUP_ENTRY* CEffectDuplicator::Group(int32_t group) {
  if (group < 0 || group >= static_cast<int32_t>(kMaxGroups) || effects_[size_t(group)] == nullptr)
    return nullptr;
  return FindEntry(group);
}

bool CEffectDuplicator::AddInstance(int32_t group, const Matrix44& matrix, float alpha) {
  S_EFFECT_DUP_ENTRY* entry = Group(group);
  if (entry == nullptr || entry->used >= entry->capacity) return false;
  Matrix44 m = matrix;
  // The alpha travels inside the copied matrix, replacing whatever the caller had at row 1, column
  // 3. Its 2^-112 scale keeps it negligible when points are transformed.
  SetTransformAlphaFactor(&m, alpha);
  std::memcpy(Blocks(*entry) + size_t(entry->used) * kEffectDupBlockBytes, &m, sizeof(m));
  ++entry->used;
  return true;
}

CEffectObject* CEffectDuplicator::GetEffect(int32_t group) const {
  return group >= 0 && group < static_cast<int32_t>(kMaxGroups) ? effects_[size_t(group)] : nullptr;
}

Matrix44* CEffectDuplicator::GetInstanceMatrix(int32_t group, uint32_t index) {
  S_EFFECT_DUP_ENTRY* entry = Group(group);
  // Bounded by capacity, not by the used count, so a slot that AddInstance has not filled yet can
  // be returned. Writing a whole matrix through the pointer also replaces the alpha factor.
  if (entry == nullptr || index >= entry->capacity) return nullptr;
  return reinterpret_cast<Matrix44*>(Blocks(*entry) + size_t(index) * kEffectDupBlockBytes);
}

uint32_t CEffectDuplicator::GetInstanceCount(int32_t group) {
  const S_EFFECT_DUP_ENTRY* entry = Group(group);
  return entry != nullptr ? entry->used : 0;
}

float CEffectDuplicator::GetRadius(int32_t group) {
  const S_EFFECT_DUP_ENTRY* entry = Group(group);
  return entry != nullptr ? entry->value : 0.0f;
}

bool CEffectDuplicator::IsCommandBufferFull() const {
  return CommandCursor() == nullptr || CommandCursor() + kWrappedBytes > EntryCursor();
}

void CEffectDuplicator::Register(S_EFFECT_DRAW_CMD* command, float depth, uint32_t) {
  // Outside the instance loop of Submit current_ is null, so the command is dropped, as it is when
  // the buffer is full.
  if (target_ == nullptr || current_ == nullptr || IsCommandBufferFull()) return;
  auto* wrapped = new (CommandCursor()) S_EFFECT_TRANSFORMED_CMD();
  // Only pointers are stored: the inner command and the instance matrix must stay in place for as
  // long as the wrapper is read.
  wrapped->inner = command;
  wrapped->matrix = current_;
  SetCommandCursor(CommandCursor() + kWrappedBytes);
  ++wrapped_;
  // Only the leading type word matches the common header; the inner pointer lies where blendIndex
  // would be, so a reader must test for type 8 first.
  target_->Register(reinterpret_cast<S_EFFECT_DRAW_CMD*>(wrapped), depth, sortParameter_);
}

bool CEffectDuplicator::Submit(CDX9EffectDisplayList* target) {
  target_ = target;
  sortedCount_ = 0;
  sortParameter_ = 0;
  wrapped_ = 0;
  current_ = nullptr;
  // Having nothing to draw counts as success.
  if (BufferBegin() == nullptr || target == nullptr) return true;
  const CEffectCameraOBGL& camera = target->Camera();
  const Matrix44& vp = camera.EffectViewProjection();
  const Matrix44& p = camera.EffectProjection();
  auto* visible = reinterpret_cast<S_DUP_VISIBLE*>(BlockCursor());
  const auto* limit = reinterpret_cast<const S_DUP_VISIBLE*>(EntryCursor());

  for (uint32_t g = 0; g < EntryCount(); ++g) {
    S_EFFECT_DUP_ENTRY* entry = EntryAt(g);
    CEffectObject* effect = GetEffect(entry->key);
    if (effect == nullptr || effect->ContainerCount() == 0) continue;
    const float r = entry->value;
    // How far a sphere of the group's radius extends along each clip axis. With r = 2 and a
    // projection scale of 1.5, the x reach is 3.
    const float reach[3] = {std::fabs(r * p.m[0][0]), std::fabs(r * p.m[1][1]),
                            std::fabs(r * (-p.m[2][2] - p.m[2][3]))};
    Matrix44 world;
    // The first container's position is the sphere's centre, so the radius must cover all that the
    // object draws around that point, or instances vanish while still partly in view.
    effect->Container(0).GetWorldMatrix(0, &world);
    const Vector4 t{world.m[3][0], world.m[3][1], world.m[3][2], 1.0f};
    for (uint32_t i = 0; i < entry->used; ++i) {
      const auto* m = reinterpret_cast<const Matrix44*>(Blocks(*entry) + i * kEffectDupBlockBytes);
      // Written as a negated test so that a NaN alpha is skipped along with zero and negative
      // ones.
      if (!(TransformAlphaFactor(*m) > 0.0f)) continue;
      const Vector4 c = DupTransformPoint(DupTransformPoint(t, *m), vp);
      const float w = std::fabs(c.w);
      const float k[3] = {c.x, c.y, c.z};
      bool inside = true;
      // With w = 10 and a reach of 3, x is kept between -13 and 13, both exclusive.
      for (int a = 0; a < 3 && inside; ++a) inside = k[a] + reach[a] > -w && k[a] - reach[a] < w;
      if (!inside) continue;
      // Nothing has been registered at this stage, so giving up here leaves the target list
      // untouched.
      if (visible + sortedCount_ + 1 > limit) {
        sortedCount_ = 0;
        return false;
      }
      uint32_t at = sortedCount_;
      // Insertion step: with depths 5 and 9 stored, a 7 moves the 9 up and lands between them.
      // Equal depths keep their order of arrival.
      while (at > 0 && visible[at - 1].depth > w) {
        visible[at] = visible[at - 1];
        --at;
      }
      visible[at] = S_DUP_VISIBLE{w, entry->key, m};
      ++sortedCount_;
    }
  }

  // Commands start behind the last visibility record because the loop below still reads those
  // records. The next Submit reuses this space, so earlier wrappers must be finished with by then.
  SetCommandCursor(reinterpret_cast<uint8_t*>(visible + sortedCount_));
  // When space runs out the farthest instances are lost first, the last one possibly in part, and
  // the result is still true.
  for (uint32_t v = 0; v < sortedCount_ && !IsCommandBufferFull(); ++v) {
    CEffectObject* effect = GetEffect(visible[v].group);
    sortParameter_ = target->SortKeyOf(effect);
    // A fresh copy per instance keeps one instance's transform from adding to the next.
    CEffectCameraOBGL moved(camera);
    moved.Transform(*visible[v].matrix);
    current_ = visible[v].matrix;
    for (uint32_t c = 0; c < effect->ContainerCount(); ++c)
      effect->Container(c).SubmitAll(this, &moved);
  }
  current_ = nullptr;
  return true;
}

}  // namespace obgl
