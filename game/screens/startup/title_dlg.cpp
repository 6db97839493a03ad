/*
 * Runs the title as a control that animates and notes how it should end, inside a dialog that acts
 * on it. The control starts its idle timer on the second update after Activate; from then on input
 * raises the proceed flag, and the timer raises the replay flag. The dialog polls both flags in
 * its own Update, fades the black panel in and then ends the modal loop. The logo and its glow are
 * plain elements, not widgets, so the control lays them out and draws them itself.
 */
#include "game/screens/startup/title_dlg.h"

#include <algorithm>

#include "game/core/param_table.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/ui_timers.h"
#include "game/ui/elements/fill_element.h"
#include "game/ui/elements/image_element.h"

namespace {

namespace ts = title_screen;

// The places of the two reference sizes.
struct TitleLayout {
  int32_t referenceWidth;
  int32_t referenceHeight;
  // Used in pixels as it stands; only the y places below are scaled to the screen's height.
  CSize logo;
  int32_t logoY;
  int32_t promptY;
  int32_t footerY;
};
constexpr TitleLayout kWideLayout{1920, 1080, CSize(1552, 600), 188, 860, 979};
constexpr TitleLayout kPlainLayout{1280, 720, CSize(1036, 400), 104, 555, 645};
constexpr int32_t kWideScreenWidth = 1920;
constexpr CSize kPromptSize{320, 32};
constexpr CSize kFooterSize{560, 26};
constexpr uint32_t kBlack = 0xFF000000;

// Only a width of exactly 1920 takes the wide layout: 2560 x 1440 is laid out from the 1280 x 720
// places.
const TitleLayout& LayoutFor(CSize screen) {
  return screen.cx == kWideScreenWidth ? kWideLayout : kPlainLayout;
}

// The glow's phases: waiting, rising, holding, falling, each ending after its time.
constexpr float kGlowPhaseEnd[4] = {2.5f, 1.0f, 1.5f, 1.0f};
// Bounds for one update's share of glow time: after a stall of 500 ms the glow moves on by only
// 133 ms.
constexpr uint32_t kGlowMinStepMs = 1;
constexpr uint32_t kGlowMaxStepMs = 133;

CSize Screen() { return GetUiHost().GetScreenSize(); }

}  // namespace

CSize TitleReferenceSize(CSize screen) {
  const TitleLayout& layout = LayoutFor(screen);
  return CSize(layout.referenceWidth, layout.referenceHeight);
}

// A 1920 x 1080 screen gives x 184, y 188. At 2560 x 1440 the plain layout gives x 762 and y 104 *
// 1440 / 720 = 208. Multiplying before dividing keeps the integer result from collapsing.
CRect TitleLogoRect(CSize screen) {
  const TitleLayout& layout = LayoutFor(screen);
  const int32_t x = (screen.cx - layout.logo.cx) / 2;
  const int32_t y = layout.logoY * screen.cy / layout.referenceHeight;
  return CRect(x, y, x + layout.logo.cx, y + layout.logo.cy);
}

CTitleCtrl::CTitleCtrl(widget* parentWidget)
    : widget(parentWidget, 0, 0, Screen().cx, Screen().cy, 1) {}

CTitleCtrl::~CTitleCtrl() { KillTimer(); }

void CTitleCtrl::Initialize() {
  const CSize screen = Screen();
  const TitleLayout& layout = LayoutFor(screen);
  backgroundPanel_ = new part_widget(this, 0, 0, screen.cx, screen.cy);
  promptPanel_ = new part_widget(this, 0, 0, screen.cx, screen.cy);
  // The backdrop covers the screen, its aspect kept, centred.
  const float scale = std::max(float(screen.cx) / float(layout.referenceWidth),
                               float(screen.cy) / float(layout.referenceHeight));
  // The larger ratio wins, so no edge stays bare and the excess runs off the screen: 1280 x 800
  // gives a scale of 1.11 and a backdrop 1422 wide at x -71.
  const auto bw = int32_t(float(layout.referenceWidth) * scale);
  const auto bh = int32_t(float(layout.referenceHeight) * scale);
  new picture_widget(backgroundPanel_, ts::kBackground, (screen.cx - bw) / 2, (screen.cy - bh) / 2,
                     bw, bh, nullptr);
  const CRect logo = TitleLogoRect(screen);
  // Both elements get the same rectangle, so the glow lies exactly over the logo.
  for (std::unique_ptr<image_element>* element : {&logo_, &logoGlow_}) {
    *element = std::make_unique<image_element>(element == &logo_ ? ts::kLogo : ts::kLogoGlow);
    (*element)->SetPosition(float(logo.left), float(logo.top));
    (*element)->SetWidth(logo.Width());
    (*element)->SetHeight(logo.Height());
  }
  logoGlow_->SetAlpha(0);
  prompt_ = new picture_widget(promptPanel_, ts::kPrompt, (screen.cx - kPromptSize.cx) / 2,
                               layout.promptY * screen.cy / layout.referenceHeight, kPromptSize.cx,
                               kPromptSize.cy, nullptr);
  footer_ = new picture_widget(promptPanel_, ts::kFooter, (screen.cx - kFooterSize.cx) / 2,
                               layout.footerY * screen.cy / layout.referenceHeight, kFooterSize.cx,
                               kFooterSize.cy, nullptr);
  prompt_->SetAlpha(0);
  active_ = 0;
  frames_ = 0;
  activeSince_ = glowClock_ = GetUiHost().NowMs();
  glowTime_ = 0.0f;
  glowPhase_ = 0;
  widget::Initialize();
}

