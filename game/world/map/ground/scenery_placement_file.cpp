/*
 * Reads and writes a scenery placement file: a signed 32-bit count followed by fixed-size records.
 * The parser compares the declared count with the records that fit in the bytes, then decodes each
 * one. The writer emits the same field order, so reader and writer offsets must change together.
 */
#include "game/world/map/ground/scenery_placement_file.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

template <class T>
T ReadPlacementLe(const std::uint8_t* p) {
  static_assert(std::endian::native == std::endian::little);
  T value;
  // Copying avoids an unaligned read, since p can point anywhere in the file's bytes.
  std::memcpy(&value, p, sizeof(T));
  return value;
}

template <class T>
void AppendPlacementLe(std::vector<std::uint8_t>* out, T value) {
  const std::size_t at = out->size();
  out->resize(at + sizeof(T));
  std::memcpy(out->data() + at, &value, sizeof(T));
}

}  // namespace

// Kinds 0, 10..29, 40..63 and those above 311 are not placed. Parsing does not apply this rule.
bool SceneryKindIsPlaced(std::uint32_t kind) {
  return (kind >= 1 && kind <= 9) || (kind >= 30 && kind <= 39) || (kind >= 64 && kind <= 311);
}

std::int32_t SceneryPlacementDeclaredCount(std::span<const std::uint8_t> bytes) {
  return bytes.size() < 4 ? -1 : ReadPlacementLe<std::int32_t>(bytes.data());
}

std::size_t SceneryPlacementRecordsPresent(std::span<const std::uint8_t> bytes) {
  const std::int32_t count = SceneryPlacementDeclaredCount(bytes);
  if (count <= 0) return 0;
  // A positive count proves that at least 4 bytes exist, so the subtraction cannot wrap.
  return std::min(std::size_t(count), (bytes.size() - 4) / kSceneryPlacementRecordBytes);
}

// The index is not checked; it must be below SceneryPlacementRecordsPresent.
SMapSceneryRecord SceneryPlacementRecordAt(std::span<const std::uint8_t> bytes, std::size_t index) {
  const std::uint8_t* p = bytes.data() + 4 + index * kSceneryPlacementRecordBytes;
  SMapSceneryRecord r;
  r.kind = ReadPlacementLe<std::uint16_t>(p);
  r.x = ReadPlacementLe<float>(p + 4);
  r.y = ReadPlacementLe<float>(p + 8);
  r.z = ReadPlacementLe<float>(p + 12);
  r.scaleX = ReadPlacementLe<float>(p + 16);
  r.scaleY = ReadPlacementLe<float>(p + 20);
  r.scaleZ = ReadPlacementLe<float>(p + 24);
  r.yaw = ReadPlacementLe<float>(p + 28);
  return r;
}

bool ParseSceneryPlacementFile(std::span<const std::uint8_t> bytes,
                               std::vector<SMapSceneryRecord>* records) {
  const std::int32_t count = SceneryPlacementDeclaredCount(bytes);
  // A count of 5 with bytes for 3 records is refused and leaves *records untouched. A count of 0
  // succeeds with an empty list, and bytes after the last record are ignored.
  if (count < 0 || std::size_t(count) != SceneryPlacementRecordsPresent(bytes)) return false;
  std::vector<SMapSceneryRecord> parsed(static_cast<std::size_t>(count));
  for (std::size_t k = 0; k < parsed.size(); ++k) parsed[k] = SceneryPlacementRecordAt(bytes, k);
  *records = std::move(parsed);
  return true;
}

std::vector<std::uint8_t> WriteSceneryPlacementFile(std::span<const SMapSceneryRecord> records) {
  std::vector<std::uint8_t> out;
  out.reserve(4 + records.size() * kSceneryPlacementRecordBytes);
  AppendPlacementLe(&out, std::int32_t(records.size()));
  for (const SMapSceneryRecord& r : records) {
    AppendPlacementLe(&out, r.kind);
    // Fills offsets 2 and 3, which the reader skips, so that x lands at offset 4.
    AppendPlacementLe(&out, std::uint16_t{0});
    for (float v : {r.x, r.y, r.z, r.scaleX, r.scaleY, r.scaleZ, r.yaw}) AppendPlacementLe(&out, v);
  }
  return out;
}
