// The quest engine's life in a running game: the quest descriptions of the data folder and
// the quest manager, brought up together by the program's start-up and by the headless
// runner, and taken down together.
#pragma once

#include <string>

// Makes the quest descriptions (from the quest files under the data folder) and the quest
// manager unless they exist; true when this call made them.
bool StartQuestEngine(const std::string& dataFolder);
// Destroys the quest manager and the quest descriptions.
void StopQuestEngine();
