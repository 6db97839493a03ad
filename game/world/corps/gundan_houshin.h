// CGundanHoushin: the 16 corps policies, and CGundanHoushinKouka: the 48 effect levels of
// the policies (three per policy). Both come from the fixed-data file.
//
// This holds what decides the records' validity; their remaining fields, fixed-data parts
// and the rules on them come with the corps policies.
#pragma once

#include "game/world/world_record.h"

#include <cstdint>

class CGundanHoushin : public CBasicRecord {
 public:
  static constexpr int kType = 1;

  int GetType() const override { return kType; }
  // The domestic style is 0..2 and the military style 0..4.
  bool IsValid() const override {
    return domesticStyle >= 0 && domesticStyle <= 2 && militaryStyle >= 0 && militaryStyle <= 4;
  }
  void Reset() {
    domesticStyle = -1;
    militaryStyle = -1;
  }

  std::int32_t domesticStyle = -1;
  std::int32_t militaryStyle = -1;
};

class CGundanHoushinKouka : public CBasicRecord {
 public:
  static constexpr int kType = 36;
  static constexpr std::uint8_t kNoEffect = 255;

  int GetType() const override { return kType; }
  bool IsValid() const override { return effectId != kNoEffect; }
  // The seventh operation of this record does nothing.
  void Refresh() override {}
  void Reset() { effectId = kNoEffect; }

  std::uint8_t effectId = kNoEffect;
};
