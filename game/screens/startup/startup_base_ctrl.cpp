/*
 * Runs the shared life cycle of a start-up panel: it builds a backdrop and a centred button bar,
 * fades in, waits while shown, fades out and reports the next screen to the scene. The stage is
 * held in state_, and each Update advances it by at most one stage through the overridable OnOpen
 * and OnClose steps, which ask IsRunning whether the fade has ended. Close starts the way out, and
 * OnCloseDone ends it by passing screenId_ to the scene and then calling the owner's callback. The
 * guide bar shares this state, since hover texts are held back while a fade runs.
 */
#include "game/screens/startup/startup_base_ctrl.h"

#include "game/resource/get_msg.h"
#include "game/save/scenario_header.h"
#include "game/screens/startup/startup_scene_link.h"
#include "game/screens/startup/startup_widgets.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/ui_timers.h"
#include "game/ui/core/widget_frame.h"

namespace {

namespace sb = startup_base;
namespace sus = startup_state;

CSize ScreenSize() { return GetUiHost().GetScreenSize(); }

// The bottom buttons of the flag mask, in the order they stand left to right.
struct BarButton {
  uint32_t bit;
  const char* label;  // null: the caption is in the images
  std::array<int32_t, 4> images;
  // Index in the caller's slot array, not a position on screen; the position follows from the
  // table order and the flags set.
  int32_t slot;
  int32_t clickSound;  // -1: the button's default
};
// Several rows share a slot, and when two such bits are set both buttons are built but the later
// row's pointer is the one kept. A mask of 0x40, for example, gives one uncaptioned button in
// kBackSlot with click sound 37.
constexpr std::array kBarButtons = {
    BarButton{0x004, "Next", {31052, 31055, 31058, 31061}, sb::kNextSlot, 35},
    BarButton{0x008, nullptr, {31035, 31036, 31037, 31038}, sb::kForwardSlot, 35},
    BarButton{0x400, nullptr, {31035, 31036, 31037, 31038}, sb::kForwardSlot, 35},
    BarButton{0x010, "Start", {31052, 31055, 31058, 31061}, sb::kForwardSlot, 35},
    BarButton{0x020, nullptr, {31023, 31024, 31025, 31026}, sb::kBackSlot, 37},
    BarButton{0x040, nullptr, {31023, 31024, 31025, 31026}, sb::kBackSlot, 37},
    BarButton{0x080, nullptr, {31031, 31032, 31033, 31034}, sb::kForwardSlot, -1},
    BarButton{0x100, nullptr, {31035, 31036, 31037, 31038}, sb::kForwardSlot, 35},
    BarButton{0x200, nullptr, {31027, 31028, 31029, 31030}, sb::kSecondBackSlot, 37},
};

constexpr uint32_t kBarPushButton = 1;

}  // namespace

// Keeps the design area centred at any resolution: the design's middle point lands on the screen's
// middle. On a screen smaller than the design the offset is negative, so points near the design's
// edge fall outside the screen.
CPoint DesignToScreen(CPoint design) {
  const CSize size = ScreenSize();
  return CPoint(design.x + size.cx / 2 - sb::kDesignWidth / 2,
                design.y + size.cy / 2 - sb::kDesignHeight / 2);
}

// Slots without a matching flag are not written, so the caller must clear the array first, as
// ResetState does. A slotCount above kSlotCount builds nothing and leaves the bar's size alone.
void BuildButtonBar(uint32_t flags, CStartupButton** slots, int32_t slotCount, widget* bar) {
  if (slotCount > sb::kSlotCount) return;
  int32_t x = 0;
  for (const BarButton& row : kBarButtons) {
    if ((flags & row.bit) == 0) continue;
    auto* button = new CStartupButton(row.images, bar, row.label != nullptr ? row.label : "", x, 0,
                                      sb::kButtonWidth, sb::kButtonHeight, kBarPushButton, 0);
    if (row.clickSound >= 0) button->click_sound = row.clickSound;
    button->hit_options |= widget_hit::kRightUpBubbles;
    // A button whose slot lies beyond the caller's array still stands in the bar but cannot be
    // reached through slots.
    if (row.slot < slotCount) slots[row.slot] = button;
    x += sb::kButtonWidth + sb::kButtonGap;
  }
  // Removes the gap after the last button: three buttons take three widths and two gaps. With no
  // button x stays 0 rather than turning negative.
  if (x > 0) x -= sb::kButtonGap;
  if (bar != nullptr) {
    bar->width = x;
    bar->height = sb::kButtonHeight;
    bar->PostUpdate();
  }
}

