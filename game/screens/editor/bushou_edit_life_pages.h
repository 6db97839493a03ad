// The officer editor's pages of a life: the years (birth, lifespan and what follows from them,
// with the age in eight scenarios and the checks against the officer's father and children),
// the origin (sex, voice, father, relative) and the tactic. Each works on its copy of the
// record and writes back only its own values on OK.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "game/save/scenario_header.h"
#include "game/screens/editor/bushou_edit_page.h"

class CBushou;
class CBushouEditInputCtrl;
class CEditBushouStore;
class CSenpou;
template <class T>
class CListCtrl;

namespace bushou_edit_life {
// The scenario numbers of the years page's eight age rows, in row order.
inline constexpr std::array<int32_t, 8> kAgeScenarios = {16, 17, 2, 3, 4, 5, 18, 19};
inline constexpr int32_t kTacticsTypeId = 422;
}  // namespace bushou_edit_life

class CBushouEditSeibotsuDlg final : public CBushouEditHensyuuBaseDlg {
 public:
  static constexpr int32_t kBirthPad = 0;
  static constexpr int32_t kLifespanPad = 1;
  static constexpr int32_t kLabelCount = 34;

  CBushouEditSeibotsuDlg();

  void Initialize() override;
  void Update() override;
  // Birth, death and active year, lifespan and father.
  void Commit(CEditBushouData& record) const override;
  void OnButtonClick(image_button* button) override;
  void SetStore(CEditBushouStore* store) { store_ = store; }
  // The installed scenarios the age rows are taken from (kept by the caller while it runs).
  void SetScenarios(std::span<const CScenarioHeader> headers) { headers_ = headers; }
  void Press(int32_t pad);
  // The father and children checks of OK (registered officers only); false keeps the page.
  bool CheckRelations();

  CBushouEditInputCtrl* GetBirthBox() const { return boxes_[0]; }
  CBushouEditInputCtrl* GetLifespanBox() const { return boxes_[1]; }
  image_button* GetPad(int32_t n) const { return pads_[static_cast<std::size_t>(n)]; }
  const char* GetLabelText(int32_t n) const;
  int32_t GetMinLifespan() const { return min_lifespan_; }

 protected:
  int32_t DefaultGuide() const override { return IsInGameMode() ? 17947 : 19646; }

 private:
  void Recompute();
  void SetLabel(int32_t n, const std::string& text);

  CEditBushouStore* store_ = nullptr;
  std::span<const CScenarioHeader> headers_;
  int32_t min_lifespan_ = 16;
  std::array<int32_t, 8> start_years_{};
  std::array<CBushouEditInputCtrl*, 2> boxes_{};
  std::array<image_button*, 2> pads_{};
  std::array<framed_text_widget*, kLabelCount> labels_{};
};

class CBushouEditSyusseiDlg final : public CBushouEditHensyuuBaseDlg {
 public:
  // The buttons by index.
  static constexpr int32_t kOk = 0;
  static constexpr int32_t kCancel = 1;
  static constexpr int32_t kSexLeft = 2;
  static constexpr int32_t kSexRight = 3;
  static constexpr int32_t kVoicePrev = 4;
  static constexpr int32_t kVoiceNext = 5;
  static constexpr int32_t kVoiceSample = 6;
  static constexpr int32_t kFather = 7;
  static constexpr int32_t kFatherDelete = 8;
  static constexpr int32_t kRelative = 9;
  static constexpr int32_t kRelativeDelete = 10;
  static constexpr int32_t kButtonCount = 11;

  CBushouEditSyusseiDlg();

  void Initialize() override;
  void Update() override;
  void OnCancel() override;
  // Sex, voice, father, relative and the trait slots.
  void Commit(CEditBushouData& record) const override;
  void OnButtonClick(image_button* button) override;
  void OnButtonEnter(image_button* button) override;
  void OnButtonLeave(image_button* button) override;
  // The store and the sex the officer had when the page opened.
  void SetStore(CEditBushouStore* store) { store_ = store; }
  void Press(int32_t button);

  image_button* GetButton(int32_t n) const { return buttons_[static_cast<std::size_t>(n)]; }
  const char* GetSexText() const;
  const char* GetVoiceText() const;

 protected:
  int32_t DefaultGuide() const override { return IsInGameMode() ? 17882 : 19635; }

 private:
  void RefreshButtons();
  void FatherCandidates(std::vector<CBushou*>& out) const;
  // The id a chosen officer is kept by: his edit id when registered, else his world id.
  int32_t IdOf(const CBushou* officer) const;
  // OK: the sex change questions; true closes with OK.
  bool ConfirmSexChange();

  CEditBushouStore* store_ = nullptr;
  int32_t opening_sex_ = 1;
  bool no_father_candidate_ = false;
  std::array<image_button*, kButtonCount> buttons_{};
  std::array<framed_text_widget*, 2> values_{};
};

class CBushouEditTacticsDlg final : public CBushouEditHensyuuBaseDlg {
 public:
  CBushouEditTacticsDlg();

  int32_t GetTypeId() const override { return bushou_edit_life::kTacticsTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == bushou_edit_life::kTacticsTypeId || CBushouEditHensyuuBaseDlg::IsKindOf(id);
  }
  void Initialize() override;
  void OnCancel() override;
  // The first chosen tactic, and the record's third list emptied.
  void Commit(CEditBushouData& record) const override;

  // The row choice: the selected tactics become the choice and the page closes with OK (once).
  void OnChoose();
  CListCtrl<CSenpou>* List() const { return list_; }
  const std::vector<CSenpou*>& Listed() const { return tactics_; }
  const std::vector<CSenpou*>& Chosen() const { return chosen_; }
  image_button* GetCloseButton() const { return close_; }

 private:
  std::vector<CSenpou*> tactics_;
  std::vector<CSenpou*> chosen_;
  CListCtrl<CSenpou>* list_ = nullptr;
  image_button* close_ = nullptr;
  bool ready_ = false;
  bool done_ = false;
};
