// The program's answer to the save and load screens: a chosen save goes to the data-load
// scene, a save runs on the save progress window's thread.
#pragma once

// Installs the program's answer, and takes it away again when it is still installed.
bool InstallProgramSaveLoadServices();
void RemoveProgramSaveLoadServices();
