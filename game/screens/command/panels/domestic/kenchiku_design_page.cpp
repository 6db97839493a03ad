/*
 * Shows the facility kinds of the chosen district's type as a tree of buttons joined by lines,
 * with a details area below and a district header above. Initialize fixes the type, which selects
 * the row of slots, and creates all the child widgets; the other methods then look up a button,
 * line or kind by its slot or line number. Hovering checks the kind again for its refusal text and
 * fills the details, leaving clears them, and a click hands the kind to the panel. The neighbour
 * counts are written once by the header and afterwards just shown, hidden or restyled by the
 * details.
 */
#include "game/screens/command/panels/domestic/kenchiku_design_page.h"

#include <algorithm>
#include <string>

#include "game/command/domestic/kenchiku_candidates.h"
#include "game/command/domestic/kenchiku_order.h"
#include "game/command/order_frame.h"
#include "game/resource/label_tables.h"
#include "game/resource/text_tables.h"
#include "game/resource/wrap_text.h"
#include "game/screens/command/panels/domestic/kenchiku_cmd_ctrl.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/dialogs/dialog_layout.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kukaku_bonuses.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/app/palette.h"

namespace kds = kenchiku_design;

namespace {

// Captions style 1 colour 19, values style 2 colour 0, plain lines style 1 colour 0.
constexpr label_record kDesignCaption = {"", 1, 19};
constexpr label_record kDesignValue = {"", 2, 0};
constexpr label_record kDesignPlain = {"", 1, 0};
constexpr char kBulletText[] = "\xCF";

// The text inside look stays empty; Initialize copies the look and puts text into the copy, so the
// three looks above serve all the rows.
struct DesignLabelRow {
  const char* text;
  label_record look;
  layout_rect rect;
};
// In the order of kenchiku_design::DesignLabel.
constexpr std::array<DesignLabelRow, kds::kDesignLabelCount> kDesignLabels = {{
    {"", kDesignPlain, {60, 292, 500, 20}},
    {"", kDesignPlain, {60, 324, 400, 20}},
    {"", kDesignPlain, {60, 356, 400, 20}},
    {"", kDesignCaption, {82, 234, 80, 20}},
    {kBulletText, kDesignCaption, {60, 234, 20, 20}},
    {"Cost", kDesignCaption, {254, 234, 40, 20}},
    {"", kDesignValue, {296, 234, 50, 20}},
    {"REQ Resources", kDesignCaption, {256, 254, 80, 20}},
    {"", kDesignValue, {470, 254, 40, 20}},
    {"Agriculture Aptitude", kDesignCaption, {378, 13, 80, 20}},
    {"Adjacent Districts", kDesignCaption, {110, 356, 80, 20}},
    {"Resources", kDesignCaption, {588, 13, 40, 20}},
    {"0", kDesignPlain, {558, 13, 20, 20}},
    {"0", kDesignPlain, {678, 13, 40, 20}},
    {"0", kDesignPlain, {320, 356, 10, 20}},
    {"0", kDesignPlain, {360, 356, 10, 20}},
    {"0", kDesignPlain, {400, 356, 10, 20}},
    {"Improvements", kDesignCaption, {110, 376, 80, 20}},
    {"", kDesignPlain, {320, 376, 80, 20}},
}};
// Each icon stands 20 pixels left of its neighbour count, whose labels start at x 320, 360 and 400
// on the same y of 356. Move the two together.
constexpr std::array<layout_rect, 3> kTypeIconRects = {
    {{300, 356, 20, 20}, {340, 356, 20, 20}, {380, 356, 20, 20}}};
constexpr dialog_part kKenchikuDesignFrames[] = {
    {dialog_part_kind::kFrame, {34, 232, 720, 166}, kds::kFrameImage},
    {dialog_part_kind::kPicture, {60, 282, 500, 2}, kds::kSeparatorImage},
    {dialog_part_kind::kFrame, {372, 8, 392, 28}, kds::kFrameImage},
};
constexpr layout_rect kFacilityPicture = {582, 240, 150, 150};
// Indexed by the page's type_, so the order must be that of the district types.
constexpr std::array<const char*, 3> kAptitudeCaptions = {"Agriculture Aptitude", "Crafts Aptitude",
                                                          "Conscripts Aptitude"};
constexpr std::int32_t kDesignWrapStyle = 18;

// Gives null for a negative kind, a missing world and an invalid record alike, so callers need one
// test for an empty slot. The sign is tested before the world is asked for the record.
const CShisetsu* DesignKindRecord(std::int32_t kind) {
  const CWorld* world = GetWorld();
  const CShisetsu* record = kind >= 0 && world != nullptr ? world->GetShisetsu(kind) : nullptr;
  return IsValidRecord(record) ? record : nullptr;
}

// True if at least one of the three district types gives the kind a bonus of 1 or more as a
// neighbour.
bool HasAdjacencyBonus(const CShisetsu* kind) {
  for (std::int32_t c = 0; c < 3; ++c)
    if (GetShisetsuNeighbourBonus(kind, c) >= 1) return true;
  return false;
}

}  // namespace

