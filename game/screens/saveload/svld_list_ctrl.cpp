/*
 * Shows saved games as a scrolling column of recycled row buttons, next to a panel that spells out
 * one save's header. A scroll bar signal becomes a pixel offset and a first row, and one layout
 * pass then gives the buttons their new positions and saves. The panel is driven by a table: an
 * entry names a label, a source in the header and a rectangle, and one function turns that source
 * into text. Both widgets build their children in Initialize, so content set earlier is stored but
 * not fully shown. The save list and the headers are borrowed pointers and have to outlive their
 * use here.
 */
#include "game/screens/saveload/svld_list_ctrl.h"

#include <algorithm>
#include <string>

#include "game/resource/wrap_text.h"
#include "game/save/game_settings.h"
#include "game/save/save_list.h"
#include "game/screens/saveload/save_slot_button.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/core/widget_input.h"
#include "game/ui/elements/frame_element.h"
#include "game/ui/elements/image_element.h"
#include "game/ui/elements/styled_image_element.h"
#include "game/ui/lists/scrollbar.h"
#include "game/ui/shared/info_row_widget.h"
#include "game/world/clans/crest_pictures.h"
#include "lib/owinsys/tables/option_caption_table.h"

namespace {

namespace svl = svld_list;

constexpr int32_t kSvlFrameImage = 29497;
constexpr int32_t kSvlFrameWidth = svl::kWidth - kScrollbarWidth;

// The detail panel's parts.
constexpr int32_t kInfoPortraitFrame = 31368;
constexpr CRect kInfoPortraitRect(16, 28, 16 + 240, 28 + 240);
constexpr int32_t kInfoPortraitStyle = 17;
constexpr int32_t kInfoPortraitSize = 3;
constexpr int32_t kInfoRuleImage = 30127;
constexpr CPoint kInfoRuleAt{16, 305};
constexpr int32_t kInfoRuleWidth = 452;
// Fits between the portrait, which ends at y 28 + 240 = 268, and the rule at y 305: the name box
// runs from 273 to 293.
constexpr layout_rect kInfoNameRect{16, 273, 240, 20};
constexpr int32_t kInfoNameWrap = 140;
constexpr int32_t kInfoNameTextSize = 18;
constexpr uint32_t kInfoOneLineFlags = 1;
constexpr uint32_t kInfoTwoLineFlags = 2048;
// Index of the portrait among the parts, counted in the order Initialize adds them: frame 0,
// portrait 1, rule 2. Adding a part before the portrait means changing this number.
constexpr int32_t kInfoPortraitPart = 1;

// What a field shows of the header.
enum class InfoValue { kHomeBase, kCastles, kOtherBases, kOfficers, kInnovation, kTotal, kOption };

// One row of the panel. The index has a meaning for kTotal and kOption; the other kinds leave it
// 0.
struct InfoField {
  const char* label;
  InfoValue value;
  int32_t index;  // the clan total (0..4) or the option number
  layout_rect rect;
};
// The value gets the rest of the row: 198 - 110 = 88 pixels in the right column, 240 - 110 = 130
// in the left.
constexpr int32_t kInfoCaptionWidth = 110;

// Position in this table is also the position in fields_, so Initialize and SetEntry must walk it
// in the same order. The home base row is the tall one, 42 pixels against 24.
constexpr InfoField kInfoFields[svl::kInfoFields] = {
    {"Main Base", InfoValue::kHomeBase, 0, {270, 10, 198, 42}},
    {"Castle", InfoValue::kCastles, 0, {270, 55, 198, 24}},
    {"Fortress", InfoValue::kOtherBases, 0, {270, 82, 198, 24}},
    {"Officer", InfoValue::kOfficers, 0, {270, 109, 198, 24}},
    {"Innovation", InfoValue::kInnovation, 0, {270, 136, 198, 24}},
    {"Soldiers", InfoValue::kTotal, 0, {270, 162, 198, 24}},
    {"Gold", InfoValue::kTotal, 1, {270, 190, 198, 24}},
    {"Supplies", InfoValue::kTotal, 2, {270, 217, 198, 24}},
    {"Horses", InfoValue::kTotal, 3, {270, 244, 198, 24}},
    {"Muskets", InfoValue::kTotal, 4, {270, 271, 198, 24}},
    {"Difficulty", InfoValue::kOption, 65, {16, 317, 240, 24}},
    {"Quests", InfoValue::kOption, 39, {270, 317, 198, 24}},
    {"Events", InfoValue::kOption, 9, {270, 401, 198, 24}},
    {"Created Officers", InfoValue::kOption, 29, {16, 401, 240, 24}},
    {"In-Game Edit", InfoValue::kOption, 63, {16, 429, 240, 24}},
    {"Lifespan", InfoValue::kOption, 5, {16, 345, 240, 24}},
    {"Battle Death", InfoValue::kOption, 6, {270, 345, 198, 24}},
    {"Fictional Maiden", InfoValue::kOption, 8, {270, 373, 198, 24}},
    {"Officer Name", InfoValue::kOption, 45, {16, 373, 240, 24}},
    {"Maiden Officers", InfoValue::kOption, 60, {270, 429, 198, 24}},
};

// The stored value of an option the header carries.
uint32_t HeaderOption(const CSaveHeader& h, int32_t option) {
  // Pairs an option number with the header byte that stores it, as a pointer to member, so one
  // loop serves all ten options.
  struct Stored {
    int32_t option;
    std::uint8_t CSaveHeader::*field;
  };
  constexpr Stored kStored[] = {
      {65, &CSaveHeader::difficulty}, {39, &CSaveHeader::option39}, {9, &CSaveHeader::option9},
      {29, &CSaveHeader::option29},   {63, &CSaveHeader::option63}, {5, &CSaveHeader::option5},
      {6, &CSaveHeader::option6},     {8, &CSaveHeader::option8},   {45, &CSaveHeader::option45},
      {60, &CSaveHeader::option60},
  };
  for (const Stored& s : kStored)
    if (s.option == option) return h.*s.field;
  // An option missing from the table reads as 0 and would be captioned like a real 0, so a new
  // kOption row in kInfoFields needs an entry here too.
  return 0;
}

std::string InfoFieldText(const CSaveHeader& h, const InfoField& field) {
  switch (field.value) {
    case InfoValue::kHomeBase:
      return FieldText(h.homeBase);
    case InfoValue::kCastles:
      return std::to_string(h.castles);
    case InfoValue::kOtherBases:
      return std::to_string(h.otherBases);
    // The header's names differ from the labels here: the Officer row prints clanFigure and the
    // Innovation row prints clanStrength.
    case InfoValue::kOfficers:
      return std::to_string(h.clanFigure);
    case InfoValue::kInnovation:
      return std::to_string(h.clanStrength);
    case InfoValue::kTotal:
      return std::to_string(h.clanTotals[field.index]);
    case InfoValue::kOption: {
      // A new-game setting is named as the new game's confirmation names it: the options'
      // captions list some labels in another order than the values (option 63's "ON" is 1).
      const uint32_t value = HeaderOption(h, field.index);
      if (const char* label = GetGameSettingValueLabel(field.index, std::int32_t(value)))
        return label;
      // Reached when the setting has no label of its own for this value.
      return GetOptionCaption(field.index, value);
    }
  }
  return {};
}

}  // namespace

