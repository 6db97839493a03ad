// COM start-up and shut-down: nothing to start here, so both succeed and do nothing.
#pragma once

#include "platform/os/win_types.h"

namespace plat::os {

inline HRESULT CoInitialize(void* /*reserved*/) { return S_OK; }
inline void CoUninitialize() {}

}  // namespace plat::os
