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
  if (CTextureCache* cache = GetTextureCache()) cache->RegisterDlcFaceTextures();
  Inner().RegisterDlcFaceTextures();
}

void InstallTexturePresentation() {
  std::unique_ptr<CTexturePresentation>& installed = InstalledTexturePresentation();
  if (installed) return;
  installed = std::make_unique<CTexturePresentation>(GetSimPresentation());
  SetSimPresentation(installed.get());
}

void RemoveTexturePresentation() {
  std::unique_ptr<CTexturePresentation>& installed = InstalledTexturePresentation();
  if (!installed) return;
  // Whatever was installed before comes back, unless someone installed another one since.
  if (&GetSimPresentation() == installed.get()) {
    ISimPresentation* inner = &installed->Inner();
    SetSimPresentation(inner == &GetHeadlessPresentation() ? nullptr : inner);
  }
  installed.reset();
}
