// Answers the boxes that a captured clan lord's rules open, frame by frame: each box that comes
// on top is noted by its kind ("speech", "treatment", "event", "other"); once it has been on
// top for the click age, the treatment dialog gets a click on accept (its mode noted) and any
// other box a click at its middle.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/screens/dialogs/bushou_treat_dlg.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/dialogs/event_message_box.h"
#include "game/ui/dialogs/message_box_kinds.h"
#include "game/world/sim_presentation.h"

namespace dialogs_test {

class CaptureBoxAnswerer {
 public:
  using Click = std::function<void(const widget&)>;
  CaptureBoxAnswerer(std::int32_t clickAge, Click click)
      : clickAge_(clickAge), click_(std::move(click)) {}

  // One frame: the top box noted when it is new, and clicked at its age.
  void Step() {
    modal_window* now = GetTopModalWindow();
    if (now != top_) {
      top_ = now;
      age_ = 0;
      if (now != nullptr) shown.push_back(KindOf(*now));
    }
    if (now == nullptr || ++age_ != clickAge_) return;
    if (auto* dialog = dynamic_cast<CBushouTreatDlg*>(now)) {
      treatMode = dialog->GetMode();
      click_(*dialog->GetChoice(kOfficerTreatmentAccepted));
    } else {
      click_(*now);
    }
  }

  std::vector<std::string> shown;
  std::int32_t treatMode = -1;

 private:
  static std::string KindOf(const modal_window& box) {
    if (dynamic_cast<const CBushouTreatDlg*>(&box) != nullptr) return "treatment";
    if (dynamic_cast<const officer_speech_box*>(&box) != nullptr) return "speech";
    if (dynamic_cast<const event_message_box*>(&box) != nullptr) return "event";
    return "other";
  }

  std::int32_t clickAge_;
  Click click_;
  const modal_window* top_ = nullptr;
  std::int32_t age_ = 0;
};

}  // namespace dialogs_test
