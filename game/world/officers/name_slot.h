// CNameSlot: ten name records of the running game. A slot is in use while its name is not
// empty. Unlike the fixed trait tables, the names are saved with every save and scenario
// world body; the fixed-data file carries nothing for them.
#pragma once

#include "game/world/world_record.h"

#include <cstdint>

class CNameSlot : public CBasicRecord {
 public:
  static constexpr int kType = 30;
  static constexpr std::int32_t kNameSize = 16;

  int GetType() const override { return kType; }
  bool IsValid() const override { return name[0] != '\0'; }
  // The 16 name bytes, one by one.
  bool Serialize(CArchive& archive) override;
  const char* GetName() const override { return name; }
  // Sets the 16 name bytes to NUL.
  void Clear();
  void Reset() { Clear(); }
  std::int32_t GetIndex() const;

  // At most 15 characters, NUL-terminated and NUL-padded.
  char name[kNameSize] = {};
};
