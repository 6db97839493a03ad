// Engine-core services the graphics device, fonts and HUD stand on: the reference-counted
// resource bases, the input stream interface, the system lock, the default allocator and
// the engine tick counter. Kept here until the engine core offers them; each name below is
// the one the graphics code uses, so moving to the core's own classes changes this file only.
#pragma once

#include <cstdint>
#include <mutex>

#include "engine/core/memory_allocator.h"

namespace obgl {
namespace gfxseam {

// Engine object with a plain reference count; Destroy runs when the count reaches zero.
class CResource {
 public:
  CResource() = default;
  CResource(const CResource&) = delete;
  CResource& operator=(const CResource&) = delete;
  virtual ~CResource() = default;
  virtual bool IsThreadSafe() const { return false; }
  virtual void Destroy() = 0;

  int32_t RefCount() const { return m_refCount; }
  void SetRefCount(int32_t count) { m_refCount = count; }
  // Plain increment / decrement; the one that reaches zero destroys.
  int32_t AddRefPlain() { return ++m_refCount; }
  int32_t ReleasePlain() {
    const int32_t count = --m_refCount;
    if (count == 0) Destroy();
    return count;
  }

 protected:
  int32_t m_refCount = 0;
};

// Engine object whose count changes under the system lock.
class CSafeResource : public CResource {
 public:
  bool IsThreadSafe() const override { return true; }
  int32_t AddRef();
  int32_t Release();
};

// Sequential byte source of every engine loader.
class IInputStream {
 public:
  virtual ~IInputStream() = default;
  virtual void Close() {}
  virtual uint32_t Skip(uint32_t count);
  virtual uint32_t ReadByte(uint8_t* out) = 0;
  virtual uint32_t Read(void* buffer, uint32_t offset, uint32_t count);
};

// Input stream over a caller's memory block.
class CByteArrayInputStream final : public IInputStream {
 public:
  bool Open(const void* base, uint32_t offset, uint32_t size);
  void Close() override;
  uint32_t Skip(uint32_t count) override;
  uint32_t ReadByte(uint8_t* out) override;
  uint32_t Read(void* buffer, uint32_t offset, uint32_t count) override;
  uint32_t GetPosition() const { return m_position; }

 private:
  const uint8_t* m_data = nullptr;
  uint32_t m_size = 0;
  uint32_t m_position = 0;
};

// The engine system lock (reference counts of safe resources, the HUD, device singleton).
std::recursive_mutex& SystemLock();
// The default allocator used when a creator gets none; null until one is installed.
IMemoryAllocator* DefaultAllocator();
void SetDefaultAllocator(IMemoryAllocator* allocator);
// Engine tick counter and its frequency in ticks per second.
uint64_t GetCounter();
uint64_t CounterFrequency();

}  // namespace gfxseam

using GfxResource = gfxseam::CResource;
using GfxSafeResource = gfxseam::CSafeResource;
using GfxInputStream = gfxseam::IInputStream;
using GfxByteArrayInputStream = gfxseam::CByteArrayInputStream;

}  // namespace obgl
