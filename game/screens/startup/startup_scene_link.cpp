/*
 * Holds one installed scene pointer, null at first; it is not owned, so the installer must replace
 * it before the scene dies.
 */
#include "game/screens/startup/startup_scene_link.h"

namespace {

INewGameSetupScene*& InstalledSetupScene() {
  static INewGameSetupScene* installed = nullptr;
  return installed;
}

}  // namespace

INewGameSetupScene* GetNewGameSetupScene() { return InstalledSetupScene(); }

INewGameSetupScene* SetNewGameSetupScene(INewGameSetupScene* scene) {
  INewGameSetupScene* previous = InstalledSetupScene();
  InstalledSetupScene() = scene;
  return previous;
}
