// The installed coalition diplomacy operations.
#include "game/world/coalitions/rengou_diplomacy.h"

#include <utility>

namespace {

// Keeps one global pointer that callers read and swap; nothing is freed here, so ownership stays
// with the installer.
IRengouDiplomacy* gRengouDiplomacy = nullptr;

}  // namespace

IRengouDiplomacy* GetRengouDiplomacy() { return gRengouDiplomacy; }

IRengouDiplomacy* SetRengouDiplomacy(IRengouDiplomacy* diplomacy) {
  return std::exchange(gRengouDiplomacy, diplomacy);
}
