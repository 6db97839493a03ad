// The window layer's SDL driver: windows on the desktop, whose SDL events become window
// messages with virtual-key codes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/win/driver.h"

namespace plat::win {

// The driver with SDL video started; null when video cannot start (no display), with SDL's
// reason in *why when it is not null. videoDriver names SDL's video driver to start ("x11",
// "wayland"); null leaves the choice to SDL (and to SDL_VIDEODRIVER).
std::unique_ptr<Driver> CreateSdlDriver(std::string* why = nullptr,
                                        const char* videoDriver = nullptr);

// The character of a printable key's press from its SDL keycode (a printable key's keycode
// is its unshifted character in the current layout); Shift, and Caps Lock for letters, in
// the US arrangement. 0 for a key without a character.
int KeyCharacter(int32_t keycode, bool shift, bool capsLock);

}  // namespace plat::win
