// libFuzzer's entry for one fuzz target, chosen at build time (HZ_FUZZ_TARGET).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "fuzz/targets/fuzz_target.h"
#include "lib/owinsys/system/process_log.h"

namespace {

const hzfuzz::FuzzTarget& ChosenFuzzTarget() {
  static const hzfuzz::FuzzTarget* target = hzfuzz::FindFuzzTarget(HZ_FUZZ_TARGET);
  if (target == nullptr) std::abort();
  return *target;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The process log has no file here: its lines would wait for the flush threshold, each
  // input's kept as memory it still holds, and libFuzzer would then search the whole heap for
  // leaks after every input that a loader refused with a reason. They go at once instead.
  CProcessLog::Instance().SetFlushThreshold(1);
  if (ChosenFuzzTarget().prepare != nullptr) ChosenFuzzTarget().prepare();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ChosenFuzzTarget().run(std::span<const uint8_t>(data, size));
  return 0;
}
