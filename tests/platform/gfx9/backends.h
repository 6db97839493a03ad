// The backends the graphics layer's pixel tests run on.
#pragma once

#include <string>
#include <vector>

#include "platform/gfx9/direct3d.h"

namespace gfx9::testing {

std::vector<BackendKind> AllBackends();
std::string BackendName(BackendKind kind);
// A Direct3D object on the given backend, or null with the reason it cannot run here.
IDirect3D9* MakeDirect3D(BackendKind kind, std::string* why);

}  // namespace gfx9::testing