// A negative grade means that there is none, and it must not reach the grade table.
const char* kenchiku_design::AptitudeRankName(std::int32_t grade) {
  return grade < 0 ? kNoGradeText : GetAptitudeGradeName(grade);
}

// Within the resource range the kind itself is the index into the label table; a value outside it,
// such as that of a district with no resource, reads "OFF".
const char* kenchiku_design::ResourceName(std::int32_t resource) {
  if (resource < CShisetsu::kFirstResourceKind || resource > CShisetsu::kLastResourceKind)
    return "OFF";
  return GetLabelText(resource);
}

// Creates no child widgets; these follow in Initialize, so the accessors have nothing to return
// before that.
CKenchikuSelDesignWidget::CKenchikuSelDesignWidget(widget* parent, CStrategyKenchikuCmdCtrl* panel,
                                                   std::vector<std::int32_t> allKinds,
                                                   std::vector<std::int32_t> refusedKinds)
    : CStrategyWizardPage(parent, strategy_wizard_page::CentredPageX(),
                          strategy_wizard_page::CentredPageY(strategy_wizard_page::kHeight),
                          strategy_wizard_page::kWidth, strategy_wizard_page::kHeight),
      panel_(panel),
      allKinds_(std::move(allKinds)),
      refusedKinds_(std::move(refusedKinds)) {}

