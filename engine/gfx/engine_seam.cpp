// Engine-core services used by the graphics code until the engine core offers them.
#include "engine/gfx/engine_seam.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace obgl::gfxseam {

// The increment happens under the lock, so two threads adding references at once cannot lose one.
int32_t CSafeResource::AddRef() {
  std::lock_guard<std::recursive_mutex> lock(SystemLock());
  return ++m_refCount;
}

int32_t CSafeResource::Release() {
  int32_t count;
  {
    // The lock covers only the decrement; Destroy runs after the block has released it. The local
    // count is what gets returned, because the object may be gone after Destroy.
    std::lock_guard<std::recursive_mutex> lock(SystemLock());
    count = --m_refCount;
  }
  if (count == 0) Destroy();
  return count;
}

// Fallback for streams without their own skip: it reads and drops single bytes, so a result below
// count means ReadByte stopped delivering.
uint32_t IInputStream::Skip(uint32_t count) {
  uint32_t done = 0;
  uint8_t byte;
  while (done < count && ReadByte(&byte) == 1) ++done;
  return done;
}

uint32_t IInputStream::Read(void* buffer, uint32_t offset, uint32_t count) {
  auto* out = static_cast<uint8_t*>(buffer) + offset;
  uint32_t done = 0;
  while (done < count && ReadByte(out + done) == 1) ++done;
  return done;
}

// The block is not copied, so it must outlive the reading. Size counts from offset, and a null
// base leaves the previous state untouched.
bool CByteArrayInputStream::Open(const void* base, uint32_t offset, uint32_t size) {
  if (!base) return false;
  m_data = static_cast<const uint8_t*>(base) + offset;
  m_size = size;
  m_position = 0;
  return true;
}

void CByteArrayInputStream::Close() {
  m_data = nullptr;
  m_size = 0;
  m_position = 0;
}

uint32_t CByteArrayInputStream::Skip(uint32_t count) {
  // The position never passes the size, so the subtraction cannot wrap: size 10, position 8 and
  // count 5 give 2.
  const uint32_t k = std::min(m_size - m_position, count);
  m_position += k;
  return k;
}

uint32_t CByteArrayInputStream::ReadByte(uint8_t* out) {
  if (m_position >= m_size) return 0;
  *out = m_data[m_position++];
  return 1;
}

uint32_t CByteArrayInputStream::Read(void* buffer, uint32_t offset, uint32_t count) {
  const uint32_t k = std::min(m_size - m_position, count);
  if (k) std::memcpy(static_cast<uint8_t*>(buffer) + offset, m_data + m_position, k);
  m_position += k;
  return k;
}

std::recursive_mutex& SystemLock() {
  // Recursive, so a thread that already holds it may take it again.
  static std::recursive_mutex lock;
  return lock;
}

namespace {
IMemoryAllocator* g_defaultAllocator = nullptr;
}

IMemoryAllocator* DefaultAllocator() { return g_defaultAllocator; }
void SetDefaultAllocator(IMemoryAllocator* allocator) { g_defaultAllocator = allocator; }

uint64_t GetCounter() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

uint64_t CounterFrequency() { return 1'000'000; }

}  // namespace obgl::gfxseam
