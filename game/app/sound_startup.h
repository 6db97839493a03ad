// The application's sound: the sound manager started with the user's sound settings, fed
// once per frame, and stopped at the end. Without a sound device the game runs silent.
#pragma once

#include <string>

// Starts the sound manager on the installed audio driver with the active options (music,
// effects and voice switches, their volumes, the voice language) and the stored music
// assignments; sounds come from `baseFolder` (the game's data folder, Windows form) and the
// program folder; the simulation's sound requests go to it from then on. False, and a line
// in the process log, when no sound manager could be made.
bool StartGameSound(const std::string& baseFolder);
// The sound manager's update of one game step.
void UpdateGameSound(double elapsedMs);
// Music volume restored and sounds resumed when active; music silent, effects and voices
// stopped when not.
void SetGameSoundActive(bool active);
void StopGameSound();
