// Walks over the world's lists of records in play and over a map object's officers, for
// the clan rules, the hostility predicates and the relation cache. Nothing is walked while
// there is no world; a callable answering bool stops the walk on false.
#pragma once

#include "game/army/butai.h"
#include "game/world/bases/kyoten.h"
#include "game/world/map/map_object.h"
#include "game/world/meirei_registry.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/world.h"

#include <type_traits>

// The lists walked, with the pointer type each passes.
enum class WorldList : std::int32_t {
  SeiryokuInPlay,  // CSeiryoku*: the valid clans
  Kyoten,          // CMapObject*: the bases on the map
  Kokujin,         // CMapObject*: the tribes on the map
  Butai,           // CMapObject*: the army units on the map
  Meirei,          // CMeirei*: every registered order
};

namespace world_lists_detail {

// Calls f(element); false when a bool-answering f stops the walk.
template <class F, class T>
bool VisitListElement(F& f, T* element) {
  if constexpr (std::is_same_v<std::invoke_result_t<F&, T*>, bool>) {
    return f(element);
  } else {
    f(element);
    return true;
  }
}

// The walk must not change the list.
template <class T, class List, class F>
void WalkWorldList(const List& list, F& f) {
  for (auto* element : list) {
    if (!VisitListElement(f, static_cast<T*>(element))) return;
  }
}

}  // namespace world_lists_detail

// T is the pointer type the list passes (see WorldList).
template <class T, class F>
void ForEachInList(WorldList list, F&& f) {
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  using world_lists_detail::WalkWorldList;
  if constexpr (std::is_same_v<T, CMapObject>) {
    if (list == WorldList::Kyoten) WalkWorldList<CMapObject>(world->GetKyotenList(), f);
    if (list == WorldList::Kokujin) WalkWorldList<CMapObject>(world->GetKokujinList(), f);
    if (list == WorldList::Butai) WalkWorldList<CMapObject>(world->GetButaiList(), f);
  } else if constexpr (std::is_same_v<T, CSeiryoku>) {
    if (list == WorldList::SeiryokuInPlay) WalkWorldList<CSeiryoku>(world->GetSeiryokuList(), f);
  } else {
    static_assert(std::is_same_v<T, CMeirei>, "no world list passes this type");
    if (list != WorldList::Meirei || world->GetMeireiRegistry() == nullptr) return;
    bool walking = true;
    world->GetMeireiRegistry()->ForEach([&](CMeirei* order) {
      if (walking) walking = world_lists_detail::VisitListElement(f, order);
    });
  }
}

// Walks the officers of a map object in list order.
template <class F>
void ForEachMember(const CMapObject* object, F&& f) {
  if (object == nullptr) return;
  for (CBushou* officer : object->GetResidents()) {
    if (!world_lists_detail::VisitListElement(f, officer)) return;
  }
}
