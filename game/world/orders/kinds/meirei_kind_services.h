// What the movement, strategic-point and repair orders ask of subsystems that have no code
// yet: the command formulas (recruitment chance, strategic-point days and cost, repair
// power), the officer moves of the rules (arrival at a base, transfer between orders,
// recruitment, stat raises, building durability), the base's repair mark and state, and what the
// map shows (display refreshes, notices, effects). Those subsystems install an
// implementation; tests install a double. While none is installed every call does nothing
// and answers 0 or false.
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>
#include <vector>

class CBushou;
class CGundan;
class CKyoten;
class CMapGraphElement;
class CMapObject;
class CMeirei;
class CSeiryoku;
class CShisetsuObj;

class IMeireiKindServices {
 public:
  // ---- command formulas
  // Announces the arrival of a kind-6 or kind-7 order together with the orders arriving
  // at the same base on the same day (setting their announced flags).
  virtual void AnnounceArrival(CMeirei* order) = 0;
  // The chance of a recruitment visit.
  virtual std::int32_t CalcRecruitChance(CBushou* leader, CBushou* target, std::int32_t offer) = 0;
  // Working days per strategic point (road id, -1 for none).
  virtual std::int32_t CalcYoushoDays(const GameList<CBushou*>& officers, CKyoten* base,
                                      std::int32_t road) = 0;
  // Cost units of a strategic-point tour.
  virtual std::int32_t CalcYoushoCost(CBushou* leader,
                                      const std::vector<CMapGraphElement*>& points) = 0;
  // Durability restored per day.
  virtual std::int32_t CalcRepairPower(const GameList<CBushou*>& officers) = 0;

  // ---- officer moves of the rules
  // The order's officers enter the base (its castle lord may change); the order's officer
  // list is emptied.
  virtual void ArriveAtBase(CMeirei* order, CKyoten* base) = 0;
  // Each officer leaves his current order and joins this one, which is listed at its base.
  virtual void TransferBushouToMeirei(const std::vector<CBushou*>& officers, CMeirei* order) = 0;
  // A recruited officer joins the corps inside the order, with the offer made to him.
  virtual void RecruitBushou(CBushou* officer, CGundan* corps, CMeirei* order,
                             std::int32_t offer) = 0;
  // Raises one officer stat (0..3) by step, with a chance test unless always.
  virtual void RaiseBushouStat(CBushou* officer, std::int32_t stat, std::int32_t step, bool always,
                               bool announce) = 0;
  // The building's durability is set (the rule keeps its display in step).
  virtual void SetDurability(CShisetsuObj* building, std::int32_t durability) = 0;

  // ---- the base's state
  virtual void SetRepairMark(CKyoten* base, bool on) = 0;
  // A repaired main building: the base's state is updated and the building's damaged flag
  // cleared.
  virtual void FinishRepair(CKyoten* base) = 0;

  // ---- what the map shows
  virtual void RefreshMapDisplay(CMapObject* object) = 0;
  // A notice at a map object with a title and a text, for the clan.
  virtual void PostMapNotice(CMapObject* object, const char* title, const char* text,
                             const CSeiryoku* clan) = 0;
  // Effect id with its sound at the object (a work effect also checks the calendar table).
  virtual void PlayMapObjectEffect(CMapObject* object, std::int32_t effect) = 0;

 protected:
  ~IMeireiKindServices() = default;
};

IMeireiKindServices* GetMeireiKindServices();
// Installs services (null removes them); returns the previous ones.
IMeireiKindServices* SetMeireiKindServices(IMeireiKindServices* services);

// Effect ids the orders play.
namespace meirei_effect {
inline constexpr std::int32_t kWork = 68;
inline constexpr std::int32_t kConstruction = 43;
inline constexpr std::int32_t kRepairDone = 87;
inline constexpr std::int32_t kFortSound = 89;
}  // namespace meirei_effect