// ---- the list ------------------------------------------------------------------------------

CSvLdListCtrl::CSvLdListCtrl(widget* parentWidget, int32_t px, int32_t py)
    : widget(parentWidget, px, py, svl::kWidth, svl::kHeight, 1) {}

// The scroll bar is sized from GetContentHeight, which without a list counts save_list::kSlots
// rows; Layout sets the range again once the real list is known.
void CSvLdListCtrl::Initialize() {
  // Built once: a parent's initialization reaches it again.
  if ((state & widget_state::kInitialized) != 0) return;
  auto* frame = new frame_widget(this, kSvlFrameImage, 0, 0, kSvlFrameWidth, svl::kHeight);
  // The frame covers the list's area left of the scroll bar, so it hands its events on to let the
  // list see them.
  frame->SetPassEventsToParent(true);
  scrollbar_ = new scrollbar(this, kSvlFrameWidth, 0);
  scrollbar_->Create(svl::kHeight, 0, 0, GetContentHeight());
  // One line step moves the list by one whole row, 109 pixels.
  scrollbar_->line_step = svl::kRowHeight;
  scrollbar_->SetRange(0, GetContentHeight(), svl::kHeight);
  scrollbar_->sig_changed.Connect([this](widget*) { OnScroll(); });
  widget::Initialize();
}

