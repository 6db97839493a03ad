// CStrategyRengouCmdCtrl (command 30, toolkit type 303): the coalition command. Step 0 is the
// coalition page over the game view with four action tabs (Muster, Invite, Join, Leave) and one
// action widget per tab; the clans an action needs are picked on the map in their own steps,
// which a "Select" button of the action widget opens and which return to the page: 3 the
// Muster's target, 4 the invited clans (toggled, Muster and Invite), 5 the Muster's leader, 6
// the coalition to join. The page's Execute carries the action out through the rules'
// ExecuteRengouCommand; step 1 is the end.
//
// Every rule is the coalition rules' (rengou_command.h): the availability of the command and
// of each tab, the candidates of each pick and the hovered object's guide line.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/command/diplomacy/pick_guide.h"
#include "game/command/diplomacy/rengou_command.h"
#include "game/core/node_pool.h"
#include "game/screens/command/wizard/strategy_wizard_cmd_ctrl.h"
#include "game/screens/command/wizard/strategy_wizard_page.h"
#include "game/screens/command/wizard/wizard_map_input.h"
#include "game/ui/controls/layout_records.h"
#include "game/world/clans/rengou.h"

class CMapObject;
class CRengouShinyouPanel;
class CSeiryoku;
class CStrategyRengouCmdCtrl;
class CStrategyRengouDlg;
class framed_text_widget;
class group_button;
class image_button;
class picture_widget;

namespace rengou_panel {
inline constexpr std::int32_t kCommand = 30;
inline constexpr std::int32_t kTypeId = 303;
inline constexpr std::int32_t kHelpText = 303;
inline constexpr std::int32_t kPageTypeId = 194;
inline constexpr std::int32_t kBarIcon = 29204;
inline constexpr std::int32_t kTopBarState = 2;
// The steps: the page (also the confirmation), the end, and the picks.
inline constexpr std::int32_t kPageStep = 0;
inline constexpr std::int32_t kExitStep = 1;
inline constexpr std::int32_t kTargetStep = 3;
inline constexpr std::int32_t kInviteStep = 4;
inline constexpr std::int32_t kLeaderStep = 5;
inline constexpr std::int32_t kJoinStep = 6;
inline constexpr std::int32_t kNoJump = -2;
// The guide lines of the page and of each pick step.
inline constexpr std::int32_t kGuidePage = 18343;
inline constexpr std::int32_t kGuideTarget = 18365;
inline constexpr std::int32_t kGuideInvite = 18386;
inline constexpr std::int32_t kGuideLeader = 18373;
inline constexpr std::int32_t kGuideJoin = 18405;
// The questions before a Muster against a clan one's own holdings or another's belong to.
inline constexpr std::int32_t kAskOwnHolding = 18119;
inline constexpr std::int32_t kAskOtherHolding = 18120;
inline constexpr std::int32_t kMinDays = 5;
inline constexpr std::int32_t kMaxDays = 25;
inline constexpr std::int32_t kNoPickZoomLevel = 5;
}  // namespace rengou_panel

// The diplomacy highlight the relation widgets read: on while the coalition command is open.
bool IsDiplomacyHighlightOn();

// The pick steps' map input: the step's candidates marked, the hovered base explained by the
// rules' guide line, a click handed to the panel.
class CRengouMapPick final : public CStrategyWizardMapInput {
 public:
  explicit CRengouMapPick(CStrategyRengouCmdCtrl* panel);
  void OnLButtonUp(const input_event& event) override;
  void Refresh() override;

 private:
  CStrategyRengouCmdCtrl* panel_;
};

class CStrategyRengouCmdCtrl final : public CStrategyBaseWizardCmdCtrl {
 public:
  explicit CStrategyRengouCmdCtrl(widget* parent);
  ~CStrategyRengouCmdCtrl() override;

  int32_t GetTypeId() const override { return rengou_panel::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == rengou_panel::kTypeId || CStrategyBaseWizardCmdCtrl::IsKindOf(id);
  }
  void Initialize() override;
  void Finalize() override;
  void Update() override;
  bool CanActivate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  void UpdateBarButtons() override;
  void OpenStepPage(std::int32_t step) override;
  void AdvanceStep() override;
  // Button 0: at the page the action is carried out; at a pick step back to the page.
  void OnExecute() override;
  // Button 4 at a pick step: back to the page without a sound.
  void OnReturnToConfirm() override;
  // A right click at a pick step returns to the page (sound 37).
  void StepBack() override;
  std::int32_t GetExitStep() override { return rengou_panel::kExitStep; }
  std::int32_t GetFirstStep() override { return -1; }

  // ---- the player's choices
  // A tab of the page: the action 0..3.
  void ChooseAction(std::int32_t action);
  // A "Select" button: the pick step it opens.
  void JumpToPick(std::int32_t step);
  // A click on the map at a pick step; ignored unless the base is a candidate.
  void OnBasePicked(CMapObject* base);
  // The guide of the hovered object at the current pick step.
  PickGuide GuideOf(const CMapObject* object) const;

  // ---- what the page and the tests read
  std::int32_t GetAction() const { return action_; }
  CMapObject* GetTargetBase() const { return target_; }
  CMapObject* GetSecondBase() const { return second_; }
  const std::vector<CMapObject*>& GetInvited() const { return invited_; }
  const GameList<CMapObject*>& GetCandidates() const { return candidates_; }
  CSeiryoku* TargetClan() const;
  CSeiryoku* SecondClan() const;
  CStrategyRengouDlg* GetDialog() const;
  CRengouShinyouPanel* GetInfoWidget() const { return info_; }
  // The request the page's Execute hands to ExecuteRengouCommand.
  RengouProposal BuildRequest() const;
  // The page's Execute may be pressed; the refusal of an action without its clans is empty.
  bool CanConfirm() const;

