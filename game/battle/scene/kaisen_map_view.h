// CKaisenMapView: the program's answer to what the engagement step and rounds show on the
// strategy map (IKaisenServices). It reads the root game view's own camera (zoom level, the
// point looked at, the camera moves), finds units on the army units' display and shows
// through the map's managers: map effects through the map-object effects' manager, sounds
// through the positional emitters, damage numbers through the number popups, balloons on
// the unit's display object (also the dispatch balloon of a unit marching out, IButaiHooks),
// jingles through the sound manager; spoken lines go to the speech balloons. Variants of sounds and
// jingles come from a generator of its own, so nothing here draws from the game's random sequence
// or writes a record. Without a game view nothing is on screen and the zoom is beyond the rounds'
// (headless it answers as the do-nothing default).
#pragma once

#include <cstdint>

#include "engine/math/matrix_builders.h"
#include "game/army/butai_hooks.h"
#include "game/world/kaisen/kaisen_services.h"
#include "lib/owinsys/system/random.h"

class CMapCameraController;

namespace kaisen_map_view {
// The zoom level answered without a game view: farther than any round is shown.
inline constexpr std::int32_t kNoViewZoomLevel = 3;
inline constexpr std::uint32_t kGeneratorSeed = 0x4B41u;
}  // namespace kaisen_map_view

class CKaisenMapView final : public IKaisenServices, public IButaiHooks {
 public:
  std::int32_t GetCameraZoomLevel() override;
  // Within `distance` world units of the point the camera looks at; a unit only while the
  // display shows it.
  bool IsOnScreen(const CMapObject* object, std::int32_t distance) override;
  void PlayMapEffect(std::int32_t effect, MapPoint from, MapPoint to) override;
  void PlaySoundAt(std::int32_t firstSound, std::int32_t variants, MapPoint at) override;
  // Over the unit's display object (a base: over its map point).
  void ShowDamageNumber(const CMapObject* over, std::int32_t amount) override;
  // The map-object effects' burst over the base.
  void ShowBreachEffect(const CKyoten* base) override;
  void ShowBaseDamageEffect(const CKyoten* base) override;
  void PlayJingle(std::int32_t firstJingle, std::int32_t variants) override;
  // A trait's balloon on the unit's display object, its index as the balloon's tier; a
  // balloon without a trait has no picture of its own and shows nothing.
  void ShowBalloon(const CButai* unit, std::int32_t index, std::int32_t tokusei) override;
  // The dispatch balloon (kind 32) is the trait's balloon of the same index.
  void ShowDispatchBalloon(CButai* unit, std::int32_t index, const CTokusei* trait) override;
  // The view's camera glides to the point, its distance kept.
  void MoveCameraTo(MapPoint point, std::int32_t duration) override;
  // The line in the speaker's balloon over the unit, while the balloons exist.
  void Speak(const CButai* unit, std::int32_t line, const CBushou* speaker,
             const CBushou* addressee) override;

  // The world point the view shows the object at: a shown unit's display object, else the
  // ground point of its map cell.
  static Vector4 ObjectWorldPoint(const CMapObject* object);

 private:
  std::int32_t Variant(std::int32_t variants);

  CRandomStream generator_{kaisen_map_view::kGeneratorSeed};
};

// The program's one instance (the census installs it in both modes).
CKaisenMapView& GetKaisenMapView();
