/*
 * Builds the castle page of the renovation wizard and the seven part widgets on it, and turns a
 * click on a part's button into the wizard's chosen category. The page's Initialize reads the
 * base's figures once and creates one part per category; each part then reads its own designs,
 * cost and progress in its own Initialize. After that, Update changes only visibility and alpha,
 * so a changed base shows only on a newly built page. Hovering a button fills the part's preview
 * over the castle and sets the panel's guide text; leaving, clicking or a right release hides the
 * preview again. Page and parts share the base and the panel, and the panel decides what a choice
 * or a step back leads to.
 */
#include "game/screens/command/panels/domestic/kaishuu_condition_page.h"

#include <cstdio>

#include "game/command/domestic/kaishuu_candidates.h"
#include "game/command/domestic/kaishuu_views.h"
#include "game/command/order_frame.h"
#include "game/resource/text_tables.h"
#include "game/screens/command/panels/domestic/kaishuu_cmd_ctrl.h"
#include "game/screens/command/panels/domestic/kaishuu_pictures.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/info/base_info.h"

namespace {

namespace kcond = kaishuu_condition;

text_widget* ConditionLabel(widget* parent, const char* text, const kcond::Box& box) {
  return new text_widget(parent, text, box.x, box.y, box.width, box.height, 0, 15,
                         kNoLabelBackground, kNoLabelIcon);
}

// A base without a main building counts as 0, so its HP line reads 0 over the maximum.
std::int32_t ConditionDurability(const CKyoten* base) {
  const CShisetsuObj* building = base->GetMainBuilding();
  return building != nullptr ? building->GetTaikyuu() : 0;
}

}  // namespace

// ---- a part

CKaishuuConditionWidget::CKaishuuConditionWidget(widget* page, CStrategyKaishuuCmdCtrl* panel,
                                                 std::int32_t x, std::int32_t y,
                                                 std::int32_t category, CKyoten* base)
    : widget(page, x, y, kcond::kPartWidth, kcond::kPartHeight, 1),
      category_(category),
      panel_(panel),
      base_(base) {}

// Creates the part's children, so the child pointers are null until it has run; several methods
// below check for that.
void CKaishuuConditionWidget::Initialize() {
  new frame_widget(this, kcond::kFrameImage, 0, 0, 212, 84);
  const CKaishuuDesign* installed = base_->GetDesign(category_);
  const CKaishuuDesign* planned = base_->GetPlannedDesign(category_);
  // Both name labels are made, but only one shows: the planned design's name when there is one,
  // else the installed design's or the fallback text. shownName_ follows the same choice.
  name_ = ConditionLabel(this, installed != nullptr ? installed->GetName() : kcond::kNoDesignName,
                         kcond::kPartName);
  newName_ =
      ConditionLabel(this, planned != nullptr ? planned->GetName() : "", kcond::kPartNewName);
  shownName_ = planned != nullptr
                   ? planned->GetName()
                   : (installed != nullptr ? installed->GetName() : kcond::kNoDesignName);
  name_->SetHidden(planned != nullptr);
  newName_->SetHidden(planned == nullptr);
  // A slot without a design counts 1 point, below the 10 of the first cell, so it lights none.
  // Planned points are the design's whole cost, not the increase: installed 20 and planned 30 give
  // two installed cells, one committed cell and two hidden ones.
  const std::int32_t installedPoints = installed != nullptr ? installed->GetCost() : 1;
  const std::int32_t plannedPoints = planned != nullptr ? planned->GetCost() : 0;
  for (std::int32_t n = 0; n < kcond::kPartCells; ++n) {
    const std::int32_t image = kcond::PartCellImage(n + 1, installedPoints, plannedPoints);
    // A hidden cell still needs a valid picture, so it borrows the installed one and is then
    // hidden; cellImages_ keeps the real result.
    auto* cell =
        new picture_widget(this, image != kcond::kHiddenCell ? image : kcond::kInstalledCell,
                           kcond::kPartCellX + kcond::kCellWidth * n, kcond::kPartCellY,
                           kcond::kCellWidth, kcond::kCellHeight, nullptr);
    cell->SetHidden(image == kcond::kHiddenCell);
    cellImages_[static_cast<std::size_t>(n)] = image;
  }
  progress_ = base_->GetDesignProgress(category_);
  // At least 1, so a planned design with no work amount reads "0/1". Without a planned design the
  // maximum is also 1, but the label stays empty.
  progressMax_ = planned != nullptr ? std::max(planned->GetWorkAmount(), 1) : 1;
  char progress[32];
  std::snprintf(progress, sizeof(progress), "%d/%d", progress_, progressMax_);
  progressText_ = ConditionLabel(this, planned != nullptr ? progress : "", kcond::kPartProgress);
  button_ = new image_button(this, GetKaishuuCategoryName(category_), kcond::kPartButton.x,
                             kcond::kPartButton.y, kcond::kPartButton.width,
                             kcond::kPartButton.height, kcond::kPartButtonImages, 0, category_);
  // Tested once here and not refreshed by Update; hover and click both rely on this stored state.
  button_->SetEnabled(CanKaishuuSlot(base_, category_, nullptr, false, true));
  button_->sig_enter.Connect([this](widget*) { OnButtonEnter(); });
  button_->sig_leave.Connect([this](widget*) { OnButtonLeave(); });
  button_->sig_click.Connect([this](widget*) { OnButtonClick(); });
  glow_ = new picture_widget(this, kcond::kGlowImage, kcond::kPartButton.x, kcond::kPartButton.y,
                             kcond::kPartButton.width, kcond::kPartButton.height, nullptr);
  // The glow covers exactly the button's rectangle, so it is set to hand its events on to the
  // parent.
  glow_->SetPassEventsToParent(true);
  glow_->SetVisibleBit(false);
  glow_->SetHidden(planned == nullptr);
  // The preview pieces stand on the page's castle area.
  const kcond::Box& area = kcond::kCastleArea;
  // Children are placed relative to the part, so the part's own position is subtracted from the
  // page coordinates. Category 4 at (542, 131) puts the castle area at (-268, -78), well outside
  // its own 200 x 100 box.
  for (picture_widget*& layer : preview_) {
    layer = new picture_widget(this, -1, area.x - x, area.y - y, area.width, area.height, nullptr);
    layer->SetVisibleBit(false);
    layer->SetHidden(true);
  }
  previewName_ = ConditionLabel(this, GetKaishuuCategoryName(category_),
                                {kcond::kPreviewName.x - x, kcond::kPreviewName.y - y,
                                 kcond::kPreviewName.width, kcond::kPreviewName.height});
  previewDescription_ =
      ConditionLabel(this, OrderMsg(kcond::kFirstDescriptionMsg + category_, {}).c_str(),
                     {kcond::kPreviewDescription.x - x, kcond::kPreviewDescription.y - y,
                      kcond::kPreviewDescription.width, kcond::kPreviewDescription.height});
  previewName_->SetHidden(true);
  previewDescription_->SetHidden(true);
  widget::Initialize();
}

