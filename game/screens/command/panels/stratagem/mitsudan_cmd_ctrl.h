// CStrategyMitsudanCmdCtrl (command 35, toolkit type 298): the secret talks panel. The player
// picks on the map a base where officers of hostile clans may be approached (or lists them
// all), chooses the target officer, and on the confirmation page appoints, changes or
// relieves the emissary; the built IssueMitsudanOrder creates, replaces or ends the talks
// (and moves their fee), after which the command starts again at the map.
//
//   step 0  the base (CMitsudanMapPick: the candidate bases highlighted), or "List";
//   step 1  the target (highest discontent first, SortMitsudanTargets);
//   step 2  the confirmation (CMitsudanConfirmWidget), or the emissary list while choosing;
//   3       done, -1 after quitting.
#pragma once

#include <array>
#include <cstdint>

#include "game/command/diplomacy/mitsudan_command.h"
#include "game/core/node_pool.h"
#include "game/screens/command/panels/panel_wizard.h"
#include "game/screens/command/panels/stratagem/place_pick.h"
#include "game/screens/command/wizard/strategy_wizard_page.h"

class CInfoRowWidget;
class CMapObject;
class CStrategyMitsudanCmdCtrl;
class framed_text_widget;
class gauge_widget;
class image_button;
class picture_widget;

namespace mitsudan_panel {
inline constexpr std::int32_t kCommand = mitsudan::kCommand;
inline constexpr std::int32_t kTypeId = 298;
inline constexpr std::int32_t kConfirmPageTypeId = 198;
inline constexpr std::int32_t kBarIcon = 29190;
inline constexpr std::uint32_t kBarFieldMask = 10;
inline constexpr std::int32_t kTopBarState = 23;
// The camera's zoom on opening (see strategy_wizard::FocusZoomLevel).
inline constexpr std::int32_t kCameraMode = 5;
// The guide texts: the map step, the target list, the confirmation, the emissary list, the
// two buttons (Relieve enabled and not).
inline constexpr std::int32_t kGuideMap = 17158;
inline constexpr std::int32_t kGuideTargets = 17164;
inline constexpr std::int32_t kGuideConfirm = 17165;
inline constexpr std::int32_t kGuideEmissaries = 17229;
inline constexpr std::int32_t kGuideAppoint = 17166;
inline constexpr std::int32_t kGuideRelieve = 17167;
inline constexpr std::int32_t kGuideRelieveDisabled = 17168;
// The confirmation page: 788 x 430.
inline constexpr std::int32_t kPageWidth = 788;
inline constexpr std::int32_t kPageHeight = 430;
// The mark of a kin (the game font's byte 0xCC).
inline constexpr const char* kMark = "\xCC";
}  // namespace mitsudan_panel

class CMitsudanMapPick final : public CPlaceMapPicker {
 public:
  explicit CMitsudanMapPick(CStrategyMitsudanCmdCtrl* panel);

 protected:
  const GameList<CMapObject*>& Highlights() override;
  CMapObject* HoveredPlace(CGameViewScreen& view) override;
  bool TestPlace(CMapObject* hovered, std::int32_t* guideMsg) override;
  void TakePlace(CMapObject* place) override;

 private:
  CStrategyMitsudanCmdCtrl* panel_;
};

// The confirmation page: the target's values, the projected rise of his discontent, the
// emissary set now and the months until the target is ready; "Appoint" and "Relieve".
class CMitsudanConfirmWidget final : public CStrategyWizardPage {
 public:
  // The 17 rows in their order on the page; rows kEmissaryIntelligence.. show the emissary.
  enum Row : std::size_t {
    kTargetOfficer,
    kAffiliation,
    kBase,
    kLeadership,
    kValour,
    kIntelligence,
    kPolitics,
    kLoyalty,
    kRequiredLoyalty,
    kIdeals,
    kProjectedDiscontent,
    kAssigned,
    kEmissaryIntelligence,
    kRelative,
    kEmissaryIdeals,
    kEmissaryTrade,
    kPlannedCompletion,
    kRowCount,
  };
  enum Button : std::size_t { kAppoint, kRelieve };

