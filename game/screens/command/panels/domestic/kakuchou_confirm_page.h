// The pieces of the district expansion command (command 15) that stand beside the district
// change: its confirmation page of step 4 as constructed (the expansion panel fills it in its
// initialisation) and the handler through which its use widget binds its buttons' clicks to
// its own member functions. The step opens as the change's does: the development officer
// question (ConfirmDevelopmentOfficers) first, the officer step again on a no.
#pragma once

#include <array>
#include <cstdint>

#include "game/screens/command/wizard/strategy_wizard_page.h"

class CAnimatedPictureWidget;
class CStrategyBaseWizardCmdCtrl;
class frame_widget;
class framed_text_widget;
class picture_widget;
class widget;

namespace kakuchou_confirm {
inline constexpr std::int32_t kTypeId = 34;
inline constexpr std::int32_t kFrameCount = 4;
inline constexpr std::int32_t kLabelCount = 12;
inline constexpr std::int32_t kPictureCount = 2;
inline constexpr std::int32_t kArrowCount = 3;
}  // namespace kakuchou_confirm

class CKakuchouConfirmPage : public CStrategyWizardSpeakerPage {
 public:
  // 788 x 410, centred on the screen; it keeps the panel and builds nothing until initialised.
  CKakuchouConfirmPage(widget* parent, CStrategyBaseWizardCmdCtrl* panel);

  int32_t GetTypeId() const override { return kakuchou_confirm::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == kakuchou_confirm::kTypeId || CStrategyWizardSpeakerPage::IsKindOf(id);
  }

  CStrategyBaseWizardCmdCtrl* Panel() const { return panel_; }
  const std::array<frame_widget*, kakuchou_confirm::kFrameCount>& Frames() const { return frames_; }
  const std::array<framed_text_widget*, kakuchou_confirm::kLabelCount>& Labels() const {
    return labels_;
  }

 protected:
  std::array<frame_widget*, kakuchou_confirm::kFrameCount> frames_{};
  std::array<framed_text_widget*, kakuchou_confirm::kLabelCount> labels_{};
  std::array<picture_widget*, kakuchou_confirm::kPictureCount> pictures_{};
  std::array<CAnimatedPictureWidget*, kakuchou_confirm::kArrowCount> arrows_{};

 private:
  CStrategyBaseWizardCmdCtrl* panel_;
};

// A member function of the widget taking the clicked widget, bound to the widget: what the
// use widget connects to its buttons' click signals.
template <class Widget>
class CKakuchouButtonHandler {
 public:
  using Member = void (Widget::*)(widget* clicked);
  CKakuchouButtonHandler(Member member, Widget* self) : member_(member), self_(self) {}
  void operator()(widget* clicked) const { (self_->*member_)(clicked); }

 private:
  Member member_;
  Widget* self_;
};