// Registration here is paired with the destructor's unregistration, so the pump holds the panel
// for exactly its lifetime.
CStartupBaseCtrl::CStartupBaseCtrl(widget* parentWidget, uint32_t buttonFlags)
    : transition_widget(parentWidget, 0, 0, ScreenSize().cx, ScreenSize().cy, 0),
      buttonFlags_(buttonFlags),
      buttonBarY_(DefaultButtonBarY()) {
  ResetState();
  RegisterPumpedWidget(this);
}

CStartupBaseCtrl::~CStartupBaseCtrl() { UnregisterPumpedWidget(this); }

void CStartupBaseCtrl::ResetState() {
  buttons_.fill(nullptr);
  state_ = sus::kClosed;
  timerId_ = -1;
  screenId_ = -1;
  SetPassEventsToParent(true);
  pendingRequest_ = 1;
}

int32_t CStartupBaseCtrl::DefaultButtonBarY() { return ScreenSize().cy - sb::kBarBottomInset; }

// The backdrop and bar exist before the base initialisation runs. Helpers that fall back on
// backdrop_ as parent need this to have happened first.
void CStartupBaseCtrl::Initialize() {
  state |= widget_state::kInput;
  BuildFrame();
  transition_widget::Initialize();
}

void CStartupBaseCtrl::Finalize() {
  transition_widget::Finalize();
  if (timerId_ != -1) {
    KillUiTimer(timerId_);
    timerId_ = -1;
  }
}

void CStartupBaseCtrl::Update() {
  transition_widget::Update();
  StepState();
}

void CStartupBaseCtrl::BuildFrame() {
  const CSize size = ScreenSize();
  backdrop_ = new part_widget(this, 0, 0, size.cx, size.cy);
  backdrop_->SetPassEventsToParent(true);
  backdrop_->state |= widget_state::kInput;
  buttonBar_ = new part_widget(this, 0, 0, 1, 1);
  buttonBar_->state |= widget_state::kInput;
  buttonBar_->SetPassEventsToParent(true);
  BuildButtonBar(buttonFlags_, buttons_.data(), sb::kSlotCount, buttonBar_);
  Layout();
  // The buttons appear when the screen opens.
  SetButtonsDisabled(true);
}

// Needs the bar's final width, so it runs after BuildButtonBar. On a screen 1024 wide, a bar of
// 300 starts at x = (1024 - 300) / 2 = 362.
void CStartupBaseCtrl::Layout() {
  const CSize size = ScreenSize();
  SetSizeAndHome(CSize(size.cx, size.cy));
  width = size.cx;
  height = size.cy;
  if (backdrop_ != nullptr)
    backdrop_->MoveToScreenPosition(
        CPoint((size.cx - sb::kContentWidth) / 2, (size.cy - sb::kContentHeight) / 2));
  if (buttonBar_ != nullptr)
    buttonBar_->MoveToScreenPosition(CPoint((size.cx - buttonBar_->width) / 2, buttonBarY_));
}

// Takes one stage per call, so a state set by a handler is acted on at the next call. States
// without a case, such as kShown and kClosed, are resting states that only Open or Close leaves.
void CStartupBaseCtrl::StepState() {
  switch (state_) {
    case sus::kOpenRequested:
      OnOpenStart();
      return;
    case sus::kFadingIn:
      OnOpenWait();
      return;
    case sus::kOpened:
      OnOpenDone();
      return;
    case sus::kCloseRequested:
      OnCloseStart();
      return;
    case sus::kFadingOut:
      OnCloseWait();
      return;
    case sus::kFadedOut:
      OnCloseHide();
      return;
    case sus::kCloseDone:
      OnCloseDone();
      return;
    default:
      return;
  }
}

// Reaches direct children only and overwrites their flag. A direct child that had switched its
// input off gets it back when opening or closing completes, while widgets under the backdrop keep
// their own setting.
void CStartupBaseCtrl::SetChildrenInput(bool on) {
  for (widget* child = FirstChild(); child != nullptr; child = child->NextSibling()) {
    if (on)
      child->state |= widget_state::kInput;
    else
      child->state &= ~widget_state::kInput;
  }
}

void CStartupBaseCtrl::SetButtonsDisabled(bool disabled) {
  for (CStartupButton* button : buttons_)
    if (button != nullptr) button->SetDisabled(disabled);
}

// kCloseDone is not counted, which is why FinishTransition tests for it separately.
bool CStartupBaseCtrl::IsClosing() const {
  return state_ == sus::kCloseRequested || state_ == sus::kFadingOut || state_ == sus::kFadedOut;
}

