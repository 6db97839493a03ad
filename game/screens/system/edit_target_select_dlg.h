// CEditTargetSelectDlg: where the in-game edit chooses what to edit: a clan, a base or an
// officer, from a sortable list or by a click on the strategy map, and then opens the editor
// on it; in base-pick mode (kind 4) it only returns the chosen base. CEditTargetPickPanel is
// the map panel that picks there. The map view, its active panel, the HUD's highlight and
// its disabling are reached through the data list's map answers (data_list_seams.h), which
// the browser's map pick shares.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/screens/map_input_forwarding.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/dialogs/fade_dialog_base.h"

class CBushou;
class CEditTargetSelectDlg;
class CKyoten;
class CMapObject;
class CSeiryoku;
class image_button;
class frame_widget;
class picture_widget;
template <class T>
class CListCtrl;

namespace edit_target {
inline constexpr std::int32_t kTypeId = 59;
// Kinds.
inline constexpr std::int32_t kClans = 0;
inline constexpr std::int32_t kBases = 1;
inline constexpr std::int32_t kMapOnly = 2;
inline constexpr std::int32_t kOfficers = 3;
inline constexpr std::int32_t kBasePick = 4;
inline constexpr std::int32_t kKindCount = 5;
// Modes.
inline constexpr std::int32_t kListMode = 0;
inline constexpr std::int32_t kMapMode = 1;
inline constexpr std::int32_t kEditing = -1;
// Buttons.
inline constexpr std::int32_t kMapButton = 0;
inline constexpr std::int32_t kListButton = 1;
inline constexpr std::int32_t kBackButton = 2;
// Sounds: a map pick taken, a click on nothing, the back button and the right release.
inline constexpr std::int32_t kPickSound = 39;
inline constexpr std::int32_t kRefusedSound = 41;
inline constexpr std::int32_t kBackSound = 37;
// The camera: zoomed out to this level over the map, and its return.
inline constexpr std::int32_t kMapZoomLevel = 4;
inline constexpr std::int32_t kCameraMoveMs = 500;
}  // namespace edit_target

// The editors a chosen target opens, each run modally; non-zero when something was edited.
// By default the clan and base edits (CEditSeiryokuDlg, CEditKyotenDlg) and the editor
// sheet on the officer.
class IEditTargetEditors {
 public:
  virtual std::int32_t EditClan(CSeiryoku& clan) = 0;
  virtual std::int32_t EditBase(CKyoten& base) = 0;
  virtual std::int32_t EditOfficer(CBushou& officer) = 0;

 protected:
  ~IEditTargetEditors() = default;
};

// The map panel of the selection: it takes the clan whose lord stands at the base under the
// cursor (kind 0) or the base (kinds 1 and 4, only the highlighted clan's or corps' while
// the HUD highlights one); a click hands the taken target to the dialog.
class CEditTargetPickPanel final : public CGameViewSubPanel {
 public:
  explicit CEditTargetPickPanel(CEditTargetSelectDlg& owner) : owner_(owner) {}

  void Start(std::int32_t kind);
  void OnActivate() override { active_ = true; }
  void OnDeactivate() override { active_ = false; }
  // While active and no button is held: the target under the cursor, and the cursor kind.
  void Refresh() override;
  void OnLButtonDown(const input_event&) override { held_ = true; }
  void OnLButtonUp(const input_event& event) override;
  void OnRButtonDown(const input_event&) override { held_ = true; }
  // Closes the dialog (sound 37) while the cancel option allows it.
  void OnRButtonUp(const input_event& event) override;

  bool IsActive() const { return active_; }
  std::int32_t GetKind() const { return kind_; }
  void* GetPicked() const { return picked_; }
  // The target the kind takes from a map object, or null.
  void* TargetOf(const CMapObject* object) const;

 private:
  CEditTargetSelectDlg& owner_;
  std::int32_t kind_ = -1;
  bool active_ = false;
  bool held_ = false;
  void* picked_ = nullptr;
};

