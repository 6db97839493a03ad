// Succession: the heir list with its questions and the side-by-side sheet.
#include "game/screens/command/panels/succession_cmd_ctrl.h"

#include <array>
#include <vector>

#include "game/ui/controls/text_widget.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/bushou_list_layouts.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"

namespace psw = personnel_wizard;
namespace suc = succession_cmd;

namespace {

// The successor's half is the lord's half moved right by 236 px, here (194 to 430) as in the
// labels, the pictures and the rows (203 to 439). Moving one half means changing all four tables.
constexpr dialog_part kSuccessionParts[] = {
    {dialog_part_kind::kFrame, {178, 80, 412, 327}, panel_values::kBandFrameImage},
    {dialog_part_kind::kPicture, {194, 102, 140, 2}},
    {dialog_part_kind::kPicture, {194, 251, 140, 2}},
    {dialog_part_kind::kPicture, {194, 298, 140, 2}},
    {dialog_part_kind::kPicture, {430, 102, 140, 2}},
    {dialog_part_kind::kPicture, {430, 251, 140, 2}},
    {dialog_part_kind::kPicture, {430, 298, 140, 2}},
};
// In the order of succession_cmd::SheetLabel.
constexpr PanelValueLabel kSuccessionLabels[] = {
    {{194, 82, 80, 20}, {"Retiring Officer", 1, 19}},
    {{214, 255, 120, 40}, {"", 1, 0}},
    {{430, 82, 80, 20}, {"Successor", 1, 19}},
    {{450, 255, 120, 40}, {"", 1, 0}},
};
// In the order of succession_cmd::SheetPicture.
constexpr layout_rect kSuccessionPictures[] = {
    {194, 107, 140, 140}, {194, 265, 20, 20}, {430, 107, 140, 140}, {430, 265, 20, 20}};
constexpr AnimatedPictureLayout kSuccessionArrows[] = {
    {351, 234, 66, 28, 29046, 29048},
};
// The first four rows are the lord's (from kLordRows, 0) and the last four the successor's (from
// kHeirRows, 4). Within each four the order must stay that of the abilities array in ShowSide,
// which fills the rows by position.
constexpr info_row_layout kSuccessionRows[] = {
    {203, 302, 66, "LEA", 60, 0, 1, 0}, {203, 328, 66, "VAL", 60, 0, 1, 0},
    {203, 354, 66, "INT", 60, 0, 1, 0}, {203, 380, 66, "POL", 60, 0, 1, 0},
    {439, 302, 66, "LEA", 60, 0, 1, 0}, {439, 328, 66, "VAL", 60, 0, 1, 0},
    {439, 354, 66, "INT", 60, 0, 1, 0}, {439, 380, 66, "POL", 60, 0, 1, 0},
};
constexpr psw::SheetLayout kSuccessionSheet{kSuccessionParts, kSuccessionRows, kSuccessionLabels,
                                            kSuccessionPictures, kSuccessionArrows};
constexpr std::array<const char*, 1> kSuccessionCaptions = {"Successor"};
// Two pages, the heir list (step 0) and the sheet (step 1), though only the first has a caption.
constexpr std::int32_t kSuccessionPageCount = 2;

class CSuccessionConfirmPage final : public CPersonnelSheet {
 public:
  CSuccessionConfirmPage(widget* parent, CStrategySuccessionCmdCtrl* owner)
      : CPersonnelSheet(parent, owner, kSuccessionSheet, suc::kSheetType), panel_(owner) {}

  bool IsRequestComplete() const override { return panel_->HasOneSuccessor(); }
  // Reads the panel anew on each call and keeps no copy. Without a chosen successor the right side
  // is passed a null officer.
  void RefreshInfo() override {
    const GameList<CBushou*>& chosen = panel_->GetChosenSuccessors();
    ShowSide(panel_->GetLord(), suc::kLordFace, suc::kLordCrest, suc::kLordName, suc::kLordRows);
    ShowSide(chosen.empty() ? nullptr : chosen.front(), suc::kHeirFace, suc::kHeirCrest,
             suc::kHeirName, suc::kHeirRows);
  }

