// How many workers a strategy command needs: the one count that the command panels show and
// check, and that the planners and the order executors use. Each construction and district
// command needs its worker parameter; a skilled officer may need fewer, by chance.
#pragma once

#include <cstdint>

class CBushou;

// Commands 0..68 have a worker entry; any other number needs 0.
inline constexpr std::int32_t kCommandWorkerEntries = 69;

// The workers command needs when the officer (null for none) carries it out. For commands 4,
// 7, 8, 9, 13, 14, 15 and 16 an officer with one of the traits 18, 19, 20 needs the largest
// of their first values fewer, when the roll keyed by key plus the officer's id falls below
// "NAISEI_H07_NINSOKU_TOKUSEI_KAKURITSU"; a command that needs workers always needs one at
// least. The same command, officer and key always give the same count.
std::int32_t GetCommandWorkerCount(std::int32_t command, const CBushou* officer, std::int32_t key);
