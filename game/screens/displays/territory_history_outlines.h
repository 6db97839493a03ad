// The territory outlines of the history replay: the provinces the player's clan held at each
// record, and the rings around them in two groups, the provinces gained since the previous
// record (drawn in outline colour 6) and those held at it (colour 5).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "game/map/region_border.h"

class CSeiryoku;

inline constexpr std::uint32_t kHistoryGainedColourRow = 6;
inline constexpr std::uint32_t kHistoryHeldColourRow = 5;
inline constexpr std::uint32_t kHistoryOtherColourRow = 0;

struct HistoryOutlines {
  std::vector<OutlineRing> rings;
  // The running ring count after the gained group, and after both groups.
  std::int32_t groupEnds[2] = {0, 0};
  // The colour row of the ring at the index.
  std::uint32_t ColourRow(std::int32_t ring) const {
    if (ring < groupEnds[0]) return kHistoryGainedColourRow;
    if (ring < groupEnds[1]) return kHistoryHeldColourRow;
    return kHistoryOtherColourRow;
  }
};

// The province lists a replay keeps from record to record: every province the player's clan
// held at a record shown so far, and the set of the previous record.
struct HistoryProvinceLists {
  std::vector<std::int32_t> accumulated;
  std::vector<std::int32_t> previous;
};

// Adds the provinces whose owner is the player's clan to the accumulated list (each once),
// then builds the rings: the accumulated provinces not in the previous set, then the
// previous set (the first record's previous set is its own). The accumulated list becomes
// the previous set.
HistoryOutlines BuildHistoryOutlines(const CBorderData& borders, std::span<CSeiryoku* const> owners,
                                     const CSeiryoku* player, HistoryProvinceLists& lists,
                                     bool first);
