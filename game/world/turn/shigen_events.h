// Regional resource events (steps 10 and 11 of the month-start turn): now and then a base
// with a resource district (water source, special product, horses, firearms, hot spring,
// timber, sea products, famous place, ore vein: kinds 66..74) has a good season: its corps
// receives a bonus and its districts improve. Step 10 schedules the event some months
// ahead, step 11 counts down and applies it.
//
// The pending event lives in the game state: its kind in LateValue (-1 none), its base in
// LateKyoten and the months left in Countdown (0..12).
#pragma once

#include <cstdint>

class CGameState;
class CKukaku;
class CKyoten;
class MonthTurn;

inline constexpr std::int32_t kShigenNone = -1;
inline constexpr std::int32_t kShigenFirstKind = 66;
inline constexpr std::int32_t kShigenLastKind = 74;

// ---- the pending event
std::int32_t GetShigenEventKind(const CGameState& state);
// Refuses (false) a kind other than -1 or 66..74.
bool SetShigenEventKind(CGameState& state, std::int32_t kind);
CKyoten* GetShigenEventBase(const CGameState& state);
void SetShigenEventBase(CGameState& state, CKyoten* base);
std::int32_t GetShigenEventMonths(const CGameState& state);
// Refuses (false) a count outside 0..12.
bool SetShigenEventMonths(CGameState& state, std::int32_t months);

// A district takes part in the events when it is valid, built and shows a resource site of
// a kind 66..74.
bool IsShigenKukaku(const CKukaku& district);
// Some live base has a qualifying district of kind 66 + i (i in 0..8).
bool HasShigenKind(std::int32_t i);
// The event kind: the lowest present kind at or above a drawn start 67..74, else the
// highest present kind below it. False (the kind unchanged) when no base qualifies.
bool ChooseShigenEventKind();
// The event base: a keyed draw among the live bases with a qualifying district of the event
// kind (each base once). False when there is none.
bool ChooseShigenEventBase();

// The bonuses of the kind to the base's corps and population, the district levels raised
// (each at most 18), the base recomputed, then the notice and the log entry.
void ApplyShigenEvent(CKyoten* base, std::int32_t kind);
// The notice for a base of the player's clan (not during a field battle).
void ReportShigenEvent(CKyoten* base, std::int32_t kind);
// The log entry: the player's report through the castle lord (or the lord corps' best
// officer), or a line for another clan's base.
void LogShigenEvent(CKyoten* base, std::int32_t kind);

// Step 10 (gate: month start): once the months of play reach H07_SAIGAI_KAISHI_MONTH_CNT,
// with no event pending and a draw of at least SHIGEN_H07ZV_EVENT_HAPPEN, an event 1..12
// months ahead. Returns true.
bool MonthStepShigenDraw(MonthTurn& turn);
// Step 11 (gate: month start): counts the pending event down; when it falls due it is
// applied to a base that can develop (a firearms event only where firearms have arrived)
// and cleared. Returns true.
bool MonthStepShigenApply(MonthTurn& turn);
