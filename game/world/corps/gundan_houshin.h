// CGundanHoushin: the 16 corps policies, and CGundanHoushinKouka: the 48 effect levels of
// the policies (three per policy: record policy x 3 + k is level k). Both come from the
// fixed-data file and never change during play.
#pragma once

#include "game/world/world_record.h"

#include <cstdint>

class CGundanHoushin : public CBasicRecord {
 public:
  static constexpr int kType = 1;
  static constexpr std::int32_t kBehaviours = 16;

  int GetType() const override { return kType; }
  // The domestic style is 0..2 and the military style 0..4.
  bool IsValid() const override {
    return domesticStyle >= 0 && domesticStyle <= 2 && militaryStyle >= 0 && militaryStyle <= 4;
  }
  // Name (18 bytes, one transfer each), the two styles, the behaviour bits.
  bool SerializeFixed(CArchive& archive) override;
  const char* GetName() const override { return name; }
  void Reset();
  std::int32_t GetIndex() const;
  std::int32_t GetDomesticStyle() const { return domesticStyle; }
  std::int32_t GetMilitaryStyle() const { return militaryStyle; }
  // Bit n of the behaviour bits for n 0..15; false otherwise.
  bool HasBehaviour(std::int32_t n) const {
    return n >= 0 && n < kBehaviours && (behaviourBits >> n & 1u) != 0;
  }

  char name[18] = {};
  std::int32_t domesticStyle = -1;
  std::int32_t militaryStyle = -1;
  std::uint16_t behaviourBits = 0;
};

class CGundanHoushinKouka : public CBasicRecord {
 public:
  static constexpr int kType = 36;
  static constexpr std::uint8_t kNoEffect = 255;

  int GetType() const override { return kType; }
  bool IsValid() const override { return effectId != kNoEffect; }
  // Effect id, amount, name (15 bytes) and description (64 bytes).
  bool SerializeFixed(CArchive& archive) override;
  // The seventh operation of this record does nothing.
  void Refresh() override {}
  const char* GetName() const override { return name; }
  void Reset();
  std::int32_t GetIndex() const;

  std::uint8_t effectId = kNoEffect;
  std::int8_t amount = 0;
  char name[15] = {};
  char description[64] = {};
};
