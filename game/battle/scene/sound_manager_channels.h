// The positional emitters' channels on the game's sound manager.
#pragma once

#include "game/units/presentation/sound_emitter_manager.h"

// Forwards each channel call to the sound manager's game calls. Without a sound manager
// nothing starts and every position counts as audible, so emitters keep waiting for a
// channel instead of being dropped as out of hearing.
class CSoundManagerChannels final : public ISoundEmitterChannels {
 public:
  bool PlayOnChannel(std::int32_t channel, std::int32_t soundId, const Vector4& position,
                     bool looping) override;
  bool IsChannelPlaying(std::int32_t channel) override;
  void SetChannelPosition(std::int32_t channel, const Vector4& position) override;
  void StopChannel(std::int32_t channel, std::int32_t fadeMs) override;
  Vector4 ListenerPosition() override;
  bool IsPositionAudible(const Vector4& position) override;
};
