// What the two tribe commands (winning-over, absorption) share on the map: the tribe under
// the pointer, whether the pointer rests on the seat, a building or a unit of it, and the
// map pick of a tribe: every selectable tribe highlighted, the hovered one explained by the
// command's guide text, a click taking it (sound 61) or refused (41).
#pragma once

#include <cstdint>
#include <vector>

#include "game/screens/command/wizard/wizard_map_input.h"

class CGameViewScreen;
class CKokujin;

// While a tribe command is open the view's information panels stay shown and a tribe's seat
// (a facility) comes first among the objects they describe.
inline constexpr std::int32_t kTribeSeatInfoPriority = 1000;
void ShowTribeInfoPanels();

// The tribe the view's hovered subject belongs to (the tribe itself, its seat building, one
// of its units); null for anything else or without a view.
CKokujin* HoveredTribe(CGameViewScreen* view);

class CTribeMapPicker : public CStrategyWizardMapInput {
 public:
  using CStrategyWizardMapInput::CStrategyWizardMapInput;

  // A tribe that left the map between the hover and the click is no pick.
  void OnLButtonUp(const input_event& event) final;
  void Refresh() final;

  CKokujin* GetHoveredTribe() const { return hovered_; }
  // The tribes the last frame highlighted.
  const std::vector<CKokujin*>& GetHighlighted() const { return highlighted_; }

 protected:
  // The command's test of a tribe; with report its guide text is shown.
  virtual bool IsTribeSelectable(const CKokujin* tribe, bool report) = 0;
  virtual void TakeTribe(CKokujin* tribe) = 0;
  // The guide text while the pointer rests on no tribe.
  virtual void ShowNoTribeGuide() = 0;

 private:
  CKokujin* hovered_ = nullptr;
  std::vector<CKokujin*> highlighted_;
};
