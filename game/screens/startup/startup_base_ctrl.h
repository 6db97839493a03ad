// CStartupBaseCtrl (toolkit type 353): the full-screen base of every start-up screen (the start
// menu, the new-game panels, and the same kind of panel in the save and load, extras and photo
// screens). It gives each screen a screen-sized backdrop whose origin lies on the 1024 x 720
// content area centred on the back buffer, an optional bar of bottom buttons chosen by a flag
// mask, an optional guide bar that shows the hovered button's guide text (or the screen's
// default text), and one open / close sequence of nine states stepped once per frame with a
// 200 ms fade in and out. When the close has ended the screen reports its screen id to the
// start-up scene (when that is the current scene) and calls its closed callback.
//
// Positions of start-up content are given in a 1280 x 720 design space and centred on the back
// buffer by DesignToScreen.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/ui/controls/transition_widget.h"

class CScenarioHeader;
class button_widget;
class CStartupButton;
class CStartupGuideBar;
class frame_widget;
class framed_text_widget;
class part_widget;

namespace startup_base {
inline constexpr int32_t kTypeId = 353;
inline constexpr int32_t kSlotCount = 5;
// The bottom buttons' slots.
inline constexpr int32_t kBackSlot = 1;
inline constexpr int32_t kNextSlot = 2;
inline constexpr int32_t kSecondBackSlot = 3;
inline constexpr int32_t kForwardSlot = 4;
// The bottom buttons' size and gap, and the bar's distance from the screen's bottom.
inline constexpr int32_t kButtonWidth = 104;
inline constexpr int32_t kButtonHeight = 48;
inline constexpr int32_t kButtonGap = 3;
inline constexpr int32_t kBarBottomInset = 138;
// The content area and the design space.
inline constexpr int32_t kContentWidth = 1024;
inline constexpr int32_t kContentHeight = 720;
inline constexpr int32_t kDesignWidth = 1280;
inline constexpr int32_t kDesignHeight = 720;
// The close sound (and Cancel's).
inline constexpr int32_t kCloseSound = 37;
inline constexpr int32_t kFramePanelImage = 30168;
inline constexpr int32_t kTitledFrameImage = 29065;
inline constexpr int32_t kTitledTextColour = 20;
inline constexpr int32_t kTitledTextStyle = 19;
}  // namespace startup_base

// The states of the open / close sequence.
namespace startup_state {
inline constexpr int32_t kClosed = 0;
inline constexpr int32_t kOpenRequested = 1;
inline constexpr int32_t kFadingIn = 2;
inline constexpr int32_t kOpened = 3;
inline constexpr int32_t kShown = 4;
inline constexpr int32_t kCloseRequested = 5;
inline constexpr int32_t kFadingOut = 6;
inline constexpr int32_t kFadedOut = 7;
inline constexpr int32_t kCloseDone = 8;
}  // namespace startup_state

// (x + W/2 - 640, y + H/2 - 360) on the current back buffer, divisions truncating.
CPoint DesignToScreen(CPoint design);

class CStartupBaseCtrl : public transition_widget {
 public:
  using ClosedCallback = void (*)(void* context, CStartupBaseCtrl* screen);

  CStartupBaseCtrl(widget* parent, uint32_t buttonFlags);
  ~CStartupBaseCtrl() override;

  int32_t GetTypeId() const override { return startup_base::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == startup_base::kTypeId || transition_widget::IsKindOf(id);
  }
  void Initialize() override;
  void Finalize() override;
  // The transition's step and the children's update, then the state handler.
  void Update() override;
  // After a display change (the registered widgets' pump).
  void OnPump() override { OnRelayout(); }

  // ---- the screen's own operations
  virtual void OnRelayout() { Layout(); }
  // The start-up screen's view forwards two integers to the showing screen here.
  virtual int32_t OnViewEvent(int32_t, int32_t) { return 0; }
  virtual void OnGuideEnter(widget* hovered);
  virtual void OnGuideLeave(widget* hovered);
  // Sets or clears the active bit of each bottom button.
  virtual void SetButtonsActive(bool active);
  // Opens the screen: with animate, a 200 ms fade in (state 2 until it ends); without,
  // shown (state 4) within the call. Nothing while a close runs.
  virtual void Open(bool animate);
  // Disables the screen and kills its UI timer.
  virtual void Deactivate();
  // Close with sound (also named CancelBase and CloseWithSound).
  virtual void Cancel() { Close(true); }
  // Whether the start-up screen's back (a right click with option 43, Backspace) cancels the
  // screen while it shows although it is none of the start-up screen's panels (a page a scene
  // puts on the start-up screen and connects to its back).
  virtual bool FollowsScreenBack() const { return false; }
  virtual void OnOpenStart();
  virtual void OnOpenWait();
  virtual void OnOpenDone();
  virtual void OnCloseStart();
  virtual void OnCloseWait();
  virtual void OnCloseHide();
  // Deactivates, reports the screen id to the start-up scene, then calls the closed callback.
  virtual void OnCloseDone();
  // A guide bar at (x, y) under the parent (the backdrop for null) with the default text.
  virtual void CreateGuideBar(int32_t x, int32_t y, const char* defaultText, widget* parentWidget);
  // Starts the close sequence (sound 37 when asked): 1, or 0 while a close runs.
  virtual int32_t Close(bool playSound);
  void CancelBase() { Cancel(); }
  void CloseWithSound() { Cancel(); }

