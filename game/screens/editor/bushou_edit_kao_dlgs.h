// The officer editor's face choice: the selection page (the faces of 13 categories in tabs,
// seven by three at a time, the current face marked and the officer who uses each face named
// under it) and the confirmation that shows a clicked face large with decide and back.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/save/kao_categories.h"
#include "game/screens/editor/bushou_edit_page.h"

class framed_text_widget;
class picture_widget;
class scrollbar;
class tab_widget;

namespace bushou_edit_kao {
inline constexpr int32_t kSelectTypeId = 419;
inline constexpr int32_t kDecideTypeId = 431;
inline constexpr int32_t kColumns = 7;
inline constexpr int32_t kRows = 3;
inline constexpr int32_t kButtons = kColumns * kRows;
}  // namespace bushou_edit_kao

class CBushouEditKaoDecideDlg final : public fade_dialog_base {
 public:
  explicit CBushouEditKaoDecideDlg(int32_t kaoId);

  int32_t GetTypeId() const override { return bushou_edit_kao::kDecideTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == bushou_edit_kao::kDecideTypeId || fade_dialog_base::IsKindOf(id);
  }
  void Initialize() override;
  void OnCancel() override;

  image_button* GetDecideButton() const { return decide_; }
  image_button* GetBackButton() const { return back_; }
  picture_widget* GetFace() const { return face_; }

 private:
  void Choose(bool decide);

  int32_t kao_;
  picture_widget* face_ = nullptr;
  image_button* decide_ = nullptr;
  image_button* back_ = nullptr;
};

class CBushouEditKaoSelectDlg final : public CBushouEditHensyuuBaseDlg {
 public:
  CBushouEditKaoSelectDlg();

  int32_t GetTypeId() const override { return bushou_edit_kao::kSelectTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == bushou_edit_kao::kSelectTypeId || CBushouEditHensyuuBaseDlg::IsKindOf(id);
  }
  // The record, the running game's flag; the tabs follow the record's officer.
  void Setup(const CEditBushouData& record, bool inGame);
  void SetCurrentKao(int32_t kaoId) { current_ = kaoId; }
  // The inputs the categories are filled from (default: the program's) and the face users
  // (default: the historical store, the editor's store and the world).
  void SetInputs(KaoCategoryInputs inputs) {
    inputs_ = std::move(inputs);
    has_inputs_ = true;
  }
  void SetStore(CEditBushouStore* store) { store_ = store; }

  void Initialize() override;
  void OnMouseWheel(const input_event& event) override;
  void OnCancel() override;
  // The decided face into the record.
  void Commit(CEditBushouData& record) const override;

  const std::vector<int32_t>& GetTabCategories() const { return tabs_; }
  const std::vector<int32_t>& GetFaces(int32_t tab) const {
    return grid_[static_cast<std::size_t>(tab)];
  }
  int32_t GetCurrentTab() const;
  int32_t GetFirstRow() const { return first_row_; }
  int32_t GetSelectedKao() const { return selected_; }
  tab_widget* GetTabs() const { return tab_widget_; }
  scrollbar* GetScrollBar(int32_t tab) const { return bars_[static_cast<std::size_t>(tab)]; }
  image_button* GetFaceButton(int32_t i) const { return buttons_[static_cast<std::size_t>(i)]; }
  picture_widget* GetFacePicture(int32_t i) const { return pictures_[static_cast<std::size_t>(i)]; }
  // The face a button shows, -1 when it shows none.
  int32_t GetButtonKao(int32_t i) const { return shown_[static_cast<std::size_t>(i)]; }
  bool IsButtonMarked(int32_t i) const { return marked_[static_cast<std::size_t>(i)]; }
  const char* GetUserName(int32_t i) const;
  // Clicks face button i: the confirmation runs on its face.
  void OnFaceClick(int32_t i);
  void RefreshPage();

 protected:
  int32_t DefaultGuide() const override { return 19631; }

 private:
  void OnTabChange();
  bool IsOverFaceButton(CPoint point) const;
  // Scroll step per row and the tab's row count.
  int32_t RowStep(int32_t tab) const;

  std::vector<int32_t> tabs_;
  std::array<std::vector<int32_t>, kKaoCategoryCount> grid_;
  KaoCategoryInputs inputs_;
  bool has_inputs_ = false;
  CEditBushouStore* store_ = nullptr;
  KaoUsers users_;
  tab_widget* tab_widget_ = nullptr;
  std::array<scrollbar*, kKaoCategoryCount> bars_{};
  std::array<image_button*, bushou_edit_kao::kButtons> buttons_{};
  std::array<picture_widget*, bushou_edit_kao::kButtons> pictures_{};
  std::array<framed_text_widget*, bushou_edit_kao::kButtons> users_labels_{};
  std::array<int32_t, bushou_edit_kao::kButtons> shown_{};
  std::array<bool, bushou_edit_kao::kButtons> marked_{};
  int32_t first_row_ = 0;
  int32_t current_ = -1;
  int32_t selected_ = -1;
  bool wheel_ = false;
};

// The sheet's face button: the selection on a copy of the record; true when a face was
// decided and written into the record.
bool RunKaoSelection(CEditBushouData& record, bool inGame, CEditBushouStore* store);
