// The window layer's SDL driver: windows on the desktop, whose SDL events become window
// messages with virtual-key codes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/win/driver.h"

namespace plat::win {

// The driver with SDL video started; null when video cannot start (no display), with SDL's
// reason in *why when it is not null. videoDriver names SDL's video driver to start ("x11",
// "wayland"); null leaves the choice to SDL (and to SDL_VIDEODRIVER).
std::unique_ptr<Driver> CreateSdlDriver(std::string* why = nullptr,
                                        const char* videoDriver = nullptr);

// Puts a turn of the mouse wheel over a desktop window into the desktop's event queue, as
// the window system does (notches positive away from the user), for tests of the driver's
// events; false when the queue refuses it.
bool QueueWheelTurn(NativeWindow window, int notches);

// The character of a printable key's press from its SDL keycode (a printable key's keycode
// is its unshifted character in the current layout); Shift, and Caps Lock for letters, in
// the US arrangement. 0 for a key without a character.
int KeyCharacter(int32_t keycode, bool shift, bool capsLock);

// The character a control key types, as the desktop's key translation gives it (Enter 13,
// Ctrl+Enter 10, Tab 9, Backspace 8, Escape 27); 0 for any other key. Text events never
// carry these.
int ControlKeyCharacter(int vk, bool control);

// The text of a text event in the game's code page 1252: its characters that code page has,
// in order; the others are dropped.
std::string Cp1252Characters(std::string_view utf8);

}  // namespace plat::win
