// What the engagement step and round show through the map screens: the map view (zoom, what
// is on screen, effects, numbers, jingles, the camera) and a unit's spoken lines. The map
// screens install an implementation; tests install a recorder. While none is installed
// nothing is on screen and nothing is said. Nothing here may decide a result of the
// simulation: the engagement's bookkeeping (defections, pledges, the corps' plan marks) is
// the engagement step's own and runs whatever is installed.
#pragma once

#include "game/core/map_point.h"

#include <cstdint>

class CBushou;
class CButai;
class CKyoten;
class CMapObject;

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
  // One of the variants consecutive sounds from the first, at a point. The view chooses the
  // variant with a generator of its own: what is on screen never draws from the game's
  // random sequence.
  virtual void PlaySoundAt(std::int32_t firstSound, std::int32_t variants, MapPoint at) {
    static_cast<void>(firstSound);
    static_cast<void>(variants);
    static_cast<void>(at);
  }
  virtual void ShowDamageNumber(const CMapObject* over, std::int32_t amount) {
    static_cast<void>(over);
    static_cast<void>(amount);
  }
  virtual void ShowBreachEffect(const CKyoten* base) { static_cast<void>(base); }
  virtual void ShowBaseDamageEffect(const CKyoten* base) { static_cast<void>(base); }
  // One of the variants consecutive jingles from the first, chosen by the view.
  virtual void PlayJingle(std::int32_t firstJingle, std::int32_t variants) {
    static_cast<void>(firstJingle);
    static_cast<void>(variants);
  }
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

 protected:
  ~IKaisenServices() = default;
};

// The installed services, or the default that does nothing.
IKaisenServices& GetKaisenServices();
// Installs services (null restores the default); returns the previous ones.
IKaisenServices* SetKaisenServices(IKaisenServices* services);
