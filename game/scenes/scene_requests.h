// Scene requests under the names the game's code calls them by, on the program's scene
// manager; and the scene manager as the simulation's scene-request seam
// (ISimSceneRequests), installed at start-up.
#pragma once

#include <cstdint>

class CGameScene;

// Clears the queued requests and queues a change to the scene of the type; the scene, or
// null (nothing queued) for a type without one.
CGameScene* ChangeScene(int32_t type);
// Queues the scene of the type to replace the top scene; the scene, or null.
CGameScene* SetNextScene(int32_t type);
// Queues a push of the scene of the type; the scene, or null (nothing queued).
CGameScene* PushScene(int32_t type);
CGameScene* PushSceneByType(int32_t type);
// Queues the pop of the current scene (nothing without one).
void PopScene();
void EndScene();

// The type of the program's current scene; -1 without one. The orders read it through their
// scene-type source.
int32_t CurrentProgramSceneType();

// Makes the program's scene manager the simulation's scene-request seam, and takes it away
// again (the seam's headless recorder answers then).
void InstallSimSceneRequests();
void RemoveSimSceneRequests();
// Whether the program's scene manager is the installed seam.
bool AreSimSceneRequestsInstalled();
