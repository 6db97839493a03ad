// CChihou: the 12 regions of the map. A region is the unit of weather: the weather is
// drawn per region every ten days and the region counts the rainy and snowy draws of the
// month. Each province points to its region.
#pragma once

#include "game/core/node_pool.h"
#include "game/world/world_record.h"

#include <cstddef>
#include <cstdint>

class CChihou : public CBasicRecord {
 public:
  static constexpr int kType = 16;
  static constexpr std::int32_t kNoWeather = -1;
  static constexpr std::int32_t kMaxRainCount = 9;
  static constexpr std::int32_t kMaxSnowCount = 36;

  CChihou() { Reset(); }

  int GetType() const override { return kType; }
  bool IsValid() const override { return true; }
  // The name field itself.
  const char* GetName() const override { return name_; }
  // Name, weather, the two counts and the region list; true when the archive has counted
  // no error.
  bool Serialize(CArchive& archive) override;

  // Name empty, no regions, weather -1, both counts 0.
  void Reset();
  std::int32_t GetIndex() const;
  // Copies at most 10 bytes; callers pass at most 9 characters.
  void SetName(const char* text);

  std::int32_t GetWeather() const { return weather_; }
  void SetWeather(std::int32_t weather) { weather_ = weather; }
  std::int32_t GetRainCount() const { return rainCount_; }
  std::int32_t GetSnowCount() const { return snowCount_; }
  // The counts limited to 0..9 (rain) and 0..36 (snow).
  void SetRainCount(std::int64_t n);
  void SetSnowCount(std::int64_t n);
  void AddRainCount(std::int64_t n) { SetRainCount(rainCount_ + n); }
  void AddSnowCount(std::int64_t n) { SetSnowCount(snowCount_ + n); }

  // Other regions kept and saved with the region.
  GameList<CChihou*>& Regions() { return regions_; }
  const GameList<CChihou*>& Regions() const { return regions_; }

 private:
  // The 10 saved name bytes and one terminator that is never saved, so that a name of
  // ten characters still reads terminated.
  static constexpr std::size_t kNameBytes = 10;
  char name_[kNameBytes + 1] = {};
  GameList<CChihou*> regions_;
  std::int32_t weather_ = kNoWeather;
  std::int32_t rainCount_ = 0;
  std::int32_t snowCount_ = 0;
};
