// The process-wide registry of live particle effects: 256 slots that give each registered
// effect a small index, and a busy counter that effect-channel workers raise around every job
// that touches a registered effect, so that the main thread can wait for no worker to be
// inside an effect before it tears one down.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"

namespace obgl {

class CEffect;

class CEffectParticleManagerTable final : public CSafeResource {
 public:
  static constexpr int32_t kSlotCount = 256;

  // Creates the table when none exists (from the allocator, or the engine system's default
  // allocator when it is null), then adds a reference under the engine system lock; null
  // when it cannot be made.
  static CEffectParticleManagerTable* GetInstance(IMemoryAllocator* allocator);
  // The table while it exists, without a reference; null otherwise.
  static CEffectParticleManagerTable* Current();

  // The slot already holding the effect, else the lowest empty slot (which a null effect
  // takes and leaves empty); -1 when all 256 are taken.
  int32_t Register(CEffect* effect);
  // Clears the effect's slot; nothing for null or an effect not registered.
  void Unregister(CEffect* effect);
  // The slot holding the effect, or -1 (also for null).
  int32_t Find(const CEffect* effect) const;
  // The effect of a slot; null for an empty slot or an index outside 0..255.
  CEffect* Get(int32_t index) const;

  void EnterBusy() { busy_.fetch_add(1, std::memory_order_acq_rel); }
  void LeaveBusy() { busy_.fetch_sub(1, std::memory_order_acq_rel); }
  int32_t BusyCount() const { return busy_.load(std::memory_order_acquire); }
  // Spins with Sleep(0) while a worker is busy; in debug builds a wait of more than
  // kWaitReportMs milliseconds is logged once per wait.
  void WaitIdle() const;
  static constexpr uint32_t kWaitReportMs = 2000;
  // Waits logged so far (always 0 in release builds).
  static uint32_t WaitReports();

  void Destroy() override;

 private:
  explicit CEffectParticleManagerTable(IMemoryAllocator* allocator) : allocator_(allocator) {}
  ~CEffectParticleManagerTable() override = default;

  IMemoryAllocator* allocator_;
  std::array<CEffect*, kSlotCount> slots_{};
  std::atomic<int32_t> busy_{0};
};

}  // namespace obgl
