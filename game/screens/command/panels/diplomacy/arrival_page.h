// CArrivalConfirmPage: the confirmation page of the diplomacy commands that send something to
// another clan's lord (a gift, a title): the days until it arrives, the lord with his crest
// and name, his attitude toward the player and the advisor's forecast beside it (the attitude
// again when favourable, a warning icon when not).
#pragma once

#include <cstdint>

#include "game/command/command_refusal.h"
#include "game/screens/command/panels/diplomacy/lord_plate.h"
#include "game/screens/command/panels/panel_wizard.h"

class CSeiryoku;
class picture_widget;

namespace arrival_page {
// The attitude icons: 29369 + attitude; the unfavourable forecast.
inline constexpr std::int32_t kAttitudeIconBase = 29369;
inline constexpr std::int32_t kUnfavourableIcon = 29375;
}  // namespace arrival_page

struct ArrivalPageLayout {
  PanelPageLayout page;  // its first value label is the days
  LordPlateLayout lord;
  layout_rect stanceIcon;
  layout_rect resultIcon;
};

// What the page shows.
struct ArrivalForecast {
  const CSeiryoku* target = nullptr;
  std::int32_t days = 0;
  // The result icon is shown at all, and as the attitude (favourable) or the warning.
  bool showResult = false;
  bool favourable = false;
  // The advisor's line, already expanded.
  CommandRefusal advice;
};

class CArrivalConfirmPage : public CStrategyPanelConfirmPage {
 public:
  CArrivalConfirmPage(widget* parent, CStrategyBaseWizardCmdCtrl* owner,
                      const ArrivalPageLayout& layout);

  const CLordPlate& Lord() const { return lord_; }
  const picture_widget* StanceIcon() const { return stance_; }
  const picture_widget* ResultIcon() const { return result_; }
  // The images the icons were given (a pack without them shows placeholders).
  std::int32_t StanceImage() const { return stanceImage_; }
  std::int32_t ResultImage() const { return resultImage_; }

 protected:
  void BuildOwnWidgets() override;
  void Show(const ArrivalForecast& forecast);

 private:
  const ArrivalPageLayout& arrival_;
  CLordPlate lord_;
  picture_widget* stance_ = nullptr;
  picture_widget* result_ = nullptr;
  std::int32_t stanceImage_ = -1;
  std::int32_t resultImage_ = -1;
};
