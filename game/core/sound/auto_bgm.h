// The switch that lets the scenes' music selection start or change the background music by
// itself; whoever takes the music over for a while (a movie) suspends it and resumes it after.
#pragma once

void SuspendAutoBgm();
void ResumeAutoBgm();
// True unless suspended.
bool IsAutoBgmAllowed();
