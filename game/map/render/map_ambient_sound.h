// CMapAmbientSound: the strategy map's ambient sound, a member of the map renderer. While the
// player looks at the map it keeps up to four looping sounds going through the game's sound
// manager: a general ambience loop, a positional loop at the nearest point of list A, one at
// the nearest point of list B (or, with none in range, over open water), and an ambience bed
// chosen by what the camera looks at. The two point lists come from archive file 724. Main
// thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class CStageRender;
class widget;

inline constexpr std::uint32_t kAmbientSoundPointsFile = 724;
// The sounds: the general loop, list A's loop, list B's and the open water's loop; the beds
// themselves (51, 54 and 52 for kinds 0..2) are the sound manager's.
inline constexpr std::int32_t kAmbientGeneralSound = 59;
inline constexpr std::int32_t kAmbientListASound = 55;
inline constexpr std::int32_t kAmbientListBSound = 53;
// The bed kinds: the focused base, a list A point, a list B point or open ground of kind 21.
inline constexpr std::int32_t kAmbientBedBase = 0;
inline constexpr std::int32_t kAmbientBedListA = 1;
inline constexpr std::int32_t kAmbientBedListB = 2;
// The terrain cells' ground type whose ground has the bed of list B.
inline constexpr std::uint8_t kAmbientBedGroundType = 21;
// The farthest zoom levels at which the bed, list A and list B (with the open water) play.
inline constexpr std::int32_t kAmbientBedZoomLimit = 1;
inline constexpr std::int32_t kAmbientListAZoomLimit = 2;
inline constexpr std::int32_t kAmbientListBZoomLimit = 3;
// Fades: switching the ambience off, leaving a range (zoom or a new nearest point).
inline constexpr std::int32_t kAmbientOffFadeMs = 200;
inline constexpr std::int32_t kAmbientRangeFadeMs = 1000;
// The bed takes a base or a point within this horizontal distance of the camera's target.
inline constexpr float kAmbientBedReach = 20.0f;
// Still frames between two re-evaluations: the 61st re-evaluates.
inline constexpr std::int32_t kAmbientStillFrames = 60;
// The scene types the ambience plays in, and the screen type whose panel silences it.
inline constexpr std::array<std::int32_t, 6> kAmbientSceneTypes = {3, 5, 6, 8, 9, 10};
inline constexpr std::int32_t kAmbientStrategyScreenType = 213;

// A point of file 724 in map units (64 to 5 world units).
struct AmbientSoundPoint {
  std::int16_t x = 0;
  std::int16_t z = 0;
};

// A position (x, y, z, w) of the camera's and the sounds' world.
using AmbientVector = std::array<float, 4>;

class CMapAmbientSound {
 public:
  CMapAmbientSound() = default;
  CMapAmbientSound(const CMapAmbientSound&) = delete;
  CMapAmbientSound& operator=(const CMapAmbientSound&) = delete;

  // The renderer's build: the stage it reads (camera, zoom, terrain, map mode; it must
  // outlive this member's use) and file 724's two lists (none for an empty file); every
  // index, channel and the bed kind none, the listener at (0, 0, 0, 1), the ambience off.
  // A count that runs past the file's end refuses the file (both lists empty, one line in
  // the process log): false then.
  bool Initialize(const CStageRender& stage, std::span<const std::uint8_t> file);
  // Once a frame from the renderer's update: the ambience on or off, then, when the
  // listener moved far enough or on every 61st still frame, the sounds re-evaluated.
  void Update();
  // On: the sounds evaluated at once. Off: the loops stopped with a 200 ms fade and the bed
  // at once.
  void SetEnabled(bool on);
  // The renderer's release: nothing (the lists stay until the next Initialize).
  void Release() {}

  // The strategy screen's panel test, for a root of widget type 213 (until that screen
  // answers it, no panel is active).
  void SetStrategyPanelQuery(std::function<bool(const widget&)> query) {
    strategyPanelActive_ = std::move(query);
  }

  // The evaluation's steps, in UpdateSounds' order: the bed, list A, list B with the open
  // water, then the general loop.
  void UpdateSounds();
  void UpdateBed();
  void UpdateListA();
  void UpdateListB();

  const std::vector<AmbientSoundPoint>& PointsA() const { return pointsA_; }
  const std::vector<AmbientSoundPoint>& PointsB() const { return pointsB_; }
  bool Enabled() const { return enabled_; }
  std::int32_t CurrentA() const { return currentA_; }
  std::int32_t ChannelA() const { return channelA_; }
  std::int32_t CurrentB() const { return currentB_; }
  std::int32_t ChannelB() const { return channelB_; }
  std::int32_t GeneralChannel() const { return generalChannel_; }
  std::int32_t BedKind() const { return bedKind_; }
  // World (x, z) of the bed chosen last.
  std::array<float, 2> BedPosition() const { return bedPosition_; }
  const AmbientVector& Listener() const { return listener_; }
  std::int32_t FrameCounter() const { return frameCounter_; }
  const AmbientVector& LastOpenWater() const { return lastOpenWater_; }

 private:
  // One list's state and sound.
  struct PointList {
    const std::vector<AmbientSoundPoint>* points;
    std::int32_t* current;
    std::int32_t* channel;
    std::int32_t sound;
    std::int32_t zoomLimit;
  };
  // Whether everything around allows the ambience this frame.
  bool AmbienceAllowed() const;
  // Keeps a list's loop at its nearest point strictly inside the search radius; false when
  // the zoom level is beyond the list's limit (its loop stopped).
  bool UpdateList(const PointList& list);
  void UpdateOpenWater();
  // The camera's eye and target; false without a camera.
  bool CameraPoints(AmbientVector* eye, AmbientVector* target) const;
  // The map camera controller's zoom level; -1 without a controller.
  std::int32_t ZoomLevel() const;
  // A point's world position, at the higher of its water and its ground.
  AmbientVector PointPosition(const AmbientSoundPoint& point) const;
  // Whether the world point (x, z) lies on the terrain's extent.
  bool OnTerrain(float x, float z) const;

  std::vector<AmbientSoundPoint> pointsA_;
  std::vector<AmbientSoundPoint> pointsB_;
  std::int32_t currentA_ = -1;
  std::int32_t channelA_ = -1;
  std::int32_t currentB_ = -1;
  std::int32_t channelB_ = -1;
  std::int32_t bedKind_ = -1;
  std::array<float, 2> bedPosition_{};
  AmbientVector listener_{0.0f, 0.0f, 0.0f, 1.0f};
  bool enabled_ = false;
  std::int32_t generalChannel_ = -1;
  std::int32_t frameCounter_ = 0;
  AmbientVector lastOpenWater_{};
  const CStageRender* stage_ = nullptr;
  std::function<bool(const widget&)> strategyPanelActive_;
};
