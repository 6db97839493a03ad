/*
 * Lets the player pick a renovation design for one part category, with buttons laid out from fixed
 * tables and a detail area that follows the mouse. The slot view turns slots into designs and
 * enables those found among the base's candidates; the page connects its handlers to the buttons'
 * signals. Hovering passes the design to the detail display, which fills the labels and
 * recalculates both gauges, and leaving clears them again. A click on an enabled slot hands the
 * design to the panel, which owns the choice. Both widgets need a base that is not null, as they
 * use it without a check.
 */
#include "game/screens/command/panels/domestic/kaishuu_design_page.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "game/command/domestic/kaishuu_candidates.h"
#include "game/command/domestic/kaishuu_views.h"
#include "game/command/order_frame.h"
#include "game/screens/command/panels/domestic/kaishuu_cmd_ctrl.h"
#include "game/screens/label_tables.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/columns/column_text.h"
#include "game/world/world.h"

namespace {

namespace kdes = kaishuu_design_page;
namespace kdesv = kaishuu_views;

// The dismantling designs of categories 3, 4, 5 and 6.
constexpr std::array<std::int32_t, 4> kDismantleDesigns = {24, 32, 40, 48};
// The page's frame and the caption indices of its gauges and gold cost.
constexpr std::int32_t kDesignFrameImage = 30168;
// Indices into the renovation captions; the requirement captions follow from index 3.
constexpr std::size_t kCostCaption = 0;
constexpr std::size_t kBaseSpaceCaption = 1;
constexpr std::size_t kDesignSpaceCaption = 2;

bool IsDismantleDesign(std::int32_t id) {
  return std::find(kDismantleDesigns.begin(), kDismantleDesigns.end(), id) !=
         kDismantleDesigns.end();
}

text_widget* DesignLabel(widget* parent, const char* text, std::int32_t x, std::int32_t y,
                         std::int32_t width) {
  return new text_widget(parent, text, x, y, width, 20, 0, 15, kNoLabelBackground, kNoLabelIcon);
}

// The name of a facility kind; the empty text for none.
const char* DesignFacilityName(std::int32_t kind) {
  const CWorld* world = GetWorld();
  // A negative kind means no facility and is not looked up.
  const CShisetsu* facility = kind >= 0 && world != nullptr ? world->GetShisetsu(kind) : nullptr;
  return facility != nullptr ? facility->GetName() : "";
}

// The linked kinds of a design that name the district facility and the attached facility it
// requires.
constexpr std::int32_t kDesignDistrictLink = 0;
constexpr std::int32_t kDesignFacilityLink = 1;

std::int32_t DesignPoints(const CKaishuuDesign* design) {
  return design != nullptr ? design->GetCost() : 0;
}

}  // namespace

// Width 0 is the sign for no slot, and the slot view makes no button for it. Facilities are placed
// by a grid, the other categories by a table.
kdes::SlotPlace kaishuu_design_page::GetSlotPlace(std::int32_t category, std::int32_t slot) {
  if (category == kdesv::kFacilityCategory) {
    if (slot == kdesv::kFirstFacilitySlot)
      return {kFacilityDismantle.x, kFacilityDismantle.y, kDismantleWidth, kDismantleHeight, true};
    if (slot <= kdesv::kFirstFacilitySlot || slot >= kSlots) return {0, 0, 0, 0, false};
    // The slots after the dismantling one fill two rows of five. With the facilities starting at
    // slot 6, slot 13 gives n = 6: second column, second row, so x 172 and y 89.
    const std::int32_t n = slot - kdesv::kFirstFacilitySlot - 1;
    return {kFacilityColumns[static_cast<std::size_t>(n % 5)],
            n < 5 ? kFacilityRow1 : kFacilityRow2, kFacilityWidth, kSlotHeight, false};
  }
  // Guards the table lookup below, which does no range check of its own.
  if (category < 0 || category >= kdesv::kFacilityCategory || slot < 0 || slot >= kdesv::kTreeSlots)
    return {0, 0, 0, 0, false};
  const Point at =
      kTreeSlotPlaces[static_cast<std::size_t>(category)][static_cast<std::size_t>(slot)];
  // The trees differ in size; unused table places carry x -1.
  if (at.x < 0) return {0, 0, 0, 0, false};
  // Slot 0 of the bailey, turret and enclosure trees dismantles.
  const bool dismantle = slot == 0 && category >= 3;
  return {at.x, at.y, dismantle ? kDismantleWidth : kSlotWidth,
          dismantle ? kDismantleHeight : kSlotHeight, dismantle};
}

