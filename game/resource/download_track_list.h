// The downloadable music tracks as the music screens list them: one record per present
// content item 0..399 whose music information file starts with a "BGMT" header, read afresh
// on a job thread each time a music screen opens. Items 0..199 are strategy tracks, 200..399
// battle tracks. The three program-wide lists (strategy, battle, and the music room's one
// list) live from start-up to exit; the screens touch them only while no job runs.
#pragma once

#include <array>
#include <cstdint>
#include <list>

namespace dlc {
class DlcManager;
}  // namespace dlc

// A downloadable track: its content item, its title (always terminated) and the picture of
// its pack, -1 for none.
struct DownloadTrackEntry {
  static constexpr std::int32_t kTitleBytes = 64;
  std::int32_t contentIndex = 0;
  std::array<char, kTitleBytes> title{};
  std::int32_t packImage = -1;
};

static_assert(sizeof(DownloadTrackEntry) == 72);

using DownloadTrackList = std::list<DownloadTrackEntry>;

namespace download_track {
inline constexpr std::int32_t kFirstBattleItem = 200;
inline constexpr std::int32_t kHeaderBytes = 64;
inline constexpr std::int32_t kPackDigitsAt = 4;
inline constexpr std::int32_t kTitleAt = 6;
// The pack value 10 x first + second byte (signed) of the first picture, and the last value.
inline constexpr std::int32_t kFirstPackValue = 530;
inline constexpr std::int32_t kLastPackValue = 541;
inline constexpr std::int32_t kFirstPackImage = 31407;
}  // namespace download_track

// The picture of a pack from the header's two pack bytes: the digits "02".."13" give
// 31407..31418, anything else -1.
std::int32_t GetDownloadPackImage(std::int8_t first, std::int8_t second);

// The record of a 64-byte header of item `index`, or false for a header without "BGMT". The
// title is the bytes from 6 up to the first zero byte, at most 58, and always terminated.
bool ParseDownloadTrackHeader(const std::array<std::uint8_t, download_track::kHeaderBytes>& header,
                              std::int32_t index, DownloadTrackEntry* entry);

// Appends the record of every present item of `content` whose information file reads and
// starts with "BGMT", in ascending item order: items below 200 to `strategy`, the others to
// `battle` (the two may be one list). Absent, unreadable and foreign files give no record.
void CollectDownloadTracks(const dlc::DlcManager& content, DownloadTrackList& strategy,
                           DownloadTrackList& battle);

// The program-wide lists, made at start-up and released at exit (a start-up hook); the
// accessors answer null outside that time.
bool CreateDownloadTrackLists();
void DestroyDownloadTrackLists();
DownloadTrackList* StrategyDownloadTracks();
DownloadTrackList* BattleDownloadTracks();
// The music room's list, which the viewing menu fills before the room opens.
DownloadTrackList* ContentMusicTracks();

// The job thread's two builds over the program's content manager (nothing without the
// lists): the assignment dialogs' two lists (the caller empties them first), and the music
// room's one list.
void BuildDownloadTrackLists();
void ScanContentMusic();
