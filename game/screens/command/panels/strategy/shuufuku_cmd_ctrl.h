// CStrategyShuufukuCmdCtrl (command 4, toolkit type 240): the castle-repair panel. The player
// sends one officer of his corps to restore the durability of a damaged base of that corps:
//
//   step 0  the base is picked on the map (CShuufukuMapInput marks every repairable base and
//           explains a refused one by its reason as guide text);
//   step 1  the officer (CShuufukuSelBushouWidget, by politics, highest first);
//   step 2  the term: one month, half or all of the most months offered
//           (CShuufukuSelTermWidget), asked only once the player has let a development
//           officer among the chosen go (else back to step 1);
//   step 3  the confirmation page (CShuufukuConfirmWidget): labor, gold, term and durability;
//   4       done, -1 after quitting.
//
// The order is the built IssueRepairOrder's; the panel only fills the request, and tests that
// the corps can pay the term before it calls it. Another base clears the officer and the
// term, another officer the term.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/command/strategy/shuufuku_command.h"
#include "game/screens/command/panels/panel_wizard.h"
#include "game/screens/command/wizard/strategy_sel_widgets.h"
#include "game/screens/command/wizard/strategy_wizard_page.h"
#include "game/screens/command/wizard/wizard_map_input.h"

class CKyoten;
class CStrategyShuufukuCmdCtrl;
class image_button;

namespace shuufuku_panel {
inline constexpr std::int32_t kCommand = kShuufukuCommand;
inline constexpr std::int32_t kTypeId = 240;
inline constexpr std::int32_t kOfficerPageTypeId = 238;
// The steps.
inline constexpr std::int32_t kBaseStep = 0;
inline constexpr std::int32_t kOfficerStep = 1;
inline constexpr std::int32_t kTermStep = 2;
inline constexpr std::int32_t kConfirmStep = 3;
inline constexpr std::int32_t kDoneStep = 4;
// The progress bar and the top bar's command state while the command is open.
inline constexpr std::int32_t kBarIcon = 29220;
inline constexpr std::uint32_t kBarFieldMask = 15;
inline constexpr std::int32_t kBarPageCount = 4;
inline constexpr std::int32_t kTopBarState = 1;
inline constexpr std::int32_t kTermStepIcon = 30888;
// Guide texts: nothing hovered, a repairable base hovered, the officer step, the term step.
inline constexpr std::int32_t kGuidePickBase = 19200;
inline constexpr std::int32_t kGuideBaseHovered = 19306;
inline constexpr std::int32_t kGuideOfficer = 19221;
inline constexpr std::int32_t kGuideTerm = 19319;
// The refusals of a base of another clan and of another corps of the clan.
inline constexpr std::int32_t kOtherClanMsg = 17569;
inline constexpr std::int32_t kOtherCorpsMsg = 17372;
// The officer step's caption (the officer's politics) and the officer list layout (Main, Sub,
// the three trait tabs).
inline constexpr std::int32_t kOfficerCaption = 17323;
inline constexpr std::int32_t kOfficerLayout = 11;
// The refusal of a term the corps' gold does not cover.
inline constexpr std::int32_t kNoGoldMsg = 16807;
// The advice of a complete request.
inline constexpr std::int32_t kAdviceMsg = 15806;
// A base pick at this zoom level is ignored.
inline constexpr std::int32_t kIgnoredZoomLevel = 5;
// The term rows: at most three, 84 px apart, centred by an offset of 42 px per row left out.
inline constexpr std::int32_t kTermKinds = 3;
inline constexpr std::int32_t kTermRowPitch = 84;
inline constexpr std::int32_t kTermRowCentring = 42;
inline constexpr std::int32_t kDaysPerMonth = 30;
}  // namespace shuufuku_panel

// The rows the term page shows for a maximum of months: kind 0 always, kind 1 and 2 while they
// give a term; and the offset that centres them.
std::int32_t ShuufukuTermRowCount(std::int32_t maxMonths);
constexpr std::int32_t ShuufukuTermRowOffset(std::int32_t rows) {
  return (shuufuku_panel::kTermKinds - rows) * shuufuku_panel::kTermRowCentring;
}

class CShuufukuMapInput final : public CStrategyWizardMapInput {
 public:
  explicit CShuufukuMapInput(CStrategyShuufukuCmdCtrl* panel);

  void OnLButtonUp(const input_event& event) override;
  // Marks every repairable base of the corps and targets the hovered one.
  void Refresh() override;

 private:
  CStrategyShuufukuCmdCtrl* panel_;
};

// The officer page of step 1: the one officer picked goes to the panel at once.
class CShuufukuSelBushouWidget final : public CPanelBushouPickPage {
 public:
  CShuufukuSelBushouWidget(widget* parent, CStrategyShuufukuCmdCtrl* panel);

