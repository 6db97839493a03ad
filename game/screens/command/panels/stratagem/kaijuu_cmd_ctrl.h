// CStrategyKaijuuCmdCtrl (command 33, toolkit type 292): the tribe winning-over panel. The
// player picks a tribe on the map, chooses the negotiator among the free officers of the lord
// corps' bases next to it, and confirms; the built ReportKaijuuOrder reports and issues the
// kind-10 order (which pays). "Auto" hands the choice to the winning-over planner.
//
//   step 0  the tribe (CKaijuuMapPicker: every tribe in state 0 highlighted, the hovered
//           one explained by its state's guide text);
//   step 1  the negotiator (an officer page, intelligence first, equals in id order);
//   step 2  the confirmation (CKaijuuConfirmPage: gold and support before and after);
//   3       done, -1 after quitting.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/command/diplomacy/kaijuu_command.h"
#include "game/command/diplomacy/kaijuu_order.h"
#include "game/screens/command/panels/panel_wizard.h"
#include "game/screens/command/panels/stratagem/tribe_pick.h"
#include "game/world/turn/help_flags.h"

class CKokujin;
class CStrategyKaijuuCmdCtrl;
class gauge_widget;

namespace kaijuu_panel {
inline constexpr std::int32_t kCommand = 33;
inline constexpr std::int32_t kTypeId = 292;
inline constexpr std::int32_t kConfirmPageTypeId = 291;
// The progress bar: icon and fields (the cost, the corps' gold).
inline constexpr std::int32_t kBarIcon = 29179;
inline constexpr std::uint32_t kBarFieldMask = 10;
inline constexpr std::int32_t kTopBarState = 10;
// The camera's zoom on opening (see strategy_wizard::FocusZoomLevel).
inline constexpr std::int32_t kCameraMode = 4;
// The guide text of each target state (0 none), the pick's own texts.
inline constexpr std::array<std::int32_t, 8> kStateGuides = {17108, 0,     17065, 17066,
                                                             17067, 17068, 17069, 17070};
inline constexpr std::int32_t kGuideNothing = 17107;
inline constexpr std::int32_t kGuideOfficers = 17112;
// The captions of the bar's steps: the support, the negotiator's intelligence.
inline constexpr std::int32_t kSupportCaption = 17326;
inline constexpr std::int32_t kIntelligenceCaption = 17322;
// The recommendation: question, answers for none, one and several tribes, its help bit.
inline constexpr std::int32_t kRecommendQuestion = 15919;
inline constexpr std::int32_t kRecommendNone = 15920;
inline constexpr std::int32_t kRecommendOne = 15921;
inline constexpr std::int32_t kRecommendMany = 15922;
inline constexpr std::int32_t kAutoUsedHelpBit = help_flag::kWinOverAutoUsed;
inline constexpr std::int32_t kHintWithAuto = 17619;
inline constexpr std::int32_t kHint = 17618;
// The advice by the negotiator's intelligence: all support held already, 90+, 70+, 40+, less.
inline constexpr std::int32_t kAdviceAllHeld = 15894;
inline constexpr std::array<std::int32_t, 4> kAdviceByIntelligence = {15890, 15891, 15892, 15893};
inline constexpr std::array<std::int32_t, 3> kIntelligenceBorders = {90, 70, 40};
// The advice without a negotiator.
inline constexpr std::int32_t kAdviceNoOfficer = 15807;
}  // namespace kaijuu_panel

// The advice message for the negotiator's intelligence (supportIsAll: the clan already holds
// every point of the tribe's table).
std::int32_t KaijuuAdviceMsg(std::int32_t intelligence, bool supportIsAll);

class CKaijuuMapPicker final : public CTribeMapPicker {
 public:
  explicit CKaijuuMapPicker(CStrategyKaijuuCmdCtrl* panel);

 protected:
  bool IsTribeSelectable(const CKokujin* tribe, bool report) override;
  void TakeTribe(CKokujin* tribe) override;
  // The recommendation's hint while one is set, else the step's guide.
  void ShowNoTribeGuide() override;

 private:
  CStrategyKaijuuCmdCtrl* panel_;
};

// The confirmation page: the corps' gold before and after the cost, the clan's support with
// the tribe now and as the negotiator would raise it (numbers and the gauge).
class CKaijuuConfirmPage final : public CStrategyPanelConfirmPage {
 public:
  enum Value : std::size_t { kGoldNow, kGoldAfter, kSupportNow, kSupportAfter };

  CKaijuuConfirmPage(widget* parent, CStrategyKaijuuCmdCtrl* panel);

  int32_t GetTypeId() const override { return kaijuu_panel::kConfirmPageTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == kaijuu_panel::kConfirmPageTypeId || CStrategyPanelConfirmPage::IsKindOf(id);
  }
  void Fill() override;

  const gauge_widget* Gauge() const { return gauge_; }

 protected:
  void BuildOwnWidgets() override;

 private:
  CStrategyKaijuuCmdCtrl* panel_;
  gauge_widget* gauge_ = nullptr;
};

class CStrategyKaijuuCmdCtrl final : public CStrategyPanelWizardCmdCtrl {
 public:
  explicit CStrategyKaijuuCmdCtrl(widget* parent);

  int32_t GetTypeId() const override { return kaijuu_panel::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == kaijuu_panel::kTypeId || CStrategyBaseWizardCmdCtrl::IsKindOf(id);
  }
  void Initialize() override;

  bool CanActivate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  void OnAuto() override { Recommend(); }
  void OnAutoEnter() override;
  void OnAutoLeave() override { SetHintText(""); }
  std::int32_t GetCameraMode() override { return kaijuu_panel::kCameraMode; }

  // The tribe can be won over now (state 0); with report its state's guide text is shown.
  bool IsKaijuuTargetSelectable(const CKokujin* tribe, bool report);
  // The picks of steps 0 and 1; each moves the wizard on.
  void OnKaijuuTribePicked(CKokujin* tribe);
  void SetOfficers(const GameList<CBushou*>& officers) override;
  // The corps' best officer proposes winning-overs; with yes the planner issues them and the
  // command ends.
  void Recommend();

  // The states of every tribe for the player's lord corps, the no-target flag and the bar's
  // gold (at the opening and after "execute and continue").
  void RefreshKaijuuTargets();

  const KaijuuRequest& GetRequest() const { return request_; }
  const std::vector<KaijuuTargetState>& GetTargetStates() const { return states_; }
  // The tribes the last recommendation chose.
  const std::vector<CKokujin*>& GetRecommended() const { return recommended_; }

 protected:
  void OpenTargetStep() override;
  void OpenOfficerStep() override;
  void OpenConfirmPage() override;
  const GameList<CBushou*>& RequestOfficers() const override { return officers_; }
  void Execute() override;
  CommandRefusal PrepareNext() override;
  void RefreshBarForNext() override;
  void ClearRequest() override;

 private:
  KaijuuRequest request_;
  GameList<CBushou*> officers_;
  CKokujin* previousTribe_ = nullptr;
  std::vector<KaijuuTargetState> states_;
  bool noTarget_ = false;
  std::vector<CKokujin*> recommended_;
};
