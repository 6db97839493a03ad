// The program's extras: the title's settings menu with its gallery, the event view table the
// event viewer lists, and the version dialog of the system menu.
#pragma once

#include <cstdint>

#include "game/screens/extras/various_setting_menu_dlg.h"
#include "game/screens/extras/viewing_dlg.h"

// The openers the program's menus use: the play configuration, the music assignment, the
// viewing menu, the movie and event viewers, and the music room over the content music the
// viewing menu's job thread scans.
SettingsMenuOpeners ProgramSettingsMenuOpeners();
ViewingMenuOpeners ProgramViewingMenuOpeners();
// Runs the settings menu modally; its result code.
std::int32_t RunProgramSettingsMenu();
// The start-up hook's pair: the event view table read from the data and installed for the
// event entries (a missing or damaged table is told and leaves the list empty), and its removal.
bool InstallEventViewTable();
void RemoveEventViewTable();
void RunProgramVersionDialog();
