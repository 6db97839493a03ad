// CSenpouKouka: the 32 tactic effects, each with a name, a description and one value
// byte; saved with the game.
#pragma once

#include "game/world/world_record.h"

#include <cstdint>

class CSenpouKouka : public CBasicRecord {
 public:
  static constexpr int kType = 22;

  CSenpouKouka() { Reset(); }

  int GetType() const override { return kType; }
  // An empty name marks a free slot.
  bool IsValid() const override { return name[0] != '\0'; }
  // The 23 name bytes, the 67 description bytes, the value byte, then two padding bytes
  // (written as 0, read and dropped).
  bool Serialize(CArchive& archive) override;
  const char* GetName() const override;

  void Reset();
  std::int32_t GetIndex() const;

  char name[23];
  char description[67];
  std::uint8_t effectValue;
};
