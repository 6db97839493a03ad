// The game's random numbers: one global generator whose state is saved with the game, keyed
// forms that turn a caller's key into a repeatable number, and streams with their own state
// for what must never advance the game's sequence.
#pragma once

#include <cstdint>

// Game-state values the keyed forms mix in while a game is loaded. The world installs a
// source (the game state's seed and counters); without one no game counts as loaded.
struct RandomGameValues {
  int32_t gameSeed;
  int32_t elapsedDays;
  int32_t elapsedTenDays;
};
// Returns false when no game is loaded; otherwise fills values.
using RandomGameValuesSource = bool (*)(RandomGameValues& values);
void SetRandomGameValuesSource(RandomGameValuesSource source);

// One step of the generator on a state; returns 0..2^31 - 1.
int32_t RandomNextKeyed(uint32_t* state);
// One step on the game random state.
int32_t RandomNext();
uint32_t GetRandomState();
void SetRandomState(uint32_t value);

// 0..n - 1 from the game state; 0 without a step when n < 2.
int32_t RandomInt(int32_t n);
// True with p percent; always one step.
bool RandomPercent(int32_t p);
// One step on a copy of key, mod n (0 when n < 2) or mod 100 < p.
int32_t RandomIntKeyed(int32_t n, uint32_t key);
bool RandomPercentKeyed(int32_t p, uint32_t key);
// As the keyed forms, with the game random state and the ten-day counter added to the key
// while a game is loaded; the game state is read, not advanced.
int32_t RandomIntSalted(int32_t n, uint32_t key);
bool RandomPercentSalted(int32_t p, uint32_t key);
// Repeatable 0..n - 1 from four keys, the game seed and the elapsed days / period.
int32_t RandomKeyed(int32_t n, int32_t period, int32_t key1, int32_t key2, int32_t key3,
                    int32_t key4);

// A generator with its own state, stepped as the game's: drawing from it never changes the
// game's state, so what only looks random (the map's drawing) leaves saves as they are.
class CRandomStream {
 public:
  explicit CRandomStream(uint32_t seed = 1) : state_(seed) {}
  void Seed(uint32_t seed) { state_ = seed; }
  uint32_t State() const { return state_; }
  int32_t Next() { return RandomNextKeyed(&state_); }
  // 0..n - 1; 0 without a step when n < 2, as RandomInt.
  int32_t Int(int32_t n);
  // True with p percent; always one step, as RandomPercent.
  bool Percent(int32_t p);

 private:
  uint32_t state_;
};

// Names other parts of the game use for the same operations.
inline int32_t KeyedRandom(uint32_t key) { return RandomNextKeyed(&key); }
inline int32_t RandomFromKey(int32_t n, uint32_t key) { return RandomIntKeyed(n, key); }
inline int32_t RandomSeeded(int32_t n, uint32_t seed) { return RandomIntKeyed(n, seed); }
inline bool RandomChance(int32_t p) { return RandomPercent(p); }
inline bool RandomChanceFromKey(int32_t p, uint32_t key) { return RandomPercentKeyed(p, key); }
inline bool ChanceFromKey(int32_t p, uint32_t key) { return RandomPercentKeyed(p, key); }
inline int32_t RandomByKey(int32_t n, uint32_t key) { return RandomIntSalted(n, key); }
inline int32_t RandomKeyedSingle(int32_t n, uint32_t key) { return RandomIntSalted(n, key); }
inline int32_t RandomFromSeed(int32_t n, uint32_t seed) { return RandomIntSalted(n, seed); }
inline uint32_t GetRandomSeed() { return GetRandomState(); }
inline uint32_t SetRandomSeed(uint32_t value) {
  SetRandomState(value);
  return value;
}
