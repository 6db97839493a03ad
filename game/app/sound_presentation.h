// The program's presentation as far as sound and movies go: the simulation's sound effects
// (also those kept on a channel to be stopped later), system voices, the merchant's voice and
// music reach the sound manager, and its movies the movie dialog; every other request goes
// on, unchanged, to the presentation that was installed before (the headless recorder while
// the interface installs none).
#pragma once

#include <cstdint>

#include "game/world/sim_presentation.h"

class CSoundPresentation final : public CForwardingPresentation {
 public:
  using CForwardingPresentation::CForwardingPresentation;

  void PlaySe(std::int32_t id, std::int32_t parameter, std::int32_t mode) override;
  void PlaySystemVoice(std::int32_t n) override;
  void PlaySystemVoice2(std::int32_t line) override;
  // A line of the officer's voice type; a negative line (his own choice) plays nothing.
  void PlayBushouVoice(const CBushou* bushou, std::int32_t voice) override;
  void PlayBushouVoiceAt(const CBushou* bushou, std::int32_t line, const WorldPoint& at) override;
  void PlayBgm(std::int32_t id, std::int32_t fadeMs) override;
  void StopBgm(std::int32_t fadeMs, bool alsoSounds) override;
  // The channel the effect plays on (-1 without a sound manager or a free channel).
  std::int32_t PlaySeOnChannel(std::int32_t id, std::int32_t parameter, std::int32_t mode) override;
  void StopSeChannel(std::int32_t channel, std::int32_t fadeMs) override;
  // Clip n of the merchant's voice file.
  void MerchantVoice(std::int32_t line) override;
  // The sound effects and both streams at volume 0.
  void SilenceSounds() override;
  // The movie of the game's movie list through the movie dialog, played to its end.
  void PlayMovie(std::int32_t movie) override;
};

// Puts a sound presentation over the installed one (once), and takes it away again.
void InstallSoundPresentation();
void RemoveSoundPresentation();
