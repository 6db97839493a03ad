// CStrategyNaitsuuCmdCtrl (command 36, toolkit type 296): the collusion panel. The player
// picks on the map a base or an army unit where a discontented officer of a hostile clan
// stands (or lists them all), chooses the officer, and on the confirmation page the stratagem
// kind (Pacify, Betray, Extract); the built ExecuteCollusion carries it out (and pays).
//
//   step 0  the place (CNaitsuuMapPicker: the candidates' bases and units highlighted);
//   step 1  the officer (highest discontent first, then lowest loyalty, then id);
//   step 2  the confirmation (CNaitsuuConfirmWidget: the kind buttons, execute enabled once
//           a kind is chosen);
//   3       done, -1 after quitting.
#pragma once

#include <array>
#include <cstdint>

#include "game/command/diplomacy/naitsuu_command.h"
#include "game/command/diplomacy/naitsuu_confirm.h"
#include "game/core/node_pool.h"
#include "game/core/param_id.h"
#include "game/screens/command/panels/panel_wizard.h"
#include "game/screens/command/panels/stratagem/place_pick.h"
#include "game/screens/command/wizard/strategy_wizard_page.h"
#include "game/ui/controls/layout_records.h"

class CInfoRowWidget;
class CMapObject;
class CStrategyNaitsuuCmdCtrl;
class framed_text_widget;
class image_button;

namespace naitsuu_panel {
inline constexpr std::int32_t kCommand = naitsuu::kCommand;
inline constexpr std::int32_t kTypeId = 296;
inline constexpr std::int32_t kConfirmPageTypeId = 197;
inline constexpr std::int32_t kBarIcon = 29191;
inline constexpr std::uint32_t kBarFieldMask = 10;
inline constexpr std::int32_t kTopBarState = 23;
// The camera's zoom on opening (see strategy_wizard::FocusZoomLevel).
inline constexpr std::int32_t kCameraMode = 5;
// While open, army units come first among the objects the information panels describe.
inline constexpr std::int32_t kUnitInfoPriority = 1000;
// The tutorial's step that an extraction in the stratagem table completes.
inline constexpr std::int32_t kTutorialExtractionStep = 15;
// The guide texts: the map step, the officer step, the confirmation.
inline constexpr std::int32_t kGuideMap = 17134;
inline constexpr std::int32_t kGuideOfficers = 17140;
inline constexpr std::int32_t kGuideConfirm = 17141;
// The refusal spoken when "execute and continue" finds the command no longer possible.
inline constexpr std::int32_t kNoLongerPossible = 17359;
// The description of each kind, shown once it is chosen.
inline constexpr std::array<std::int32_t, 3> kKindDescriptions = {17209, 17210, 17211};
// The kind buttons: label, first of four state images (normal, disabled, hovered, lit),
// place on the page, the discontent the kind takes (shown under the label).
struct KindButtonRow {
  const char* label;
  std::int32_t firstImage;
  layout_rect rect;
  ParamId discontentCost;
};
inline constexpr std::array<KindButtonRow, 3> kKindButtons = {{
    {"Pacify", 29593, {253, 69, 94, 50}, ParamId::KEIRYAKU_H07ZV_FUSEN_HANSHIN_COST},
    {"Betray", 29589, {347, 69, 94, 50}, ParamId::KEIRYAKU_H07ZV_NEGAERI_HANSHIN_COST},
    {"Extract", 29597, {441, 69, 94, 50}, ParamId::KEIRYAKU_H07ZV_HIKINUKI_HANSHIN_COST},
}};
// The kind buttons' texts: the name and the discontent cost, their text style.
inline constexpr layout_rect kKindNameRect = {14, 0, 64, 20};
inline constexpr layout_rect kKindCostRect = {51, 21, 30, 20};
inline constexpr std::int32_t kKindTextStyle = 36;
// The page: 788 x 430, centred and 10 px higher.
inline constexpr std::int32_t kPageWidth = 788;
inline constexpr std::int32_t kPageHeight = 430;
}  // namespace naitsuu_panel

