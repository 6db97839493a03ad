// The cursors over the lists of bases, corps and clans.
#include "game/world/world_cursors.h"

#include "game/army/butai.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/world_contract.h"

// Builds the start and end positions for walking a base's residents and a clan's member bases.
// Missing units, orders, bases, clans and an absent contract are replaced by an empty range, so a
// walk over them ends at once. The begin and end functions resolve the same lists separately, so a
// pair must be made with the same arguments and with no list change in between.
std::pair<BushouListIt, BushouListIt> KyotenResidentRanges::UnitOfficers(const CButai* unit,
                                                                         std::int32_t category) {
  // The element type is spelled out because it cannot be deduced from a bare nullptr.
  if (unit == nullptr) return RangeOf<CBushou>(nullptr);
  return RangeOf(category == 0 ? &unit->Officers() : &unit->Members());
}

std::pair<BushouListIt, BushouListIt> KyotenResidentRanges::EntryOfficers(const CMeirei* order) {
  IWorldContract* contract = GetWorldContract();
  return RangeOf(contract != nullptr && order != nullptr ? contract->GetMeireiOfficerList(order)
                                                         : nullptr);
}

namespace {

// The three lists a base's resident cursor walks.
struct KyotenResidentLists {
  // References, not copies: the iterators taken from them point into the base's own lists and
  // outlive this struct.
  const GameList<CBushou*>& residents;
  const GameList<CButai*>& units;
  const GameList<CMeirei*>& entries;
};

KyotenResidentLists ResidentListsOf(const CKyoten* base, std::int32_t category) {
  if (base == nullptr) {
    // ListOrEmpty returns one static list per element type, so separate begin and end calls for a
    // null base yield equal iterators.
    return {ListOrEmpty<CBushou>(nullptr), ListOrEmpty<CButai>(nullptr),
            ListOrEmpty<CMeirei>(nullptr)};
  }
  // Only the resident list comes as a pointer that may be null; the other two are references
  // already.
  return {ListOrEmpty(base->Residents(category)), base->Units(), base->AwayOrders()};
}

}  // namespace

KyotenResidentCursor KyotenResidentsBegin(const CKyoten* base, std::int32_t category) {
  const KyotenResidentLists l = ResidentListsOf(base, category);
  return {l.residents.begin(), l.residents.end(), l.units.begin(), l.units.end(),
          l.entries.begin(),   l.entries.end(),   category};
}

KyotenResidentCursor KyotenResidentsEnd(const CKyoten* base, std::int32_t category) {
  const KyotenResidentLists l = ResidentListsOf(base, category);
  // Each current position equals its end, the state a cursor has once all three lists are used up.
  return {l.residents.end(), l.residents.end(), l.units.end(), l.units.end(),
          l.entries.end(),   l.entries.end(),   category};
}

CListOfListsIterator CListOfListsIterator::Begin(const CSeiryoku* seiryoku) {
  // A null clan resolves to the shared empty list here and in End, so both give the same position.
  const GameList<CGundan*>& corps =
      ListOrEmpty(seiryoku != nullptr ? &seiryoku->GetGundanList() : nullptr);
  return {corps.begin(), corps.end(), GundanKyotenLoad{}};
}

CListOfListsIterator CListOfListsIterator::End(const CSeiryoku* seiryoku) {
  const GameList<CGundan*>& corps =
      ListOrEmpty(seiryoku != nullptr ? &seiryoku->GetGundanList() : nullptr);
  return {corps.end(), corps.end(), GundanKyotenLoad{}};
}
