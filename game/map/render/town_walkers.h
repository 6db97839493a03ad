// CTownWalkers: the small figures that walk the streets of the town the camera looks at.
// While the camera is close to its target, the walkers pick the base nearest to it as their
// focus, take the town's lines (the polylines the town display keeps in the road layer) as
// paths, move along them every update and hand themselves to the field battle's figure
// renderer. Small towns and towns under attack have fewer people in the street.
//
// The walkers only look random: the one-time draws (kinds, routes, the per-update speed term)
// come from the stage's random stream and the steady speed factor of each walker from the
// keyed generator, so walking never moves the game's own sequence.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/map/geometry/geometry_2d.h"

namespace obgl {
struct S_CAMERA;
}
class CKyoten;
class CRandomStream;
class CRoadLayer;
class CTerrainHeightField;
class IFigureRenderer;

inline constexpr std::int32_t kTownWalkerCount = 512;
inline constexpr std::int32_t kTownWalkersAtLeast = 32;
inline constexpr std::int32_t kTownWalkersAtStart = 256;
// The kind of a walker that does not walk.
inline constexpr std::uint8_t kInactiveWalker = 255;
// Walkers move only while the camera is nearer than this to its target, and take a base as
// their focus only when the target is nearer than the second distance to it.
inline constexpr float kWalkerCameraDistance = 39.0f;
inline constexpr float kWalkerFocusDistance = 15.0f;
// The focus is looked for again after this many updates.
inline constexpr std::int32_t kWalkerFocusPeriod = 60;
// Evaluations of an engagement until the street is empty.
inline constexpr std::int32_t kWalkerSiegeSteps = 50;
// The sum of a town's three development values that fills the street (three times their
// cap of 9,999).
inline constexpr std::int32_t kWalkerFullTown = 29997;
inline constexpr float kWalkerSlowest = 0.0005f;
inline constexpr float kWalkerFastest = 0.0025f;
inline constexpr std::int32_t kWalkerAnimationStep = 17;
// How high above the ground a figure stands.
inline constexpr float kWalkerFigureLift = 0.15f;

// One walker: its kind (0 or 1 while walking), its place in world units, its animation
// time, and its route along a path from the start point towards the end point, `current`
// being the point it heads for. Path and point indices are 32-bit, so that a town of many
// lines or long lines keeps its walkers on the route they chose.
struct TownWalker {
  std::uint8_t kind = kInactiveWalker;
  float x = 0.0f;
  float z = 0.0f;
  std::int32_t animationTime = 0;
  std::int32_t path = 0;
  std::int32_t start = 0;
  std::int32_t end = 0;
  std::int32_t current = 0;
};

// What the walkers read and draw with. Without a random stream nothing walks; without a
// terrain the figures stand at height 0; without lines the towns have no paths.
struct TownWalkerLinks {
  CRandomStream* random = nullptr;
  const CTerrainHeightField* terrain = nullptr;
  const CRoadLayer* lines = nullptr;
};

class CTownWalkers {
 public:
  void Bind(const TownWalkerLinks& links) { links_ = links; }
  // Who draws the figures (null: nothing is drawn).
  void SetFigureRenderer(IFigureRenderer* figures) { figures_ = figures; }

  // Every walker inactive, no focus, 256 walkers counted, both counters 0.
  void Reset();
  // One frame of walking seen from the camera (see town_walkers.cpp).
  void Update(const obgl::S_CAMERA& camera);
  // The walking figures of the last successful update, types 9 and 10, on the ground.
  void Draw();
  // The base becomes the focus: its paths are built and all 512 walkers start afresh.
  void Respawn(const CKyoten& base);
  // The polylines of the focus town's lines, those of two points or more.
  void BuildPaths();
  // A new route for the walker on a random path, forward or backward; nothing without paths.
  void PickRoute(TownWalker& walker);

  const std::array<TownWalker, kTownWalkerCount>& Walkers() const { return walkers_; }
  TownWalker& Walker(std::int32_t i) { return walkers_[std::size_t(i)]; }
  std::int32_t ActiveCount() const { return activeCount_; }
  bool Drawable() const { return drawable_; }
  // The focus base while it exists; null for none.
  const CKyoten* Focus() const;
  const std::vector<std::vector<Vec2>>& Paths() const { return paths_; }
  std::int32_t SiegeCounter() const { return siegeCounter_; }
  std::int32_t FrameCounter() const { return frameCounter_; }

 private:
  // The focus again, the engagement counter and the number of walkers from its town.
  void EvaluateFocus(const obgl::S_CAMERA& camera);
  // Moves the walker by v towards its current point, turning at its route's end.
  void Walk(TownWalker& walker, float v);

  std::array<TownWalker, kTownWalkerCount> walkers_{};
  std::int32_t activeCount_ = kTownWalkersAtStart;
  bool drawable_ = false;
  // The focus by its base id: a record looked up again every time is never a stale one.
  std::int32_t focusId_ = -1;
  std::vector<std::vector<Vec2>> paths_;
  std::int32_t siegeCounter_ = 0;
  std::int32_t frameCounter_ = 0;
  TownWalkerLinks links_;
  IFigureRenderer* figures_ = nullptr;
};
