/*
 * Creates, publishes and tears down one shared table through a global pointer, and serves lookups
 * in its fixed array of slots. GetInstance and Destroy change the pointer under the engine system
 * lock, but the slot methods take no lock, so callers must keep them from overlapping. A null slot
 * means free: removal just writes null, and the indices of other effects never move. WaitIdle
 * polls the busy counter that workers raise and lower.
 */
#include "engine/effect/effect_particle_manager_table.h"

#include <chrono>
#include <new>

#include "engine/core/debug_log.h"
#include "engine/core/system.h"
#include "engine/effect/particle/effect_data_image.h"
#include "platform/os/thread.h"

namespace obgl {
namespace {

// The single table; written under the engine system lock.
CEffectParticleManagerTable* g_particleManagerTable = nullptr;
std::atomic<uint32_t> g_waitReports{0};
constexpr int kManagerWaitLogKind = 8;

}  // namespace

CEffectParticleManagerTable* CEffectParticleManagerTable::GetInstance(IMemoryAllocator* allocator) {
  plat::os::CriticalSection& lock = CDX9System::SystemLock();
  lock.Enter();
  if (g_particleManagerTable == nullptr) {
    if (allocator == nullptr && CDX9System::Get() != nullptr) {
      allocator = CDX9System::Get()->GetDefaultAllocator();
    }
    void* memory = allocator != nullptr ? allocator->AllocateZeroed(
                                              sizeof(CEffectParticleManagerTable), kEffectDataTag)
                                        : nullptr;
    // With neither an allocator nor an engine system, memory stays null and the call ends like a
    // failed allocation. The lock is left by hand on this path.
    if (memory == nullptr) {
      lock.Leave();
      return nullptr;
    }
    g_particleManagerTable = new (memory) CEffectParticleManagerTable(allocator);
  }
  CEffectParticleManagerTable* table = g_particleManagerTable;
  table->AddRef();
  lock.Leave();
  return table;
}

CEffectParticleManagerTable* CEffectParticleManagerTable::Current() {
  return g_particleManagerTable;
}

int32_t CEffectParticleManagerTable::Register(CEffect* effect) {
  if (effect != nullptr) {
    const int32_t found = Find(effect);
    if (found >= 0) return found;
  }
  // Scanning from the bottom reuses gaps: with slots 0 and 2 taken, a new effect gets 1.
  for (int32_t i = 0; i < kSlotCount; ++i) {
    if (slots_[static_cast<size_t>(i)] == nullptr) {
      slots_[static_cast<size_t>(i)] = effect;
      return i;
    }
  }
  return -1;
}

void CEffectParticleManagerTable::Unregister(CEffect* effect) {
  const int32_t index = Find(effect);
  if (index >= 0) slots_[static_cast<size_t>(index)] = nullptr;
}

int32_t CEffectParticleManagerTable::Find(const CEffect* effect) const {
  if (effect == nullptr) return -1;
  for (int32_t i = 0; i < kSlotCount; ++i) {
    if (slots_[static_cast<size_t>(i)] == effect) return i;
  }
  return -1;
}

CEffect* CEffectParticleManagerTable::Get(int32_t index) const {
  if (index < 0 || index >= kSlotCount) return nullptr;
  return slots_[static_cast<size_t>(index)];
}

void CEffectParticleManagerTable::WaitIdle() const {
  using Clock = std::chrono::steady_clock;
  [[maybe_unused]] const Clock::time_point start = Clock::now();
  [[maybe_unused]] bool reported = false;
  // Zero holds only for the instant it is read, so new work must be held off before relying on it.
  // The acquire load pairs with the release in LeaveBusy, which makes a finished worker's writes
  // visible here.
  while (BusyCount() > 0) {
#ifndef NDEBUG
    if (!reported && Clock::now() - start >= std::chrono::milliseconds(kWaitReportMs)) {
      reported = true;
      g_waitReports.fetch_add(1, std::memory_order_relaxed);
      DebugLogPrint(kManagerWaitLogKind, false, __FILE__, __LINE__, __func__,
                    "effect workers busy for %u ms; is one of them stuck?", kWaitReportMs);
    }
#endif
    plat::os::Sleep(0);
  }
}

uint32_t CEffectParticleManagerTable::WaitReports() {
  return g_waitReports.load(std::memory_order_relaxed);
}

void CEffectParticleManagerTable::Destroy() {
  plat::os::CriticalSection& lock = CDX9System::SystemLock();
  lock.Enter();
  if (g_particleManagerTable == this) g_particleManagerTable = nullptr;
  lock.Leave();
  // The member is gone once the destructor has run, so the pointer is copied first. The table was
  // built with placement new, hence the explicit destructor call and the return of the block to
  // its own allocator.
  IMemoryAllocator* allocator = allocator_;
  this->~CEffectParticleManagerTable();
  allocator->Free(this);
}

}  // namespace obgl
