// Lead-byte tests of the run-time's multibyte code page.
#include "lib/owinsys/text/mbcs.h"

#include <atomic>

namespace {

constexpr uint32_t kShiftJis = 932;
std::atomic<uint32_t> g_codePage{1252};

}  // namespace

uint32_t SetRuntimeCodePage(uint32_t codePage) { return g_codePage.exchange(codePage); }

bool IsLeadByte(uint8_t b) {
  if (g_codePage.load() != kShiftJis) return false;
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
