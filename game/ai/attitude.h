// The attitude of a computer clan toward the player's clan: eight named stances, recomputed
// from thirteen factor kinds; each factor scores stances by the lord's personality and gives
// a reason text.
#pragma once

#include <cstdint>

class CSeiryoku;

// The stored attitude value; the names are the words of the parameter keys indexed by stance.
enum class GaikouStance : std::int32_t {
  Futsuu = 0,  // ordinary; also the result when no stance wins
  Danzetsu = 1,
  Tekishi = 2,
  Ifu = 3,
  Keibu = 4,
  Kanshin = 5,
  Shinrai = 6,
  Konwaku = 7,
};
inline constexpr std::int32_t kGaikouStanceCount = 8;
