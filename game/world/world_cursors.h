// The cursors over the lists that the world's bases, corps and clans keep: the residents
// of a base, and flattening cursors over the member bases of a corps and over the corps
// of a clan. The lists are the records' own (a null list counts as empty); the cursors own
// nothing and stay valid only while the lists they walk do not change.
#pragma once

#include "game/core/node_pool.h"
#include "game/world/bases/kyoten.h"
#include "game/world/corps/gundan.h"
#include "game/world/list_cursors.h"
#include "game/world/nested_cursor.h"

#include <cstdint>
#include <type_traits>
#include <utility>

using BushouListIt = GameList<CBushou*>::const_iterator;
using KyotenListIt = GameList<CKyoten*>::const_iterator;
using GundanListIt = GameList<CGundan*>::const_iterator;
using MeireiListIt = GameList<CMeirei*>::const_iterator;
using ButaiListIt = GameList<CButai*>::const_iterator;

// The list, or one shared empty list for null.
template <class T>
const GameList<T*>& ListOrEmpty(const GameList<T*>* list) {
  static const GameList<T*> empty;
  return list != nullptr ? *list : empty;
}

template <class T>
std::pair<typename GameList<T*>::const_iterator, typename GameList<T*>::const_iterator> RangeOf(
    const GameList<T*>* list) {
  const GameList<T*>& l = ListOrEmpty(list);
  return {l.begin(), l.end()};
}

// ---- the residents of one base

// Officer ranges of a base's stationed units (category 0: the unit's officers, any other
// category: its further officer list) and of the orders of its second object list.
struct KyotenResidentRanges {
  static std::pair<BushouListIt, BushouListIt> UnitOfficers(const CButai* unit,
                                                            std::int32_t category);
  static std::pair<BushouListIt, BushouListIt> EntryOfficers(const CMeirei* order);
};

using KyotenResidentCursor =
    BaseResidentCursor<BushouListIt, ButaiListIt, MeireiListIt, KyotenResidentRanges>;

// The residents of a category: the base's own list, the officers of its stationed units,
// then, for category 0, the officers of the orders of its second object list.
KyotenResidentCursor KyotenResidentsBegin(const CKyoten* base, std::int32_t category);
KyotenResidentCursor KyotenResidentsEnd(const CKyoten* base, std::int32_t category);

// ---- load operations: the inner range of one base or corps

// The base's residents of a category (the resident cursor above).
struct KyotenResidentsLoad {
  std::int32_t category = 0;
  std::pair<KyotenResidentCursor, KyotenResidentCursor> operator()(const CKyoten* base) const {
    return {KyotenResidentsBegin(base, category), KyotenResidentsEnd(base, category)};
  }
};

// The base's own resident list of a category, without its units.
struct KyotenResidentListLoad {
  std::int32_t category = 0;
  std::pair<BushouListIt, BushouListIt> operator()(const CKyoten* base) const {
    return RangeOf(base->Residents(category));
  }
};

// One list of the base.
template <class T, const GameList<T*>& (CKyoten::*List)() const>
struct KyotenListLoad {
  std::pair<typename GameList<T*>::const_iterator, typename GameList<T*>::const_iterator>
  operator()(const CKyoten* base) const {
    return RangeOf(&(base->*List)());
  }
};
// The first object list holds the orders that keep their officers in the base, the second
// those whose officers are away.
using KyotenFirstObjectsLoad = KyotenListLoad<CMeirei, &CKyoten::StayingOrders>;
using KyotenSecondObjectsLoad = KyotenListLoad<CMeirei, &CKyoten::AwayOrders>;
using KyotenButaiLoad = KyotenListLoad<CButai, &CKyoten::Units>;
using KyotenKokujinLoad = KyotenListLoad<CKokujin, &CKyoten::Kokujin>;

// The corps' member-base list.
struct GundanKyotenLoad {
  std::pair<KyotenListIt, KyotenListIt> operator()(const CGundan* gundan) const {
    return RangeOf(&gundan->MemberBases());
  }
};

// ---- corps cursors: one list of every member base, base by base

template <class KyotenLoad>
using KyotenInner = typename std::invoke_result_t<const KyotenLoad&, const CKyoten*>::first_type;

template <class KyotenLoad>
using GundanCursor = CNestedCursor<KyotenListIt, KyotenInner<KyotenLoad>, KyotenLoad>;

template <class KyotenLoad>
GundanCursor<KyotenLoad> GundanCursorBegin(const CGundan* gundan, KyotenLoad load) {
  const auto [begin, end] = GundanKyotenLoad{}(gundan);
  return {begin, end, std::move(load)};
}

template <class KyotenLoad>
GundanCursor<KyotenLoad> GundanCursorEnd(const CGundan* gundan, KyotenLoad load) {
  const auto end = GundanKyotenLoad{}(gundan).second;
  return {end, end, std::move(load)};
}

// The residents of a category of every member base of a corps.
using GundanResidentCursor = GundanCursor<KyotenResidentsLoad>;
inline GundanResidentCursor GundanResidentsBegin(const CGundan* gundan, std::int32_t category) {
  return GundanCursorBegin(gundan, KyotenResidentsLoad{category});
}
inline GundanResidentCursor GundanResidentsEnd(const CGundan* gundan, std::int32_t category) {
  return GundanCursorEnd(gundan, KyotenResidentsLoad{category});
}

