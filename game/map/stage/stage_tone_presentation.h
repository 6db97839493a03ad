// While the stage exists, the presentation's packed colours go through the display's tone
// table: the stage puts this presentation in front of the installed one when it is set up
// and takes it away again when it is destroyed.
#pragma once

#include "game/world/sim_presentation.h"

class CStageTonePresentation final : public CForwardingPresentation {
 public:
  using CForwardingPresentation::CForwardingPresentation;
  // Toned while a stage root exists, else the colour the presentation behind it gives.
  std::uint32_t PackArgbToned(std::uint32_t argb) override;
};

// Installs it unless it is already in the installed chain.
void InstallStageTonePresentation();
// Takes it away when it is in front; one that others were put in front of stays and, with
// no stage, forwards.
void RemoveStageTonePresentation();
