// The officer editor's years, origin and tactic pages.
#include "game/screens/editor/bushou_edit_life_pages.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "game/core/sound/sound_manager.h"
#include "game/resource/get_msg.h"
#include "game/resource/text_tables.h"
#include "game/save/edit_bushou_checks.h"
#include "game/save/edit_bushou_store.h"
#include "game/save/system_config.h"
#include "game/screens/dialogs/bushou_edit_input_ctrl.h"
#include "game/screens/editor/bushou_edit_pages.h"
#include "game/screens/startup/bushou_select_dlg.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/message_boxes.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/columns/seisaku_senpou_columns.h"
#include "game/world/officers/bushou.h"
#include "game/world/tactics/senpou.h"
#include "game/world/world.h"

namespace {

namespace be = bushou_edit;
namespace bep = bushou_edit_page;
namespace ey = edit_years;

// "%4d", the range glyph, "%4d".
std::string LifeRange(int32_t low, int32_t high) {
  // Two ints of at most 11 characters each, the one-byte glyph and the terminator come to exactly
  // 24 bytes, so no pair of years can be cut short.
  char text[24];
  std::snprintf(text, sizeof text, "%4d\xC7%4d", static_cast<int>(low), static_cast<int>(high));
  return text;
}

// ---- years ------------------------------------------------------------------------------

constexpr EditPageLayout kSeibotsuLayout{
    .size = {880, 546}, .titleImage = 31450, .titleSize = {228, 32}};
// A plate with an optional caption: Initialize() draws the plate at rect and insets the text by 10
// at each side and 2 from the top. A plate at x 185 with width 100 thus has its text at x 195 with
// width 80.
struct LifeCell {
  const char* text;
  layout_rect rect;
  uint32_t flags;
};
// These are the plates behind the header labels, so the two tables have to move together. The
// plate at x 425, y 93 with width 270 carries labels 0 and 1, at x 445 and 535.
constexpr LifeCell kSeibotsuCells[7] = {
    {"Born", {185, 93, 100, 24}, 12},      {"", {425, 93, 270, 24}, 1},
    {"Lifespan", {185, 153, 100, 24}, 12}, {"", {425, 153, 270, 24}, 1},
    {"", {425, 193, 270, 46}, 1},          {"", {185, 289, 290, 24}, 1},
    {"", {485, 289, 210, 24}, 1},
};
// The eight scenario rows stand in two columns of four. Row 5 takes the second x and the second
// line: x 445, y 329 + 30 = 359.
constexpr int32_t kAgeRowXs[2] = {35, 445};
constexpr int32_t kAgeRowY = 329;
constexpr int32_t kAgeRowStep = 30;
constexpr CSize kAgeRowSize{400, 24};
constexpr layout_rect kSeibotsuRule{14, 252, 852, 2};
// Position and look of a header label. The height is missing here because Initialize() gives every
// label a height of 20.
struct LifeLabel {
  int32_t x;
  int32_t y;
  int32_t width;
  uint32_t flags;
  int32_t style;
};
// Labels 0..9: the header cells; the rows' start year, title and age follow by column.
constexpr LifeLabel kSeibotsuHeaderLabels[10] = {
    {445, 95, 80, 12, 19},  {535, 95, 140, 2, 0},  {445, 155, 80, 12, 19}, {535, 155, 140, 2, 0},
    {445, 195, 80, 12, 19}, {535, 217, 140, 2, 0}, {205, 291, 60, 12, 19}, {315, 291, 140, 2, 0},
    {505, 291, 69, 12, 19}, {615, 291, 60, 2, 0},
};
// One column of the age table: eight labels numbered from first, the first four rows at xs[0] and
// the last four at xs[1].
struct LifeRowLabel {
  int32_t first;
  int32_t xs[2];
  int32_t width;
  uint32_t flags;
};
// The three blocks cover labels 10..17, 18..25 and 26..33, which with the ten header labels fills
// kLabelCount of 34. Their first numbers must stay equal to kStartYearLabel, kTitleLabel and
// kAgeLabel, through which the texts are set.
constexpr LifeRowLabel kSeibotsuRowLabels[3] = {
    {10, {55, 465}, 60, 2}, {18, {135, 545}, 160, 1}, {26, {355, 765}, 60, 2}};
constexpr int32_t kRowLabelY = 331;
constexpr int32_t kStartYearLabel = 10;
constexpr int32_t kTitleLabel = 18;
constexpr int32_t kAgeLabel = 26;
// Texts of labels 0 to 4. The null entries are skipped when the labels are filled, since labels 1
// and 3 take a year range instead.
constexpr const char* kSeibotsuHeaderTexts[5] = {"Birth Range", nullptr, "Lifespan", nullptr,
                                                 "Father/Son Relationship"};
constexpr layout_rect kBirthBox{295, 93, 88, 28};
constexpr layout_rect kLifespanBox{295, 153, 88, 28};
constexpr CPoint kLifeBoxInset{14, 2};
// Indexed by kBirthPad and kLifespanPad, as are the calculator positions. The calculator opens
// right beside its pad: 383 plus the pad's width of 32 is 415.
constexpr CPoint kLifePadAt[2] = {{383, 93}, {383, 153}};
constexpr CPoint kLifeCalculatorAt[2] = {{415, 93}, {415, 153}};
constexpr int32_t kLifePadHoverSound = 66;
constexpr int32_t kFatherUnfit = 19647;
constexpr int32_t kChildUnfit = 19648;
// Argument of the two questions about children, passed when more than one child is concerned.
constexpr const char* kSeveralText = "IW";

// ---- origin -----------------------------------------------------------------------------

constexpr EditPageLayout kSyusseiLayout{.size = {580, 369},
                                        .titleImage = 31445,
                                        .titleSize = {228, 32},
                                        .ownButtons = true,
                                        .guide = {40, 53, 500, 46}};
constexpr layout_rect kSyusseiLowerRule{14, 286, 552, 2};
constexpr const char* kSyusseiCaptions[4] = {"Gender", "Voice", "Father", "Relative"};
constexpr int32_t kSyusseiCaptionYs[4] = {92, 139, 186, 232};
constexpr int32_t kSyusseiCaptionX = 35;
constexpr CSize kSyusseiCaptionSize{120, 24};
constexpr CPoint kSyusseiValueAt[2] = {{210, 93}, {210, 140}};
// Look, place, caption and click sound of one button of the origin page.
struct OriginButton {
  std::array<int32_t, 4> images;
  layout_rect rect;
  const char* label;
  int32_t clickSound;
};
constexpr std::array<int32_t, 4> kChooseImages = {31577, 31578, 31579, 31580};
constexpr std::array<int32_t, 4> kDeleteImages = {31581, 31582, 31583, 31584};
constexpr std::array<int32_t, 4> kSampleImages = {31482, 31483, 31484, 31485};
// The entries must stand in the order of the class's button constants: Initialize() uses the
// position in this table both as the button's user_value and as its place in buttons_, and Press()
// switches on that number.
constexpr OriginButton kSyusseiButtons[CBushouEditSyusseiDlg::kButtonCount] = {
    {be::kOkImages, {186, 305, 104, 48}, "", 35},
    {be::kBackImages, {294, 305, 104, 48}, "", be::kBackSound},
    {be::kLeftArrowImages, {175, 92, 32, 28}, "", 35},
    {be::kRightArrowImages, {423, 92, 32, 28}, "", 35},
    {be::kLeftArrowImages, {175, 139, 32, 28}, "", 35},
    {be::kRightArrowImages, {423, 139, 32, 28}, "", 35},
    {kSampleImages, {475, 139, 32, 28}, "", 35},
    {kChooseImages, {175, 186, 280, 28}, "OFF", 35},
    {kDeleteImages, {475, 186, 70, 28}, "Delete", 35},
    {kChooseImages, {175, 233, 280, 28}, "OFF", 35},
    {kDeleteImages, {475, 233, 70, 28}, "Delete", 35},
};
// The voice types in the order the arrows step through them.
constexpr std::array<int32_t, 22> kVoiceOrder = {0,  1,  2,  3,  4,  5,  17, 6,  7,  8,  9,
                                                 10, 11, 12, 13, 18, 19, 14, 15, 16, 20, 21};
constexpr int32_t kVoiceSampleNumber = 9;
constexpr int32_t kFatherSelectMode = 3;
constexpr int32_t kFatherSelectTitle = 31435;
constexpr int32_t kRelativeSelectMode = 4;
constexpr int32_t kRelativeSelectTitle = 31550;
constexpr int32_t kSexQuestion = 17910;
constexpr int32_t kChildrenQuestion = 19640;
constexpr int32_t kRelativeRefused = 19932;
constexpr int32_t kNoFatherCandidate = 19637;

// Steps through kVoiceOrder by position, not by voice number: from voice 5 a step of 1 gives 17,
// and the next gives 6. The added count keeps the remainder from going negative, so a step back
// from voice 0 at index 0 gives -1 + 22 = 21, the last entry. A voice that is not in the table is
// treated as index 0.
int32_t NextVoice(int32_t voice, int32_t step) {
  const auto at = std::find(kVoiceOrder.begin(), kVoiceOrder.end(), voice);
  const auto count = static_cast<int32_t>(kVoiceOrder.size());
  const int32_t index =
      at == kVoiceOrder.end() ? 0 : static_cast<int32_t>(at - kVoiceOrder.begin());
  return kVoiceOrder[static_cast<std::size_t>(((index + step) % count + count) % count)];
}

// Runs the officer selection over the candidates; false when it was backed out of, else the
// chosen officer (null for none).
bool ChooseEditOfficer(int32_t mode, int32_t title, std::vector<CBushou*> candidates,
                       CBushou* current, CBushou*& chosen) {
  CBushouSelectDlg select(mode, title, 0);
  select.SetCandidates(std::move(candidates), 1, true, "");
  // The selection opens on the present choice; with no officer set it opens with nothing marked.
  if (current != nullptr) select.Preselect({current});
  // Returning before chosen is written leaves the caller's value alone, so false means "keep what
  // was there" while true with a null officer means "confirmed with no one".
  if (select.DoModal() != 1) return false;
  const std::set<CBushou*> picked = select.GetChosen();
  chosen = picked.empty() ? nullptr : *picked.begin();
  return true;
}

// Appends the officer unless he is null or already listed, so callers may pass a lookup result
// without testing it.
void AddIfMissing(std::vector<CBushou*>& list, CBushou* officer) {
  if (officer != nullptr && std::find(list.begin(), list.end(), officer) == list.end())
    list.push_back(officer);
}

// ---- tactic -----------------------------------------------------------------------------

constexpr EditPageLayout kTacticsLayout{.size = {1004, 515},
                                        .titleImage = 31438,
                                        .titleSize = {130, 32},
                                        .hasOk = false,
                                        .ownButtons = true,
                                        .titleY = 10,
                                        .titleX = 18};
constexpr int32_t kTacticsPanelImage = 29497;
constexpr layout_rect kTacticsPanel{14, 73, 936, 426};
constexpr layout_rect kTacticsList{14, 49, 956, 444};
constexpr int32_t kTacticsSingleFlags = 1;
constexpr int32_t kTacticsCloseBelow = 526;

}  // namespace

