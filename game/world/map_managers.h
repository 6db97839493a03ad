// The managers of the strategy map that live on its private map allocator: the relation
// cache, the spatial grid of map objects, the presentation's managers (through a seam, since
// they live above the simulation) and the formula store, which is filled from the formula
// files as it comes up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/memory_allocator.h"

// The map-level managers of the presentation (effects, positional sounds), brought up and
// down with the simulation's.
class IMapSceneManagers {
 public:
  // False when one of them cannot take its pools.
  virtual bool Init(obgl::IMemoryAllocator* allocator) = 0;
  virtual void Release() = 0;

 protected:
  ~IMapSceneManagers() = default;
};

// Installs the presentation's managers (null: none); returns the previous ones.
IMapSceneManagers* SetMapSceneManagers(IMapSceneManagers* managers);

// Brings the managers up on the map allocator, once until MapManagersRelease: the relation
// cache, the spatial grid of map objects, the presentation's managers, then the formula store
// of 255 formulas and 1,024 nodes with the world-reading value opcodes installed and the
// formula files loaded; the process log tells how many formulas came. False, with nothing
// left up, when one of them cannot be made.
bool MapManagersInit(obgl::IMemoryAllocator* allocator);
// The same with the formula files read from `formulaFolder` instead of the program folder.
bool MapManagersInitFrom(obgl::IMemoryAllocator* allocator, const std::string& formulaFolder);
// Releases them in reverse order; nothing when they are not up.
void MapManagersRelease();
bool MapManagersAreUp();
// Formulas of the store that hold an expression.
std::int32_t CountDefinedFormulas();

// The map allocator's private block of 3.25 MiB and the managers brought up on it, released
// in reverse order when it goes.
class CMapManagerBlock {
 public:
  static constexpr std::size_t kBlockBytes = 3407872;

  CMapManagerBlock() = default;
  ~CMapManagerBlock() { Release(); }
  CMapManagerBlock(const CMapManagerBlock&) = delete;
  CMapManagerBlock& operator=(const CMapManagerBlock&) = delete;

  // Reserves the block and runs MapManagersInit on it; false when either fails (the block
  // is given back).
  bool Init();
  void Release();

 private:
  std::unique_ptr<std::uint8_t[]> block_;
  obgl::CMemoryAllocator allocator_;
};
