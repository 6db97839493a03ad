// CStrategyKouryakuCmdCtrl (command 48, toolkit type 229): the corps conquest directive. The
// player picks a base of one of his clan's corps (step 2); the settings page
// (CSelectKouryakuWidget) opens beside the click with the corps' directive loaded. Its SET
// buttons pick the target (step 0) or the assist corps (step 1) on the map and come back to
// the page at the same place; confirm writes the pending copy to the corps
// (ApplyKouryakuSettings), cancel and a right click drop it. Either way the corps pick runs
// again for the next corps; its own right click or the bar's button ends the command.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/command/strategy/kouryaku_directive.h"
#include "game/screens/command/panels/base_pick_handler.h"
#include "game/screens/command/panels/corps/map_page_panel.h"
#include "game/screens/command/panels/personnel_wizard.h"

class CKyoten;
class CStrategyKouryakuCmdCtrl;
class framed_text_widget;
class image_button;
class picture_widget;

namespace kouryaku_panel {
inline constexpr std::int32_t kCommand = 48;
inline constexpr std::int32_t kTypeId = 229;
inline constexpr std::int32_t kHelpText = 229;
inline constexpr std::int32_t kPageTypeId = 228;
// The steps: the target pick, the assist pick, the corps pick with its page, the end.
inline constexpr std::int32_t kTargetStep = 0;
inline constexpr std::int32_t kAssistStep = 1;
inline constexpr std::int32_t kCorpsStep = 2;
inline constexpr std::int32_t kExitStep = 3;
// The map pick's kinds, by step.
inline constexpr std::int32_t kCorpsPick = 0;
inline constexpr std::int32_t kTargetPick = 1;
inline constexpr std::int32_t kAssistPick = 2;
inline constexpr std::int32_t kBarIcon = 29187;
inline constexpr std::int32_t kBarPageCount = 3;
inline constexpr std::int32_t kTopBarState = 16;
inline constexpr std::int32_t kIgnoredZoomLevel = 5;
inline constexpr std::int32_t kLeaveSound = 35;
inline constexpr std::int32_t kCancelSound = 37;
// Guide texts by pick kind: a pickable base under the pointer, none.
inline constexpr std::array<std::int32_t, 3> kGuideHovered = {17675, 17743, 17744};
inline constexpr std::array<std::int32_t, 3> kGuideNoBase = {17742, 17746, 17745};
inline constexpr std::int32_t kPageLeaveText = 17420;
inline constexpr std::int32_t kRestrictedText = 17959;
inline constexpr std::int32_t kWidth = 504;
inline constexpr std::int32_t kHeight = 516;
inline constexpr std::int32_t kButtonCount = 23;
// The buttons by index.
enum Button : std::int32_t {
  kSetTarget = 0,
  kSetAssist = 1,
  kDelTarget = 2,
  kDelAssist = 3,
  kAttackAllow = 4,
  kAttackForbid = 5,
  kPriorityNormal = 6,
  kPriority3 = 9,
  kAppeaseAllow = 10,
  kAppeaseForbid = 11,
  kAssimilateAllow = 12,
  kAssimilateForbid = 13,
  kChangeLordAllow = 14,
  kChangeLordForbid = 15,
  kMoveOfficerAllow = 16,
  kMoveOfficerForbid = 17,
  kInnovationIncrease = 18,
  kInnovationReduce = 19,
  kInnovationUpkeep = 20,
  kConfirm = 21,
  kCancel = 22,
};
// The buttons a restricted corps (inactive, led by another than the lord) keeps.
inline constexpr std::array<std::int32_t, 8> kUnrestricted = {4, 5, 14, 15, 16, 17, 21, 22};
// The labels the page fills.
enum Label : std::size_t { kCorpsName = 0, kDescription = 1, kTargetName = 2, kAssistName = 3 };
inline constexpr std::size_t kRowCount = 6;
}  // namespace kouryaku_panel

