// Rules and queries on a base that the command panels, the month turn and the AI share:
// whether a command can be issued at a base (and the refusal message), whether the base
// may send out an army, and the officers counted at a base.
//
// What these ask of the engagements, the army units, the officers' availability and the
// AI evaluations goes through IKyotenRuleServices, which those subsystems install (tests
// install a double); without it a base is in no engagement, no officer counts as
// available and no army may leave.
#pragma once

#include "game/core/map_point.h"
#include "game/core/node_pool.h"

#include <cstdint>
#include <memory>
#include <string>

class CArchive;
class CBushou;
class CButai;
class CGundan;
class CKaishuuDesign;
class CKyoten;
class CKukaku;
class CMapObject;
class CMeirei;
class CSeiryoku;
class IKyotenDisplay;

class IKyotenRuleServices {
 public:
  // The base takes part in a current engagement.
  virtual bool IsInKaisen(const CKyoten* base) = 0;
  // The officer availability test with its argument.
  virtual bool IsBushouAvailable(const CBushou* officer, std::int32_t predicateArg) = 0;
  // The soldiers the base would send out (EvaluateSortieSoldiers (soldiers, level, a, b)).
  virtual std::int32_t EvaluateSortieSoldiers(const CKyoten* base, std::int32_t a,
                                              std::int32_t b) = 0;
  // The objects the relation cache lists for the base.
  virtual GameList<CMapObject*> CollectRelatedObjects(const CKyoten* base) = 0;
  // The base-against-object hostility test.
  virtual bool IsHostileToObject(const CKyoten* base, const CMapObject* object) = 0;
  // The army-unit limit of a corps: 1, 3 and 5 refuse a sortie.
  virtual std::int32_t CheckArmyUnitLimit(const CGundan* corps) = 0;
  // The district test of the district-expansion command, without a message (a valid
  // district, not built, bordering a built one).
  virtual bool IsDistrictCommandTarget(const CKukaku* district) = 0;
  // The base test of the district-expansion command with gold 0 and no message; a and b
  // choose how the base's flag bit 7 is read.
  virtual bool IsBaseCommandTarget(const CKyoten* base, std::int32_t a, std::int32_t b) = 0;

  // ---- what the set-up of bases makes
  // A new marker of a base on the 3D map; null while there is no map display.
  virtual std::unique_ptr<IKyotenDisplay> MakeKyotenDisplay() = 0;
  // The unit's current order refers to an entry of kind 4 in state 3.
  virtual bool IsOrderOnKind4State3(const CButai* unit) = 0;

  // ---- what the revocation of dependent facilities asks of the orders
  // The facility kind a construction order (kind 8) builds; -1 for any other order.
  virtual std::int32_t GetConstructionFacilityKind(const CMeirei* order) = 0;
  // The design a renovation order (kind 15) installs, with its slot; null for any other
  // order.
  virtual const CKaishuuDesign* GetRenovationDesign(const CMeirei* order, std::int32_t* slot) = 0;
  // The facility kind can be upgraded further: some kind of the construction list upgrades
  // it that the base's clan and the district allow.
  virtual bool HasShisetsuUpgrades(std::int32_t kind, const CKyoten* base,
                                   const CKukaku* district) = 0;

 protected:
  ~IKyotenRuleServices() = default;
};

IKyotenRuleServices* GetKyotenRuleServices();
IKyotenRuleServices* SetKyotenRuleServices(IKyotenRuleServices* services);

// Refusal messages of CanIssueCommandAtBase.
namespace kyoten_rules {
inline constexpr std::int32_t kMsgInKaisen = 17313;
inline constexpr std::int32_t kMsgInKaisenVariant = 17314;
inline constexpr std::int32_t kMsgBusy = 17315;
inline constexpr std::int32_t kMsgNoOfficers = 17316;
inline constexpr std::int32_t kMsgNoGold = 17317;
inline constexpr std::int32_t kMsgNoWorkers = 17318;
// The command that stands for any command: it needs no workers.
inline constexpr std::int32_t kAnyCommand = 69;
}  // namespace kyoten_rules

// Reasons of the sortie checks.
enum class SortieReason : std::int32_t {
  TooFewSoldiers = 0,
  NoOfficer = 1,
  Crowded = 2,
  UnitLimit1 = 3,
  UnitLimit3 = 4,
  UnitLimit5 = 5,
  NoSupplies = 6,
  Besieged = 8,
  NoBase = 9,
  Allowed = 10,
};

