/*
 * Puts a toning presentation in front of the current one and takes it off again. Two
 * function-local statics own the objects: the installed one, and those that fell out of the chain.
 * Colours are toned only while a stage root exists, so an instance left in the chain afterwards
 * just forwards.
 */
#include "game/map/stage/stage_tone_presentation.h"

#include <memory>
#include <vector>

#include "game/map/stage/stage_root.h"
#include "lib/owinsys/app/pixel_format.h"

namespace {

std::unique_ptr<CStageTonePresentation>& StageTonePresentation() {
  static std::unique_ptr<CStageTonePresentation> presentation;
  return presentation;
}

// Ones the installed chain dropped: kept, since a presentation off the chain may still
// forward to them.
std::vector<std::unique_ptr<CStageTonePresentation>>& RetiredTonePresentations() {
  static std::vector<std::unique_ptr<CStageTonePresentation>> retired;
  return retired;
}

// Walks from the front inwards; the first presentation that does not forward ends the search.
bool InPresentationChain(const ISimPresentation* wanted) {
  for (ISimPresentation* p = &GetSimPresentation(); p != nullptr;) {
    if (p == wanted) return true;
    auto* forwarding = dynamic_cast<CForwardingPresentation*>(p);
    p = forwarding != nullptr ? &forwarding->Inner() : nullptr;
  }
  return false;
}

}  // namespace

std::uint32_t CStageTonePresentation::PackArgbToned(std::uint32_t argb) {
  if (!StageRootExists()) return Inner().PackArgbToned(argb);
  // The bytes go lowest first: 0xFF102030 is passed as 0x30, 0x20, 0x10, 0xFF.
  return ::PackArgbToned(std::uint8_t(argb), std::uint8_t(argb >> 8), std::uint8_t(argb >> 16),
                         std::uint8_t(argb >> 24));
}

void InstallStageTonePresentation() {
  std::unique_ptr<CStageTonePresentation>& installed = StageTonePresentation();
  if (installed && InPresentationChain(installed.get())) return;
  if (installed) RetiredTonePresentations().push_back(std::move(installed));
  installed = std::make_unique<CStageTonePresentation>(GetSimPresentation());
  SetSimPresentation(installed.get());
}

void RemoveStageTonePresentation() {
  std::unique_ptr<CStageTonePresentation>& installed = StageTonePresentation();
  if (!installed || &GetSimPresentation() != installed.get()) return;
  ISimPresentation* inner = &installed->Inner();
  // The inner presentation is put back before the reset below, so the installed pointer never
  // refers to a destroyed object.
  SetSimPresentation(inner == &GetHeadlessPresentation() ? nullptr : inner);
  installed.reset();
}
