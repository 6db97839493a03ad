/*
 * Filters interleaved float buffers in place with one biquad per channel. LockForProcess picks a
 * kernel for the channel count and clears the history; Process then runs that kernel on each valid
 * buffer, or a channel-by-channel loop for a count that has none. The history in state_ carries
 * each channel's last two inputs and outputs from one buffer to the next. It is cleared when the
 * effect is disabled, set to off or given a silent buffer, so filtering resumes as if after
 * silence.
 */
#include "sound/fx/biquad_filter.h"

#include <cstring>

namespace obsl {

namespace {

using plat::audio::S_OK;

// The history is four planes of kBiquadMaxChannels floats, x[n-1], x[n-2], y[n-1] and y[n-2], each
// indexed by channel. Neighbouring channels are adjacent in a plane, so four load as one vector.
constexpr std::uint32_t kStateX1 = 0;
constexpr std::uint32_t kStateX2 = kBiquadMaxChannels;
constexpr std::uint32_t kStateY1 = 2 * kBiquadMaxChannels;
constexpr std::uint32_t kStateY2 = 3 * kBiquadMaxChannels;

XAPO_REGISTRATION_PROPERTIES MakeBiquadRegistration() {
  XAPO_REGISTRATION_PROPERTIES r{};
  r.clsid = {0xA36B5CEE, 0xC873, 0x4BAE, {0xB6, 0x7D, 0x16, 0xA9, 0xB9, 0x92, 0xEA, 0xD4}};
  constexpr char16_t kName[] = u"ObslBiquadFilterAPO";
  constexpr char16_t kNotice[] = u"Copyright (C) the HAZU07 sound library";
  std::memcpy(r.FriendlyName, kName, sizeof(kName));
  std::memcpy(r.CopyrightInfo, kNotice, sizeof(kNotice));
  r.MajorVersion = 1;
  r.MinorVersion = 0;
  r.Flags = 0x3F;
  r.MinInputBufferCount = r.MaxInputBufferCount = 1;
  r.MinOutputBufferCount = r.MaxOutputBufferCount = 1;
  return r;
}

// The feedback from y[n-1] is added last: it is the only term on the loop-carried path.

// Four channels side by side.
using BiquadLanes = float __attribute__((vector_size(16)));

// memcpy because the address need not be 16-byte aligned: with six channels a frame is 24 bytes
// long.
BiquadLanes LoadLanes(const float* p) {
  BiquadLanes v;
  std::memcpy(&v, p, sizeof(v));
  return v;
}

void StoreLanes(float* p, BiquadLanes v) { std::memcpy(p, &v, sizeof(v)); }

// Channels first..first+3 of frames of `stride` floats, history in `state` planes.
void BiquadFourLanes(float* samples, std::uint32_t frames, std::uint32_t stride,
                     std::uint32_t first, const SBiquadParameters& p, float* state) {
  const BiquadLanes b0 = {p.b0, p.b0, p.b0, p.b0};
  const BiquadLanes b1 = {p.b1, p.b1, p.b1, p.b1};
  const BiquadLanes b2 = {p.b2, p.b2, p.b2, p.b2};
  const BiquadLanes a1 = {p.a1, p.a1, p.a1, p.a1};
  const BiquadLanes a2 = {p.a2, p.a2, p.a2, p.a2};
  BiquadLanes x1 = LoadLanes(state + kStateX1 + first), x2 = LoadLanes(state + kStateX2 + first);
  BiquadLanes y1 = LoadLanes(state + kStateY1 + first), y2 = LoadLanes(state + kStateY2 + first);
  // Needs first + 4 <= stride, or each store would reach into the next frame.
  float* s = samples + first;
  for (std::uint32_t f = 0; f < frames; ++f, s += stride) {
    const BiquadLanes x = LoadLanes(s);
    // All four sample loops group the terms this way; float addition is not associative, so
    // regrouping one could make its output differ in the last bits.
    const BiquadLanes y = ((b0 * x + b1 * x1) + (b2 * x2 + a2 * y2)) + a1 * y1;
    StoreLanes(s, y);
    // The older value moves first; setting x1 before x2 would lose x[n-1].
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
  }
  // Without the write-back the next buffer would start from stale history and could click.
  StoreLanes(state + kStateX1 + first, x1);
  StoreLanes(state + kStateX2 + first, x2);
  StoreLanes(state + kStateY1 + first, y1);
  StoreLanes(state + kStateY2 + first, y2);
}

// Two channels (or the last two of six) in the low lanes of a vector.
void BiquadTwoLanes(float* samples, std::uint32_t frames, std::uint32_t stride, std::uint32_t first,
                    const SBiquadParameters& p, float* state) {
  const BiquadLanes b0 = {p.b0, p.b0, 0, 0}, b1 = {p.b1, p.b1, 0, 0}, b2 = {p.b2, p.b2, 0, 0};
  const BiquadLanes a1 = {p.a1, p.a1, 0, 0}, a2 = {p.a2, p.a2, 0, 0};
  BiquadLanes x1 = {state[kStateX1 + first], state[kStateX1 + first + 1], 0, 0};
  BiquadLanes x2 = {state[kStateX2 + first], state[kStateX2 + first + 1], 0, 0};
  BiquadLanes y1 = {state[kStateY1 + first], state[kStateY1 + first + 1], 0, 0};
  BiquadLanes y2 = {state[kStateY2 + first], state[kStateY2 + first + 1], 0, 0};
  float* s = samples + first;
  for (std::uint32_t f = 0; f < frames; ++f, s += stride) {
    // Just two samples are read and written: a four-float access would touch the next frame, and
    // on the last frame run past the buffer.
    const BiquadLanes x = {s[0], s[1], 0, 0};
    const BiquadLanes y = ((b0 * x + b1 * x1) + (b2 * x2 + a2 * y2)) + a1 * y1;
    s[0] = y[0];
    s[1] = y[1];
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
  }
  for (std::uint32_t c = 0; c < 2; ++c) {
    state[kStateX1 + first + c] = x1[c];
    state[kStateX2 + first + c] = x2[c];
    state[kStateY1 + first + c] = y1[c];
    state[kStateY2 + first + c] = y2[c];
  }
}

void BiquadMono(float* samples, std::uint32_t frames, std::uint32_t, const SBiquadParameters& p,
                float* state) {
  float x1 = state[kStateX1], x2 = state[kStateX2], y1 = state[kStateY1], y2 = state[kStateY2];
  for (std::uint32_t f = 0; f < frames; ++f) {
    const float x = samples[f];
    // With b = 0.25, 0.5, 0.25 and no feedback, an input of 1, 0, 0 gives 0.25, 0.5, 0.25.
    const float y = ((p.b0 * x + p.b1 * x1) + (p.b2 * x2 + p.a2 * y2)) + p.a1 * y1;
    samples[f] = y;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
  }
  state[kStateX1] = x1;
  state[kStateX2] = x2;
  state[kStateY1] = y1;
  state[kStateY2] = y2;
}

// Any count up to 12: channel by channel.
void BiquadGeneral(float* samples, std::uint32_t frames, std::uint32_t channels,
                   const SBiquadParameters& p, float* state) {
  for (std::uint32_t c = 0; c < channels; ++c) {
    float x1 = state[kStateX1 + c], x2 = state[kStateX2 + c], y1 = state[kStateY1 + c],
          y2 = state[kStateY2 + c];
    // With 3 channels, c = 1 visits samples 1, 4, 7 and so on.
    float* s = samples + c;
    for (std::uint32_t f = 0; f < frames; ++f, s += channels) {
      const float x = *s;
      const float y = ((p.b0 * x + p.b1 * x1) + (p.b2 * x2 + p.a2 * y2)) + p.a1 * y1;
      *s = y;
      x2 = x1;
      x1 = x;
      y2 = y1;
      y1 = y;
    }
    state[kStateX1 + c] = x1;
    state[kStateX2 + c] = x2;
    state[kStateY1 + c] = y1;
    state[kStateY2 + c] = y2;
  }
}

void BiquadStereo(float* samples, std::uint32_t frames, std::uint32_t channels,
                  const SBiquadParameters& p, float* state) {
  BiquadTwoLanes(samples, frames, channels, 0, p, state);
}

void BiquadQuad(float* samples, std::uint32_t frames, std::uint32_t channels,
                const SBiquadParameters& p, float* state) {
  BiquadFourLanes(samples, frames, channels, 0, p, state);
}

void BiquadSix(float* samples, std::uint32_t frames, std::uint32_t channels,
               const SBiquadParameters& p, float* state) {
  // The two passes touch separate channels of the same frames, 0..3 and 4..5, so neither sees the
  // other's output.
  BiquadFourLanes(samples, frames, channels, 0, p, state);
  BiquadTwoLanes(samples, frames, channels, 4, p, state);
}

void BiquadEight(float* samples, std::uint32_t frames, std::uint32_t channels,
                 const SBiquadParameters& p, float* state) {
  BiquadFourLanes(samples, frames, channels, 0, p, state);
  BiquadFourLanes(samples, frames, channels, 4, p, state);
}

void BiquadTwelve(float* samples, std::uint32_t frames, std::uint32_t channels,
                  const SBiquadParameters& p, float* state) {
  BiquadFourLanes(samples, frames, channels, 0, p, state);
  BiquadFourLanes(samples, frames, channels, 4, p, state);
  BiquadFourLanes(samples, frames, channels, 8, p, state);
}

CObslFXBiquadFilter::Kernel BiquadKernelFor(std::uint32_t channels) {
  switch (channels) {
    case 1:
      return &BiquadMono;
    case 2:
      return &BiquadStereo;
    case 4:
      return &BiquadQuad;
    case 6:
      return &BiquadSix;
    case 8:
      return &BiquadEight;
    case 12:
      return &BiquadTwelve;
    default:
      // Process falls back to BiquadGeneral for such counts up to the limit, 3 or 5 for example.
      return nullptr;
  }
}

}  // namespace

const XAPO_REGISTRATION_PROPERTIES& CObslFXBiquadFilter::Registration() {
  static const XAPO_REGISTRATION_PROPERTIES registration = MakeBiquadRegistration();
  return registration;
}

CObslFXBiquadFilter::CObslFXBiquadFilter()
    : CObslFXParametersBase(Registration(), blocks_, sizeof(SBiquadParameters), false) {}

void CObslFXBiquadFilter::ClearState() { std::memset(state_, 0, sizeof(state_)); }

HRESULT CObslFXBiquadFilter::LockForProcess(UINT32 input_count,
                                            const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* input,
                                            UINT32 output_count,
                                            const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* output) {
  // Cleared first so that a failed lock leaves no kernel from the previous format.
  kernel_ = nullptr;
  const HRESULT result = CObslFXBase::LockForProcess(input_count, input, output_count, output);
  if (result != S_OK) return result;
  if (input != nullptr && input->pFormat != nullptr) {
    // Copies just the basic format; nChannels is within it, and any extension bytes that follow
    // are left out.
    std::memcpy(&locked_format_, input->pFormat, sizeof(WAVEFORMATEX));
    kernel_ = BiquadKernelFor(locked_format_.nChannels);
  }
  // History from an earlier lock may belong to other audio with another channel count.
  ClearState();
  return S_OK;
}

void CObslFXBiquadFilter::Process(UINT32, const XAPO_PROCESS_BUFFER_PARAMETERS* input, UINT32,
                                  XAPO_PROCESS_BUFFER_PARAMETERS*, BOOL enabled) {
  if (!enabled) {
    // Returns before a parameter block is acquired, so there is none to release.
    ClearState();
    return;
  }
  // One copy serves the whole buffer. The history holds plain samples, not values scaled by
  // coefficients, so new coefficients can take over between buffers without a reset.
  current_ = *static_cast<const SBiquadParameters*>(AcquireProcessParameters());
  const std::uint32_t channels = locked_format_.nChannels;
  if (input != nullptr && input->BufferFlags == plat::audio::XAPO_BUFFER_VALID &&
      current_.type != 0) {
    float* samples = static_cast<float*>(input->pBuffer);
    if (kernel_ != nullptr) {
      kernel_(samples, input->ValidFrameCount, channels, current_, state_);
    } else if (channels <= kBiquadMaxChannels) {
      BiquadGeneral(samples, input->ValidFrameCount, channels, current_, state_);
    }
  } else {
    ClearState();
  }
  // Pairs with the acquire above on both the filtered and the cleared path.
  ReleaseProcessParameters();
}

}  // namespace obsl
