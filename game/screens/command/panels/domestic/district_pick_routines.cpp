// The district commands' shared map and officer routines.
#include "game/screens/command/panels/domestic/district_pick_routines.h"

#include <algorithm>
#include <utility>

#include "game/command/order_frame.h"
#include "game/map/overlay/district_highlight.h"
#include "game/map/overlay/map_overlay_set.h"
#include "game/map/view/map_camera.h"
#include "game/map/view/map_object_effects.h"
#include "game/screens/command/panels/domestic/henkou_cmd_ctrl.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/command/panels/panel_wizard.h"
#include "game/screens/command/wizard/strategy_wizard_cmd_ctrl.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/core/ui_host.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/columns/bushou_column_context.h"
#include "game/world/columns/bushou_list_layouts.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world_accessors.h"

// Turns what the mouse hovers into base and district picks for the district commands, and passes
// chosen officers on to their wizards. A picker's Refresh works out the current target, draws the
// candidates and sets guide line and cursor; a later Click acts on that stored target without
// testing it again. Step 0 looks for a base and step 1 for a district of the base the panel then
// holds. Rules and step changes stay with the panel, reached through IDistrictPickPanel. The
// officer page lists the base's officers by politics and returns the choice through a callback.
CKyoten* HoveredBaseOf(const CEntityRef& hovered) {
  if (const CShisetsuObj* building = hovered.GetShisetsuObjRaw())
    return building->GetKyotenIfBaseKind();
  return hovered.GetKyotenRaw();
}

// Walks all district slots and skips invalid ones. The hovered site is matched by address, so a
// district of another base cannot become the target. The target is found even when highlight is
// null; just the drawing is skipped. The test is called with a null reason here, so every pickable
// function must accept that.
CKukaku* DrawDistrictPicks(CKyoten& base, const CKukaku* hovered, CDistrictHighlight* highlight,
                           bool (*pickable)(const CKukaku* district, std::string* reason)) {
  CKukaku* target = nullptr;
  for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
    CKukaku& district = base.District(d);
    if (!district.IsValid()) continue;
    const CKyotenCell* cell = base.GetDistrictCell(d, 0);
    if (pickable(&district, nullptr)) {
      const bool isHovered = &district == hovered;
      if (isHovered) target = &district;
      if (highlight != nullptr)
        highlight->ShowForCommand(district, cell,
                                  isHovered ? henkou_panel::kLitStyle : henkou_panel::kPlainStyle);
    } else if (highlight != nullptr) {
      highlight->ShowForBuild(district, cell);
    }
  }
  return target;
}

// Does nothing when already entered, which keeps pushes and pops paired. Without a current view it
// returns before pushing and entered_ stays false, so a later Leave pops nothing.
void CDistrictCloseView::Enter(const CKyoten* base) {
  CGameViewScreen* view = CGameViewScreen::Current();
  if (entered_ || view == nullptr) return;
  // The push must precede the focus move; otherwise the saved camera state would already be the
  // close view and Leave could not return to the old one.
  if (CGameState* state = GetGameState()) state->PushCameraState();
  view->GetActiveCamera().FocusOnBase(true, base);
  entered_ = true;
}

// Harmless to call twice or without Enter, because entered_ guards the pop and is reset
// afterwards.
void CDistrictCloseView::Leave() {
  if (!entered_) return;
  if (CGameState* state = GetGameState()) state->PopCameraState(henkou_panel::kFocusMoveMs, false);
  entered_ = false;
}

// The request's list is replaced, not extended: an empty choice leaves it empty. In that case, or
// without a bar, the bar keeps its earlier target and caption.
void TakeDistrictOfficers(const std::vector<CBushou*>& chosen, GameList<CBushou*>* officers,
                          CWizardProgressBar* bar, std::int32_t step, std::int32_t captionMsg) {
  officers->clear();
  for (CBushou* officer : chosen) officers->push_back(officer);
  CBushou* first = chosen.empty() ? nullptr : chosen.front();
  if (bar == nullptr || first == nullptr) return;
  CEntityRef ref;
  ref.SetBushou(first);
  bar->SetStepTarget(step, ref);
  bar->SetCaption(OrderMsg(captionMsg, {MsgArg::Number(first->GetSeiji())}).c_str(), step);
}

