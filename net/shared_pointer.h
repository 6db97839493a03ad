// The counted object base of the web-service library, its counted references
// (boost::intrusive_ptr) and the counted critical section.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include <boost/intrusive_ptr.hpp>

#include "net/memory.h"

namespace bogsd {

class SharedPointer {
 public:
  SharedPointer() = default;
  SharedPointer(const SharedPointer&) = delete;
  SharedPointer& operator=(const SharedPointer&) = delete;
  virtual ~SharedPointer() = default;

  // The new count.
  int32_t add_ref() { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }
  // The new count; 0 when this call destroyed the object. A count of 0 is left alone.
  int32_t release();
  int32_t ref_count() const { return count_.load(std::memory_order_acquire); }

 protected:
  // Objects of the library are made with New and go through Delete; a class overrides this
  // only to free itself with its own size.
  virtual void destroy() = 0;

 private:
  // A new object starts at 1; the reference that receives it from its factory takes it over.
  std::atomic<int32_t> count_{1};
};

// Implements destroy for a final class made with New.
#define BOGSD_COUNTED(Class) \
 protected:                  \
  void destroy() override { ::bogsd::Delete(this); }

inline void intrusive_ptr_add_ref(SharedPointer* object) { object->add_ref(); }
inline void intrusive_ptr_release(SharedPointer* object) { object->release(); }

template <typename T>
using Ref = boost::intrusive_ptr<T>;

// Takes over the count of a freshly made object (no increment); null stays null.
template <typename T>
Ref<T> Adopt(T* object) {
  return Ref<T>(object, false);
}

class CriticalSection final : public SharedPointer {
 public:
  // Made from the library's allocator; null when the allocation failed.
  static Ref<CriticalSection> Create();

  bool enter() {
    mutex_.lock();
    return true;
  }
  bool leave() {
    mutex_.unlock();
    return true;
  }

  BOGSD_COUNTED(CriticalSection)

 private:
  std::recursive_mutex mutex_;
};

}  // namespace bogsd
