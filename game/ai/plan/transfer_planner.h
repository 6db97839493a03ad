// The officer-transfer step of a corps' strategy turn: every border base gets a general, the
// strong border bases a few more, every interior base an officer, and the best
// administrators go where development is still to be done. Officers move by the transfer
// command (timed orders of kind 7), one at a time, while their bases keep enough of them.
#pragma once

#include "game/core/node_pool.h"

#include <array>
#include <cstdint>

class CBushou;
class CGundan;
class CKyoten;

// The six base classes: border main castles developing (0) and developed (1), other border
// bases developing (2) and developed (3), interior bases developing (4) and developed (5).
using IdouBaseClasses = std::array<GameList<CKyoten*>, 6>;
using IdouQuotas = std::array<std::int32_t, 6>;
using IdouGroups = std::array<GameList<CBushou*>, 6>;
// The corps' officers at each base of its clan, kept up to date by the moves.
using IdouBaseOfficers = GameMap<CKyoten*, GameList<CBushou*>>;

void AiPlanIdou(CGundan* corps);
// The gate (player permission, opening period, two member bases) and the bases that may give
// up officers; false when the step plans nothing.
bool FindIdouSourceBases(const CGundan* corps, GameList<CKyoten*>& sources);
void ClassifyIdouBases(const CGundan* corps, IdouBaseClasses& classes);
// The quotas of the six groups; officerCount receives the corps' resident officers.
void CalcIdouQuotas(const CGundan* corps, const IdouBaseClasses& classes, IdouQuotas& quotas,
                    std::int32_t& officerCount);
void SelectIdouGroups(const CGundan* corps, const IdouQuotas& quotas, IdouGroups& groups);
// A serving general free of blocking orders.
bool IsIdouEligible(const CBushou* officer);
// When a mover of a main castle is to go to a branch castle, the last mover of his base goes
// in his place; null otherwise.
CBushou* PickIdouSubstitute(const CBushou* mover, const CKyoten* destination,
                            const GameList<CBushou*>& movers);
// The same, unless an officer of the corps at the mover's base is at least as intelligent
// as he is (which he himself always is).
CBushou* PickIdouSubstituteByChiryaku(const CGundan* corps, const CBushou* mover,
                                      const CKyoten* destination, const GameList<CBushou*>& movers);
// The transfer of one officer to the base, without a castle-lord appointment.
void IssueIdouMove(CBushou* officer, CKyoten* destination, IdouBaseOfficers& baseOfficers);
