// The end of a coalition war: the winning side by the members' coalition merit (or against
// a given loser), the player's grade by his share of his side's merit, the friendship the
// other members change toward him, and the dissolution of both coalitions.
#pragma once

#include <cstdint>

class CSeiryoku;

struct RengouWarResult {
  std::int32_t winner = -1;      // slot 0 or 1; -1 when no war was ended
  std::int32_t playerGrade = 0;  // 1..3 when the player took part, else 0
};

// The player's grade from his merit, his side's merit sum and member count, and whether the
// other side's war record is in state 4 (which doubles his weight): 1 below 50 / members,
// 2 below 200 / members, else 3.
std::int32_t CalcRengouWarGrade(std::int32_t playerMerit, std::int32_t sideMerit,
                                std::int32_t members, bool doubled);
// Ends the war of the two coalitions when both are valid.
RengouWarResult EndRengouWar(bool forced, const CSeiryoku* loser);
