// The fuzz targets' shared test world.
#include "fuzz/targets/fuzz_world.h"

namespace hzfuzz {

FuzzWorldState& FuzzWorld() {
  static FuzzWorldState state;
  return state;
}

}  // namespace hzfuzz
