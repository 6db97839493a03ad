// CBushouSelectDlg (toolkit type 379): the modal officer selection of the start-up screens and
// the data editors. It shows the caller's candidates in a sortable officer list with the
// columns of its mode on a framed panel under a title picture, and ends with decide (result
// 1, the chosen officers) or back (result 0). In single choice a row's click decides at once;
// a right click (or Backspace) backs out only while option 43 is on.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "game/ui/dialogs/fade_dialog_base.h"
#include "game/ui/lists/list_ctrl.h"

class CBushou;
class part_widget;
class image_button;
class picture_widget;

namespace bushou_select {
inline constexpr int32_t kTypeId = 379;
// The modes whose list definitions differ: 0..5, 6, 7 and above 7; mode 4 widens the title.
inline constexpr int32_t kLordChangeMode = 6;
inline constexpr int32_t kDecideSound = 35;
inline constexpr int32_t kBackSound = 37;
inline constexpr int32_t kRightClickCancelOption = 43;
}  // namespace bushou_select

class CBushouSelectDlg final : public fade_dialog_base {
 public:
  CBushouSelectDlg(int32_t mode, int32_t titlePicture, int32_t flag);

  int32_t GetTypeId() const override { return bushou_select::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == bushou_select::kTypeId || fade_dialog_base::IsKindOf(id);
  }
  void Initialize() override;
  void OnRButtonUp(const input_event& event) override;
  void OnCancel() override;

  void SetCandidates(std::vector<CBushou*> candidates, int32_t maxCount, bool single,
                     const char* text);
  void Preselect(const std::vector<CBushou*>& officers);
  std::set<CBushou*> GetChosen() const { return chosen_; }

  CListCtrl<CBushou>* List() const { return list_; }
  image_button* DecideButton() const { return decide_; }
  image_button* BackButton() const { return back_; }
  bool IsSingle() const { return single_; }
  int32_t GetMaxCount() const { return maxCount_; }

 private:
  void OnSelectionChanged();
  void EndWith(int32_t value, int32_t sound);

  bool single_ = false;
  int32_t maxCount_ = 1;
  std::vector<CBushou*> candidates_;
  std::set<CBushou*> preselected_;
  const char* text_ = "";
  CListCtrl<CBushou>* list_ = nullptr;
  int32_t mode_ = 0;
  std::set<CBushou*> chosen_;
  bool done_ = false;
  part_widget* panel_ = nullptr;
  picture_widget* title_ = nullptr;
  image_button* decide_ = nullptr;
  image_button* back_ = nullptr;
  int32_t titlePicture_ = -1;
};
