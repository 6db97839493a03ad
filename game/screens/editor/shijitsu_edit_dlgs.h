// The historical-data editor: the top menu (CShijitsuEditMenuDlg: the officers' sub-menu and
// the three face-set switches of the system options), the sub-menu (CShijitsuEditSubMenuDlg:
// how many officers are edited and applied, and the selection in its three modes) and the
// officer selection (CShijitsuEditBushouSelectDlg: mode 0 edits an officer in the editor
// sheet, mode 1 resets the chosen officers, mode 2 switches edits between applied and
// deferred). All of them work on the program's historical store (g_histEditStore) through
// its built rules; with no store they do nothing and count 0.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/save/system_options.h"
#include "game/ui/dialogs/fade_dialog_base.h"

class CBushou;
class HistEditStore;
class HistEditToggles;
class framed_text_widget;
class image_button;
template <class T>
class CListCtrl;

namespace shijitsu_edit {
inline constexpr std::int32_t kMenuTypeId = 431;
inline constexpr std::int32_t kSubMenuTypeId = 417;
inline constexpr std::int32_t kSelectTypeId = 434;
// The menu's items.
inline constexpr std::int32_t kEditOfficers = 0;
inline constexpr std::int32_t kFirstFaceSet = 1;
inline constexpr std::int32_t kSecondFaceSet = 2;
inline constexpr std::int32_t kCombatFaces = 3;
inline constexpr std::int32_t kMenuItems = 4;
inline constexpr std::int32_t kBack = 4;
// The menu's frame: 242 high, 42 more with combat-only faces.
inline constexpr std::int32_t kMenuFrameHeight = 242;
inline constexpr std::int32_t kCombatFacesExtra = 42;
// The options the switches change.
inline constexpr std::int32_t kFaceSetOption = 33;
inline constexpr std::int32_t kCombatFacesOption = 52;
// The combat-only faces some content provides.
inline constexpr std::int32_t kFirstCombatFace = 7350;
inline constexpr std::int32_t kLastCombatFace = 7399;
// The sub-menu's items (0 edit, 1 reset, 2 apply/defer) and Back.
inline constexpr std::int32_t kSubItems = 3;
inline constexpr std::int32_t kSubBack = 3;
// Guide texts.
inline constexpr std::int32_t kIdleGuide = 17388;
inline constexpr std::int32_t kNoEditGuide = 19939;
inline constexpr std::int32_t kResetQuestion = 19941;
// The selection's buttons.
inline constexpr std::int32_t kDecide = 0;
inline constexpr std::int32_t kSelectBack = 1;
inline constexpr std::int32_t kAll = 2;
}  // namespace shijitsu_edit

class CShijitsuEditMenuDlg final : public fade_dialog_base {
 public:
  CShijitsuEditMenuDlg();

  std::int32_t GetTypeId() const override { return shijitsu_edit::kMenuTypeId; }
  bool IsKindOf(std::int32_t id) const override {
    return id == shijitsu_edit::kMenuTypeId || fade_dialog_base::IsKindOf(id);
  }
  void Initialize() override;
  void Update() override;
  void OnRButtonUp(const input_event& event) override;

  void OnItem(std::int32_t item);
  void OnEnter(std::int32_t item);
  void OnLeave();

  // 1 after Back or a right click: the scene stops.
  std::int32_t menuResult = 0;

  image_button* GetItem(std::int32_t item) const { return items_[std::size_t(item)]; }
  widget* GetFrame() const { return frame_; }
  // The "OFF" (0) or "ON" (1) label of a switch item (1..3).
  framed_text_widget* GetStateLabel(std::int32_t item, std::int32_t on) const {
    return states_[std::size_t((item - 1) * 2 + on)];
  }
  std::int32_t GetGuideMessage() const { return guideMsg_; }
  const CSystemOptions& WorkingOptions() const { return options_; }

