// The territory history: up to 30 snapshots in the game state of who holds each province's
// main castle, taken at notable moments of the campaign (the month of the game's start each
// year, a clan taking a base, the end of the game). When the table is full a keep score
// decides which snapshot gives way.
#pragma once

#include "game/core/map_point.h"

#include <cstdint>

class CSeiryoku;

inline constexpr std::int32_t kTerritorySnapshots = 30;

// Records a snapshot dated today: the clan (its name and colour index; none gives an empty
// name and -1), two map points, the owner of every province's main castle and the marked
// value. A full table then drops its lowest-scored removable snapshot, unless the new one is
// marked. Answers 1; 0 without a game state.
std::int32_t RecordTerritorySnapshot(CSeiryoku* clan, MapPoint a, MapPoint b, std::int32_t marked);

// Sorts the snapshots by date (unused ones last) and writes each one's keep score: 100,000
// for the oldest and for a marked one, 10,000 with a clan, 1,000 per province the player's
// clan gained since the previous one, 100 for a snapshot without clan more than 270 days
// from both neighbours, plus its place in date order.
void ScoreTerritorySnapshots(std::int32_t (&scores)[kTerritorySnapshots]);