// The sort is stable, so repeated refills show equal officers in the order they were collected.
// Example: politics 70, 85, 70 become 85, 70, 70, with the two 70s in their collected order.
std::vector<CBushou*> CollectBaseOfficersByPolitics(const CKyoten* base) {
  GameList<CBushou*> collected;
  CollectObjectsAt(base, &collected, 0);
  std::vector<CBushou*> officers(collected.begin(), collected.end());
  std::stable_sort(officers.begin(), officers.end(), [](const CBushou* a, const CBushou* b) {
    return a->GetSeiji() > b->GetSeiji();
  });
  return officers;
}

// ---- CDistrictOfficerPage ------------------------------------------------------------------

namespace {
constexpr std::int32_t kDistrictOfficerLayout = 1;
}  // namespace

CDistrictOfficerPage::CDistrictOfficerPage(widget* parent, CStrategyBaseWizardCmdCtrl* panel,
                                           std::int32_t typeId, Choice choose)
    : CStrategySelBushouWidget(parent, panel, 1, 1, true, false),
      typeId_(typeId),
      choose_(std::move(choose)) {}

void CDistrictOfficerPage::Fill(CKyoten* base, std::int32_t district, std::int32_t kind,
                                const std::vector<CBushou*>& chosen) {
  const std::vector<CBushou*> candidates = CollectBaseOfficersByPolitics(base);
  // The column context is shared, so it is set for this base, district and kind before SetItems
  // supplies the rows. District and kind are narrowed to eight bits: 0 to 255 pass unchanged,
  // while -1 would arrive as 255.
  bushou_column_context& context = BushouColumnContext();
  context.destination = base;
  context.term_flag_a = static_cast<std::uint8_t>(district);
  context.term_flag_b = static_cast<std::uint8_t>(kind);
  std::vector<void*> items(candidates.begin(), candidates.end());
  std::vector<void*> selected(chosen.begin(), chosen.end());
  SetItems(GetBushouListLayout(kDistrictOfficerLayout), items, selected, false);
}

// The items are the CBushou pointers given to SetItems by Fill, which makes the cast valid. An
// empty selection or an unset callback does nothing, so the callback can rely on at least one
// officer.
void CDistrictOfficerPage::OnPicked(const std::vector<void*>& selection) {
  std::vector<CBushou*> officers;
  for (void* item : selection) officers.push_back(static_cast<CBushou*>(item));
  if (!officers.empty() && choose_) choose_(officers);
}

namespace {

void PlayDistrictPickSound(std::int32_t id) { GetUiHost().PlaySe(id, 0, panel_wizard::kSoundMode); }

// While the map or an object is being dragged, the refresh leaves guide line and cursor as they
// were.
bool IsDistrictPickBlocked(const CGameViewScreen& view) {
  return view.IsPanDragging() || view.IsObjectDragging();
}

std::int32_t DistrictPickCursor(bool picked) {
  return picked ? panel_wizard::kCursorPicked : panel_wizard::kCursorNothingPicked;
}

}  // namespace

CDistrictMapPicker::CDistrictMapPicker(CStrategyBaseWizardCmdCtrl* owner, IDistrictPickPanel* panel,
                                       BaseGuides guides, bool clearsSubject)
    : CStrategyWizardMapInput(owner),
      panel_(panel),
      guides_(guides),
      clearsSubject_(clearsSubject) {}

void CDistrictMapPicker::OnLButtonUp(const input_event& event) {
  static_cast<void>(event);
  if (IsOwnerReady()) Click();
}

// Acts on the target left by the last Refresh. Each case returns right after its choice, since
// SetBase and SetDistrict move the wizard on and the mode may have changed by then.
void CDistrictMapPicker::Click() {
  switch (GetMode()) {
    case kBaseMode:
      if (CKyoten* base = GetTargetBase()) {
        PlayDistrictPickSound(panel_wizard::kPickedSound);
        panel_->SetBase(base);
        HideHudInfoTray();
      } else {
        PlayDistrictPickSound(panel_wizard::kRefusedSound);
      }
      return;
    case kDistrictMode:
      if (CKukaku* district = GetTargetDistrict()) {
        PlayDistrictPickSound(panel_wizard::kPickedSound);
        panel_->SetDistrict(district->GetIndex());
      } else {
        PlayDistrictPickSound(panel_wizard::kRefusedSound);
      }
      return;
    default:
      return;
  }
}

// A negative mode means no map step is open. The base target is cleared before either step runs,
// so a refresh that ends early or meets a refused base leaves nothing for Click to take.
void CDistrictMapPicker::Refresh() {
  if (GetMode() < 0 || CGameViewScreen::Current() == nullptr) return;
  SetTargetBase(nullptr);
  if (GetMode() == kBaseMode)
    RefreshBasePick();
  else if (GetMode() == kDistrictMode)
    RefreshDistrictPick();
}

