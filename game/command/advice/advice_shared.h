// What several advice conditions start from: the player's clan and corps, the lord's corps,
// the corps' stock tests and the development candidates.
#pragma once

#include "game/core/param_table.h"

#include <cstdint>

class CGundan;
class CKyoten;
class CSeiryoku;

namespace advice_condition {

// The player's clan, its corps and its lord's corps (slot 0); null when missing or invalid.
CSeiryoku* PlayerClan();
CGundan* PlayerCorps();
CGundan* LordCorps();

// The corps' gold and free workers reach the parameters' values.
bool HasGold(const CGundan* corps, ParamId cost);
bool HasWorkers(const CGundan* corps, ParamId workers);

// A base of the corps that accepts domestic work now, with no development mark set, a value
// still below its maximum and its development cost within the corps' gold.
bool IsDevelopmentCandidate(const CGundan* corps, const CKyoten* base);
// The corps has the development command's workers and at least one development candidate.
bool CanAdviseDevelopment(const CGundan* corps);

}  // namespace advice_condition
