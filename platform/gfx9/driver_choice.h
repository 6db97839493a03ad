// The program's Direct3D driver, chosen from what it runs on: OpenGL on its window; without
// a window, OpenGL on an EGL surfaceless context or the recording backend.
#pragma once

#include <string>

#include "platform/driver/driver.h"

namespace gfx9 {

// Installs the driver that Direct3DCreate9 answers with. On a window the real driver
// (OpenGL) draws on it; without one, the real driver draws on an EGL surfaceless context
// when `headless` is the real kind, else the null driver (the recording backend on the
// default machine profile, keeping no call log) serves. When no OpenGL context can be made
// the null driver serves too and *error says why ("OpenGL window context: ..."); otherwise
// *error is emptied. Returns the kind installed.
plat::DriverKind InstallDriverForWindow(plat::NativeWindow window, plat::DriverKind headless,
                                        std::string* error);

}  // namespace gfx9
