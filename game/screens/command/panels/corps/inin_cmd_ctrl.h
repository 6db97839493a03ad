// CStrategyIninCmdCtrl (command 51, toolkit type 340): the delegation of the player corps'
// domestic work to the computer. Step 0 picks on the map which of the corps' bases are managed
// automatically (clicks toggle a base; the quick-select frame beside the page column takes all
// bases, all branch castles or none); step 1 picks the delegated kinds of work on the item page
// (CIninItemPage); step 2 shows both on the confirmation page (CIninConfirmPage) with the
// advisor's comment, and confirming writes the twelve delegation flags and every base's
// automatic-management mark (ApplyInin). Nothing reaches the world before the confirmation.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/command/strategy/inin_command.h"
#include "game/screens/command/panels/panel_wizard.h"
#include "game/screens/command/wizard/strategy_sel_widgets.h"
#include "game/screens/command/wizard/strategy_wizard_cmd_ctrl.h"
#include "game/screens/command/wizard/wizard_map_input.h"

class CIninKind;
class CStrategyIninCmdCtrl;
class part_widget;
class framed_text_widget;
class image_button;
class picture_widget;

namespace inin_panel {
inline constexpr std::int32_t kCommand = 51;
inline constexpr std::int32_t kTypeId = 340;
inline constexpr std::int32_t kItemPageTypeId = 339;
inline constexpr std::int32_t kConfirmPageTypeId = 34;
inline constexpr std::int32_t kBaseStep = 0;
inline constexpr std::int32_t kItemStep = 1;
inline constexpr std::int32_t kConfirmStep = 2;
inline constexpr std::int32_t kFinalStep = 3;
inline constexpr std::int32_t kCancelStep = -1;
inline constexpr std::int32_t kBarIcon = 29644;
inline constexpr std::int32_t kBarPageCount = 3;
inline constexpr std::int32_t kTopBarState = 16;
// The bar's labels: no base committed ("Off"), and their colours.
inline constexpr const char* kNoBaseText = "Off";
inline constexpr std::int32_t kNoBaseColour = 30891;
inline constexpr std::int32_t kItemColour = 30917;
// Guide texts of the map pick and the item page.
inline constexpr std::int32_t kGuidePickBase = 17873;
inline constexpr std::int32_t kGuideAddBase = 17874;
inline constexpr std::int32_t kGuideRemoveBase = 17875;
inline constexpr std::int32_t kGuideItems = 17868;
inline constexpr std::int32_t kGuideItemChosen = 17870;
inline constexpr std::int32_t kGuideItemForAutoBases = 17871;
inline constexpr std::int32_t kGuideItemForAnyBase = 17872;
inline constexpr std::int32_t kItemPageHeading = 17869;
// The quick selections and the speech after each.
enum QuickSelect : std::int32_t { kAllBases = 0, kAllFortresses = 1, kCancelAll = 2 };
inline constexpr std::array<const char*, 3> kQuickLabels = {"All Bases", "All Fortresses",
                                                            "Cancel All"};
inline constexpr std::array<std::int32_t, 3> kQuickSpeech = {15958, 15959, 15960};
// The guide texts of a hovered quick button: enabled, disabled (the fortress button's second
// disabled text when the corps has no branch castle).
inline constexpr std::array<std::int32_t, 3> kQuickGuideEnabled = {17885, 17888, 17890};
inline constexpr std::array<std::int32_t, 3> kQuickGuideDisabled = {17884, 17886, 17889};
inline constexpr std::int32_t kQuickGuideNoFortress = 17887;
// The quick-select frame, its toggle and buttons.
inline constexpr std::int32_t kQuickFrameStyle = 30168;
inline constexpr std::int32_t kQuickFrameWidth = 156;
inline constexpr std::int32_t kQuickFrameHeight = 100;
inline constexpr std::int32_t kQuickButtonWidth = 128;
inline constexpr std::int32_t kQuickButtonHeight = 28;
inline constexpr std::array<std::int32_t, 4> kQuickButtonImages = {29542, 29543, 29544, 29545};
inline constexpr std::array<std::int32_t, 3> kQuickButtonY = {8, 40, 72};
inline constexpr std::int32_t kQuickButtonX = 14;
inline constexpr std::int32_t kToggleMarkerClosed = 29422;
inline constexpr std::int32_t kToggleMarkerOpen = 29426;
inline constexpr std::int32_t kToggleIcon = 29420;
inline constexpr std::int32_t kPickSound = 61;
inline constexpr std::int32_t kRefusedSound = 41;
// The confirmation page's value labels and the twelve item labels after them.
inline constexpr std::size_t kAutoBefore = 1;
inline constexpr std::size_t kAutoAfter = 2;
inline constexpr std::size_t kFirstItemLabel = 4;
// "%3d/%3d".
std::string FormatCountOf(std::int32_t count, std::int32_t total);
}  // namespace inin_panel

