// The orders in which the command panels, the planners and the rules sort officer, trait and
// policy lists. Each is a stable list sort: elements with equal keys keep the order they had,
// so that callers build multi-key orders by sorting on the least important key first.
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>

class CBushou;
class CKyoten;
class CSeisaku;
class CTokusei;

// The sum of the four effective abilities: leadership, valour, intellect and politics.
std::int32_t BushouTotalAbility(const CBushou* bushou);
// The loyalty value: the loyalty score less the 4-bit ambition.
std::int32_t BushouLoyaltyValue(const CBushou* bushou);

// Higher effective intellect first.
void SortBushouByIntellect(GameList<CBushou*>& list);
// Officers holding the envoy trait (27, the trait whose value adds to diplomatic and court
// work) before the others.
void SortBushouByEnvoyTrait(GameList<CBushou*>& list);
// The two envoy orderings of the diplomacy commands: the envoy trait, then higher effective
// intellect as the primary key.
void SortBushouAsEnvoys(GameList<CBushou*>& list);
// Higher total ability first.
void SortBushouByAbilitySum(GameList<CBushou*>& list);
// Lower total ability first.
void SortBushouByTotalAbilityAscending(GameList<CBushou*>& list);
// The status order (CompareBushouStatus): at the first key on which two officers differ,
// the one with the key first.
void SortBushouByStatus(GameList<CBushou*>& list);
// The status order reversed key by key: the one without the key first.
void SortBushouByStatusLowFirst(GameList<CBushou*>& list);
// Higher discontent first.
void SortBushouByHanshin(GameList<CBushou*>& list);
// Lower loyalty value first.
void SortBushouByChuusei(GameList<CBushou*>& list);
// Fewer travel days first: the signed trip days a command noted in the upper ten bits of each
// officer's list word (SetMissionTripDays; -1 when none is noted).
void SortBushouByTravelDays(GameList<CBushou*>& list);
// Higher trait tier first, or lower first.
void SortTokuseiByTierDescending(GameList<CTokusei*>& list);
void SortTokuseiByTierAscending(GameList<CTokusei*>& list);

// The keyed random base order: each base draws a repeatable number keyed by its index
// (RandomKeyed over 0..65534, period 1), so the order holds within a day and changes from
// game to game; equal numbers fall back to the smaller index. True when a comes first.
bool CompareKyotenByRandomKey(const CKyoten* a, const CKyoten* b);
void SortKyotenByRandomKey(GameList<CKyoten*>& list);

// Policies by the number of prerequisite policies each names (0, 1 or 2), fewest first. The
// count comes from the policy table, which the caller's count(policy) reads.
template <class Count>
bool CompareSeisakuPrerequisites(const CSeisaku* a, const CSeisaku* b, const Count& count) {
  return count(a) < count(b);
}
template <class Count>
void SortSeisakuByPrerequisites(GameList<CSeisaku*>& list, const Count& count) {
  list.sort([&count](const CSeisaku* a, const CSeisaku* b) {
    return CompareSeisakuPrerequisites(a, b, count);
  });
}