class CEditTargetSelectDlg final : public CMapInputForwardingDlg<fade_dialog_base> {
 public:
  explicit CEditTargetSelectDlg(std::int32_t kind);
  ~CEditTargetSelectDlg() override;

  std::int32_t GetTypeId() const override { return edit_target::kTypeId; }
  bool IsKindOf(std::int32_t id) const override {
    return id == edit_target::kTypeId || fade_dialog_base::IsKindOf(id);
  }
  void Initialize() override;
  void Finalize() override;
  // Runs a chosen target's editor (chosen in the list or on the map during the frame before),
  // then the map view's frame in map mode.
  void Update() override;
  // The result word survives a cancel: an edit made before it stays made.
  void SetCancelResult() override {}

  // In map mode every input goes to the map view first, the right release only there; in
  // list mode the right release closes the dialog (sound 37) while option 43 allows it.
  void OnRButtonUp(const input_event& event) override;

  // The selection while one is open (the pick panel's owner), else null.
  static CEditTargetSelectDlg* GetOpen();

  void OnButton(std::int32_t index);
  // A target chosen in the list or on the map: its editor runs at the next update.
  void Choose(void* target);

  // Set before the dialog runs (null: the default editors).
  IEditTargetEditors* editors = nullptr;

  std::int32_t GetKind() const { return kind_; }
  std::int32_t GetMode() const { return mode_; }
  // Kind 4: the chosen base.
  CKyoten* GetChosenBase() const { return chosen_; }
  image_button* GetButton(std::int32_t index) const { return buttons_[std::size_t(index)]; }
  widget* GetMainFrame() const { return main_; }
  picture_widget* GetTitle() const { return title_; }
  widget* GetInnerFrame() const { return inner_; }
  CListCtrl<void>* GetList() const { return list_; }
  CEditTargetPickPanel* GetPickPanel() const { return pick_.get(); }
  bool IsCameraPushed() const { return cameraPushed_; }

 private:
  void ApplyLayout();
  void ApplyButtons();
  void EnterListMode();
  void EnterMapMode();
  void LeaveMapMode();
  void BuildList();
  void RememberList();
  std::vector<void*> ListItems() const;
  void OpenTarget(void* target);
  bool IsOnMap() const override { return inMap_; }

  std::int32_t kind_;
  std::int32_t mode_ = edit_target::kListMode;
  CKyoten* chosen_ = nullptr;
  void* pending_ = nullptr;
  widget* main_ = nullptr;
  frame_widget* mainFrame_ = nullptr;
  widget* inner_ = nullptr;
  picture_widget* title_ = nullptr;
  widget* separator_ = nullptr;
  std::array<image_button*, 3> buttons_{};
  CListCtrl<void>* list_ = nullptr;
  // What the list showed when the player went to the map: its rows (clans, bases, officers),
  // its tab and its scroll offset.
  std::array<std::vector<void*>, 4> remembered_;
  std::int32_t rememberedTab_ = 0;
  std::int32_t rememberedOffset_ = 0;
  std::unique_ptr<CEditTargetPickPanel> pick_;
  CGameViewSubPanel* previousPanel_ = nullptr;
  std::uint32_t previousSelectionFlags_ = 0;
  bool inMap_ = false;
  bool cameraPushed_ = false;
};

// The mode each kind opened in last (list, or map for kind 2), for the program's life.
std::int32_t GetEditTargetLastMode(std::int32_t kind);
// Back to the first modes (tests start from them).
void ResetEditTargetLastModes();
// Runs the selection of a kind modally; its result (1: something was edited or a base was
// chosen). Kind 4 gives the chosen base through chosen.
std::int32_t RunEditTargetSelect(std::int32_t kind, IEditTargetEditors* editors = nullptr,
                                 CKyoten** chosen = nullptr);
