// The factory of order registries.
#include "game/world/meirei_registry.h"

#include <utility>

namespace {

MeireiRegistryFactory gMeireiRegistryFactory = nullptr;

}  // namespace

MeireiRegistryFactory SetMeireiRegistryFactory(MeireiRegistryFactory factory) {
  // std::exchange stores the new factory and returns the old one in a single step, so a caller can
  // put the previous factory back later.
  return std::exchange(gMeireiRegistryFactory, factory);
}

std::unique_ptr<IMeireiRegistry> CreateMeireiRegistry() {
  return gMeireiRegistryFactory != nullptr ? gMeireiRegistryFactory() : nullptr;
}
