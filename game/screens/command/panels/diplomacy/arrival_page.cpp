// The diplomacy commands' arrival confirmation page.
#include "game/screens/command/panels/diplomacy/arrival_page.h"

#include "game/ai/diplomacy/attitude.h"
#include "game/resource/text_format.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/widget_factories.h"
#include "game/world/clans/seiryoku.h"

namespace ap = arrival_page;

// The layout is kept by reference and read again in BuildOwnWidgets, so it must outlive the page.
CArrivalConfirmPage::CArrivalConfirmPage(widget* parent, CStrategyBaseWizardCmdCtrl* owner,
                                         const ArrivalPageLayout& layout)
    : CStrategyPanelConfirmPage(parent, owner, layout.page), arrival_(layout) {}

void CArrivalConfirmPage::BuildOwnWidgets() {
  lord_.Build(this, arrival_.lord);
  stance_ = CreatePictureWidgetInRect(this, arrival_.stanceIcon, 0, true, ap::kAttitudeIconBase);
  result_ = CreatePictureWidgetInRect(this, arrival_.resultIcon, 0, true, ap::kAttitudeIconBase);
}

// Without a target the days label is emptied and both icons are hidden, so the stance of 0 used
// below is never seen.
void CArrivalConfirmPage::Show(const ArrivalForecast& forecast) {
  lord_.Show(forecast.target);
  SetValue(0, forecast.target != nullptr ? DaysText(forecast.days) : "");
  const std::int32_t stance = forecast.target != nullptr
                                  ? static_cast<std::int32_t>(GetAttitudeToPlayer(forecast.target))
                                  : 0;
  // The attitude is an offset into a run of icons: attitude 2 gives 29369 + 2 = 29371. A
  // favourable result repeats that image, an unfavourable one takes 29375.
  stanceImage_ = ap::kAttitudeIconBase + stance;
  resultImage_ = forecast.favourable ? stanceImage_ : ap::kUnfavourableIcon;
  stance_->SetImage(stanceImage_);
  stance_->SetHidden(forecast.target == nullptr);
  result_->SetImage(resultImage_);
  result_->SetHidden(forecast.target == nullptr || !forecast.showResult);
  // With no speaker nothing is said. A missing target or an advice without text gets the stock
  // line, so the advice text is expanded only when there is one.
  if (CBushou* speaker = PanelSpeaker(Owner()->GetCommandGundan())) {
    if (forecast.advice.msgId == CommandRefusal::kWithoutText || forecast.target == nullptr)
      SayStockLine(speaker, panel_wizard::kIncompleteStockLine);
    else
      Speak(speaker, forecast.advice.Text().c_str());
  }
}
