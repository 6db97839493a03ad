// The drivers the graphics layer's pixel tests run on: the recorder (null) and OpenGL on EGL
// surfaceless (real).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/driver/driver.h"
#include "platform/gfx9/direct3d.h"

namespace gfx9::testing {

std::vector<plat::DriverKind> AllBackends();
std::string BackendName(plat::DriverKind kind);
// A Direct3D object on the given backend, or null with the reason it cannot run here (and a
// failure recorded when OpenGL is required, see EglRequired).
IDirect3D9* MakeDirect3D(plat::DriverKind kind, std::string* why);

// Whether the run demands OpenGL on EGL surfaceless (HZ_REQUIRE_EGL=1, which CI sets): the
// OpenGL tests must never be skipped there.
inline bool EglRequired() {
  const char* value = std::getenv("HZ_REQUIRE_EGL");
  return value && std::string_view(value) == "1";
}
// For a test that found no EGL context and is about to skip: records a fatal failure instead
// when the run demands OpenGL (fatal, so that a fixture's test body does not run either).
inline void FailIfEglRequired(const std::string& why) {
  if (EglRequired()) FAIL() << "HZ_REQUIRE_EGL=1 but no EGL context: " << why;
}

}  // namespace gfx9::testing