void CDistrictMapPicker::RefreshBasePick() {
  CGameViewScreen* view = CGameViewScreen::Current();
  CKyoten* under = HoveredBaseOf(view->Tracker().Hovered());
  std::vector<CKyoten*> valid;
  // Without a corps the list stays empty, and storing it below removes the markers of the previous
  // refresh. The bases are tested with show false so that the loop does not write refusals to the
  // guide line.
  if (const CGundan* corps = GetOwner()->GetCommandGundan())
    for (CKyoten* base : corps->MemberBases())
      if (panel_->IsPickableBase(base, false)) {
        if (CMapObjectEffects* effects = GetMapObjectEffects()) effects->Show(base, 0);
        valid.push_back(base);
      }
  GetMapMarkerState().candidates = std::move(valid);
  // The markers are already updated at this point, so they stay current during a drag. The target
  // is still null, so a click now gets the refused sound.
  if (IsDistrictPickBlocked(*view)) return;
  if (under != nullptr) {
    // A refused base has put its reason on the guide line already.
    if (panel_->IsPickableBase(under, true)) {
      panel_->ShowGuide(guides_.baseHovered);
      SetTargetBase(under);
    }
  } else {
    ShowNoBaseGuide();
  }
  if (clearsSubject_) view->Host().SetSubject(nullptr, nullptr, nullptr, nullptr);
  GetUiHost().SetCursorKind(DistrictPickCursor(GetTargetBase() != nullptr));
}

CDistrictSitePicker::CDistrictSitePicker(CStrategyBaseWizardCmdCtrl* owner,
                                         IDistrictPickPanel* panel, BaseGuides guides,
                                         bool clearsSubject, Sites sites)
    : CDistrictMapPicker(owner, panel, guides, clearsSubject), sites_(sites) {}

// Resolves the hovered district, draws the base's sites, stores the target, then explains the
// result. The target is null when there is no base, when the base no longer passes its test or
// when the hovered site is not pickable.
void CDistrictSitePicker::RefreshDistrictPick() {
  CKyoten* base = GetPanel()->GetTargetBase();
  CGameViewScreen* view = CGameViewScreen::Current();
  CKukaku* hovered = view->Tracker().Hovered().GetRaw<CKukaku>(EntityKind::Kukaku);
  CKyoten* hoveredBase = hovered != nullptr ? hovered->GetOwner() : nullptr;
  // A district without an owner, or with an index beyond its base's count, is treated as not
  // hovered. With a count of 5, indexes 0 to 4 pass and 5 is dropped.
  if (hovered != nullptr &&
      (hoveredBase == nullptr || hovered->GetIndex() >= hoveredBase->GetDistrictCount()))
    hovered = nullptr;
  CMapOverlaySet* overlays = GetMapOverlaySet();
  CKukaku* target = nullptr;
  if (base != nullptr && GetPanel()->IsPickableBase(base, true)) {
    // A missing overlay set costs just the drawing; the target is still determined.
    target = DrawDistrictPicks(
        *base, hovered, overlays != nullptr ? &overlays->Highlight() : nullptr, sites_.pickable);
    if (sites_.showsHovered && overlays != nullptr && hovered != nullptr && hoveredBase == base)
      overlays->Highlight().ShowLinks(*hovered, *base);
  }
  // Stored before the drag test, so the target agrees with the sites just drawn even when guide
  // and cursor are left alone.
  SetTargetDistrict(target);
  if (IsDistrictPickBlocked(*view)) return;
  // A district of another base counts as no hover: the guide asks for a district again and the
  // subject is emptied.
  if (hovered != nullptr && hoveredBase == base) {
    if (target != nullptr) {
      GetPanel()->ShowGuide(sites_.districtHovered);
    } else {
      // The test is repeated, this time with a string to receive the reason. A refusal without
      // text leaves the guide line as it is.
      std::string reason;
      if (!sites_.pickable(hovered, &reason) && !reason.empty())
        GetOwner()->SetGuideText(reason.c_str());
    }
    if (sites_.showsHovered) view->Host().SetSubject(hovered, nullptr, base, nullptr);
  } else {
    GetPanel()->ShowGuide(sites_.pickDistrict);
    if (sites_.showsHovered) view->Host().SetSubject(nullptr, nullptr, nullptr, nullptr);
  }
  GetUiHost().SetCursorKind(DistrictPickCursor(target != nullptr));
}
