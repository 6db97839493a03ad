// Post appointment: its pages, its sheet and the appointment.
#include "game/screens/command/panels/personnel/post_tokusei_cmd_ctrl.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "game/command/order_frame.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/ui/controls/text_widget.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/tokusei_columns.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_relations.h"
#include "game/world/officers/tokusei.h"
#include "game/world/officers/tokusei_functions.h"

namespace pstc = post_cmd;
namespace pstw = personnel_wizard;

namespace {

// In the order of post_cmd::SheetLabel.
constexpr PanelValueLabel kPostLabels[] = {
    {{182, 137, 120, 20}, {"Obtained Post", 1, 19}},
    {{182, 201, 120, 20}, {"Loyalty", 1, 19}},
    {{182, 265, 120, 20}, {"Clan Post", 1, 19}},
    {{280, 163, 60, 20}, {"", 2, 0}},
    {{428, 163, 60, 20}, {"", 1, 0}},
    {{280, 227, 60, 20}, {"", 2, 0}},
    {{428, 227, 60, 20}, {"", 2, 0}},
    {{280, 291, 60, 20}, {"", 2, 0}},
    {{428, 291, 60, 20}, {"", 1, 0}},
};
// In the order of post_cmd::SheetPicture.
constexpr layout_rect kPostPictures[] = {{280, 227, 40, 20}, {428, 227, 40, 20}};
// Each arrow fills the gap between a present value (x 280, 60 wide) and its new value (x 428): it
// spans x 363 to 405 and shares the y of its row, 163, 227 or 291.
constexpr AnimatedPictureLayout kPostArrows[] = {
    {363, 163, 42, 20, panel_values::kArrowFirstImage, panel_values::kArrowLastImage},
    {363, 227, 42, 20, panel_values::kArrowFirstImage, panel_values::kArrowLastImage},
    {363, 291, 42, 20, panel_values::kArrowFirstImage, panel_values::kArrowLastImage},
};
// The empty second member is the list of info rows, which this sheet does without. Labels and
// pictures are reached by their position in these arrays: the first three labels are captions, so
// the values start at index 3, where SheetLabel starts too. An entry inserted in between shifts
// every index after it.
constexpr pstw::SheetLayout kPostSheet{
    pstw::kThreeBandParts, {}, kPostLabels, kPostPictures, kPostArrows};
// OnActivate passes the size of this array as the bar's page count, so an entry more or less
// changes the number of steps shown. The last one is blank because the confirmation step has no
// target to name.
constexpr std::array<const char*, 3> kPostCaptions = {"Target Officers", "Target Post", ""};

// Shows the panel's request as present and new values. It keeps no copy of the choice: RefreshInfo
// reads the request anew, so the panel can change the request and then refresh the sheet.
class CPostConfirmPage final : public CPersonnelSheet {
 public:
  CPostConfirmPage(widget* parent, CStrategyPostTokuseiCmdCtrl* owner)
      : CPersonnelSheet(parent, owner, kPostSheet, tokusei_cmd::kSheetType), panel_(owner) {}

