// CLoadingTipScreen: the full-screen loading display, one process-wide object shared by
// reference count. A backdrop of tiles, a tip picture that slides in with its titled text
// in a frame, an animated loading mark and a bottom bar whose bands scroll across. Its
// holder calls Update every frame and Draw every drawn frame; the animation advances by
// fixed ticks of 30 ms whatever the frame rate.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "game/screens/displays/loading_tips.h"

class draw_element;
class image_element;
class text_element;
class frame_element;

// The display's sizes on a screen of W x H: the bar height L, the content bottom B (the
// bar's top), the screen centre, the band widths and the tile size.
struct LoadingLayout {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t barHeight = 0;
  std::int32_t contentBottom = 0;
  std::int32_t centreX = 0;
  std::int32_t leftBand = 0;
  std::int32_t rightBand = 0;
  std::int32_t tailBand = 0;
  std::int32_t tileWidth = 0;
  std::int32_t tileHeight = 0;
  std::int32_t barEndWidth = 0;
};
LoadingLayout ComputeLoadingLayout(std::int32_t width, std::int32_t height);

class CLoadingTipScreen {
 public:
  static constexpr std::int32_t kRows = 16;
  static constexpr std::int32_t kColumns = 18;
  static constexpr std::int32_t kElements = 23;
  static constexpr std::int32_t kMarkFrames = 11;
  // Element slots.
  static constexpr std::int32_t kBarBase = 11;
  static constexpr std::int32_t kBarEnd = 12;
  static constexpr std::int32_t kRightBand = 13;
  static constexpr std::int32_t kLeftBand = 14;
  static constexpr std::int32_t kTailBand = 15;
  static constexpr std::int32_t kBarLine = 16;
  static constexpr std::int32_t kMarkBase = 17;
  static constexpr std::int32_t kMarkGlow = 18;
  static constexpr std::int32_t kTipPicture = 19;
  static constexpr std::int32_t kTitle = 20;
  static constexpr std::int32_t kTipText = 21;
  static constexpr std::int32_t kTextFrame = 22;
  // Full draw alpha.
  static constexpr std::int32_t kOpaque = 128;
  static constexpr std::int32_t kSlideStart = 500;
  static constexpr std::uint64_t kTickMs = 30;

  // The first acquire builds the display (choosing a tip); later ones only count.
  static void Acquire();
  // Nothing at count 0; the release that brings the count to 0 destroys the elements.
  static void Release();
  static CLoadingTipScreen* GetInstance();
  static std::int32_t GetReferenceCount();
  // Restarts the slide and the text fade-in, keeping the tip.
  static void ResetAnimation();

  // 0: only the loading mark (and the backdrop picture) show; 1: tip, frame and bar; 2:
  // backdrop, tip and bar.
  void SetMode(std::int32_t mode);
  void Update();
  void Draw();

  // ---- what the display shows ---------------------------------------------------------
  const LoadingLayout& Layout() const { return layout_; }
  std::int32_t GetTipIndex() const { return tipIndex_; }
  const image_element* Tile(std::int32_t row, std::int32_t column) const;
  const draw_element* Element(std::int32_t slot) const;
  const image_element* Background() const { return background_.get(); }
  const image_element* BackdropPicture() const { return backdropPicture_.get(); }
  std::int32_t GetMarkFrame() const { return markFrame_; }
  std::int32_t GetBlinkAlpha() const { return blinkAlpha_; }
  std::int32_t GetTextAlpha() const;
  std::int32_t GetSlideTimer() const;
  bool IsBuilt() const { return built_; }

 private:
  CLoadingTipScreen() = default;
  void Build();
  void Destroy();
  void Tick();
  void StepMark();
  void ScrollBands();
  void SlideStep();
  void ApplyTextAlpha(bool frame);
  template <class Visit>
  void ForEachUpdated(Visit visit);

  LoadingLayout layout_;
  std::array<std::array<std::unique_ptr<image_element>, kColumns>, kRows> tiles_;
  std::unique_ptr<image_element> background_;
  std::unique_ptr<image_element> backdropPicture_;
  std::array<std::unique_ptr<draw_element>, kElements> elements_;
  std::int32_t tipIndex_ = 0;
  std::int32_t markFrame_ = 0;
  std::int32_t blinkAlpha_ = 0;
  bool blinkRising_ = true;
  bool markRising_ = true;
  bool backdropShown_ = true;
  bool tipShown_ = true;
  bool frameShown_ = true;
  bool barShown_ = true;
  std::int32_t barTop_ = 0;
  std::int32_t rightBandX_ = 0;
  std::int32_t leftBandX_ = 0;
  std::int32_t tailBandX_ = 0;
  std::int32_t pictureY_ = 0;
  std::int32_t pictureX_ = 0;
  std::int32_t tickCounter_ = 0;
  std::uint64_t lastTickMs_ = 0;
  bool built_ = false;
};
