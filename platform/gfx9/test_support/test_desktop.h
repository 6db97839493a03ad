// What the tests of the window context and the present need of the desktop, kept in the
// graphics layer so that no test sees SDL: its video started on a chosen video driver, plain
// and OpenGL windows, the desktop's width, the window system's events and its cursor.
#pragma once

#include <string>

#include "platform/driver/driver.h"

namespace gfx9::test_desktop {

// Starts the desktop's video on the named video driver ("x11", "offscreen"); false when it
// cannot start (the reason is then LastError()).
bool StartVideo(const char* videoDriver);
// The reason the last desktop call failed.
std::string LastError();

// A window of the size at the top left of the desktop, able to take an OpenGL context when
// asked; empty when the desktop refuses it (the reason is then LastError()).
plat::NativeWindow OpenWindow(const char* title, int width, int height, bool opengl);
void CloseWindow(plat::NativeWindow window);

// The width of the desktop's first display; false when it cannot be read.
bool DesktopWidth(int* width);

// Takes the window system's waiting events in (a window's first ones: shown, uncovered).
void PumpEvents();
// The window system's word that the window was uncovered, handed to whoever watches the
// desktop's events; nothing stays queued after it.
void TellUncovered(plat::NativeWindow window);

// Whether the desktop makes image cursors (its offscreen video makes none).
bool MakesCursors();
// The cursor the desktop shows now, as an opaque identity to compare.
const void* CurrentCursor();
// Whether the desktop shows the cursor; kUnknown when it cannot tell.
enum class CursorVisibility { kShown, kHidden, kUnknown };
CursorVisibility CursorVisibilityNow();

}  // namespace gfx9::test_desktop
