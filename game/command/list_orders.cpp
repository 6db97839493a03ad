// The list orders of the command panels, planners and rules.
#include "game/command/list_orders.h"

#include "game/world/bases/kyoten.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_list_order.h"
#include "game/world/officers/tokusei.h"
#include "lib/owinsys/system/random.h"

// Supplies the sort keys and list sorts for officers, traits and bases. The sorts reorder the
// caller's list in place and dereference officers and traits without a test, so those lists must
// hold no null. Since equal keys keep their earlier order, sorts can be chained, with the last one
// run being the strongest.
std::int32_t BushouTotalAbility(const CBushou* bushou) {
  return bushou->GetTousotsu() + bushou->GetBuyuu() + bushou->GetChiryaku() + bushou->GetSeiji();
}

// Ambition lowers the value, which can fall below zero: a score of 5 with ambition 9 gives -4.
std::int32_t BushouLoyaltyValue(const CBushou* bushou) {
  return bushou->GetLoyaltyScore() - bushou->GetAmbition();
}

void SortBushouByIntellect(GameList<CBushou*>& list) {
  list.sort([](const CBushou* a, const CBushou* b) { return a->GetChiryaku() > b->GetChiryaku(); });
}

namespace {

constexpr std::int32_t kEnvoyTrait = 27;

}  // namespace

void SortBushouByEnvoyTrait(GameList<CBushou*>& list) {
  list.sort([](const CBushou* a, const CBushou* b) {
    // True just when a alone holds the trait. Two holders, or two without it, count as equal and
    // keep their order.
    return a->HasTokusei(kEnvoyTrait) != 0 && b->HasTokusei(kEnvoyTrait) == 0;
  });
}

void SortBushouAsEnvoys(GameList<CBushou*>& list) {
  // The later sort dominates, so the trait merely breaks ties: intellect 90 without it comes
  // before 70 with it, but at 80 each the holder leads.
  SortBushouByEnvoyTrait(list);
  SortBushouByIntellect(list);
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

namespace {

// The list word with its lower six bits masked off, read as a signed number.
std::int32_t TravelSortKey(const CBushou* bushou) {
  // The days sit above six other bits, so 3 days read as 192 and 5 as 320, whatever those bits
  // hold. The signed cast makes an unset -1 read as -64, which sorts first.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(bushou->revealMask) & 0xFFC0u);
}

}  // namespace

void SortBushouByTravelDays(GameList<CBushou*>& list) {
  list.sort([](const CBushou* a, const CBushou* b) { return TravelSortKey(a) < TravelSortKey(b); });
}

void SortTokuseiByTierDescending(GameList<CTokusei*>& list) {
  list.sort([](const CTokusei* a, const CTokusei* b) { return a->GetTier() > b->GetTier(); });
}

void SortTokuseiByTierAscending(GameList<CTokusei*>& list) {
  list.sort([](const CTokusei* a, const CTokusei* b) { return a->GetTier() < b->GetTier(); });
}

namespace {

struct KyotenRandomKey {
  std::int32_t draw;
  std::int32_t index;
  // Members compare in declaration order, so draw must stay ahead of index: {500, 3} comes before
  // {500, 7}.
  auto operator<=>(const KyotenRandomKey&) const = default;
};

KyotenRandomKey KyotenRandomKeyOf(const CKyoten* base) {
  // A null base takes index -1, so the comparison also works on lists with null entries.
  const std::int32_t index = base != nullptr ? base->GetIndex() : -1;
  return {RandomKeyed(65535, 1, index, 0, 0, 0), index};
}

}  // namespace

bool CompareKyotenByRandomKey(const CKyoten* a, const CKyoten* b) {
  return KyotenRandomKeyOf(a) < KyotenRandomKeyOf(b);
}

void SortKyotenByRandomKey(GameList<CKyoten*>& list) { list.sort(CompareKyotenByRandomKey); }
