/*
 * Turns the simulation's sound requests into calls of the sound manager's free functions, and
 * holds the one process-wide layer that does so. Installing it wraps the presentation current at
 * that moment; removing it puts that one back before the layer is destroyed.
 */
#include "game/sound_presentation.h"

#include <memory>

#include "game/core/sound/sound_manager.h"

namespace {

std::unique_ptr<CSoundPresentation>& InstalledSoundPresentation() {
  static std::unique_ptr<CSoundPresentation> presentation;
  return presentation;
}

}  // namespace

// The leading :: in these methods picks the global function; without it the method would call
// itself without end.
void CSoundPresentation::PlaySe(std::int32_t id, std::int32_t parameter, std::int32_t mode) {
  ::PlaySe(id, parameter, mode);
}

void CSoundPresentation::PlaySystemVoice(std::int32_t n) { ::PlaySystemVoice(n); }

void CSoundPresentation::PlayBgm(std::int32_t id, std::int32_t fadeMs) { ::PlayBgm(id, fadeMs, 0); }

void CSoundPresentation::StopBgm(std::int32_t fadeMs, bool alsoSounds) {
  ::StopBgm(fadeMs);
  if (alsoSounds) ::StopAllSe();
}

void InstallSoundPresentation() {
  std::unique_ptr<CSoundPresentation>& installed = InstalledSoundPresentation();
  // A second layer would wrap the first, which the assignment below then destroys, leaving the
  // inner reference dangling.
  if (installed) return;
  installed = std::make_unique<CSoundPresentation>(GetSimPresentation());
  SetSimPresentation(installed.get());
}

void RemoveSoundPresentation() {
  std::unique_ptr<CSoundPresentation>& installed = InstalledSoundPresentation();
  if (!installed) return;
  // Whatever was installed before comes back, unless someone installed another one since.
  if (&GetSimPresentation() == installed.get()) {
    ISimPresentation* inner = &installed->Inner();
    SetSimPresentation(inner == &GetHeadlessPresentation() ? nullptr : inner);
  }
  // Comes after the setter, so the simulation is not left holding a destroyed layer.
  installed.reset();
}
