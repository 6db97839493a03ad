// Officer banishment: its officer page, its sheet and the execution.
#include "game/screens/command/panels/personnel/tsuihou_cmd_ctrl.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/ui/controls/text_widget.h"
#include "game/world/columns/bushou_list_layouts.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/world_accessors.h"

namespace tsuc = tsuihou_cmd;
namespace tsuw = personnel_wizard;

namespace {

constexpr dialog_part kTsuihouParts[] = {
    {dialog_part_kind::kFrame, {178, 102, 412, 56}, panel_values::kBandFrameImage},
    {dialog_part_kind::kFrame, {178, 166, 412, 56}, panel_values::kBandFrameImage},
    {dialog_part_kind::kFrame, {178, 230, 412, 56}, panel_values::kBandFrameImage},
    {dialog_part_kind::kPicture, {182, 126, 404, 2}},
    {dialog_part_kind::kPicture, {182, 190, 404, 2}},
    {dialog_part_kind::kPicture, {182, 254, 404, 2}},
};
// In the order of tsuihou_cmd::SheetLabel.
constexpr PanelValueLabel kTsuihouLabels[] = {
    {{182, 106, 140, 20}, {"Officer", 1, 19}},
    {{182, 170, 140, 20}, {"Kin", 1, 19}},
    {{182, 234, 120, 20}, {"Treasures", 1, 19}},
    {{280, 132, 60, 20}, {"", 2, 0}},
    {{280, 196, 60, 20}, {"", 2, 0}},
    {{300, 260, 40, 20}, {"", 2, 0}},
    {{428, 132, 60, 20}, {"", 1, 0}},
    {{428, 196, 60, 20}, {"", 1, 0}},
    {{428, 260, 40, 20}, {"", 1, 0}},
};
// One arrow per band, level with the two counts it stands between (y 132, 196, 260).
constexpr AnimatedPictureLayout kTsuihouArrows[] = {
    {363, 132, 42, 20, panel_values::kArrowFirstImage, panel_values::kArrowLastImage},
    {363, 196, 42, 20, panel_values::kArrowFirstImage, panel_values::kArrowLastImage},
    {363, 260, 42, 20, panel_values::kArrowFirstImage, panel_values::kArrowLastImage},
};
// No info rows and no pictures: only labels and arrows. ShowPicture therefore has no valid index
// on this sheet.
constexpr tsuw::SheetLayout kTsuihouSheet{kTsuihouParts, {}, kTsuihouLabels, {}, kTsuihouArrows};
// The position is the step number: 0 the officer page, 1 the confirmation, which has no caption.
// The count also becomes the bar's page count.
constexpr std::array<const char*, 2> kTsuihouCaptions = {"Target Officers", ""};

// Turns a missing corps into a missing clan, so the callers below pass null on to the counting and
// collecting functions instead of reading through a null corps.
const CSeiryoku* TsuihouClan(const CGundan* corps) {
  return corps != nullptr ? corps->GetSeiryoku() : nullptr;
}

class CTsuihouConfirmPage final : public CPersonnelSheet {
 public:
  CTsuihouConfirmPage(widget* parent, CStrategyTsuihouCmdCtrl* owner)
      : CPersonnelSheet(parent, owner, kTsuihouSheet, tsuc::kSheetType), panel_(owner) {}

  // One officer is enough. Initialize of the base sheet uses this to choose the line the speaker
  // says.
  bool IsRequestComplete() const override { return !panel_->GetRequest().officers.empty(); }
  // The fallback officer speaks: no officer of the clan comments on its own banishments.
  CBushou* SheetSpeaker() const override { return GetBushou(kFallbackBushouId); }
  // The new counts are computed from the clan and the pending request, so the player sees the
  // result before anybody is banished. All six values are written on each call, so nothing needs
  // blanking first.
  void RefreshInfo() override {
    const CSeiryoku* clan = TsuihouClan(panel_->GetCommandGundan());
    const TsuihouCounts before = CountTsuihouBefore(clan);
    const TsuihouCounts after = CountTsuihouAfter(clan, panel_->GetRequest());
    Label(tsuc::kOfficersBefore)->SetText(std::to_string(before.officers));
    Label(tsuc::kKinBefore)->SetText(std::to_string(before.kin));
    Label(tsuc::kTreasuresBefore)->SetText(std::to_string(before.treasures));
    Label(tsuc::kOfficersAfter)->SetText(std::to_string(after.officers));
    Label(tsuc::kKinAfter)->SetText(std::to_string(after.kin));
    Label(tsuc::kTreasuresAfter)->SetText(std::to_string(after.treasures));
  }

