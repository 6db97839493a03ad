// The resolution dialog: CKaizoudoDialog shows the selectable display resolutions in a
// scrolling list (CResolutionListCtrl, type 415, of CResolutionListRowWidget rows, type 414,
// each a CResolutionRowButton) and leaves the chosen size in the pending resolution. It
// changes nothing itself: the settings page that opens it applies the pending size after a
// decide. Cancel, a right click and Backspace put the screen size back.
#pragma once

#include <cstdint>
#include <vector>

#include "game/ui/controls/image_button.h"
#include "game/ui/dialogs/fade_dialog_base.h"
#include "lib/owinsys/app/resolution_list.h"

class bar_frame_widget;
class framed_text_widget;
class scrollbar;
class CResolutionListCtrl;

namespace kaizoudo {
inline constexpr int32_t kListTypeId = 415;
inline constexpr int32_t kRowTypeId = 414;
inline constexpr CSize kDialogSize{388, 465};
inline constexpr int32_t kRowHeight = 32;
inline constexpr int32_t kDecideButton = 0;
inline constexpr int32_t kCancelButton = 1;
inline constexpr int32_t kHoverSound = 57;
// The row button's state images 0 and 2: the pending row's, any other's.
inline constexpr int32_t kPendingRowImage = 29264;
inline constexpr int32_t kRowImage = 29261;
}  // namespace kaizoudo

// The program-wide list the dialog offers (rebuilt by each dialog, emptied by its end) and the
// size it has selected, which outlives it.
std::vector<ResolutionPair>& GetResolutionList();
ResolutionPair& GetPendingResolution();

class CResolutionRowButton final : public image_button {
 public:
  CResolutionRowButton(widget* parent, int32_t x, int32_t y, int32_t width, int32_t height);
  // The width and height as decimal texts, the sign between them; a negative one is left.
  void SetResolution(int32_t width, int32_t height);
  framed_text_widget* WidthLabel() const { return width_; }
  framed_text_widget* HeightLabel() const { return height_; }

 private:
  framed_text_widget* width_ = nullptr;
  framed_text_widget* separator_ = nullptr;
  framed_text_widget* height_ = nullptr;
};

class CResolutionListRowWidget final : public widget {
 public:
  CResolutionListRowWidget(CResolutionListCtrl* list, int32_t x, int32_t y, int32_t width,
                           int32_t height);
  int32_t GetTypeId() const override { return kaizoudo::kRowTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == kaizoudo::kRowTypeId || widget::IsKindOf(id);
  }
  // The row button and the highlight bar.
  void Initialize() override;
  // The bar shows while the button is hovered and enabled.
  void Update() override;
  // Shows item `index` of the list (past its end: an empty, disabled row).
  void SetItem(int32_t index, bool pending);

  CResolutionRowButton* Button() const { return button_; }
  bar_frame_widget* Bar() const { return bar_; }
  int32_t GetItem() const { return item_; }

 private:
  void OnClick();

  CResolutionRowButton* button_ = nullptr;
  bar_frame_widget* bar_ = nullptr;
  int32_t item_ = -1;
  CResolutionListCtrl* list_ = nullptr;
};

class CResolutionListCtrl final : public widget {
 public:
  CResolutionListCtrl(widget* parent, int32_t x, int32_t y, int32_t width, int32_t height);
  int32_t GetTypeId() const override { return kaizoudo::kListTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == kaizoudo::kListTypeId || widget::IsKindOf(id);
  }
  // The scroll bar and the rows, then a refresh.
  void Initialize() override;
  void Finalize() override;
  // Sound 57 when the hovered item changes to another one.
  void Update() override;
  void OnMouseWheel(const input_event& event) override;
  void GetClipRect(CRect* out) const override;

  // Places the rows for the scroll offset and gives each its item.
  void Refresh() override;
  const std::vector<CResolutionListRowWidget*>& Rows() const { return rows_; }
  int32_t GetFirstItem() const { return firstItem_; }
  int32_t GetHoveredItem() const { return hoveredItem_; }
  scrollbar* ScrollBar() const { return scrollbar_; }

 private:
  void OnScroll();
  int32_t ItemCount() const;

  std::vector<CResolutionListRowWidget*> rows_;
  scrollbar* scrollbar_ = nullptr;
  int32_t firstItem_ = 0;
  int32_t scrollOffset_ = 0;
  int32_t hoveredItem_ = -1;
};

class CKaizoudoDialog final : public fade_dialog_base {
 public:
  // Centred on the screen, cancelable; the pending resolution becomes the screen size.
  CKaizoudoDialog();
  ~CKaizoudoDialog() override;

  void Initialize() override;
  // The screen size back, then the dialog's cancel.
  void OnRButtonUp(const input_event& event) override;
  // Decide: result 1 and decided; cancel: result 0 and the screen size back; then the close.
  void OnButton(int32_t index);

  bool IsDecided() const { return decided_; }
  CResolutionListCtrl* List() const { return list_; }
  image_button* Button(int32_t index) const { return buttons_[std::size_t(index)]; }

 private:
  CResolutionListCtrl* list_ = nullptr;
  std::array<image_button*, 2> buttons_{};
  bool decided_ = false;
};
