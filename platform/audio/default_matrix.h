// The output matrix a send starts with, before the caller sets its own.
//
// Policy, by speaker position (channel masks; a voice without a mask takes the layout of its
// channel count: 1 front centre, 2 front pair, 3 0xB, 4 0x33, 5 0x3B, 6 0x3F, 7 0x70F and
// 8 0x63F, the main mix's order front left, front right, front centre, low frequency, back
// left, back right, side left, side right):
// - a source speaker the destination has goes there at 1.0;
// - otherwise it folds at 0.70710677 (equal power): front centre to the front pair, a back
//   speaker to the side speaker of its side (at 1.0 when the destination has that one) or
//   else to the front speaker of its side, a side speaker likewise to the back one, a front
//   speaker to the front centre of a destination that has no front pair;
// - the low-frequency channel is dropped where the destination has none;
// - channels beyond the mask, or layouts the rules do not reach, go channel n to channel n.
#pragma once

#include "platform/audio/com_types.h"

namespace plat::audio {

// The layout a voice of `channels` channels takes when it names none (0 above 8 channels).
DWORD DefaultSpeakerMask(UINT32 channels);

// Fills levels[destination * source_channels + source] (destination_channels rows).
void DefaultOutputMatrix(UINT32 source_channels, DWORD source_mask, UINT32 destination_channels,
                         DWORD destination_mask, float* levels);

}  // namespace plat::audio