 private:
  CStrategyTsuihouCmdCtrl* panel_;
};

}  // namespace

CStrategyTsuihouCmdCtrl::CStrategyTsuihouCmdCtrl(widget* parent)
    : CPersonnelWizardCmdCtrl(parent, tsuc::kCommand, tsuc::kTypeId) {}

CommandRefusal CStrategyTsuihouCmdCtrl::CheckAvailable() {
  return CheckTsuihouAvailable(GetCommandGundan());
}

// Both lists belong to one choice and are emptied together; officers alone would leave a dissolve
// list without the choice behind it. The base also calls this when it closes the command or
// continues after an execution.
void CStrategyTsuihouCmdCtrl::ClearRequest() {
  request_.officers.clear();
  request_.dissolve.clear();
}

void CStrategyTsuihouCmdCtrl::OnActivate() {
  ClearRequest();
  SetUpProgressBar(kTsuihouCaptions, std::int32_t(kTsuihouCaptions.size()), tsuc::kBarIcon, 0);
  if (!IsUnavailable()) OpenStepPage(0);
  CPersonnelWizardCmdCtrl::OnActivate();
}

// Does nothing while a page is still up, so the old page has to be gone before a step can open its
// own. A step other than 0 and the confirmation, such as the exit step 2, opens no page.
void CStrategyTsuihouCmdCtrl::OpenStepPage(std::int32_t step) {
  if (GetPage() != nullptr) return;
  if (step == 0) {
    const std::vector<CBushou*> candidates =
        CollectTsuihouCandidates(TsuihouClan(GetCommandGundan()));
    // The page takes untyped pointers, hence the copies into void* lists.
    const std::vector<void*> items(candidates.begin(), candidates.end());
    // Officers already in the request are preselected, so a return to step 0 brings back the
    // earlier choice.
    const std::vector<void*> chosen(request_.officers.begin(), request_.officers.end());
    // The count passed is the number of candidates, so the whole list can be chosen, but never
    // less than 1: 12 candidates give 12, an empty list still gives 1.
    auto* page = new CStrategySelBushouWidget(
        GetParent(), this, std::max<std::int32_t>(1, std::int32_t(candidates.size())), 1, false,
        false);
    ShowSelectionPage(page, GetBushouListLayout(tsuc::kOfficerLayout), items, chosen, tsuc::kGuide);
    return;
  }
  if (step == tsuc::kConfirmStep) {
    auto* sheet = new CTsuihouConfirmPage(GetParent(), this);
    sheet->Initialize();
    ShowSheet(sheet);
  }
}

// An empty choice is turned down before any question is asked. The bar names only the first
// officer of the request, and front() relies on the confirmation having filled that list when it
// returns true.
bool CStrategyTsuihouCmdCtrl::OnOfficersChosen(const std::vector<CBushou*>& chosen) {
  if (chosen.empty() || !ConfirmTsuihouOfficers(GetCommandGundan(), request_, chosen)) return false;
  ShowStepOfficer(0, request_.officers.front());
  return true;
}

void CStrategyTsuihouCmdCtrl::OnNext() {
  if (!IsStepOpen()) return;
  if (GetStep() == 0) {
    const GameList<CBushou*> picked = PageChoice<CBushou>();
    // Returning here skips the base step change, which is what keeps the page and its selection on
    // a No.
    if (!OnOfficersChosen(std::vector<CBushou*>(picked.begin(), picked.end()))) return;
  }
  CPersonnelWizardCmdCtrl::OnNext();
}

// The banishment comes first, while the request is still filled; then the bar, the page and the
// buttons are put away and the base ends the command. With no open step or no officers nothing
// happens at all.
void CStrategyTsuihouCmdCtrl::OnExecute() {
  if (!IsStepOpen() || request_.officers.empty()) return;
  ExecuteBanishment(request_, GetCommandGundan());
  if (CWizardProgressBar* bar = GetProgressBar()) bar->SetHidden(true);
  if (CStrategyWizardPage* page = GetPage()) page->SetHidden(true);
  SetBarButtons(0);
  CPersonnelWizardCmdCtrl::OnExecute();
}
