// What the clan's personnel commands (trait teaching, marriage, succession, treasure grant)
// share on top of the wizard base: the availability test that stores the executor's
// refusal as the panel's reason, the per-frame poll that closes the command once it has
// ended, the progress bar set-up, the choice read from a selection page, and their
// confirmation sheets, each built by one builder from its constant layout table.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "game/command/command_refusal.h"
#include "game/core/node_pool.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/command/wizard/strategy_sel_widgets.h"
#include "game/screens/command/wizard/strategy_wizard_cmd_ctrl.h"
#include "game/screens/command/wizard/strategy_wizard_page.h"
#include "game/ui/shared/info_row_widget.h"

class CBushou;
class framed_text_widget;
class picture_widget;

class CListCtrlBase;
struct IdouRequest;

namespace personnel_wizard {
// The stock lines the confirmation sheets' advisor speaks: complete, not yet complete.
inline constexpr std::int32_t kCompleteLine = 4;
inline constexpr std::int32_t kIncompleteLine = 5;
// Loyalty values below the highest score are drawn in style 0, the highest in style 14.
inline constexpr std::int32_t kPlainValueStyle = 0;
inline constexpr std::int32_t kHighlightValueStyle = 14;
inline constexpr std::int32_t kHighestLoyalty = 20;
// The officer face size the sheets show.
inline constexpr std::int32_t kFaceSize = 3;

// A sheet: its fixed parts (frames, separator lines), caption-and-value rows, labels (the
// captions with their texts, then the values the sheet fills), pictures (all without an image
// at first) and arrows, drawn in that order; each kind in the order the sheet addresses it.
struct SheetLayout {
  std::span<const dialog_part> parts;
  std::span<const info_row_layout> rows;
  std::span<const PanelValueLabel> labels;
  std::span<const layout_rect> pictures;
  std::span<const AnimatedPictureLayout> arrows;
};

// The three bands of a sheet (frames with a separator line below each caption) that the trait
// teaching and post appointment sheets share.
inline constexpr dialog_part kThreeBandParts[] = {
    {dialog_part_kind::kFrame, {178, 135, 412, 56}, panel_values::kBandFrameImage},
    {dialog_part_kind::kFrame, {178, 199, 412, 56}, panel_values::kBandFrameImage},
    {dialog_part_kind::kFrame, {178, 263, 412, 56}, panel_values::kBandFrameImage},
    {dialog_part_kind::kPicture, {182, 157, 404, 2}},
    {dialog_part_kind::kPicture, {182, 221, 404, 2}},
    {dialog_part_kind::kPicture, {182, 285, 404, 2}},
};

// The loyalty score's text style.
constexpr std::int32_t LoyaltyStyle(std::int32_t score) {
  return score >= kHighestLoyalty ? kHighlightValueStyle : kPlainValueStyle;
}
}  // namespace personnel_wizard

// The wizard base of the personnel commands. A derived command names its availability
// (CheckAvailable), empties its request (ClearRequest) and builds its step pages.
class CPersonnelWizardCmdCtrl : public CStrategyBaseWizardCmdCtrl {
 public:
  CPersonnelWizardCmdCtrl(widget* parent, std::int32_t command, std::int32_t typeId);

  int32_t GetTypeId() const override { return typeId_; }
  bool IsKindOf(int32_t id) const override {
    return id == typeId_ || CStrategyBaseWizardCmdCtrl::IsKindOf(id);
  }
  // The panel starts disabled; the context enables it when its command opens.
  void Initialize() override;
  // The executor's refusal, its text stored as the reason.
  bool CanActivate() override;
  // Polls the panel protocol; once the command has ended (the exit or the first step), the
  // page goes, the request is emptied and the scene's idle command comes back.
  void Update() override;
  std::int32_t GetFirstStep() override { return -1; }

  // The speaker of the command's advice and refusals: the best officer of the acting corps.
  CBushou* Speaker();

 protected:
  virtual CommandRefusal CheckAvailable() = 0;
  virtual void ClearRequest() = 0;