  bool IsRequestComplete() const override { return panel_->IsComplete(); }
  // Copes with a request that is only partly filled. Without an officer all values stay blank;
  // with an officer but no post his present values appear and the new loyalty becomes "-".
  void RefreshInfo() override {
    const TokuseiRequest& request = panel_->GetRequest();
    const CBushou* officer = request.officers.empty() ? nullptr : request.officers.front();
    const CTokusei* post = request.traits.empty() ? nullptr : request.traits.front();
    // The clan is taken from the officer, so the stock line also stays blank while no officer is
    // chosen, even if a post is.
    const CSeiryoku* clan = officer != nullptr ? officer->GetSeiryoku() : nullptr;
    // Everything is blanked first because the early returns below skip the later values; without
    // this, a refresh after a choice was dropped would leave the old figures standing.
    for (const std::size_t i : {pstc::kPostNow, pstc::kPostAfter, pstc::kLoyaltyNow,
                                pstc::kLoyaltyAfter, pstc::kStockNow, pstc::kStockAfter})
      Label(i)->SetText("");
    ShowPicture(pstc::kMarkNow, -1);
    ShowPicture(pstc::kMarkAfter, -1);
    const CTokusei* held = officer != nullptr ? FindOfficerOffice(officer) : nullptr;
    // The stock of the chosen post: the old post goes back, so a post holder leaves it as
    // it is.
    if (post != nullptr && clan != nullptr) {
      const std::int32_t stock = clan->GetTokuseiValue(post->GetIndex());
      Label(pstc::kStockNow)->SetText(std::to_string(stock));
      Label(pstc::kStockAfter)->SetText(std::to_string(held != nullptr ? stock : stock - 1));
    }
    if (officer == nullptr) return;
    // A dash says that the officer holds no post now, in contrast to a blank, which says that
    // there is no officer.
    Label(pstc::kPostNow)->SetText(held != nullptr ? held->GetName() : "-");
    ShowLoyalty(pstc::kLoyaltyNow, officer->GetLoyaltyScore());
    ShowPicture(pstc::kMarkNow, GetLoyaltyMarkMessageId(officer, officer->GetLoyaltyScore()));
    if (post == nullptr) {
      Label(pstc::kLoyaltyAfter)->SetText("-");
      return;
    }
    Label(pstc::kPostAfter)->SetText(post->GetName());
    // Only a forecast: the officer himself is unchanged until the appointment is applied.
    const std::int32_t after = CStrategyPostTokuseiCmdCtrl::LoyaltyAfter(officer, post);
    ShowLoyalty(pstc::kLoyaltyAfter, after);
    ShowPicture(pstc::kMarkAfter, GetLoyaltyMarkMessageId(officer, after));
  }

 private:
  CStrategyPostTokuseiCmdCtrl* panel_;
};

}  // namespace

CStrategyPostTokuseiCmdCtrl::CStrategyPostTokuseiCmdCtrl(widget* parent)
    : CStrategyTokuseiCmdCtrl(parent, pstc::kCommand, tokusei_cmd::kTypeId) {}

// Works out the score by swapping one loyalty factor in a copy and letting the officer score that
// copy. A missing officer or post gives -1, which ShowLoyalty draws as an empty value.
std::int32_t CStrategyPostTokuseiCmdCtrl::LoyaltyAfter(const CBushou* officer,
                                                       const CTokusei* post) {
  if (officer == nullptr || post == nullptr) return -1;
  // A local copy sized from the member itself, so the forecast can't alter the officer's real
  // factors and follows the member if its size changes.
  std::int8_t factors[sizeof officer->chuuseiFactors];
  std::memcpy(factors, officer->chuuseiFactors, sizeof factors);
  // The lord takes no post loyalty value.
  if (!officer->IsDaimyou())
    factors[1] = static_cast<std::int8_t>(KaniLoyaltyCorrection(officer, post));
  // For the lord the factors go in as copied, so his forecast rests on his present values.
  return officer->CalcRankScore(factors);
}

CommandRefusal CStrategyPostTokuseiCmdCtrl::CheckAvailable() {
  return CheckPostAppointmentAvailable(GetCommandGundan());
}

void CStrategyPostTokuseiCmdCtrl::ApplyRequest() { ApplyPostAppointment(request_); }

// An incomplete request is refused before any question is put. The sheet is refreshed before the
// result is returned, so it is redrawn after a refusal as well as after a grant; with no page, or
// a page of another kind, the cast gives null and the refresh is skipped.
bool CStrategyPostTokuseiCmdCtrl::VerifyTokuseiTeaching() {
  if (!IsComplete()) return false;
  const bool granted = ConfirmTokuseiGrant(GetCommandGundan(), request_);
  if (auto* sheet = dynamic_cast<CPersonnelSheet*>(GetPage())) sheet->RefreshInfo();
  return granted;
}

// The request and the remembered officer go first, so the page of step 0 opens without a choice
// from an earlier run. The page is opened only if the command is available; the base activation
// runs either way.
void CStrategyPostTokuseiCmdCtrl::OnActivate() {
  ClearRequest();
  previousOfficer_ = nullptr;
  SetUpProgressBar(kPostCaptions, std::int32_t(kPostCaptions.size()), pstc::kBarIcon, 0);
  if (!IsUnavailable()) OpenStepPage(0);
  CPersonnelWizardCmdCtrl::OnActivate();
}

// Returns the sheet before its Initialize has run. Its labels and pictures don't exist until then,
// so RefreshInfo must not be called on it earlier.
CPersonnelSheet* CStrategyPostTokuseiCmdCtrl::MakeSheet() {
  return new CPostConfirmPage(GetParent(), this);
}

