// The fuzz targets' temporary user stores.
#include "fuzz/targets/fuzz_user_stores.h"

#include "fixtures/save/temp_cloud.h"

namespace hzfuzz {

fixtures::CTempUserStores& FuzzUserStores() {
  static fixtures::CTempUserStores stores;
  return stores;
}

}  // namespace hzfuzz
