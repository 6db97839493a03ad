// The program's strategy map view: its answers to the simulation's map seams, installed at
// start-up beside the sound presentation and removed at the shutdown (the HUD torn down with
// them); the map-object effects' answers, the event scenes' host and picture player and the
// month turn's services; and the screen each map scene puts on the toolkit's root.
#pragma once

class CSceneManager;

void InstallMapViewAnswers();
void RemoveMapViewAnswers();

// Before the scenes' update, which puts it in place, while no other root is waiting: a scene
// of types 3, 4, 5, 7, 9, 17, 19 and 25 gets the plain map view when it is entered (3 and 19
// restoring the camera) unless one stands already, or when the root is no game view; scenes 6
// and 8 get a HUD screen. The start-up scene tears the HUD down: the game's map scenes ended.
void EnsureSceneMapScreen(CSceneManager& scenes);
