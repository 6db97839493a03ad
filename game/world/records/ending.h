// CEnding: the five ways of finishing a game. A record holds nothing but its identity;
// whether an ending was seen lives in the system configuration's achievement record.
#pragma once

#include "game/world/world_record.h"

#include <cstdint>

class CEnding : public CBasicRecord {
 public:
  static constexpr int kType = 33;
  static constexpr std::int32_t kCount = 5;

  int GetType() const override { return kType; }
  bool IsValid() const override { return true; }
  // The name of its index; "" outside 0..4.
  const char* GetName() const override { return GetEndingNameOf(GetIndex()); }
  void Reset() {}
  std::int32_t GetIndex() const;
  // The achievement record's ending byte of this index; false above 4.
  bool IsSeen() const;

  static const char* GetEndingNameOf(std::int32_t index);
};