 private:
  void RefreshStates();
  void SetGuide(std::int32_t msg);
  // The face-set switch of option 33 to the value (with its three messages).
  void SwitchFaceSet(std::int32_t value, std::int32_t notice, std::int32_t askOn,
                     std::int32_t askOff);
  void StoreOptions();

  widget* frame_ = nullptr;
  std::array<image_button*, shijitsu_edit::kMenuItems + 1> items_{};
  std::array<framed_text_widget*, 6> states_{};
  framed_text_widget* guide_ = nullptr;
  std::int32_t guideMsg_ = shijitsu_edit::kIdleGuide;
  bool guideShown_ = false;
  bool combatFaces_ = false;
  CSystemOptions options_;
};

class CShijitsuEditSubMenuDlg final : public fade_dialog_base {
 public:
  CShijitsuEditSubMenuDlg();

  std::int32_t GetTypeId() const override { return shijitsu_edit::kSubMenuTypeId; }
  bool IsKindOf(std::int32_t id) const override {
    return id == shijitsu_edit::kSubMenuTypeId || fade_dialog_base::IsKindOf(id);
  }
  void Initialize() override;
  void Update() override;
  void OnRButtonUp(const input_event& event) override;

  void OnItem(std::int32_t item);
  void OnEnter(std::int32_t item);
  void RefreshButtons();
  void RefreshCounts();

  image_button* GetItem(std::int32_t item) const { return items_[std::size_t(item)]; }
  // The value label of row 0 ("Edit") or 1 ("Apply").
  framed_text_widget* GetCount(std::int32_t row) const { return counts_[std::size_t(row)]; }
  std::int32_t GetGuideMessage() const { return guideMsg_; }

 private:
  void SetGuide(std::int32_t msg);

  widget* frame_ = nullptr;
  std::array<image_button*, shijitsu_edit::kSubItems + 1> items_{};
  std::array<framed_text_widget*, 2> counts_{};
  framed_text_widget* guide_ = nullptr;
  std::int32_t guideMsg_ = shijitsu_edit::kIdleGuide;
  bool guideShown_ = false;
};

class CShijitsuEditBushouSelectDlg final : public fade_dialog_base {
 public:
  explicit CShijitsuEditBushouSelectDlg(std::int32_t mode);
  ~CShijitsuEditBushouSelectDlg() override;

  std::int32_t GetTypeId() const override { return shijitsu_edit::kSelectTypeId; }
  bool IsKindOf(std::int32_t id) const override {
    return id == shijitsu_edit::kSelectTypeId || fade_dialog_base::IsKindOf(id);
  }
  void Initialize() override;
  void Update() override;
  void OnRButtonUp(const input_event& event) override;

  void BuildList();
  void UpdateDecideButton();
  // A row decided in the list: the officer is edited (mode 0), chosen (1) or switched (2).
  void OnDecideBushou(CBushou* officer);
  void OnButton(std::int32_t button);
  void ToggleAll();
  void RevertToggles();

  CListCtrl<CBushou>* GetList() const { return list_; }
  image_button* GetButton(std::int32_t button) const { return buttons_[std::size_t(button)]; }
  std::int32_t GetMode() const { return mode_; }
  std::int32_t GetGuideMessage() const { return guideMsg_; }

 private:
  std::vector<CBushou*> Items() const;

  std::int32_t mode_;
  HistEditStore* store_;
  widget* top_ = nullptr;
  widget* main_ = nullptr;
  CListCtrl<CBushou>* list_ = nullptr;
  std::array<image_button*, 3> buttons_{};
  framed_text_widget* guide_ = nullptr;
  std::int32_t guideMsg_ = -1;
  bool guideShown_ = false;
  std::unique_ptr<HistEditToggles> toggles_;
};

// Whether some downloadable content provides a combat-only face (7350..7399).
bool HasCombatOnlyFaces();
// Runs the top menu modally; its result (1: Back).
std::int32_t RunShijitsuEditMenu();
