// CDaimyouSelectCtrl (toolkit type 357): the start-up panel in which the player chooses the
// clan to play on the loaded scenario. In the map view it sits over the strategy map: the
// setup screen reports the clan of the castle under the pointer (ShowClanInfo: crest, lord,
// portrait, stance and twelve value rows) and a castle's click chooses its clan (ChooseClan,
// closing with the fade). In the list view a large frame shows every clan in the clan list;
// a row's click chooses at once. A choice writes the clan and its lord into the new-game
// set-up and reports screen id 29; back reports 30. The shuffle and new-daimyou buttons
// lead to the daimyou shuffle and to the creation of new clans (mode 1, the historical-data
// editor's, disables them and shows the castle list in the list view).
#pragma once

#include <array>
#include <cstdint>

#include "game/screens/startup/record_list_ctrls.h"
#include "game/screens/startup/startup_base_ctrl.h"
#include "game/world/rules/start/new_daimyou_setup.h"

class CInfoRowWidget;
class CScenarioSelectCtrl;
class CSeiryoku;
class part_widget;
class image_button;
class picture_widget;

namespace daimyou_select {
inline constexpr int32_t kTypeId = 357;
inline constexpr uint32_t kButtonFlags = 0x40;
inline constexpr int32_t kMapView = 0;
inline constexpr int32_t kListView = 1;
inline constexpr int32_t kInfoRowCount = 12;
// The buttons' indexes.
inline constexpr int32_t kListBackButton = 0;
inline constexpr int32_t kListViewButton = 1;
inline constexpr int32_t kShuffleButton = 2;
inline constexpr int32_t kNewDaimyouButton = 3;
// The messages of the two side paths.
inline constexpr int32_t kDissolveQuestion = 19989;
inline constexpr int32_t kShuffleNotice = 17944;
inline constexpr int32_t kNoCandidateMessages[] = {19960, 19961};
}  // namespace daimyou_select

// The view mode and the clan last reported under the pointer, which the setup screen shares.
int32_t GetViewMode();
void SetViewModeValue(int32_t mode);
void SetHoveredClan(CSeiryoku* clan);
CSeiryoku* GetHoveredClan();
// The list view with a clan chosen in it: the panel closes without its fade.
bool IsListChoicePending();
void ResetDaimyouSelectMode();
// The clan choice's summary panel on the screen while it stands over the map (the map view
// of a shown clan choice): the window in front that the map's information pages keep clear of.
bool GetClanSummaryPanelRect(CRect* out);

class CDaimyouSelectCtrl final : public CStartupBaseCtrl {
 public:
  CDaimyouSelectCtrl(widget* parent, int32_t mode, CScenarioSelectCtrl* scenarioSelect);

  int32_t GetTypeId() const override { return daimyou_select::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == daimyou_select::kTypeId || CStartupBaseCtrl::IsKindOf(id);
  }
  void Initialize() override;
  // The map's third display flag goes with the panel.
  void Finalize() override;
  void Update() override;
  // Also the map's hover information back on and its second and third display flags clear.
  void Deactivate() override;
  void OnCloseStart() override;
  void OnCloseDone() override;
  // Fills the set-up's clan flags at the first show, shows the scenario line, opens with the
  // fade and builds the lists again.
  void Open(bool animate) override;
  void Show() { Open(true); }
  // Ignored while opening or closing; sound 37, back and the close, the clan-chosen byte
  // cleared.
  void Cancel() override { Cancel(true); }
  void Cancel(bool withSound);
  void OnBackButton() { Cancel(false); }
  void OnBack();

  void ChooseClan(CSeiryoku* clan, bool fromList);
  // A left click on the map: the clan of the castle under the pointer (the setup screen's
  // hovered clan) when the set-up offers it; false when there is none to choose.
  bool ChooseHoveredClan();
  // A clan the set-up's clan flags leave out (the daimyou shuffle's locked clans).
  static bool IsClanOffered(const CSeiryoku* clan);
  void ShowClanInfo(CSeiryoku* clan);
  void SetViewMode(int32_t mode);
  void OnButton(int32_t index);
  void OnShuffleButton();
  // The new-daimyou path: a reserved clan record picked for a creation; null when the
  // player picked none or there is no candidate (messages 19960 and 19961).
  CSeiryoku* ChooseNewDaimyouClan();
  void OnNewDaimyouChosen();