void CTitleCtrl::Finalize() {
  KillTimer();
  logo_.reset();
  logoGlow_.reset();
  widget::Finalize();
}

// Can be called repeatedly, since -1 marks no timer. Clearing the id also makes TakesInput false,
// so stopping the timer closes the title to input.
void CTitleCtrl::KillTimer() {
  if (timerId_ == -1) return;
  KillUiTimer(timerId_);
  timerId_ = -1;
}

// Restarting the count at 0 makes the next updates 1 and 2, and the timer starts on the second.
void CTitleCtrl::Activate() {
  for (widget* panel : {static_cast<widget*>(backgroundPanel_), static_cast<widget*>(promptPanel_),
                        static_cast<widget*>(this)})
    if (panel != nullptr) panel->SetDisabled(false);
  active_ = 1;
  frames_ = 0;
  activeSince_ = GetUiHost().NowMs();
}

void CTitleCtrl::Update() {
  const bool live = (state & widget_state::kInitialized) != 0 &&
                    (state & (widget_state::kFinalized | widget_state::kHidden)) == 0;
  if (!live || active_ == 0) {
    widget::Update();
    return;
  }
  const uint32_t now = GetUiHost().NowMs();
  ++frames_;
  // Until this runs TakesInput is false, so a key or button released earlier is ignored. The
  // parameter counts in units of 10 ms.
  if (frames_ == 2 && timerId_ == -1)
    timerId_ = SetUiTimer(this, ts::kIdleTimerId,
                          uint32_t(GetParam(ParamId::startup_titlelogo_time)) * 10u);
  if (frames_ >= 2 && prompt_ != nullptr) {
    // A triangle wave over one second: alpha 64 at 250 ms, its peak of 128 at 500 ms, and 25 at
    // 900 ms.
    const uint32_t e = (now - activeSince_) % 1000u;
    prompt_->SetAlpha(int32_t(std::min(e, 1000u - e) * 128u / 500u));
  }
  StepGlow(now);
  if (logo_ != nullptr) logo_->Layout(nullptr);
  if (logoGlow_ != nullptr) logoGlow_->Layout(nullptr);
  widget::Update();
}

void CTitleCtrl::StepGlow(uint32_t now) {
  // The unsigned difference stays right when the millisecond clock wraps.
  const uint32_t dt = std::clamp(now - glowClock_, kGlowMinStepMs, kGlowMaxStepMs);
  glowClock_ = now;
  glowTime_ += float(dt) / 1000.0f;
  if (glowTime_ > 1000.0f) glowTime_ = 0.0f;
  float glow = 0.0f;
  switch (glowPhase_) {
    case 1:
      glow = std::clamp(glowTime_, 0.0f, 1.0f);
      break;
    case 2:
      glow = 1.0f;
      break;
    case 3:
      glow = std::clamp(1.0f - glowTime_, 0.0f, 1.0f);
      break;
    default:
      break;
  }
  // Tested after the glow is computed, so the clamps above absorb a small overshoot. The time
  // restarts at 0 and a full round lasts a little over 6 s.
  if (glowTime_ > kGlowPhaseEnd[glowPhase_]) {
    glowPhase_ = (glowPhase_ + 1) % 4;
    glowTime_ = 0.0f;
  }
  // With 0.4 s gone in the falling phase the glow is 0.6 and the alpha 76.
  if (logoGlow_ != nullptr) logoGlow_->SetAlpha(uint8_t(glow * 128.0f));
}

