// CChihou: a region of the map and its weather counts.
#include "game/world/bases/chihou.h"

#include "game/save/archive.h"
#include "game/world/record_table.h"
#include "game/world/record_transfer.h"

#include <algorithm>
#include <cstring>

void CChihou::Reset() {
  std::memset(name_, 0, sizeof name_);
  regions_.clear();
  weather_ = kNoWeather;
  rainCount_ = 0;
  snowCount_ = 0;
}

std::int32_t CChihou::GetIndex() const { return RecordIdOf(this); }

void CChihou::SetName(const char* text) {
  std::memset(name_, 0, sizeof name_);
  // strncpy writes no terminator when the text fills all ten bytes; the eleventh byte, zeroed just
  // above, ends the string.
  if (text != nullptr) std::strncpy(name_, text, kNameBytes);
}

void CChihou::SetRainCount(std::int64_t n) {
  // The clamp runs in 64 bits before the narrowing, so no sum wraps: 8 rainy draws plus 3 are
  // stored as 9, and a negative result as 0.
  rainCount_ = static_cast<std::int32_t>(std::clamp<std::int64_t>(n, 0, kMaxRainCount));
}

void CChihou::SetSnowCount(std::int64_t n) {
  snowCount_ = static_cast<std::int32_t>(std::clamp<std::int64_t>(n, 0, kMaxSnowCount));
}

bool CChihou::Serialize(CArchive& archive) {
  // The same calls save and load, so their order is the record's layout.
  for (std::size_t i = 0; i < kNameBytes; ++i) archive.Transfer(name_[i]);
  archive.Transfer(weather_);
  archive.Transfer(rainCount_);
  archive.Transfer(snowCount_);
  TransferRecordRefList(archive, regions_);
  return archive.GetErrorCount() == 0;
}
