// The renovation page.
#include "game/screens/view/info/info_page_kaishuu.h"

#include "game/command/domestic/renovation_status.h"
#include "game/resource/text_tables.h"
#include "game/screens/command/panels/domestic/kaishuu_cost_gauge.h"
#include "game/screens/view/info/info_page_values.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/gauge_widgets.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kyoten.h"
#include "game/world/info/base_info.h"
#include "game/world/world_contract.h"
#include "lib/owinsys/text/text_buffer_ring.h"

namespace ksp = kaishuu_page;

// Fills the renovation page for one base and adds up the costs its cost gauge shows. Initialize
// creates the separator and the gauge once, and Refresh relies on that, since it uses the gauge
// without a null test. Refresh either hides the page or rewrites its labels, bar and marks, and
// ends with the cost sum. For each part that sum takes the design in force as used and the dearer
// of the two designs as planned: 30 in force with 50 planned adds 30 and 50, while 20 planned adds
// 30 to both. The planned total is therefore never below the used one.
ksp::RenovationCosts kaishuu_page::CalcRenovationCosts(const CKyoten& base) {
  RenovationCosts costs;
  for (std::int32_t part = 0; part < kParts; ++part) {
    const CKaishuuDesign* inForce = base.GetDesign(part);
    if (inForce == nullptr) continue;
    costs.used += inForce->GetCost();
    const CKaishuuDesign* planned = base.GetPlannedDesign(part);
    costs.planned += planned != nullptr && planned->GetCost() > inForce->GetCost()
                         ? planned->GetCost()
                         : inForce->GetCost();
  }
  return costs;
}

CInfoPageKaishuu::CInfoPageKaishuu(widget* parent) : CInfoPageBase(parent, ksp::kPage) {}

void CInfoPageKaishuu::Initialize() {
  CInfoPageBase::Initialize();
  // The separator stands for both widgets: once it exists, a repeated call runs only the base
  // class's part and creates no second gauge.
  if (separator_ != nullptr) return;
  separator_ = CreatePictureWidgetById(FramePart(), ksp::kSeparatorImage, ksp::kSeparatorRect);
  separator_->Initialize();
  costGauge_ = new CKaishuuCostGauge(this, ksp::kCostGaugeAt.x, ksp::kCostGaugeAt.y,
                                     ksp::kCostCellWidth, ksp::kCostCellHeight);
  costGauge_->Initialize();
}

void CInfoPageKaishuu::Refresh(const CEntityRef& subject) {
  const CKyoten* base = subject.GetKyotenRaw();
  if (!IsActiveMapObject(base)) {
    SetHidden(true);
    return;
  }
  ShowPicture(ksp::kCrestPicture, GetMapObjectCrestId(base));
  SetLabelText(ksp::kNameLabel, base->GetName());

  const BaseDurability durability = DurabilityOf(*base);
  SetLabelText(ksp::kDurabilityLabel, ScratchPrintf("%5d", durability.value));
  // The maximum goes through OneIfZero before it is compared and stored, so the cached value is
  // the one the gauge was given, not the raw one.
  const std::int32_t maximum = OneIfZero(durability.maximum);
  // The bar is set only when one of its two numbers differs from the last refresh. The cached
  // values start at -1, so the first refresh with real, non-negative numbers gets through.
  if (maximum != gaugeMaximum_ || durability.value != gaugeDurability_) {
    gaugeMaximum_ = maximum;
    gaugeDurability_ = durability.value;
    SetGauge(0, maximum, 0, durability.value, 0);
  }
  SetLabelText(ksp::kBlockadeLabel, GetDefenceGradeText(base, DefenceKind::Blockade));
  SetLabelText(ksp::kStormLabel, GetDefenceGradeText(base, DefenceKind::Storm));

  for (std::int32_t part = 0; part < ksp::kParts; ++part) {
    SetLabelText(ksp::kFirstPartLabel + part, GetKaishuuPartName(part));
    if (const CKaishuuDesign* design = base->GetDesign(part))
      SetLabelText(ksp::kFirstDesignLabel + part, design->GetName());
    ShowPicture(ksp::kFirstMarkerPicture + part, GetRenovationMarkerPicture(base, part));
  }
  IWorldContract* contract = GetWorldContract();
  // Without a world contract the battle picture is hidden rather than left as it was.
  ShowWidget(Picture(ksp::kBattlePicture), contract != nullptr && contract->IsInKaisen(base));
  ShowWidget(Picture(ksp::kBusyPicture), base->GetBusyState() >= ksp::kBusyLevel);
  UpdateLabels();

  const ksp::RenovationCosts costs = ksp::CalcRenovationCosts(*base);
  costGauge_->SetThresholds({costs.used, 0, costs.planned, CKyoten::GetMaxCost(base, false)});
  costGauge_->Redraw();
}
