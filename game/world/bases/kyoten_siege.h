// The base's side of a siege: which hostile units it counts as besieging it, the siege
// bits of its flag word, the losses of a combat step, its fall to the strongest attacking
// clan, and the daily surrender test of besieged bases.
//
// What the siege asks of the engagement registry, the army units, the hostility and
// strength evaluations, the clan tables and the tribes goes through ISiegeServices, which
// those subsystems install (tests install a double); the rules it calls go through
// IGameRules. Without installed services nothing falls and nothing surrenders.
#pragma once

#include <cstdint>
#include <tuple>
#include <vector>

class CBushou;
class CButai;
class CGundan;
class CKaisen;
class CKyoten;
class CMapObject;
class CSeiryoku;

// Flag-word bits of a base that the siege keeps.
namespace kyoten_siege {
inline constexpr std::int32_t kBitRazing = 1;        // besieged under an order of kind 7
inline constexpr std::int32_t kBitBesieged = 2;      // under siege
inline constexpr std::int32_t kBitStorming = 3;      // being stormed
inline constexpr std::int32_t kBitThreatened = 4;    // enemies only, one of them bound here
inline constexpr std::int32_t kBitSurrender = 19;    // the garrison gives up at the next step
inline constexpr std::int32_t kBitNodeEngaged = 20;  // a unit at the node engages something
inline constexpr std::int32_t kBitNoRoute = 26;      // the besieger holds no route to the base
// Order kind of a unit that razes the base it besieges.
inline constexpr std::int32_t kRazeOrderKind = 7;
// Experience kind of the fall, and the traits of a lord who never surrenders.
inline constexpr std::int32_t kFallExpKind = 14;
inline constexpr std::int32_t kCommanderExpKind = 19;
inline constexpr std::int32_t kNoSurrenderTrait1 = 57;
inline constexpr std::int32_t kNoSurrenderTrait2 = 58;
// A surrender needs at least this many engagement steps.
inline constexpr std::int32_t kSurrenderSteps = 36;
// The lord's status that rules out surrender.
inline constexpr std::int32_t kNoSurrenderStatus = 4;
// The officer who speaks for a base without castle lord.
inline constexpr std::int32_t kStandInSpeaker = 2332;
// Map events a besieging unit announces.
inline constexpr std::int32_t kEventSiegeStarted = 8;
inline constexpr std::int32_t kEventStormingStarted = 9;
inline constexpr std::int32_t kEventRazingStarted = 10;
inline constexpr std::int32_t kEventSiegeStopped = 14;
// The base whose capture raises quest events, the clan of its second event, and the
// achievement and collection item of a capture by the player.
inline constexpr std::int32_t kKeyQuestBase = 111;
inline constexpr std::int32_t kKeyQuestEvent = 24;
inline constexpr std::int32_t kKeyQuestSecondClan = 48;
inline constexpr std::int32_t kFallAchievement = 6;
inline constexpr std::int32_t kFallCollectionItem = 10;
}  // namespace kyoten_siege

class ISiegeServices {
 public:
  // ---- the engagement registry
  // The engagement over the base (FindKaisenOf (base, 1)); null when none.
  virtual CKaisen* FindKaisenOf(const CKyoten* base) = 0;
  // Valid and not ended.
  virtual bool IsKaisenLive(const CKaisen* kaisen) = 0;
  virtual bool IsKaisenSiege(const CKaisen* kaisen) = 0;
  virtual std::vector<CMapObject*> GetKaisenParticipants(const CKaisen* kaisen) = 0;
  virtual std::int32_t GetKaisenStepCount(const CKaisen* kaisen) = 0;
  // The pair test: the two objects fight each other.
  virtual bool AreFighting(const CMapObject* a, const CMapObject* b) = 0;
  // Closes the engagement over the base.
  virtual void CloseKaisenOf(CKyoten* base) = 0;
  // The objects that share an engagement with the base.
  virtual std::vector<CMapObject*> CollectEngagementPartners(const CKyoten* base) = 0;

  // ---- army units
  // The unit that leads a participant (itself for a unit); null when none.
  virtual CButai* GetLeadingUnit(CMapObject* participant) = 0;
  virtual bool HasNoSiegeFlag(const CButai* unit) = 0;
  virtual CMapObject* GetEngageTarget(const CButai* unit) = 0;
  // The kind of the unit's current order; -1 without one.
  virtual std::int32_t GetCurrentOrderKind(const CButai* unit) = 0;
  virtual bool PassesStormingTest(const CButai* unit) = 0;
  // The route test from the base to the engagement.
  virtual bool HasRouteToKaisen(const CKyoten* base, const CKaisen* kaisen) = 0;
  // The units raised from the base.
  virtual std::vector<CButai*> CollectUnitsOfBase(const CKyoten* base) = 0;
  virtual void RemoveButai(CButai* unit) = 0;
  // The capturing unit enters the fallen base.
  virtual void EnterKyoten(CButai* unit, CKyoten* base) = 0;

