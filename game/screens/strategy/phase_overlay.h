// CPhaseOverlay: the dimming picture of the command phase's start. The strategy screen fades
// it in over the map while the phase's greeting, reports and windows run, and fades it out
// before the player's commands. It animates on its own millisecond clock, a tick taking at
// most 67 ms, so that a long frame does not skip a fade. State 4 is the report windows'
// slide of their own banner: the picture hides for its 2,000 ms.
#pragma once

#include <cstdint>
#include <memory>

class image_element;

namespace phase_overlay {
inline constexpr std::int32_t kPicture = 29692;
inline constexpr std::int32_t kShownAlpha = 128;
inline constexpr std::int32_t kFadeMs = 800;
inline constexpr std::int32_t kSlideMs = 2000;
inline constexpr std::uint32_t kMaxTickMs = 67;
}  // namespace phase_overlay

class CPhaseOverlay {
 public:
  enum State : std::int32_t { kHidden, kFadingIn, kShown, kFadingOut, kSliding };

  CPhaseOverlay();
  virtual ~CPhaseOverlay();
  CPhaseOverlay(const CPhaseOverlay&) = delete;
  CPhaseOverlay& operator=(const CPhaseOverlay&) = delete;

  // The picture fitted into a screen of the size (aspect kept, centred); then hidden, state 0.
  void Build(std::int32_t screenWidth, std::int32_t screenHeight);
  // The state with its elements' visibility, alpha and animation time; other values change
  // only the stored state.
  void SetState(std::int32_t state);
  // Fading or sliding.
  bool IsBusy() const { return state_ == kFadingIn || state_ == kFadingOut || state_ == kSliding; }
  // One step to the time now: the delta since the last tick, at most 67 ms.
  void Tick(std::uint32_t nowMs);
  void Draw();

  std::int32_t GetState() const { return state_; }
  std::int32_t GetTimeLeft() const { return timeLeft_; }
  image_element* Picture() const { return picture_.get(); }

 private:
  void Animate();
  void Finish();

  std::unique_ptr<image_element> picture_;
  std::int32_t state_ = kHidden;
  std::uint32_t lastTick_ = 0;
  std::int32_t timeLeft_ = 0;
};
