// CDataListDlg: the in-game data browser. A full-screen dialog that lists the world's bases,
// units, officers, maidens, treasures, tribes, clans and the player's corps, each over all
// clans or over the player's clan only (the fourteen modes of data_list_query). The player
// picks a mode from a menu of buttons, reads the records in a tabbed list control, opens one
// record in the details panel beside the name column, follows the panel's links to related
// records and walks back through that history, picks a base or clan on the strategy map, and
// opens the log panel. CDataListMapPick is the small map panel that picks there.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/screens/data_list_seams.h"
#include "game/screens/map_input_forwarding.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/dialogs/dialog_base.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/columns/data_list_query.h"

class CDataListDlg;
class CMapObject;
class column_list_widget;
class framed_text_widget;
class image_button;
class text_widget;

namespace widget_type {
inline constexpr int32_t kDataListDlg = 58;
}  // namespace widget_type

enum class data_list_state : int32_t { kMenu = 0, kList = 1, kMap = 2, kRecord = 3, kLog = 4 };

// What the browser does at its next Update after leaving the map.
enum class data_list_map_action : int32_t { kNone = -1, kPicked = 0, kBack = 1, kList = 2 };

// The browser's nineteen buttons: the twelve mode buttons (modes 0..11), then these.
namespace data_list_button {
inline constexpr int32_t kClan = 12;
inline constexpr int32_t kProvince = 13;
inline constexpr int32_t kLog = 14;
inline constexpr int32_t kMap = 15;
inline constexpr int32_t kList = 16;
inline constexpr int32_t kTraitSort = 17;
inline constexpr int32_t kBack = 18;
inline constexpr int32_t kCount = 19;
}  // namespace data_list_button

// The guide text's messages: the usual one, and the one of own-clan modes while the game
// state blocks its records.
inline constexpr int32_t kDataListGuideMessage = 17376;
inline constexpr int32_t kDataListRecordBlockedMessage = 17604;
// The sounds of the map pick: a base or clan taken, a click on nothing.
inline constexpr int32_t kDataListPickSound = 39;
inline constexpr int32_t kDataListRefusedPickSound = 41;
// The camera's return when the menu shows after the map.
inline constexpr int32_t kDataListCameraReturnMs = 500;

// Whether a map pick takes the object: for clans a base where a clan's lord stands, else a
// base (of the highlighted clan or corps while the HUD highlights one).
bool IsDataListMapPickTarget(const CMapObject* object, bool clans);

// The panel the strategy-map view activates while the browser's map state shows: it takes
// the base (or, for the clan list, the lord's base) under the cursor that the list may show.
class CDataListMapPick final : public CGameViewSubPanel {
 public:
  explicit CDataListMapPick(CDataListDlg& owner) : owner_(owner) {}

  // For the clan list or the base list; inactive, nothing taken.
  void Start(bool clans);
  void OnActivate() override { active_ = true; }
  void OnDeactivate() override { active_ = false; }
  // While active and no button is held: the object under the cursor, and the cursor kind.
  void Refresh() override;
  void OnLButtonDown(const input_event&) override { held_ = true; }
  void OnRButtonDown(const input_event&) override;
  void OnRButtonUp(const input_event&) override { held_ = false; }
  // A click: the taken object leaves the map with it (sound 39), else sound 41.
  void OnLButtonUp(const input_event& event) override;

  bool IsActive() const { return active_; }
  CMapObject* GetTaken() const { return taken_; }
  // Whether the list would take the object.
  bool Accepts(const CMapObject* object) const;

 private:
  CDataListDlg& owner_;
  bool clans_ = false;
  bool active_ = false;
  bool held_ = false;
  CMapObject* taken_ = nullptr;
};

class CDataListDlg : public CMapInputForwardingDlg<dialog_base> {
 public:
  CDataListDlg();
  ~CDataListDlg() override;