  int32_t GetTypeId() const override { return shuufuku_panel::kOfficerPageTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == shuufuku_panel::kOfficerPageTypeId || CPanelBushouPickPage::IsKindOf(id);
  }
};

// The term page of step 2: a row per term offered with the durability now and after it; a
// row's button sets the term.
class CShuufukuSelTermWidget final : public CStrategyWizardPage {
 public:
  CShuufukuSelTermWidget(widget* parent, CStrategyShuufukuCmdCtrl* panel);

  void Initialize() override;
  // The buttons take clicks only while the panel's step is open.
  void Update() override;
  void OnRButtonUp(const input_event& event) override;

  std::int32_t GetRowCount() const { return rows_; }
  std::int32_t GetRowOffset() const { return ShuufukuTermRowOffset(rows_); }
  // Null for a row not shown.
  image_button* GetTermButton(std::int32_t kind) const;
  const char* GetNowText(std::int32_t kind) const;
  const char* GetAfterText(std::int32_t kind) const;

 private:
  void OnTermClicked(std::int32_t kind);

  CStrategyShuufukuCmdCtrl* panel_;
  std::int32_t rows_ = 0;
  std::array<image_button*, shuufuku_panel::kTermKinds> buttons_{};
  std::array<framed_text_widget*, shuufuku_panel::kTermKinds> now_{};
  std::array<framed_text_widget*, shuufuku_panel::kTermKinds> after_{};
  std::array<std::array<char, 16>, shuufuku_panel::kTermKinds> buttonTexts_{};
};

// The confirmation page: labor, gold, term and durability, now and after the repair.
class CShuufukuConfirmWidget final : public CStrategyPanelConfirmPage {
 public:
  enum Value : std::size_t {
    kWorkersNow,
    kWorkersAfter,
    kGoldNow,
    kGoldAfter,
    kTerm,
    kDurabilityNow,
    kDurabilityAfter
  };

  CShuufukuConfirmWidget(widget* parent, CStrategyShuufukuCmdCtrl* panel);

  void Fill() override;

 private:
  CStrategyShuufukuCmdCtrl* panel_;
};

class CStrategyShuufukuCmdCtrl final : public CStrategyPanelWizardCmdCtrl {
 public:
  explicit CStrategyShuufukuCmdCtrl(widget* parent);

  int32_t GetTypeId() const override { return shuufuku_panel::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == shuufuku_panel::kTypeId || CStrategyBaseWizardCmdCtrl::IsKindOf(id);
  }
  void Initialize() override;

  bool CanActivate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  void OpenStepPage(std::int32_t step) override;
  void OnExecuteAndContinue() override;
  bool IsMapCandidate(const CEntityRef& entity, bool report) override;
  std::int32_t GetCameraMode() override { return 1; }
  std::int32_t GetConfirmStep() override { return shuufuku_panel::kConfirmStep; }
  std::int32_t GetExitStep() override { return shuufuku_panel::kDoneStep; }

  // The base is a base of the corps that can be repaired now; with report a refusal becomes
  // the guide text.
  bool IsRepairCandidate(const CKyoten* base, bool report);
  // Step 0's result (ignored at the farthest zoom level).
  void SetBase(CKyoten* base);
  void SetOfficers(const GameList<CBushou*>& officers) override;
  // Step 2's result: the term of button kind 0, 1 or 2.
  void SetTerm(std::int32_t termKind);

  CKyoten* GetBase() const { return request_.base; }
  const GameList<CBushou*>& GetOfficers() const { return officers_; }
  const ShuufukuRequest& GetRequest() const { return request_; }
  // The gold the request costs: SHUUFUKU_COMMAND_COST per officer and started month.
  std::int32_t GetCost() const;
  std::int32_t GetWorkerCount() const;

 protected:
  bool OnWizardFrame() override { return GetPage() == nullptr; }
  void OpenTargetStep() override;
  void OpenOfficerStep() override;
  void OpenConfirmPage() override;
  const GameList<CBushou*>& RequestOfficers() const override { return officers_; }
  void Execute() override;
  CommandRefusal PrepareNext() override;
  void RefreshBarForNext() override;
  void ClearRequest() override;

 private:
  void OpenTermStep();
  void ShowCostText();

  ShuufukuRequest request_;
  GameList<CBushou*> officers_;
  CKyoten* rememberedBase_ = nullptr;
  CBushou* rememberedOfficer_ = nullptr;
  std::array<char, 16> monthsText_{};
  std::array<char, 16> costText_{};
  // The refusal CheckRepairPossible gave after the last execute-and-continue.
  std::string nextRefusal_;
};
