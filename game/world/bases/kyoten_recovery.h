// How many soldiers a base regains in one recovery step. The step itself belongs to the
// base rules, which are not built yet: this seam answers the question for the AI until
// they are, and tests install their own answer. Without an installed rule a base regains
// nothing.
#pragma once

#include <cstdint>

class CKyoten;

class IKyotenSoldierRecovery {
 public:
  virtual ~IKyotenSoldierRecovery() = default;
  // The soldiers the active base regains in one step of the variant.
  virtual std::int32_t CalcSoldierRecovery(const CKyoten& base, std::int32_t variant) = 0;
};

// Installs a rule (null removes it); returns the previous one.
IKyotenSoldierRecovery* SetKyotenSoldierRecovery(IKyotenSoldierRecovery* rule);
// The installed rule's answer for an active base; 0 for an inactive base or without a rule.
std::int32_t CalcKyotenSoldierRecovery(const CKyoten* base, std::int32_t variant);
