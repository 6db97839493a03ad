// Defection in engagements: an armed defection (stratagem kind 2) acts when the target's
// army unit or base meets the plotting clan's forces. The defector leaves with a share of
// the soldiers, takes his whole unit over, or as castle lord takes his base over.
//
// What defection asks of the field battle and of the officer moves with a destination goes
// through INegaeriServices; the engagement's participants and its re-evaluation through the
// army units' services (game/army/butai_services.h).
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>

class CBushou;
class CButai;
class CKaisen;
class CKaisenScratchList;
class CKyoten;
class CMapObject;
class CSeiryoku;

class INegaeriServices {
 public:
  // The engagement is being fought as a field battle.
  virtual bool IsFoughtAsFieldBattle(const CKaisen* kaisen) = 0;
  // The field battle's event list gets {kind, officer, clan} (1 defection, 2 pledge).
  virtual void PostBattleEvent(std::int32_t kind, CBushou* officer, CSeiryoku* clan) = 0;
  // The unit's field-battle unit carries flag bit 1 of its state.
  virtual bool IsBattleUnitHeldBack(const CButai* unit) = 0;
  // The field-battle side of a defection: the whole unit changes sides (wholeUnit), or
  // taken soldiers and the officer move to the receiver's field-battle unit (or the officer
  // leaves the battle without a receiver).
  virtual void ShiftBattleUnit(CButai* from, CButai* receiver, CBushou* officer, std::int32_t taken,
                               bool wholeUnit) = 0;
  // The officer moves into the corps of the destination and goes there.
  virtual void MoveBushouTo(CBushou* officer, CMapObject* destination) = 0;
  // A map effect at the object, seen from the camera distance.
  virtual void PlayEffectAt(CMapObject* object, std::int32_t effect, float cameraDistance) = 0;

 protected:
  ~INegaeriServices() = default;
};

INegaeriServices* GetNegaeriServices();
// Installs services (null removes them); returns the previous ones.
INegaeriServices* SetNegaeriServices(INegaeriServices* services);

// Codes of a defection.
namespace negaeri {
inline constexpr std::int32_t kWholeUnit = 0;
inline constexpr std::int32_t kTookBase = 1;
inline constexpr std::int32_t kJoinedUnit = 2;
inline constexpr std::int32_t kWentToBase = 3;
inline constexpr std::int32_t kBaseToUnit = 4;
inline constexpr std::int32_t kBaseToBase = 5;
}  // namespace negaeri

// The share rule: ratio = leadership x 100 / the officers' total leadership (0 when the total
// is 0), clamped to min..max, plus bonus for the first officer; ratio x amount / 100.
std::int32_t CalcRespondShare(const CBushou* officer, bool isFirst,
                              const GameList<CBushou*>& officers, std::int32_t amount,
                              std::int32_t min, std::int32_t max, std::int32_t bonus);
// The soldiers the officer takes from his unit.
std::int32_t CalcDefectingSoldiers(const CBushou* officer, const CButai* unit);
// The durability of the base's main building and the base's defence he costs it.
std::int32_t CalcDurabilityLoss(const CBushou* officer, const CKyoten* base);
std::int32_t CalcMoraleLoss(const CBushou* officer, const CKyoten* base);

// A commanding officer gives up his corps' command; with dissolve, a corps he still commands
// afterwards is merged into the clan's default corps.
void ResignCorpsCommand(CBushou* officer, bool dissolve);

// The armed defections of the engagement's participants run (those the excluded list holds
// skipped: the engagement step passes the participants it had before the step, so only a
// newcomer's meeting counts); the engagement is re-evaluated once when any ran. The number
// that ran.
std::int32_t CheckNegaeriInKaisen(CKaisen* kaisen, const CKaisenScratchList* excluded);
// The defector leaves his unit: the code of what happened, or -1 when nothing could receive
// him (no base of the plotting clan and no receiving unit).
std::int32_t DefectFromUnit(CKaisen* kaisen, CBushou* officer, CButai* unit,
                            CSeiryoku* plottingClan);
// The defector leaves his base (never while the engagement is fought as a field battle):
// the code, or -1 when nothing happened.
std::int32_t DefectFromBase(CKaisen* kaisen, CBushou* officer, CKyoten* base,
                            CSeiryoku* plottingClan);

// The messages of a defection announcement.
struct DefectionMessages {
  std::int32_t speech = -1;
  std::int32_t secondSpeech = -1;
  std::int32_t logTitle = -1;
  std::int32_t logText = -1;
  std::int32_t battle = -1;  // -1: the table gives no battle message
};
// By code 0..5 and side (the player is the new clan, else the former one); noReceiver is
// code 3 without a unit that took the soldiers.
DefectionMessages GetDefectionMessages(std::int32_t code, bool playerIsNewClan, bool noReceiver);
// Announces the defection to the player when he is on either side, then settles the
// defector: stored value 7 to the poaching limit, his slot cleared, his treasure to the new
// clan.
void AnnounceDefection(std::int32_t code, CBushou* officer, CMapObject* from, CMapObject* to,
                       CSeiryoku* formerClan, bool inFieldBattle);
