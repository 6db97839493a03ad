// CDetailsInfoDlg: the full-screen list of one kind of world records with, beside it, the
// details panel of the record under the list's cursor. One number, the details kind, chooses
// what is listed, the list's column, the title picture and the panel (the details host maps
// the kind to its panel). The information lists open it on their officers, the tribe tray on
// one tribe and the data view menu on the game's reference data.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/ui/dialogs/fade_dialog_base.h"
#include "game/ui/lists/info_list_dialogs.h"

class CDetailsInfoHost;
class column_list_widget;
class frame_widget;
class image_button;
class picture_widget;

// The details kinds the dialog lists.
namespace details_list_kind {
inline constexpr int32_t kPolicies = 6;
inline constexpr int32_t kTactics = 9;
inline constexpr int32_t kTraits = 10;
inline constexpr int32_t kOfficers = 11;
inline constexpr int32_t kFacilities = 14;
inline constexpr int32_t kTribes = 16;
inline constexpr int32_t kResources = 20;
inline constexpr int32_t kDesigns = 27;
}  // namespace details_list_kind

// The records the dialog lists for a kind, in their order: the valid policies and the
// facility kinds of each range in table order; the tactics by name but those of level 3 and
// the units' special ones; the ordinary traits by their sort byte; the designs up to 58 of a
// rank above 1 or that take space. Kinds 11 and 16 take the caller's records as they are when
// there are any, else every live officer or every active tribe with a head. A kind the dialog
// does not list gives none.
std::vector<void*> GatherDetailsRecords(int32_t kind, const std::vector<void*>& handedIn);
// The title picture of a kind; -1 for a kind the dialog does not list.
int32_t DetailsTitlePicture(int32_t kind);

class CDetailsInfoDlg final : public fade_dialog_base {
 public:
  static constexpr int32_t kHelpKey = 112;  // F1
  static constexpr int32_t kHelpSound = 61;

  // wide: 1 the wide layout. Nothing is built before DoModal.
  CDetailsInfoDlg(int32_t kind, int32_t wide);
  ~CDetailsInfoDlg() override;

  int32_t GetTypeId() const override { return widget_type::kUntypedWidget; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kUntypedWidget || fade_dialog_base::IsKindOf(id);
  }
  void Initialize() override;
  // The panel follows the list's cursor.
  void Update() override;
  // F1 opens the help browser over the dialog while the help key is enabled.
  void OnKeyUp(const input_event& event) override;

  void OnClose(widget* button);

  int32_t GetKind() const { return kind_; }
  column_list_widget* GetList() const { return list_; }
  CDetailsInfoHost* GetHost() const { return host_.get(); }
  picture_widget* GetTitlePicture() const { return title_picture_; }
  frame_widget* GetListFrame() const { return list_frame_; }
  frame_widget* GetFrame() const { return frame_; }
  image_button* GetCloseButton() const { return close_button_; }

  // Set before DoModal: the caller's officers (kind 11) or tribes (kind 16), the list's first
  // scroll offset in pixels and whether F1 opens the help.
  std::vector<void*> officers;
  std::vector<void*> tribes;
  int32_t initial_scroll = 0;
  int32_t help_enabled = 0;

 private:
  void BuildListAndPanel();
  void FollowCursor();

  int32_t kind_;
  int32_t wide_;
  frame_widget* frame_ = nullptr;
  frame_widget* list_frame_ = nullptr;
  picture_widget* title_picture_ = nullptr;
  image_button* close_button_ = nullptr;
  column_list_widget* list_ = nullptr;
  std::unique_ptr<CDetailsInfoHost> host_;
};

// Runs the dialog on the kind with the caller's records (officers for kind 11, tribes for 16),
// the list's scroll offset and the help key.
void RunDetailsInfoDlg(int32_t kind, int32_t wide, const std::vector<void*>& records,
                       int32_t scrollOffset, int32_t helpEnabled);

// The program's answers to the information lists: the details dialog and the trait sort
// settings.
class CProgramInfoListDialogs final : public IInfoListDialogs {
 public:
  void RunDetailsInfoDialog(int32_t mode, int32_t flag, const std::vector<void*>& records,
                            int32_t scrollOffset, int32_t start) override;
  void RunTokuseiSortSettingDialog() override;
};

CProgramInfoListDialogs& GetProgramInfoListDialogs();