// The order matters: lines come before slots because a hidden slot hides its lines, and labels,
// picture and icons come before the two Show calls at the end, which write to them. Without a
// district the type falls back to 0 and no slot gets a button, though the lines are still drawn.
void CKenchikuSelDesignWidget::Initialize() {
  const CKukaku* district = panel_->GetDistrict();
  const CKyoten* base = panel_->GetBase();
  const std::int32_t use = district != nullptr ? district->GetUse() : 0;
  type_ = use >= 0 && use < kds::kDistrictTypes ? use : 0;
  const kds::DesignRow& row = kds::RowOfType(type_);
  const auto& lineRects = kds::kLineRects[static_cast<std::size_t>(type_)];
  for (std::size_t i = 0; i < lineRects.size(); ++i) {
    const layout_rect& r = lineRects[i];
    // A rectangle without width marks a line this type does not use. No widget is made for it,
    // which is why later uses of lines_ test for null.
    if (r.width <= 0) continue;
    lines_[i] = new picture_widget(this, kds::LineImage(r), r.x, r.y, r.width, r.height, nullptr);
  }
  // Marks the slots that the building rule hides, for the shared line after the loop. Slots
  // skipped for lack of a record or a rectangle are not marked.
  std::array<bool, kds::kSlots> hidden{};
  for (std::int32_t slot = 0; slot < kds::kSlots; ++slot) {
    const kds::DesignSlot& entry = row[static_cast<std::size_t>(slot)];
    const layout_rect rect = kds::SlotRect(entry);
    const CShisetsu* kind = DesignKindRecord(entry.kind);
    if (rect.width <= 0 || kind == nullptr || district == nullptr) continue;
    std::int32_t hide = 0;
    // Two answers come from one call: the result says whether the kind can be built now, and hide
    // whether it should appear at all. A kind that is refused but not hidden still gets a button,
    // a disabled one.
    const bool buildable = CanKenchikuShisetsuByIndex(base, panel_->GetDistrictIndex(), entry.kind,
                                                      false, nullptr, &hide);
    if (hide != 0) {
      hidden[static_cast<std::size_t>(slot)] = true;
      // A negative entry stands for no line.
      for (const std::int32_t line : entry.lines)
        if (line >= 0 && lines_[static_cast<std::size_t>(line)] != nullptr)
          lines_[static_cast<std::size_t>(line)]->SetHidden(true);
      continue;
    }
    button_record record = kds::kDesignButton;
    std::string label = kind->Name;
    // A sub name that is empty or a single space counts as none; any other goes on a second line
    // of the button.
    if (std::string(kind->SubName) != " " && kind->SubName[0] != '\0')
      label += std::string("\n") + kind->SubName;
    // The record borrows the string's buffer, so label must stay unchanged until the button has
    // been created.
    record.label = label.c_str();
    image_button* button = HitWholeButton(CreateImageButton3(this, record, rect));
    button->SetTextOffset(CPoint(0, 0), nullptr);
    // OnDesignClicked plays the sound of a click itself.
    button->click_sound = -1;
    button->user_value = slot;
    button->SetEnabled(buildable);
    // The kind that already stands in the district gets its own colour, the same in all six button
    // states.
    const std::int32_t colour =
        entry.kind == district->facility.kind ? kds::kCurrentKindColour : kds::kDefaultLabelColour;
    button->SetTextColours({colour, colour, colour, colour, colour, colour});
    // The slot is captured by value, as the loop variable is gone by the time the signals fire.
    button->sig_click.Connect([this, slot](widget*) { OnDesignClicked(slot); });
    button->sig_enter.Connect([this, slot](widget*) { OnDesignHover(slot); });
    button->sig_leave.Connect([this](widget*) { OnDesignLeave(); });
    buttons_[static_cast<std::size_t>(slot)] = button;
    auto* marker = new picture_widget(this, kds::kRegionMarkerImage, rect.x + kds::kRegionMarkerDx,
                                      rect.y + kds::kRegionMarkerDy, kds::kRegionMarkerWidth,
                                      kds::kRegionMarkerHeight, nullptr);
    // The marker exists for every button and is visible just for kinds tied to a region; -1 means
    // no region.
    marker->SetHidden(GetShisetsuRegion(kind) == -1);
    markers_[static_cast<std::size_t>(slot)] = marker;
  }
  // Agriculture: the line over slots 1 and 2 goes with both of them.
  if (type_ == 0 && hidden[1] && hidden[2] && DesignKindRecord(row[1].kind) != nullptr &&
      DesignKindRecord(row[2].kind) != nullptr)
    if (picture_widget* line = lines_[kds::kSharedAgricultureLine]) line->SetHidden(true);

  BuildPanelParts(this, kKenchikuDesignFrames);
  // Image -1 leaves the picture empty.
  picture_ = new picture_widget(this, -1, kFacilityPicture.x, kFacilityPicture.y,
                                kFacilityPicture.width, kFacilityPicture.height, nullptr);
  for (std::size_t i = 0; i < kTypeIconRects.size(); ++i) {
    const layout_rect& r = kTypeIconRects[i];
    typeIcons_[i] =
        new picture_widget(this, kds::kTypeIcons[i], r.x, r.y, r.width, r.height, nullptr);
  }
  // The position in kDesignLabels becomes the index in labels_, so the table must keep the order
  // of DesignLabel.
  for (std::size_t i = 0; i < kDesignLabels.size(); ++i) {
    label_record look = kDesignLabels[i].look;
    look.text = kDesignLabels[i].text;
    labels_[i] = CreateTextLabel(this, look, kDesignLabels[i].rect);
  }
  CStrategyWizardPage::Initialize();
  // The qualified name calls the CStrategyCmdCtrl version directly, without virtual dispatch. The
  // text stays empty until Update sets the first guide.
  panel_->CStrategyCmdCtrl::SetGuideText("");
  ShowFacilityDetails(nullptr);
  ShowDistrictHeader();
}

// The general guide is set once, when the step first counts as open. Hovering or leaving a button
// sets firstGuide_ as well, so this does not overwrite a text that came earlier. The buttons'
// visibility follows the step on each call, which also brings back those hidden by a click if the
// step is open again.
void CKenchikuSelDesignWidget::Update() {
  if (!firstGuide_ && panel_->IsStepOpen()) {
    SetGuide(OrderMsg(kds::kGuideMsg, {}));
    firstGuide_ = true;
  }
  const bool stepping = panel_->IsStepOpen();
  for (image_button* button : buttons_)
    if (button != nullptr) button->SetVisibleBit(stepping);
  CStrategyWizardPage::Update();
}

void CKenchikuSelDesignWidget::OnRButtonUp(const input_event& event) {
  CStrategyWizardPage::OnRButtonUp(event);
  panel_->RightClickStepBack();
}

