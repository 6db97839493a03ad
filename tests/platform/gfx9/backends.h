// The drivers the graphics layer's pixel tests run on: the recorder (null) and OpenGL on EGL
// surfaceless (real).
#pragma once

#include <string>
#include <vector>

#include "platform/driver/driver.h"
#include "platform/gfx9/direct3d.h"

namespace gfx9::testing {

std::vector<plat::DriverKind> AllBackends();
std::string BackendName(plat::DriverKind kind);
// A Direct3D object on the given backend, or null with the reason it cannot run here.
IDirect3D9* MakeDirect3D(plat::DriverKind kind, std::string* why);

}  // namespace gfx9::testing
