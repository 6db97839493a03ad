// CSeisakuKind: the five named policy kinds, each holding one short name saved with every
// game.
#pragma once

#include "game/world/world_record.h"

#include <cstdint>

class CSeisakuKind : public CBasicRecord {
 public:
  static constexpr int kType = 9;
  static constexpr std::size_t kNameChars = 10;

  CSeisakuKind() { Reset(); }

  int GetType() const override { return kType; }
  // The first character of the name is not NUL.
  bool IsValid() const override { return name_[0] != '\0'; }
  // The ten name bytes, one transfer each.
  bool Serialize(CArchive& archive) override;
  // The name, at most ten characters (a name of exactly ten carries no terminator).
  const char* GetName() const override;

  void Reset();
  std::int32_t GetIndex() const;
  // Copies at most ten characters.
  void SetName(const char* text);

 private:
  char name_[kNameChars];
};
