// The game's random number generator and its keyed forms.
#include "lib/owinsys/system/random.h"

namespace {

// Produces repeatable numbers by running one mixing step on a 32-bit state. RandomNext stores the
// new state here, so each draw shifts all later ones, while the keyed and salted forms step a
// temporary value and leave it alone. The salted forms still read it, so their results change as
// the game draws.
uint32_t g_randomState = 1;
RandomGameValuesSource g_gameValues = nullptr;

// Swaps the two halves: 0x12345678 becomes 0x56781234.
constexpr uint32_t Rotate16(uint32_t v) { return (v << 16) | (v >> 16); }

// The generator step: (s & 15) + 1 mixing rounds, one final round.
constexpr uint32_t Step(uint32_t s) {
  // Taken before the loop because s changes in it: a state of 1 gives 2 rounds, and the range is 1
  // to 16. The unsigned arithmetic wraps by definition.
  int rounds = int(s & 15) + 1;
  for (int i = 0; i < rounds; ++i) s = Rotate16((s - 123u) * 110351541u + 123456u);
  return Rotate16(s * 1103515245u + 12345u);
}

// Clearing the top bit keeps the result from being negative, so the % that follows gives no
// negative remainder. The stored state keeps all 32 bits.
constexpr int32_t Result(uint32_t s) { return int32_t(s & 0x7FFFFFFFu); }

bool GameValues(RandomGameValues& v) { return g_gameValues != nullptr && g_gameValues(v); }

}  // namespace

void SetRandomGameValuesSource(RandomGameValuesSource source) { g_gameValues = source; }

int32_t RandomNextKeyed(uint32_t* state) {
  *state = Step(*state);
  return Result(*state);
}

int32_t RandomNext() { return RandomNextKeyed(&g_randomState); }
uint32_t GetRandomState() { return g_randomState; }
void SetRandomState(uint32_t value) { g_randomState = value; }

int32_t RandomInt(int32_t n) { return n < 2 ? 0 : RandomNext() % n; }

// The remainder is 0 to 99, so p of 0 or less is never true and 100 or more always is.
bool RandomPercent(int32_t p) { return RandomNext() % 100 < p; }

int32_t CRandomStream::Int(int32_t n) { return n < 2 ? 0 : Next() % n; }

bool CRandomStream::Percent(int32_t p) { return Next() % 100 < p; }

int32_t RandomIntKeyed(int32_t n, uint32_t key) { return n < 2 ? 0 : Result(Step(key)) % n; }

bool RandomPercentKeyed(int32_t p, uint32_t key) { return Result(Step(key)) % 100 < p; }

namespace {

uint32_t SaltedState(uint32_t key) {
  RandomGameValues v{};
  if (GameValues(v)) key += g_randomState + uint32_t(v.elapsedTenDays);
  return key;
}

}  // namespace

int32_t RandomIntSalted(int32_t n, uint32_t key) {
  return n < 2 ? 0 : Result(Step(SaltedState(key))) % n;
}

bool RandomPercentSalted(int32_t p, uint32_t key) {
  return Result(Step(SaltedState(key))) % 100 < p;
}

int32_t RandomKeyed(int32_t n, int32_t period, int32_t key1, int32_t key2, int32_t key3,
                    int32_t key4) {
  if (n < 2) return 0;
  uint32_t s = uint32_t(key1) + uint32_t(key2) + uint32_t(key3) + uint32_t(key4);
  RandomGameValues v{};
  if (GameValues(v)) {
    // Raises periods below 1 to 1, which avoids dividing by zero. With period 7, days 14 to 20 all
    // give 2 and so the same number.
    int32_t d = period > 1 ? period : 1;
    s += uint32_t(v.gameSeed) + uint32_t(v.elapsedDays / d);
  }
  return Result(Step(s)) % n;
}