struct CommandAtBaseOptions {
  bool skipResidents = false;
  bool ignoreBusy = false;
  bool engagementVariant = false;
  bool generalsOnly = false;
};

// True when the command can be issued at the base with the gold (negative: no gold test);
// a refusal with a message writes its text into messageOut when given.
bool CanIssueCommandAtBase(const CKyoten* base, std::int32_t command, std::int32_t gold,
                           const CommandAtBaseOptions& options, std::string* messageOut);
bool CanIssueAnyCommandAtBase(const CKyoten* base, std::int32_t gold,
                              const CommandAtBaseOptions& options);
// Neither under siege (bits 1, 2) nor in its second busy state.
bool KyotenCanDevelop(const CKyoten* base);
// All three development values of the base have reached their maxima.
bool IsFullyDeveloped(const CKyoten* base);
// The officers at the base that pass the availability test: its serving officers, then
// the members of its units; each appended to list when given.
std::int32_t CollectObjectsAt(const CKyoten* base, GameList<CBushou*>* list,
                              std::int32_t predicateArg);
std::int32_t CountObjectsAt(const CKyoten* base, std::int32_t predicateArg);
// Some officer at the base or in one of its units passes the availability test (an idle
// serving officer for argument 0).
bool HasIdleOfficerAtBase(const CKyoten* base, std::int32_t predicateArg);
// Fewer than 3 related objects that are neither tribe units nor hostile to the base.
bool HasSortieCapacity(const CKyoten* base);
bool CheckSortieBase(const CKyoten* base, SortieReason* reasonOut, std::int32_t a, std::int32_t b);
bool CheckSortieCorps(const CGundan* corps, SortieReason* reasonOut);
bool CanSortie(const CKyoten* base, SortieReason* reasonOut, std::int32_t a, std::int32_t b);

// The district and base tests of the district-expansion command (false without services).
bool IsDistrictCommandCandidate(const CKukaku* district);
// The base has districts and one of its ten passes IsDistrictCommandCandidate.
bool HasDistrictCommandCandidate(const CKyoten* base);
bool IsBaseCommandCandidate(const CKyoten* base, std::int32_t a, std::int32_t b);

// The base's serving officers, the members of its army units and the leader of each of its
// running away orders, appended to list; returns the list's size (0 for a base off the map).
std::int32_t CollectAllObjectsOfBase(const CKyoten* base, GameList<CBushou*>& list);
// The serving officers, the unit members and the officers of the away orders.
std::int32_t CountAllOfficersOfBase(const CKyoten* base);
// The object has an owning clan whose lord stands at it.
bool IsDaimyouLocation(const CMapObject* object);
// The first officer of the world's table located at the base; null when none.
CBushou* FindFirstOfficerAt(const CKyoten* base);
// An army unit of the clan (any clan for null) among the units the object lists (its
// hostile contacts, then its neighbours), with orderFilter one whose current order refers to
// an entry of kind 4 in state 3.
bool HasUnitAt(const CMapObject* object, const CSeiryoku* clan, bool orderFilter);
// Facilities and renovations that need special buildings the base no longer has fall back:
// resource-site facilities without a building of kind 56 or 57 become the basic facility of
// their category and their construction orders end; the design of slot 6 that needs a
// building of kind 56/57, 54 or 55 becomes design 48 and its renovation orders end. The
// player hears of it at a base of his lord corps.
void RevokeDependentFacilities(CKyoten* base);
// A list column that shows nothing.
inline std::int32_t ZeroColumnValue(const CKyoten*) { return 0; }

// The corps' member base other than except nearest to point (squared map distance); once
// the best lies in except's province only bases of that province can replace it; at equal
// distance the lower id wins. Null for an invalid corps or no other base.
CKyoten* FindNearestBaseOfCorps(const CGundan* corps, const CKyoten* except, MapPoint point);
// The corps' member base other than except nearest to point (at equal distance the later
// one in the list); without one, the nearest base of the clan's other corps (ties to the
// lower id). Null for an invalid corps.
CKyoten* FindNearestBaseForCorps(const CGundan* corps, const CKyoten* except, MapPoint point);

// 10 single bytes, one archive transfer each.
void TransferBytes10(CArchive& archive, std::uint8_t (&bytes)[10]);
