// The positional emitters' channels on the game's sound manager.
#include "game/battle/scene/sound_manager_channels.h"

#include "game/core/sound/sound_manager.h"

// Adapts the emitters' channel interface to free sound functions by unpacking a Vector4 into x, y
// and z; its w is not passed on. No state is kept here, so channel numbers must be managed by the
// caller.
bool CSoundManagerChannels::PlayOnChannel(std::int32_t channel, std::int32_t soundId,
                                          const Vector4& position, bool looping) {
  return PlaySe3D(channel, soundId, position.x, position.y, position.z, looping ? 1 : 0);
}

bool CSoundManagerChannels::IsChannelPlaying(std::int32_t channel) {
  return IsSeChannelPlaying(channel);
}

void CSoundManagerChannels::SetChannelPosition(std::int32_t channel, const Vector4& position) {
  SetSeChannelPosition(channel, position.x, position.y, position.z, 1);
}

void CSoundManagerChannels::StopChannel(std::int32_t channel, std::int32_t fadeMs) {
  StopSeChannel(channel, fadeMs);
}

Vector4 CSoundManagerChannels::ListenerPosition() {
  // The call below receives pointers to x, y and z only, so w stays 1.
  Vector4 listener{0.0f, 0.0f, 0.0f, 1.0f};
  GetListenerPosition(&listener.x, &listener.y, &listener.z);
  return listener;
}

bool CSoundManagerChannels::IsPositionAudible(const Vector4& position) {
  if (GetSoundManager() == nullptr) return true;
  // The leading colons pick the global function; the plain name would find this method.
  return ::IsPositionAudible(position.x, position.y, position.z);
}
