// A heap block aligned for the engine's system object, freed when it goes out of scope.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace obgl::testing {

// The block size the engine's tests give the system object.
inline constexpr size_t kSixMiB = 6u << 20;

struct FreeDeleter {
  void operator()(uint8_t* p) const { std::free(p); }
};
using AlignedBlock = std::unique_ptr<uint8_t, FreeDeleter>;

inline AlignedBlock MakeAlignedBlock(size_t size) {
  return AlignedBlock(static_cast<uint8_t*>(std::aligned_alloc(64, size)));
}

}  // namespace obgl::testing
