// The effect duplicator draws one evaluated effect object at many places: each group names
// an effect object, a culling radius and a run of instance matrices. Per frame the visible
// instances are culled against the view, sorted near to far and the object's containers are
// submitted once per instance through a moved copy of the effect camera; every command they
// register is wrapped in a transformed command that points at the instance's matrix.
#pragma once

#include <array>
#include <cstdint>

#include "engine/effect/effect_engine.h"
#include "engine/effect/particle/effect_duplicator.h"
#include "engine/math/matrix_builders.h"

namespace obgl {

class CDX9EffectDisplayList;
class CEffectObject;

class CEffectDuplicator final : public CEffectDuplicatorBase, public IEffectEngine {
 public:
  static constexpr uint32_t kMaxGroups = 64;

  // Null for a size of 0 or a failed allocation; a null allocator means the engine system's
  // default.
  static CEffectDuplicator* Create(IMemoryAllocator* allocator, uint32_t bufferSize);
  // Room for g groups of n instances in all and c wrapped commands.
  static CEffectDuplicator* CreateFor(IMemoryAllocator* allocator, uint32_t groups,
                                      uint32_t instances, uint32_t commands);
  // (g + 4n) x 16 + 12c: the group records, instance matrices and 12-byte commands. A
  // wrapped command holds two native pointers, so CreateFor adds what c of them take beyond
  // 12 bytes each.
  static constexpr uint32_t GetBufferSize(uint32_t groups, uint32_t instances, uint32_t commands) {
    return (groups + 4 * instances) * 16 + 12 * commands;
  }

  // A group for the object with room for `instanceCapacity` instances; its index, or -1 when
  // the buffer or the group table is full.
  int32_t AddGroup(CEffectObject* effect, uint32_t instanceCapacity, float radius);
  // A new instance of the group at `matrix` with the alpha factor; false when it is full.
  bool AddInstance(int32_t group, const Matrix44& matrix, float alpha);
  CEffectObject* GetEffect(int32_t group) const;
  Matrix44* GetInstanceMatrix(int32_t group, uint32_t index);
  uint32_t GetInstanceCount(int32_t group);
  float GetRadius(int32_t group);

  bool IsCommandBufferFull() const;
  // Wraps the command for the current instance and registers it with the target list.
  void Register(S_EFFECT_DRAW_CMD* command, float depth, uint32_t reserved) override;
  // Culls, sorts and re-submits every group into the list; false (nothing drawn) when the
  // visibility entries do not fit.
  bool Submit(CDX9EffectDisplayList* target);

  uint32_t SortedCount() const { return sortedCount_; }
  uint32_t WrappedCount() const { return wrapped_; }

 private:
  CEffectDuplicator(IMemoryAllocator* allocator, uint8_t* buffer, uint32_t length);
  ~CEffectDuplicator() override = default;
  S_EFFECT_DUP_ENTRY* Group(int32_t group);

  CDX9EffectDisplayList* target_ = nullptr;
  uint32_t sortParameter_ = 0;
  uint32_t sortedCount_ = 0;
  uint32_t wrapped_ = 0;
  const Matrix44* current_ = nullptr;
  std::array<CEffectObject*, kMaxGroups> effects_{};
};

}  // namespace obgl
