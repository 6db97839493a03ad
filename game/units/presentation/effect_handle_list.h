// The map effects the game starts by id: every started effect is remembered in start order
// so that a caller can hold an effect and stop it later, while fire-and-forget effects are
// swept once they end. A full list (96) makes room by stopping its oldest effect that is
// not held; with all 96 held nothing starts.
#pragma once

#include "engine/core/memory_allocator.h"
#include "game/core/bucketed_node_pool.h"
#include "game/units/presentation/map_effect_services.h"

#include <cstdint>

inline constexpr std::uint32_t kEffectHandleCapacity = 96;

class CEffectHandleList {
 public:
  CEffectHandleList() = default;
  CEffectHandleList(const CEffectHandleList&) = delete;
  CEffectHandleList& operator=(const CEffectHandleList&) = delete;
  virtual ~CEffectHandleList() { Release(); }

  // Takes the 96 nodes; 1, or 0 when the allocation fails.
  virtual int Init(obgl::IMemoryAllocator* allocator, IMapEffectPlayer* player);
  // Clears the held flag of every listed effect and returns the nodes.
  virtual void Release();

  // Starts the effect with the transform; held (kept until StopEffect) unless
  // fire-and-forget. The value goes to the player unchanged. Null when nothing starts.
  CMapEffect* PlayEffect(std::int32_t id, const Matrix44& transform, bool fireAndForget,
                         std::int32_t value);
  // At a position with a uniform scale.
  CMapEffect* PlayEffectScaled(std::int32_t id, const Vector4& position, float scale,
                               bool fireAndForget, std::int32_t value);
  // At the world position of a map point.
  CMapEffect* PlayEffectAtPoint(std::int32_t id, battle_math::IntVec point, bool fireAndForget,
                                std::int32_t value);
  // At a map point, facing the ground direction.
  CMapEffect* PlayEffectOriented(std::int32_t id, battle_math::IntVec point,
                                 battle_math::IntVec direction, bool fireAndForget,
                                 std::int32_t value);
  // Stops a listed effect: its held flag is cleared; it is stopped only while the player
  // still knows it unless `skipAliveTest`; with `viaOwner` an owned effect is released by
  // its owner. An effect not in the list is left alone.
  void StopEffect(CMapEffect* effect, bool skipAliveTest, bool viaOwner);
  // Drops the effects that are neither playing, owned nor held (every frame).
  void SweepEffects();

  std::uint32_t Count() const { return nodes_.Count(); }
  bool Contains(const CMapEffect* effect) const;
  IMapEffectPlayer* Player() const { return player_; }

 private:
  using Nodes = CNodeListPool<CMapEffect*>;
  Nodes::Node* NodeOf(const CMapEffect* effect) const;

  IMapEffectPlayer* player_ = nullptr;
  Nodes nodes_;
};

// The one list of the program.
CEffectHandleList& GetEffectHandleList();
