// The officer directory's three modal dialogs: the filter by initial letter
// (CBushouDirectoryNarrowDownDlg), the detail page of one officer with his variant pictures,
// abilities, lifespan, biography and portrait buttons (CBushouDirectoryDetailDlg), and one
// enlarged portrait (CBushouDirectoryKaoZoomDlg).
#pragma once

#include <array>
#include <cstdint>

#include "game/ui/dialogs/fade_dialog_base.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/officers/bushou_directory.h"

class CBushou;
class CBushouDirectoryTopCtrl;
class CGuideMessageBar;
class CInfoRowWidget;
class CStartupButton;
class framed_text_widget;
class image_button;
class picture_widget;

// The filter letter, 0..25 ('A' + index); the list screen resets it to 0 when it opens.
int32_t GetDirectoryInitial();
void SetDirectoryInitial(int32_t index);

class CBushouDirectoryNarrowDownDlg final : public fade_dialog_base {
 public:
  CBushouDirectoryNarrowDownDlg(DirectoryList* target, int32_t mode);

  void Initialize() override;

  void Previous();
  void Next();
  // The full sorted list filtered by the letter replaces the target; the dialog closes.
  void Confirm();
  // The letter remembered at the opening comes back; the dialog closes.
  void Back();

  bool IsApplied() const { return applied_; }
  framed_text_widget* LetterLabel() const { return letter_; }

 private:
  void ShowLetter();

  DirectoryList* target_ = nullptr;
  framed_text_widget* letter_ = nullptr;
  bool applied_ = false;
  int32_t remembered_ = 0;
};

class CBushouDirectoryDetailDlg final : public fade_dialog_base {
 public:
  CBushouDirectoryDetailDlg(const DirectoryList& officers, CBushou* officer, int32_t scrollOffset,
                            CBushouDirectoryTopCtrl* owner);

  void Initialize() override;
  void Update() override;
  void OnRButtonUp(const input_event& event) override;

  // Fills the page from the officer.
  void ShowOfficer(CBushou* officer);
  // The side list's officer goes back to the owner; the fade-out starts.
  void CloseDetail();
  // Opens the zoom dialog on portrait button k's picture.
  void Zoom(int32_t button);

  CBushou* Current() const { return current_; }
  picture_widget* Face() const { return face_; }
  picture_widget* Variant(int32_t kind) const { return variants_[std::size_t(kind)]; }
  image_button* PortraitButton(int32_t k) const { return portraitButtons_[std::size_t(k)]; }
  CInfoRowWidget* ValueRow(int32_t i) const { return rows_[std::size_t(i)]; }
  framed_text_widget* NameLabel() const { return name_; }
  framed_text_widget* Biography() const { return bio_; }
  CListCtrl<CBushou>* SideList() const { return side_; }

 private:
  DirectoryList officers_;
  CBushou* opening_ = nullptr;
  CBushou* current_ = nullptr;
  int32_t scrollOffset_ = 0;
  CBushouDirectoryTopCtrl* owner_ = nullptr;
  bool firstFrame_ = true;
  CGuideMessageBar* guide_ = nullptr;
  picture_widget* face_ = nullptr;
  std::array<picture_widget*, 12> variants_{};
  framed_text_widget* name_ = nullptr;
  framed_text_widget* bio_ = nullptr;
  std::array<image_button*, 4> portraitButtons_{};
  std::array<int32_t, 4> portraitPictures_{};
  std::array<CInfoRowWidget*, 5> rows_{};
  CListCtrl<CBushou>* side_ = nullptr;
};

class CBushouDirectoryKaoZoomDlg final : public fade_dialog_base {
 public:
  CBushouDirectoryKaoZoomDlg(int32_t picture, int32_t mode);

  void Initialize() override;
  void OnLButtonUp(const input_event& event) override;

  picture_widget* Picture() const { return picture_widget_; }

 private:
  int32_t picture_ = -1;
  picture_widget* picture_widget_ = nullptr;
};
