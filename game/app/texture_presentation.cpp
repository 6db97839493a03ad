/*
 * Holds the single texture layer of the simulation's presentation chain. Installing wraps whatever
 * presentation is current, and removal takes the layer out of the chain before destroying it. In
 * between, a portrait request goes to the texture cache first and then to the layer below.
 */
#include "game/app/texture_presentation.h"

#include <memory>

#include "game/ui/resources/texture_cache.h"

namespace {

std::unique_ptr<CTexturePresentation>& InstalledTexturePresentation() {
  static std::unique_ptr<CTexturePresentation> presentation;
  return presentation;
}

}  // namespace

void CTexturePresentation::RegisterDlcFaceTextures() {
  // Without a cache the request still goes on to the inner presentation.
  if (CTextureCache* cache = GetTextureCache()) cache->RegisterDlcFaceTextures();
  Inner().RegisterDlcFaceTextures();
}

void InstallTexturePresentation() {
  std::unique_ptr<CTexturePresentation>& installed = InstalledTexturePresentation();
  // A second layer would replace this one in the pointer and destroy it while the chain still
  // leads through it.
  if (installed) return;
  installed = std::make_unique<CTexturePresentation>(GetSimPresentation());
  SetSimPresentation(installed.get());
}

void RemoveTexturePresentation() {
  std::unique_ptr<CTexturePresentation>& installed = InstalledTexturePresentation();
  if (!installed) return;
  // Also from under a layer installed since, which then forwards to what was under this one.
  RemoveSimPresentationLayer(*installed);
  // The layer may die only once it is out of the chain; the emptied pointer lets a later install
  // work again.
  installed.reset();
}
