// CDataViewDlg: the menu of the game's reference data. Each of its six buttons opens the
// details information dialog on one kind of data (traits, policies, facilities, tactics,
// resources, equipment) while the menu waits hidden; Back closes it, the right button too
// while option 43 allows it.
#pragma once

#include <array>
#include <cstdint>

#include "game/ui/dialogs/fade_dialog_base.h"

class image_button;
class widget;

class CDataViewDlg final : public fade_dialog_base {
 public:
  static constexpr int32_t kDataButtonCount = 6;
  static constexpr int32_t kBackButton = 6;

  // What a data button opens: the details kind, or -1 for an index without one.
  static int32_t DetailsKindOf(int32_t index);

  CDataViewDlg();

  int32_t GetTypeId() const override { return widget_type::kUntypedWidget; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kUntypedWidget || fade_dialog_base::IsKindOf(id);
  }
  void Initialize() override;

  // A data button runs the details dialog over the hidden menu; Back closes the menu.
  void OnButtonClicked(widget* button);

  image_button* GetButton(int32_t index) const { return buttons_[std::size_t(index)]; }
  widget* GetFrame() const { return frame_; }

 private:
  widget* frame_ = nullptr;
  std::array<image_button*, kDataButtonCount + 1> buttons_{};
};

void RunDataViewDlg();
