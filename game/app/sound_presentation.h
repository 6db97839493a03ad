// The program's presentation as far as sound goes: the simulation's sound effects, system
// voices and music reach the sound manager; every other request goes on, unchanged, to the
// presentation that was installed before (the headless recorder while the interface installs
// none).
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
};

// Puts a sound presentation over the installed one (once), and takes it away again.
void InstallSoundPresentation();
void RemoveSoundPresentation();
