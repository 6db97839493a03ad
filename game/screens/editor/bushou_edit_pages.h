// The officer editor's value pages: personality (tenet, ideals, required loyalty, tier) and
// abilities (the four abilities, the growth type and the traits they give). Each works on
// its copy of the record and writes back only its own values on OK.
#pragma once

#include <array>
#include <cstdint>

#include "game/screens/editor/bushou_edit_page.h"

class CBushouEditInputCtrl;
class bar_frame_widget;

// Opens the keypad at (x, y) with the value; the entered number clamped to low..high, or
// false when it was closed.
bool RunEditCalculator(int32_t x, int32_t y, int32_t value, int32_t low, int32_t high,
                       int32_t& out);
// A page's number box: the value as text, at most maxLength characters.
CBushouEditInputCtrl* MakeEditNumberBox(widget* parent, const layout_rect& rect, CPoint inset,
                                        int32_t maxLength, int32_t value);

class CBushouEditSeikakuDlg final : public CBushouEditHensyuuBaseDlg {
 public:
  // The buttons by index.
  static constexpr int32_t kTenetLeft = 0;
  static constexpr int32_t kTenetRight = 1;
  static constexpr int32_t kLoyaltyPad = 2;
  static constexpr int32_t kIdealsLeft = 3;
  static constexpr int32_t kIdealsRight = 4;
  static constexpr int32_t kTierLeft = 5;
  static constexpr int32_t kTierRight = 6;

  CBushouEditSeikakuDlg();

  void Initialize() override;
  void Update() override;
  // Tenet, required loyalty, ideals and tier.
  void Commit(CEditBushouData& record) const override;
  // One step of a button (the arrows and the keypad).
  void Press(int32_t button);

  image_button* GetStepButton(int32_t n) const { return buttons_[static_cast<std::size_t>(n)]; }
  CBushouEditInputCtrl* GetLoyaltyBox() const { return loyalty_; }
  const char* GetValueText(int32_t row) const;

 protected:
  int32_t DefaultGuide() const override { return 19641; }

 private:
  void ShowValues();

  CBushouEditInputCtrl* loyalty_ = nullptr;
  std::array<image_button*, 7> buttons_{};
  std::array<framed_text_widget*, 3> values_{};
};

class CBushouEditNouryokuDlg final : public CBushouEditHensyuuBaseDlg {
 public:
  static constexpr int32_t kCells = 20;
  static constexpr int32_t kGrowthButton = 4;
  static constexpr int32_t kTraitsButton = 5;

  CBushouEditNouryokuDlg();

  void Initialize() override;
  void Update() override;
  // The four abilities and the growth type; the traits only once they were edited here.
  void Commit(CEditBushouData& record) const override;
  void Press(int32_t button);
  // The growth type or the trait dialog on a copy of the record; its OK takes the copy.
  void ChooseTraits(bool growthType);
  // A new growth type: the default traits of the new one when it differs.
  void ChangeGrowthType(int32_t growthType);
  void RefreshCells();

  CBushouEditInputCtrl* GetAbilityBox(int32_t n) const {
    return boxes_[static_cast<std::size_t>(n)];
  }
  int32_t GetCellsUsed() const { return cells_used_; }
  int32_t GetCellTrait(int32_t n) const { return cell_traits_[static_cast<std::size_t>(n)]; }
  bool IsCellLearnable(int32_t n) const { return cell_learnable_[static_cast<std::size_t>(n)]; }
  bool IsTraitsEdited() const { return traits_edited_; }
  image_button* GetButton(int32_t n) const { return buttons_[static_cast<std::size_t>(n)]; }

 protected:
  int32_t DefaultGuide() const override { return 19642; }

 private:
  int32_t& Ability(int32_t n);

  std::array<CBushouEditInputCtrl*, 4> boxes_{};
  std::array<image_button*, 6> buttons_{};
  std::array<bar_frame_widget*, kCells> cells_{};
  std::array<framed_text_widget*, kCells> cell_names_{};
  std::array<int32_t, kCells> cell_traits_{};
  std::array<bool, kCells> cell_learnable_{};
  int32_t cells_used_ = 0;
  bool traits_edited_ = false;
  bool started_ = false;
};
