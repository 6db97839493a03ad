// The strategy map's view as the simulation asks for it.
#pragma once

#include <cstdint>

#include "game/core/map_point.h"
#include "game/world/presentation/presentation_types.h"

class CBushou;
class CMapObject;
class CShisetsuObj;

// What the map objects ask of the 3D map: world positions, the stage's visibility, the main
// view's camera, the models of placed buildings and army units, and the map's effect,
// sound and voice players. The map view installs its implementation at start-up; without
// it the recorder below answers, showing nothing unless a test says so.

// A placed building's map model: its box (four floats) and its position in the world.
struct BuildingModelInfo {
  float box[4] = {-1.0f, -1.0f, -1.0f, 1.0f};
  WorldPoint position;
};

class ISimMapView {
 public:
  // The world position of a map point (map units) with the exact terrain height.
  virtual WorldPoint MapPointToWorld(MapPoint point) = 0;
  // The map cell (in cells) is marked visible in the stage's visibility bitmap.
  virtual bool IsMapCellVisible(MapPoint cell) = 0;
  // The distance from the main view's camera to a world point.
  virtual float GetCameraDistance(const WorldPoint& point) = 0;
  // The main view's camera target in the camera's coordinates (x and z are read); false
  // while there is no view.
  virtual bool GetCameraTarget(WorldPoint& target) = 0;
  // The building's map model when it is present.
  virtual bool GetBuildingModel(const CShisetsuObj* building, BuildingModelInfo& out) = 0;
  // An army unit's display object: shown and not hidden; the camera distance it keeps; its
  // position (false without a display object).
  virtual bool IsButaiDisplayed(const CMapObject* unit) = 0;
  // Whether the unit's display object carries bit 3 of its flags, which makes its
  // destruction show map effect 80 instead of 98; false without a display object.
  virtual bool HasButaiDisplayFlag3(const CMapObject* unit) {
    static_cast<void>(unit);
    return false;
  }
  virtual float GetButaiCameraDistance(const CMapObject* unit) = 0;
  virtual bool GetButaiDisplayPosition(const CMapObject* unit, WorldPoint& out) = 0;
  // A map effect at a world point, turned toward a horizontal unit direction (x, z) when
  // one is given, else in the identity orientation, drawn at the scale (1 is its own size).
  virtual void PlayEffect(std::int32_t effect, const WorldPoint& at, const float* direction,
                          float scale) = 0;
  // A sound of the map's sound player at a world point; friendly when the player's clan
  // is not hostile to its source.
  virtual void PlaySound(std::int32_t sound, const WorldPoint& at, bool friendly) = 0;
  virtual void PlayPositionalSound(std::int32_t sound, const WorldPoint& at) = 0;
  // The stage lets ambient positional sounds play now; a view without a stage lets none.
  virtual bool CanPlayAmbientSounds() { return false; }
  // The voice player of the map events, handed the line a voice cue chose: an officer's
  // voice heard from a world point, or with a null officer (and no point) a system voice.
  virtual void PlayVoice(const CBushou* officer, std::int32_t line, const WorldPoint* at) = 0;
  // Moves the main view's camera target to the point over ms milliseconds.
  virtual void MoveCameraTarget(const WorldPoint& target, std::int32_t ms) {
    static_cast<void>(target);
    static_cast<void>(ms);
  }
  // The army unit the stage draws highlighted while a question about it is open (null:
  // none).
  virtual void SetHighlightedButai(const CMapObject* unit) { static_cast<void>(unit); }
  // An army unit's display object in the map's object display: created, destroyed, or placed
  // anew (its placed and visible bits cleared first). A view without a stage keeps none.
  virtual void CreateButaiDisplay(const CMapObject* unit) { static_cast<void>(unit); }
  virtual void DestroyButaiDisplay(const CMapObject* unit) { static_cast<void>(unit); }
  virtual void PlaceButaiDisplayAnew(const CMapObject* unit) { static_cast<void>(unit); }
  // An army unit set out: its display object plays a launch cry and, for the next 32 game
  // steps, may show the trait (its index and tier; -1 for none) unless a higher tier's is
  // pending. What looks random is drawn from the stage's own stream.
  virtual void ShowButaiSetOut(const CMapObject* unit, std::int32_t trait, std::int32_t tier) {
    static_cast<void>(unit);
    static_cast<void>(trait);
    static_cast<void>(tier);
  }
  // The rules' world refresh ran: the plates over the map are built again from the refreshed
  // world, so that none stands for an object the refresh took away.
  virtual void RebuildMapPlates() {}

 protected:
  ~ISimMapView() = default;
};

// The installed map view; the process-wide recorder while none is installed.
ISimMapView& GetSimMapView();
// Installs a map view (null restores the recorder); returns the previous one.
ISimMapView* SetSimMapView(ISimMapView* view);
