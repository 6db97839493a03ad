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

constexpr char kDownloadTrackMagic[4] = {'B', 'G', 'M', 'T'};

struct ProgramTrackLists {
  DownloadTrackList strategy;
  DownloadTrackList battle;
  DownloadTrackList contentMusic;
};

std::unique_ptr<ProgramTrackLists>& ProgramDownloadTrackLists() {
  static std::unique_ptr<ProgramTrackLists> lists;
  return lists;
}

// The first 64 bytes of item i's information file, zero past a short file's end; nothing
// when the content manager gives no file or it does not open.
std::optional<std::array<std::uint8_t, dt::kHeaderBytes>> ReadDownloadTrackHeader(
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
  if (std::memcmp(header.data(), kDownloadTrackMagic, sizeof kDownloadTrackMagic) != 0)
    return false;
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
    const auto header = ReadDownloadTrackHeader(content, item);
    DownloadTrackEntry entry;
    if (!header || !ParseDownloadTrackHeader(*header, item, &entry)) continue;
    (item < dt::kFirstBattleItem ? strategy : battle).push_back(entry);
  }
}

bool CreateDownloadTrackLists() {
  ProgramDownloadTrackLists() = std::make_unique<ProgramTrackLists>();
  return true;
}

void DestroyDownloadTrackLists() { ProgramDownloadTrackLists().reset(); }

DownloadTrackList* StrategyDownloadTracks() {
  return ProgramDownloadTrackLists() ? &ProgramDownloadTrackLists()->strategy : nullptr;
}

DownloadTrackList* BattleDownloadTracks() {
  return ProgramDownloadTrackLists() ? &ProgramDownloadTrackLists()->battle : nullptr;
}

DownloadTrackList* ContentMusicTracks() {
  return ProgramDownloadTrackLists() ? &ProgramDownloadTrackLists()->contentMusic : nullptr;
}

void BuildDownloadTrackLists() {
  if (!ProgramDownloadTrackLists()) return;
  CollectDownloadTracks(dlc::DlcManager::Instance(), ProgramDownloadTrackLists()->strategy,
                        ProgramDownloadTrackLists()->battle);
}

void ScanContentMusic() {
  if (!ProgramDownloadTrackLists()) return;
  DownloadTrackList& all = ProgramDownloadTrackLists()->contentMusic;
  CollectDownloadTracks(dlc::DlcManager::Instance(), all, all);
}
