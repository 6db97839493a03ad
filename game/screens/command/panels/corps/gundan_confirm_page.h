// The confirmation page the three corps commands end in (toolkit type 34): the bases and
// resident officers, now and after the change, of the player corps, of the clan's bases
// outside control and of the corps being changed (captioned with its commander's name), with
// the advisor's word on whether the choice is complete. The figures are the built
// PreviewGundanChange of the command's request.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/command/strategy/gundan_commands.h"
#include "game/screens/command/panels/panel_wizard.h"

namespace gundan_confirm {
inline constexpr std::int32_t kTypeId = 34;
// The value labels in the page's table.
enum Label : std::size_t {
  kPlayerBasesNow = 2,
  kPlayerBasesAfter = 3,
  kPlayerOfficersNow = 5,
  kPlayerOfficersAfter = 6,
  kOutsideBasesNow = 9,
  kOutsideBasesAfter = 10,
  kOutsideOfficersNow = 12,
  kOutsideOfficersAfter = 13,
  kChangedCaption = 14,
  kChangedBasesNow = 16,
  kChangedBasesAfter = 17,
  kChangedOfficersNow = 19,
  kChangedOfficersAfter = 20,
};
// The advisor's stock lines: a complete choice, a choice with something missing.
inline constexpr std::int32_t kCompleteStockLine = 4;
inline constexpr std::int32_t kIncompleteStockLine = 5;
}  // namespace gundan_confirm

class CGundanChangeConfirmPage : public CStrategyPanelConfirmPage {
 public:
  CGundanChangeConfirmPage(widget* parent, CStrategyBaseWizardCmdCtrl* owner, GundanChange change);

  int32_t GetTypeId() const override { return gundan_confirm::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == gundan_confirm::kTypeId || CStrategyPanelConfirmPage::IsKindOf(id);
  }
  void Fill() override;

 protected:
  // What the command has chosen so far.
  virtual GundanCommandRequest Request() const = 0;

 private:
  GundanChange change_;
};
