// The program's strategy map view: its answers to the simulation's map seams, installed at
// start-up beside the sound presentation and removed at the shutdown; the hooks through which
// the map cameras tell the time-running scene of their moves; the map-object effects' answers,
// the event scenes' host and picture player and the play-begin steps on the stage; and the
// small map screen that the scenes showing the map without a screen of their own put on the
// toolkit's root.
#pragma once

class CSceneManager;

void InstallMapViewAnswers();
void RemoveMapViewAnswers();

// Before the scenes' update, which puts it in place: when the current scene shows the map
// behind a small map screen, no other root is waiting and the root is no game view, a small
// map screen becomes the root.
void EnsureSceneMapScreen(CSceneManager& scenes);
