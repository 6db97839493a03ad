// The battle scene's map-level managers.
#include "game/battle/scene/map_scene_managers.h"

#include "game/battle/scene/sound_emitter_manager.h"
#include "game/battle/scene/sound_manager_channels.h"

bool CMapSceneManagers::Init(obgl::IMemoryAllocator* allocator) {
  static CSoundManagerChannels channels;
  CSoundEmitterManager& emitters = GetSoundEmitterManager();
  if (emitters.Init(allocator) != 1) return false;
  emitters.SetChannels(&channels);
  return true;
}

void CMapSceneManagers::Release() {
  CSoundEmitterManager& emitters = GetSoundEmitterManager();
  emitters.SetChannels(nullptr);
  emitters.Release();
}

CMapSceneManagers& GetMapSceneManagers() {
  static CMapSceneManagers managers;
  return managers;
}
