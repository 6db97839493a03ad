// The installed world contract.
#include "game/world/world_contract.h"

#include <utility>

namespace {

// Keeps one program-wide, non-owning contract pointer; installing swaps it and returns the old
// one, so a caller can restore it.
IWorldContract* gWorldContract = nullptr;

}  // namespace

IWorldContract* GetWorldContract() { return gWorldContract; }

IWorldContract* SetWorldContract(IWorldContract* contract) {
  return std::exchange(gWorldContract, contract);
}
