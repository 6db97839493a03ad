// Marriage: its pages and its loyalty sheet.
#include "game/screens/command/panels/marriage_cmd_ctrl.h"

#include <array>
#include <vector>

#include "game/command/list_orders.h"
#include "game/ui/controls/text_widget.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/bushou_list_layouts.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_list_order.h"
#include "game/world/officers/bushou_relations.h"

namespace psw = personnel_wizard;
namespace mc = marriage_cmd;

namespace {

constexpr dialog_part kMarriageParts[] = {
    {dialog_part_kind::kFrame, {178, 110, 412, 252}, panel_values::kBandFrameImage},
    {dialog_part_kind::kPicture, {182, 132, 404, 2}},
    {dialog_part_kind::kPicture, {309, 281, 140, 2}},
    {dialog_part_kind::kPicture, {182, 328, 404, 2}},
};
// In the order of marriage_cmd::SheetLabel.
constexpr PanelValueLabel kMarriageLabels[] = {
    {{182, 112, 120, 20}, {"Loyalty", 1, 19}},
    {{329, 285, 120, 40}, {"", 1, 0}},
    {{325, 334, 20, 20}, {"", 2, 0}},
    {{445, 334, 20, 20}, {"", 2, 0}},
};
// In the order of marriage_cmd::SheetPicture; the face is drawn at size 3 (140 x 140).
constexpr layout_rect kMarriagePictures[] = {
    {309, 137, 140, 140}, {309, 295, 20, 20}, {285, 334, 40, 20}, {405, 334, 40, 20}};
constexpr AnimatedPictureLayout kMarriageArrows[] = {
    {363, 335, 42, 20, panel_values::kArrowFirstImage, panel_values::kArrowLastImage},
};
constexpr info_row_layout kMarriageRows[] = {{219, 332, 66, "Loyalty", 200, 2, 1, 0}};
constexpr psw::SheetLayout kMarriageSheet{kMarriageParts, kMarriageRows, kMarriageLabels,
                                          kMarriagePictures, kMarriageArrows};
constexpr std::array<const char*, 4> kMarriageCaptions = {"Groom", "Bride", "", ""};
constexpr std::int32_t kMarriagePageCount = 3;

// Reads the request through panel_ on each refresh and keeps no copy of the choice, so the sheet
// follows whatever the controller holds. panel_ is the same object the base gets as owner, kept
// under its concrete type for GetGrooms and IsComplete.
class CMarriageConfirmPage final : public CPersonnelSheet {
 public:
  CMarriageConfirmPage(widget* parent, CStrategyMarriageCmdCtrl* owner)
      : CPersonnelSheet(parent, owner, kMarriageSheet, mc::kSheetType), panel_(owner) {}

  bool IsRequestComplete() const override { return panel_->IsComplete(); }
  // The forecast takes the groom alone; the chosen bride does not enter into it.
  void RefreshInfo() override {
    const CBushou* groom = panel_->GetGrooms().empty() ? nullptr : panel_->GetGrooms().front();
    ShowOfficer(mc::kFace, mc::kCrest, mc::kGroomName, groom);
    // Without a groom, both icons and both figures get -1, and the method returns before groom is
    // dereferenced below.
    if (groom == nullptr) {
      ShowPicture(mc::kIconNow, -1);
      ShowPicture(mc::kIconAfter, -1);
      ShowLoyalty(mc::kLoyaltyNow, -1);
      ShowLoyalty(mc::kLoyaltyAfter, -1);
      return;
    }
    const std::int32_t now = groom->GetLoyaltyScore();
    const std::int32_t after = CalcLoyaltyAfterMarriage(groom);
    ShowPicture(mc::kIconNow, GetLoyaltyMarkMessageId(groom, now));
    ShowPicture(mc::kIconAfter, GetLoyaltyMarkMessageId(groom, after));
    ShowLoyalty(mc::kLoyaltyNow, now);
    ShowLoyalty(mc::kLoyaltyAfter, after);
  }

 private:
  CStrategyMarriageCmdCtrl* panel_;
};

// Strict comparison on the index, as sort requires; entries must not be null.
bool MarriageByIndex(const CBushou* a, const CBushou* b) { return a->GetIndex() < b->GetIndex(); }

}  // namespace

CStrategyMarriageCmdCtrl::CStrategyMarriageCmdCtrl(widget* parent)
    : CPersonnelWizardCmdCtrl(parent, mc::kCommand, mc::kTypeId) {}

CommandRefusal CStrategyMarriageCmdCtrl::CheckAvailable() {
  return CheckMarriageAvailable(GetCommandGundan());
}

void CStrategyMarriageCmdCtrl::ClearRequest() {
  request_.grooms.clear();
  request_.brides.clear();
}

