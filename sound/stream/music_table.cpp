/*
 * Keeps the built-in music table as one constant array and gives it out whole, as a span, or one
 * row at a time, as a pointer. A lookup does not search: the track number is the row's index, so
 * rows must stay in track order and a new track needs both its row and a larger kMusicTrackCount.
 * The id field takes no part in the lookup.
 */
#include "sound/stream/music_table.h"

namespace obsl {

namespace {

// Row 75 repeats row 0 whole, its id included.
constexpr SMusicTrack kMusicTracks[kMusicTrackCount] = {
    {0, "BGM00.ovs", 0, 0},    {1, "BGM01.ovs", 1, 0},    {2, "BGM02.ovs", 1, 0},
    {3, "BGM03.ovs", 1, 0},    {4, "BGM03.ovs", 1, 0},    {5, "BGM03.ovs", 1, 0},
    {6, "BGM06.ovs", 1, 0},    {7, "BGM06.ovs", 1, 0},    {8, "BGM06.ovs", 1, 0},
    {9, "BGM09.ovs", 1, 0},    {10, "BGM09.ovs", 1, 0},   {11, "BGM09.ovs", 1, 0},
    {12, "BGM12.ovs", 1, 0},   {13, "BGM12.ovs", 1, 0},   {14, "BGM12.ovs", 1, 0},
    {15, "BGM15.ovs", 1, 0},   {16, "BGM15.ovs", 1, 0},   {17, "BGM15.ovs", 1, 0},
    {18, "BGM18.ovs", 1, 0},   {19, "BGM18.ovs", 1, 0},   {20, "BGM18.ovs", 1, 0},
    {21, "BGM21.ovs", 1, 0},   {22, "BGM21.ovs", 1, 0},   {23, "BGM21.ovs", 1, 0},
    {24, "BGM24.ovs", 0, 0},   {25, "BGM25.ovs", 0, 0},   {26, "BGM26.ovs", 1, 0},
    {27, "BGM27.ovs", 1, 0},   {28, "BGM28.ovs", 1, 0},   {29, "BGM29.ovs", 1, 0},
    {30, "BGM30.ovs", 1, 0},   {31, "BGM31.ovs", 1, 0},   {32, "BGM32.ovs", 1, 0},
    {33, "BGM33.ovs", 1, 0},   {34, "BGM34.ovs", 1, 0},   {35, "BGM35.ovs", 1, 0},
    {36, "BGM36.ovs", 1, 0},   {37, "BGM37.ovs", 1, 0},   {38, "BGM38.ovs", 1, 0},
    {39, "BGM39.ovs", 1, 0},   {40, "BGM40.ovs", 1, 0},   {41, "BGM41.ovs", 1, 0},
    {42, "BGM42.ovs", 1, 0},   {43, "BGM43.ovs", 1, 0},   {44, "BGM44.atslw", 1, 0},
    {45, "BGM44.atslw", 1, 0}, {46, "BGM45.atslw", 1, 0}, {47, "BGM45.atslw", 1, 0},
    {48, "BGM46.ovs", 1, 0},   {49, "BGM47.ovs", 1, 0},   {50, "BGM48.ovs", 1, 0},
    {51, "BGM49.ovs", 0, 0},   {52, "BGM02.ovs", 1, 0},   {53, "BGM02.ovs", 1, 0},
    {54, "BGM53.ovs", 0, 0},   {55, "BGM54.ovs", 0, 0},   {56, "BGM56.ovs", 0, 0},
    {57, "BGM58.ovs", 1, 1},   {58, "BGM58.ovs", 1, 1},   {59, "BGM58.ovs", 1, 1},
    {60, "BGM61.ovs", 1, 1},   {61, "BGM61.ovs", 1, 1},   {62, "BGM61.ovs", 1, 1},
    {63, "BGM64.ovs", 1, 1},   {64, "BGM64.ovs", 1, 1},   {65, "BGM64.ovs", 1, 1},
    {66, "BGM67.ovs", 1, 1},   {67, "BGM67.ovs", 1, 1},   {68, "BGM67.ovs", 1, 1},
    {69, "BGM70.ovs", 1, 1},   {70, "BGM71.ovs", 1, 1},   {71, "BGM72.ovs", 1, 1},
    {72, "BGM73.ovs", 1, 1},   {73, "BGM74.ovs", 1, 1},   {74, "BGM75.ovs", 1, 1},
    {0, "BGM00.ovs", 0, 0},
};

}  // namespace

// The span's extent is part of its type, so an array of another length would not compile. It
// refers to static storage, which a caller may keep and must not free.
std::span<const SMusicTrack, kMusicTrackCount> MusicTracks() { return kMusicTracks; }

// Finds a row by position: 46 gives "BGM45.atslw" and 75 gives the last row, whose id reads 0, so
// a caller that needs the number asked for must keep it itself.
const SMusicTrack* FindMusicTrack(std::int32_t track) {
  // Both ends are checked before the array is indexed: -1 is refused by its sign, 76 by the count.
  if (track < 0 || static_cast<std::uint32_t>(track) >= kMusicTrackCount) return nullptr;
  return &kMusicTracks[track];
}

}  // namespace obsl
