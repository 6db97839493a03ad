/*
 * Creates source voices on the device's engine and computes the gains that place a mono voice in
 * the main mix and the auxiliary send. The pan laws keep no state and start from one equal-power
 * pair for x; the two-axis laws also split the level between front and back by y, and then decide
 * how much of the front goes to the centre output. In the laws the auxiliary gains follow x only.
 * MonoPlacement bypasses them and puts the voice on a single output.
 */
#include "sound/voice_output.h"

#include <cmath>

#include "sound/device_core.h"

namespace obsl {

namespace {

constexpr float kQuarterPi = 0.78539819f;
constexpr float kHalfPi = 1.5707964f;

// Left and right gains of an equal-power pan at x.
void EqualPowerPair(float x, float* left, float* right) {
  // Maps x from -1..1 to an angle of 0..π/2, so the squares of both gains add up to 1: x = -1
  // gives 1 and 0, x = 0 gives 0.7071 twice.
  const float a = (x + 1.0f) * kQuarterPi;
  *left = std::cos(a);
  *right = std::sin(a);
}

// Entries 3..7 of a two-axis law: the low-frequency level and the back pair.
void FillRearOfPanRow(float back, float left, float right, float lfe, SMonoPan* pan) {
  // The low-frequency level is not scaled by the position. The rear share goes to outputs 6 and 7,
  // while 4 and 5 stay silent.
  pan->main[3] = lfe;
  pan->main[4] = 0.0f;
  pan->main[5] = 0.0f;
  pan->main[6] = back * left;
  pan->main[7] = back * right;
}

}  // namespace

SOutputSends OutputSends(CObslDeviceCore& device, std::uint8_t output) {
  SOutputSends sends;
  sends.count = device.GetSendList(output, sends.sends);
  return sends;
}

HRESULT CreateOutputVoice(CObslDeviceCore& device, const WAVEFORMATEX* format, UINT32 flags,
                          float max_frequency_ratio, IXAudio2VoiceCallback* callback,
                          const SOutputSends& sends, XAUDIO2_EFFECT_DESCRIPTOR* effects,
                          UINT32 effect_count, IXAudio2SourceVoice** voice) {
  plat::audio::IXAudio2* engine = device.AcquireEngine();
  if (engine == nullptr) return plat::audio::CO_E_NOTINITIALIZED;
  // The engine's send list holds a pointer to mutable entries, but sends is const, hence the copy.
  XAUDIO2_SEND_DESCRIPTOR list[3] = {sends.sends[0], sends.sends[1], sends.sends[2]};
  const plat::audio::XAUDIO2_VOICE_SENDS send_list{sends.count, list};
  const plat::audio::XAUDIO2_EFFECT_CHAIN chain{effect_count, effects};
  const HRESULT hr = engine->CreateSourceVoice(
      voice, format, flags & ~plat::audio::XAUDIO2_VOICE_USEFILTER, max_frequency_ratio, callback,
      &send_list, effect_count != 0 ? &chain : nullptr);
  // The reference from AcquireEngine is given back whether or not the voice was created.
  engine->Release();
  return hr;
}

float InitialPitch(float max_frequency_ratio) {
  // The factor is 1 / log10(2), which turns log10 into log2: a maximum ratio of 0.5 gives -1
  // octave.
  return max_frequency_ratio < 1.0f ? std::log10(max_frequency_ratio) * 3.321928f : 0.0f;
}

SMonoPan PanLaw(float x) {
  SMonoPan pan;
  EqualPowerPair(x, &pan.main[0], &pan.main[1]);
  pan.aux[0] = pan.main[0];
  pan.aux[1] = pan.main[1];
  return pan;
}

SMonoPan Pan2DLaw(float x, float y, bool centre, float lfe) {
  SMonoPan pan;
  float left = 0.0f;
  float right = 0.0f;
  EqualPowerPair(x, &left, &right);
  const float b = (y + 1.0f) * kQuarterPi;
  const float front = std::cos(b);
  const float back = std::sin(b);
  if (!centre) {
    pan.main[0] = front * left;
    pan.main[1] = front * right;
    pan.main[2] = 0.0f;
  } else if (x <= 0.0f) {
    // The centre output splits the range: up to x = 0 the sound moves from left to centre, beyond
    // it from centre to right. Both formulas give the centre the whole front share at x = 0, so
    // there is no jump between them.
    const float t = (x + 1.0f) * kHalfPi;
    pan.main[0] = front * std::cos(t);
    pan.main[1] = 0.0f;
    pan.main[2] = front * std::sin(t);
  } else {
    const float t = x * kHalfPi;
    pan.main[0] = 0.0f;
    pan.main[1] = front * std::sin(t);
    pan.main[2] = front * std::cos(t);
  }
  FillRearOfPanRow(back, left, right, lfe, &pan);
  pan.aux[0] = left;
  pan.aux[1] = right;
  return pan;
}

SMonoPan PanSpreadLaw(float x, float y, float spread, float lfe) {
  SMonoPan pan;
  float left = 0.0f;
  float right = 0.0f;
  EqualPowerPair(x, &left, &right);
  const float b = (y + 1.0f) * kQuarterPi;
  const float front = std::cos(b);
  const float back = std::sin(b);
  // Blends the two fronts of Pan2DLaw: a spread of 0 or less is the one without the centre, 1 or
  // more the one with it. Taking larger values as 1 keeps w below π/2 in the blend, past which
  // cos(w) would turn negative.
  if (spread <= 0.0f) {
    pan.main[0] = front * left;
    pan.main[1] = front * right;
    pan.main[2] = 0.0f;
  } else {
    const float w = spread * kHalfPi;
    if (x <= 0.0f) {
      const float t = (x + 1.0f) * kHalfPi;
      if (spread < 1.0f) {
        const float a = std::sin(w) * std::cos(t);
        const float c = std::cos(w) * left;
        // Adding the two left shares as squares keeps the front's power constant: x = 0 and spread
        // 0.5 with full front give 0.5, 0.5 and 0.7071, whose squares add up to 1.
        pan.main[0] = front * std::sqrt(a * a + c * c);
        pan.main[1] = front * right * std::cos(w);
        pan.main[2] = front * std::sin(t) * std::sin(w);
      } else {
        pan.main[0] = front * std::cos(t);
        pan.main[1] = 0.0f;
        pan.main[2] = front * std::sin(t);
      }
    } else {
      const float t = x * kHalfPi;
      if (spread < 1.0f) {
        const float a = std::sin(w) * std::sin(t);
        const float c = std::cos(w) * right;
        pan.main[0] = front * left * std::cos(w);
        pan.main[1] = front * std::sqrt(a * a + c * c);
        pan.main[2] = front * std::cos(t) * std::sin(w);
      } else {
        pan.main[0] = 0.0f;
        pan.main[1] = front * std::sin(t);
        pan.main[2] = front * std::cos(t);
      }
    }
  }
  FillRearOfPanRow(back, left, right, lfe, &pan);
  pan.aux[0] = left;
  pan.aux[1] = right;
  return pan;
}

bool MonoPlacement(UINT32 mask, float lfe, SMonoPan* pan) {
  struct SPlacement {
    UINT32 mask;
    int entry;
    float aux_left;
    float aux_right;
  };
  static constexpr SPlacement kPlacements[] = {
      {0x1, 0, 1.0f, 0.0f},   {0x2, 1, 0.0f, 1.0f},   {0x4, 2, kEqualPowerGain, kEqualPowerGain},
      {0x8, 3, 0.0f, 0.0f},   {0x10, 4, 1.0f, 0.0f},  {0x20, 5, 0.0f, 1.0f},
      {0x200, 6, 1.0f, 0.0f}, {0x400, 7, 0.0f, 1.0f},
  };
  for (const SPlacement& p : kPlacements) {
    // The whole mask must match: 0x200 gives main output 6 and the left auxiliary side, while 0x3,
    // with two bits, matches no entry and leaves pan untouched.
    if (p.mask != mask) continue;
    *pan = SMonoPan{};
    // The low-frequency output takes the caller's level instead of 1, and its table row keeps it
    // off the auxiliary send.
    pan->main[p.entry] = p.entry == 3 ? lfe : 1.0f;
    pan->aux[0] = p.aux_left;
    pan->aux[1] = p.aux_right;
    return true;
  }
  return false;
}

}  // namespace obsl
