// The targets of the corps instructions and the sending of their troops: which objects in
// another corps' key provinces are threats, friendly units or friendly bases, how many
// troops a base or a list of bases can put into the field, and the raising of army units
// from source bases toward a target (DispatchToTarget, DispatchToNearest) or from a sortie
// plan. The war council, the corps instructions and the relief routine of the engagements
// share them.
#pragma once

#include "game/core/node_pool.h"
#include "game/world/entity_ref.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

class CBushou;
class CButai;
class CGundan;
class CKuni;
class CKyoten;
class CMapObject;

// The unit a sortie panel plans: its officers (leader first), source base, soldiers, horses
// and guns, where it marches and up to eight further references (empty ones are skipped).
struct CSortiePlan {
  static constexpr std::size_t kWaypoints = 8;
  GameList<CBushou*> officers;
  CKyoten* base = nullptr;
  std::int32_t soldiers = 0;
  std::int32_t horses = 0;
  std::int32_t guns = 0;
  CEntityRef goal;
  std::array<CEntityRef, kWaypoints> waypoints;
};

// The aiFlags bit of a unit that goes back to its source base after reaching its target.
inline constexpr std::uint16_t kButaiAiFlagReturns = 1u << 3;

// The corps' key provinces, each once: for each member base in order with a valid province,
// the province when the base is on the front line now, and for a main castle its province
// and every neighbour of it.
void CollectGundanKeyKuni(const CGundan* corps, std::vector<CKuni*>& out);

// Both valid, the base active, no pact of its officers covers it for the corps' clan and
// the base's clan may treat the corps' clan as an enemy.
bool IsKyotenHostileToGundan(const CKyoten* base, const CGundan* corps);
// The same for a unit: active, not covered by a pact of its officers, and compared by the
// clan a tribe-side unit counts for (its tribe's clan or leaning clan; none: false).
bool IsButaiHostileToGundan(const CButai* unit, const CGundan* corps);

// Objects hostile to both corps in B's key provinces (command 64): bases (with rivals set:
// bases of a clan in the rival coalition of B's clan instead) and, without rivals, units
// outside the excluded state. Each counted object is appended to out when given.
std::int32_t CountGundanThreats(const CGundan* acting, const CGundan* other,
                                GameList<CMapObject*>* out, bool rivals);
// Units hostile to neither corps in B's key provinces (command 65).
std::int32_t CountGundanFriendlyUnits(const CGundan* acting, const CGundan* other,
                                      GameList<CMapObject*>* out);
// Bases hostile to neither corps in B's key provinces (command 66).
std::int32_t CountGundanFriendlyKyoten(const CGundan* acting, const CGundan* other,
                                       GameList<CMapObject*>* out);

// 3 when the base is on the front line now, else 4.
std::int32_t GetSortieTroopClass(const CKyoten* base);
// The entries that are bases; the entries that are not bases and are active.
std::int32_t CountKyotenIn(const GameList<CMapObject*>& list);
std::int32_t CountActiveButaiIn(const GameList<CMapObject*>& list);
// The value rounded down to thousands, at least 1,000.
std::int32_t RoundTroops(std::int32_t soldiers);
// RoundTroops of the object's soldiers (a base's own, another object's while active, else
// 0); 0 for no object.
std::int32_t CalcObjectTroopsRounded(const CMapObject* object);
// "About" and the number, joined by "%s %s", in a scratch text buffer.
const char* FormatApproxTroops(std::int32_t soldiers);
// The base's soldiers plus what the listed bases can send toward it, rounded down to
// thousands, at least 1,000 (0 without a base). The list is consumed.
std::int32_t CalcAvailableTroops(const CKyoten* base, GameList<CKyoten*> sources);

// Raises units from the source bases in order toward the target until the troop budget is
// spent; a base without officers or troops to send is passed over. Each used or passed base
// leaves the sources. With returns the unit goes back to its base afterwards (aiFlags bit
// 3, waypoints base and target); with setGoal the target becomes the unit's goal. Raised
// units are appended to out when given. Horses are sized as if the no-horses option were
// off; the player's option is left as it is.
void DispatchToTarget(GameList<CKyoten*>& sources, CMapObject* target, std::int32_t budget,
                      GameList<CButai*>* out, bool returns, bool setGoal);
// One unit for each target from the source base with the shortest route to it (within 30
// days). A base that can send nothing leaves the sources and the target waits for the next
// nearest base; a target no base reaches is dropped. Both lists are consumed.
void DispatchToNearest(GameList<CMapObject*>& targets, GameList<CKyoten*>& sources,
                       GameList<CButai*>* out);
// Raises the planned unit toward its goal with the plan's further references, appends it
// to out when given, and empties the plan.
CButai* DispatchSortiePlan(CSortiePlan& plan, GameList<CButai*>* out);
// Every active object of the list leaves the HUD's object tray.
void ClearHudMarkers(const GameList<CMapObject*>& list);

// The sortie troops of the base at its front-line class (3 on the front line now, else 4),
// as the computer's stock rule gives them.
std::int32_t CalcFrontSortieTroops(const CKyoten* base);

// The player's planned sortie from a base, as the war council and the corps instructions
// send it: up to three of the base's resident officers, the best for a unit, with the base's
// front-line sortie troops, their horses, guns and carried food, toward the destination; null
// when the base has no resident or no troops, or the unit cannot be raised.
CButai* DispatchPlannedSortie(CKyoten* base, const CEntityRef& destination);
// Where the base's next planned sortie goes: the destination kept when its unit was taken
// back (used once, so it leaves the map), else the target (an empty reference for none).
CEntityRef TakeKeptDestination(std::map<const CKyoten*, CEntityRef>& kept, const CKyoten* base,
                               CMapObject* target);
