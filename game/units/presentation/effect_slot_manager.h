// Long-lived map effects that keep themselves alive: effects placed at a point with an
// optional looping sound (the craters of cannon shots among them), and effects tied to a
// base while it is in one of two siege states (value 8 with durability 0: effect 84; value
// 2: effect 90 with four corner effects 89). Every live slot is updated once per frame in
// creation order; a slot whose condition ends is released on the next update.
#pragma once

#include "engine/core/memory_allocator.h"
#include "game/core/bucketed_node_pool.h"
#include "game/units/presentation/effect_handle_list.h"
#include "game/units/presentation/map_effect_services.h"

#include <array>
#include <cstdint>

inline constexpr std::int32_t kNoSlotEffect = 319;
inline constexpr std::int32_t kNoSlotSound = -1;
inline constexpr std::int32_t kCraterEffect = 128;
inline constexpr std::int32_t kBaseEffect = 84;
inline constexpr std::int32_t kBaseCornerMainEffect = 90;
inline constexpr std::int32_t kBaseCornerEffect = 89;
inline constexpr std::int32_t kBaseSlotSound = 69;
inline constexpr int kPlacedSlotCount = 16;
inline constexpr int kBaseSlotCount = 150;
inline constexpr int kCraterRingSize = 8;

class CEffectSlotManager;

// What every slot kind does; the manager walks them through this.
class CEffectSlot {
 public:
  virtual ~CEffectSlot() = default;
  virtual void Release() = 0;
  virtual bool IsValid() const = 0;
  virtual void Update() = 0;

  bool InUse() const { return inUse_; }

 protected:
  friend class CEffectSlotManager;
  // Stops a finished effect (or any while `hidden`) and starts a missing one when shown.
  void KeepEffect(CMapEffect** effect, bool hidden, std::int32_t id, battle_math::IntVec point);
  // The same for the looping sound at a position.
  void KeepSound(bool hidden, std::int32_t soundId, const Vector4& position);
  void DropEffect(CMapEffect** effect, bool skipAliveTest);
  void DropSound();

  CEffectSlotManager* manager_ = nullptr;
  bool inUse_ = false;
  CMapEffect* effect_ = nullptr;
  CSoundEmitter* sound_ = nullptr;
};

class CPlacedEffectSlot final : public CEffectSlot {
 public:
  void Release() override;
  bool IsValid() const override { return active_; }
  void Update() override;

  std::int32_t effectId_ = kNoSlotEffect;
  std::int32_t soundId_ = kNoSlotSound;
  Vector4 position_{};
  bool active_ = false;
};

class CBaseEffectSlot final : public CEffectSlot {
 public:
  void Release() override;
  bool IsValid() const override;
  void Update() override;

  const CKyoten* base_ = nullptr;
};

class CBaseCornerEffectSlot final : public CEffectSlot {
 public:
  void Release() override;
  bool IsValid() const override;
  void Update() override;

  const CKyoten* base_ = nullptr;
  std::array<CMapEffect*, 4> corners_{};
};

class CEffectSlotManager {
 public:
  CEffectSlotManager() = default;
  CEffectSlotManager(const CEffectSlotManager&) = delete;
  CEffectSlotManager& operator=(const CEffectSlotManager&) = delete;
  virtual ~CEffectSlotManager() { Release(); }

  // Takes the update list (one node per slot); 1, or 0 when the allocation fails. Effects
  // start through `effects`, sounds through `sounds`, bases are read through `bases`.
  virtual int Init(obgl::IMemoryAllocator* allocator, CEffectHandleList* effects,
                   ISlotSoundEmitters* sounds, IEffectSlotBases* bases);
  // Releases every live slot and returns the storage.
  virtual void Release();

  // A crater (effect 128) at the position unless one lies closer than 10; the ninth
  // replaces the oldest.
  void AddCrater(const Vector4& position);
  // A slot for the base unless its pool is full or one of the kind already serves it.
  void AttachBaseEffect(const CKyoten* base);
  void AttachBaseCornerEffect(const CKyoten* base);
  // Releases every placed slot and empties the crater ring (at the end of a battle).
  void ClearPlacedSlots();
  // Per frame: releases the slots that are no longer valid, then updates the rest.
  void Update();

  std::uint32_t LiveSlots() const { return updates_.Count(); }
  const CPlacedEffectSlot& PlacedSlot(int i) const { return placed_[i]; }

  CEffectHandleList* Effects() const { return effects_; }
  ISlotSoundEmitters* Sounds() const { return sounds_; }
  IEffectSlotBases* Bases() const { return bases_; }

 private:
  void Start(CEffectSlot* slot);
  void Retire(CEffectSlot* slot);
  template <class Slot, std::size_t N>
  Slot* FreeSlotFor(std::array<Slot, N>& pool, const CKyoten* base);

  CEffectHandleList* effects_ = nullptr;
  ISlotSoundEmitters* sounds_ = nullptr;
  IEffectSlotBases* bases_ = nullptr;
  std::array<CPlacedEffectSlot, kPlacedSlotCount> placed_{};
  std::array<CBaseEffectSlot, kBaseSlotCount> baseSlots_{};
  std::array<CBaseCornerEffectSlot, kBaseSlotCount> cornerSlots_{};
  CNodeListPool<CEffectSlot*> updates_;
  std::array<CPlacedEffectSlot*, kCraterRingSize> craters_{};
  int nextCrater_ = 0;
};

// The one slot manager of the program.
CEffectSlotManager& GetEffectSlotManager();
