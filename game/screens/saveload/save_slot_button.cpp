/*
 * Builds a save row once from child widgets and a layer of picture parts, then refills it from its
 * header. Initialize creates the children, lets the base initialization build the labels' inner
 * texts and then calls Refresh, which picks one of three appearances: a refused save, a loadable
 * save or an empty slot. Refresh also reads the mark, the slot index and the autosave numbering;
 * their setters only store the value, while SetHeader refreshes at once, so set them first. The
 * header is borrowed and must outlive the row's use of it.
 */
#include "game/screens/saveload/save_slot_button.h"

#include <array>
#include <string>

#include "game/resource/wrap_text.h"
#include "game/save/save_header.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/elements/frame_element.h"
#include "game/ui/elements/image_element.h"
#include "game/ui/elements/styled_image_element.h"
#include "game/world/officers/kao_picture.h"

namespace {

namespace srow = save_row;

// The portrait's frame, its first picture and style, and the face shown for a leader without
// a picture.
constexpr int32_t kRowPortraitFrame = 29296;
constexpr CSize kRowPortraitFrameSize{102, 60};
constexpr int32_t kRowPortraitPlaceholder = 7049;
constexpr int32_t kRowPortraitStyle = 9;
constexpr int32_t kRowDefaultFace = 8000;
constexpr int32_t kRowPortraitSize = 2;
constexpr int32_t kRowTextColour = 35;

struct RowPart {
  int32_t image;
  CPoint at;
  bool visible;
};
// Parts 2..5: the state mark, the marker, the autosave's mark and badge.
constexpr RowPart kRowImageParts[] = {
    {31706, {343, 69}, true},
    {31705, {395, 69}, true},
    {31703, {11, 10}, false},
    {31702, {335, 69}, false},
};
constexpr CPoint kRowPortraitAt{44, 10};

// The years played: "Played" and its value right-aligned after it; the save time, centred.
constexpr CSaveRowLabel::Layout kRowPlayedLayout{
    {173, 38, 270, 24}, "Played", {110, 2, 80, 20}, {198, 2, 50, 20}, 2};
// The inner rectangles count from the bar's own corner, not the row's: the value spans 10 to 150
// of the 160 wide bar, and the empty caption has no width.
constexpr CSaveRowLabel::Layout kRowTimeLayout{
    {173, 70, 160, 24}, "", {0, 2, 0, 20}, {10, 2, 140, 20}, 12};
constexpr std::array<int32_t, 3> kRowLabelBar = {29074, 29075, 29076};
constexpr int32_t kRowCaptionStyle = 19;
constexpr int32_t kRowValueStyle = 0;

struct RowText {
  int32_t x, y, width;
  uint32_t flags;
};
constexpr RowText kRowTitleText{173, 10, 160, 1};
// The date lies on the left of the "Played" bar: it spans x 181 to 261, and the caption starts at
// 173 + 110 = 283.
constexpr RowText kRowDateText{181, 41, 80, 12};
constexpr RowText kRowNumberText{13, 12, 20, 12};
constexpr int32_t kRowTextHeight = 20;
// Ends at x 168, just before the bars and the title, which start at 173.
constexpr layout_rect kRowNameBox{8, 72, 160, 20};
// The room between the name box's icon and its text.
constexpr int32_t kIconTextGap = 2;

framed_text_widget* MakeRowText(widget* parent, const RowText& t) {
  return new framed_text_widget(parent, "", t.x, t.y, t.width, kRowTextHeight, t.flags,
                                kRowTextColour, kNoLabelBackground, kNoLabelIcon);
}

// Walks the tree depth first and clips the descendants, not w itself. Widgets added after the walk
// are not reached.
void ClipDescendants(widget& w) {
  for (widget* c = w.FirstChild(); c != nullptr; c = c->NextSibling()) {
    c->SetClip(true);
    ClipDescendants(*c);
  }
}

}  // namespace

// Falls back to the default face at the same size when the lookup answers -1; the fallback's own
// result is returned unchecked.
int32_t SaveLeaderPortrait(int16_t face, int32_t size) {
  const int32_t picture = GetKaoPictureId(face, size);
  return picture != -1 ? picture : GetKaoPictureId(kRowDefaultFace, size);
}

// ---- the caption and value label -------------------------------------------------------------

CSaveRowLabel::CSaveRowLabel(widget* parentWidget, const Layout& layout)
    : widget(parentWidget, layout.bar.x, layout.bar.y, layout.bar.width, layout.bar.height, 1),
      layout_(layout) {}

// value_ is created last, so a non-null value_ means that the bar and both texts exist; a repeated
// call then goes straight to the base initialization.
void CSaveRowLabel::Initialize() {
  if (value_ == nullptr) {
    CreateBarFrameWidget(this, kRowLabelBar[0], kRowLabelBar[1], kRowLabelBar[2], true,
                         {0, 0, layout_.bar.width, layout_.bar.height})
        ->SetPassEventsToParent(true);
    caption_ = CreateTextLabel(this, {layout_.caption, 1, kRowCaptionStyle}, layout_.captionRect);
    value_ = CreateTextLabel(this, {"", layout_.valueFlags, kRowValueStyle}, layout_.valueRect);
    for (framed_text_widget* text : {caption_, value_}) {
      text->SetTextColour(kRowTextColour);
      text->SetPassEventsToParent(true);
    }
  }
  widget::Initialize();
}

