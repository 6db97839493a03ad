// The built-in music tracks: for each track number 0..75 the stream file to play, whether it
// repeats and whether it lies in the edition's music folder (else the base music folder).
// Several numbers share one file; the readers tell the format by the content.
#pragma once

#include <cstdint>
#include <span>

namespace obsl {

struct SMusicTrack {
  std::int32_t id;
  const char* file;
  std::int32_t repeat;          // 1: the music player repeats it
  std::int32_t edition_folder;  // 1: in the edition's music folder
};

inline constexpr std::uint32_t kMusicTrackCount = 76;

std::span<const SMusicTrack, kMusicTrackCount> MusicTracks();
// The row of a track number; null outside 0..75.
const SMusicTrack* FindMusicTrack(std::int32_t track);

}  // namespace obsl
