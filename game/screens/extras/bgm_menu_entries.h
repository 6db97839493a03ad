// What the settings and viewing menus open of the music screens: the music room over the
// content music list, and the music assignment dialog.
#pragma once

#include <cstdint>

// Runs the music room over the content music list (which the viewing menu's scan filled)
// with the music to start again afterwards, then empties the list.
void RunMusicRoom(std::int32_t resumeBgm);
// Runs the music assignment dialog; its closing flag, the settings menu's result code.
std::int32_t RunChangeBgmDialog();