  CMitsudanConfirmWidget(widget* parent, CStrategyMitsudanCmdCtrl* panel);
  ~CMitsudanConfirmWidget() override;

  int32_t GetTypeId() const override { return mitsudan_panel::kConfirmPageTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == mitsudan_panel::kConfirmPageTypeId || CStrategyWizardPage::IsKindOf(id);
  }
  void Initialize() override;
  // The emissary's rows, the Relieve button and the gauge for the emissary (null: none).
  void RefreshMitsudanConfirm(const CBushou* emissary);

  // The button handlers: clicked, pointer enter, pointer leave.
  void OnButtonClick(Button button);
  void OnButtonEnter(Button button);
  void OnButtonLeave();

  CInfoRowWidget* InfoRow(Row row) const { return rows_.at(row); }
  image_button* GetButton(Button button) const { return buttons_.at(button); }
  const gauge_widget* Gauge() const { return gauge_; }
  // The target's face and plate (crest and name), and the emissary's: the plate's name.
  enum Plate : std::size_t { kTargetPlate, kEmissaryPlate };
  const char* PlateName(Plate plate) const;
  // The target's discontent as a number over the gauge.
  const char* DiscontentText() const;

 private:
  CStrategyMitsudanCmdCtrl* panel_;
  std::array<CInfoRowWidget*, kRowCount> rows_{};
  std::array<image_button*, 2> buttons_{};
  gauge_widget* gauge_ = nullptr;
  std::array<picture_widget*, 2> faces_{};
  std::array<picture_widget*, 2> crests_{};
  std::array<framed_text_widget*, 2> names_{};
  framed_text_widget* discontent_ = nullptr;
};

class CStrategyMitsudanCmdCtrl final : public CStrategyPanelWizardCmdCtrl {
 public:
  explicit CStrategyMitsudanCmdCtrl(widget* parent);

  int32_t GetTypeId() const override { return mitsudan_panel::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == mitsudan_panel::kTypeId || CStrategyBaseWizardCmdCtrl::IsKindOf(id);
  }
  void Initialize() override;

  bool CanActivate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  void UpdateBarButtons() override;
  // While choosing the emissary: the emissary picked on the list, back to the confirmation.
  void OnNext() override;
  // Carries the choice out and starts again at the map while the command stays available.
  void OnExecute() override;
  std::int32_t GetCameraMode() override { return mitsudan_panel::kCameraMode; }

  // The base picked on the map; the wizard moves on.
  void OnMitsudanBasePicked(CMapObject* base);
  // "List": every target, whatever base.
  void OnListButton();
  // The target chosen on the list.
  void SetOfficers(const GameList<CBushou*>& officers) override;
  // "Appoint": the emissary list replaces the confirmation.
  void StartEmissaryChoice();
  // "Relieve": the emissary is cleared (asked first while talks ran on a discontented target).
  bool Relieve();

  const CStratagemListButton& GetListButton() const { return listButton_; }
  const GameList<CBushou*>& GetTargets() const { return targets_; }
  const GameList<CMapObject*>& GetCandidatePlaces() const { return places_; }
  const MitsudanChoice& GetChoice() const { return choice_; }
  bool IsChoosingEmissary() const { return choosing_; }

 protected:
  void OpenTargetStep() override;
  void OpenOfficerStep() override;
  void OpenConfirmPage() override;
  const GameList<CBushou*>& RequestOfficers() const override { return noOfficers_; }
  void Execute() override;
  CommandRefusal PrepareNext() override;
  void RefreshBarForNext() override;
  void ClearRequest() override;

 private:
  void RefreshBar();
  // At the confirmation: Execute only when the choice changes something.
  void RefreshExecuteButtonsOnConfirm();

  GameList<CBushou*> targets_;
  GameList<CMapObject*> places_;
  GameList<CBushou*> noOfficers_;
  CMapObject* picked_ = nullptr;
  MitsudanChoice choice_;
  bool choosing_ = false;
  CStratagemListButton listButton_;
};
