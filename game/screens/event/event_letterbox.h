// CEventLetterbox: the cinema bars, two textured bars over the top and the bottom of the
// screen with their edge lines and a corner ornament above the bottom bar, that slide in
// from beyond the screen's edges and fade in as their progress goes from 0 to 1. Only the
// cinematic mode has them; in any other mode the letterbox draws nothing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "game/ui/elements/image_element.h"
#include "lib/owinsys/types/geometry.h"

class CEventLetterbox {
 public:
  static constexpr std::int32_t kImageCount = 7;
  // The seven pictures: the two bars' textures, overlays and edge lines, and the ornament.
  enum Part : std::int32_t {
    kTopBar,
    kTopOverlay,
    kTopEdge,
    kBottomBar,
    kBottomOverlay,
    kBottomEdge,
    kOrnament,
  };
  static constexpr std::int32_t kOpaque = 128;

  CEventLetterbox() = default;
  ~CEventLetterbox() = default;
  CEventLetterbox(const CEventLetterbox&) = delete;
  CEventLetterbox& operator=(const CEventLetterbox&) = delete;

  // Builds the pictures of the mode on the current screen (only the cinematic mode has any)
  // at their places, fully in.
  void Setup(std::int32_t mode);
  // Progress p (0..1) along the slide: the bars stand (1 - sin(p pi / 2)) x the bar height
  // beyond their places (at 0 entirely off the screen, at 1 in place). With ornamentOnly
  // the bars stay opaque and only the ornament fades in with p; else all seven fade with p.
  void SetProgress(float progress, bool ornamentOnly);
  void Draw();
  // Drops the pictures; Setup may run again.
  void Release();

  bool IsSetUp() const { return setUp_; }
  std::int32_t GetMode() const { return mode_; }
  std::int32_t GetBarHeight() const { return barHeight_; }
  // The picture of a part; null until set up in the cinematic mode.
  const image_element* Image(std::int32_t part) const { return images_[std::size_t(part)].get(); }

 private:
  std::int32_t mode_ = -1;
  bool setUp_ = false;
  std::array<std::unique_ptr<image_element>, kImageCount> images_{};
  std::array<CPoint, kImageCount> places_{};
  std::int32_t barHeight_ = 0;
};
