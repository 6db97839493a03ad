// The installed world container.
#include "game/world/world_contract.h"

namespace {

IWorldContract*& InstalledWorld() {
  static IWorldContract* world = nullptr;
  return world;
}

}  // namespace

IWorldContract* GetWorldContract() { return InstalledWorld(); }

IWorldContract* SetWorldContract(IWorldContract* world) {
  IWorldContract* previous = InstalledWorld();
  InstalledWorld() = world;
  return previous;
}

RecordTableView GetRecordTable(RecordTable table) {
  IWorldContract* world = GetWorldContract();
  return world != nullptr ? world->GetTable(table) : RecordTableView{};
}
