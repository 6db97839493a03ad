#include "game/screens/command/panels/domestic/kaishuu_base_info_panel.h"

#include <string>

#include "game/command/domestic/kaishuu_candidates.h"
#include "game/core/param_table.h"
#include "game/screens/label_tables.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_input.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace {

namespace kbi = kaishuu_base_info;

constexpr std::int32_t kInfoCategoryCount = 3;

text_widget* InfoText(widget* parent, std::int32_t x, std::int32_t y, std::int32_t width) {
  return new text_widget(parent, "", x, y, width, 20, 0, 15, kNoLabelBackground, kNoLabelIcon);
}

// A requirement beyond the base's limits that its districts cannot make up for.
bool ExceedsKaishuuLimits(const CKyoten& base, const CKaishuuDesign& design) {
  bool beyond = false;
  std::int32_t needed = 0;
  const std::int32_t k = std::max(GetParam(ParamId::KAISHUU_H07ZV_JYOUKAKU_KEISUU), 1);
  for (std::int32_t c = 0; c < kInfoCategoryCount; ++c) {
    const std::int32_t r = design.GetExtraValue(c);
    if (r < 0) continue;
    beyond = beyond || r > base.GetDevelopmentMax(c);
    needed += r / k + (r > k ? 1 : 0);
  }
  return beyond && base.GetDistrictCount() < needed;
}

}  // namespace

std::vector<kbi::FacilityRow> kaishuu_base_info::ListKaishuuFacilityRows(const CKyoten* base) {
  std::vector<FacilityRow> rows;
  const CWorld* world = GetWorld();
  if (base == nullptr || world == nullptr) return rows;
  const CKaishuuDesign* installed = base->GetDesign(CKyoten::kDesignSlots - 1);
  for (std::int32_t id = kFirstFacilityDesign;
       id <= kLastFacilityDesign && static_cast<std::int32_t>(rows.size()) < kRows; ++id) {
    const CKaishuuDesign* design = world->GetKaishuuDesign(id);
    if (design == nullptr || !design->IsValid()) continue;
    switch (CheckKaishuuRequirements(base, design)) {
      case KaishuuRequirement::kUnlockA:
      case KaishuuRequirement::kUnlockB:
      case KaishuuRequirement::kDistrictKind:
      case KaishuuRequirement::kFacilityKind:
        continue;
      default:
        break;
    }
    if (ExceedsKaishuuLimits(*base, *design)) continue;
    std::int32_t style = kPlainStyle;
    if (design == installed) {
      style = kInstalledStyle;
    } else {
      for (std::int32_t c = 0; c < kInfoCategoryCount; ++c)
        if (base->GetDevelopment(c) < design->GetExtraValue(c)) style = kShortStyle;
    }
    rows.push_back({design, style});
  }
  return rows;
}

CKaishuuBaseInfoPanel::CKaishuuBaseInfoPanel(widget* parent, std::int32_t x, std::int32_t y)
    : widget(parent, x, y, kbi::kWidth, kbi::kHeight, 1) {}

void CKaishuuBaseInfoPanel::Initialize() {
  namespace lt = label_tables;
  new frame_widget(this, kbi::kFrameImage, 0, 0, kbi::kWidth, kbi::kHeight);
  new picture_widget(this, kbi::kTitleImage, 14, 13, 148, 24, nullptr);
  name_ = InfoText(this, 188, 14, 100);
  for (std::size_t c = 0; c < values_.size(); ++c) {
    InfoText(this, kbi::kCaptionX[c], 42, 54)->SetText(lt::kCastleRenovationLabels[c].text);
    new frame_widget(this, kbi::kValueFrameImage, kbi::kValueX[c] - 3, 41, 46, 22);
    values_[c] = InfoText(this, kbi::kValueX[c], 42, 40);
    new picture_widget(this, kbi::kColumnIcons[c], kbi::kColumnIconX[c], 70, 20, 20, nullptr);
  }
  InfoText(this, 38, 70, 180)->SetText(lt::kCastleRenovationLabels[3].text);
  for (std::int32_t r = 0; r < kbi::kRows; ++r) {
    const std::int32_t y = kbi::kFirstRowY + kbi::kRowPitch * r;
    auto& texts = rowTexts_[static_cast<std::size_t>(r)];
    texts[0] = InfoText(this, kbi::kRowNameX, y, 180);
    for (std::size_t c = 0; c < 3; ++c) texts[c + 1] = InfoText(this, kbi::kRowNumberX[c], y, 40);
  }
  widget::Initialize();
  SetHidden(true);
}

void CKaishuuBaseInfoPanel::Fill(const CKyoten* base) {
  const CSeiryoku* player = GetPlayerSeiryoku();
  base_ = base != nullptr && player != nullptr && base->GetSeiryoku() == player ? base : nullptr;
  rows_ = kbi::ListKaishuuFacilityRows(base_);
  for (std::size_t r = 0; r < rowTexts_.size(); ++r) {
    const kbi::FacilityRow* row = r < rows_.size() ? &rows_[r] : nullptr;
    for (std::size_t c = 0; c < 4; ++c) {
      text_widget* text = rowTexts_[r][c];
      if (text == nullptr) continue;
      std::string value;
      if (row != nullptr)
        value = c == 0
                    ? row->design->GetName()
                    : std::to_string(std::max(row->design->GetExtraValue(std::int32_t(c) - 1), 0));
      text->SetText(value);
    }
  }
  if (base_ == nullptr) {
    SetHidden(true);
    return;
  }
  if (name_ != nullptr) name_->SetText(base_->GetName());
  for (std::size_t c = 0; c < values_.size(); ++c)
    if (values_[c] != nullptr)
      values_[c]->SetText(std::to_string(base_->GetDevelopment(std::int32_t(c))));
  const CSize screen = GetUiHost().GetScreenSize();
  const auto place = kbi::PlaceFor(GetMousePosition().x, screen.cx, screen.cy);
  MoveTo(place[0], place[1]);
  SetHidden(false);
}