// Reads the row of type_, so the answer is meaningful after Initialize. A slot outside the range
// gives kNoKind.
std::int32_t CKenchikuSelDesignWidget::GetKindAtSlot(std::int32_t slot) const {
  if (slot < 0 || slot >= kds::kSlots) return kds::kNoKind;
  return kds::RowOfType(type_)[static_cast<std::size_t>(slot)].kind;
}

// Null also stands for a slot within the range that got no button, because it was empty or hidden.
image_button* CKenchikuSelDesignWidget::GetButton(std::int32_t slot) const {
  return slot >= 0 && slot < kds::kSlots ? buttons_[static_cast<std::size_t>(slot)] : nullptr;
}

picture_widget* CKenchikuSelDesignWidget::GetLine(std::int32_t line) const {
  return line >= 0 && line < kds::kLines ? lines_[static_cast<std::size_t>(line)] : nullptr;
}

picture_widget* CKenchikuSelDesignWidget::GetRegionMarker(std::int32_t slot) const {
  return slot >= 0 && slot < kds::kSlots ? markers_[static_cast<std::size_t>(slot)] : nullptr;
}

// A slot without a button or with a disabled one is ignored. All the buttons are hidden before
// SetFacility, because that call moves the wizard on from this step.
void CKenchikuSelDesignWidget::OnDesignClicked(std::int32_t slot) {
  image_button* button = GetButton(slot);
  if (button == nullptr || !button->IsEnabled()) return;
  CWorld* world = GetWorld();
  CShisetsu* kind = world != nullptr ? world->GetShisetsu(GetKindAtSlot(slot)) : nullptr;
  for (image_button* other : buttons_)
    if (other != nullptr) other->SetVisibleBit(false);
  GetUiHost().PlaySe(kds::kClickSound, 0, strategy_wizard::kSoundMode);
  panel_->SetFacility(kind);
}

// Runs the same check as Initialize, this time for the reason: a refused kind shows it as the
// guide text, a buildable one the general message. The details are filled in both cases.
void CKenchikuSelDesignWidget::OnDesignHover(std::int32_t slot) {
  const std::int32_t kind = GetKindAtSlot(slot);
  const CShisetsu* record = DesignKindRecord(kind);
  if (record == nullptr) return;
  std::string reason;
  const bool buildable = CanKenchikuShisetsuByIndex(panel_->GetBase(), panel_->GetDistrictIndex(),
                                                    kind, false, &reason, nullptr);
  SetGuide(buildable ? OrderMsg(kds::kBuildableMsg, {}) : reason);
  ShowFacilityDetails(record);
  firstGuide_ = true;
}

void CKenchikuSelDesignWidget::OnDesignLeave() {
  SetGuide(OrderMsg(kds::kGuideMsg, {}));
  ShowFacilityDetails(nullptr);
  firstGuide_ = true;
}

// The text is copied into guide_ first because callers pass temporaries; the pointer handed on
// stays valid until the next call.
void CKenchikuSelDesignWidget::SetGuide(const std::string& text) {
  guide_ = text;
  SetGuideText(guide_.c_str());
}

