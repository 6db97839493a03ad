// CBushouEditHensyuuBaseDlg: the base of the officer editor's pages. A page works on its own
// copy of the edited record, builds a centred frame with its title, rules, guide line and the
// standard OK and Cancel buttons (or none when it makes its own), and on OK writes only its
// own group of values into the editor's record (Commit). RunEditPage is the one launch of a
// page: copy in, run, commit on OK.
#pragma once

#include <cstdint>

#include "game/save/edit_bushou_data.h"
#include "game/screens/editor/bushou_edit_widgets.h"
#include "game/ui/dialogs/fade_dialog_base.h"

class frame_widget;
class image_button;

namespace bushou_edit_page {
inline constexpr int32_t kTypeId = 418;
inline constexpr int32_t kOkIndex = 0;
inline constexpr int32_t kCancelIndex = 1;
}  // namespace bushou_edit_page

// Where a page's frame puts its parts (relative to the frame unless said).
struct EditPageLayout {
  CSize size;
  int32_t titleImage;
  CSize titleSize;
  bool hasOk = true;
  bool ownButtons = false;
  // The guide line from the frame's top-left corner, its width and height.
  layout_rect guide{-1, 50, 600, 46};
  // The title's y, the buttons' y from the bottom, the lower rule's y from the bottom.
  int32_t titleY = 9;
  // The title's x; -1 centres it.
  int32_t titleX = -1;
  int32_t buttonsFromBottom = 54;
  int32_t lowerRuleFromBottom = 64;
};

class CBushouEditHensyuuBaseDlg : public fade_dialog_base {
 public:
  explicit CBushouEditHensyuuBaseDlg(const EditPageLayout& layout);

  int32_t GetTypeId() const override { return bushou_edit_page::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == bushou_edit_page::kTypeId || fade_dialog_base::IsKindOf(id);
  }
  void Update() override;
  void Finalize() override;

  void SetRecord(const CEditBushouData& record) { record_ = record; }
  const CEditBushouData& GetRecord() const { return record_; }
  CEditBushouData& Record() { return record_; }
  void SetInGameMode(bool on) { in_game_ = on; }
  bool IsInGameMode() const { return in_game_; }

  // Writes the page's group of values into the editor's record.
  virtual void Commit(CEditBushouData& record) const = 0;
  virtual void OnButtonClick(image_button* button);
  virtual void OnButtonEnter(image_button*) {}
  virtual void OnButtonLeave(image_button*) {}

  image_button* GetOkButton() const { return ok_; }
  image_button* GetCancelButton() const { return cancel_; }
  widget* GetFrame() const { return frame_; }
  const CEditGuideLine& Guide() const { return guide_; }
  // The frame's top-left corner on the screen.
  CPoint GetFrameOrigin() const;

 protected:
  // The frame, rules, title, guide line and standard buttons.
  void BuildPageFrame();
  // A page whose frame size depends on its mode sets it before BuildPageFrame.
  void SetFrameSize(CSize size) { layout_.size = size; }
  // The page's default guide message; -1 for none. Shown once the opening fade has ended.
  virtual int32_t DefaultGuide() const { return -1; }
  CEditGuideLine& GuideLine() { return guide_; }
  void ShowDefaultGuide();
  // The right button or Backspace while option 43 is on: sound 37 and Cancel.
  void CancelByOption();

  CEditBushouData record_;

 private:
  EditPageLayout layout_;
  bool in_game_ = false;
  bool guide_set_ = false;
  widget* frame_ = nullptr;
  image_button* ok_ = nullptr;
  image_button* cancel_ = nullptr;
  CEditGuideLine guide_;
};

// Launches a page on a copy of the record: in-game mode for the running game's officer, run
// modally, Commit into the record on OK. The modal result (1 OK, 0 Cancel).
int32_t RunEditPage(CBushouEditHensyuuBaseDlg& page, CEditBushouData& record, bool inGame);