  // The HUD's progress bar for the command's steps: captions (null for an empty one), the
  // number of pages, the step icon and the information fields; in single-step mode the bar
  // is the compact one of a command without step pages (no step markers, the guide line).
  void SetUpProgressBar(std::span<const char* const> captions, std::int32_t pageCount,
                        std::int32_t icon, std::uint32_t fieldMask, bool singleStep = false);
  // A selection page of the step, initialized, its items listed under the tabs with the
  // chosen ones marked, made the current page with the step's guide text.
  void ShowSelectionPage(CStrategySelListPage* page, const ListDefinition* tabs,
                         std::span<void* const> items, std::span<void* const> chosen,
                         std::int32_t guideMsgId);
  // The rows chosen on the current selection page (nothing without one).
  template <class T>
  GameList<T*> PageChoice() const {
    GameList<T*> out;
    std::vector<void*> chosen;
    if (auto* page = dynamic_cast<CStrategySelListPage*>(GetPage())) page->GetSelection(&chosen);
    for (void* item : chosen) out.push_back(static_cast<T*>(item));
    return out;
  }
  // A confirmation sheet made the current page (built and initialized by the caller).
  void ShowSheet(CStrategyWizardPage* sheet);
  // The progress bar's step shows the officer (null: the step is blanked).
  void ShowStepOfficer(std::int32_t step, const CBushou* officer);
  // The step's label and caption emptied.
  void BlankStep(std::int32_t step);
  // After an execute-and-continue has carried the command out: back to step 0 while the
  // command stays available, else its new reason is spoken and the command ends.
  void ContinueAfterExecute();

 private:
  std::int32_t typeId_;
};

// A confirmation sheet: the advisor strip on top and the layout's widgets below it. After
// building, RefreshInfo fills the values and the advisor speaks stock line 4 when the
// request is complete, else line 5.
class CPersonnelSheet : public CStrategyWizardSpeakerPage {
 public:
  // Centred 788 x 410, hidden until Initialize.
  CPersonnelSheet(widget* parent, CPersonnelWizardCmdCtrl* owner,
                  const personnel_wizard::SheetLayout& layout, std::int32_t typeId);

  int32_t GetTypeId() const override { return typeId_; }
  bool IsKindOf(int32_t id) const override {
    return id == typeId_ || CStrategyWizardSpeakerPage::IsKindOf(id);
  }
  void Initialize() override;

  // Fills the values from the command's request.
  virtual void RefreshInfo() = 0;
  // Who speaks the sheet's stock line: the command's speaker unless the sheet names another.
  virtual CBushou* SheetSpeaker() const { return owner_ != nullptr ? owner_->Speaker() : nullptr; }
  virtual bool IsRequestComplete() const = 0;

  framed_text_widget* Label(std::size_t i) const { return labels_.at(i); }
  picture_widget* Picture(std::size_t i) const { return pictures_.at(i); }
  CInfoRowWidget* Row(std::size_t i) const { return rows_.at(i); }
  CPersonnelWizardCmdCtrl* Owner() const { return owner_; }

 protected:
  // The label shows the number (empty for no value) in the loyalty's style.
  void ShowLoyalty(std::size_t label, std::int32_t score);
  // The picture shows the image, or is emptied and disabled for -1.
  void ShowPicture(std::size_t picture, std::int32_t image);
  // The officer's face (the face size of the sheets), crest and two-line name; emptied for
  // none.
  void ShowOfficer(std::size_t face, std::size_t crest, std::size_t name, const CBushou* officer);

 private:
  const personnel_wizard::SheetLayout& layout_;
  CPersonnelWizardCmdCtrl* owner_;
  std::int32_t typeId_;
  std::vector<framed_text_widget*> labels_;
  std::vector<picture_widget*> pictures_;
  std::vector<CInfoRowWidget*> rows_;
};

// The confirmation sheet of a command that moves officers into a base: the base's residents and
// the moving officers, the leader (else the present castle lord) marked 1 and the rest 0, in the
// command's order, in which mark 1 ranks as castle lord. The marks go, and the officers'
// transfer mode ends, with the sheet.
class CResidentsConfirmSheet : public CPersonnelSheet {
 public:
  CResidentsConfirmSheet(widget* parent, CPersonnelWizardCmdCtrl* owner, std::int32_t typeId);
  ~CResidentsConfirmSheet() override;

  void Initialize() override;
  void RefreshInfo() override;
  // The listed officers in their order.
  const std::vector<CBushou*>& Listed() const { return listed_; }

 protected:
  virtual const IdouRequest& Request() const = 0;
  // The base's present residents.
  virtual std::vector<CBushou*> CollectResidents() const = 0;
  virtual void SortListed(std::vector<CBushou*>& officers) const = 0;
  // Whether the sheet lists nobody until officers are chosen for an active base.
  virtual bool ListsOnlyAMove() const { return false; }

 private:
  std::vector<CBushou*> listed_;
  CListCtrlBase* list_ = nullptr;
};
