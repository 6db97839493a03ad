/*
 * Turns a save header into the strings of a save slot's row, and builds the image buttons and the
 * guide bar of the start-up panels. The button factories take a layout record, hand it to one of
 * the toolkit's makers and pass the result through a shared finishing step, which sets the
 * right-button bubbling and one of two label treatments. Nothing is kept between calls: what a
 * caller gets depends on its arguments alone.
 */
#include "game/screens/startup/startup_widgets.h"

#include <cstdio>

#include "game/resource/text_tables.h"
#include "game/save/save_header.h"
#include "game/ui/controls/widget_factories.h"
#include "game/world/clans/crest_pictures.h"

namespace {

// The crest byte of no clan.
constexpr std::uint8_t kNoCrest = 255;

template <class... Args>
std::string Formatted(const char* format, Args... args) {
  // A longer result is cut to 63 characters and still terminated. The arguments go through
  // unchecked, so they must match the format's specifiers.
  char text[64];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

}  // namespace

SaveRowTexts GetSaveRowTexts(const CSaveHeader& header) {
  SaveRowTexts texts;
  // Element 2 of saveTime is skipped: {2020, 3, x, 7, 9, 5} gives "2020/03/07 09:05".
  texts.time = Formatted("%4d/%02d/%02d %02d:%02d", header.saveTime[0], header.saveTime[1],
                         header.saveTime[3], header.saveTime[4], header.saveTime[5]);
  // No space is put before the word: 12 gives " 12Year".
  texts.played = Formatted("%3d%s", header.yearsPlayed, "Year");
  texts.name = FieldText(header.leaderName);
  texts.title = FieldText(header.scenarioTitle);
  texts.date = Formatted("%s %4d", GetMonthAbbrev(header.gameMonth), header.gameYear);
  // Both tests must pass, else icon keeps its default of -1; a face of -1 hides even a valid
  // crest.
  if (header.leaderFace != -1 && header.playerCrest != kNoCrest)
    texts.icon = kCrestPictureBase + header.playerCrest;
  return texts;
}

CStartupButton::CStartupButton(const std::array<int32_t, 4>& images, widget* parentWidget,
                               const char* label, int32_t px, int32_t py, int32_t w, int32_t h,
                               uint32_t options, int32_t userValue)
    : image_button(parentWidget, label, px, py, w, h, StateImages(images), options, userValue) {}

// For example {10, 11, 12, 13} becomes {10, 11, 12, 13, 11, 13}. It uses no member, so the
// constructor can call it before the base is built.
state_image_ids CStartupButton::StateImages(const std::array<int32_t, 4>& images) {
  // The four fill the toolkit's slots in their order (normal, disabled, hover, lit), the
  // second again in slot 4 and the fourth in the lit-hover slot, as a button record places
  // the same pictures: a picture shows one state wherever the game uses it.
  return {images[0], images[1], images[2], images[3], images[1], images[3]};
}

// The signal is the last step, so nothing here touches the button once its handlers have run.
void CStartupButton::OnRButtonUp(const input_event& event) {
  image_button::OnRButtonUp(event);
  rightClicked(this);
}

CStartupGuideBar::CStartupGuideBar(widget* parentWidget, int32_t mode)
    : CGuideMessageBar(parentWidget, mode) {
  SetTextBoxWidth(startup_widgets::kGuideTextWidth);
  // The start-up panels give their guide one line, between two rules.
  KeepOneLine();
  PlaceText();
}

// Calls widget's move directly, passing over CGuideMessageBar's, and places the text only after
// the bar has its new position.
void CStartupGuideBar::MoveBy(CPoint delta, bool moveSelf) {
  widget::MoveBy(delta, moveSelf);
  PlaceText();
}

void CStartupGuideBar::PlaceText() { CGuideMessageBar::PlaceText(); }

namespace {

// A null button passes straight through, so the factories need no check of their own. The bubbling
// flag is added to the hit options already set.
image_button* FinishStartupButton(image_button* button, bool labelColours) {
  if (button == nullptr) return nullptr;
  button->hit_options |= widget_hit::kRightUpBubbles;
  if (labelColours)
    button->SetTextColours(startup_widgets::kLabelColours);
  else
    button->SetTextOffset(startup_widgets::kLabelOffset);
  return button;
}

}  // namespace

image_button* CreateStartupLabelButton(widget* parent, const button_record_ex& record,
                                       const layout_rect& rect) {
  return FinishStartupButton(CreateImageButton2(parent, record, rect), true);
}

image_button* CreateStartupPlainButton(widget* parent, const button_record_ex& record,
                                       const layout_rect& rect) {
  return FinishStartupButton(CreateImageButton4(parent, record, rect), true);
}

// The two offset factories pass false: the label colours stay as the toolkit's maker left them and
// the label is shifted instead.
image_button* CreateStartupOffsetButton(widget* parent, const button_record& record,
                                        const layout_rect& rect) {
  return FinishStartupButton(CreateImageButton(parent, record, rect), false);
}

image_button* CreateStartupOffsetPlainButton(widget* parent, const button_record& record,
                                             const layout_rect& rect) {
  return FinishStartupButton(CreateImageButton3(parent, record, rect), false);
}

image_button* CreateStartupOffsetPlainButtonAt(const std::array<int32_t, 4>& images, widget* parent,
                                               const char* label, int32_t x, int32_t y,
                                               int32_t width, int32_t height) {
  // The fourth picture goes in twice: images {10, 11, 12, 13} fill the record as 10, 13, 11, 12,
  // 13.
  const button_record record{images[0], images[3], images[1], images[2], images[3], label};
  return CreateStartupOffsetPlainButton(parent, record, {x, y, width, height});
}
