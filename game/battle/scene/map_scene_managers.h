// The presentation's managers of the map and battle levels (game/world/map_managers.h):
// the army units' display, the figures' tables, the battle resources, the number popups,
// the effect handles and slots, the positional sounds and the projectiles, each brought up
// and down in its step on the allocator of its level.
#pragma once

#include "game/world/map_managers.h"

class CMapSceneManagers final : public IMapSceneManagers {
 public:
  bool InitStep(MapSceneStep step, obgl::IMemoryAllocator* allocator) override;
  void ReleaseStep(MapSceneStep step) override;
  void BeginFrame(std::uint32_t deltaMs) override;
  void AdvancePopups(std::uint32_t deltaMs) override;
  void DrawPopups() override;
  CMapManagerBase* DisplayManager() override;
};

// The program's instance, which the application installs with SetMapSceneManagers.
CMapSceneManagers& GetMapSceneManagers();