class CNaitsuuMapPicker final : public CPlaceMapPicker {
 public:
  explicit CNaitsuuMapPicker(CStrategyNaitsuuCmdCtrl* panel);

 protected:
  const GameList<CMapObject*>& Highlights() override;
  // A unit before the base it stands at.
  CMapObject* HoveredPlace(CGameViewScreen& view) override;
  bool TestPlace(CMapObject* hovered, std::int32_t* guideMsg) override;
  void TakePlace(CMapObject* place) override;

 private:
  CStrategyNaitsuuCmdCtrl* panel_;
};

// The confirmation page: the target's discontent, loyalty and place, the three kind buttons
// and, once a kind is chosen, what it leaves (discontent after, the deadline or the
// scheduled entry and the planned base).
class CNaitsuuConfirmWidget final : public CStrategyWizardPage {
 public:
  // The rows, in their order on the page.
  enum Row : std::size_t {
    kDiscontent,
    kLoyalty,
    kAffiliation,
    kDeadline,
    kScheduledEntry,
    kPlannedBase,
    kRowCount,
  };

  CNaitsuuConfirmWidget(widget* parent, CStrategyNaitsuuCmdCtrl* panel);
  ~CNaitsuuConfirmWidget() override;

  int32_t GetTypeId() const override { return naitsuu_panel::kConfirmPageTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == naitsuu_panel::kConfirmPageTypeId || CStrategyWizardPage::IsKindOf(id);
  }
  void Initialize() override;

  // The handlers of the kind buttons' press, pointer-enter and pointer-leave.
  void OnKindSelected(std::int32_t kind);
  void OnKindButtonHover(std::int32_t kind);
  void OnKindButtonLeave();

  const NaitsuuConfirm& Choice() const { return choice_; }
  image_button* KindButton(std::int32_t kind) const {
    return buttons_.at(static_cast<std::size_t>(kind));
  }
  CInfoRowWidget* InfoRow(Row row) const { return rows_.at(row); }
  const char* Description() const;

 private:
  // The rows and the description for the chosen kind.
  void ShowKind();

  CStrategyNaitsuuCmdCtrl* panel_;
  NaitsuuConfirm choice_;
  std::array<image_button*, 3> buttons_{};
  std::array<CInfoRowWidget*, kRowCount> rows_{};
  framed_text_widget* description_ = nullptr;
};

class CStrategyNaitsuuCmdCtrl final : public CStrategyPanelWizardCmdCtrl {
 public:
  explicit CStrategyNaitsuuCmdCtrl(widget* parent);

  int32_t GetTypeId() const override { return naitsuu_panel::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == naitsuu_panel::kTypeId || CStrategyBaseWizardCmdCtrl::IsKindOf(id);
  }
  void Initialize() override;

  // The candidates computed afresh (never another panel's list).
  bool CanActivate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  void UpdateBarButtons() override;
  std::int32_t GetCameraMode() override { return naitsuu_panel::kCameraMode; }

  // The place picked on the map (null: the "List" of every candidate); the wizard moves on.
  void OnMapObjectPicked(CMapObject* object);
  // "List": every candidate, whatever place.
  void OnListButton() { OnMapObjectPicked(nullptr); }
  const CStratagemListButton& GetListButton() const { return listButton_; }
  // The officer chosen on the list; a corps already talking to him asks 17247 first.
  void SetOfficers(const GameList<CBushou*>& officers) override;
  // The page's kind choice enables or disables the execute buttons.
  void RefreshExecuteButtons();

  const GameList<CBushou*>& GetCandidates() const { return candidates_; }
  const GameList<CMapObject*>& GetHighlights() const { return highlights_; }
  CBushou* GetTarget() const { return target_; }
  CMapObject* GetPickedObject() const { return picked_; }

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
  CNaitsuuConfirmWidget* ConfirmPage() const;

  GameList<CBushou*> candidates_;
  GameList<CMapObject*> highlights_;
  GameList<CBushou*> noOfficers_;
  CMapObject* picked_ = nullptr;
  CBushou* target_ = nullptr;
  CStratagemListButton listButton_;
};
