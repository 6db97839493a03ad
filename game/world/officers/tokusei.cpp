// CTokusei, CTokuseiJouken and CTokuseiProfile.
#include "game/world/officers/tokusei.h"

#include "game/world/record_names.h"
#include "game/world/record_table.h"

#include <algorithm>
#include <cstring>

const char* CTokusei::GetName() const { return JoinNameParts(name, name2, ' '); }

void CTokusei::Reset() {
  std::memset(name, 0, sizeof name);
  std::memset(name2, 0, sizeof name2);
  tier = 0;
  category = 0;
  std::fill(std::begin(values), std::end(values), std::int16_t{0});
}

std::int32_t CTokusei::GetIndex() const { return RecordIdOf(this); }

const char* CTokuseiProfile::GetName() const { return FieldText(name); }
void CTokuseiProfile::Reset() { std::memset(name, 0, sizeof name); }