bool CStartupBaseCtrl::IsShowing() const {
  return (state & widget_state::kInitialized) != 0 &&
         (state & (widget_state::kFinalized | widget_state::kHidden)) == 0;
}

void CStartupBaseCtrl::SetButtonsActive(bool active) {
  for (CStartupButton* button : buttons_) {
    if (button == nullptr) continue;
    button->SetEnabled(active);
    button->state |= widget_state::kLayoutPending;
  }
}

// Refused during a close. With animation the state stays at kFadingIn and Update completes the
// opening; without it the remaining steps run here, and the panel is in kShown on return.
void CStartupBaseCtrl::Open(bool animate) {
  if (IsClosing()) return;
  // While this is set, OnGuideEnter records the hovered widget but writes no text; OnOpenDone
  // shows the text instead.
  opening_ = 1;
  OnOpenStart();
  if (animate) {
    StartTransition(transition_kind::kFadeIn, 0, -1);
  } else {
    OnOpenWait();
    OnOpenDone();
  }
  SetDisabled(false);
  opening_ = 0;
}

void CStartupBaseCtrl::Deactivate() {
  SetDisabled(true);
  if (timerId_ != -1) {
    KillUiTimer(timerId_);
    timerId_ = -1;
  }
}

// Returns 1 when the close begins and 0 when one is already under way, in which case no sound
// plays and the fade is not restarted.
int32_t CStartupBaseCtrl::Close(bool playSound) {
  if (IsClosing()) return 0;
  if (playSound) GetUiHost().PlaySe(sb::kCloseSound, 0, 3);
  BeginClose();
  return 1;
}

void CStartupBaseCtrl::BeginClose() {
  StartTransition(transition_kind::kFadeOut, 0, -1);
  if (guideBar_ != nullptr) guideBar_->SetText("", -1);
  // Keeps the children from taking input during the fade; OnCloseDone turns it back on so the
  // panel can be opened again.
  SetChildrenInput(false);
  OnCloseStart();
}

// Completes a close in one go instead of over several updates: kFadingOut, kFadedOut, kCloseDone,
// then OnCloseDone. After a fade-in neither test holds, and the next Update finishes the opening.
void CStartupBaseCtrl::FinishTransition() {
  transition_widget::FinishTransition();
  while (IsClosing()) {
    const int32_t before = state_;
    StepState();
    // OnCloseWait leaves the state alone while a transition runs, so without this exit the loop
    // would never end.
    if (state_ == before) break;
  }
  if (state_ == sus::kCloseDone) OnCloseDone();
}

void CStartupBaseCtrl::OnOpenStart() {
  SetButtonsActive(true);
  state_ = sus::kFadingIn;
}

void CStartupBaseCtrl::OnOpenWait() {
  if (!IsRunning()) state_ = sus::kOpened;
}

void CStartupBaseCtrl::OnOpenDone() {
  SetButtonsDisabled(false);
  SetChildrenInput(true);
  state_ = sus::kShown;
  if (guideBar_ == nullptr) return;
  // The pointer may have entered a widget during the fade, so its hint takes precedence over the
  // default text.
  const char* hovered =
      hoveredWidget_ != nullptr ? hoveredWidget_->GetHint() : defaultGuideText_.c_str();
  guideBar_->SetText(hovered != nullptr ? hovered : "", 0);
}

void CStartupBaseCtrl::OnCloseStart() {
  SetButtonsActive(false);
  SetButtonsDisabled(false);
  state_ = sus::kFadingOut;
}

void CStartupBaseCtrl::OnCloseWait() {
  if (!IsRunning()) state_ = sus::kFadedOut;
}

void CStartupBaseCtrl::OnCloseHide() {
  SetButtonsDisabled(true);
  state_ = sus::kCloseDone;
}

// An override that chooses the next screen must set screenId_ before calling this. The state is
// already kClosed when the scene and the callback run, so they see a closed panel, and the
// callback comes last because nothing here touches the panel after it.
void CStartupBaseCtrl::OnCloseDone() {
  Deactivate();
  SetChildrenInput(true);
  state_ = sus::kClosed;
  NotifyStartupStep();
  if (closedCallback_ != nullptr) closedCallback_(closedContext_, this);
}

// Does nothing without a running set-up scene. If no screen id was set, the value passed is the -1
// from ResetState.
void CStartupBaseCtrl::NotifyStartupStep() {
  if (INewGameSetupScene* scene = GetNewGameSetupScene();
      scene != nullptr && scene->IsRunningScene())
    scene->SetStep(screenId_);
}

