// The per-step operations of an army unit: clearing and collecting its contacts, its
// state update (the action stack), its movement, and settling its losses; then the
// end-of-step exchange of places and the refreshes they use.
#pragma once

#include "game/army/step_notice.h"

#include <cstdint>
#include <vector>

class CButai;
class CWorld;
class TraitValueColumn;

// Step constants of the unit movement and settling.
inline constexpr std::int32_t kMarchBudgetPosture1 = 64;
inline constexpr std::int32_t kMarchBudgetOther = 21;
inline constexpr std::int32_t kMoveQueryMargin = 128;
inline constexpr std::int64_t kAdjacencySquared = 16383;
inline constexpr std::int32_t kUnitStandOff = 4;
inline constexpr std::int32_t kNodeStandOff = 2080;
inline constexpr std::int32_t kPursuitSteps = 18;
inline constexpr std::uint8_t kContactCountdownStart = 6;
inline constexpr std::uint8_t kEngagementCountdownStart = 36;
inline constexpr std::uint8_t kHaltAfterExchange = 16;
inline constexpr std::int32_t kMarchModifierMin = -99;
inline constexpr std::int32_t kMarchModifierMax = 50;

// Clears the marks other units' contact collections set on the unit: its pursued flag and
// the units that spotted it.
void ClearButaiPursuit(CButai& unit);
// Empties the unit's contact lists and clears those marks.
void ClearButaiContacts(CButai& unit);
void CollectButaiContacts(CButai& unit);
void UpdateButaiState(CButai& unit);
void UpdateButaiMove(CButai& unit);
// The same with the caller's list for the units the walk may meet (its contents are
// replaced): the step driver walks every unit of a step with one list.
void UpdateButaiMove(CButai& unit, std::vector<CButai*>& nearby);
void SettleButaiStep(CButai& unit, ButaiStepNotice& notice);
// The pass candidate that becomes the swap partner: only one with fewer soldiers in whole
// units of 200 than the unit qualifies; the largest key wins (2^31 when out of combat, 2^30
// when it holds the unit's target (reason 2), plus 16,777,215 minus its units of 200), the
// first on ties. Null when none qualifies.
CButai* ChooseSwapPartner(const CButai& unit, const std::vector<CButai*>& candidates,
                          const std::vector<std::int32_t>& reasons);
// The exchange of places with the swap partner after all units moved.
void ExchangeButaiPlaces(CButai& unit);
void RefreshButaiGroupHead(CButai& unit);
// Every map node's units listed and arranged anew from the world's units, and each unit's
// group lead taken from that arrangement: what a load rebuilds, so that a game that runs it
// where it may be saved holds what its load gives.
void RearrangeNodeGroups(CWorld& world);
void RefreshButaiMarchModifiers(CButai& unit);
// The same with the march column of the trait table (MarchTraitValues) read once for a
// pass over many units.
void RefreshButaiMarchModifiers(CButai& unit, const TraitValueColumn& marchValues);
TraitValueColumn MarchTraitValues();
void RefreshButaiTraitFlags(CButai& unit, bool notify);
// The unit recomputes its values after its clan's policies changed: the march modifiers and
// the trait flags, without the first-time help a newly activated trait brings.
void RecalcButaiValues(CButai& unit);
void RefreshButaiNearbyKyoten(CButai& unit);
bool ChooseButaiTargetByTrait(CButai& unit);
bool ChooseButaiNearestEnemyByTrait(CButai& unit);
std::int32_t GetButaiGroupSoldiers(const CButai& unit);
std::int32_t GetButaiGroupTousotsu(const CButai& unit);
// The dot product of the two vectors scaled to length 32,768 each.
std::int64_t ButaiDirectionAgreement(std::int32_t ax, std::int32_t ay, std::int32_t bx,
                                     std::int32_t by);
