// CStrategy2ListSelBushouWidget: the wizard page of the commands that move a group of officers
// into a place and name its leader. The right list holds the candidates, of whom the player
// chooses some; the left list shows the resulting group, the officers already there (kept,
// not removable) followed by the chosen ones, and one officer of the group carries the leader
// mark. A click in the left list makes its officer the leader, unless a clan lord is in the
// group: he always leads. Every officer the page shows carries the listed mark, the leader the
// leader mark, and all of them none again when the page goes.
//
// The page is 986 x 410, the widest of the wizard, centred on the screen; its guide texts go
// to the progress bar's line although it has a guide bar of its own.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "game/screens/command/wizard/strategy_wizard_page.h"

class CBushou;
class CListCtrlBase;
class CStrategyBaseWizardCmdCtrl;
class button_wrapper;
class frame_widget;
class picture_widget;
class text_widget;
struct ListDefinition;

namespace strategy_2list {
inline constexpr std::int32_t kTypeId = 222;
// The layout's two constants: the top band and the gap around the frames.
inline constexpr std::int32_t kTop = 40;
inline constexpr std::int32_t kGap = 20;
inline constexpr std::int32_t kBody = 370;
inline constexpr std::int32_t kWidth = 986;
inline constexpr std::int32_t kHeight = kTop + kBody;
inline constexpr std::int32_t kFrameTop = kTop - kGap / 2;
inline constexpr std::int32_t kFrameHeight = kGap + kBody;
inline constexpr std::int32_t kListTop = kGap + 33;
inline constexpr std::int32_t kLabelTop = kGap + 6;
inline constexpr std::int32_t kArrowTop = kTop + 165;
inline constexpr std::int32_t kFrameImage = 30168;
inline constexpr std::int32_t kArrowImage = 29052;

// An element's place and size, relative to the page or to its frame.
struct Box {
  std::int32_t x, y, width, height;
};
inline constexpr Box kLeftFrame{0, kFrameTop, 448, kFrameHeight};
inline constexpr Box kRightFrame{474, kFrameTop, 512, kFrameHeight};
inline constexpr Box kArrow{451, kArrowTop, 20, 42};
inline constexpr Box kGroupList{14, kListTop, 420, 316};
inline constexpr Box kCandidateList{14, kListTop, 484, 316};
// The labels: 0..2 in the left frame, 3 and 4 in the right one.
struct LabelRow {
  bool right;
  Box box;
  std::int32_t colour;
};
inline constexpr std::int32_t kLabelCount = 5;
inline constexpr LabelRow kLabels[kLabelCount] = {
    {false, {14, kLabelTop, 50, 20}, 19}, {false, {64, kLabelTop, 270, 20}, 0},
    {false, {14, 6, 220, 20}, 2},         {true, {14, kLabelTop, 50, 20}, 19},
    {true, {64, kLabelTop, 270, 20}, 0},
};
inline constexpr std::uint32_t kLabelFlags = 1;
inline constexpr std::int32_t kGroupListFlags = 0x200008;
inline constexpr std::int32_t kCandidateListFlags = 0x4000;
inline constexpr std::int32_t kMinSelect = 1;
}  // namespace strategy_2list

class CStrategy2ListSelBushouWidget : public CStrategyWizardPage {
 public:
  CStrategy2ListSelBushouWidget(widget* parent, CStrategyBaseWizardCmdCtrl* owner,
                                std::int32_t candidateMax);
  // Every officer the page listed carries no mark any more.
  ~CStrategy2ListSelBushouWidget() override;

  int32_t GetTypeId() const override { return strategy_2list::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == strategy_2list::kTypeId || id == strategy_wizard_page::kTypeId ||
           transition_widget::IsKindOf(id);
  }
  void Initialize() override;
  // Both lists take input only while the owner's step is open.
  void Update() override;
  // Greys the confirm button (the owner's Next without one) while no candidate is chosen.
  void RefreshControls() override;
  bool HasGuideBar() const override { return false; }

  // Side 1: the group's fixed officers; side 0: the candidates (with the jump button), the
  // rows of `selected` chosen, and the group rebuilt with its default leader.
  void SetItems(const ListDefinition* tabs, std::span<CBushou* const> items,
                std::span<CBushou* const> selected, std::int32_t side);
  // The chosen candidates.
  void GetSelection(std::vector<CBushou*>* out) const;
  virtual void OnCandidatesChanged();
  virtual void OnGroupClicked();
  void RefreshPage() { RefreshControls(); }
  // The first clan lord of the group leads; without one, with the leader choice on, the
  // given officer does.
  virtual void SetLeader(CBushou* officer);
  // The first fixed officer who is lord of his castle leads.
  virtual void SetDefaultLeader();
  virtual void ClearMarks();
  // With force 0 nothing is done while the group list already shows the group.
  virtual void RebuildGroupList(bool force);

  void SetLeaderChoice(bool on);
  void SetCaptions(const char* toText, const char* toName, const char* fromText,
                   const char* fromName);
  // The fixed group's leader first, then the candidates'; null when nobody leads.
  CBushou* FindLeader() const;
  void SetConfirmButton(button_wrapper* button) { confirmButton_ = button; }

  CListCtrlBase* GetGroupList() const { return groupList_; }
  CListCtrlBase* GetCandidateList() const { return candidateList_; }
  text_widget* GetLabel(std::int32_t i) const { return labels_[std::size_t(i)]; }

 private:
  std::vector<CBushou*> ChosenCandidates() const;
  std::vector<CBushou*> ChosenInGroup() const;
  bool IsFixed(const CBushou* officer) const;
  void BuildGroupList(const std::vector<CBushou*>& group, const std::vector<CBushou*>& moving);
  button_wrapper* ConfirmButton() const;

  CStrategyBaseWizardCmdCtrl* owner_;
  CListCtrlBase* groupList_ = nullptr;
  CListCtrlBase* candidateList_ = nullptr;
  std::int32_t candidateMax_;
  std::int32_t minSelect_ = strategy_2list::kMinSelect;
  button_wrapper* confirmButton_ = nullptr;
  frame_widget* leftFrame_ = nullptr;
  frame_widget* rightFrame_ = nullptr;
  std::array<text_widget*, strategy_2list::kLabelCount> labels_{};
  picture_widget* arrow_ = nullptr;
  const ListDefinition* groupColumns_ = nullptr;
  std::vector<CBushou*> fixed_;
  std::vector<CBushou*> candidates_;
  std::int32_t leaderChoice_ = 1;
};
