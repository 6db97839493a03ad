/*
 * Lowers the count with a compare-and-swap loop, so 0 is never decremented and only the call that
 * takes 1 to 0 destroys.
 */
#include "net/shared_pointer.h"

namespace bogsd {

int32_t SharedPointer::release() {
  int32_t current = count_.load(std::memory_order_relaxed);
  while (current != 0) {
    if (count_.compare_exchange_weak(current, current - 1, std::memory_order_acq_rel)) {
      if (current == 1) {
        destroy();
        return 0;
      }
      return current - 1;
    }
  }
  return 0;
}

Ref<CriticalSection> CriticalSection::Create() { return Adopt(New<CriticalSection>()); }

}  // namespace bogsd