// Null empties the area: the picture, the description, the values and the neighbour part all go.
// The improvement labels are hidden in both cases, while the cost and resource captions stay
// untouched.
void CKenchikuSelDesignWidget::ShowFacilityDetails(const CShisetsu* facility) {
  SetLabel(kds::kBullet, kBulletText);
  const bool shown = facility != nullptr;
  for (const std::size_t i : {kds::kDescription1, kds::kDescription2, kds::kDescription3,
                              kds::kCostValue, kds::kFacilityName, kds::kResourceValue})
    ShowLabel(i, shown);
  ShowLabel(kds::kImprovementCaption, false);
  ShowLabel(kds::kImprovementValue, false);
  if (!shown) {
    if (picture_ != nullptr) picture_->SetImage(-1);
    ShowLabel(kds::kNeighbourCaption, false);
    for (std::size_t i = 0; i < 3; ++i) {
      ShowLabel(kds::kNeighbourCount0 + i, false);
      if (typeIcons_[i] != nullptr) typeIcons_[i]->SetHidden(true);
    }
    return;
  }
  std::string wrapped;
  // The whole wrapped description goes into the first label, line breaks included, so the other
  // two are emptied.
  WrapText(OrderMsg(facility->GetDescriptionMsg(), {}).c_str(), wrapped, kds::kDescriptionWidth,
           kDesignWrapStyle);
  SetLabel(kds::kDescription1, wrapped.c_str());
  SetLabel(kds::kDescription2, "");
  SetLabel(kds::kDescription3, "");
  SetLabel(kds::kCostValue, std::to_string(GetShisetsuGoldCost(facility)).c_str());
  SetLabel(kds::kFacilityName, facility->GetName());
  SetLabel(kds::kResourceValue, facility->GetResourceLabel());
  // One bonus is enough to show the neighbour part for all three types; style and colour then tell
  // which types count. With bonuses of 0, 2 and 0 all three counts and icons appear, and just the
  // middle one is highlighted.
  const bool bonus = HasAdjacencyBonus(facility);
  ShowLabel(kds::kNeighbourCaption, bonus);
  for (std::int32_t c = 0; c < 3; ++c) {
    const std::size_t count = kds::kNeighbourCount0 + static_cast<std::size_t>(c);
    const bool typeBonus = GetShisetsuNeighbourBonus(facility, c) >= 1;
    ShowLabel(count, bonus);
    if (labels_[count] != nullptr)
      labels_[count]->SetTextStyle(typeBonus ? kds::kBonusCountStyle : kds::kNoBonusCountStyle);
    if (picture_widget* icon = typeIcons_[static_cast<std::size_t>(c)]) {
      icon->SetHidden(!bonus);
      icon->SetColour(GetPaletteColor(typeBonus ? kds::kBonusColour : kds::kNoBonusColour));
    }
  }
}

// The aptitude caption depends on the type alone and is set even without a district or base; the
// rest needs both. The counts are written although ShowFacilityDetails has just hidden their
// labels, so a later hover finds them ready.
void CKenchikuSelDesignWidget::ShowDistrictHeader() {
  SetLabel(kds::kAptitudeCaption, kAptitudeCaptions[static_cast<std::size_t>(type_)]);
  const CKukaku* district = panel_->GetDistrict();
  const CKyoten* base = panel_->GetBase();
  if (district == nullptr || base == nullptr) return;
  SetLabel(kds::kAptitudeRank, kds::AptitudeRankName(district->GetYieldGrade(type_)));
  SetLabel(kds::kResourceName, kds::ResourceName(district->specialKind));
  std::array<std::int32_t, 3> counts{};
  for (std::int32_t i = 0; i < CKyoten::kDistrictCount; ++i) {
    // Bit i of the mask stands for district i of the same base. With a mask of 6, districts 1 and
    // 2 are looked at; if 1 is built with use 0 and 2 is not built, the counts are 1, 0 and 0.
    if ((district->adjacentDistricts >> i & 1u) == 0) continue;
    const CKukaku& neighbour = base->District(i);
    const std::int32_t t = neighbour.GetUse();
    if (neighbour.IsValid() && neighbour.IsBuilt() && t >= 0 && t < 3)
      ++counts[static_cast<std::size_t>(t)];
  }
  for (std::size_t c = 0; c < 3; ++c)
    SetLabel(kds::kNeighbourCount0 + c, std::to_string(counts[c]).c_str());
}

const char* CKenchikuSelDesignWidget::LabelText(std::size_t i) const {
  return i < labels_.size() ? PanelLabelText(labels_[i]) : "";
}

// Looks at the label's own hidden bit, not at whether the page itself is visible. A label that
// does not exist counts as not shown.
bool CKenchikuSelDesignWidget::IsLabelShown(std::size_t i) const {
  return i < labels_.size() && labels_[i] != nullptr &&
         (labels_[i]->state & widget_state::kHidden) == 0;
}

// Gives -1 for an index out of range or a label not yet created.
std::int32_t CKenchikuSelDesignWidget::LabelStyle(std::size_t i) const {
  return i < labels_.size() && labels_[i] != nullptr ? labels_[i]->GetTextStyle() : -1;
}

// Does nothing for an index out of range or a label not yet created, as does ShowLabel, so the
// Show methods need no tests of their own.
void CKenchikuSelDesignWidget::SetLabel(std::size_t i, const char* text) {
  if (i < labels_.size() && labels_[i] != nullptr) labels_[i]->SetText(text);
}

void CKenchikuSelDesignWidget::ShowLabel(std::size_t i, bool shown) {
  if (i < labels_.size() && labels_[i] != nullptr) labels_[i]->SetHidden(!shown);
}