// ---- CBushouEditSeibotsuDlg -------------------------------------------------------------

CBushouEditSeibotsuDlg::CBushouEditSeibotsuDlg() : CBushouEditHensyuuBaseDlg(kSeibotsuLayout) {}

// Builds the page from the record copy, so the record has to be set before this runs, and so do
// the scenarios, whose headers are read here once.
void CBushouEditSeibotsuDlg::Initialize() {
  BuildPageFrame();
  widget* frame = GetFrame();
  // Only the running game has an officer whose present age can raise the lower limit of the
  // lifespan. Elsewhere the limit is worked out for age 0. It must be known before label 3 and the
  // lifespan checks use it.
  const CBushou* officer = IsInGameMode() ? FindEditOfficer(nullptr, record_.editId) : nullptr;
  min_lifespan_ = EditMinLifespan(officer != nullptr ? officer->GetAge() : 0);
  for (const LifeCell& cell : kSeibotsuCells) {
    const layout_rect& r = cell.rect;
    MakeEditCaption(frame, be::kCountFrame, cell.text, r, {r.x + 10, r.y + 2, r.width - 20, 20},
                    {"", cell.flags, 19});
  }
  // row / 4 picks the column and row % 4 the line in it; the row labels further down use the same
  // split so that they land on these plates.
  for (int32_t row = 0; row < 8; ++row) {
    const layout_rect r{kAgeRowXs[row / 4], kAgeRowY + kAgeRowStep * (row % 4), kAgeRowSize.cx,
                        kAgeRowSize.cy};
    MakeEditCaption(frame, be::kCountFrame, "", r, {r.x + 10, r.y + 2, r.width - 20, 20},
                    {"", 12, 19});
  }
  CreatePictureWidgetInRect(frame, kSeibotsuRule, 1, true, be::kRuleImage);
  // The labels are made empty and filled by number later, so every one has to exist before the
  // SetLabel() calls below.
  for (int32_t n = 0; n < 10; ++n) {
    const LifeLabel& l = kSeibotsuHeaderLabels[n];
    labels_[static_cast<std::size_t>(n)] =
        MakeEditCaption(frame, -1, "", {}, {l.x, l.y, l.width, 20}, {"", l.flags, l.style});
  }
  for (const LifeRowLabel& column : kSeibotsuRowLabels) {
    for (int32_t row = 0; row < 8; ++row) {
      labels_[static_cast<std::size_t>(column.first + row)] = MakeEditCaption(
          frame, -1, "", {},
          {column.xs[row / 4], kRowLabelY + kAgeRowStep * (row % 4), column.width, 20},
          {"", column.flags, 0});
    }
  }
  // A row whose scenario is not among the headers keeps start year 0, and its year and title
  // labels stay empty.
  start_years_.fill(0);
  // Places each header by the position of its number in kAgeScenarios, whatever the order of the
  // headers. Scenario 2 is at position 2, so its year goes to label 12 and its title to label 20.
  // Numbers outside the table are passed over, and a repeated number overwrites the earlier one.
  for (const CScenarioHeader& header : headers_) {
    const auto at = std::find(bushou_edit_life::kAgeScenarios.begin(),
                              bushou_edit_life::kAgeScenarios.end(), header.GetScenarioNumber());
    if (at == bushou_edit_life::kAgeScenarios.end()) continue;
    const auto row = static_cast<int32_t>(at - bushou_edit_life::kAgeScenarios.begin());
    start_years_[static_cast<std::size_t>(row)] = header.startYear;
    SetLabel(kStartYearLabel + row, std::to_string(header.startYear));
    // The length is bounded by the array because a title that fills it has no terminator.
    SetLabel(kTitleLabel + row,
             std::string(header.title, strnlen(header.title, sizeof header.title)));
  }
  for (int32_t n = 0; n < 5; ++n)
    if (kSeibotsuHeaderTexts[n] != nullptr) SetLabel(n, kSeibotsuHeaderTexts[n]);
  SetLabel(1, LifeRange(ey::kFirstBirth, ey::kLastBirth));
  SetLabel(3, LifeRange(min_lifespan_, ey::kMaxLifespan));
  SetLabel(6, "Lifespan");
  SetLabel(8, "Active Year");
  boxes_[0] = MakeEditNumberBox(frame, kBirthBox, kLifeBoxInset, 4, record_.birthYear);
  boxes_[1] = MakeEditNumberBox(frame, kLifespanBox, kLifeBoxInset, 4, record_.lifespan);
  // The two boxes point at each other in both directions, so moving on from either one leads to
  // the other.
  boxes_[0]->SetNextCtrl(boxes_[1]);
  boxes_[0]->SetPrevCtrl(boxes_[1]);
  boxes_[1]->SetNextCtrl(boxes_[0]);
  boxes_[1]->SetPrevCtrl(boxes_[0]);
  for (int32_t n = 0; n < 2; ++n) {
    image_button* pad =
        MakeEditButton(frame, be::kPadImages, "", {kLifePadAt[n].x, kLifePadAt[n].y, 32, 28}, n);
    pad->enter_sound = kLifePadHoverSound;
    // n is captured by value: the handler runs long after the loop variable is gone.
    pad->sig_click.Connect([this, n](widget*) { Press(n); });
    pads_[static_cast<std::size_t>(n)] = pad;
  }
  // In the running game the birth year is fixed and just the lifespan can be edited.
  if (IsInGameMode()) {
    boxes_[0]->SetEnabled(false);
    pads_[0]->SetEnabled(false);
  }
  // Fills the labels that depend on the years; it needs the labels and start_years_ to be ready.
  Recompute();
  fade_dialog_base::Initialize();
}

