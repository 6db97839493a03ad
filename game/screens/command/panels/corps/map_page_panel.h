// CMapPagePanel: the corps panels that pick bases on the map and open a settings page beside
// the click (the conquest directive and transport). They share the opening at their first
// pick, the plain page fade, the list of candidate bases, the guide line and the leave.
#pragma once

#include <cstdint>
#include <vector>

#include "game/screens/command/panels/personnel_wizard.h"

class CKyoten;

// What a map-page panel opens with: its progress bar, the top bar's command state and the
// step of its first pick.
struct MapPagePanelLayout {
  std::int32_t barPageCount;
  std::int32_t barIcon;
  std::int32_t topBarState;
  std::int32_t firstStep;
};

class CMapPagePanel : public CPersonnelWizardCmdCtrl {
 public:
  CMapPagePanel(widget* parent, std::int32_t command, std::int32_t typeId,
                const MapPagePanelLayout& layout);

  // The settings back to their start, no candidates, and the first pick's page opened.
  void OnActivate() override;
  void OnDeactivate() override;
  bool UsesPlainPageFade(bool show) override {
    static_cast<void>(show);
    return true;
  }
  void ShowGuide(std::int32_t msgId);
  const std::vector<CKyoten*>& Candidates() const { return candidates_; }

 protected:
  // The settings copy back to its start, before the first pick.
  virtual void ResetSettings() = 0;

  std::vector<CKyoten*> candidates_;

 private:
  MapPagePanelLayout layout_;
};
