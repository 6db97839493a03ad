// CSeisaku: the 85 policies a clan can adopt. A policy is valid while its name is not
// empty.
//
// This holds the name, which decides the validity; the costs, effects, prerequisites and
// both saved parts come with the policy table.
#pragma once

#include "game/world/world_record.h"

#include <cstdint>

class CSeisaku : public CBasicRecord {
 public:
  static constexpr int kType = 19;

  int GetType() const override { return kType; }
  bool IsValid() const override { return name[0] != '\0'; }
  // The seventh operation of a policy does nothing.
  void Refresh() override {}
  const char* GetName() const override;
  void Reset();
  std::int32_t GetIndex() const;

  char name[20] = {};
};
