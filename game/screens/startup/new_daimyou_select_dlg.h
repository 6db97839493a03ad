// CNewDaimyouSelectDlg (toolkit type 379): the modal clan selection of the new-game setup.
// The clan choice opens it in single choice over the clan records reserved for new lords,
// so that the player picks the record a new daimyou's clan fills: a row's tick decides at
// once. In multiple choice it ends with OK (result 1, the ticked clans) or Back (0). A right
// click backs out while option 43 is on.
#pragma once

#include <cstdint>
#include <vector>

#include "game/screens/startup/record_list_ctrls.h"
#include "game/ui/dialogs/fade_dialog_base.h"

class CSeiryoku;
class image_button;
class part_widget;

namespace new_daimyou_select {
inline constexpr int32_t kTypeId = 379;
inline constexpr int32_t kTitlePicture = 31773;
inline constexpr int32_t kDecideSound = 35;
inline constexpr int32_t kBackSound = 37;
inline constexpr int32_t kRightClickCancelOption = 43;
}  // namespace new_daimyou_select

class CNewDaimyouSelectDlg final : public fade_dialog_base {
 public:
  explicit CNewDaimyouSelectDlg(int32_t titlePicture);

  int32_t GetTypeId() const override { return new_daimyou_select::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == new_daimyou_select::kTypeId || fade_dialog_base::IsKindOf(id);
  }
  void Initialize() override;
  void OnRButtonUp(const input_event& event) override;
  void OnCancel() override;

  void SetCandidates(std::vector<CSeiryoku*> clans, int32_t maxCount, bool single,
                     const char* text);
  void Preselect(const std::vector<CSeiryoku*>& clans) { preselected_ = clans; }
  void GetChosen(std::vector<CSeiryoku*>& out) const { out = chosen_; }

  CSeiryokuListCtrl* List() const { return list_; }
  image_button* DecideButton() const { return decide_; }
  image_button* BackButton() const { return back_; }
  bool IsSingle() const { return single_; }
  int32_t GetMaxCount() const { return maxCount_; }
  bool IsDone() const { return done_; }
  // The list control's tick change (its select signal).
  void OnTicksChanged();

 private:
  void EndWith(int32_t value, int32_t sound);

  bool single_ = false;
  int32_t maxCount_ = 1;
  std::vector<CSeiryoku*> clans_;
  std::vector<CSeiryoku*> preselected_;
  const char* text_ = "";
  CSeiryokuListCtrl* list_ = nullptr;
  std::vector<CSeiryoku*> chosen_;
  bool done_ = false;
  part_widget* panel_ = nullptr;
  image_button* decide_ = nullptr;
  image_button* back_ = nullptr;
  int32_t titlePicture_ = -1;
};
