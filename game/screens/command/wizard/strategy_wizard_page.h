// CStrategyWizardPage (toolkit type 337): the base of every page a wizard command shows for
// one of its steps (selection lists, confirmation sheets, term settings). A page fades in and
// out with its step, carries a transparent full-size frame child on which derived pages hang
// their draw elements, gets the standard background picture and, when it is lower than 430
// px, a guide line of its own at its top-left corner. Its transition state is its own
// progress marker: 1 when built, 2 or 3 as its work progresses; the wizard reads it to choose
// the bar's buttons.
//
// CStrategyWizardSpeakerPage adds an advisor strip at the top: a frame, an officer's face and
// one line of text (one of six stock lines or any text). It drops guide texts.
//
// CStrategyPageInset (toolkit type 34) is the plain container that lays a page's or a
// panel's contents out inside a 10-px margin.
#pragma once

#include <array>
#include <cstdint>

#include "game/ui/controls/transition_widget.h"

class CBushou;
class CGuideMessageBar;
class part_widget;

namespace strategy_wizard_page {
inline constexpr std::int32_t kTypeId = 337;
inline constexpr std::int32_t kWidth = 788;
inline constexpr std::int32_t kHeight = 410;
inline constexpr std::int32_t kTallHeight = 430;
// Pages lower than this get a guide line and the short background.
inline constexpr std::int32_t kGuideBarHeightLimit = 430;
inline constexpr std::int32_t kShortBackground = 29694;
inline constexpr std::int32_t kTallBackground = 29695;
// Wider pages get no background.
inline constexpr std::int32_t kBackgroundMaxWidth = 788;
// The guide line stands this far inside the page's top-left corner.
inline constexpr std::int32_t kGuideBarX = 8;
inline constexpr std::int32_t kGuideBarY = 10;
// The page's transition states.
inline constexpr std::int32_t kStateBuilt = 1;
inline constexpr std::int32_t kStateNext = 2;
inline constexpr std::int32_t kStateConfirm = 3;

// The speaker strip, relative to the page (short and tall rows).
struct StripElement {
  std::int32_t shortX, shortY, tallX, tallY;
  std::int32_t width, height;
};
inline constexpr StripElement kStripFrame = {14, 16, 14, 10, 688, 56};
inline constexpr StripElement kStripFace = {26, 20, 26, 14, 0, 0};
inline constexpr StripElement kStripSpeech = {90, 22, 90, 16, 600, 44};
inline constexpr std::int32_t kStripFrameImage = 31368;
inline constexpr std::int32_t kFaceStyle = 5;
inline constexpr std::int32_t kFaceSize = 0;
inline constexpr std::uint32_t kSpeechFlags = 1;
inline constexpr std::int32_t kSpeechColour = 35;
inline constexpr std::int32_t kSpeechStyle = 29;
inline constexpr std::int32_t kSpeechWrapWidth = 600;
inline constexpr std::int32_t kSpeechFontSize = 18;
// The frame's parts on a speaker page (after the background).
inline constexpr std::int32_t kFacePart = 2;
inline constexpr std::int32_t kSpeechPart = 3;
// The stock lines 0..5 are messages 15802..15807.
inline constexpr std::int32_t kFirstStockLine = 15802;
inline constexpr std::int32_t kStockLineCount = 6;

// The centred 788-px page column and a page of that height centred vertically.
std::int32_t CentredPageX();
std::int32_t CentredPageY(std::int32_t height);
}  // namespace strategy_wizard_page

class CStrategyWizardPage : public transition_widget {
 public:
  CStrategyWizardPage(widget* parent, std::int32_t x, std::int32_t y, std::int32_t width,
                      std::int32_t height);
  ~CStrategyWizardPage() override;

  int32_t GetTypeId() const override { return strategy_wizard_page::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == strategy_wizard_page::kTypeId || transition_widget::IsKindOf(id);
  }
  void Initialize() override;
  void Finalize() override;

  // The wizard calls it at the end of its bar update, so that pages manage their buttons.
  virtual void RefreshControls() {}
  virtual bool HasBackground() { return true; }
  virtual void SetGuideText(const char* text);
  virtual bool HasGuideBar() const { return guideBar_ != nullptr; }

  std::int32_t GetTransitionState() const { return transitionState_; }
  void SetTransitionState(std::int32_t state) { transitionState_ = state; }
  part_widget* Frame() const { return frame_; }
  CGuideMessageBar* GuideBar() const { return guideBar_; }

 private:
  std::int32_t transitionState_ = strategy_wizard_page::kStateBuilt;
  CGuideMessageBar* guideBar_ = nullptr;
  part_widget* frame_ = nullptr;
};

class CStrategyWizardSpeakerPage : public CStrategyWizardPage {
 public:
  using CStrategyWizardPage::CStrategyWizardPage;

  void Initialize() override;
  void SetGuideText(const char* text) override { static_cast<void>(text); }

  // The officer's face and the text wrapped to 600 px; nothing without an officer.
  void Speak(const CBushou* officer, const char* text);
  // Stock line n (0..5) with the officer and the player clan's lord as its officers.
  void SayStockLine(const CBushou* officer, std::int32_t n);

  // What the strip shows.
  std::int32_t FaceImage() const;
  const char* SpeechText() const;
};

namespace strategy_page_inset {
inline constexpr std::int32_t kTypeId = 34;
inline constexpr std::int32_t kMargin = 10;
}  // namespace strategy_page_inset

class CStrategyPageInset final : public widget {
 public:
  // At (10, 10) inside the parent, (width - 20) x (height - 20), passing events on.
  CStrategyPageInset(widget* parent, std::int32_t width, std::int32_t height);

  int32_t GetTypeId() const override { return strategy_page_inset::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == strategy_page_inset::kTypeId || widget::IsKindOf(id);
  }
};
