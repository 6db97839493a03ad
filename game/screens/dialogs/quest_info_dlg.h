// CQuestInfoDlg: the full-screen review of the quests. The Executing and Completed tabs list
// the top-level quests running and ended; the selected quest shows its category, title,
// start date, deadline and description, and on tabs its sub-quests, failure lines and
// completion lines. Quit (asked first) gives a running quest up with its open sub-quests.
// Reading a quest's page marks it, and its sub-quests once their page was shown, as viewed;
// closing the dialog collects the quest targets again. While open it is the quest dialog the
// quest lists tell of their selection.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "game/screens/dialogs/quest_list_ctrl.h"
#include "game/ui/dialogs/dialog_base.h"

class CQuest;
class CQuestDetailListCtrl;
class CQuestListCtrl;
class framed_text_widget;
class image_button;
class picture_widget;
class tab_widget;

class CQuestInfoDlg final : public dialog_base, public IQuestInfoDlg {
 public:
  static constexpr int32_t kTypeId = 469;
  static constexpr CSize kBoxSize{980, 525};
  static constexpr int32_t kQuitButton = 0;
  static constexpr int32_t kCloseButton = 1;
  static constexpr int32_t kDetailPages = 3;

  CQuestInfoDlg();
  ~CQuestInfoDlg() override;

  int32_t GetTypeId() const override { return kTypeId; }
  bool IsKindOf(int32_t id) const override { return id == kTypeId || dialog_base::IsKindOf(id); }
  void Initialize() override;
  void Finalize() override;
  // Closes only while option 43 allows the cancel rule.
  void OnRButtonUp(const input_event& event) override;

  // A list row's click: the quest, null when the selected row was clicked again.
  void SelectQuest(const CQuest* quest) override;
  // Both lists built again from the game state; the selection cleared.
  void FillQuestLists();
  void OnButton(widget* button);

  CQuestListCtrl* GetQuestList(int32_t tab) const { return lists_[std::size_t(tab)]; }
  CQuestDetailListCtrl* GetDetailList(int32_t page) const { return details_[std::size_t(page)]; }
  CQuestDetailListCtrl* GetEndedDetailList() const { return endedDetails_; }
  tab_widget* GetListTabs() const { return listTabs_; }
  tab_widget* GetDetailTabs() const { return detailTabs_; }
  image_button* GetButton(int32_t index) const { return index == kQuitButton ? quit_ : close_; }
  framed_text_widget* GetTitle() const { return title_; }
  framed_text_widget* GetStartDate() const { return startDate_; }
  framed_text_widget* GetDeadline() const { return deadline_; }
  framed_text_widget* GetDescription() const { return description_; }
  picture_widget* GetCategoryIcon() const { return categoryIcon_; }
  int32_t GetShownCategoryIcon() const { return shownIcon_; }
  int32_t GetListTab() const { return listTab_; }
  int32_t GetDetailTab() const { return detailTab_; }
  const CQuest* GetSelectedRunning() const { return running_; }
  const CQuest* GetSelectedEnded() const { return ended_; }

 private:
  void ShowDetails(bool hide);
  void OnListTabChanged();
  void OnDetailTabChanged();
  void ApplyListTab();
  void QuitSelectedQuest();

  picture_widget* base_ = nullptr;
  std::array<widget*, 2> detailFrames_{};
  picture_widget* categoryIcon_ = nullptr;
  std::array<widget*, 2> detailSeparators_{};
  framed_text_widget* title_ = nullptr;
  framed_text_widget* startCaption_ = nullptr;
  framed_text_widget* startDate_ = nullptr;
  framed_text_widget* deadlineCaption_ = nullptr;
  framed_text_widget* deadline_ = nullptr;
  framed_text_widget* description_ = nullptr;
  image_button* quit_ = nullptr;
  image_button* close_ = nullptr;
  tab_widget* listTabs_ = nullptr;
  tab_widget* detailTabs_ = nullptr;
  tab_widget* endedTabs_ = nullptr;
  std::array<CQuestListCtrl*, 2> lists_{};
  std::array<CQuestDetailListCtrl*, kDetailPages> details_{};
  CQuestDetailListCtrl* endedDetails_ = nullptr;
  int32_t listTab_ = -1;
  int32_t detailTab_ = -1;
  const CQuest* running_ = nullptr;
  const CQuest* ended_ = nullptr;
  int32_t shownIcon_ = -1;
  std::optional<OpenQuestInfoDlgScope> openScope_;
};

// The quest information dialog, modal, the cancel rule allowed.
void RunQuestInfoDlg();
