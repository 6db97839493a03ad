// The battle scene's managers that live as long as the strategy map, brought up and down
// with the map's managers on the map allocator: the positional sound emitters.
#pragma once

#include "game/world/map_managers.h"

class CMapSceneManagers final : public IMapSceneManagers {
 public:
  bool Init(obgl::IMemoryAllocator* allocator) override;
  void Release() override;
};

// The program's instance, which the application installs with SetMapSceneManagers.
CMapSceneManagers& GetMapSceneManagers();
