// Officer and development candidate lists.
#include "game/command/officer_candidates.h"

#include "game/command/base_candidates.h"
#include "game/command/order_routines.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"
#include "game/world/world_cursors.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::int32_t kPersonnelSecondCorpsSlot = 1;

// A null place is found only if the list itself holds a null entry.
bool PersonnelIsPlaceListed(const GameList<CMapObject*>& places, const CMapObject* place) {
  return std::find(places.begin(), places.end(), place) != places.end();
}

// The clan's second corps may not lose its last officer.
bool PersonnelIsSecondCorpsShort(const CSeiryoku* clan, const GameList<CMapObject*>* places) {
  const CGundan* second = clan->GetGundan(kPersonnelSecondCorpsSlot);
  // A missing second corps counts as 0 residents. That makes the corps short when no places are
  // given (0 <= 1), but not when places are given, since the last test asks for an existing corps.
  const std::int32_t n = second != nullptr ? second->CountResidents(0) : 0;
  if (places == nullptr) return n <= 1;
  const CBushou* commander = second != nullptr ? second->GetCommander() : nullptr;
  const CMapObject* at = commander != nullptr ? commander->GetLocationObject() : nullptr;
  // Here exactly one resident is needed, so 0 or 2 are not short. With one resident, the corps is
  // short unless the commander's location is among the places; a commander without a location
  // normally counts as elsewhere.
  return second != nullptr && n == 1 && !PersonnelIsPlaceListed(*places, at);
}

}  // namespace

std::int32_t ListPersonnelCandidates(const CSeiryoku* clan, const CGundan* corps,
                                     GameList<CBushou*>* list,
                                     const GameList<CMapObject*>* places) {
  if (!IsValidRecord(clan)) return 0;
  // Worked out once before the loop because it depends on the clan and the places, not on the
  // officer being looked at.
  const bool secondShort = PersonnelIsSecondCorpsShort(clan, places);
  const CBushou* commander = IsValidRecord(corps) ? corps->GetCommander() : nullptr;
  const CBushou* lord = clan->GetDaimyou();
  std::int32_t count = 0;
  const auto end = clan->BushouEnd(0);
  for (auto it = clan->BushouBegin(0); it != end; ++it) {
    CBushou* officer = *it;
    if (officer == nullptr || officer == lord) continue;
    const CGundan* own = officer->GetGundan();
    // Officers without a valid corps, and those of the given corps, skip the corps rules and go
    // straight to the unit and order tests.
    if (IsValidRecord(own) && own != corps) {
      // In an active foreign corps only the commander is dropped and his officers stay eligible.
      // In an inactive one not under the lord, a short second corps drops the officer whether he
      // commands or not.
      if (own->IsActive() || own->GetCommander() == lord) {
        if (own->GetCommander() == officer) continue;
      } else if (secondShort) {
        continue;
      }
    }
    // With an invalid corps, commander is null and never equals an officer here, so everybody
    // takes the unit and order tests.
    if (officer != commander) {
      if (officer->GetLocation().GetUsableUnit() != nullptr) continue;
      const CMeirei* order = officer->GetMeirei();
      if (order != nullptr && !IsWorkOrder(*order)) continue;
    }
    ++count;
    if (list != nullptr) list->push_back(officer);
  }
  return count;
}

std::int32_t ListIdleBushouByPolitics(const CKyoten* base, GameList<CBushou*>* list) {
  if (base == nullptr) return 0;
  // The base's own officers are gathered apart from list, so that the result counts them alone
  // even when list already held entries.
  std::vector<CBushou*> idle;
  for (CBushou* officer : *base->Residents(0)) {
    if (officer != nullptr && officer->IsGeneral() && officer->GetMeirei() == nullptr)
      idle.push_back(officer);
  }
  if (list != nullptr) {
    list->insert(list->end(), idle.begin(), idle.end());
    // The whole list is sorted again, earlier entries included, so these must not be null. If it
    // holds an officer with politics 80 and the base adds 90 and 70, the list becomes 90, 80, 70
    // and the result is 2. The vector gives stable_sort the random access it needs.
    std::vector<CBushou*> sorted(list->begin(), list->end());
    std::stable_sort(sorted.begin(), sorted.end(), [](const CBushou* a, const CBushou* b) {
      return a->GetSeiji() > b->GetSeiji();
    });
    list->assign(sorted.begin(), sorted.end());
  }
  return static_cast<std::int32_t>(idle.size());
}

std::int32_t ListKyotenBushouAndMore(const CKyoten* base, const GameList<CBushou*>& more,
                                     GameList<CBushou*>* list) {
  std::int32_t count = 0;
  // Nothing is filtered or merged: an officer who is both a resident and in the further list is
  // counted and listed twice.
  const auto add = [&](CBushou* officer) {
    ++count;
    if (list != nullptr) list->push_back(officer);
  };
  if (base != nullptr) {
    for (CBushou* officer : *base->Residents(0)) add(officer);
  }
  // more and list must be different objects, because add appends to list while more is being
  // walked.
  for (CBushou* officer : more) add(officer);
  return count;
}

std::int32_t ListKaihatsuKyoten(GameList<CKyoten*>* list, const CGundan* corps,
                                bool ignoreDelegation, bool playerRequest) {
  if (corps == nullptr) return 0;
  std::int32_t count = 0;
  for (CKyoten* base : corps->MemberBases()) {
    // Both flags go unchanged to the rule, which is asked for each member base.
    if (!CanKaihatsuKyoten(base, ignoreDelegation, playerRequest)) continue;
    ++count;
    if (list != nullptr) list->push_back(base);
  }
  return count;
}

bool CorpsHasIdleOfficer(const CGundan* corps) {
  if (corps == nullptr) return false;
  const auto& bases = corps->MemberBases();
  // The search ends at the first base with an idle officer, which makes this cheaper than counting
  // them.
  return std::any_of(bases.begin(), bases.end(), [](const CKyoten* base) {
    return base != nullptr && HasIdleOfficerAtBase(base, 0);
  });
}

bool ClanHasIdleOfficer(const CSeiryoku* clan) {
  if (clan == nullptr) return false;
  const auto& corpsList = clan->GetGundanList();
  // A null corps in the list is harmless, as CorpsHasIdleOfficer answers false for it.
  return std::any_of(corpsList.begin(), corpsList.end(), &CorpsHasIdleOfficer);
}
