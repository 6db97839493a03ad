// The list orders of the command panels, planners and rules.
#include "game/command/list_orders.h"

#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_list_order.h"
#include "game/world/officers/tokusei.h"

std::int32_t BushouTotalAbility(const CBushou* bushou) {
  return bushou->GetTousotsu() + bushou->GetBuyuu() + bushou->GetChiryaku() + bushou->GetSeiji();
}

std::int32_t BushouLoyaltyValue(const CBushou* bushou) {
  return bushou->GetLoyaltyScore() - bushou->GetAmbition();
}

void SortBushouByIntellect(GameList<CBushou*>& list) {
  list.sort([](const CBushou* a, const CBushou* b) { return a->GetChiryaku() > b->GetChiryaku(); });
}

void SortBushouByAbilitySum(GameList<CBushou*>& list) {
  list.sort([](const CBushou* a, const CBushou* b) {
    return BushouTotalAbility(a) > BushouTotalAbility(b);
  });
}

void SortBushouByTotalAbilityAscending(GameList<CBushou*>& list) {
  list.sort([](const CBushou* a, const CBushou* b) {
    return BushouTotalAbility(a) < BushouTotalAbility(b);
  });
}

void SortBushouByStatus(GameList<CBushou*>& list) { list.sort(CompareBushouStatus); }

void SortBushouByStatusLowFirst(GameList<CBushou*>& list) { list.sort(CompareBushouStatusDesc); }

void SortBushouByHanshin(GameList<CBushou*>& list) {
  list.sort([](const CBushou* a, const CBushou* b) { return a->hanshin > b->hanshin; });
}

void SortBushouByChuusei(GameList<CBushou*>& list) {
  list.sort([](const CBushou* a, const CBushou* b) {
    return BushouLoyaltyValue(a) < BushouLoyaltyValue(b);
  });
}

void SortTokuseiByTierDescending(GameList<CTokusei*>& list) {
  list.sort([](const CTokusei* a, const CTokusei* b) { return a->GetTier() > b->GetTier(); });
}

void SortTokuseiByTierAscending(GameList<CTokusei*>& list) {
  list.sort([](const CTokusei* a, const CTokusei* b) { return a->GetTier() < b->GetTier(); });
}
