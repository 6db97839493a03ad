// Step 7 of the month-start turn: firearms and Christianity come into the country on their
// historical dates, spread from province to province every quarter, and clans that hold
// land where they have arrived take them up; tribes turn into musket tribes.
//
// Where the state lives in the saved records:
// - a province's firearms flag is its first event flag byte (CKuni::GetEventFlagA), its
//   Christianity flag the second (GetEventFlagB): the one-time flags that events and the
//   game start set on every province at once;
// - a clan's firearms and Christianity are bits 8 and 9 of its flag word;
// - the game state's firearms setting (0 history, 1 and 2 no historical arrival) is
//   MonthTurnValueA, its Christianity setting MonthTurnValueB: a non-zero word skips that
//   half of the step;
// - the three arrival bytes (firearms in the south, firearms in Kii, Christianity) are the
//   first three of the game state's ExtraBytes: set once by this step, cleared when the
//   monthly news (step 8) has told them.
#pragma once

#include <cstdint>

class CGameState;
class CKuni;
class CSeiryoku;
class MonthTurn;

// The provinces the arrivals reach.
inline constexpr std::int32_t kTeppouSouthKuni = 74;
inline constexpr std::int32_t kTeppouKiiKuni = 47;
inline constexpr std::int32_t kChristArrivalKuni = 74;
// A tribe of this kind carries muskets.
inline constexpr std::int32_t kMusketKokujinKind = 5;

// ---- the stored fields
bool KuniHasTeppou(const CKuni* province);
void SetKuniTeppou(CKuni* province, bool on);
bool KuniHasChrist(const CKuni* province);
void SetKuniChrist(CKuni* province, bool on);
bool SeiryokuHasTeppou(const CSeiryoku* clan);
void SetSeiryokuTeppou(CSeiryoku* clan, bool on);
bool SeiryokuHasChrist(const CSeiryoku* clan);
void SetSeiryokuChrist(CSeiryoku* clan, bool on);

enum class ArrivalByte : std::int32_t { TeppouSouth = 0, TeppouKii = 1, Christ = 2 };
// The position of each arrival byte within the game state's ExtraBytes.
inline constexpr std::int32_t kArrivalByteOffset = 0;
bool GetArrivalByte(const CGameState& state, ArrivalByte which);
void SetArrivalByte(CGameState& state, ArrivalByte which, bool on);
// A non-zero setting word skips that half of step 7.
bool IsTeppouHistoryOff(const CGameState& state);
bool IsChristHistoryOff(const CGameState& state);

// The number of the clan's tribes (owned by it and on the map) of the kind.
std::int32_t CountBoundKokujin(const CSeiryoku* clan, std::int32_t kind);

// Step 7 (gate: month start): the firearms half unless its setting is off, then the
// Christianity half unless its setting is off. The arrivals in the south play their event
// scenes; a tribe without a clan that turns into a musket tribe gets a new leader in place
// of the old, whose record is wiped. The turn's firearm and Christian clan sets receive
// the clans that took them up. Returns true.
bool MonthStepTeppouChrist(MonthTurn& turn);