  // The world writes of the new-daimyou path on the set-up's scenario.
  bool PrepareNewDaimyouCandidates();
  bool IsNewDaimyouCandidate(const CBushou* officer) const;
  bool IsReservedClan(const CSeiryoku* clan) const;
  bool HasCreatedClans() const { return ::HasCreatedClans(setup_); }
  bool DissolveCreatedClan(CSeiryoku* clan) { return ::DissolveCreatedClan(setup_, clan); }
  void DissolveAllCreatedClans() { ::DissolveAllCreatedClans(setup_); }
  void RefreshCreatedClanBases() { ::RefreshCreatedClanBases(setup_); }
  NewDaimyouSetup& Setup() { return setup_; }

  int32_t GetMode() const { return mode_; }
  int32_t GetPendingStep() const { return pendingStep_; }
  bool IsShuffleRequested() const { return shuffleRequested_ != 0; }
  void ClearShuffleRequest() { shuffleRequested_ = 0; }
  bool IsNewDaimyouRequested() const { return newDaimyouRequested_ != 0; }
  void ClearNewDaimyouRequest() { newDaimyouRequested_ = 0; }
  bool GetShuffleNoticeShown() const { return shuffleNoticeShown_ != 0; }
  void SetShuffleNoticeShown(bool on) { shuffleNoticeShown_ = on ? 1 : 0; }
  CSeiryoku* GetChosenReservedClan() const { return chosenReservedClan_; }
  // The record the creation panel fills (the new-daimyou dialog's pick).
  void SetChosenReservedClan(CSeiryoku* clan) { chosenReservedClan_ = clan; }
  CKyoten* GetSelectedBase() const { return selectedBase_; }
  CSeiryoku* GetShownClan() const { return shownClan_; }
  CSeiryokuListCtrl* ClanList() const { return clanList_; }
  CKyotenListCtrl* BaseList() const { return baseList_; }
  part_widget* MapPanel() const { return mapPanel_; }
  part_widget* ListPanel() const { return listPanel_; }
  image_button* PanelButton(int32_t index) const { return buttons_[std::size_t(index)]; }
  CInfoRowWidget* InfoRow(int32_t index) const { return infoRows_[std::size_t(index)]; }
  framed_text_widget* ScenarioLine() const { return scenarioLine_; }
  framed_text_widget* ClanNameLabel() const { return clanName_; }
  framed_text_widget* LordNameLabel() const { return lordName_; }
  picture_widget* StancePicture() const { return stancePicture_; }

 private:
  void BuildButtons();
  void BuildInfo();
  void BuildLists();
  void DestroyLists();
  void ShowScenarioLine();

  part_widget* mapPanel_ = nullptr;
  part_widget* listPanel_ = nullptr;
  picture_widget* listTitle_ = nullptr;
  CSeiryokuListCtrl* clanList_ = nullptr;
  CKyotenListCtrl* baseList_ = nullptr;
  CKyoten* selectedBase_ = nullptr;
  bool firstShowDone_ = false;
  picture_widget* titlePicture_ = nullptr;
  picture_widget* badge_ = nullptr;
  picture_widget* crestPicture_ = nullptr;
  picture_widget* stancePicture_ = nullptr;
  picture_widget* portrait_ = nullptr;
  framed_text_widget* scenarioLine_ = nullptr;
  framed_text_widget* clanName_ = nullptr;
  framed_text_widget* lordName_ = nullptr;
  std::array<image_button*, 4> buttons_{};
  std::array<CInfoRowWidget*, daimyou_select::kInfoRowCount> infoRows_{};
  int32_t refreshEnabled_ = 1;
  int32_t mode_ = 0;
  int32_t pendingStep_ = 0;
  CScenarioSelectCtrl* scenarioSelect_ = nullptr;
  NewDaimyouSetup setup_;
  CSeiryoku* chosenReservedClan_ = nullptr;
  CSeiryoku* shownClan_ = nullptr;
  int32_t shuffleRequested_ = 0;
  int32_t shuffleNoticeShown_ = 0;
  int32_t newDaimyouRequested_ = 0;
};

// The new-game setup screen's clan choice (mode 0), over the screen's scenario list.
CStartupBaseCtrl* MakeDaimyouSelectPanel(widget* screen);
