// The row of the save and load screens: CSaveSlotButton (also CSaveRowButton), a 452 x 109
// start-up button that shows one save slot from its header (the save's real time, the years
// played, the lord's name with the clan's crest and his portrait, the game date, the
// scenario's title and the row's number, or the autosave's mark), drawn with the one
// save-row skin; CIconTextBox, the text box with an optional icon that carries the name.
#pragma once

#include <cstdint>

#include "game/screens/hud/widgets/image_button_skins.h"
#include "game/screens/startup/startup_widgets.h"
#include "game/ui/controls/text_widget.h"

class CSaveHeader;
class framed_text_widget;
class part_widget;

namespace save_row {
inline constexpr int32_t kWidth = 452;
inline constexpr int32_t kHeight = 109;
inline constexpr std::array<int32_t, 4> kImages = {31478, 31479, 31480, 31481};
// Mode 1 (the load screen): a row without a save is inactive.
inline constexpr int32_t kLoadMode = 1;
inline constexpr int32_t kHoverSound = 57;
// The parts of the row.
inline constexpr int32_t kPortraitFramePart = 0;
inline constexpr int32_t kPortraitPart = 1;
inline constexpr int32_t kStatePart = 2;
inline constexpr int32_t kMarkerPart = 3;
inline constexpr int32_t kAutosaveMarkPart = 4;
inline constexpr int32_t kAutosaveBadgePart = 5;
inline constexpr int32_t kPartCount = 6;
// The state part's pictures: a save made on the strategy screen, and any other.
inline constexpr int32_t kStrategyScreenImage = 31704;
inline constexpr int32_t kOtherScreenImage = 31706;
inline constexpr int32_t kNameWrapWidth = 140;
inline constexpr int32_t kNameTextSize = 18;
inline constexpr uint32_t kOneLineNameFlags = 1;
inline constexpr uint32_t kTwoLineNameFlags = 0x800;
}  // namespace save_row

// The picture of a save's leader at a portrait size: his face's, else the default face's.
int32_t SaveLeaderPortrait(int16_t face, int32_t size);

// A text box with an optional icon before the text.
class CIconTextBox final : public text_widget {
 public:
  CIconTextBox(widget* parent, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t flags,
               int32_t colour, const char* text);

  // -1: no icon. The icon stands at the box's left and the text in the rest of the box, so
  // that a name as wide as the box is not drawn over it.
  void SetIconImage(int32_t imageId);
  int32_t GetIconImage() const { return icon_; }
  void SetBoxEnabled(bool on);
  bool IsBoxEnabled() const { return enabled_; }

 private:
  // The box as made: the text's place and size without an icon.
  CRect box_;
  int32_t icon_ = -1;
  bool enabled_ = true;
};

// A caption and its value over a three-part bar (images 29074..29076), each text in its own
// rectangle of the bar (the caption-and-value label of the save rows): the row's years played
// ("Played" and the years, side by side at the bar's right) and its save time (no caption).
class CSaveRowLabel final : public widget {
 public:
  struct Layout {
    layout_rect bar;
    const char* caption;
    layout_rect captionRect;
    layout_rect valueRect;
    uint32_t valueFlags;
  };
  CSaveRowLabel(widget* parent, const Layout& layout);
  void Initialize() override;
  void SetValueText(const char* text);
  framed_text_widget* GetCaptionLabel() const { return caption_; }
  framed_text_widget* GetValueLabel() const { return value_; }

 private:
  Layout layout_;
  framed_text_widget* caption_ = nullptr;
  framed_text_widget* value_ = nullptr;
};

// The save rows' skin: the standard rule, attached by the rows themselves (it accepts no
// other button).
class CSaveRowSkin final : public game_button_skin {
 public:
  int32_t GetPriority() const override { return -5; }
  bool Accepts(const image_button&) const override { return false; }
  void Update(image_button& button) override;
};
CSaveRowSkin& GetSaveRowSkin();

class CSaveSlotButton final : public CStartupButton {
 public:
  // header may be null (an empty slot); it is not owned.
  CSaveSlotButton(widget* parent, int32_t mode, const CSaveHeader* header, int32_t x, int32_t y,
                  int32_t slotIndex, bool marked);

  void Initialize() override;
  void SetHeader(const CSaveHeader* header);
  void SetSlotIndex(int32_t index) { slotIndex_ = index; }
  void SetMarked(bool marked) { marked_ = marked; }
  // Whether the list shows the autosave in row 0 (the rows are then numbered from 0).
  void SetAutosaveNumbering(bool on) { autosaveNumbering_ = on; }
  void Refresh() override;

  int32_t GetSlotIndex() const { return slotIndex_; }
  const CSaveHeader* GetHeader() const { return header_; }
  bool IsMarked() const { return marked_; }
  part_widget* Parts() const { return parts_; }
  CIconTextBox* NameBox() const { return nameBox_; }
  CSaveRowLabel* PlayedLabel() const { return playedLabel_; }
  CSaveRowLabel* TimeLabel() const { return timeLabel_; }
  framed_text_widget* TitleText() const { return titleText_; }
  framed_text_widget* DateText() const { return dateText_; }
  framed_text_widget* NumberText() const { return numberText_; }

 private:
  int32_t mode_ = 0;
  bool marked_ = false;
  bool autosaveNumbering_ = false;
  int32_t slotIndex_ = 0;
  const CSaveHeader* header_ = nullptr;
  part_widget* parts_ = nullptr;
  CIconTextBox* nameBox_ = nullptr;
  CSaveRowLabel* playedLabel_ = nullptr;
  CSaveRowLabel* timeLabel_ = nullptr;
  framed_text_widget* titleText_ = nullptr;
  framed_text_widget* dateText_ = nullptr;
  framed_text_widget* numberText_ = nullptr;
};

using CSaveRowButton = CSaveSlotButton;