  // Ends a running fade at once; a close sequence completes within the call.
  void FinishTransition();
  // The fade out and the close states from state 5 (no sound).
  void BeginClose();
  bool IsClosing() const;
  // Initialized, neither finalized nor disabled.
  bool IsShowing() const;
  void SetScreenId(int32_t id) { screenId_ = id; }
  int32_t GetScreenId() const { return screenId_; }
  // Reports the screen id to the start-up scene when it is the current scene.
  void NotifyStartupStep();
  void SetClosedCallback(ClosedCallback callback, void* context) {
    closedCallback_ = callback;
    closedContext_ = context;
  }
  void SetButtonBarY(int32_t y) { buttonBarY_ = y; }
  static int32_t DefaultButtonBarY();
  // Guide texts by message id (-1: the empty text), shown while the button is active and
  // while it is not (also named SetButtonHelp and SetButtonGuideTexts).
  void AttachGuideTexts(button_widget* button, int32_t activeMsg, int32_t inactiveMsg);
  void AttachGuideTextStrings(button_widget* button, const char* active, const char* inactive);
  // While the pointer rests on the button the guide bar shows the button's hint as it stands
  // then (its disabled text while disabled), and the default text after.
  void ShowGuideOnHover(button_widget* button);
  void SetButtonHelp(button_widget* button, int32_t activeMsg, int32_t inactiveMsg) {
    AttachGuideTexts(button, activeMsg, inactiveMsg);
  }
  void SetButtonGuideTexts(button_widget* button, int32_t activeMsg, int32_t inactiveMsg) {
    AttachGuideTexts(button, activeMsg, inactiveMsg);
  }
  void SetGuideBarWidth(int32_t width);
  // The backdrop at DesignToScreen of the point.
  void MoveBackdropTo(CPoint design);
  // A frame of picture 30168 in the rectangle under the parent (the backdrop for null),
  // without pointer input.
  frame_widget* CreateFramePanel(const CRect& rect, widget* parentWidget);
  void ResetState();

  int32_t GetState() const { return state_; }
  int32_t GetPendingRequest() const { return pendingRequest_; }
  void SetPendingRequest(int32_t value) { pendingRequest_ = value; }
  int32_t GetTimerId() const { return timerId_; }
  void SetTimerId(int32_t id) { timerId_ = id; }
  part_widget* Backdrop() const { return backdrop_; }
  part_widget* ButtonBar() const { return buttonBar_; }
  CStartupButton* Button(int32_t slot) const { return buttons_[std::size_t(slot)]; }
  CStartupGuideBar* GuideBar() const { return guideBar_; }
  const std::string& DefaultGuideText() const { return defaultGuideText_; }

 protected:
  void BuildFrame();
  void Layout();
  void StepState();
  void SetChildrenInput(bool on);
  void SetButtonsDisabled(bool disabled);

  int32_t state_ = startup_state::kClosed;
  int32_t pendingRequest_ = 1;
  int32_t timerId_ = -1;

 private:
  ClosedCallback closedCallback_ = nullptr;
  void* closedContext_ = nullptr;
  part_widget* backdrop_ = nullptr;
  part_widget* buttonBar_ = nullptr;
  std::array<CStartupButton*, startup_base::kSlotCount> buttons_{};
  int32_t screenId_ = -1;
  CStartupGuideBar* guideBar_ = nullptr;
  std::string defaultGuideText_;
  widget* hoveredWidget_ = nullptr;
  int32_t opening_ = 0;
  uint32_t buttonFlags_ = 0;
  int32_t buttonBarY_ = 0;
};

// Builds the bottom buttons of the mask in the slots under the bar, left to right in the
// mask table's order; the bar takes their size. Nothing for more than five slots.
void BuildButtonBar(uint32_t flags, CStartupButton** slots, int32_t slotCount, widget* bar);

// A frame of picture 29065 in the rectangle (when there is a parent), then a label of the text
// in it in colour 20 and style 19 without pointer input; the label (also named AddLabel and
// CreateCaptionCell).
framed_text_widget* CreateTitledFrame(widget* parent, const char* text, const CRect& rect,
                                      uint32_t textFlags);
inline framed_text_widget* AddLabel(widget* parent, const char* text, const CRect& rect,
                                    uint32_t textFlags) {
  return CreateTitledFrame(parent, text, rect, textFlags);
}
inline framed_text_widget* CreateCaptionCell(widget* parent, const char* text, const CRect& rect,
                                             uint32_t textFlags) {
  return CreateTitledFrame(parent, text, rect, textFlags);
}

// The scenario information record of a number from the start-up scene when it is current
// (the number's, else the first); otherwise the destination stays as it was.
void GetScenarioInfo(CScenarioHeader& destination, int32_t scenario);
// That record's start year (0 from an empty record outside the start-up scene).
int32_t GetScenarioStartYear(int32_t scenario);
