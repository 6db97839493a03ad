// CStrategyKenchikuCmdCtrl (command 9, toolkit type 282): the construction command. The
// player picks a base of his corps on the map, one of its districts in the close view of
// that base, the facility to build on the design page, the officers who build it, and
// confirms; the panel issues the construction order (kind 8) through IssueConstructionOrder,
// which also pays. The progress bar's "Auto" hands the whole choice to the construction
// planner, which issues the same orders.
//
// Steps: 0 base (map), 1 district (map), 2 facility (CKenchikuSelDesignWidget), 3 officers
// (CKenchikuBushouPage), 4 confirmation (CKenchikuConfirmPage), 5 done; -1 cancelled. Choices
// survive going back: the same base keeps district, facility and officers, another base
// clears all three, another district clears facility and officers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/command/domestic/kenchiku_order.h"
#include "game/screens/command/panels/domestic/district_pick_routines.h"
#include "game/screens/command/wizard/strategy_sel_widgets.h"
#include "game/screens/command/wizard/strategy_wizard_cmd_ctrl.h"
#include "game/world/turn/help_flags.h"

class CKukaku;
class CKyoten;
class CShisetsu;
class CStrategyKenchikuCmdCtrl;

namespace kenchiku_panel {
inline constexpr std::int32_t kCommand = CMeireiKenchiku::kCommand;
inline constexpr std::int32_t kTypeId = 282;
inline constexpr std::int32_t kHelpText = 282;
inline constexpr std::int32_t kOfficerPageTypeId = 280;
// The steps.
inline constexpr std::int32_t kBaseStep = 0;
inline constexpr std::int32_t kDistrictStep = 1;
inline constexpr std::int32_t kFacilityStep = 2;
inline constexpr std::int32_t kOfficerStep = 3;
inline constexpr std::int32_t kConfirmStep = 4;
inline constexpr std::int32_t kDoneStep = 5;
inline constexpr std::int32_t kCancelStep = -1;
// The progress bar.
inline constexpr std::array<const char*, 4> kStepCaptions = {"Base", "District", "Facility",
                                                             "Assigned"};
inline constexpr std::int32_t kBarIcon = 29182;
inline constexpr std::uint32_t kBarFieldMask = 15;
inline constexpr std::int32_t kBarPageCount = 5;
// The facility kinds a district can hold.
inline constexpr std::int32_t kFirstKind = 9;
inline constexpr std::int32_t kLastKind = 50;
// Guide texts: the base pick (none hovered, one hovered), the district pick, the officers,
// the hints of the map step with and without the recommendation offered.
inline constexpr std::int32_t kGuidePickBase = 19098;
inline constexpr std::int32_t kGuideBaseHovered = 19218;
inline constexpr std::int32_t kGuidePickDistrict = 19101;
inline constexpr std::int32_t kGuideDistrictHovered = 19219;
inline constexpr std::int32_t kGuideOfficer = 19220;
inline constexpr std::int32_t kHintWithAutoMsg = 17611;
inline constexpr std::int32_t kHintMsg = 17610;
// The officer step's caption.
inline constexpr std::int32_t kOfficerCaption = 17323;
// The officer list: layout (Main, Sub and the three trait tabs) and its sort key.
inline constexpr std::int32_t kOfficerLayout = 10;
// The recommendation: the question, the answers for none, one and several constructions, the
// game state's help bit that keeps "Auto" off until the month turn, and the bases marked.
inline constexpr std::int32_t kRecommendQuestion = 15903;
inline constexpr std::int32_t kRecommendNoneMsg = 15904;
inline constexpr std::int32_t kRecommendOneMsg = 15905;
inline constexpr std::int32_t kRecommendManyMsg = 15906;
inline constexpr std::int32_t kAutoUsedHelpBit = help_flag::kConstructionAutoUsed;
inline constexpr std::size_t kMaxMarkedBases = 36;
// Sounds: a successful pick, a refused click.
inline constexpr std::int32_t kPickSound = 61;
inline constexpr std::int32_t kRefusedSound = 41;
// A base pick at this zoom level is ignored.
inline constexpr std::int32_t kIgnoredZoomLevel = 5;
// The information host's base mode (the district view of bases) while the command is open.
inline constexpr std::uint32_t kInfoBaseMode = 3;
// The tutorial's step that a construction order completes.
inline constexpr std::int32_t kTutorialStep = 11;
// The button state of the confirmation page, and the one that adds execute-and-continue.
inline constexpr std::int32_t kConfirmButtons = 7;
inline constexpr std::int32_t kConfirmAndContinueButtons = 8;
// The district draw states of the pick: pickable, hovered, an affordable upgrade stands.
inline constexpr std::int32_t kDistrictPickable = 0;
inline constexpr std::int32_t kDistrictHoveredBit = 1;
inline constexpr std::int32_t kDistrictUpgradeBit = 2;
}  // namespace kenchiku_panel

