// CSelectSeisakuWidget (toolkit type 114): the policy command's page. The list shows the
// policies the clan is offered, ticked while held and marked unavailable while neither held
// nor adoptable; the focused row's policy shows its cost, innovation range, merit and
// demerit and two effect lines comparing a clan quantity without and with it. Every change of
// the ticked set re-applies the whole set through the panel.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/screens/command/wizard/strategy_wizard_page.h"
#include "game/ui/lists/list_ctrl.h"

class CGundan;
class CSeisaku;
class CSeiryoku;
class CStrategySeisakuCmdCtrl;
class bar_frame_widget;
class framed_text_widget;
class picture_widget;

namespace seisaku_page {
inline constexpr std::int32_t kTypeId = 114;
inline constexpr std::int32_t kWidth = 906;
inline constexpr std::int32_t kHeight = 446;
inline constexpr std::int32_t kFrameImage = 30168;
inline constexpr std::int32_t kFrameWidth = 885;
inline constexpr std::int32_t kFrameHeight = 422;
// The range bar: x, width, the bottom the innovation scale counts from, its height per 1000.
inline constexpr std::int32_t kRangeX = 732;
inline constexpr std::int32_t kRangeWidth = 12;
inline constexpr std::int32_t kRangeBottom = 375;
inline constexpr std::int32_t kRangeScale = 250;
// The range bar's first image of three (top, middle, bottom): adoptable, not adoptable.
inline constexpr std::int32_t kRangeImage = 29625;
inline constexpr std::int32_t kRangeBlockedImage = 29622;
inline constexpr std::int32_t kMarkerImage = 29628;
inline constexpr std::int32_t kMarkerBottom = 363;
// The stance picture of the clan's innovation by stance class (progressive, neutral,
// conservative), and the stance labels' text styles: the clan's stance, the others.
inline constexpr std::array<std::int32_t, 3> kStanceImages = {30125, 30124, 30123};
inline constexpr std::int32_t kOwnStanceStyle = 19;
inline constexpr std::int32_t kOtherStanceStyle = 18;
// The guide texts of the focused policy.
inline constexpr std::int32_t kGuideNone = 19199;
inline constexpr std::int32_t kGuideAdopt = 19236;
inline constexpr std::int32_t kGuideHeld = 19237;
inline constexpr std::int32_t kGuideNeedsGate1 = 19337;
inline constexpr std::int32_t kGuideNeedsGate2 = 19338;
inline constexpr std::int32_t kGuideNeedsPrerequisite = 19303;
inline constexpr std::int32_t kGuideNoGold = 19304;
inline constexpr std::int32_t kGuideBlocked = 19305;
inline constexpr std::int32_t kGuideOutsideRange = 19235;
inline constexpr std::int32_t kRightClickOption = 43;
inline constexpr std::int32_t kBackSound = 37;

// The range bar's rectangle on the page for the policy's innovation range.
constexpr std::array<std::int32_t, 4> RangeBarRect(std::int32_t lowest, std::int32_t highest) {
  return {kRangeX, kRangeBottom - highest / 4, kRangeWidth,
          (highest - lowest) * kRangeScale / 1000};
}

// The value labels.
enum Value : std::size_t {
  kName,
  kMax,
  kCost,
  kRange,
  kMerit,
  kDemerit,
  kInnovation,
  kPopulation,
  kPopulationScale,
  kLine1Label,
  kLine1Without,
  kLine1With,
  kLine2Label,
  kLine2Without,
  kLine2With,
  // The stance labels by stance class, the clan's own in its style.
  kStanceProgressive,
  kStanceNeutral,
  kStanceConservative,
};
}  // namespace seisaku_page

// The guide text of the focused policy for the clan and its corps (adoptable as the page
// decides it).
std::int32_t SeisakuGuideMsg(const CSeiryoku* clan, const CGundan* corps, const CSeisaku* policy,
                             bool adoptable);

class CSelectSeisakuWidget final : public CStrategyWizardPage {
 public:
  CSelectSeisakuWidget(widget* parent, CStrategySeisakuCmdCtrl* panel);

  int32_t GetTypeId() const override { return seisaku_page::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == seisaku_page::kTypeId || CStrategyWizardPage::IsKindOf(id);
  }
  void Initialize() override;
  bool HasBackground() override { return false; }
  bool HasGuideBar() const override { return false; }
  void OnRButtonUp(const input_event& event) override;

  // Dominant-clan policies by the page's dominant flag, the others by CanAdoptSeisaku.
  bool CanAdopt(const CSeisaku* policy) const;
  // The ticked set differs from the one the page opened with.
  bool IsSelectionChanged() const;
  // Rows cleared, blocked ones marked unavailable, held ones ticked.
  void RefreshRows();
  // The list's signals.
  void OnSelectionChanged();
  void OnFocusChanged(const CSeisaku* policy);
  void OnFocusCleared();

  CListCtrl<CSeisaku>* GetList() const { return list_; }
  const std::vector<CSeisaku*>& GetRows() const { return rows_; }
  const CSeisaku* GetFocused() const { return focused_; }
  const char* ValueText(std::size_t i) const;
  // The value label's text style (-1 for no such label).
  std::int32_t ValueStyle(std::size_t i) const;
  picture_widget* StancePicture() const { return stance_; }
  bar_frame_widget* RangeBar() const { return range_; }
  bar_frame_widget* BlockedRangeBar() const { return blockedRange_; }
  picture_widget* Marker() const { return marker_; }
  // The row of the policy is ticked / unavailable.
  bool IsTicked(const CSeisaku* policy) const;
  bool IsUnavailable(const CSeisaku* policy) const;

 private:
  void ShowDetail();
  void ShowGuide();

  CStrategySeisakuCmdCtrl* panel_;
  std::vector<CSeisaku*> rows_;
  std::vector<CSeisaku*> opening_;
  CListCtrl<CSeisaku>* list_ = nullptr;
  std::vector<framed_text_widget*> values_;
  bar_frame_widget* range_ = nullptr;
  bar_frame_widget* blockedRange_ = nullptr;
  picture_widget* marker_ = nullptr;
  picture_widget* stance_ = nullptr;
  const CSeisaku* focused_ = nullptr;
  bool refreshing_ = false;
};
