// Opening and closing corps, the null-safe stock wrappers that commands and orders pay
// through, and the attitude of an officer toward his corps' commander.
#pragma once

#include <cstdint>
#include <vector>

class CBushou;
class CGundan;
class CKyoten;
class CMapObject;
class CSeiryoku;

// Stock wrappers: nothing (0) for a null corps; the corps clamps.
std::int32_t AddGundanKin(CGundan* corps, std::int32_t amount);
std::int32_t SubGundanKin(CGundan* corps, std::int32_t amount);
std::int32_t SetGundanKin(CGundan* corps, std::int32_t value);
std::int32_t AddGundanHyourou(CGundan* corps, std::int32_t amount);
std::int32_t SubGundanHyourou(CGundan* corps, std::int32_t amount);
std::int32_t SetGundanHyourou(CGundan* corps, std::int32_t value);
std::int32_t AddGundanGunba(CGundan* corps, std::int32_t amount);
std::int32_t SubGundanGunba(CGundan* corps, std::int32_t amount);
std::int32_t SetGundanGunba(CGundan* corps, std::int32_t value);
std::int32_t AddGundanTeppou(CGundan* corps, std::int32_t amount);
std::int32_t SubGundanTeppou(CGundan* corps, std::int32_t amount);
std::int32_t SetGundanTeppou(CGundan* corps, std::int32_t value);
void AddGundanWorkers(CGundan* corps, std::int32_t n);
void SubGundanWorkers(CGundan* corps, std::int32_t n);

// A free corps record linked into the clan (from slot 2 on with skipFirstSlots); for the
// player's clan both delegation flags are set. Null when no record is free.
CGundan* AllocClanGundan(CSeiryoku* clan, bool skipFirstSlots);
// Removes the corps' remarks, gives its inactive bases to the destination, takes it out
// of its clan and the world's list and resets it.
void DissolveGundan(CGundan* corps, CGundan* destination);

// The attitude table value for the officer's character (bits 29..31 of his flag word) and
// the number of abilities (leadership, valour, intelligence, politics) in which he exceeds
// the corps' commander; 0 for an invalid corps or one without commander.
std::int32_t CommanderAttitude(const CBushou* officer, const CGundan* corps);
// Stores in the officer's loyalty factor 16 his CommanderAttitude toward the corps (his own
// corps when none is given) while it is active and he is not its commander, else 0; nothing
// when the corps is not valid.
void UpdateCommanderAttitude(CBushou* officer, const CGundan* corps);

// Territory mode (game setting 15): 0 normal radius, 1 radius widened by the edit
// percentages, 2 no radius.
std::int32_t GetTerritoryMode();
// Appends to out the bases (of the clan when one is given, not excluded) whose map node
// the route search reaches from the centre within H07_GUNDAN_RADIUS_2 days and whose map
// position lies strictly within H07_GUNDAN_RADIUS of the centre's; both scaled by
// (bonus + 100) %. In territory mode 2 every base of the clan in a province. Nothing for
// a centre that is not on the map.
void CollectBasesInRange(const CMapObject* centre, std::int32_t bonus, const CSeiryoku* clan,
                         const std::vector<CKyoten*>* exclusion, std::vector<CKyoten*>& out);
// The bases that would form the lord's corps (lordBases) and those that would be left to a
// corps outside control (leftovers) with the base as the lord's corps' headquarters, the
// lord standing at lordLocation; nothing is moved. Bases an active corps holds within range
// of its headquarters stay with it (those of the lord's corps are listed in lordBases);
// leftovers without a resident officer fall to the lord's
// corps, which with notify is announced when no corps keeps ground. Both lists are emptied
// first; they stay empty when the lord's location has no corps of a valid clan.
void PreviewHeadquarters(CKyoten* headquarters, CMapObject* lordLocation,
                         std::vector<CKyoten*>& lordBases, std::vector<CKyoten*>& leftovers,
                         bool notify);
// Redistributes a player clan's bases among its corps: bases within range of a corps'
// headquarters stay; the lord's corps takes the bases around the lord and the
// headquarters; the rest form a new corps (or the clan's last inactive one) under the best
// officer among them, or fall to the lord's corps when no officer resides there. A newly
// opened corps starts with max(soldier capacity, 1) gold and ten times that in supplies.
// Nothing for a computer clan.
void AssignKyotenToGundan(CSeiryoku* clan, CKyoten* headquarters, bool notify);
// Makes the officer the corps' commander: his base's posts are re-chosen, an army unit he
// stands in but does not lead turns home, his order re-chooses its leader, with applyPolicy
// an active corps takes his preferred policy, the policy effects of an active player corps
// are recomputed, the standing of the old and the new commander is updated and the
// residents' attitude toward him is stored.
void InstallCommander(CGundan* corps, CBushou* officer, bool applyPolicy);
// The best officer among the corps' residents (exclusion left out) becomes its commander
// when he is not already.
void ReselectCommander(CGundan* corps, const std::vector<const CBushou*>* exclusion);
// Opens a corps of the clan at the headquarters (null for an invalid clan or when no
// record is free); with a commander he is installed.
CGundan* CreateGundan(CSeiryoku* clan, CKyoten* headquarters, CBushou* commander, bool active);
// Opens an active corps under the commander, brought to the headquarters, over the listed
// bases; the lord's corps shares its stock with it by soldier capacity. Null unless clan
// and commander are valid.
CGundan* CreateGundanFromLordCorps(CSeiryoku* clan, CKyoten* headquarters, CBushou* commander,
                                   const std::vector<CKyoten*>& bases);
// The corps gets the headquarters, exactly the listed bases of the clan (the others go to
// the lord's corps) and the commander.
void ReorganizeGundan(CSeiryoku* clan, CGundan* corps, CKyoten* headquarters, CBushou* commander,
                      const std::vector<CKyoten*>& bases);
// Merges the corps into its clan's lord corps and redistributes the clan's bases.
void DissolveIntoLordCorps(CGundan* corps);