std::int32_t CKaishuuConditionWidget::GetPreviewPicture(std::int32_t layer) const {
  return layer >= 0 && layer < 2 ? previewPictures_[static_cast<std::size_t>(layer)] : -1;
}

void CKaishuuConditionWidget::Update() {
  SetHidden(!panel_->IsStepOpen());
  // The pulse advances even while the glow is hidden, because the second preview layer uses the
  // same alpha and has to beat in step with it. The first layer keeps its fixed faint alpha.
  const float s = pulse_.Advance(GetUiHost().NowMs());
  glowAlpha_ = KaishuuPulse::PartAlpha(s);
  if (glow_ != nullptr && IsGlowShown()) glow_->SetAlpha(glowAlpha_);
  if (preview_[0] != nullptr) preview_[0]->SetAlpha(kcond::kFaintLayerAlpha);
  if (preview_[1] != nullptr) preview_[1]->SetAlpha(glowAlpha_);
  widget::Update();
}

void CKaishuuConditionWidget::OnButtonEnter() {
  const KaishuuOverlay overlay = GetKaishuuOverlay(base_, category_);
  previewPictures_ = {overlay.a, overlay.b};
  for (std::size_t i = 0; i < preview_.size(); ++i) {
    if (preview_[i] == nullptr) continue;
    // A negative picture means the overlay lacks that piece: the layer keeps its old image and is
    // only hidden.
    if (previewPictures_[i] >= 0) preview_[i]->SetImage(previewPictures_[i]);
    preview_[i]->SetHidden(previewPictures_[i] < 0);
  }
  previewName_->SetHidden(false);
  previewDescription_->SetHidden(false);
  const std::int32_t msgId = GetKaishuuCategoryReason(base_, category_, IsButtonEnabled());
  // Reason 0 means there is nothing to tell, and the guide text stays as it was.
  if (msgId != 0)
    panel_->SetGuideText(
        OrderMsg(msgId, {MsgArg::Text(GetKaishuuCategoryName(category_))}).c_str());
}

void CKaishuuConditionWidget::OnButtonLeave() {
  HidePreview();
  // Puts back the step's general guide text, replacing whatever reason the hover had set.
  panel_->SetGuideText(OrderMsg(kaishuu_panel::kConditionGuideMsg, {}).c_str());
}

void CKaishuuConditionWidget::HidePreview() {
  previewPictures_ = {-1, -1};
  for (picture_widget* layer : preview_)
    if (layer != nullptr) layer->SetHidden(true);
  if (previewName_ != nullptr) previewName_->SetHidden(true);
  if (previewDescription_ != nullptr) previewDescription_->SetHidden(true);
}

void CKaishuuConditionWidget::OnButtonClick() {
  if (!IsButtonEnabled()) return;
  HidePreview();
  // Kept last: the choice moves the wizard to its next step, so nothing of this widget is touched
  // afterwards.
  panel_->SetPartCategory(category_);
}

bool CKaishuuConditionWidget::IsButtonEnabled() const {
  return button_ != nullptr && button_->IsEnabled();
}