// The request is cleared before step 0 opens because OpenStepPage preselects from it. When the
// command is unavailable no page opens, but the base activation still runs.
void CStrategyMarriageCmdCtrl::OnActivate() {
  ClearRequest();
  rememberedGroom_ = nullptr;
  SetUpProgressBar(kMarriageCaptions, kMarriagePageCount, mc::kBarIcon, 0);
  if (!IsUnavailable()) OpenStepPage(0);
  CPersonnelWizardCmdCtrl::OnActivate();
}

void CStrategyMarriageCmdCtrl::OpenStepPage(std::int32_t step) {
  // One page at a time: while a page is open the call does nothing, and shownStep_ keeps naming
  // that page.
  if (GetPage() != nullptr) return;
  shownStep_ = step;
  const CGundan* corps = GetCommandGundan();
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (step == 0) {
    // Taken on entry to the page so that SetGroom can tell a confirmed old choice from a new one.
    rememberedGroom_ = request_.grooms.empty() ? nullptr : request_.grooms.front();
    GameList<CBushou*> grooms;
    CollectHusbandCandidates(clan, grooms);
    // The index sort must come first: run after the ability sort, it would put the list back in
    // index order.
    grooms.sort(MarriageByIndex);
    SortBushouByAbilitySum(grooms);
    const std::vector<void*> items(grooms.begin(), grooms.end());
    // The earlier choice goes along with the candidates, so returning to the step keeps it.
    const std::vector<void*> chosen(request_.grooms.begin(), request_.grooms.end());
    ShowSelectionPage(new CStrategySelBushouWidget(GetParent(), this, 1, 1, false, false),
                      GetBushouListLayout(mc::kGroomLayout), items, chosen, mc::kGroomGuide);
  } else if (step == 1) {
    GameList<CBushou*> brides;
    // The candidates depend on the groom. With none chosen the list stays empty, and front() is
    // not called on an empty list.
    if (!request_.grooms.empty()) CollectBrideCandidates(request_.grooms.front(), &brides, false);
    brides.sort(MarriageByIndex);
    const std::vector<void*> items(brides.begin(), brides.end());
    const std::vector<void*> chosen(request_.brides.begin(), request_.brides.end());
    ShowSelectionPage(new CStrategySelHimeWidget(GetParent(), this, 1, 1, false),
                      GetBushouListLayout(mc::kBrideLayout), items, chosen, mc::kBrideGuide);
  } else if (step == mc::kConfirmStep) {
    auto* sheet = new CMarriageConfirmPage(GetParent(), this);
    sheet->Initialize();
    ShowSheet(sheet);
  } else {
    // Any other step, such as kExitStep (3), opens nothing; -1 makes OnNext go straight to the
    // base.
    shownStep_ = -1;
  }
}

// The setters for steps 0 and 1 call the base OnNext themselves, hence the early returns: falling
// through would advance the wizard twice.
void CStrategyMarriageCmdCtrl::OnNext() {
  if (!IsStepOpen()) return;
  if (shownStep_ == 0) {
    SetGroom(PageChoice<CBushou>());
    return;
  }
  if (shownStep_ == 1) {
    SetBride(PageChoice<CBushou>());
    return;
  }
  CPersonnelWizardCmdCtrl::OnNext();
}

void CStrategyMarriageCmdCtrl::SetGroom(const GameList<CBushou*>& grooms) {
  // GetGrooms hands out a reference to this very list, so a caller may pass it back; the copy is
  // then skipped.
  if (&grooms != &request_.grooms) request_.grooms = grooms;
  const CBushou* groom = request_.grooms.empty() ? nullptr : request_.grooms.front();
  ShowStepOfficer(0, groom);
  // Example: at the confirm step with A remembered, choosing A again keeps the bride, while
  // choosing B empties the bride list and blanks step 1. Before the confirm step the bride is
  // always emptied.
  if (GetStep() != mc::kConfirmStep || (groom != nullptr && rememberedGroom_ != groom)) {
    request_.brides.clear();
    BlankStep(1);
  }
  rememberedGroom_ = nullptr;
  CPersonnelWizardCmdCtrl::OnNext();
}

// No later choice depends on the bride, so nothing else is reset. An empty list shows a null
// officer for step 1.
void CStrategyMarriageCmdCtrl::SetBride(const GameList<CBushou*>& brides) {
  if (&brides != &request_.brides) request_.brides = brides;
  ShowStepOfficer(1, request_.brides.empty() ? nullptr : request_.brides.front());
  CPersonnelWizardCmdCtrl::OnNext();
}

void CStrategyMarriageCmdCtrl::OnExecute() {
  if (!IsStepOpen() || !IsComplete()) return;
  // Runs ahead of the base handler, while request_ still holds the pair.
  ExecuteMarriage(request_);
  CPersonnelWizardCmdCtrl::OnExecute();
}
