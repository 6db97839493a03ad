// The program's answer to the system menu's services: the world's save writer, the system
// configuration, the application's fader, the sound manager, the scene manager and the save
// and load screens. The options dialog, the play records and the version dialog are not there
// yet: the menu's recorder notes them.
#pragma once

// Installs the program's answer, and takes it away again when it is still installed.
bool InstallProgramSystemMenuServices();
void RemoveProgramSystemMenuServices();