// Reads the glow's own hidden flag, so it tells whether a design is planned, even while Update
// hides the whole part.
bool CKaishuuConditionWidget::IsGlowShown() const {
  return glow_ != nullptr && (glow_->state & widget_state::kHidden) == 0;
}

std::int32_t CKaishuuConditionWidget::GetCellImage(std::int32_t cell) const {
  return cell >= 0 && cell < kcond::kPartCells ? cellImages_[static_cast<std::size_t>(cell)]
                                               : kcond::kHiddenCell;
}

// ---- the page

CKaishuuConditionPage::CKaishuuConditionPage(widget* parent, CStrategyKaishuuCmdCtrl* panel,
                                             CKyoten* base)
    : CStrategyWizardPage(parent, strategy_wizard_page::CentredPageX(),
                          strategy_wizard_page::CentredPageY(strategy_wizard_page::kHeight),
                          strategy_wizard_page::kWidth, strategy_wizard_page::kHeight),
      panel_(panel),
      base_(base) {}

void CKaishuuConditionPage::Initialize() {
  for (const kcond::Box& box : kcond::kFrames)
    new frame_widget(this, kcond::kFrameImage, box.x, box.y, box.width, box.height);
  for (const kcond::Caption& caption : kcond::kCaptions)
    ConditionLabel(this, caption.text, caption.rect);
  ConditionLabel(this, GetDefenceGradeText(base_, DefenceKind::Blockade), kcond::kBlockadeValue);
  ConditionLabel(this, GetDefenceGradeText(base_, DefenceKind::Storm), kcond::kStormValue);
  char hp[32];
  // 32 characters are enough: two 32-bit numbers of up to 11 characters each, the slash and the
  // terminator take 24.
  std::snprintf(hp, sizeof(hp), "%d/%d", ConditionDurability(base_), CalcMaxTaikyuu(base_));
  hpText_ = hp;
  ConditionLabel(this, hp, kcond::kHpValue);
  const std::int32_t installed = GetUsedCost(base_);
  const std::int32_t committed = GetPlannedCost(base_);
  const std::int32_t maximum = CKyoten::GetMaxCost(base_, false);
  for (std::int32_t i = 0; i < kcond::kCapacityCells; ++i) {
    // The committed figure is compared as a running total that includes the installed points. With
    // installed 30, committed 50 and maximum 100, cells 1 to 3 are installed, 4 and 5 committed, 6
    // to 10 free and 11 to 20 hidden.
    const std::int32_t image = kcond::CapacityCellImage(i + 1, installed, committed, maximum);
    auto* cell =
        new picture_widget(this, image != kcond::kHiddenCell ? image : kcond::kInstalledCell,
                           kcond::kCapacityX + kcond::kCellWidth * i + 2 * (i / 5),
                           kcond::kCapacityY, kcond::kCellWidth, kcond::kCellHeight, nullptr);
    cell->SetHidden(image == kcond::kHiddenCell);
    capacityImages_[static_cast<std::size_t>(i)] = image;
  }
  const kcond::Box& area = kcond::kCastleArea;
  new picture_widget(this, GetKaishuuGroundPicture(base_), area.x, area.y, area.width, area.height,
                     nullptr);
  // The build order sets only the order of creation; places and parts_ are indexed by category. It
  // has to name each category once, or that slot of parts_ stays null.
  for (const std::int32_t category : kcond::kPartBuildOrder) {
    const auto& place = kcond::kPartPlaces[static_cast<std::size_t>(category)];
    auto* part = new CKaishuuConditionWidget(this, panel_, place[0], place[1], category, base_);
    part->SetPassEventsToParent(true);
    parts_[static_cast<std::size_t>(category)] = part;
  }
  castlePicture_ = GetKaishuuCastlePicture(base_);
  new picture_widget(this, castlePicture_, area.x, area.y, area.width, area.height, nullptr);
  CStrategyWizardPage::Initialize();
}

// The previews go on every right release, even if the panel then declines to step back. The step
// back comes last, after the base class has handled the event.
void CKaishuuConditionPage::OnRButtonUp(const input_event& event) {
  for (CKaishuuConditionWidget* part : parts_)
    if (part != nullptr) part->HidePreview();
  CStrategyWizardPage::OnRButtonUp(event);
  panel_->RightClickStepBack();
}

// Null for a category outside 0 to 6, and before Initialize.
CKaishuuConditionWidget* CKaishuuConditionPage::GetPart(std::int32_t category) const {
  return category >= 0 && category < static_cast<std::int32_t>(parts_.size())
             ? parts_[static_cast<std::size_t>(category)]
             : nullptr;
}

// The index is 0-based here, while CapacityCellImage counts cells from 1.
std::int32_t CKaishuuConditionPage::GetCapacityImage(std::int32_t cell) const {
  return cell >= 0 && cell < kcond::kCapacityCells ? capacityImages_[static_cast<std::size_t>(cell)]
                                                   : kcond::kHiddenCell;
}

std::int32_t CKaishuuConditionPage::GetCastlePicture() const { return castlePicture_; }
