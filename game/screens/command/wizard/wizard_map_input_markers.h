// The candidate markers: a blocking animation that flashes marker effect 49 twice over up to
// 36 map objects (bases, units, plans or points), to show the player where a command can act.
// Each pass starts one effect per marker, waits in map-locked pauses of a second until the
// last one has finished and stops them all; the frame loop runs meanwhile.
//
// A pass waits for at most four pauses, and a marker whose effect did not start counts as
// finished, so a missing effect system or a lost stage never holds the caller.
//
// Marker positions are raised 10 units over their map points; a main castle's stands on its
// province's anchor moved 10 pixels right and down on the screen, so that it does not cover
// the castle's own plate.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/matrix_builders.h"
#include "game/core/map_point.h"
#include "lib/owinsys/types/geometry.h"

class CKuni;
class CKyoten;
class CMapEffect;
class CMapObject;
class CSeiryoku;

namespace candidate_markers {
inline constexpr std::size_t kMaxMarkers = 36;
inline constexpr std::int32_t kMarkerEffect = 49;
inline constexpr float kMarkerScale = 3.0f;
inline constexpr float kPauseSeconds = 1.0f;
inline constexpr std::int32_t kPasses = 2;
inline constexpr std::int32_t kMaxPausesPerPass = 4;
inline constexpr float kRaise = 10.0f;
inline constexpr CPoint kAnchorShift{10, 10};
inline constexpr std::int32_t kProvinceCount = 76;
// The clans whose help requests mark their bases (indexes 0..75).
inline constexpr std::int32_t kHelpRequestClans = 76;
}  // namespace candidate_markers

// The map marker state's candidate list: the bases the map marks while a command chooses among
// them (the base page fills it every frame). The map plate manager takes it as its candidates
// at every frame of the game view. While the transfer's new base is chosen
// (transferDestination), the marks leave out bases a transfer of the player's clan is already
// bound for.
//
// The army plan panels mark more: a second list (the plate manager's marked frame), the one
// base they focus on (its emphasised ring) and the bases the player's clan was asked to help
// at (the plate's flag). The panel that writes them empties them when it closes. A route pick
// of the march-route overlay marks the help-request bases too, and empties them as it ends.
struct MapMarkerState {
  std::vector<CKyoten*> candidates;
  bool transferDestination = false;
  std::vector<CKyoten*> secondMarked;
  CKyoten* focused = nullptr;
  std::vector<CKyoten*> provinceBases;
};
MapMarkerState& GetMapMarkerState();

// The bases the clan was asked to help at: for each requesting clan 0..75 its reinforcement
// target, else the base it is to defend.
std::vector<CKyoten*> CollectHelpRequestBases(const CSeiryoku* clan);
// The player's clan's help-request bases replace the map marker state's province bases when
// there are any (else the ones before stay); true when they replaced them.
bool MarkHelpRequestBases();

// What the markers use of the map: the effect system, the projection and the province
// anchors, and the map-locked pause.
class ICandidateMarkerHost {
 public:
  // Whether marker effects can be started at all.
  virtual bool HasEffects() = 0;
  // Effect 49 at the position facing +z at scale 3, bound to the key; null when none starts.
  virtual CMapEffect* StartMarker(const Vector4& position, const void* key) = 0;
  // True for an effect the effect system no longer runs.
  virtual bool IsFinished(CMapEffect* effect) = 0;
  virtual void Stop(CMapEffect* effect) = 0;
  // A modal pause of nested frames with the map input locked.
  virtual void Pause(float seconds) = 0;
  // The world position of a map point.
  virtual Vector4 PointToWorld(MapPoint point) = 0;
  // Where a province's label and main-castle plate stand at far zoom.
  virtual Vector4 ProvinceAnchor(const CKuni& province) = 0;
  // The map position under the screen projection of the world position moved by the shift;
  // false when no map lies there.
  virtual bool ShiftOnScreen(const Vector4& world, CPoint shift, Vector4* out) = 0;

 protected:
  ~ICandidateMarkerHost() = default;
};

// The stage's: the stage root's effects, camera and terrain, the game view's map lock and the
// presentation's pause.
ICandidateMarkerHost& StageCandidateMarkerHost();

// The animation over the positions, effect i bound to object i (objects may be empty: the
// markers are bound to nothing); more than 36 markers, or none, show nothing. The game view's
// dialog HUD-hide flag is off meanwhile, so that the pauses keep the HUD.
void PlayMarkerEffects(ICandidateMarkerHost& host, std::span<const Vector4> positions,
                       std::span<CMapObject* const> objects);

// The first 36 bases; a main castle's marker at its province's anchor, shifted on the screen.
void ShowBaseMarkers(std::span<CKyoten* const> bases,
                     ICandidateMarkerHost& host = StageCandidateMarkerHost());
// Any map objects at their map points, the first 36.
void ShowObjectMarkers(std::span<CMapObject* const> objects,
                       ICandidateMarkerHost& host = StageCandidateMarkerHost());
// Map points, the first 36.
void ShowPointMarkers(std::span<const MapPoint> points,
                      ICandidateMarkerHost& host = StageCandidateMarkerHost());

// A plan of a command that shows markers: its map point and the province its linked record
// lies in (null when that record has none).
struct PlanMarker {
  MapPoint point;
  const CKuni* province = nullptr;
};
// Up to 36 plans at their points; more are folded into one marker per flagged province, at
// its main castle.
void ShowPlanMarkers(std::span<const PlanMarker> plans,
                     ICandidateMarkerHost& host = StageCandidateMarkerHost());
// One marker per flagged province (by index) whose main castle is an active map object, on
// the province anchor shifted on the screen and raised by the height; at most 36.
void CollectProvinceMarkers(const std::array<bool, candidate_markers::kProvinceCount>& flags,
                            float height, ICandidateMarkerHost& host = StageCandidateMarkerHost());
