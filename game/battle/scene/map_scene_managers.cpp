// The battle scene's map-level managers.
#include "game/battle/scene/map_scene_managers.h"

#include "game/battle/scene/sound_emitter_manager.h"

bool CMapSceneManagers::Init(obgl::IMemoryAllocator* allocator) {
  return GetSoundEmitterManager().Init(allocator) == 1;
}

void CMapSceneManagers::Release() { GetSoundEmitterManager().Release(); }

CMapSceneManagers& GetMapSceneManagers() {
  static CMapSceneManagers managers;
  return managers;
}