// Does nothing before Initialize has made the value text, and the text passed is not kept for
// later.
void CSaveRowLabel::SetValueText(const char* text) {
  if (value_ != nullptr) value_->SetText(text);
}

// ---- the icon text box ---------------------------------------------------------------------

CIconTextBox::CIconTextBox(widget* parentWidget, int32_t px, int32_t py, int32_t w, int32_t h,
                           uint32_t flags, int32_t colour, const char* text)
    : text_widget(parentWidget, text, px, py, w, h, flags, colour < 0 ? kRowTextColour : colour,
                  kNoLabelBackground, kNoLabelIcon),
      box_(px, py, px + w, py + h) {}

void CIconTextBox::SetIconImage(int32_t imageId) {
  if (imageId == icon_) return;
  icon_ = imageId;
  // The label's text stands at its position: the label moves right by the icon's room, and the
  // icon stays at the box's left.
  SetIcon(imageId, nullptr, nullptr);
  // The first SetIcon only makes the icon measurable; the second places it. With a 24 wide icon
  // the room is 26: a box at x 8 moves its label to 34, the offset of -26 puts the icon back at 8,
  // and 160 - 26 = 134 remains for the text. Without an icon the room is 0 and the original box
  // returns. Working from box_, not the current position, keeps repeated changes from adding up.
  const int32_t room = GetIcon() != nullptr ? GetIcon()->GetWidth() + kIconTextGap : 0;
  MoveTo(box_.left + room, box_.top);
  const CPoint iconOffset(-room, 0);
  SetIcon(imageId, &iconOffset, nullptr);
  if (text_elem_) text_elem_->SetBoxSize(float(box_.Width() - room), float(box_.Height()));
  state |= widget_state::kLayoutPending;
}

// Disabling the box hides it.
void CIconTextBox::SetBoxEnabled(bool on) {
  enabled_ = on;
  SetHidden(!on);
}

// ---- the skin ------------------------------------------------------------------------------

void CSaveRowSkin::Update(image_button& button) { GetStandardButtonSkin().Update(button); }

// One skin shared by the rows; being static, it outlives the pointers they hold.
CSaveRowSkin& GetSaveRowSkin() {
  static CSaveRowSkin skin;
  return skin;
}

// ---- the row -------------------------------------------------------------------------------

CSaveSlotButton::CSaveSlotButton(widget* parentWidget, int32_t mode, const CSaveHeader* header,
                                 int32_t px, int32_t py, int32_t slotIndex, bool marked)
    : CStartupButton(srow::kImages, parentWidget, "", px, py, srow::kWidth, srow::kHeight, 1, 0),
      mode_(mode),
      marked_(marked),
      slotIndex_(slotIndex),
      header_(header) {
  // Attached by hand, because Accepts refuses every button and so could never match a row.
  SetSkin(&GetSaveRowSkin());
}

void CSaveSlotButton::Initialize() {
  // Built once: a parent's initialization reaches it again.
  if ((state & widget_state::kInitialized) != 0) return;
  parts_ = new part_widget(this, 0, 0, width, height);
  // The layer covers the whole row, so it gives up input and leaves the pointer to the button.
  parts_->state &= ~widget_state::kInput;
  nameBox_ = new CIconTextBox(this, kRowNameBox.x, kRowNameBox.y, kRowNameBox.width,
                              kRowNameBox.height, srow::kOneLineNameFlags, -1, "");
  // The order of the AddPart calls fixes the part numbers: frame 0, portrait 1, then the table as
  // 2 to 5. The save_row part constants must follow any change here.
  parts_->AddPart(new frame_element(kRowPortraitFrame, kRowPortraitFrameSize.cx,
                                    kRowPortraitFrameSize.cy, false),
                  &kRowPortraitAt, true, true);
  // The placeholder shows until Refresh sets a face or hides the part. Refresh casts this part and
  // the state mark to image_element, so both must remain of that type.
  parts_->AddPart(new styled_image_element(kRowPortraitPlaceholder, kRowPortraitStyle),
                  &kRowPortraitAt, true, true);
  for (const RowPart& part : kRowImageParts)
    parts_->AddPart(new image_element(part.image), &part.at, part.visible, true);
  playedLabel_ = new CSaveRowLabel(this, kRowPlayedLayout);
  timeLabel_ = new CSaveRowLabel(this, kRowTimeLayout);
  titleText_ = MakeRowText(this, kRowTitleText);
  dateText_ = MakeRowText(this, kRowDateText);
  numberText_ = MakeRowText(this, kRowNumberText);
  for (widget* part : std::initializer_list<widget*>{parts_, nameBox_, playedLabel_, timeLabel_,
                                                     titleText_, dateText_, numberText_})
    part->SetPassEventsToParent(true);
  // Must precede the clipping and Refresh: the labels create their texts in their own Initialize,
  // and until then there is nothing to clip and SetValueText has no effect.
  CStartupButton::Initialize();
  // A row at the list's ends shows only its part inside the list.
  ClipDescendants(*this);
  Refresh();
  enter_sound = srow::kHoverSound;
  if (mode_ == srow::kLoadMode && header_ == nullptr) SetEnabled(false);
}

