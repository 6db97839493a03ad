// The installed clan-relation and base rules of the personnel commands.
#include "game/command/personnel/personnel_change_rules.h"

#include <utility>

namespace {

IPersonnelChangeRules* gPersonnelChangeRules = nullptr;

}  // namespace

IPersonnelChangeRules* GetPersonnelChangeRules() { return gPersonnelChangeRules; }

IPersonnelChangeRules* SetPersonnelChangeRules(IPersonnelChangeRules* rules) {
  return std::exchange(gPersonnelChangeRules, rules);
}