// The results are running totals from zero, not separate amounts. Take installed 60, committed 80,
// maximum 120, an installed design of 20 points and a new one of 30: the preview gives kept 40,
// added 70, committed 90. Cells 0 to 3 are then kept, 4 to 6 new, 7 and 8 committed, 9 to 11 free.
// Without the preview the first six cells are kept and the next two committed.
kaishuu_cost_gauge::Thresholds kaishuu_design_page::KaishuuBaseGaugeThresholds(
    const CKyoten* base, std::int32_t category, const CKaishuuDesign* design, bool preview) {
  if (base == nullptr) return {};
  const std::int32_t installed = GetUsedCost(base);
  std::int32_t committed = GetPlannedCost(base);
  const std::int32_t maximum = CKyoten::GetMaxCost(base, false);
  if (!preview || design == nullptr || category < 0 || category >= CKyoten::kDesignSlots)
    return {installed, 0, committed, maximum};
  const std::int32_t d = DesignPoints(design);
  std::int32_t e = DesignPoints(base->GetDesign(category));
  // A design already under renovation here is in the committed points once already.
  if (base->GetPlannedDesign(category) == design) {
    // Taking d out here cancels the d added at the end, so the committed total stays as it was.
    // With installed 60, committed 90 and d = 30 the result is kept 60, added 90, committed 90.
    e = 0;
    committed -= d;
  }
  const std::int32_t kept = std::max(installed - e, 0);
  // A design without points that replaces one with points just frees them: no cell is marked new,
  // and both kept and committed shrink by e, though not below 0.
  if (d == 0 && d < e) return {kept, 0, std::max(committed - e, 0), maximum};
  return {kept, kept + d, std::max(committed + d - e, 0), maximum};
}

// ---- the slot view

CKaishuuSlotView::CKaishuuSlotView(widget* parent, std::int32_t x, std::int32_t y, CKyoten* base,
                                   std::int32_t category)
    : widget(parent, x, y, 788, 300, 1), base_(base), category_(category) {}

void CKaishuuSlotView::Initialize() {
  for (std::int32_t slot = 0; slot < kdes::kSlots; ++slot) {
    const kdes::SlotPlace place = kdes::GetSlotPlace(category_, slot);
    // The entry in buttons_ stays null for such a slot, which is why the other methods test the
    // button first.
    if (place.width == 0) continue;
    auto* button =
        new image_button(this, "", place.x, place.y, place.width, place.height,
                         place.dismantle ? kdes::kDismantleImages : kdes::kSlotImages, 0, slot);
    button->click_sound = kdes::kSlotSound;
    if (place.dismantle) button->SetTextOffset(CPoint(0, -2));
    buttons_[static_cast<std::size_t>(slot)] = button;
  }
  widget::Initialize();
  // Comes after the loop because it sets up the buttons made there.
  Fill();
}

