// The factory of save managers.
#include "game/save/save_manager.h"

#include <utility>

namespace {

SaveManagerFactory gSaveManagerFactory = nullptr;

}  // namespace

SaveManagerFactory SetSaveManagerFactory(SaveManagerFactory factory) {
  return std::exchange(gSaveManagerFactory, factory);
}

std::unique_ptr<CSaveManager> CreateSaveManager() {
  // The caller owns the manager and must test for null before using it.
  return gSaveManagerFactory != nullptr ? gSaveManagerFactory() : nullptr;
}
