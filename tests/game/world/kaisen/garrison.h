// Puts a garrison into a base for the engagement tests: the room for soldiers raised first,
// so that the soldiers are kept as given.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "game/world/bases/kyoten.h"

namespace kaisen_test {

inline void Garrison(CKyoten* base, std::int32_t soldiers) {
  base->SetHeishitsuMax(20000);
  base->SetKokudaka(20000);
  base->SetHeishitsu(20000);
  ASSERT_EQ(base->SetSoldiers(soldiers), soldiers);
}

}  // namespace kaisen_test