// Can be called again to bring the buttons in line with the base. A design that exists but is no
// candidate stays visible and disabled, so that hovering it can still explain the reason.
void CKaishuuSlotView::Fill() {
  GameList<CKaishuuDesign*> candidates;
  BuildKaishuuCandidates(candidates, base_, category_, nullptr, nullptr);
  const CKaishuuDesign* current = base_->GetDesign(category_);
  for (std::int32_t slot = 0; slot < kdes::kSlots; ++slot) {
    image_button* button = buttons_[static_cast<std::size_t>(slot)];
    if (button == nullptr) continue;
    CKaishuuDesign* design = GetSlotDesign(slot);
    button->SetHidden(design == nullptr);
    if (design == nullptr) continue;
    // Compares pointers: the candidates and GetSlotDesign must refer to the same design objects.
    button->SetEnabled(std::find(candidates.begin(), candidates.end(), design) != candidates.end());
    button->SetText(IsDismantleDesign(design->GetIndex()) ? kdes::kDismantleLabel
                                                          : design->GetName());
    // The design now installed in this category stands out in colour 20; the same colour goes into
    // all six entries, so the button's state does not change it.
    const std::int32_t colour = design == current ? 20 : 1;
    button->SetTextColours({colour, colour, colour, colour, colour, colour});
  }
}

image_button* CKaishuuSlotView::GetButton(std::int32_t slot) const {
  return slot >= 0 && slot < kdes::kSlots ? buttons_[static_cast<std::size_t>(slot)] : nullptr;
}

// Searches by design and not by button, so the result can also be null when the matching slot has
// no button, or a hidden button when Fill has not run since the base changed.
image_button* CKaishuuSlotView::FindButton(const CKaishuuDesign* design) const {
  if (design == nullptr) return nullptr;
  for (std::int32_t slot = 0; slot < kdes::kSlots; ++slot)
    if (GetSlotDesign(slot) == design) return GetButton(slot);
  return nullptr;
}

// Looked up anew at each call rather than stored, so the answer follows the base's present state,
// while labels and enabled states date from the last Fill.
CKaishuuDesign* CKaishuuSlotView::GetSlotDesign(std::int32_t slot) const {
  const std::int32_t id = GetKaishuuSlotDesign(base_, category_, slot);
  const CWorld* world = GetWorld();
  return id != kdesv::kNoDesign && world != nullptr ? world->GetKaishuuDesign(id) : nullptr;
}

// Tests the button's own hidden flag; that the page around it may be hidden does not count here.
bool CKaishuuSlotView::IsSlotShown(std::int32_t slot) const {
  const image_button* button = GetButton(slot);
  return button != nullptr && (button->state & widget_state::kHidden) == 0;
}

bool CKaishuuSlotView::IsSlotEnabled(std::int32_t slot) const {
  const image_button* button = GetButton(slot);
  // IsSlotShown comes first because it also rules out a null button before IsEnabled is called.
  return IsSlotShown(slot) && button->IsEnabled();
}

// ---- the page

CKaishuuSelDesignWidget::CKaishuuSelDesignWidget(widget* parent, CStrategyKaishuuCmdCtrl* panel,
                                                 CKyoten* base, std::int32_t category)
    : CStrategyWizardPage(parent, strategy_wizard_page::CentredPageX(),
                          strategy_wizard_page::CentredPageY(strategy_wizard_page::kHeight),
                          strategy_wizard_page::kWidth, strategy_wizard_page::kHeight),
      panel_(panel),
      base_(base),
      category_(category) {}

