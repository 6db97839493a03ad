// The installed map contract.
#include "game/world/map_contract.h"

namespace {

// Keeps the one installed contract as a plain pointer, null at first; installing swaps it and
// deletes nothing.
IMapContract*& InstalledMap() {
  static IMapContract* map = nullptr;
  return map;
}

}  // namespace

IMapContract* GetMapContract() { return InstalledMap(); }

IMapContract* SetMapContract(IMapContract* contract) {
  IMapContract* previous = InstalledMap();
  InstalledMap() = contract;
  return previous;
}
