// The downloadable track lists and their builder.
#include "game/resource/download_track_list.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include "game/resource/dlc_file.h"
#include "game/resource/dlc_manager.h"

namespace {

namespace dt = download_track;

constexpr char kTrackMagic[4] = {'B', 'G', 'M', 'T'};

struct DownloadTrackLists {
  DownloadTrackList strategy;
  DownloadTrackList battle;
  DownloadTrackList contentMusic;
};

std::unique_ptr<DownloadTrackLists>& TrackLists() {
  static std::unique_ptr<DownloadTrackLists> lists;
  return lists;
}

// The first 64 bytes of item i's information file, zero past a short file's end; nothing
// when the content manager gives no file or it does not open.
std::optional<std::array<std::uint8_t, dt::kHeaderBytes>> ReadTrackHeader(
    const dlc::DlcManager& content, std::int32_t item) {
  const std::optional<dlc::ContentFile> file =
      content.GetContentFile(dlc::ContentKind::kMusicInfo, item);
  if (!file) return std::nullopt;
  DLCFile reader(file->key);
  if (!reader.OpenToRead(file->path)) return std::nullopt;
  std::array<std::uint8_t, dt::kHeaderBytes> header{};
  reader.Read(header.data(), dt::kHeaderBytes);
  reader.Close();
  return header;
}

}  // namespace

std::int32_t GetDownloadPackImage(std::int8_t first, std::int8_t second) {
  const std::int32_t value = 10 * std::int32_t(first) + std::int32_t(second);
  if (value < dt::kFirstPackValue || value > dt::kLastPackValue) return -1;
  return dt::kFirstPackImage + (value - dt::kFirstPackValue);
}

bool ParseDownloadTrackHeader(const std::array<std::uint8_t, dt::kHeaderBytes>& header,
                              std::int32_t index, DownloadTrackEntry* entry) {
  if (std::memcmp(header.data(), kTrackMagic, sizeof kTrackMagic) != 0) return false;
  DownloadTrackEntry record;
  record.contentIndex = index;
  // Bounded by the header: a title without a zero byte ends at its byte 63.
  const auto titleBegin = header.begin() + dt::kTitleAt;
  const auto titleEnd = std::find(titleBegin, header.end(), std::uint8_t{0});
  std::copy(titleBegin, titleEnd, record.title.begin());
  record.packImage = GetDownloadPackImage(std::int8_t(header[dt::kPackDigitsAt]),
                                          std::int8_t(header[dt::kPackDigitsAt + 1]));
  *entry = record;
  return true;
}

void CollectDownloadTracks(const dlc::DlcManager& content, DownloadTrackList& strategy,
                           DownloadTrackList& battle) {
  for (std::int32_t item = 0; item < dlc::DlcManager::kContentItems; ++item) {
    if (!content.IsContentPresent(item)) continue;
    const auto header = ReadTrackHeader(content, item);
    DownloadTrackEntry entry;
    if (!header || !ParseDownloadTrackHeader(*header, item, &entry)) continue;
    (item < dt::kFirstBattleItem ? strategy : battle).push_back(entry);
  }
}

bool CreateDownloadTrackLists() {
  TrackLists() = std::make_unique<DownloadTrackLists>();
  return true;
}

void DestroyDownloadTrackLists() { TrackLists().reset(); }

DownloadTrackList* StrategyDownloadTracks() {
  return TrackLists() ? &TrackLists()->strategy : nullptr;
}

DownloadTrackList* BattleDownloadTracks() { return TrackLists() ? &TrackLists()->battle : nullptr; }

DownloadTrackList* ContentMusicTracks() {
  return TrackLists() ? &TrackLists()->contentMusic : nullptr;
}

void BuildDownloadTrackLists() {
  if (!TrackLists()) return;
  CollectDownloadTracks(dlc::DlcManager::Instance(), TrackLists()->strategy, TrackLists()->battle);
}

void ScanContentMusic() {
  if (!TrackLists()) return;
  DownloadTrackList& all = TrackLists()->contentMusic;
  CollectDownloadTracks(dlc::DlcManager::Instance(), all, all);
}
