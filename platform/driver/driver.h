// What the platform layers share about their drivers: which kind a layer runs on, and the
// desktop window that the window layer makes and the graphics layer draws into.
#pragma once

namespace plat {

// Every platform layer has a real driver, on the desktop's libraries (an SDL window, OpenGL),
// and a null driver that needs no display: no window, recorded calls and scripted answers.
// The program chooses at start-up; tests run on the null drivers.
enum class DriverKind { kNull, kReal };

// A desktop window as the window layer's real driver made it, for the graphics layer's real
// driver to draw into. Only those two drivers know what it holds; everything else passes it
// along unopened. Empty under the null window driver.
struct NativeWindow {
  void* handle = nullptr;
  explicit operator bool() const { return handle != nullptr; }
};

}  // namespace plat