 private:
  void BuildCandidates();
  bool IsPickStep() const;
  bool IsCandidate(const CMapObject* object) const;
  // The questions about the target's holdings; false when the player said no.
  bool AskAboutHoldings() const;
  void GoToPage(bool withSound);
  void ClearChoices();

  CRengouShinyouPanel* info_ = nullptr;
  CMapObject* target_ = nullptr;
  CMapObject* second_ = nullptr;
  std::vector<CMapObject*> invited_;
  GameList<CMapObject*> candidates_;
  bool candidatesBuilt_ = false;
  std::int32_t action_ = -1;
  std::int32_t jump_ = rengou_panel::kNoJump;
};

// What each action widget shows of one chosen clan: its frame, its lord's portrait, crest and
// name, and the "Select" button that picks it.
struct RengouSlotLayout {
  layout_rect frame;
  CPoint portrait;
  layout_rect crest;  // the plate of crest and name starts here, 140 x 20
  const char* caption;
  layout_rect captionRect;
  layout_rect select;  // width 0: no button
  std::int32_t jumpStep;
  std::int32_t hoverGuide;  // the guide while an enabled "Select" is hovered (0: none)
};

struct RengouActionLayout {
  CSize size;
  std::span<const RengouSlotLayout> slots;
  // "Other", " %d", "Clan" after more than one clan; the coalition name (width 0: none).
  std::array<layout_rect, 3> other;
  layout_rect coalitionName;
  layout_rect guide;
};

// The frame, slots, "Other n Clan" line and guide line of an action; the derived widgets fill
// them from the panel's choices.
class CRengouActionWidget : public widget {
 public:
  CRengouActionWidget(CStrategyRengouDlg* page, const RengouActionLayout& layout);
  int32_t GetTypeId() const override { return rengou_panel::kPageTypeId; }
  void Initialize() override;
  virtual void RefreshInfo() = 0;

  image_button* GetSelectButton(std::size_t slot) const;
  const char* GuideText() const;
  const char* NameText(std::size_t slot) const;
  // " %d" of the "Other n Clan" line, empty while hidden.
  const char* OtherCount() const;

 protected:
  CStrategyRengouCmdCtrl* Panel() const;
  // The slot shows the clan's lord (null: empty).
  void ShowClan(std::size_t slot, const CSeiryoku* clan);
  void ShowOthers(std::int32_t count);
  void SetGuide(std::int32_t msgId);
  void SetCoalitionName(const char* name);
  void EnableSelect(std::size_t slot, bool on, std::int32_t refusalMsgId);

 private:
  void OnSelectEnter(std::size_t slot);

  CStrategyRengouDlg* page_;
  const RengouActionLayout& layout_;
  std::vector<image_button*> selects_;
  std::vector<picture_widget*> portraits_;
  std::vector<picture_widget*> crests_;
  std::vector<framed_text_widget*> names_;
  std::vector<std::int32_t> selectRefusals_;
  std::array<framed_text_widget*, 3> other_{};
  framed_text_widget* coalitionName_ = nullptr;
  framed_text_widget* guide_ = nullptr;
};

class CRengouKesseiWidget final : public CRengouActionWidget {
 public:
  explicit CRengouKesseiWidget(CStrategyRengouDlg* page);
  void RefreshInfo() override;
};

class CRengouKanyuuWidget final : public CRengouActionWidget {
 public:
  explicit CRengouKanyuuWidget(CStrategyRengouDlg* page);
  void RefreshInfo() override;
};

class CRengouKameiWidget final : public CRengouActionWidget {
 public:
  explicit CRengouKameiWidget(CStrategyRengouDlg* page);
  void RefreshInfo() override;
};

class CRengouDattaiWidget final : public CRengouActionWidget {
 public:
  explicit CRengouDattaiWidget(CStrategyRengouDlg* page);
  void RefreshInfo() override;
};

// The 788 x 430 coalition page: both coalitions (or the Muster's preview of the two it would
// create) with their leaders, the expected days, the four tabs and the chosen action's widget.
class CStrategyRengouDlg final : public CStrategyWizardPage {
 public:
  enum Label : std::size_t {
    kLeftLeader,
    kRightLeader,
    kDaysCaption,
    kDays,
    kLeftName,
    kRightName,
    kLabelCount
  };

  CStrategyRengouDlg(widget* parent, CStrategyRengouCmdCtrl* panel);
  ~CStrategyRengouDlg() override;

  int32_t GetTypeId() const override { return rengou_panel::kPageTypeId; }
  void Initialize() override;
  // The days, the sides, the Execute button and the shown action widget.
  void RefreshInfo();
  void OnTabPressed(std::int32_t tab);

  CStrategyRengouCmdCtrl* Panel() const { return panel_; }
  image_button* GetTab(std::int32_t tab) const;
  CRengouActionWidget* GetActionWidget(std::int32_t action) const;
  const char* LabelText(Label label) const;
  // The two coalitions the page shows left and right (null: none).
  const CRengou* ShownCoalition(std::size_t side) const;
  std::int32_t GetExpectedDays() const { return days_; }

 private:
  void BuildTabs();
  void RefreshSides();
  std::int32_t ComputeDays() const;

  CStrategyRengouCmdCtrl* panel_;
  std::array<CRengou, 2> preview_;
  std::array<framed_text_widget*, kLabelCount> labels_{};
  std::array<picture_widget*, 2> crests_{};
  std::array<picture_widget*, 2> portraits_{};
  std::array<image_button*, 4> tabs_{};
  std::array<std::string, 4> tabRefusals_;
  group_button* tabGroup_ = nullptr;
  std::array<CRengouActionWidget*, 4> actions_{};
  std::int32_t days_ = 0;
};