// The order matters: the child widgets are made first, the base class initialises next, and the
// signals and the first detail display follow, since they need the finished buttons and labels.
void CKaishuuSelDesignWidget::Initialize() {
  namespace lt = label_tables;
  slotView_ = new CKaishuuSlotView(this, 0, 0, base_, category_);
  const bool facilities = category_ == kdesv::kFacilityCategory;
  // Both frames end at y 397. The facilities' one starts higher, as their buttons end at y 127
  // while the tallest tree reaches down to 234, and it needs room for the districts and
  // requirements.
  new frame_widget(this, kDesignFrameImage, 34, facilities ? 149 : 239, 720,
                   facilities ? 248 : 158);
  name_ = DesignLabel(this, "", kdes::kNameLabel.x, kdes::kNameLabel.y, 300);
  DesignLabel(this, lt::kRenovationDesignCaptions[kCostCaption].text, kdes::kCostLabel.x,
              kdes::kCostLabel.y, 60);
  DesignLabel(this, lt::kCostIconText, kdes::kCostLabel.x + 60, kdes::kCostLabel.y, 20);
  cost_ = DesignLabel(this, "", kdes::kCostLabel.x + 80, kdes::kCostLabel.y, 100);
  description_ = DesignLabel(this, "", kdes::kDescriptionLabel.x, kdes::kDescriptionLabel.y,
                             kdes::kDescriptionWidth);
  DesignLabel(this, lt::kRenovationDesignCaptions[kBaseSpaceCaption].text, kdes::kBaseGauge.x - 60,
              kdes::kBaseGauge.y, 60);
  baseGauge_ = new CKaishuuCostGauge(this, kdes::kBaseGauge.x, kdes::kBaseGauge.y,
                                     kdes::kGaugeCellWidth, kdes::kGaugeCellHeight);
  const kdes::Point designAt = facilities ? kdes::kFacilityDesignGauge : kdes::kDesignGauge;
  DesignLabel(this, lt::kRenovationDesignCaptions[kDesignSpaceCaption].text, designAt.x - 60,
              designAt.y, 60);
  designGauge_ = new CKaishuuCostGauge(this, designAt.x, designAt.y, kdes::kGaugeCellWidth,
                                       kdes::kGaugeCellHeight);
  if (facilities) {
    // The requirement labels under their captions, and the base's districts by kind.
    for (std::size_t i = 0; i < requirements_.size(); ++i) {
      // Four rows at y 189, 213, 237 and 261: the required facility, then the three extra values
      // in the order ShowDetails fills them.
      const std::int32_t y = kdes::kFirstRequirement.y + kdes::kRequirementPitch * std::int32_t(i);
      DesignLabel(this, lt::kRenovationDesignCaptions[3 + i].text, kdes::kFirstRequirement.x, y,
                  150);
      requirements_[i] = DesignLabel(this, "", kdes::kFirstRequirement.x + 160, y, 120);
    }
    // Kinds are taken in rising order and the search stops at ten rows, so with more kinds present
    // the highest ones are left out. The counts are read once and not refreshed later.
    for (std::int32_t kind = kdes::kFirstDistrictKind;
         kind <= kdes::kLastDistrictKind &&
         static_cast<std::int32_t>(districtRows_.size()) < kdes::kDistrictRows;
         ++kind) {
      const std::int32_t count = CountDistrictsOfKind(base_, kind);
      if (count < 1) continue;
      const auto row = static_cast<std::int32_t>(districtRows_.size());
      // Five rows to a column: row 7 goes to the second column, third line, at x 214 and y 229.
      const std::int32_t x = kdes::kFirstDistrictRow.x + kdes::kDistrictColumnPitch * (row / 5);
      const std::int32_t y = kdes::kFirstDistrictRow.y + kdes::kDistrictRowPitch * (row % 5);
      DesignLabel(this, DesignFacilityName(kind), x, y, 110);
      char text[16];
      // The count is padded to two places so that the figures line up; snprintf cuts the text at
      // the buffer's size.
      std::snprintf(text, sizeof text, "%s%2d", CROSS_TEXT, count);
      DesignLabel(this, text, x + 112, y, 40);
      // Added after the labels, because the list's size is the number of the row being placed.
      districtRows_.push_back({kind, count});
    }
  }
  CStrategyWizardPage::Initialize();
  for (std::int32_t slot = 0; slot < kdes::kSlots; ++slot) {
    // GetButton gives null until the slot view's own Initialize has filled its array, so this loop
    // must stay behind the base call above.
    image_button* button = slotView_->GetButton(slot);
    if (button == nullptr) continue;
    // The slot is captured by value: the handlers run long after the loop variable is gone.
    button->sig_enter.Connect([this, slot](widget*) { OnSlotEnter(slot); });
    button->sig_leave.Connect([this](widget*) { OnSlotLeave(); });
    button->sig_click.Connect([this, slot](widget*) { OnSlotClick(slot); });
  }
  guide_ = OrderMsg(kdes::kGuideMsg, {});
  SetGuideText(guide_.c_str());
  // The qualified name calls the base class's version directly, past any override in the panel; it
  // empties the panel's guide text while this page shows its own.
  panel_->CStrategyCmdCtrl::SetGuideText("");
  ShowDetails(nullptr, false);
}

