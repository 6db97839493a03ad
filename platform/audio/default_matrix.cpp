#include "platform/audio/default_matrix.h"

#include <array>
#include <bit>

#include "platform/audio/wave_format.h"

namespace plat::audio {

namespace {

constexpr float kFoldLevel = 0.70710677f;

// Where a speaker folds to when the destination lacks it: first a single replacement
// speaker at 1.0, else one or two speakers at kFoldLevel.
struct SpeakerFold {
  DWORD speaker;
  DWORD alternative;  // a single replacement speaker (at 1.0), 0 for none
  DWORD pair_first;   // else one or two speakers at kFoldLevel
  DWORD pair_second;
};

constexpr std::array<SpeakerFold, 8> kSpeakerFolds = {{
    {SPEAKER_FRONT_LEFT, 0, SPEAKER_FRONT_CENTER, 0},
    {SPEAKER_FRONT_RIGHT, 0, SPEAKER_FRONT_CENTER, 0},
    {SPEAKER_FRONT_CENTER, 0, SPEAKER_FRONT_LEFT, SPEAKER_FRONT_RIGHT},
    {SPEAKER_LOW_FREQUENCY, 0, 0, 0},
    {SPEAKER_BACK_LEFT, SPEAKER_SIDE_LEFT, SPEAKER_FRONT_LEFT, 0},
    {SPEAKER_BACK_RIGHT, SPEAKER_SIDE_RIGHT, SPEAKER_FRONT_RIGHT, 0},
    {SPEAKER_SIDE_LEFT, SPEAKER_BACK_LEFT, SPEAKER_FRONT_LEFT, 0},
    {SPEAKER_SIDE_RIGHT, SPEAKER_BACK_RIGHT, SPEAKER_FRONT_RIGHT, 0},
}};

// Index of `speaker` among the set bits of `mask` (its channel), or -1.
int ChannelOfSpeaker(DWORD mask, DWORD speaker) {
  if ((mask & speaker) == 0) return -1;
  return std::popcount(mask & (speaker - 1));
}

// The n-th set bit of `mask` (the speaker of channel n), or 0.
DWORD SpeakerOfChannel(DWORD mask, UINT32 channel) {
  for (DWORD bit = 1; bit != 0; bit <<= 1) {
    if ((mask & bit) == 0) continue;
    if (channel == 0) return bit;
    --channel;
  }
  return 0;
}

const SpeakerFold* SpeakerFoldOf(DWORD speaker) {
  for (const SpeakerFold& fold : kSpeakerFolds) {
    if (fold.speaker == speaker) return &fold;
  }
  return nullptr;
}

// Routes one source speaker; false when no rule reaches the destination.
bool RouteSpeaker(DWORD speaker, UINT32 source_channel, UINT32 source_channels,
                  UINT32 destination_channels, DWORD destination_mask, float* levels) {
  const auto put = [&](DWORD target, float level) {
    const int d = ChannelOfSpeaker(destination_mask, target);
    if (d < 0 || static_cast<UINT32>(d) >= destination_channels) return false;
    levels[d * source_channels + source_channel] += level;
    return true;
  };
  if (put(speaker, 1.0f)) return true;
  const SpeakerFold* fold = SpeakerFoldOf(speaker);
  if (fold == nullptr) return false;
  if (speaker == SPEAKER_LOW_FREQUENCY) return true;  // dropped on purpose
  if (fold->alternative != 0 && put(fold->alternative, 1.0f)) return true;
  bool routed = false;
  if (fold->pair_first != 0) routed |= put(fold->pair_first, kFoldLevel);
  if (fold->pair_second != 0) routed |= put(fold->pair_second, kFoldLevel);
  return routed;
}

}  // namespace

DWORD DefaultSpeakerMask(UINT32 channels) {
  constexpr DWORD kMasks[9] = {0, 0x4, 0x3, 0xB, 0x33, 0x3B, 0x3F, 0x70F, 0x63F};
  return channels < 9 ? kMasks[channels] : 0;
}

void DefaultOutputMatrix(UINT32 source_channels, DWORD source_mask, UINT32 destination_channels,
                         DWORD destination_mask, float* levels) {
  for (UINT32 i = 0; i < source_channels * destination_channels; ++i) levels[i] = 0.0f;
  if (source_mask == 0) source_mask = DefaultSpeakerMask(source_channels);
  if (destination_mask == 0) destination_mask = DefaultSpeakerMask(destination_channels);
  for (UINT32 s = 0; s < source_channels; ++s) {
    const DWORD speaker = SpeakerOfChannel(source_mask, s);
    const bool routed =
        speaker != 0 &&
        RouteSpeaker(speaker, s, source_channels, destination_channels, destination_mask, levels);
    if (!routed && s < destination_channels) levels[s * source_channels + s] = 1.0f;
  }
}

}  // namespace plat::audio