void CStartupBaseCtrl::OnGuideEnter(widget* hovered) {
  if (guideBar_ == nullptr) return;
  // Recorded before the fade test, so OnOpenDone can still show this widget's hint.
  hoveredWidget_ = hovered;
  if (IsRunning() || opening_ != 0) return;
  const char* text = hovered != nullptr ? hovered->GetHint() : nullptr;
  guideBar_->SetText(text != nullptr ? text : "", 0);
}

void CStartupBaseCtrl::OnGuideLeave(widget*) {
  if (guideBar_ == nullptr) return;
  hoveredWidget_ = nullptr;
  if (IsRunning()) return;
  guideBar_->SetText(defaultGuideText_.c_str(), 0);
}

// The bar starts blank; the default text first appears when opening completes or the pointer
// leaves a widget. A null parent means the backdrop.
void CStartupBaseCtrl::CreateGuideBar(int32_t px, int32_t py, const char* defaultText,
                                      widget* parentWidget) {
  widget* under = parentWidget != nullptr ? parentWidget : backdrop_;
  guideBar_ = new CStartupGuideBar(under, guide_bar::kPlainMode);
  // The bar's place is its parent's point.
  const CPoint at(px, py);
  guideBar_->ShowAt(&at);
  guideBar_->SetText("", -1);
  defaultGuideText_ = defaultText != nullptr ? defaultText : "";
}

// A message id of -1 stands for an empty text.
void CStartupBaseCtrl::AttachGuideTexts(button_widget* button, int32_t activeMsg,
                                        int32_t inactiveMsg) {
  const std::string active = activeMsg != -1 ? GetMsg(activeMsg) : "";
  const std::string inactive = inactiveMsg != -1 ? GetMsg(inactiveMsg) : "";
  AttachGuideTextStrings(button, active.c_str(), inactive.c_str());
}

void CStartupBaseCtrl::AttachGuideTextStrings(button_widget* button, const char* active,
                                              const char* inactive) {
  if (button == nullptr) return;
  ShowGuideOnHover(button);
  button->SetGuideTexts(active, inactive);
}

// The handlers capture this panel, so the button must not signal after the panel is destroyed. The
// button must not be null.
void CStartupBaseCtrl::ShowGuideOnHover(button_widget* button) {
  button->sig_enter.Connect([this](widget* w) { OnGuideEnter(w); });
  button->sig_leave.Connect([this](widget* w) { OnGuideLeave(w); });
}

void CStartupBaseCtrl::SetGuideBarWidth(int32_t w) {
  if (guideBar_ == nullptr) return;
  guideBar_->CentreText();
  guideBar_->SetTextBoxWidth(w);
}

void CStartupBaseCtrl::MoveBackdropTo(CPoint design) {
  if (backdrop_ != nullptr) backdrop_->MoveToScreenPosition(DesignToScreen(design));
}

frame_widget* CStartupBaseCtrl::CreateFramePanel(const CRect& rect, widget* parentWidget) {
  widget* under = parentWidget != nullptr ? parentWidget : backdrop_;
  auto* frame = new frame_widget(under, sb::kFramePanelImage, rect.left, rect.top, rect.Width(),
                                 rect.Height());
  frame->state &= ~widget_state::kInput;
  return frame;
}

// Returns only the label; the frame is left to its parent. With a null parent no frame is made,
// just the label.
framed_text_widget* CreateTitledFrame(widget* parentWidget, const char* text, const CRect& rect,
                                      uint32_t textFlags) {
  if (parentWidget != nullptr) {
    auto* frame = new frame_widget(parentWidget, sb::kTitledFrameImage, rect.left, rect.top,
                                   rect.Width(), rect.Height());
    frame->SetPassEventsToParent(true);
  }
  framed_text_widget* label =
      CreateTextLabel(parentWidget, label_record{text, textFlags, sb::kTitledTextColour},
                      {rect.left, rect.top, rect.Width(), rect.Height()});
  label->SetTextStyle(sb::kTitledTextStyle);
  label->state &= ~widget_state::kInput;
  return label;
}

// Without a set-up scene the destination keeps whatever the caller put in it.
void GetScenarioInfo(CScenarioHeader& destination, int32_t scenario) {
  if (const INewGameSetupScene* scene = GetNewGameSetupScene())
    scene->FindScenarioInfo(destination, scenario);
}

// Outside the set-up scene this yields the start year of a default-constructed header.
int32_t GetScenarioStartYear(int32_t scenario) {
  CScenarioHeader header;
  GetScenarioInfo(header, scenario);
  return header.startYear;
}
