// What the engagement step and round ask of subsystems that come later: the map view
// (zoom, what is on screen, effects, numbers, jingles, the camera), a unit's spoken lines,
// the AI's combat and pact bookkeeping and the corps' plan markers. Those subsystems install
// an implementation; tests install a double. While none is installed every call does
// nothing: nothing is on screen, nothing is said, nothing is booked.
#pragma once

#include "game/core/map_point.h"

#include <cstdint>

class CBushou;
class CButai;
class CKaisen;
class CKaisenScratchList;
class CKyoten;
class CMapObject;
class CSeiryoku;

class IKaisenServices {
 public:
  // ---- the map view
  // The map camera's zoom level (0 nearest); rounds are shown up to level 2.
  virtual std::int32_t GetCameraZoomLevel() { return 3; }
  // The object is shown on the map within the camera distance (300 for effects, 500 for
  // numbers).
  virtual bool IsOnScreen(const CMapObject* object, std::int32_t distance) {
    static_cast<void>(object);
    static_cast<void>(distance);
    return false;
  }
  // Map effect id from a point toward another point (the same point: in place).
  virtual void PlayMapEffect(std::int32_t effect, MapPoint from, MapPoint to) {
    static_cast<void>(effect);
    static_cast<void>(from);
    static_cast<void>(to);
  }
  virtual void PlaySoundAt(std::int32_t sound, MapPoint at) {
    static_cast<void>(sound);
    static_cast<void>(at);
  }
  virtual void ShowDamageNumber(const CMapObject* over, std::int32_t amount) {
    static_cast<void>(over);
    static_cast<void>(amount);
  }
  virtual void ShowBreachEffect(const CKyoten* base) { static_cast<void>(base); }
  virtual void ShowBaseDamageEffect(const CKyoten* base) { static_cast<void>(base); }
  virtual void PlayJingle(std::int32_t jingle) { static_cast<void>(jingle); }
  // The unit's display object shows a balloon (kind 32 with an index) or a trait.
  virtual void ShowBalloon(const CButai* unit, std::int32_t index, std::int32_t tokusei) {
    static_cast<void>(unit);
    static_cast<void>(index);
    static_cast<void>(tokusei);
  }
  virtual void MoveCameraTo(MapPoint point, std::int32_t duration) {
    static_cast<void>(point);
    static_cast<void>(duration);
  }

  // ---- spoken lines
  // The unit's speaker says line n (a speech balloon over the unit) to the addressee.
  virtual void Speak(const CButai* unit, std::int32_t line, const CBushou* speaker,
                     const CBushou* addressee) {
    static_cast<void>(unit);
    static_cast<void>(line);
    static_cast<void>(speaker);
    static_cast<void>(addressee);
  }

  // ---- the AI's bookkeeping
  // The clans' note of the fight (scratch: its participants before the step, or null).
  virtual void NoteKaisenClans(const CKaisen* kaisen, const CKaisenScratchList* before) {
    static_cast<void>(kaisen);
    static_cast<void>(before);
  }
  // The pact bookkeeping of a unit newly in a fight.
  virtual void NoteButaiEngaged(CButai* unit) { static_cast<void>(unit); }
  // The unit is marked in its corps' plan and the plan's target unit is an enemy of the
  // corps' clan: the unit leaves the plan.
  virtual void ReleasePlanMarkerIfHostile(CButai* unit) { static_cast<void>(unit); }

 protected:
  ~IKaisenServices() = default;
};

// The installed services, or the default that does nothing.
IKaisenServices& GetKaisenServices();
// Installs services (null restores the default); returns the previous ones.
IKaisenServices* SetKaisenServices(IKaisenServices* services);
