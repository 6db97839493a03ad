// The pieces the officer editor's dialogs share: the top banner with its title plate and one
// guide message (CBushouEditGuidePanel, also the header bar CEditDlgHeader), a guide line of
// message ids, the store's two usage counts (CEditStoreUsage), and the image buttons and
// captions built from the editor's layout tables.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/ui/controls/layout_records.h"

class CBushou;
class CEditBushouStore;
class framed_text_widget;
class frame_widget;
class image_button;
class picture_widget;
class text_widget;
class widget;

namespace bushou_edit {
inline constexpr int32_t kFrameImage = 30168;
inline constexpr int32_t kRuleImage = 30127;
inline constexpr int32_t kFieldPlate = 29074;
inline constexpr int32_t kHeadingPlate = 29059;
inline constexpr int32_t kCountFrame = 29065;
inline constexpr int32_t kHoverSound = 66;
inline constexpr int32_t kBackSound = 37;
inline constexpr int32_t kCancelOption = 43;
inline constexpr std::array<int32_t, 4> kOkImages = {31035, 31036, 31037, 31038};
inline constexpr std::array<int32_t, 4> kBackImages = {31023, 31024, 31025, 31026};
inline constexpr std::array<int32_t, 4> kCancelImages = {31027, 31028, 31029, 31030};
inline constexpr std::array<int32_t, 4> kWideButtonImages = {31565, 31566, 31567, 31568};
inline constexpr std::array<int32_t, 4> kLeftArrowImages = {31690, 31691, 31692, 31693};
inline constexpr std::array<int32_t, 4> kRightArrowImages = {31694, 31695, 31696, 31697};
inline constexpr std::array<int32_t, 4> kPadImages = {31698, 31699, 31700, 31701};
// A held trait's plate and a learnable one's, with the learnable name's text style.
inline constexpr int32_t kHeldTraitPlate = 29432;
inline constexpr int32_t kLearnableTraitPlate = 29435;
inline constexpr int32_t kLearnableStyle = 18;
inline constexpr int32_t kButtonWidth = 104;
inline constexpr int32_t kButtonHeight = 48;
// Caption looks: (size, colour).
inline constexpr label_record kCaptionLook = {"", 12, 19};
inline constexpr label_record kValueLook = {"", 12, 0};
}  // namespace bushou_edit

// The world officer of an id 0..3621, else the store's registered officer of that edit id;
// null for none.
CBushou* FindEditOfficer(const CEditBushouStore* store, int32_t id);
// "Given Family"; empty for none.
std::string EditOfficerName(const CBushou* officer);

// "%4d/%4d".
std::string FormatEditCount(int32_t count, int32_t capacity);
// True when system option 43 lets a right release cancel.
bool IsEditCancelOptionOn();

// An image button of the editor: four pictures (normal, hover, pressed, disabled), a label,
// its index as user value, label offset (0, -2), hover sound 66 and the click sound.
image_button* MakeEditButton(widget* parent, const std::array<int32_t, 4>& images,
                             const char* label, const layout_rect& rect, int32_t index,
                             int32_t clickSound = 35);
// A plate (the three pictures from picture) holding a caption label; the label.
framed_text_widget* MakeEditCaption(widget* parent, int32_t plate, const char* text,
                                    const layout_rect& plateRect, const layout_rect& labelRect,
                                    const label_record& look = bushou_edit::kCaptionLook);

// One guide line showing a message by id: the text changes only when the id does.
class CEditGuideLine {
 public:
  void Build(widget* parent, const layout_rect& rect);
  void Show(int32_t messageId);
  // Shows a text of the caller's (the id becomes the given one).
  void ShowText(int32_t messageId, const std::string& text);
  void Clear();
  int32_t GetShown() const { return shown_; }
  const char* GetText() const;
  text_widget* GetWidget() const { return text_; }

 private:
  text_widget* text_ = nullptr;
  int32_t shown_ = -1;
};

// The editors' top banner: a 1004 x 76 frame at (S / 2 - 502, 46) with its title plate, a
// rule and one guide message at (S / 2 - 484, 95); the message shown is the one last set.
class CBushouEditGuidePanel {
 public:
  CBushouEditGuidePanel(int32_t titleImage, int32_t titleWidth, int32_t titleHeight);

  void Attach(widget* dialog);
  void SetTitle(int32_t titleImage, int32_t titleWidth, int32_t titleHeight);
  void SetMessage(int32_t messageId) { requested_ = messageId; }
  // Every frame: shows the requested message when it changed.
  void Update();
  void Finalize();

  int32_t GetRequested() const { return requested_; }
  const CEditGuideLine& Line() const { return line_; }
  picture_widget* GetTitle() const { return title_; }
  widget* GetFrame() const { return frame_; }

 private:
  int32_t title_image_;
  int32_t title_width_;
  int32_t title_height_;
  int32_t requested_ = -1;
  widget* frame_ = nullptr;
  picture_widget* title_ = nullptr;
  CEditGuideLine line_;
};

using CEditDlgHeader = CBushouEditGuidePanel;

// The two usage counts of the store side by side: "Created Officers" (registered / capacity)
// at (x - 100, y) and "Active Officers" (active / capacity) at (x + 160, y).
class CEditStoreUsage {
 public:
  CEditStoreUsage(const CEditBushouStore* store, int32_t x, int32_t y)
      : store_(store), x_(x), y_(y) {}
  void Build(widget* parent);
  void Refresh();
  const char* GetValue(int32_t row) const;

 private:
  const CEditBushouStore* store_;
  int32_t x_;
  int32_t y_;
  std::array<framed_text_widget*, 2> values_{};
};
