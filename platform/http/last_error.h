// The calling thread's last error of the client's calls.
#pragma once

#include "platform/http/http.h"

namespace plat::http::detail {

void SetLastError(DWORD error);
// Sets the error and returns false, for the calls' failure paths.
inline bool Fail(DWORD error) {
  SetLastError(error);
  return false;
}

}  // namespace plat::http::detail
