// The segmented choice rows.
#include "game/screens/system/segmented_rows.h"

#include <array>

#include "game/resource/get_msg.h"
#include "game/screens/dialogs/dialog_layout.h"
#include "game/ui/controls/group_button.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/widget_factories.h"

namespace {

// The six state pictures of each place, in the factory's order.
constexpr std::array<button_record_ex, 3> kSegmentLooks = {{
    {31252, 31255, 31258, 31261, 31264, 31267, nullptr},
    {31234, 31237, 31240, 31243, 31246, 31249, nullptr},
    {31270, 31273, 31276, 31279, 31282, 31285, nullptr},
}};

// GetMsg is not asked for a negative id; such a text is empty.
const char* MessageOrEmpty(std::int32_t id) { return id >= 0 ? GetMsg(id) : ""; }

}  // namespace

segment_place SegmentPlaceOf(std::int32_t j, std::int32_t n) {
  // Tested first, so a row of one button gets kFirst, not kLast. With n = 3 the places are first,
  // middle, last.
  if (j == 0) return segment_place::kFirst;
  return j == n - 1 ? segment_place::kLast : segment_place::kMiddle;
}

image_button* MakeSegmentButton(group_button* group, const segment_button& look, std::int32_t j,
                                std::int32_t n, std::function<void(image_button*)> clicked) {
  // A copy, so the label does not touch the shared table. The place is the index: the table's
  // order must follow segment_place.
  button_record_ex record = kSegmentLooks[std::size_t(look.place)];
  record.label = look.label;
  // Whole pixels, and n must not be 0. A group 500 wide with 3 buttons gives 166 each, at 0, 166
  // and 332, leaving 2 pixels free at the right.
  const std::int32_t width = group->width / n;
  image_button* button =
      HitWholeButton(CreateImageButton2(group, record, {j * width, 0, width, group->height}));
  button->user_value = look.choice;
  button->click_sound = kSegmentClickSound;
  button->SetHint(MessageOrEmpty(look.helpMsg), MessageOrEmpty(look.reasonMsg));
  // The connection owns the handler and passes it this button. The handler must not be empty, as
  // calling an empty std::function throws.
  button->sig_click.Connect([button, clicked = std::move(clicked)](widget*) { clicked(button); });
  group->AddButton(button);
  return button;
}

void SelectSegment(group_button* group, image_button* button) {
  if (group == nullptr) return;
  group->ClearSelection();
  if (button != nullptr) group->Select(button, false);
}

void EnableSegment(image_button* button, bool on) {
  if (button == nullptr) return;
  button->SetEnabled(on);
  // Or-ed in, so the other state bits stay.
  button->state |= widget_state::kLayoutPending;
}

bool IsSegmentSelected(const image_button* button) {
  return button != nullptr && button->IsChecked();
}
