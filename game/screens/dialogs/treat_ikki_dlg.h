// CTreatIkkiDlg: the question of how to treat an uprising at one of the player's bases. It
// sets persuasion (a term by the responsible officer's politics, the popular support it
// brings) beside repression (no term, the support it leaves and the soldiers it costs) and
// returns 1 for Repress, 0 for Persuade; the rule that asked writes the answer into the
// base. Only its two buttons answer it.
#pragma once

#include <array>
#include <cstdint>

#include "game/ui/dialogs/dialog_base.h"
#include "lib/owinsys/types/geometry.h"

class CBushou;
class CKyoten;
class framed_text_widget;
class image_button;
class part_widget;
class styled_image_element;
class text_element;

class CTreatIkkiDlg final : public dialog_base {
 public:
  static constexpr CSize kBoxSize{804, 480};
  static constexpr int32_t kPersuade = 0;
  static constexpr int32_t kRepress = 1;
  static constexpr int32_t kLabelCount = 16;

  CTreatIkkiDlg(const CKyoten* base, const CBushou* officer, int32_t soldiersAfterRepression);

  int32_t GetTypeId() const override { return widget_type::kUntypedWidget; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kUntypedWidget || dialog_base::IsKindOf(id);
  }
  void Initialize() override;
  int32_t DoModal() override;
  // Fills the term, the support and soldier values and the message.
  void Refresh() override;

  void OnButton(widget* button);

  CPoint GetBoxOrigin() const;
  image_button* GetButton(int32_t index) const { return buttons_[std::size_t(index)]; }
  framed_text_widget* GetLabel(int32_t index) const { return labels_[std::size_t(index)]; }
  const text_element* GetMessage() const { return message_; }
  const styled_image_element* GetFace() const { return face_; }
  int32_t GetPersuasionMonths() const { return months_; }

 private:
  const CKyoten* base_;
  const CBushou* officer_;
  int32_t soldiers_after_;
  int32_t months_ = 0;
  widget* box_ = nullptr;
  std::array<image_button*, 2> buttons_{};
  std::array<framed_text_widget*, kLabelCount> labels_{};
  part_widget* message_panel_ = nullptr;
  styled_image_element* face_ = nullptr;
  text_element* message_ = nullptr;
};

// The uprising question at the base: 1 to repress, 0 to persuade.
int32_t RunTreatIkkiDlg(const CKyoten* base, const CBushou* officer,
                        int32_t soldiersAfterRepression);
