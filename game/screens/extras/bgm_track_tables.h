// The music room's tables: the order it lists the built-in tracks in and the message of each
// track's title, and the track reference its rows hold.
#pragma once

#include <array>
#include <cstdint>

// A track of the music room: kind 0 a built-in music id 0..75, kind 1 a downloadable content
// item 0..399; {-1, -1} none.
struct MusicTrackRef {
  std::int32_t kind = -1;
  std::int32_t id = -1;
  friend bool operator==(const MusicTrackRef&, const MusicTrackRef&) = default;
};

namespace music_room {
inline constexpr std::int32_t kBuiltinKind = 0;
inline constexpr std::int32_t kDownloadKind = 1;
inline constexpr MusicTrackRef kNoTrack{-1, -1};
inline constexpr std::int32_t kMusicIds = 76;
// Without the game cleared the last track of the order (51) is not listed.
inline constexpr std::int32_t kListedBeforeClear = 47;
inline constexpr std::int32_t kListedAfterClear = 48;
}  // namespace music_room

inline constexpr std::array<std::int32_t, music_room::kListedAfterClear> MusicRoomTrackOrder = {
    0,  1,  2,  3,  6,  9,  12, 15, 18, 21, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37,
    38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 57, 60, 63, 66, 69, 70, 71, 72, 73, 74, 51};

namespace music_room {
// The title message of the track at position p (1-based) of the order: 19681.. for the first
// 37, 19880.. for the next ten, 19718 for the last.
constexpr std::int32_t TitleMessageAt(std::int32_t p) {
  if (p <= 37) return 19680 + p;
  if (p <= 47) return 19842 + p;
  return 19718;
}
}  // namespace music_room

// The title message of every music id, -1 for the ids the room never lists.
inline constexpr std::array<std::int32_t, music_room::kMusicIds> MusicRoomTitleMsg = [] {
  std::array<std::int32_t, music_room::kMusicIds> titles{};
  titles.fill(-1);
  for (std::size_t i = 0; i < MusicRoomTrackOrder.size(); ++i)
    titles[std::size_t(MusicRoomTrackOrder[i])] = music_room::TitleMessageAt(std::int32_t(i) + 1);
  return titles;
}();

static_assert(MusicRoomTitleMsg[51] == 19718 && MusicRoomTitleMsg[74] == 19889 &&
              MusicRoomTitleMsg[50] == 19717 && MusicRoomTitleMsg[4] == -1);
