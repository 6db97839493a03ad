// The end of secret talks and the month-start stratagem pass: running talks reward their
// executors, report their targets' loyalty changes to the player and end once the target
// turned loyal; the disloyalty nobody works on decays; and the player hears of talented
// officers of nearby clans who could be poached.
#pragma once

#include <cstdint>

class CBushou;
class CMeirei;
class CSeiryoku;

// Why running secret talks end (see EndMitsudan), -1 while they go on.
namespace mitsudan {
inline constexpr std::int32_t kGoesOn = -1;
inline constexpr std::int32_t kExecutorGone = 0;
inline constexpr std::int32_t kTargetGone = 1;
inline constexpr std::int32_t kTargetNotServing = 2;
inline constexpr std::int32_t kTargetMoved = 3;
inline constexpr std::int32_t kTargetLoyal = 4;
inline constexpr std::int32_t kCancelled = 5;
inline constexpr std::int32_t kNoLongerHostile = 6;
// The target left the clan the order recorded: the talks end without a report.
inline constexpr std::int32_t kSilent = 7;
}  // namespace mitsudan

// The outcome code of the secret-talks order (a mitsudan:: code).
std::int32_t GetMitsudanOutcome(const CMeirei* order, bool cancelled);
// Ends the talks when their outcome says so: the executor's experience or the refund of the
// command cost by the day of the month, the player's report, then the order's abort and,
// unless keepOrder, its finish. 1 when the talks ended, 0 when they go on.
std::int32_t EndMitsudan(CMeirei* order, bool cancelled, bool keepOrder);
// Ends every running secret-talks order, or those on the target only (null: all); the orders
// are collected first and ended afterwards.
void EndMitsudanOrders(const CBushou* target);
// Re-checks the running secret-talks orders of the clan's corps (null: of every clan): each
// ends when its outcome says so (EndMitsudan, not cancelled). The orders are collected
// first and checked afterwards.
void RefreshStratagemOrders(const CSeiryoku* clan);
// The month-start pass.
void KeiryakuMonthPass();
