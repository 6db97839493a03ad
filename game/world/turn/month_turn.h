// The month-start turn: the state of one turn and its fixed table of 54 steps, each behind
// a gate over the date flags computed when the turn begins. The month-turn scene owns the
// state while it is active and calls Run once per frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CArchive;
class CBushou;
class CSeiryoku;

class MonthTurn {
 public:
  static constexpr std::int32_t kStepCount = 54;
  // Bytes of the saved part.
  static constexpr std::size_t kSavedSize = 14;

  MonthTurn();
  ~MonthTurn();
  MonthTurn(const MonthTurn&) = delete;
  MonthTurn& operator=(const MonthTurn&) = delete;

  void Reset();
  // One frame of the turn: runs steps until one asks to wait or to end the frame.
  void Run();
  // The saved part; true when the archive reports no error.
  bool Serialize(CArchive& archive);

  std::int32_t step = 0;
  std::uint8_t isNewYear = 0;
  std::uint8_t isSeasonStart = 0;
  std::uint8_t isMonthStart = 0;
  std::uint8_t isAutumnStart = 0;
  std::uint8_t autumnAfterFirstYear[2] = {0, 0};
  std::uint8_t isWinterFirst = 0;
  std::uint8_t isMarchFirst = 0;
  std::uint8_t stopRequested = 0;
  std::uint8_t monthLogByte = 0;
  std::uint8_t spareByte = 0;
  std::int32_t counters[2] = {0, 0};
  std::int32_t savedSeed = 0;

  // This turn's officers of the player's clan who came of age, and new maidens.
  std::vector<CBushou*> comeOfAge;
  std::vector<CBushou*> newMaidens;
  // Clans that took up firearms, and that became Christian, in this turn (first first).
  std::vector<CSeiryoku*> firearmClans;
  std::vector<CSeiryoku*> christianClans;
};
