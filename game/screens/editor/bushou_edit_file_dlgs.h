// The officer editor's file screens. Export/Import has two views: Output lists the registered
// officers and writes the ticked ones each into its own officer file; Load lists the officer
// files found (this edition's and the base edition's) and adds the ticked ones to the store.
// Previous title lists the previous title's officer files and registers the ticked ones.
// Both count only what the file logic reports done.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/save/edit_officer_files.h"
#include "game/screens/editor/bushou_edit_widgets.h"
#include "game/ui/dialogs/fade_dialog_base.h"
#include "game/ui/lists/list_ctrl.h"

class CBushou;
class CEditBushouStore;
class image_button;

namespace bushou_edit_file {
// Each number serves one class here, in both GetTypeId and IsKindOf, so the two must stay distinct
// or one screen would pass for the other.
inline constexpr int32_t kFileIoTypeId = 427;
inline constexpr int32_t kPrevTitleTypeId = 428;
}  // namespace bushou_edit_file

class CBushouEditFileIODlg final : public fade_dialog_base {
 public:
  // Explicit, so a bare store pointer never turns into a dialog by implicit conversion.
  explicit CBushouEditFileIODlg(CEditBushouStore* store);

  int32_t GetTypeId() const override { return bushou_edit_file::kFileIoTypeId; }
  // Own id first, then the base's answer, so a test for 427 and a test for an id the base accepts
  // both succeed. 428 is left for the base to judge.
  bool IsKindOf(int32_t id) const override {
    return id == bushou_edit_file::kFileIoTypeId || fade_dialog_base::IsKindOf(id);
  }
  void Initialize() override;
  void Finalize() override;
  void Update() override;
  void OnCancel() override;

  int32_t GetView() const { return view_; }
  void ShowView(int32_t view);
  void OnExecute();
  CListCtrl<CBushou>* OfficerList() const { return officer_list_; }
  CListCtrl<EditFileRecord>* FileList() const { return file_list_; }
  const std::vector<EditFileRecord>& Files() const { return files_; }
  // The view number is the array index, unchecked. The array has two slots, so just 0 and 1 are
  // valid, and the result is null until a button has been stored.
  image_button* GetTab(int32_t view) const { return tabs_[static_cast<std::size_t>(view)]; }
  image_button* GetExecuteButton() const { return execute_; }
  image_button* GetBackButton() const { return back_; }
  // The panel is a member held by value, so this reference lasts as long as the dialog does.
  const CBushouEditGuidePanel& GuidePanel() const { return guide_; }
  const char* GetCountText() const;
  std::int32_t GetImportedCount() const { return imported_; }

 private:
  void BuildOutputView();
  void BuildLoadView();
  void DropLists();
  void Rescan();
  int32_t SelectedCount() const;
  bool CanRun() const;
  void RefreshCount();
  void OnExecuteEnter();
  void ExportSelected();
  void ImportSelected();

  CBushouEditGuidePanel guide_;
  // No default here, unlike the widget pointers below, so the constructor has to set it.
  CEditBushouStore* store_;
  EditDataFolders folders_;
  widget* frame_ = nullptr;
  CListCtrl<CBushou>* officer_list_ = nullptr;
  CListCtrl<EditFileRecord>* file_list_ = nullptr;
  std::vector<CBushou*> officers_;
  std::vector<CBushou*> specials_;
  // Files() hands out this vector by reference, not as a copy. References and iterators into it
  // follow the usual vector rules and must not be kept across a refill.
  std::vector<EditFileRecord> files_;
  std::array<image_button*, 2> tabs_{};
  image_button* execute_ = nullptr;
  image_button* back_ = nullptr;
  framed_text_widget* count_label_ = nullptr;
  framed_text_widget* count_value_ = nullptr;
  int32_t view_ = kEditOutputView;
  int32_t imported_ = 0;
  // Starts false, meaning the pointer is taken to be off the button until noted otherwise.
  bool over_execute_ = false;
};

class CBushouEditKakushinDlg final : public fade_dialog_base {
 public:
  explicit CBushouEditKakushinDlg(CEditBushouStore* store);

  int32_t GetTypeId() const override { return bushou_edit_file::kPrevTitleTypeId; }
  // Same scheme as the other dialog: 428 matches here, and other ids go to the base.
  bool IsKindOf(int32_t id) const override {
    return id == bushou_edit_file::kPrevTitleTypeId || fade_dialog_base::IsKindOf(id);
  }
  void Initialize() override;
  void Finalize() override;
  void Update() override;
  void OnCancel() override;

  void OnExecute();
  // Null until the list has been created, so a caller asking early must check.
  CListCtrl<EditFileRecord>* FileList() const { return list_; }
  // A reference to the live member. Copy it if the records are needed after the dialog has gone.
  const std::vector<EditFileRecord>& Files() const { return files_; }
  image_button* GetExecuteButton() const { return execute_; }
  image_button* GetBackButton() const { return back_; }
  const CBushouEditGuidePanel& GuidePanel() const { return guide_; }
  const char* GetCountText() const;
  std::int32_t GetImportedCount() const { return imported_; }

 private:
  int32_t SelectedCount() const;
  void RefreshCount();

  CBushouEditGuidePanel guide_;
  CEditBushouStore* store_;
  EditDataFolders folders_;
  widget* frame_ = nullptr;
  CListCtrl<EditFileRecord>* list_ = nullptr;
  std::vector<EditFileRecord> files_;
  image_button* execute_ = nullptr;
  image_button* back_ = nullptr;
  framed_text_widget* count_value_ = nullptr;
  // Zero from construction, so a dialog closed without registering anything reports none.
  int32_t imported_ = 0;
  bool over_execute_ = false;
};