void CBushouEditSeibotsuDlg::SetLabel(int32_t n, const std::string& text) {
  if (framed_text_widget* label = labels_[static_cast<std::size_t>(n)]) label->SetText(text);
}

const char* CBushouEditSeibotsuDlg::GetLabelText(int32_t n) const {
  const framed_text_widget* label = labels_[static_cast<std::size_t>(n)];
  return label != nullptr ? label->GetText() : "";
}

// Brings the derived years and their labels in line with birthYear and lifespan. It has to follow
// every change of either value and of the father, which is why Press(), Update() and
// CheckRelations() all end their changes with it.
void CBushouEditSeibotsuDlg::Recompute() {
  record_.debutYear = record_.birthYear + ey::kComingOfAge;
  // The setter is called with the unchanged lifespan because the birth year may have moved. The
  // lines below read deathYear, so this must come before them.
  record_.SetLifespan(record_.lifespan);
  const CBushou* father = record_.father >= 0 ? FindEditOfficer(store_, record_.father) : nullptr;
  // The birth years that suit the officer's father: from the year after the father came of age up
  // to the year of his death. Without a father the label is emptied.
  SetLabel(5, father != nullptr
                  ? LifeRange(father->birthYear + ey::kComingOfAge + 1, father->deathYear)
                  : "");
  SetLabel(7, LifeRange(record_.birthYear, record_.deathYear));
  SetLabel(9, std::to_string(record_.debutYear));
  for (int32_t row = 0; row < 8; ++row) {
    SetLabel(kAgeLabel + row, EditAgeText(start_years_[static_cast<std::size_t>(row)],
                                          record_.birthYear, record_.deathYear));
  }
}