// The map pick of the three kinds.
class CKouryakuMapPickHandler final : public CBasePickHandler {
 public:
  explicit CKouryakuMapPickHandler(CStrategyKouryakuCmdCtrl* panel);

 protected:
  bool Offer(CKyoten* under) override;
  void Pick(CKyoten* base, std::int32_t x, std::int32_t y) override;

 private:
  CStrategyKouryakuCmdCtrl* panel_;
};

// The settings page, 504 x 516.
class CSelectKouryakuWidget final : public CStrategyWizardPage {
 public:
  CSelectKouryakuWidget(widget* parent, CStrategyKouryakuCmdCtrl* owner, std::int32_t x,
                        std::int32_t y);

  int32_t GetTypeId() const override { return kouryaku_panel::kPageTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == kouryaku_panel::kPageTypeId || CStrategyWizardPage::IsKindOf(id);
  }
  void Initialize() override;
  bool HasBackground() override { return false; }
  // A right click drops the pending copy.
  void OnRButtonUp(const input_event& event) override;

  // Names, rows, description and the selected buttons from the pending copy.
  void ShowSettings();
  image_button* Button(std::int32_t i) const { return buttons_.at(std::size_t(i)); }
  framed_text_widget* Label(std::size_t i) const { return labels_.at(i); }
  CInfoRowWidget* Row(std::size_t i) const { return rows_.at(i); }
  // The guide text the button shows under the pointer (enabled or disabled), -1 for none.
  std::int32_t HelpTextOf(std::int32_t button) const;
  void OnButtonClick(std::int32_t button);

 private:
  void OnButtonEnter(std::int32_t button);

  CStrategyKouryakuCmdCtrl* owner_;
  std::array<image_button*, kouryaku_panel::kButtonCount> buttons_{};
  std::array<framed_text_widget*, 4> labels_{};
  std::array<CInfoRowWidget*, kouryaku_panel::kRowCount> rows_{};
  picture_widget* portrait_ = nullptr;
  picture_widget* crest_ = nullptr;
};

class CStrategyKouryakuCmdCtrl final : public CMapPagePanel {
 public:
  explicit CStrategyKouryakuCmdCtrl(widget* parent);

  void Initialize() override;
  std::int32_t GetExitStep() override { return kouryaku_panel::kExitStep; }
  void OpenStepPage(std::int32_t step) override;
  // The right click: on the open page it drops the copy and closes the page; during the
  // target or assist pick it ends the pick and reopens the page; during the corps pick the
  // command ends.
  void StepBack() override;
  bool IsMapCandidate(const CEntityRef& entity, bool report) override;

  // The pick test of the kind; with show the refusal becomes the guide text.
  bool IsPickable(std::int32_t kind, const CKyoten* base, bool show);
  // The picks: the corps (its directive loaded, the page opened at the click), the target
  // and the assist corps (back to the page).
  void OnCorpsPicked(CKyoten* base, std::int32_t x, std::int32_t y);
  void OnTargetPicked(std::int32_t kind, CKyoten* base);
  // Opens the page for the loaded corps at the remembered click.
  void OpenKouryakuPage();
  // SET: the target (kind 1) or assist (kind 2) pick.
  void BeginPick(std::int32_t kind);
  // Confirm writes the copy (ApplyKouryakuSettings), cancel drops it; the page closes and the
  // corps pick runs again.
  void ClosePage(bool apply);

  KouryakuSettings& Settings() { return settings_; }
  CSelectKouryakuWidget* SettingsPage() const;
  CKouryakuMapPickHandler* Picker() const { return picker_; }

 protected:
  CommandRefusal CheckAvailable() override;
  void ResetSettings() override;
  void ClearRequest() override { ResetKouryakuSettings(settings_); }

 private:
  KouryakuSettings settings_;
  CKouryakuMapPickHandler* picker_ = nullptr;
};
