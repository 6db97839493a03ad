// The program's message services: the message data, read from the data folder at start-up,
// and the setting labels that caption the voice-language option (the world's message-argument
// resolver is a seam of the simulation's table). A message data that cannot be read is told (stderr
// and the log) and the game runs with empty texts.
#pragma once

#include <string>

// Loads the message data of the data folder (a native path) and installs the setting labels;
// false when the message data was refused.
bool StartMessageServices(const std::string& dataFolder);
// Removes what StartMessageServices installed and empties the message data.
void StopMessageServices();

// The maintainers' message log (HZ_MESSAGE_LOG): the first look-up of each message id writes
// "message <id>: <its stored text>" into the process log, so that a tester finds which message
// a box or a line shows (the player's texts carry no numbers). Stopping forgets the ids logged.
void StartMessageLog();
void StopMessageLog();