// Remembers the officer chosen so far before the list is shown; SetOfficers compares the new
// choice with him to decide whether the post may stay. On the first visit this is null, so any
// officer counts as a change.
void CStrategyPostTokuseiCmdCtrl::ShowFirstStep() {
  previousOfficer_ = request_.officers.empty() ? nullptr : request_.officers.front();
  const CGundan* corps = GetCommandGundan();
  std::vector<CBushou*> candidates;
  ListPostCandidates(corps != nullptr ? corps->GetSeiryoku() : nullptr, candidates);
  ShowOfficerChoice(GameList<CBushou*>(candidates.begin(), candidates.end()), pstc::kOfficerLayout,
                    pstc::kOfficerGuide);
}

// With no officer chosen the list is shown empty. The sort is stable, so posts of equal sort order
// keep the sequence in which ListTakablePosts delivered them.
void CStrategyPostTokuseiCmdCtrl::ShowSecondStep() {
  const CGundan* corps = GetCommandGundan();
  const CBushou* officer = request_.officers.empty() ? nullptr : request_.officers.front();
  std::vector<const CTokusei*> posts;
  if (officer != nullptr)
    ListTakablePosts(corps != nullptr ? corps->GetSeiryoku() : nullptr, officer, posts);
  std::stable_sort(posts.begin(), posts.end(), [](const CTokusei* a, const CTokusei* b) {
    return a->GetSortOrder() < b->GetSortOrder();
  });
  ShowTraitChoice(posts, pstc::kPostTabs, pstc::kPostGuide);
}

// Goes by the step whose page is shown. The two choice steps return at once because SetOfficers
// and SetTrait move the wizard on themselves; falling through would advance it twice.
void CStrategyPostTokuseiCmdCtrl::OnNext() {
  if (!IsStepOpen()) return;
  if (ShownStep() == 0) {
    SetOfficers(PageChoice<CBushou>());
    return;
  }
  if (ShownStep() == 1) {
    SetTrait(PageChoice<const CTokusei>());
    return;
  }
  CPersonnelWizardCmdCtrl::OnNext();
}

void CStrategyPostTokuseiCmdCtrl::SetOfficers(const GameList<CBushou*>& officers) {
  // The caller may hand in the request's own list, in which case there is nothing to copy.
  if (&officers != &request_.officers) request_.officers = officers;
  const CBushou* officer = request_.officers.empty() ? nullptr : request_.officers.front();
  ShowStepOfficer(0, officer);
  if (CWizardProgressBar* bar = GetProgressBar()) bar->SetCaption("", 0);
  // The post survives only if the wizard already stands at the confirmation step and the officer
  // is the same. Example: back from the sheet with officer A, choosing A again keeps the post,
  // choosing B clears it and blanks step 1 on the bar.
  if (GetStep() != tokusei_cmd::kConfirmStep ||
      (officer != nullptr && officer != previousOfficer_)) {
    // The trait to give up was worked out for the old officer and post, so it must go together
    // with the post.
    request_.traits.clear();
    request_.deletedTrait = nullptr;
    BlankStep(1);
  }
  previousOfficer_ = nullptr;
  // The base version is named outright: a plain OnNext call would come back to this class's
  // override and from there into this method again.
  CPersonnelWizardCmdCtrl::OnNext();
}

void CStrategyPostTokuseiCmdCtrl::SetTrait(const GameList<const CTokusei*>& traits) {
  if (&traits != &request_.traits) request_.traits = traits;
  const CTokusei* post = request_.traits.empty() ? nullptr : request_.traits.front();
  // Without a post the bar's step 1 is left as it is.
  if (CWizardProgressBar* bar = GetProgressBar(); bar != nullptr && post != nullptr) {
    CEntityRef ref;
    ref.SetTokusei(const_cast<CTokusei*>(post));
    bar->SetStepTarget(1, ref);
    bar->SetCaption(
        OrderMsg(pstc::kPostCaption, {MsgArg::Text(GetTokuseiTierText(post->GetTier()))}).c_str(),
        1);
  }
  const CBushou* officer = request_.officers.empty() ? nullptr : request_.officers.front();
  // Depends on both officer and post, so it is worked out anew for each post set, and before the
  // wizard moves on, so that the next step finds the request whole.
  request_.deletedTrait = GetTokuseiToDelete(officer, post);
  CPersonnelWizardCmdCtrl::OnNext();
}