// Opens the calculator for one of the two values, within the same limits that Update() applies to
// typed input. Other pad numbers are ignored.
void CBushouEditSeibotsuDlg::Press(int32_t pad) {
  if (pad != kBirthPad && pad != kLifespanPad) return;
  const bool birth = pad == kBirthPad;
  const int32_t low = birth ? ey::kFirstBirth : min_lifespan_;
  const int32_t high = birth ? ey::kLastBirth : ey::kMaxLifespan;
  // value refers straight into the record copy. The calculator therefore writes to entered, and
  // backing out leaves the record as it was.
  int32_t& value = birth ? record_.birthYear : record_.lifespan;
  const CPoint at = GetFrameOrigin();
  int32_t entered = value;
  if (!RunEditCalculator(at.x + kLifeCalculatorAt[pad].x, at.y + kLifeCalculatorAt[pad].y, value,
                         low, high, entered))
    return;
  value = entered;
  boxes_[static_cast<std::size_t>(pad)]->SetText(std::to_string(value).c_str());
  Recompute();
}

// Takes over what was typed into the boxes. The number is pulled into its range and written back
// to the box, so box and record show the same value: a birth year below kFirstBirth becomes
// kFirstBirth.
void CBushouEditSeibotsuDlg::Update() {
  for (int32_t n = 0; n < 2; ++n) {
    CBushouEditInputCtrl* box = boxes_[static_cast<std::size_t>(n)];
    if (box == nullptr || !box->IsChanged()) continue;
    box->ClearChanged();
    const int32_t typed = ParseEditNumber(box->GetText());
    int32_t& value = n == kBirthPad ? record_.birthYear : record_.lifespan;
    // std::clamp needs its lower bound to be no greater than the upper one, so min_lifespan_ must
    // not exceed kMaxLifespan.
    value = n == kBirthPad ? std::clamp(typed, ey::kFirstBirth, ey::kLastBirth)
                           : std::clamp(typed, min_lifespan_, ey::kMaxLifespan);
    box->SetText(std::to_string(value).c_str());
    Recompute();
  }
  CBushouEditHensyuuBaseDlg::Update();
}

