// CScreenFader: covers the screen with a colour that fades in or out, or fades away a frozen
// picture of the last frame (the stage's capture texture). Scene changes, dialogs and the
// screenshot flash drive it; the application updates and draws it every frame, inside its 2D
// phase (Update, then Draw), and draws the captured frame after that phase (DrawCapture).
#pragma once

#include <cstdint>

#include "lib/owinsys/app/screen_quad.h"

namespace obgl {
class CDX9Texture;
}

class CScreenFader : public CScreenQuad {
 public:
  // Mode: 0 idle, bit 0 fade in, bit 1 fade out, 3 the captured-frame fade.
  enum Mode : int32_t { kIdle = 0, kFadeIn = 1, kFadeOut = 2, kCaptureFade = 3 };

  // Colours are engine colour words (red in the lowest byte, then green, blue, alpha); their
  // alpha byte is replaced.
  // Mode 2, covered: from the colour at alpha 0 to alpha 255.
  void FadeOut(uint32_t colour, float duration);
  // Mode 1: from the colour at alpha 255 to alpha 0; covered keeps its value, so a fade in
  // of an uncovered screen draws nothing until its last, transparent frame.
  void FadeIn(uint32_t colour, float duration);
  // A fade between two colours with their own alphas: a fade out (covering) when the alpha
  // rises, else a fade in.
  void FadeBetween(uint32_t startColour, uint32_t endColour, float duration);
  // Mode 3 over the capture texture (not owned; null: the fade ends on its first update).
  void StartCaptureFade(obgl::CDX9Texture* capture, float duration);

  // Advances the fade by dt seconds.
  void Update(float dt);
  // The colour cover over the current render target.
  void Draw(obgl::CDX9GraphicsDevice* device);
  // The fading captured frame at the top-left corner, in its own size.
  void DrawCapture(obgl::CDX9GraphicsDevice* device);

  bool IsFading() const { return mode_ != kIdle; }
  bool IsCovered() const { return covered_; }
  int32_t GetMode() const { return mode_; }
  float GetElapsed() const { return elapsed_; }
  float GetDuration() const { return duration_; }

 private:
  void Start(int32_t mode, uint32_t startColour, uint32_t endColour, float duration);
  // elapsed / duration limited to 0..1 (1 for a fade without length).
  float Progress();

  float duration_ = 0.0f;
  float elapsed_ = 0.0f;
  int32_t mode_ = kIdle;
  bool showFinalFrame_ = false;
  bool covered_ = false;
  uint8_t start_[4] = {};
  uint8_t end_[4] = {};
  obgl::CDX9Texture* capture_ = nullptr;
};

// The application's fader under its other name.
using CFader = CScreenFader;
