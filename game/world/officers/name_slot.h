// CNameSlot: ten name records saved with the game. A slot is in use while its name is not
// empty.
//
// This holds the name, which decides the validity; its saved part and the rules that fill
// the slots come with the name slots.
#pragma once

#include "game/world/world_record.h"

class CNameSlot : public CBasicRecord {
 public:
  static constexpr int kType = 30;

  int GetType() const override { return kType; }
  bool IsValid() const override { return name[0] != '\0'; }
  const char* GetName() const override { return name; }
  void Reset() { name[0] = '\0'; }

  char name[16] = {};
};