// The orders of each member base's first object list (the orders that keep their officers
// in the base), base by base.
using GundanOrderCursor = GundanCursor<KyotenFirstObjectsLoad>;
inline GundanOrderCursor GundanBaseOrdersBegin(const CGundan* gundan) {
  return GundanCursorBegin(gundan, KyotenFirstObjectsLoad{});
}
inline GundanOrderCursor GundanBaseOrdersEnd(const CGundan* gundan) {
  return GundanCursorEnd(gundan, KyotenFirstObjectsLoad{});
}

// The units kept at each member base, base by base.
using GundanGarrisonCursor = GundanCursor<KyotenButaiLoad>;
inline GundanGarrisonCursor GundanGarrisonBegin(const CGundan* gundan) {
  return GundanCursorBegin(gundan, KyotenButaiLoad{});
}
inline GundanGarrisonCursor GundanGarrisonEnd(const CGundan* gundan) {
  return GundanCursorEnd(gundan, KyotenButaiLoad{});
}

// ---- clan cursors: one list of every member base of every corps, corps by corps

// The corps' cursor range over its member bases with the base load.
template <class KyotenLoad>
struct GundanCursorLoad {
  KyotenLoad kyotenLoad{};
  std::pair<GundanCursor<KyotenLoad>, GundanCursor<KyotenLoad>> operator()(
      const CGundan* gundan) const {
    return {GundanCursorBegin(gundan, kyotenLoad), GundanCursorEnd(gundan, kyotenLoad)};
  }
};

template <class KyotenLoad>
using SeiryokuCursor =
    CNestedCursor<GundanListIt, GundanCursor<KyotenLoad>, GundanCursorLoad<KyotenLoad>>;

using SeiryokuResidentCursor = SeiryokuCursor<KyotenResidentsLoad>;
using SeiryokuResidentListCursor = SeiryokuCursor<KyotenResidentListLoad>;
using SeiryokuOrderCursor = SeiryokuCursor<KyotenFirstObjectsLoad>;
using SeiryokuSecondListCursor = SeiryokuCursor<KyotenSecondObjectsLoad>;
using SeiryokuGarrisonCursor = SeiryokuCursor<KyotenButaiLoad>;

template <class KyotenLoad>
SeiryokuCursor<KyotenLoad> SeiryokuCursorBegin(const GameList<CGundan*>& corps, KyotenLoad load) {
  return {corps.begin(), corps.end(), GundanCursorLoad<KyotenLoad>{std::move(load)}};
}

template <class KyotenLoad>
SeiryokuCursor<KyotenLoad> SeiryokuCursorEnd(const GameList<CGundan*>& corps, KyotenLoad load) {
  return {corps.end(), corps.end(), GundanCursorLoad<KyotenLoad>{std::move(load)}};
}

// Every member base of every corps of a clan, in the order of the clan's corps list and
// of each corps' member-base list. A null clan has no bases.
class CListOfListsIterator : public CNestedCursor<GundanListIt, KyotenListIt, GundanKyotenLoad> {
 public:
  using CNestedCursor::CNestedCursor;
  static CListOfListsIterator Begin(const CSeiryoku* seiryoku);
  static CListOfListsIterator End(const CSeiryoku* seiryoku);
};

// ---- clan cursors over one list of every base of a clan, walked through the clan-bases
// cursor: bases in the order above, null bases and bases with an empty list skipped. Two
// such cursors compare equal while the clan-bases cursors stand in the same corps, which
// is all an end test needs. The clan's tribe walk is this cursor over each base's tribe
// list.

template <class KyotenLoad>
using SeiryokuKyotenCursor =
    CNestedCursor<CListOfListsIterator, KyotenInner<KyotenLoad>, KyotenLoad>;

template <class KyotenLoad>
SeiryokuKyotenCursor<KyotenLoad> SeiryokuKyotenCursorBegin(const CSeiryoku* seiryoku,
                                                           KyotenLoad load) {
  return {CListOfListsIterator::Begin(seiryoku), CListOfListsIterator::End(seiryoku),
          std::move(load)};
}

template <class KyotenLoad>
SeiryokuKyotenCursor<KyotenLoad> SeiryokuKyotenCursorEnd(const CSeiryoku* seiryoku,
                                                         KyotenLoad load) {
  return {CListOfListsIterator::End(seiryoku), CListOfListsIterator::End(seiryoku),
          std::move(load)};
}

// Walks every member base of every corps of a clan in the order above with f(base, object):
// the base record and its map object. Null entries are passed over; a callable answering
// bool stops the walk on false.
template <class F>
void ForEachSeiryokuKyoten(const CSeiryoku* seiryoku, F&& f) {
  const CListOfListsIterator end = CListOfListsIterator::End(seiryoku);
  for (CListOfListsIterator it = CListOfListsIterator::Begin(seiryoku); it != end; ++it) {
    CKyoten* base = *it;
    if (base == nullptr) continue;
    CMapObject* object = base;
    if constexpr (std::is_same_v<std::invoke_result_t<F&, const CKyoten*, CMapObject*>, bool>) {
      if (!f(base, object)) return;
    } else {
      f(base, object);
    }
  }
}
