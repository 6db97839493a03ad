// CTokusei: the 247 traits officers carry; CTokuseiJouken: the 44 trait requirements;
// CTokuseiProfile: the 109 growth types. All three come from the fixed-data file.
//
// This holds what decides the records' validity and what the officer rules read of a
// trait (its tier, category and effect values); the remaining fields, the fixed-data parts
// and the trait rules come with the traits.
#pragma once

#include "game/world/world_record.h"

#include <cstdint>

class CTokusei : public CBasicRecord {
 public:
  static constexpr int kType = 23;
  static constexpr std::int32_t kValueCount = 32;

  int GetType() const override { return kType; }
  bool IsValid() const override { return name[0] != '\0'; }
  // The seventh operation of a trait does nothing.
  void Refresh() override {}
  const char* GetName() const override;
  void Reset();
  std::int32_t GetIndex() const;

  std::int32_t GetTier() const { return tier; }
  std::int32_t GetCategory() const { return category; }
  // Effect value i for i in 0..31; 0 for any other index.
  std::int32_t GetValue(std::int32_t i) const { return i >= 0 && i < kValueCount ? values[i] : 0; }

  char name[15] = {};
  char name2[15] = {};
  std::int8_t tier = 0;
  std::int8_t category = 0;
  std::int16_t values[kValueCount] = {};
};

class CTokuseiJouken : public CBasicRecord {
 public:
  static constexpr int kType = 24;

  int GetType() const override { return kType; }
  bool IsValid() const override { return true; }
  void Reset() {}
};

class CTokuseiProfile : public CBasicRecord {
 public:
  static constexpr int kType = 25;

  int GetType() const override { return kType; }
  bool IsValid() const override { return name[0] != '\0'; }
  const char* GetName() const override;
  void Reset();

  char name[32] = {};
};
