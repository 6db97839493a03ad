// CKamonSelectDlg (toolkit type 357): the modal crest choice of a new daimyou's clan. It
// shows the crests no other living clan bears, six to a row and three rows at a time with a
// scroll bar of one row a step, marks the current crest, and ends with the chosen crest
// index (a cell's Select) or -1 (Cancel, or a right click while option 43 is on).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/ui/dialogs/fade_dialog_base.h"

class CStartupGuideBar;
class frame_widget;
class image_button;
class part_widget;
class picture_widget;
class scrollbar;

namespace kamon_select {
inline constexpr int32_t kTypeId = 357;
inline constexpr int32_t kColumns = 6;
inline constexpr int32_t kRows = 3;
inline constexpr int32_t kCells = kColumns * kRows;
inline constexpr int32_t kRowStep = 140;
inline constexpr int32_t kNoCrest = -1;
inline constexpr int32_t kDefaultGuideText = 19982;
inline constexpr int32_t kCurrentGuideText = 19983;
inline constexpr int32_t kCancelSound = 37;
inline constexpr int32_t kRightClickCancelOption = 43;
}  // namespace kamon_select

class CKamonSelectDlg final : public fade_dialog_base {
 public:
  explicit CKamonSelectDlg(int32_t currentCrest);

  int32_t GetTypeId() const override { return kamon_select::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == kamon_select::kTypeId || fade_dialog_base::IsKindOf(id);
  }
  void Initialize() override;
  void OnRButtonUp(const input_event& event) override;
  void OnMouseWheel(const input_event& event) override;

  // Cell i's Select: the crest shown there becomes the result (unchanged past the list's
  // end); the dialog ends either way.
  void OnSelect(int32_t cell);
  void OnCancelButton();
  // The grid from the scroll position: cells, pictures, Select buttons and the marker.
  void RefreshGrid();

  const std::vector<int32_t>& Crests() const { return crests_; }
  int32_t GetScrollRow() const { return scrollRow_; }
  int32_t GetScrollPos() const { return scrollPos_; }
  scrollbar* ScrollBar() const { return scrollBar_; }
  picture_widget* Marker() const { return marker_; }
  image_button* SelectButton(int32_t cell) const { return selectButtons_[std::size_t(cell)]; }
  picture_widget* CrestPicture(int32_t cell) const { return crestPictures_[std::size_t(cell)]; }
  image_button* CancelButton() const { return cancelButton_; }

 private:
  void BuildCell(int32_t cell);
  void SetGuide(const char* text);

  part_widget* panel_ = nullptr;
  std::array<frame_widget*, kamon_select::kCells> cellFrames_{};
  std::array<image_button*, kamon_select::kCells> cellButtons_{};
  std::array<picture_widget*, kamon_select::kCells> crestPictures_{};
  std::array<picture_widget*, kamon_select::kCells> smallCrests_{};
  std::array<image_button*, kamon_select::kCells> selectButtons_{};
  picture_widget* marker_ = nullptr;
  image_button* cancelButton_ = nullptr;
  scrollbar* scrollBar_ = nullptr;
  int32_t scrollRow_ = 0;
  int32_t scrollPos_ = 0;
  std::vector<int32_t> crests_;
  CStartupGuideBar* guideBar_ = nullptr;
  std::string defaultGuideText_;
};