class CIninMapPick final : public CStrategyWizardMapInput {
 public:
  explicit CIninMapPick(CStrategyIninCmdCtrl* panel);

  void OnLButtonUp(const input_event& event) override;
  void Refresh() override;
  void Click();

 private:
  CStrategyIninCmdCtrl* panel_;
};

// The guide text of the item page for the item under the pointer (null: none), chosen or
// not.
std::int32_t IninItemGuideMsg(const CIninKind* item, bool chosen);

// The twelve delegation items, several chosen; while the pointer moves over the list the guide
// line says what the item under it means.
class CIninItemPage final : public CStrategySelListPage {
 public:
  CIninItemPage(widget* parent, CStrategyIninCmdCtrl* panel);
  void Initialize() override;
  void Update() override;

 private:
  CStrategyIninCmdCtrl* panel_;
  bool pointerOver_ = false;
};

class CIninConfirmPage final : public CStrategyPanelConfirmPage {
 public:
  CIninConfirmPage(widget* parent, CStrategyIninCmdCtrl* panel);

  int32_t GetTypeId() const override { return inin_panel::kConfirmPageTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == inin_panel::kConfirmPageTypeId || CStrategyPanelConfirmPage::IsKindOf(id);
  }
  // The counts of automatic bases, the chosen items and the advisor's comment on them (which
  // needs no filled step: choosing no base and no item is a choice).
  void Fill() override;

 private:
  CStrategyIninCmdCtrl* panel_;
};

class CStrategyIninCmdCtrl final : public CStrategyBaseWizardCmdCtrl {
 public:
  explicit CStrategyIninCmdCtrl(widget* parent);
  ~CStrategyIninCmdCtrl() override;

  int32_t GetTypeId() const override { return inin_panel::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == inin_panel::kTypeId || CStrategyBaseWizardCmdCtrl::IsKindOf(id);
  }
  void Initialize() override;
  void Finalize() override;
  void Update() override;

  bool CanActivate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  void OpenStepPage(std::int32_t step) override;
  void AdvanceStep() override;
  void OnExecute() override;
  void OnExecuteAndContinue() override;
  void OnBack() override;
  std::int32_t GetButtonState() override;
  std::int32_t GetCameraMode() override { return 1; }
  std::int32_t GetConfirmStep() override { return inin_panel::kConfirmStep; }
  std::int32_t GetExitStep() override { return inin_panel::kFinalStep; }
  std::int32_t GetFirstStep() override { return inin_panel::kCancelStep; }
  bool IsMapCandidate(const CEntityRef& entity, bool report) override;

  // The target test; with show its reason becomes the guide text.
  bool IsValidTarget(const CKyoten* base, bool show);
  // A map click on the base: in or out of the working set.
  void ToggleBase(CKyoten* base);
  // A quick-select button.
  void QuickSelectBases(std::int32_t which);
  // The guide text of a hovered quick button.
  std::int32_t QuickGuideMsg(std::int32_t which) const;
  bool IsQuickEnabled(std::int32_t which) const;
  void ShowGuide(std::int32_t msgId);

  const std::vector<CKyoten*>& Candidates() const { return candidates_; }
  const std::vector<CKyoten*>& WorkingSet() const { return working_; }
  const std::vector<CKyoten*>& CommittedBases() const { return committed_; }
  const std::vector<std::int32_t>& ChosenItems() const { return chosenItems_; }
  std::int32_t AutoBasesBefore() const { return autoBefore_; }
  const std::vector<std::unique_ptr<CIninKind>>& Items() const { return items_; }
  // The item a row of the item page shows; what the page preselects.
  std::vector<void*> ItemRows() const;
  std::vector<void*> PreselectedItems() const;
  image_button* QuickButton(std::int32_t which) const { return quickButtons_[std::size_t(which)]; }
  image_button* QuickToggle() const { return toggle_; }
  bool IsQuickFrameShown() const { return quickFrameShown_; }
  bool IsQuickHovered() const { return quickHovered_; }

 private:
  void CollectCandidates();
  void BuildQuickSelect();
  void PlaceQuickSelect(std::int32_t frameY, std::int32_t toggleY);
  void RefreshQuickButtons();
  void SetQuickFrameShown(bool on);
  void CommitWorkingSet();
  void Apply();
  void ClearLists();

  std::vector<CKyoten*> committed_;
  std::vector<CKyoten*> working_;
  std::vector<std::unique_ptr<CIninKind>> items_;
  std::vector<std::int32_t> chosenItems_;
  std::vector<CKyoten*> candidates_;
  std::array<image_button*, 3> quickButtons_{};
  image_button* toggle_ = nullptr;
  picture_widget* toggleMarker_ = nullptr;
  part_widget* quickFrame_ = nullptr;
  bool quickFrameShown_ = false;
  bool quickHovered_ = false;
  std::int32_t autoBefore_ = 0;
};