  int32_t GetTypeId() const override { return widget_type::kDataListDlg; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kDataListDlg || dialog_base::IsKindOf(id);
  }
  void Initialize() override;
  void Finalize() override;
  void Update() override;
  // Back (with its sound) and the dialog's own handling while option 43 is on; in the map
  // state the map view's alone (every other input goes to the map view there first).
  void OnRButtonUp(const input_event& event) override;

  // The screen the details panels call; null while none is open.
  static CDataListDlg* GetCurrent();

  // Follows link 0..3 of the details panel from the record the name column points at, in
  // the record state of modes 0, 1, 4, 5, 12 and 13 only.
  void DrillDown(int32_t link);
  void ShowList(int32_t mode);
  void ShowRecord(void* record);
  void ShowMap(int32_t mode);
  void ShowMenu();
  void ShowLog();
  // The back button and the right button, by state; nothing while a state change runs.
  void Back();
  // The map pick's end: the action runs at the next Update.
  void LeaveMap(data_list_map_action action, void* record);

  data_list_state GetState() const { return state_; }
  int32_t GetMode() const { return mode_; }
  int32_t GetGuideMessage() const { return guide_message_; }
  widget* GetContent() const { return content_; }
  CListCtrl<void>* GetList() const { return list_; }
  column_list_widget* GetNameColumn() const { return names_; }
  image_button* GetButton(int32_t index) const;
  text_widget* GetGuide() const { return guide_; }
  // The title picture the state and mode show.
  int32_t GetTitleImage() const { return title_image_; }
  widget* GetDetails() const { return details_; }
  CDataListMapPick* GetMapPick() const { return pick_.get(); }
  const DataListFilters& GetFilters() const { return filters_; }
  // The records the mode's kind keeps for a return, in the shown order.
  const std::vector<void*>& GetCache(int32_t mode) const;

 private:
  void BuildWidgets();
  image_button* MakeButton(int32_t index, widget* parent);
  void RebuildList();
  void RebuildNameColumn();
  void Relayout();
  void UpdateButtons();
  void UpdateLinks();
  void ShowPointedRecord();
  void GoBackInHistory();
  void EnterMap();
  void RestoreMapView();
  void RunMapAction();
  void ClearCaches();
  void SaveShownList();
  bool ModeHasRecords(int32_t mode) const;
  void SetGuide(int32_t message);
  void OnButton(int32_t index);
  void OnButtonEnter(int32_t index);
  void OnListClickEnd();
  void OnNameClickEnd();
  bool IsOnMap() const override { return state_ == data_list_state::kMap; }

  data_list_state state_ = data_list_state::kMenu;
  int32_t mode_ = -1;
  data_list_map_action pending_action_ = data_list_map_action::kNone;
  void* picked_ = nullptr;
  // The content: a frame picture under the widgets of the state.
  widget* content_ = nullptr;
  frame_widget* content_frame_ = nullptr;
  picture_widget* title_back_ = nullptr;
  picture_widget* title_ = nullptr;
  int32_t title_image_ = -1;
  std::array<framed_text_widget*, 2> column_labels_{};
  std::array<image_button*, data_list_button::kCount> buttons_{};
  widget* details_ = nullptr;
  text_widget* guide_ = nullptr;
  int32_t guide_message_ = kDataListGuideMessage;
  // The record the details panel shows in the record state.
  void* shown_record_ = nullptr;
  CListCtrl<void>* list_ = nullptr;
  column_list_widget* names_ = nullptr;
  widget* log_panel_ = nullptr;
  // The history: filters, earlier modes, scroll offsets and tabs; the list being left.
  DataListFilters filters_;
  std::vector<int32_t> earlier_modes_;
  std::vector<int32_t> earlier_offsets_;
  std::vector<int32_t> earlier_tabs_;
  int32_t saved_offset_ = 0;
  int32_t saved_tab_ = 0;
  // One cache per record kind.
  std::array<std::vector<void*>, 8> caches_;
  std::unique_ptr<CDataListMapPick> pick_;
  CGameViewSubPanel* previous_panel_ = nullptr;
  uint32_t previous_selection_flags_ = 0;
  bool map_entered_ = false;
  bool map_link_ = false;
  bool busy_ = false;
};