  // ---- hostility, clans, strengths
  // The base-against-object hostility test.
  virtual bool IsHostile(const CKyoten* base, const CMapObject* object) = 0;
  // Some entry 0..119 of the clan's first per-clan base table is the base.
  virtual bool IsInPerClanBase1(const CSeiryoku* clan, const CKyoten* base) = 0;
  // A clan holding the base in its second per-clan base table at the index of the base's
  // clan whose relation value toward that clan is at most 0; null when none.
  virtual const CSeiryoku* FindHostileBase2Holder(const CKyoten* base,
                                                  const CSeiryoku* baseClan) = 0;
  // The clan's count of kind-8 tribes.
  virtual std::int32_t CountClanTribesOfKind8(const CSeiryoku* clan) = 0;
  // BaseStrength (base, 0, 0), and the total strength of the units bound for the base.
  virtual std::int32_t GetBaseStrength(const CKyoten* base) = 0;
  virtual std::int32_t GetAimingUnitsStrength(const CKyoten* base) = 0;
  // The lord's four-bit value of the surrender test, and his three-bit status.
  virtual std::int32_t GetSurrenderValue(const CBushou* lord) = 0;
  virtual std::int32_t GetStatus3(const CBushou* lord) = 0;
  // Sets the officer's per-officer value 11 to 0 when a siege is lifted.
  virtual void ClearSiegeValue(CBushou* officer) = 0;

  // ---- after a fall
  // The castle lord chosen among the residents by the clan-lord test.
  virtual CBushou* ChooseCastleLord(CKyoten* base) = 0;
  // The owner of a base taken by a corps delegated to the AI: its target-base rule picks
  // among the winning corps, the corps of its target base and the clan's slot-0 corps.
  virtual CGundan* ChooseFallOwner(CGundan* winner, CKyoten* base, CGundan* lordCorps) = 0;
  // The support a taken base starts with (the post-capture support table).
  virtual std::int32_t GetPostCaptureSupport(const CKyoten* base) = 0;
  // The quest test of a clan, and the quest events the capture of the key base raises:
  // kKeyQuestEvent, or the second event of clan kKeyQuestSecondClan.
  virtual bool PassesQuestTest(const CSeiryoku* clan) = 0;
  virtual void RaiseQuestEvent(std::int32_t event) = 0;
  virtual void RaiseKeyBaseSecondEvent() = 0;

  // ---- notices
  // The army unit announces a map event (kEventSiegeStarted and the others).
  virtual void AnnounceUnitEvent(CButai* unit, std::int32_t event) = 0;
  // The game state's byte that silences the announcements of a fall.
  virtual bool AreAnnouncementsSuppressed() = 0;

  // ---- the threat warning
  // Some clan holds the base in its second per-clan base table at the base clan's index.
  virtual bool IsInSomePerClanBase2(const CKyoten* base, const CSeiryoku* baseClan) = 0;
  // Some quest of slot 200..2,047 is valid and running.
  virtual bool IsAnyQuestRunning() = 0;
  // The objects at the base's network vertex (no radius).
  virtual std::vector<CMapObject*> CollectObjectsAtVertex(const CKyoten* base) = 0;
  // The unit's target reference names the base.
  virtual bool IsUnitBoundFor(const CMapObject* unit, const CKyoten* base) = 0;

 protected:
  ~ISiegeServices() = default;
};

ISiegeServices* GetSiegeServices();
// Installs services (null removes them); returns the previous ones.
ISiegeServices* SetSiegeServices(ISiegeServices* services);

// The siege state of one step.
struct SiegeState {
  CKaisen* kaisen = nullptr;
  CButai* besieger = nullptr;
};

// Recomputes bits 1, 2, 3 and 26 from the engagement over the base; clears bit 19 when the
// siege is lifted.
SiegeState UpdateSiegeState(CKyoten* base);
// Bit 20: a unit of the relation cache's list of the base's node engages a valid object.
void RefreshNodeEngagedFlag(CKyoten* base);
// Bit 4 at a base of the player's lord corps that cannot send an army, when only enemies
// stand at its vertex and one of them is bound for it; warns the player when it comes on.
void UpdateThreat(CKyoten* base);
// The siege state and the threat, the defence and building damage and the losses of one
// 2-hour step, the fall test and the siege notices; true when the base fell.
bool ResolveKyotenCombatStep(CKyoten* base);
// The fall: the winning clan, corps and capturing unit take the base. False when no
// attacker qualifies or the winners are not valid.
bool FallKyoten(CKyoten* base);
// The daily pass: besieged bases whose garrison gives up get bit 19.
void CheckSurrenderAll();
bool CheckSurrender(const CKyoten* base);

// The ranking key of an attacking clan: greatest wins. (a, b, soldiers, -clan id) compared
// as a tuple, so that soldier sums above 65,535 rank by their real value.
struct FallClanKey {
  std::int32_t notHolder = 0;    // 0 when the clan holds the base in its first table
  std::int32_t contactRank = 0;  // entries of hostile contacts from the clan's first one
  std::int64_t soldiers = 0;
  std::int32_t negClanId = 0;
  bool operator<(const FallClanKey& other) const {
    return std::tie(notHolder, contactRank, soldiers, negClanId) <
           std::tie(other.notHolder, other.contactRank, other.soldiers, other.negClanId);
  }
  bool operator>(const FallClanKey& other) const { return other < *this; }
};
