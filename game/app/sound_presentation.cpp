/*
 * Turns the simulation's sound and movie requests into calls on the sound manager and the movie
 * player. The single instance is a layer over the presentation found at installation, and requests
 * it does not override go on to that one. Officers are translated to record ids on the way, and
 * out-of-range lines are dropped. Installing twice or removing twice has no further effect.
 */
#include "game/app/sound_presentation.h"

#include <memory>

#include "game/app/app_movies.h"
#include "game/core/sound/sound_manager.h"
#include "game/world/officers/bushou.h"
#include "game/world/record_table.h"

namespace {

std::unique_ptr<CSoundPresentation>& InstalledSoundPresentation() {
  static std::unique_ptr<CSoundPresentation> presentation;
  return presentation;
}

}  // namespace

void CSoundPresentation::PlaySe(std::int32_t id, std::int32_t parameter, std::int32_t mode) {
  ::PlaySe(id, parameter, mode);
}

void CSoundPresentation::PlaySystemVoice(std::int32_t n) { ::PlaySystemVoice(n); }

// The leading :: is needed: inside the class the plain name finds this method, which would call
// itself without end.
void CSoundPresentation::PlaySystemVoice2(std::int32_t line) { ::PlaySystemVoice2(line); }

void CSoundPresentation::PlayBushouVoice(const CBushou* bushou, std::int32_t voice) {
  if (bushou != nullptr && voice >= 0) ::PlayBushouVoice(RecordIdOf(bushou), voice);
}

void CSoundPresentation::PlayBushouVoiceAt(const CBushou* bushou, std::int32_t line,
                                           const WorldPoint& at) {
  if (bushou == nullptr || line < 0) return;
  // The position is a local copy whose address goes into the call; the overload without a position
  // passes none.
  const obsl::SVector4 position{at.x, at.y, at.z, at.w};
  ::PlayBushouVoice(RecordIdOf(bushou), line, &position);
}

void CSoundPresentation::PlayBgm(std::int32_t id, std::int32_t fadeMs) { ::PlayBgm(id, fadeMs, 0); }

void CSoundPresentation::StopBgm(std::int32_t fadeMs, bool alsoSounds) {
  ::StopBgm(fadeMs);
  if (alsoSounds) ::StopAllSe();
}

std::int32_t CSoundPresentation::PlaySeOnChannel(std::int32_t id, std::int32_t parameter,
                                                 std::int32_t mode) {
  CSoundManager* sound = GetSoundManager();
  // The manager is called directly because the caller needs the channel number, which
  // StopSeChannel later takes. The -1 given without a manager is ignored there.
  return sound != nullptr ? sound->PlaySe(id, parameter, mode) : -1;
}

void CSoundPresentation::StopSeChannel(std::int32_t channel, std::int32_t fadeMs) {
  if (CSoundManager* sound = GetSoundManager(); sound != nullptr && channel >= 0)
    sound->StopSeChannel(channel, fadeMs);
}

// The merchant's voice file is the sound manager's second system pack; its clips are 0..5.
void CSoundPresentation::MerchantVoice(std::int32_t line) {
  constexpr std::int32_t kMerchantVoiceClips = 6;
  if (line >= 0 && line < kMerchantVoiceClips) ::PlaySystemVoice2(line);
}

void CSoundPresentation::SilenceSounds() {
  if (CSoundManager* sound = GetSoundManager()) {
    sound->SetSeVolume(0);
    sound->SetStreamsVolume(0);
  }
}

void CSoundPresentation::PlayMovie(std::int32_t movie) {
  std::uint8_t flag = 0;
  PlayMovieById(movie, &flag, true);
}

void InstallSoundPresentation() {
  std::unique_ptr<CSoundPresentation>& installed = InstalledSoundPresentation();
  if (installed) return;
  // The current presentation is read before the new layer is set, so the layer forwards to its
  // predecessor and not to itself.
  installed = std::make_unique<CSoundPresentation>(GetSimPresentation());
  SetSimPresentation(installed.get());
}

void RemoveSoundPresentation() {
  std::unique_ptr<CSoundPresentation>& installed = InstalledSoundPresentation();
  if (!installed) return;
  // Also from under a layer installed since, which then forwards to what was under this one.
  RemoveSimPresentationLayer(*installed);
  // Destroyed only after it has left the chain, which would otherwise still point to it.
  installed.reset();
}
