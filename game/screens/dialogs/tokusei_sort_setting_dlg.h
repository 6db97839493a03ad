// CTokuseiSortSettingDlg: chooses the three traits the information lists' trait sort uses.
// Each slot is a button with its trait's name; a click opens the trait selection over the
// traits of categories 0..5 (in their sort order) and writes the chosen trait into the slot
// of the active and the stored options, so the choice lasts with the other options. Close
// ends it; the right button does too while option 43 allows it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "game/ui/dialogs/fade_dialog_base.h"

class CTokusei;
class framed_text_widget;
class image_button;

// What a slot's trait selection is opened with (one trait, back allowed without a question).
struct tokusei_select_request {
  std::vector<CTokusei*> candidates;
  int32_t select_limit = 1;
  int32_t min_selection = 1;
  int32_t list_flags = 1;
  int32_t header_picture = -1;
  int32_t prompt_message = -1;
  bool back_allowed = true;
  int32_t back_question = -1;
};
// The trait selection step: the chosen traits, none when the player went back.
using tokusei_selector = std::function<std::vector<CTokusei*>(const tokusei_select_request&)>;

// The traits a sort slot offers: categories 0..5 in the table's order, then stably by their
// sort order.
std::vector<CTokusei*> SortTraitCandidates();

class CTokuseiSortSettingDlg final : public fade_dialog_base {
 public:
  static constexpr int32_t kSlotCount = 3;
  static constexpr int32_t kCloseButton = 3;

  explicit CTokuseiSortSettingDlg(tokusei_selector select);

  int32_t GetTypeId() const override { return widget_type::kUntypedWidget; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kUntypedWidget || fade_dialog_base::IsKindOf(id);
  }
  void Initialize() override;
  // Only while option 43 allows the cancel rule.
  void OnRButtonUp(const input_event& event) override;

  void OnButton(widget* button);
  // Each slot button shows its trait's name (empty without a trait).
  void RefreshSlots();

  image_button* GetButton(int32_t index) const { return buttons_[std::size_t(index)]; }
  framed_text_widget* GetGuide() const { return guide_; }

 private:
  tokusei_selector select_;
  widget* frame_ = nullptr;
  std::array<image_button*, kSlotCount + 1> buttons_{};
  framed_text_widget* guide_ = nullptr;
};

// Runs the settings dialog with the selection step.
void RunTokuseiSortSettingDlg(tokusei_selector select);
