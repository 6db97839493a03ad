// message_body, officer_plate, officer_message_body and the layout rows.
#include "game/ui/dialogs/message_body.h"

#include <string>

#include "game/resource/wrap_text.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/dialogs/officer_name_plate.h"
#include "game/ui/elements/styled_image_element.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/world_accessors.h"
#include "game/world/world_record.h"

namespace {

// Builds the inside of a message dialog from a table of fixed layouts: a framed, word-wrapped text
// and, for the officer rows, a plate with face and name beside it. The row number selects the
// rectangles and also whether the plate takes its compact form. An officer_message_body looks up
// its row and creates a message_body and an officer_plate at the places given there. Text and
// officer can be replaced later through SetText and SetOfficer, which refill the existing widgets.
constexpr CRect MessageRect(int32_t px, int32_t py, int32_t w, int32_t h) {
  return CRect(px, py, px + w, py + h);
}

// Indexed directly by the message_row value, so the order must match those constants. Each row
// gives the overall size, then the body, text and plate rectangles; the text rectangle is relative
// to the body. The first three rows have no officer and leave body and plate empty. MessageRect
// takes width and height: 28, 8, 420, 68 becomes the edges 28, 8, 448, 76.
constexpr std::array<message_layout_row, message_row::kCount> kMessageLayoutRows = {{
    {CSize(476, 84), CRect(0, 0, 0, 0), MessageRect(28, 8, 420, 68), CRect(0, 0, 0, 0)},
    {CSize(476, 138), CRect(0, 0, 0, 0), MessageRect(28, 8, 420, 64), CRect(0, 0, 0, 0)},
    {CSize(476, 172), CRect(0, 0, 0, 0), MessageRect(28, 8, 420, 88), CRect(0, 0, 0, 0)},
    {CSize(646, 192), MessageRect(170, 88, 476, 104), MessageRect(28, 8, 420, 88),
     MessageRect(0, 0, 168, 192)},
    {CSize(646, 192), MessageRect(170, 0, 476, 192), MessageRect(28, 21, 420, 88),
     MessageRect(0, 0, 168, 192)},
    {CSize(560, 162), MessageRect(0, 0, 560, 162), MessageRect(132, 8, 420, 88),
     MessageRect(8, 8, 120, 90)},
    {CSize(560, 126), MessageRect(0, 0, 560, 126), MessageRect(132, 8, 420, 88),
     MessageRect(8, 8, 120, 90)},
}};

constexpr uint32_t kMessageTextFlags = 1;
// The plate of the officer rows: a framed face with the name below it, or (the corner rows)
// the compact name under a small face.
constexpr int32_t kPlateFaceStyle = 12;
constexpr int32_t kPlateCompactFaceStyle = 10;
constexpr int32_t kPlateCompactFacePicture = 7049;
constexpr int32_t kPlateFaceVariant = 3;
constexpr int32_t kPlateCompactFaceVariant = 2;
constexpr CPoint kPlateNameAt{4, 148};
constexpr CPoint kPlateCompactNameAt{0, 70};
// The face is attached to the name plate, so its offset is counted from there and lifts it above
// the name: 148 - 144 leaves it 4 px below the top, and in the compact form 70 - 70 leaves 0.
constexpr CPoint kPlateFaceOffset{10, -144};
constexpr CPoint kPlateCompactFaceOffset{0, -70};
// The officer flag whose clear state switches the name to the plate's second style.
constexpr int kPlateNameStyleBit = 58;

bool MessageRowIsCompact(int32_t row) {
  return row == message_row::kTallCorner || row == message_row::kCorner;
}

}  // namespace

const message_layout_row* GetMessageLayoutRow(int32_t row) {
  // A row outside the table answers null, which callers must check unless they have already
  // limited the row.
  if (row < 0 || row >= message_row::kCount) return nullptr;
  return &kMessageLayoutRows[size_t(row)];
}

// ---- message_body --------------------------------------------------------------------------

message_body::message_body(widget* parentWidget, int32_t row, const CRect& rect, const char* text,
                           bool frame)
    : widget(parentWidget, rect.left, rect.top, rect.Width(), rect.Height(), 1), row_(row) {
  SetPassEventsToParent(true);
  frame_ = new frame_widget(this, frame ? kMessageFrameAlt : kMessageFrame, 0, 0, width, height);
  frame_->SetPassEventsToParent(true);
  const message_layout_row* layout = GetMessageLayoutRow(row);
  // With an unknown row the text takes the whole widget area.
  const CRect textRect = layout != nullptr ? layout->text : CRect(0, 0, width, height);
  text_width_ = textRect.Width();
  label_ =
      new framed_text_widget(this, "", textRect.left, textRect.top, textRect.Width(),
                             textRect.Height(), kMessageTextFlags, kMessageTextStyle, kNoLabelIcon);
  // Comes last because SetText wraps to text_width_ and writes into label_; the label itself is
  // created empty.
  SetText(text);
}