// Tests the new years against the father first and then against the children. Each conflict is put
// to the player: yes dissolves the relation, no returns false and the page stays open.
bool CBushouEditSeibotsuDlg::CheckRelations() {
  const int32_t birth = record_.birthYear;
  const CBushou* father = record_.father >= 0 ? FindEditOfficer(store_, record_.father) : nullptr;
  if (father != nullptr && !DoesEditFatherFit(father->birthYear, father->deathYear, birth)) {
    if (!AskYesNo(GetMsg(kFatherUnfit))) return false;
    // This drops the father from the page's copy, and Commit() carries it to the caller's record.
    // The drop remains in the copy even if the question about the children is then answered with
    // no.
    record_.father = -1;
    Recompute();
  }
  // Ids below kFirstEditId are not registered in the store, so there are no children to look up.
  if (store_ == nullptr || record_.editId < kFirstEditId) return true;
  std::vector<CBushou*> children;
  store_->ListChildrenOf(record_.editId, children);
  // The birth year counts as the first year of life: born in 180 with a lifespan of 30, the
  // officer dies in 209.
  const int32_t death = birth + record_.lifespan - 1;
  std::vector<CBushou*> conflicts;
  for (CBushou* child : children) {
    if (child != nullptr && IsEditChildConflict(record_.male != 0, birth, death, child->birthYear))
      conflicts.push_back(child);
  }
  if (conflicts.empty()) return true;
  // The message names the first child in conflict; the last argument tells one child from several.
  if (!AskYesNo(GetMsg(kChildUnfit, conflicts.front(), conflicts.size() > 1 ? kSeveralText : "")))
    return false;
  // Unlike the father above, this changes the store at once and does not wait for Commit().
  store_->ClearFather(conflicts);
  return true;
}

void CBushouEditSeibotsuDlg::OnButtonClick(image_button* button) {
  if (button == nullptr || IsClosing()) return;
  if (button->user_value == bep::kOkIndex) {
    // The running game skips the relation checks, and with them their questions, and closes
    // straight away.
    if (IsInGameMode() || CheckRelations()) EndModal(1);
    return;
  }
  CBushouEditHensyuuBaseDlg::OnButtonClick(button);
}

// The father belongs to the values written back because CheckRelations() may have cleared him.
void CBushouEditSeibotsuDlg::Commit(CEditBushouData& record) const {
  record.birthYear = record_.birthYear;
  record.deathYear = record_.deathYear;
  record.lifespan = record_.lifespan;
  record.debutYear = record_.debutYear;
  record.father = record_.father;
}

// ---- CBushouEditSyusseiDlg --------------------------------------------------------------

CBushouEditSyusseiDlg::CBushouEditSyusseiDlg() : CBushouEditHensyuuBaseDlg(kSyusseiLayout) {}

