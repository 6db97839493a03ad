// The full-screen selection step the officer and the trait selections share: a 788 x 430
// panel with the candidates' sortable list, a one-step wizard progress bar with the guidance
// text, and Confirm and Back below. Confirm is enabled once the fewest rows are selected; in
// single-choice mode there is no Confirm and selecting one row confirms. Back, when allowed,
// may ask a question first (a no keeps the step open); the right button goes back while
// option 43 allows it, and F1 opens the help browser.
//
// The step only presents and returns the chosen records; what they lead to is the rule's,
// after the answer.
#pragma once

#include <cstdint>
#include <vector>

#include "game/ui/dialogs/dialog_base.h"
#include "game/world/columns/column_desc.h"
#include "lib/owinsys/types/geometry.h"

class CInfoCardBase;
class CListCtrlBase;
class CWizardProgressBar;
class image_button;
class picture_widget;
struct ListDefinition;

// What a selection step is built with; the candidate list is copied.
struct select_dlg_record {
  std::vector<void*> candidates;
  const ListDefinition* columns = nullptr;
  int32_t select_limit = 0;   // the most rows selectable; 0 for every candidate
  int32_t min_selection = 0;  // Confirm needs at least this many
  int32_t list_flags = 0;     // bit 0: single choice
  int32_t header_picture = -1;
  int32_t prompt_message = -1;
  std::vector<void*> preselected;  // rows selected when the step opens
  bool back_allowed = false;
  int32_t back_question = -1;  // asked before going back; -1 for none
};

inline constexpr int32_t kSelectSingleChoiceFlag = 0x1;

class CSelectDlgBase : public dialog_base {
 public:
  static constexpr CSize kPanelSize{788, 430};
  static constexpr int32_t kConfirm = 0;
  static constexpr int32_t kBack = 1;

  CSelectDlgBase(const select_dlg_record& record, column_lookup_fn lookup);

  int32_t GetTypeId() const override { return widget_type::kUntypedWidget; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kUntypedWidget || dialog_base::IsKindOf(id);
  }
  void Initialize() override;
  void OnRButtonUp(const input_event& event) override;
  void OnKeyUp(const input_event& event) override;
  int32_t DoModal() override;

  virtual void OnButtonClicked(widget* button);
  virtual void OnSelectionChanged();
  // The selected records in list order become the result; 1; closes.
  virtual void OnConfirm();
  virtual void OnBack();
  virtual void DisableControls();
  virtual void RefreshControls();
  virtual void UpdateConfirmButton();
  virtual void AfterRefresh() {}

  bool IsSingleChoice() const { return (record_.list_flags & kSelectSingleChoiceFlag) != 0; }
  // The records of the selected rows, in list order.
  std::vector<void*> SelectedRecords() const;
  // Filled by a confirm.
  const std::vector<void*>& GetResult() const { return result_; }

  picture_widget* GetPanel() const { return panel_; }
  CListCtrlBase* GetList() const { return list_; }
  // The card beside the list (null when the step has none).
  CInfoCardBase* GetSidePage() const { return side_page_; }
  // Either may be null (single choice, back not allowed).
  image_button* GetConfirmButton() const { return confirm_; }
  image_button* GetBackButton() const { return back_; }
  CWizardProgressBar* GetProgress() const { return progress_; }
  // The guidance text's message.
  int32_t GetGuideMessage() const { return guide_message_; }

 protected:
  const select_dlg_record& Record() const { return record_; }
  // The list control in the panel; the officer list carries the details buttons.
  virtual CListCtrlBase* CreateList(const CRect& place);
  // The card beside the list in the panel, at (622, 59); none by default.
  virtual CInfoCardBase* CreateSidePage() { return nullptr; }
  static constexpr int32_t kSidePageTop = 59;
  // Whether Back asks its question (when there is one).
  virtual bool AsksBackQuestion() const { return true; }
  void SetConfirmEnabled(bool on);
  void SetGuideMessage(int32_t message);
  std::vector<void*>& Result() { return result_; }
  // Selects or deselects the rows of the records (focusing them first when asked).
  void SelectRows(const std::vector<void*>& records, bool select, bool focus);

 private:
  select_dlg_record record_;
  column_lookup_fn lookup_;
  std::vector<void*> result_;
  picture_widget* panel_ = nullptr;
  CListCtrlBase* list_ = nullptr;
  CInfoCardBase* side_page_ = nullptr;
  image_button* confirm_ = nullptr;
  image_button* back_ = nullptr;
  CWizardProgressBar* progress_ = nullptr;
  int32_t guide_message_ = -1;
};
