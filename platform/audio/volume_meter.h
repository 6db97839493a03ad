// The built-in volume meter effect: reports, per channel, the peak and the RMS level of the
// last pass it processed.
#pragma once

#include "platform/audio/xapo.h"

namespace plat::audio {

inline constexpr CLSID CLSID_AudioVolumeMeter = {
    0xCAC1105F, 0x619B, 0x4D04, {0x83, 0x1A, 0x44, 0xE1, 0xCB, 0xF1, 0x2D, 0x57}};

// The parameter record GetParameters fills: either array may be null; ChannelCount is the
// number of entries the arrays hold (at most the channels the meter was locked to are set).
struct XAUDIO2FX_VOLUMEMETER_LEVELS {
  float* pPeakLevels;
  float* pRMSLevels;
  UINT32 ChannelCount;
};

// A new meter with one reference (answers IXAPO and IXAPOParameters).
HRESULT XAudio2CreateVolumeMeter(IUnknown** effect);

}  // namespace plat::audio