void CBushouEditSyusseiDlg::Initialize() {
  // Remembered before any button can change it. ConfirmSexChange() compares with this value on OK,
  // so the record has to be set before Initialize() runs.
  opening_sex_ = record_.male;
  BuildPageFrame();
  widget* frame = GetFrame();
  CreatePictureWidgetInRect(frame, kSyusseiLowerRule, 1, true, be::kRuleImage);
  for (int32_t n = 0; n < 4; ++n) {
    const int32_t y = kSyusseiCaptionYs[n];
    MakeEditCaption(frame, be::kCountFrame, kSyusseiCaptions[n],
                    {kSyusseiCaptionX, y, kSyusseiCaptionSize.cx, kSyusseiCaptionSize.cy},
                    {kSyusseiCaptionX, y + 2, kSyusseiCaptionSize.cx, 20});
  }
  for (std::size_t n = 0; n < values_.size(); ++n) {
    const CPoint at = kSyusseiValueAt[n];
    values_[n] = MakeEditCaption(frame, be::kFieldPlate, "", {at.x, at.y, 210, 24},
                                 {at.x + 30, at.y + 2, 150, 20}, be::kValueLook);
  }
  // n serves as index and user_value alike, which lets the handlers find out from the button which
  // action is meant.
  for (int32_t n = 0; n < kButtonCount; ++n) {
    const OriginButton& b = kSyusseiButtons[n];
    image_button* button = MakeEditButton(frame, b.images, b.label, b.rect, n, b.clickSound);
    buttons_[static_cast<std::size_t>(n)] = button;
    button->sig_click.Connect([this, button](widget*) { OnButtonClick(button); });
    button->sig_enter.Connect([this, button](widget*) { OnButtonEnter(button); });
    button->sig_leave.Connect([this, button](widget*) { OnButtonLeave(button); });
  }
  fade_dialog_base::Initialize();
  // The candidates are counted once, as the page opens. RefreshButtons() does not touch the father
  // button's enabled state outside the running game, so this disabling lasts while the page is
  // open.
  if (!IsInGameMode()) {
    std::vector<CBushou*> candidates;
    FatherCandidates(candidates);
    no_father_candidate_ = candidates.empty();
    if (no_father_candidate_) buttons_[kFather]->SetEnabled(false);
  }
  RefreshButtons();
}

// Lists the officers who can be chosen as father for this birth year. The present father is added
// even when the store does not list him, so that the selection can show him as marked.
void CBushouEditSyusseiDlg::FatherCandidates(std::vector<CBushou*>& out) const {
  out.clear();
  if (store_ != nullptr) store_->ListParentCandidates(record_.editId, record_.birthYear, out);
  AddIfMissing(out, FindEditOfficer(store_, record_.father));
}

// The officer must not be null: one without an edit id is asked for his index directly.
int32_t CBushouEditSyusseiDlg::IdOf(const CBushou* officer) const {
  const int32_t editId = store_ != nullptr ? store_->GetEditId(officer) : -1;
  return editId >= 0 ? editId : officer->GetIndex();
}

const char* CBushouEditSyusseiDlg::GetSexText() const {
  return values_[0] != nullptr ? values_[0]->GetText() : "";
}

const char* CBushouEditSyusseiDlg::GetVoiceText() const {
  return values_[1] != nullptr ? values_[1]->GetText() : "";
}

// Sets the texts and enabled states from the record alone, so it can be called at any time once
// the buttons exist. A negative father or relative means none, and a button without a name reads
// OFF.
void CBushouEditSyusseiDlg::RefreshButtons() {
  auto enable = [this](int32_t n, bool on) {
    buttons_[static_cast<std::size_t>(n)]->SetEnabled(on);
  };
  auto label = [this](int32_t n, const std::string& text) {
    buttons_[static_cast<std::size_t>(n)]->SetText(text.empty() ? "OFF" : text.c_str());
  };
  if (values_[0] != nullptr) values_[0]->SetText(record_.male != 0 ? "Male" : "Female");
  if (values_[1] != nullptr) values_[1]->SetText(GetVoiceTypeLabel(record_.voiceType));
  // In the running game sex, father and relative are locked, which leaves the voice buttons, OK
  // and back.
  if (IsInGameMode()) {
    for (int32_t n : {kSexLeft, kSexRight, kFather, kFatherDelete, kRelative, kRelativeDelete})
      enable(n, false);
    label(kFather, EditOfficerName(FindEditOfficer(nullptr, record_.father)));
    return;
  }
  const std::string father = EditOfficerName(FindEditOfficer(store_, record_.father));
  // A father takes the place of the relative: while he is set, the relative button shows his name
  // and is locked together with its delete button. Without a father the relative can be chosen
  // freely.
  if (record_.father < 0) {
    label(kFather, "");
    enable(kFatherDelete, false);
    enable(kRelative, true);
    const std::string relative = EditOfficerName(FindEditOfficer(store_, record_.relative));
    label(kRelative, record_.relative < 0 ? "" : relative);
    enable(kRelativeDelete, record_.relative >= 0);
  } else {
    enable(kFatherDelete, true);
    enable(kRelative, false);
    enable(kRelativeDelete, false);
    label(kFather, father);
    label(kRelative, father);
  }
}