 private:
  void ShowSide(const CBushou* officer, std::size_t face, std::size_t crest, std::size_t name,
                std::size_t rows) {
    ShowOfficer(face, crest, name, officer);
    // Four times -1 stands for "no officer", so the loop below needs no null test of its own.
    const std::array<std::int32_t, 4> abilities =
        officer != nullptr
            ? std::array<std::int32_t, 4>{officer->GetTousotsu(), officer->GetBuyuu(),
                                          officer->GetChiryaku(), officer->GetSeiji()}
            : std::array<std::int32_t, 4>{-1, -1, -1, -1};
    for (std::size_t i = 0; i < abilities.size(); ++i) {
      // Only a negative value blanks the row; an ability of 0 is still shown as a number. For the
      // successor, i = 2 fills row 4 + 2 = 6, his INT.
      if (abilities[i] < 0)
        Row(rows + i)->SetValueText("");
      else
        Row(rows + i)->SetValueNumber(abilities[i]);
    }
  }

  CStrategySuccessionCmdCtrl* panel_;
};

}  // namespace

CStrategySuccessionCmdCtrl::CStrategySuccessionCmdCtrl(widget* parent)
    : CPersonnelWizardCmdCtrl(parent, suc::kCommand, suc::kTypeId) {}

CommandRefusal CStrategySuccessionCmdCtrl::CheckAvailable() {
  return CheckSuccessionAvailable(GetCommandGundan());
}

CBushou* CStrategySuccessionCmdCtrl::GetLord() {
  const CGundan* corps = GetCommandGundan();
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  return clan != nullptr ? clan->GetDaimyou() : nullptr;
}

// The old choice is dropped before the list opens, since OpenStepPage hands chosen_ to it. When
// the command is unavailable no page opens, but the base's OnActivate still runs.
void CStrategySuccessionCmdCtrl::OnActivate() {
  ClearRequest();
  SetUpProgressBar(kSuccessionCaptions, kSuccessionPageCount, suc::kBarIcon, 0);
  if (!IsUnavailable()) OpenStepPage(0);
  CPersonnelWizardCmdCtrl::OnActivate();
}

void CStrategySuccessionCmdCtrl::OpenStepPage(std::int32_t step) {
  // Returning before shownStep_ changes keeps it in line with the page still open, which OnNext
  // relies on.
  if (GetPage() != nullptr) return;
  shownStep_ = step;
  if (step == 0) {
    CBushou* lord = GetLord();
    // A missing lord gives an empty list instead of a candidate search on null.
    const std::vector<CBushou*> heirs =
        lord != nullptr ? CollectSuccessorCandidates(lord) : std::vector<CBushou*>{};
    const std::vector<void*> items(heirs.begin(), heirs.end());
    const std::vector<void*> chosen(chosen_.begin(), chosen_.end());
    ShowSelectionPage(new CStrategySelBushouWidget(GetParent(), this, 1, 1, false, false),
                      GetBushouListLayout(suc::kListLayout), items, chosen, suc::kListGuide);
  } else if (step == suc::kConfirmStep) {
    auto* sheet = new CSuccessionConfirmPage(GetParent(), this);
    sheet->Initialize();
    ShowSheet(sheet);
  } else {
    // Any other step, such as the exit step 2, has no page here. With -1 OnNext does not take it
    // for the heir list.
    shownStep_ = -1;
  }
}

void CStrategySuccessionCmdCtrl::OnNext() {
  if (!IsStepOpen()) return;
  if (shownStep_ != 0) {
    CPersonnelWizardCmdCtrl::OnNext();
    return;
  }
  const GameList<CBushou*> chosen = PageChoice<CBushou>();
  // A "no" to one of the questions leaves the step and its previous choice as they were.
  if (!chosen.empty() && !ConfirmSuccessor(chosen.front())) return;
  // An empty choice skips the questions and also arrives here, where it clears the previous
  // successor.
  SetChosenSuccessors(chosen);
}

void CStrategySuccessionCmdCtrl::SetChosenSuccessors(const GameList<CBushou*>& officers) {
  // The caller may pass the list GetChosenSuccessors() returns, which is chosen_ itself; the copy
  // is then skipped.
  if (&officers != &chosen_) chosen_ = officers;
  ShowStepOfficer(0, chosen_.empty() ? nullptr : chosen_.front());
  // The base's version is named on purpose: this class's OnNext would read the page, ask the
  // questions again and come back here.
  CPersonnelWizardCmdCtrl::OnNext();
}

void CStrategySuccessionCmdCtrl::OnExecute() {
  if (!IsStepOpen() || !HasOneSuccessor()) return;
  ExecuteSuccession(chosen_, true);
  CPersonnelWizardCmdCtrl::OnExecute();
}