// The full width, but 4 pixels less at top and bottom: 452 - 8 = 444 pixels high. It keeps
// half-scrolled rows off the frame's edge.
void CSvLdListCtrl::GetClipRect(CRect* out) const {
  if (out == nullptr) return;
  const CPoint at = GetAbsolutePosition();
  out->SetRect(at.x, at.y + svl::kRowInset, at.x + width, at.y + height - svl::kRowInset);
}

void CSvLdListCtrl::OnMouseWheel(const input_event& event) {
  if (scrollbar_ != nullptr) scrollbar_->OnMouseWheel(event);
}

int32_t CSvLdListCtrl::GetRowTotal() const {
  return list_ != nullptr ? list_->RowTotal() : save_list::kSlots;
}

CSaveSlotButton* CSvLdListCtrl::GetRow(int32_t i) const {
  return i >= 0 && i < GetRowCount() ? rows_[std::size_t(i)] : nullptr;
}

// Creates the buttons and appends them to rows_, so it is meant for one call per control. The
// header and position given here are a first setting, which the closing Layout replaces according
// to the scroll offset.
void CSvLdListCtrl::SetRows(const SaveList* list, int32_t selectedRow, bool loadMode) {
  list_ = list;
  selectedRow_ = selectedRow;
  // (452 + 109 - 9) / 109 = 552 / 109 = 5 buttons. Four rows fill 436 of the 452 pixels, and the
  // fifth shows in what is left and while a row is partly scrolled off.
  const int32_t count = (svl::kHeight + svl::kRowHeight - 9) / svl::kRowHeight;
  for (int32_t i = 0; i < count; ++i) {
    const CSaveHeader* header = list != nullptr ? list->rowHeaders[std::size_t(i)] : nullptr;
    auto* row =
        new CSaveSlotButton(this, loadMode ? save_row::kLoadMode : 0, header, svl::kRowInset,
                            i * svl::kRowHeight + svl::kRowInset, i, i == selectedRow);
    row->SetAutosaveNumbering(list != nullptr && list->autosaveListed);
    row->SetPassEventsToParent(true);
    row->SetClip(true);
    row->Initialize();
    rows_.push_back(row);
  }
  Layout(selectedRow);
}

// Relies on firstRow_ being scrollOffset_ / 109, which is why both are always updated together
// before the call. At offset 250 the first row is 2 and the remainder 32: button 0 shows row 2 at
// y 0 - 32 + 4 = -28, button 1 shows row 3 at y 81.
void CSvLdListCtrl::Layout(int32_t selectedRow) {
  selectedRow_ = selectedRow;
  const bool autosave = list_ != nullptr && list_->autosaveListed;
  for (int32_t i = 0; i < GetRowCount(); ++i) {
    CSaveSlotButton* row = rows_[std::size_t(i)];
    row->MoveTo(svl::kRowInset,
                i * svl::kRowHeight - scrollOffset_ % svl::kRowHeight + svl::kRowInset);
    // From here on the row number in the list counts, not the button number; the selection is
    // compared with it too, so the highlight scrolls along with its save.
    const int32_t r = i + firstRow_;
    row->SetSlotIndex(r);
    row->SetMarked(r == selectedRow);
    row->SetAutosaveNumbering(autosave);
    // Buttons past the last row get no header; the bound is tested before rowHeaders is read.
    row->SetHeader(list_ != nullptr && r < GetRowTotal() ? list_->rowHeaders[std::size_t(r)]
                                                         : nullptr);
  }
  // The number of rows may differ from the one the bar was created with. Before Initialize there
  // is no bar yet.
  if (scrollbar_ != nullptr) scrollbar_->SetRange(0, GetContentHeight(), svl::kHeight);
}

void CSvLdListCtrl::OnScroll() {
  const int32_t offset = scrollbar_ != nullptr ? scrollbar_->GetPosition() : 0;
  // A signal that brings no new offset ends here, which spares a layout and a hover refresh.
  if (offset == scrollOffset_) return;
  scrollOffset_ = offset;
  firstRow_ = scrollOffset_ / svl::kRowHeight;
  Layout(selectedRow_);
  // The detail panel follows the row now under the pointer.
  RefreshHoveredWidget();
}

// Needs the scroll bar, so it belongs after Initialize: without one, or without a selection,
// Layout(-1) also stores -1 as the selected row.
void CSvLdListCtrl::ScrollToSelection() {
  if (selectedRow_ < 0 || scrollbar_ == nullptr) {
    Layout(-1);
    return;
  }
  scrollbar_->ScrollTo(selectedRow_ * svl::kRowHeight);
  // The position is read back, not computed, because the bar may stop short of the request. Row 3
  // asks for 327 pixels, but a short list cannot scroll that far.
  scrollOffset_ = scrollbar_->GetPosition();
  firstRow_ = scrollOffset_ / svl::kRowHeight;
  Layout(selectedRow_);
}