void CSaveSlotButton::SetHeader(const CSaveHeader* header) {
  header_ = header;
  Refresh();
}

// A row can pass from any appearance to any other, so each branch must set again whatever another
// branch hides or disables. Before Initialize the call does nothing.
void CSaveSlotButton::Refresh() {
  if (parts_ == nullptr) return;
  // A save this program cannot load shows its slot taken, with the reason as its title.
  const bool refused = header_ != nullptr && !header_->refusal.empty();
  // Only a save shows what it holds: an empty slot shows no "Played" bar nor time bar.
  playedLabel_->SetHidden(header_ == nullptr || refused);
  timeLabel_->SetHidden(header_ == nullptr || refused);
  if (refused) {
    nameBox_->SetText("");
    nameBox_->SetIconImage(-1);
    nameBox_->SetBoxEnabled(false);
    for (int32_t part : {srow::kPortraitPart, srow::kStatePart, srow::kMarkerPart})
      parts_->SetPartVisible(part, false);
    titleText_->SetHidden(false);
    titleText_->SetText(header_->refusal);
    dateText_->SetHidden(true);
    // Unlike an empty slot, a refused save stays enabled on the load screen too.
    SetEnabled(true);
  } else if (header_ != nullptr) {
    const SaveRowTexts texts = GetSaveRowTexts(*header_);
    timeLabel_->SetValueText(texts.time.c_str());
    playedLabel_->SetValueText(texts.played.c_str());
    nameBox_->SetBoxEnabled(true);
    std::string wrapped;
    // The line count picks the text flags: a name that fits in 140 gets the one-line flags, a
    // longer one that wraps gets the two-line flags.
    const int32_t lines =
        WrapText(texts.name.c_str(), wrapped, srow::kNameWrapWidth, srow::kNameTextSize);
    nameBox_->SetText(wrapped);
    nameBox_->SetTextFlags(lines > 1 ? srow::kTwoLineNameFlags : srow::kOneLineNameFlags);
    parts_->SetPartVisible(srow::kMarkerPart, marked_);
    // A leader face of -1 hides the portrait but leaves its frame; a face that merely lacks a
    // picture gets the default one.
    const bool portrait = header_->leaderFace != -1;
    parts_->SetPartVisible(srow::kPortraitPart, portrait);
    if (portrait)
      static_cast<image_element*>(parts_->GetPart(srow::kPortraitPart))
          ->SetImage(SaveLeaderPortrait(header_->leaderFace, kRowPortraitSize));
    nameBox_->SetIconImage(texts.icon);
    titleText_->SetHidden(false);
    dateText_->SetHidden(false);
    dateText_->SetText(texts.date);
    titleText_->SetText(texts.title);
    auto* stateMark = static_cast<image_element*>(parts_->GetPart(srow::kStatePart));
    const int32_t mark =
        header_->IsStrategyScreen() ? srow::kStrategyScreenImage : srow::kOtherScreenImage;
    if (stateMark->GetImageId() != mark) stateMark->SetImage(mark);
    parts_->SetPartVisible(srow::kStatePart, true);
    SetEnabled(true);
  } else {
    timeLabel_->SetValueText("");
    playedLabel_->SetValueText("");
    nameBox_->SetText("");
    nameBox_->SetIconImage(-1);
    nameBox_->SetBoxEnabled(false);
    for (int32_t part : {srow::kPortraitPart, srow::kStatePart, srow::kMarkerPart})
      parts_->SetPartVisible(part, false);
    titleText_->SetHidden(true);
    dateText_->SetHidden(true);
    // An empty slot can still be clicked on the save screen, where it is a place to save into.
    SetEnabled(mode_ != srow::kLoadMode);
  }
  // With autosave numbering, slot 0 shows the mark and badge in place of a number and slot 3 reads
  // "3"; without it, slot 0 reads "1" and slot 3 reads "4".
  const bool autosaveRow = autosaveNumbering_ && slotIndex_ == 0;
  parts_->SetPartVisible(srow::kAutosaveMarkPart, autosaveRow);
  parts_->SetPartVisible(srow::kAutosaveBadgePart, autosaveRow);
  numberText_->SetHidden(autosaveRow);
  numberText_->SetText(std::to_string(autosaveNumbering_ ? slotIndex_ : slotIndex_ + 1));
  state |= widget_state::kLayoutPending;
  widget::Refresh();
}
