// What the post-effect chain's per-frame values are made of: the table of tuned integers
// with its defaults, the two light-shaft sets, the view of the game that the game view and
// the field battle keep current for the chain, and the small pure steps of the values (zoom
// bands, the depth-blur table, the blur weights).
#pragma once

#include <array>
#include <cstdint>

#include "engine/math/matrix_builders.h"

// The tuning table: 53 integers, read with the scales of their comments. Entries of three
// are indexed by zoom band 0, 1, 2 (far to near).
struct CStagePostEffectTuning {
  struct Bloom {
    int32_t threshold;  // x 1/100
    int32_t scale;      // x 1/100
    int32_t weight;     // x 1/100
  };
  struct BandBloom {
    int32_t threshold[3];
    int32_t scale[3];
    int32_t weight[3];
  };

  Bloom mapBloomAlong;
  Bloom mapBloomAgainst;
  BandBloom battleBloomAlong;
  BandBloom battleBloomAgainst;
  int32_t depthCameraDistance[4];  // camera distances of the depth-blur table
  int32_t depthStartDistance[4];   // view distance at which the depth blur starts
  int32_t depthScale[4];           // "fDepthScale"
  int32_t battleRadial[3];         // x 1/10000
  int32_t transitionRadial;        // x 1/10000
  int32_t battleStrongRadial;      // x 1/10000
  // Reserved for the fog pass, which no operation switches on; colours packed as bytes
  // (r, g, b, a) from the low byte up.
  int32_t battleFogDistance[3];
  int32_t battleFogRange[3];
  int32_t battleFogColour[3];
  int32_t battleCorrectWeight[3];  // x 1/100

  static constexpr CStagePostEffectTuning Defaults();
};
static_assert(sizeof(CStagePostEffectTuning) == 53 * sizeof(int32_t));

constexpr int32_t PackFogColourBytes(int32_t r, int32_t g, int32_t b, int32_t a) {
  return int32_t(uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24);
}

constexpr CStagePostEffectTuning CStagePostEffectTuning::Defaults() {
  return CStagePostEffectTuning{
      {90, 50, 40},
      {60, 150, 60},
      {{88, 88, 68}, {600, 600, 600}, {80, 100, 160}},
      {{88, 88, 68}, {600, 600, 600}, {50, 50, 100}},
      {10, 24, 150, 400},
      {20, 45, 275, 400},
      {13, 14, 11, 5},
      {20, 40, 160},
      280,
      350,
      {2800, 2800, 1595},
      {2500, 1460, 1570},
      {PackFogColourBytes(140, 181, 191, 26), PackFogColourBytes(140, 181, 191, 61),
       PackFogColourBytes(222, 178, 0, 51)},
      {0, 0, 77},
  };
}

// The light-shaft values of the map or of the battle.
struct PostEffectShaftSet {
  float powerMin;
  float powerMax;
  float noiseMin;
  float noiseMax;
  float distY;
  float weightUpper;
  float weightDowner;
  float brightThreshold;
  float brightScale;
  float weightBlur1;
};
inline constexpr PostEffectShaftSet kMapShaftDefaults{15.0f, 25.0f, 0.0f,  0.5f,  0.4f,
                                                      0.3f,  1.5f,  0.35f, 1.25f, 1.2f};
inline constexpr PostEffectShaftSet kBattleShaftDefaults{20.0f, 25.0f, 0.0f,  1.0f,  0.4f,
                                                         0.3f,  1.5f,  0.35f, 1.25f, 1.5f};

// What the values read of the game beside the stage: the main in-game screen's presence,
// the camera controller in use (the field battle's while one runs, else the main screen's)
// and the field battle's state. The game view and the battle scene keep it current; until
// a game view exists the defaults say there is none.
struct StagePostEffectView {
  bool gameView = false;
  float cameraDistance = 0.0f;  // the active camera's current distance
  int32_t zoomLevel = 0;        // its zoom level (0 nearest)
  // The move blur of a timed camera move: its flag and amount (the square of the move's
  // remaining fraction).
  bool moveBlur = false;
  float moveBlurAmount = 0.0f;
  // The battle unit manager's state (1, 2, 3: no light shafts; 4: the strong shaft blur).
  int32_t battleUnitState = 0;
  // The battle's current tactic activation: present, its state word and its tactic's value
  // (1 and 2 choose the colour-correction offset).
  bool tacticActivation = false;
  int32_t tacticState = 0;
  int32_t tacticValue = 0;
};

// Zoom bands of the battle camera: values are lerp(v[a], v[b], s).
struct PostEffectZoomBands {
  int32_t a = 0;
  int32_t b = 0;
  float s = 0.0f;

  float Of(const int32_t (&values)[3]) const {
    return float(values[a]) + (float(values[b]) - float(values[a])) * s;
  }
};
inline constexpr float kPostEffectZoomThresholds[3] = {40.0f, 12.0f, 5.0f};
PostEffectZoomBands PostEffectBandsAt(float distance);

// The depth blur of the map at a camera distance: the view distance where it starts and
// its scale; false beyond the table's last distance (no depth blur).
struct PostEffectDepthBlur {
  float distance = 0.0f;
  float scale = 0.0f;
};
bool PostEffectDepthBlurAt(const CStagePostEffectTuning& tuning, float cameraDistance,
                           PostEffectDepthBlur* out);

// Sixteen weights exp(-0.02 k^2), k = 0..15, divided by their sum.
std::array<float, 16> PostEffectBlurWeights();

// Linear interpolation and the limit to [0, 1] the values use.
constexpr float PostEffectLerp(float a, float b, float s) { return a + (b - a) * s; }
constexpr float PostEffectClamp01(float x) { return x < 0.0f ? 0.0f : x > 1.0f ? 1.0f : x; }
