// The music keeper: one switch under the names its callers know. While it is on, the scenes'
// music selection may start or change the background music by itself and the per-frame
// keeper starts the last requested track again when it has stopped; whoever takes the music
// over for a while (a movie, an event, the title while it starts its own track) turns it off
// and on again after.
#pragma once

void SuspendAutoBgm();
void ResumeAutoBgm();
void SetBgmKeeper(bool on);
void EnableSceneBgm();
void DisableSceneBgm();
void SetSceneFlowMusicFlag(bool on);
// True unless turned off.
bool IsAutoBgmAllowed();