// ---- the detail panel ----------------------------------------------------------------------

CSvLdInfoPanel::CSvLdInfoPanel(widget* parentWidget, int32_t px, int32_t py)
    : widget(parentWidget, px, py, svl::kInfoWidth, svl::kInfoHeight, 1) {}

void CSvLdInfoPanel::Initialize() {
  // Built once: a parent's initialization reaches it again.
  if ((state & widget_state::kInitialized) != 0) return;
  parts_ = new part_widget(this, 0, 0, width, height);
  // The decoration spans the whole panel, so it is taken out of input handling.
  parts_->state &= ~widget_state::kInput;
  const CPoint portraitAt = kInfoPortraitRect.TopLeft();
  parts_->AddPart(new frame_element(kInfoPortraitFrame, kInfoPortraitRect.Width(),
                                    kInfoPortraitRect.Height(), false),
                  &portraitAt, true, true);
  // Starts without a picture (-1); SetEntry supplies the face. It has to stay the second part
  // added, see kInfoPortraitPart.
  parts_->AddPart(new styled_image_element(-1, kInfoPortraitStyle), &portraitAt, false, true);
  auto* rule = new image_element(kInfoRuleImage);
  rule->SetWidth(kInfoRuleWidth);
  parts_->AddPart(rule, &kInfoRuleAt, true, true);
  name_ = new CIconTextBox(this, kInfoNameRect.x, kInfoNameRect.y, kInfoNameRect.width,
                           kInfoNameRect.height, kInfoOneLineFlags, -1, "");
  name_->SetBoxEnabled(false);
  for (int32_t i = 0; i < svl::kInfoFields; ++i) {
    // The last layout value is 1 for a rectangle taller than a standard row, and 0 otherwise.
    const InfoField& f = kInfoFields[i];
    fields_[std::size_t(i)] = new CInfoRowWidget(
        this, {f.rect.x, f.rect.y, kInfoCaptionWidth, f.label, f.rect.width - kInfoCaptionWidth, 0,
               1, f.rect.height > CInfoRowWidget::kHeight ? 1 : 0});
  }
  widget::Initialize();
}

// A refused save is treated as null from the start, so GetEntry returns null for it as well.
// Before Initialize just the pointer is kept, and Initialize does not fill the rows from it.
void CSvLdInfoPanel::SetEntry(const CSaveHeader* header) {
  // Of a save this program cannot load nothing is known but its reason, which its row shows.
  if (header != nullptr && !header->refusal.empty()) header = nullptr;
  entry_ = header;
  if (parts_ == nullptr) return;
  // The text from InfoFieldText is a temporary whose c_str() is valid until this call ends.
  for (int32_t i = 0; i < svl::kInfoFields; ++i)
    fields_[std::size_t(i)]->SetValueText(
        header != nullptr ? InfoFieldText(*header, kInfoFields[i]).c_str() : "");
  parts_->SetPartVisible(kInfoPortraitPart, header != nullptr);
  name_->SetBoxEnabled(header != nullptr);
  // Clearing stops here: the rows are blank by now, and the portrait and name are switched off
  // rather than emptied.
  if (header == nullptr) return;
  // The cast holds as long as part 1 is the styled image added in Initialize.
  static_cast<image_element*>(parts_->GetPart(kInfoPortraitPart))
      ->SetImage(SaveLeaderPortrait(header->leaderFace, kInfoPortraitSize));
  std::string wrapped;
  // The line count picks the box's layout: a name that fits 140 pixels at size 18 stays on one
  // line, a longer one gets the two-line flags.
  const int32_t lines =
      WrapText(FieldText(header->leaderName).c_str(), wrapped, kInfoNameWrap, kInfoNameTextSize);
  name_->SetText(wrapped);
  name_->SetTextFlags(lines > 1 ? kInfoTwoLineFlags : kInfoOneLineFlags);
  // 255 stands for no crest and gives icon -1; a crest number such as 12 gives kCrestPictureBase +
  // 12.
  name_->SetIconImage(header->playerCrest != 255 ? kCrestPictureBase + header->playerCrest : -1);
}