void CKaishuuSelDesignWidget::Update() {
  // Visibility is taken from the panel at each update, so hiding or showing the page elsewhere
  // lasts just until the next one.
  SetHidden(!panel_->IsStepOpen());
  CStrategyWizardPage::Update();
}

void CKaishuuSelDesignWidget::OnRButtonUp(const input_event& event) {
  CStrategyWizardPage::OnRButtonUp(event);
  // Stays last, so the page does nothing more of its own once the panel has been told to step
  // back.
  panel_->RightClickStepBack();
}

// Works for disabled slots too: the guide then gives the reason, and the labels and the design
// gauge are filled, but the base gauge keeps showing the base's own points.
void CKaishuuSelDesignWidget::OnSlotEnter(std::int32_t slot) {
  const CKaishuuDesign* design = slotView_->GetSlotDesign(slot);
  if (design == nullptr) return;
  const bool enabled = slotView_->IsSlotEnabled(slot);
  guide_ = OrderMsg(GetKaishuuDesignReason(base_, design, enabled), {});
  SetGuideText(guide_.c_str());
  ShowDetails(design, enabled);
}

// Returns to the state Initialize sets up: the general guide text, empty labels and the base's own
// points.
void CKaishuuSelDesignWidget::OnSlotLeave() {
  guide_ = OrderMsg(kdes::kGuideMsg, {});
  SetGuideText(guide_.c_str());
  ShowDetails(nullptr, false);
}

void CKaishuuSelDesignWidget::OnSlotClick(std::int32_t slot) {
  CKaishuuDesign* design = slotView_->GetSlotDesign(slot);
  // The enabled state is tested here as well, because the method is public and can be called
  // without a button click.
  if (design != nullptr && slotView_->IsSlotEnabled(slot)) panel_->SetDesign(design);
}

// A null design empties the labels and the design gauge. The preview flag affects the base gauge
// alone.
void CKaishuuSelDesignWidget::ShowDetails(const CKaishuuDesign* design, bool preview) {
  name_->SetText(design != nullptr ? design->GetName() : "");
  // This is the price in gold; the gauges use the design's cost points, a separate value.
  cost_->SetText(design != nullptr ? std::to_string(design->GetGoldCost()) : std::string());
  description_->SetText(design != nullptr ? design->GetDescription(0) : "");
  baseGauge_->SetThresholds(kdes::KaishuuBaseGaugeThresholds(base_, category_, design, preview));
  const std::int32_t points = DesignPoints(design);
  // Four equal thresholds leave just kept and hidden cells: 30 points show three cells, 0 points
  // none.
  designGauge_->SetThresholds({points, points, points, points});
  if (category_ != kdesv::kFacilityCategory) return;
  // Cleared first, so that without a design the loop at the end empties the labels.
  requirementTexts_ = {};
  if (design != nullptr) {
    // The district facility has precedence; the attached one is looked up when the first has no
    // name, and without either the label reads OFF.
    const char* facility = DesignFacilityName(design->GetLinkedKind(kDesignDistrictLink));
    if (*facility == '\0')
      facility = DesignFacilityName(design->GetLinkedKind(kDesignFacilityLink));
    requirementTexts_[0] = *facility != '\0' ? facility : kdes::kNoRequirement;
    // Fills texts 1 to 3, as text 0 holds the facility; a negative value is shown as 0.
    for (std::size_t c = 0; c < 3; ++c)
      requirementTexts_[c + 1] =
          std::to_string(std::max(design->GetExtraValue(std::int32_t(c)), 0));
  }
  for (std::size_t i = 0; i < requirements_.size(); ++i)
    if (requirements_[i] != nullptr) requirements_[i]->SetText(requirementTexts_[i]);
}