void message_body::SetText(const char* text) {
  // The unwrapped text is kept apart from the wrapped copy shown in the label. Null counts as no
  // text: zero lines and an emptied label.
  text_ = text != nullptr ? text : "";
  std::string wrapped;
  // The label's widget is only as wide as its text: the row's text rectangle is the width.
  line_count_ = text != nullptr ? WrapText(text, wrapped, text_width_, kMessageTextSize) : 0;
  label_->SetText(wrapped);
}

// ---- officer_plate -------------------------------------------------------------------------

officer_plate::officer_plate(widget* parentWidget, int32_t row, const CRect& rect)
    : widget(parentWidget, rect.left, rect.top, rect.Width(), rect.Height(), 1), row_(row) {
  SetPassEventsToParent(true);
  const bool compact = MessageRowIsCompact(row);
  // Only the framed form gets a frame; the compact form is just the small face with the name under
  // it.
  if (!compact) {
    frame_ = new frame_widget(this, kMessageFrame, 0, 0, width, height);
    frame_->SetPassEventsToParent(true);
  }
  const CPoint plateAt = compact ? kPlateCompactNameAt : kPlateNameAt;
  name_plate_ =
      new officer_name_plate(this, plateAt.x, plateAt.y, officer_name_plate::kDefaultWidth,
                             officer_name_plate::kDefaultHeight, kMessageTextStyle, -1, "", false);
  // The picture given here is a starting value; SetOfficer puts in the officer's own face.
  face_ = new styled_image_element(compact ? kPlateCompactFacePicture : -1,
                                   compact ? kPlateCompactFaceStyle : kPlateFaceStyle);
  const CPoint faceOffset = compact ? kPlateCompactFaceOffset : kPlateFaceOffset;
  name_plate_->AddPart(face_, &faceOffset, true, true);
  if (compact) name_plate_->SetForm(officer_name_plate::kCompactForm);
}

void officer_plate::SetOfficer(const CBushou* officer) {
  if (!IsValidRecord(officer)) {
    // Hiding the name plate takes the attached face with it, while the frame of the larger form
    // stays. Nothing is read from an invalid record, and the previous officer's values remain in
    // the hidden plate.
    name_plate_->SetHidden(true);
    return;
  }
  const bool compact = MessageRowIsCompact(row_);
  // The face variant must follow the same row test as the constructor, which chose the face style
  // by it.
  face_->SetImage(officer->GetKaoPictureId(compact ? kPlateCompactFaceVariant : kPlateFaceVariant));
  if (!compact) {
    // An officer without a crest shows the player's clan's.
    int32_t crest = officer->GetClanCrestPictureId();
    const bool fallback = crest == -1;
    if (fallback)
      if (const CSeiryoku* player = GetPlayerSeiryoku()) crest = player->GetKamonPictureId(0);
    name_plate_->SetCrestPicture(crest);
    name_plate_->SetFallbackCrest(fallback);
    name_plate_->SetSecondStyle(((officer->flags >> kPlateNameStyleBit) & 1) == 0);
  }
  name_plate_->SetNameText(BushouNameOrNewText(*officer));
  // Shown last, after all values are in, and needed because an earlier invalid officer may have
  // hidden the plate.
  name_plate_->SetHidden(false);
}

// ---- officer_message_body ------------------------------------------------------------------

officer_message_body::officer_message_body(widget* parentWidget, int32_t row, const CRect& rect,
                                           const char* text, const CBushou* officer)
    : widget(parentWidget, rect.left, rect.top, rect.Width(), rect.Height(), 1) {
  SetPassEventsToParent(true);
  // Rows without an officer layout create neither body nor plate, leaving an empty widget. The
  // check also has to keep the row inside the table, because the layout is used below without a
  // null test.
  if (row < message_row::kOfficerSpeech || row > message_row::kCorner) return;
  const message_layout_row* layout = GetMessageLayoutRow(row);
  // The parts are placed by the table's rectangles, relative to this widget; the rect passed in
  // only places and sizes the outer widget.
  body_ = new message_body(this, row, layout->body, text, false);
  plate_ = new officer_plate(this, row, layout->plate);
  plate_->SetOfficer(officer);
}