void CBushouEditSyusseiDlg::Press(int32_t button) {
  switch (button) {
    case kSexLeft:
    case kSexRight:
      // There are two values, so both arrows do the same thing and flip between 0 and 1.
      record_.male = record_.male != 0 ? 0 : 1;
      break;
    case kVoicePrev:
    case kVoiceNext:
      record_.voiceType = NextVoice(record_.voiceType, button == kVoicePrev ? -1 : 1);
      break;
    case kVoiceSample:
      PlayVoiceSample(record_.voiceType, kVoiceSampleNumber);
      break;
    case kFather: {
      std::vector<CBushou*> candidates;
      FatherCandidates(candidates);
      CBushou* chosen = nullptr;
      if (!ChooseEditOfficer(kFatherSelectMode, kFatherSelectTitle, std::move(candidates),
                             FindEditOfficer(store_, record_.father), chosen))
        break;
      if (chosen != nullptr) {
        // The relative follows the father. If an officer with id 12 is chosen, both fields become
        // 12; deleting the father later clears only that field, so the relative button opens up
        // again and still names officer 12.
        record_.father = IdOf(chosen);
        record_.relative = record_.father;
      } else {
        record_.father = -1;
      }
      break;
    }
    case kFatherDelete:
      record_.father = -1;
      break;
    case kRelative: {
      std::vector<CBushou*> candidates;
      if (store_ != nullptr) store_->ListRelationCandidates(record_.editId, candidates);
      CBushou* current = FindEditOfficer(store_, record_.relative);
      AddIfMissing(candidates, current);
      CBushou* chosen = nullptr;
      if (ChooseEditOfficer(kRelativeSelectMode, kRelativeSelectTitle, std::move(candidates),
                            current, chosen))
        record_.relative = chosen != nullptr ? IdOf(chosen) : -1;
      break;
    }
    case kRelativeDelete:
      record_.relative = -1;
      break;
    default:
      // Unknown numbers change nothing, so the refresh is skipped.
      return;
  }
  RefreshButtons();
}

// Runs on OK and settles the consequences of a changed sex. Flipping it twice ends at the opening
// value and asks nothing. A no to either question restores the opening sex and keeps the page
// open.
bool CBushouEditSyusseiDlg::ConfirmSexChange() {
  if (record_.male == opening_sex_) return true;
  auto keep = [this] {
    record_.male = opening_sex_;
    RefreshButtons();
    return false;
  };
  if (!AskYesNo(GetMsg(kSexQuestion))) return keep();
  std::vector<CBushou*> children;
  if (store_ != nullptr && record_.editId >= kFirstEditId)
    store_->ListChildrenOf(record_.editId, children);
  // Null entries go first, since the code below uses the front entry and each child's birth year
  // without testing the pointers.
  std::erase(children, nullptr);
  // The question comes up as soon as the officer has any children, but just those who do not fit
  // the new sex and the years lose their father. The store is changed here at once, before
  // Commit().
  if (!children.empty()) {
    if (!AskYesNo(
            GetMsg(kChildrenQuestion, children.front(), children.size() > 1 ? kSeveralText : "")))
      return keep();
    const int32_t death = record_.birthYear + record_.lifespan - 1;
    std::vector<CBushou*> conflicts;
    for (CBushou* child : children) {
      if (IsEditChildConflict(record_.male != 0, record_.birthYear, death, child->birthYear))
        conflicts.push_back(child);
    }
    store_->ClearFather(conflicts);
  }
  // Reached after all questions were answered with yes. The default traits replace the old ones in
  // the page's copy, which is why Commit() writes tokusei as well.
  record_.SetDefaultTokusei();
  return true;
}

void CBushouEditSyusseiDlg::OnButtonClick(image_button* button) {
  if (button == nullptr || IsClosing()) return;
  const int32_t n = button->user_value;
  if (n == kOk) {
    if (ConfirmSexChange()) EndModal(1);
  } else if (n == kCancel) {
    EndModal(0);
  } else {
    Press(n);
  }
}

// Explains in the guide line why the button under the pointer is locked: a relative button because
// a father is set, a father button because no candidate exists. In the running game the default
// guide stays.
void CBushouEditSyusseiDlg::OnButtonEnter(image_button* button) {
  if (button == nullptr || IsInGameMode()) return;
  const int32_t n = button->user_value;
  if ((n == kRelative || n == kRelativeDelete) && !buttons_[kRelative]->IsEnabled())
    GuideLine().Show(kRelativeRefused);
  if ((n == kFather || n == kFatherDelete) && no_father_candidate_)
    GuideLine().Show(kNoFatherCandidate);
}

