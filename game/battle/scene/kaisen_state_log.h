// The field battle's course in the program's log: one line for every state the battle scene
// enters and, when it reaches the aftermath, one for the outcome, so that a played battle
// can be followed in H07ERROR.TXT.
#pragma once

#include <cstdint>
#include <string>

// The line for the state entered: "field battle: state <n>".
std::string KaisenStateLogLine(std::int32_t state);
// The outcome's line: "field battle: outcome: side <n> wins" for a winner side of 0 or 1,
// "field battle: outcome: undecided" otherwise.
std::string KaisenOutcomeLogLine(std::int32_t winnerSide);

// Puts the log's observer on the battle scene (once) over whatever observer it had, which
// is still told every state; Remove puts that observer back.
void InstallKaisenStateLog();
void RemoveKaisenStateLog();
bool IsKaisenStateLogInstalled();
