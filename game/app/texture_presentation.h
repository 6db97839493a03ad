// The program's presentation as far as the texture store goes: a new game's request to
// register the downloadable faces' portraits reaches the application's texture cache; every
// other request goes on, unchanged, to the presentation installed before.
#pragma once

#include "game/world/sim_presentation.h"

class CTexturePresentation final : public CForwardingPresentation {
 public:
  using CForwardingPresentation::CForwardingPresentation;

  void RegisterDlcFaceTextures() override;
};

// Puts a texture presentation over the installed one (once), and takes it away again.
void InstallTexturePresentation();
void RemoveTexturePresentation();