// Repeats the conditions of OnButtonEnter() so that the default guide is restored just for buttons
// that replace it; a new message there needs its condition here too.
void CBushouEditSyusseiDlg::OnButtonLeave(image_button* button) {
  if (button == nullptr || IsInGameMode()) return;
  const int32_t n = button->user_value;
  const bool relative =
      (n == kRelative || n == kRelativeDelete) && !buttons_[kRelative]->IsEnabled();
  const bool father = (n == kFather || n == kFatherDelete) && no_father_candidate_;
  if (relative || father) ShowDefaultGuide();
}

void CBushouEditSyusseiDlg::Update() {
  // The first value label tells whether the page is built. RefreshButtons() uses the buttons
  // without null tests, so it must not run earlier.
  if (values_[0] != nullptr) RefreshButtons();
  CBushouEditHensyuuBaseDlg::Update();
}

void CBushouEditSyusseiDlg::OnCancel() { CancelByOption(); }

void CBushouEditSyusseiDlg::Commit(CEditBushouData& record) const {
  record.male = record_.male;
  record.voiceType = record_.voiceType;
  record.father = record_.father;
  record.relative = record_.relative;
  record.tokusei = record_.tokusei;
}

// ---- CBushouEditTacticsDlg --------------------------------------------------------------

CBushouEditTacticsDlg::CBushouEditTacticsDlg() : CBushouEditHensyuuBaseDlg(kTacticsLayout) {}

// Lists the tactics and sets up the two ways out: choosing a row ends with 1, the close button
// with 0.
void CBushouEditTacticsDlg::Initialize() {
  BuildPageFrame();
  widget* frame = GetFrame();
  auto* panel = new frame_widget(frame, kTacticsPanelImage, kTacticsPanel.x, kTacticsPanel.y,
                                 kTacticsPanel.width, kTacticsPanel.height);
  panel->SetPassEventsToParent(true);
  // Without a world the list simply stays empty.
  if (const CWorld* world = GetWorld()) ListEditTactics(*world, tactics_);
  list_ = new CListCtrl<CSenpou>(frame, kTacticsList.x, kTacticsList.y, kTacticsList.width,
                                 kTacticsList.height, 1, kTacticsSingleFlags, nullptr);
  list_->SetupWithRecords(GetSenpouListTabs(1), tactics_.begin(), tactics_.end(), &GetSenpouColumn,
                          0, false, false);
  list_->SetPassEventsToParent(true);
  // Connected after the records are in, so a selection signal raised while the list is being
  // filled does not reach OnChoose().
  list_->Signal(list_signal::kSelect).Connect([this](widget*) { OnChoose(); });
  ready_ = true;
  const CSize screen = GetUiHost().GetScreenSize();
  // The button's parent is the dialog and not the frame, so its place is given for the screen:
  // centred across it, and 526 below the frame's top, which is 11 below the 515 high frame.
  close_ =
      MakeEditButton(this, be::kBackImages, "",
                     {screen.cx / 2 - be::kButtonWidth / 2, GetFrameOrigin().y + kTacticsCloseBelow,
                      be::kButtonWidth, be::kButtonHeight},
                     bep::kCancelIndex, be::kBackSound);
  close_->sig_click.Connect([this](widget*) {
    if (ready_ && !done_ && !IsClosing()) EndModal(0);
  });
  chosen_.clear();
  done_ = false;
  fade_dialog_base::Initialize();
}

void CBushouEditTacticsDlg::OnChoose() {
  if (!ready_ || done_ || list_ == nullptr) return;
  std::vector<CSenpou*> selected;
  // The selection has to be copied out before ClearSelection() below empties it. An empty
  // selection is no choice and leaves the page open.
  list_->GetSelectedRecords(selected);
  if (selected.empty()) return;
  // Done first: clearing the selection tells of it again.
  done_ = true;
  list_->ClearSelection();
  close_->SetVisibleBit(false);
  chosen_ = std::move(selected);
  EndModal(1);
}

void CBushouEditTacticsDlg::OnCancel() {
  // Once a row was chosen the page is already closing with OK, and a late cancel must not
  // interfere with that result.
  if (ready_ && !done_) CancelByOption();
}

void CBushouEditTacticsDlg::Commit(CEditBushouData& record) const {
  // The third list is emptied even when no tactic was chosen, while the record's tactic is
  // replaced only by an actual choice. If several were selected, the first one counts.
  record.list3.clear();
  if (!chosen_.empty()) record.senpou = chosen_.front();
}