// Calls the panels by hand instead of widget::Draw, so that the logo elements can come between
// them.
void CTitleCtrl::Draw() {
  if ((state & widget_state::kInitialized) == 0 ||
      (state & (widget_state::kFinalized | widget_state::kHidden)) != 0)
    return;
  // The backdrop under the logo, the prompt over it.
  if (backgroundPanel_ != nullptr) backgroundPanel_->Draw();
  if (logo_ != nullptr) logo_->Draw();
  if (logoGlow_ != nullptr) logoGlow_->Draw();
  if (promptPanel_ != nullptr) promptPanel_->Draw();
}

// Only raises a flag for the dialog to find. Stopping the timer makes further input during the
// fade fall through, so the sound plays once; active_ stays set and the title goes on animating.
void CTitleCtrl::OnInput() {
  if (!TakesInput()) return;
  GetUiHost().PlaySe(ts::kInputSound, 0, 3);
  KillTimer();
  proceed_ = 1;
}

// Fires once, as it kills its own timer. With active_ cleared, Update no longer steps the prompt
// and the glow, which keep their last alpha during the fade.
int32_t CTitleCtrl::OnTimer(int32_t id, uint32_t count) {
  if (id == timerId_) {
    active_ = 0;
    frames_ = 0;
    activeSince_ = glowClock_ = GetUiHost().NowMs();
    glowTime_ = 0.0f;
    glowPhase_ = 0;
    KillTimer();
    replay_ = 1;
  }
  return widget::OnTimer(id, count);
}

void CTitleCtrl::OnLButtonUp(const input_event& event) {
  OnInput();
  widget::OnLButtonUp(event);
}

void CTitleCtrl::OnRButtonUp(const input_event& event) {
  OnInput();
  widget::OnRButtonUp(event);
}

void CTitleCtrl::OnKeyUp(const input_event& event) {
  OnInput();
  widget::OnKeyUp(event);
}

CTitleDlg::CTitleDlg() : dialog_base(0, 0, Screen().cx, Screen().cy, false) {}

CTitleDlg::~CTitleDlg() = default;

void CTitleDlg::Initialize() {
  const CSize screen = Screen();
  blackPanel_ = std::make_unique<fill_element>(0.0f, 0.0f, screen.cx, screen.cy, kBlack);
  blackPanel_->SetAlpha(0);
  title_ = new CTitleCtrl(this);
  dialog_base::Initialize();
  // Must follow the control's Initialize, which makes the panels and clears active_, and would
  // undo an earlier call.
  title_->Activate();
}

void CTitleDlg::Finalize() {
  dialog_base::Finalize();
  blackPanel_.reset();
}

// Before the fade the alpha is 0 whatever the times say, and a zero duration counts as complete
// instead of dividing by it. At 133.3 of 250 ms the alpha is 102.
void CTitleDlg::ApplyBlackAlpha() {
  const float f = fadeDuration_ != 0.0f ? fadeTime_ / fadeDuration_ : 1.0f;
  const float shown = fadeState_ == 1 ? f : 0.0f;
  blackAlpha_ = std::min(int32_t(shown * float(ts::kMaxBlackAlpha)), ts::kMaxBlackAlpha);
  if (blackPanel_ != nullptr) {
    blackPanel_->SetAlpha(uint8_t(blackAlpha_));
    blackPanel_->Layout(nullptr);
  }
}

void CTitleDlg::StartFadeOut() {
  fadeTime_ = 0.0f;
  fadeDuration_ = ts::kFadeMs;
  fadeState_ = 1;
  ApplyBlackAlpha();
}

void CTitleDlg::Update() {
  // Advances by a fixed step per update, not by the clock, so the fade ends on the eighth update
  // after it starts. Before that the duration is 0 and holds the time at 0.
  fadeTime_ = std::min(fadeTime_ + ts::kFadeStep, fadeDuration_);
  ApplyBlackAlpha();
  // Tested first because the title's flags stay set and would otherwise restart the fade on every
  // update.
  if (fadeState_ == 1) {
    if (fadeTime_ >= fadeDuration_) modal_window::EndModal();
  } else if (title_ != nullptr && title_->Proceeds()) {
    StartFadeOut();
  } else if (title_ != nullptr && title_->Replays()) {
    StartFadeOut();
    replay_ = 1;
  }
  dialog_base::Update();
}

void CTitleDlg::Draw() {
  dialog_base::Draw();
  // Drawn after the base so that the black covers the title.
  if (blackPanel_ != nullptr && blackAlpha_ > 0) blackPanel_->Draw();
}
