// The continue indicator.
#include "game/ui/controls/continue_indicator.h"

#include <algorithm>
#include <array>

#include "game/ui/elements/image_element.h"

namespace {

struct continue_phase {
  int32_t length;
  int32_t frame;
};
constexpr std::array<continue_phase, 4> kContinuePhases{{{4, 0}, {4, 1}, {5, 2}, {4, 1}}};
// The sum of the phase lengths, 4 + 4 + 5 + 4; it must change together with the table.
constexpr int32_t kContinueCycle = 17;
constexpr std::array<int32_t, 3> kContinueImages{31200, 31201, 31202};

}  // namespace

continue_indicator::continue_indicator(widget* parent, int32_t px, int32_t py)
    : widget(parent, px, py, kSize, kSize, 1) {}

void continue_indicator::Initialize() {
  // A repeated Initialize keeps the existing pictures instead of adding a second set.
  if (parts_ == nullptr) {
    parts_ = new part_widget(this, 0, 0, width, height);
    const CPoint origin(0, 0);
    for (const int32_t id : kContinueImages)
      parts_->AddPart(new image_element(id), &origin, true, true);
  }
  widget::Initialize();
}

void continue_indicator::Blink() {
  int32_t r = frame_count_ % kContinueCycle;
  size_t phase = 0;
  // Because the test is > and not >=, a remainder equal to the length stays in its phase. Step 9
  // becomes 5, then 1, and lands in the third phase (frame 2); step 4 still shows frame 0. The
  // first phase thus gains a step and the last loses one.
  while (phase < kContinuePhases.size() && r > kContinuePhases[phase].length) {
    r -= kContinuePhases[phase].length;
    ++phase;
  }
  const int32_t frame = kContinuePhases[std::min(phase, kContinuePhases.size() - 1)].frame;
  if (parts_ != nullptr)
    for (int32_t i = 0; i < int32_t(kContinueImages.size()); ++i)
      parts_->SetPartVisible(i, i == frame);
  // The count advances even before the pictures exist.
  ++frame_count_;
}

int32_t continue_indicator::GetShownFrame() const {
  if (parts_ == nullptr) return -1;
  int32_t shown = -1;
  int32_t visible = 0;
  for (int32_t i = 0; i < parts_->GetPartCount(); ++i)
    if (parts_->IsPartVisible(i)) {
      shown = i;
      ++visible;
    }
  return visible == 1 ? shown : -1;
}