// The map pick of steps 0 (a base) and 1 (a district of the chosen base).
class CKenchikuMapPicker final : public CDistrictMapPicker {
 public:
  explicit CKenchikuMapPicker(CStrategyKenchikuCmdCtrl* panel);

  // A left release picks while the picker is active and the owner's step is open.
  void OnLButtonUp(const input_event& event) override;

 private:
  // The map step's hint, while one is set, stands in for the base step's guide.
  void ShowNoBaseGuide() override;
  void RefreshDistrictPick() override;

  CStrategyKenchikuCmdCtrl* panel_;
};

// The officer page of step 3; its confirmed choice goes to the panel.
class CKenchikuBushouPage final : public CStrategySelBushouWidget {
 public:
  CKenchikuBushouPage(widget* parent, CStrategyKenchikuCmdCtrl* panel);

  int32_t GetTypeId() const override { return kenchiku_panel::kOfficerPageTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == kenchiku_panel::kOfficerPageTypeId || CStrategySelBushouWidget::IsKindOf(id);
  }
  // The officer chosen on the list goes to the panel at once.
  void OnPicked(const std::vector<void*>& selection) override;

 private:
  CStrategyKenchikuCmdCtrl* panel_;
};

class CStrategyKenchikuCmdCtrl final : public CStrategyBaseWizardCmdCtrl,
                                       public IDistrictPickPanel {
 public:
  explicit CStrategyKenchikuCmdCtrl(widget* parent);
  ~CStrategyKenchikuCmdCtrl() override;

  int32_t GetTypeId() const override { return kenchiku_panel::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == kenchiku_panel::kTypeId || CStrategyBaseWizardCmdCtrl::IsKindOf(id);
  }
  void Initialize() override;
  void Finalize() override;
  // Polls the protocol and closes the command once it has ended.
  void Update() override;

  // ---- the wizard
  bool CanActivate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  std::int32_t GetButtonState() override;
  void OpenStepPage(std::int32_t step) override;
  // On the officer step: the officers chosen on the page.
  void AdvanceStep() override;
  void OnExecute() override;
  void OnExecuteAndContinue() override;
  void OnAuto() override { Recommend(); }
  void OnAutoEnter() override;
  void OnAutoLeave() override;
  void DeactivateMapInput() override;
  bool IsMapCandidate(const CEntityRef& entity, bool report) override;
  std::int32_t GetConfirmStep() override { return kenchiku_panel::kConfirmStep; }
  std::int32_t GetExitStep() override { return kenchiku_panel::kDoneStep; }
  std::int32_t GetFirstStep() override { return kenchiku_panel::kCancelStep; }

  // ---- the choices (each moves the wizard on)
  void SetBase(CKyoten* base) override;
  void SetDistrict(std::int32_t index) override;
  void SetFacility(CShisetsu* facility);
  void SetOfficers(const GameList<CBushou*>& officers);

  CKyoten* GetBase() const { return request_.base; }
  CKyoten* GetTargetBase() const override { return request_.base; }
  std::int32_t GetDistrictIndex() const { return request_.district; }
  CShisetsu* GetFacility() const { return request_.facility; }
  const GameList<CBushou*>& GetOfficers() const { return request_.officers; }
  const KenchikuRequest& Request() const { return request_; }
  // The chosen district of the chosen base; null without one.
  CKukaku* GetDistrict() const;
  // 0 without a facility or officers, else the days of the facility with the officers.
  std::int32_t GetConstructionDays() const;
  // The facility's gold, 0 without one.
  std::int32_t GetFacilityCost() const;
  bool IsCameraPushed() const { return closeView_.IsEntered(); }

  // The base can take the chosen facility (any facility before one is chosen); with show the
  // refusal becomes the guide text.
  bool CanConfirm(const CKyoten* base, bool show);
  bool IsPickableBase(const CKyoten* base, bool show) override { return CanConfirm(base, show); }
  // The guide text of a message.
  void ShowGuide(std::int32_t msgId) override;
  // A right release on a page steps back while system option 43 asks for it.
  bool RightClickStepBack();
  // The corps' best officer proposes constructions; with yes the planner issues them and the
  // command ends.
  void Recommend();
  // The bases the last recommendation built at (the map marks them).
  const std::vector<CKyoten*>& GetRecommendedBases() const { return recommended_; }

 private:
  void SetUpProgressBar();
  void ResetRequest();
  void ClearFacilityAndOfficers();
  void OpenOfficerPage();
  void OpenDesignPage();
  void RefreshHint();
  void Finish();

  KenchikuRequest request_;
  CKyoten* previousBase_ = nullptr;
  std::int32_t previousDistrict_ = -1;
  CDistrictCloseView closeView_;
  std::vector<CKyoten*> recommended_;
};
