// The contents of the message boxes: the layout rows (box size, body, text and officer plate
// rectangles), the framed and wrapped text of a box (message_body), the officer's face and
// name (officer_plate) and the two together (officer_message_body).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/ui/core/widget.h"

class CBushou;
class frame_widget;
class framed_text_widget;
class officer_name_plate;
class styled_image_element;

struct message_layout_row {
  CSize box;
  CRect body;   // the officer body in the box; empty for the rows without an officer
  CRect text;   // the text in the body
  CRect plate;  // the officer plate in the body; empty without an officer
};

namespace message_row {
inline constexpr int32_t kPlain = 0;
inline constexpr int32_t kQuestion = 1;
inline constexpr int32_t kTallQuestion = 2;
inline constexpr int32_t kOfficerSpeech = 3;
inline constexpr int32_t kOfficerQuestion = 4;
inline constexpr int32_t kTallCorner = 5;
inline constexpr int32_t kCorner = 6;
inline constexpr int32_t kCount = 7;
}  // namespace message_row

// Null outside 0..6.
const message_layout_row* GetMessageLayoutRow(int32_t row);

// The text of every box: wrapped at size 18, text flags 1, style 29.
inline constexpr int32_t kMessageTextSize = 18;
inline constexpr int32_t kMessageTextStyle = 29;
// The frames: the usual one and the one a caller's frame flag selects.
inline constexpr int32_t kMessageFrame = 30168;
inline constexpr int32_t kMessageFrameAlt = 30177;

class message_body : public widget {
 public:
  // The text wrapped to the row's text width; frame selects the second frame image.
  message_body(widget* parent, int32_t row, const CRect& rect, const char* text, bool frame);

  void SetText(const char* text);
  // What the box says, as given (the label shows it wrapped).
  const std::string& GetText() const { return text_; }
  int32_t GetLineCount() const { return line_count_; }
  int32_t GetRow() const { return row_; }
  framed_text_widget* GetLabel() const { return label_; }
  frame_widget* GetFrame() const { return frame_; }

 private:
  int32_t row_;
  int32_t text_width_ = 0;  // the row's text width, which the text is wrapped to
  std::string text_;
  int32_t line_count_ = 0;
  frame_widget* frame_ = nullptr;
  framed_text_widget* label_ = nullptr;
};

// The officer's face and name beside the text of rows 3..6.
class officer_plate : public widget {
 public:
  officer_plate(widget* parent, int32_t row, const CRect& rect);

  // A record that is no officer hides the name plate.
  void SetOfficer(const CBushou* officer);
  officer_name_plate* GetNamePlate() const { return name_plate_; }
  // The face, a part of the name plate.
  styled_image_element* GetFace() const { return face_; }

 private:
  int32_t row_;
  frame_widget* frame_ = nullptr;
  officer_name_plate* name_plate_ = nullptr;
  styled_image_element* face_ = nullptr;
};

class officer_message_body : public widget {
 public:
  // Rows 3..6 make the body and the plate; other rows an empty widget.
  officer_message_body(widget* parent, int32_t row, const CRect& rect, const char* text,
                       const CBushou* officer);

  message_body* GetBody() const { return body_; }
  officer_plate* GetPlate() const { return plate_; }

 private:
  message_body* body_ = nullptr;
  officer_plate* plate_ = nullptr;
};
