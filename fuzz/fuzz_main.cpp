// libFuzzer's entry for one fuzz target, chosen at build time (HZ_FUZZ_TARGET).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "fuzz/targets/fuzz_target.h"

namespace {

const hzfuzz::FuzzTarget& ChosenFuzzTarget() {
  static const hzfuzz::FuzzTarget* target = hzfuzz::FindFuzzTarget(HZ_FUZZ_TARGET);
  if (target == nullptr) std::abort();
  return *target;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (ChosenFuzzTarget().prepare != nullptr) ChosenFuzzTarget().prepare();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ChosenFuzzTarget().run(std::span<const uint8_t>(data, size));
  return 0;
}
