// CStrategyClanPickWizardCmdCtrl: the panel plan of the diplomacy commands that pick both
// their steps on the map and send no officers (the reinforcement request, the truce
// mediation): the availability is one test whose refusal is the stored reason, and there is
// no repeat, so the confirmation shows "execute" and "back" only.
#pragma once

#include <cstdint>

#include "game/command/command_refusal.h"
#include "game/core/node_pool.h"
#include "game/screens/command/panels/panel_wizard.h"
#include "game/screens/command/wizard/wizard_map_input.h"

class CMapObject;

// The map picker of such a panel: each frame a derived picker marks the step's candidates and
// highlights the one under the cursor; a click takes the highlighted object (sound 61) or is
// refused (41).
class CClanPickMapPicker : public CStrategyWizardMapInput {
 public:
  using CStrategyWizardMapInput::CStrategyWizardMapInput;

  void OnLButtonUp(const input_event& event) final;

 protected:
  // The highlighted object is taken at the picking step (GetMode()).
  virtual void Take(CMapObject* object) = 0;
  CMapObject* highlight_ = nullptr;
};

class CStrategyClanPickWizardCmdCtrl : public CStrategyPanelWizardCmdCtrl {
 public:
  using CStrategyPanelWizardCmdCtrl::CStrategyPanelWizardCmdCtrl;

  // The command's test; its refusal's text is the reason.
  bool CanActivate() override;
  std::int32_t GetButtonState() override;
  // No officers: the second step picks on the map.
  void SetOfficers(const GameList<CBushou*>& officers) override;

 protected:
  // The command's availability, its candidates gathered afresh.
  virtual CommandRefusal CheckAvailable() = 0;
  const GameList<CBushou*>& RequestOfficers() const override { return noOfficers_; }
  CommandRefusal PrepareNext() override { return CheckAvailable(); }

 private:
  GameList<CBushou*> noOfficers_;
};
