// The unit jump list.
#include "game/screens/hud/jump/unit_jump_list.h"

#include "game/army/butai.h"
#include "game/army/player_unit_list.h"
#include "game/resource/get_msg.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/hud/jump/jump_button.h"
#include "game/screens/hud/jump/jump_layout.h"
#include "game/screens/hud/jump/jump_lists.h"
#include "game/screens/hud/widgets/widget_hint.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/elements/image_element.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/bushou_column_common.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world_accessors.h"

namespace jl = jump_layout;

namespace {

// The plan action: what a unit runs while it has nothing to do.
constexpr std::uint8_t kJumpUnitPlanAction = 1;

// Points at the game state's own vector, not a copy, so clearing it through this pointer empties
// the saved list. Null without a game state, which callers have to test.
std::vector<CMapObject*>* ListedUnits() {
  CGameState* state = GetGameState();
  return state != nullptr ? &state->MapObjectList : nullptr;
}

CButai* AsUnit(CMapObject* object) {
  return object != nullptr && object->IsButai() ? static_cast<CButai*>(object) : nullptr;
}

// The list entry at position i for n entries and the first shown index: a first index a save
// brought from outside the list still names an entry.
std::int32_t JumpEntryOf(std::int32_t position, std::int32_t first, std::int32_t n) {
  // Guards the remainder below against division by zero for an empty list.
  if (n <= 0) return -1;
  // The sum is made in 64 bits so that an extreme saved index cannot overflow it. With 10 entries,
  // position 3 and first index 9 give 12 % 10 = 2; position 0 and first index -3 give -3, which
  // the next line lifts to 7.
  const std::int64_t e = (std::int64_t(position) + first) % n;
  return std::int32_t(e < 0 ? e + n : e);
}

image_button* MakeJumpImageButton(widget* parent, const jl::ImageButtonRow& row, CPoint origin,
                                  std::int32_t index) {
  // The layout rows share one coordinate origin, while a button is placed relative to its parent;
  // the origin passed in is subtracted to convert. A button at x 230 in a group at x 200 is
  // created at 30.
  const layout_rect rect{row.rect.x - origin.x, row.rect.y - origin.y, row.rect.width,
                         row.rect.height};
  image_button* button = CreateImageButton3(parent, row.images, rect);
  // The click and hint handlers tell the buttons apart by this index.
  button->user_value = index;
  return button;
}

}  // namespace

bool IsJumpUnitIdle(const CButai& unit) {
  return unit.Actions().Top().GetKind() == kJumpUnitPlanAction && unit.Destination().IsEmpty();
}

// Idle is tested first, so a unit that is idle and also has an active engagement target reports 0,
// not 1.
std::int32_t JumpUnitBlinkKind(const CButai& unit) {
  if (IsJumpUnitIdle(unit)) return 0;
  if (IsActiveMapObject(unit.GetEngagementTarget())) return 1;
  return jl::kNoBlink;
}

CMainJumpListUnit::CMainJumpListUnit(widget* parent)
    : CJumpListBase(parent, jl::kUnitListX, jl::kUnitListBottom, jl::kUnitListWidth,
                    jl::kUnitListHeight) {}

void CMainJumpListUnit::Initialize() {
  // The children are built once, with the marker as the flag; the Rebuild below runs on each call,
  // so a repeated Initialize still redraws the row from the game state.
  if (marker_ == nullptr) {
    for (std::int32_t i = 0; i < 2; ++i) {
      pageButtons_[std::size_t(i)] = MakeJumpImageButton(this, jl::kPageButtons[i], {0, 0}, i);
      pageButtons_[std::size_t(i)]->sig_click.Connect([this](widget* w) { OnPageClicked(w); });
    }
    MakeButtons(unitButtons_, jl::kFirstUnitAt);
    MakeMarker();
    const layout_rect& group = jl::kCommandGroup;
    commandGroup_ = new part_widget(this, group.x, group.y, group.width, group.height);
    commandGroup_->hit_options |= widget_hit::kViaChildren;
    auto* separator = new image_element(jl::kSeparatorImage);
    separator->SetWidth(jl::kSeparator.width);
    separator->SetHeight(jl::kSeparator.height);
    const CPoint separatorAt(jl::kSeparator.x, jl::kSeparator.y);
    commandGroup_->AddPart(separator, &separatorAt, true, true);
    for (std::int32_t i = 0; i < 2; ++i) {
      image_button* button =
          MakeJumpImageButton(commandGroup_, jl::kCommandButtons[i], CPoint(group.x, group.y), i);
      button->sig_click.Connect([this](widget* w) { OnCommandClicked(w); });
      button->sig_enter.Connect([this](widget* w) { OnCommandEnter(w); });
      button->sig_leave.Connect([this](widget* w) { OnCommandLeave(w); });
      commandButtons_[std::size_t(i)] = button;
    }
  }
  Rebuild(-1);
  transition_widget::Initialize();
}

// Blink kinds are polled here because a unit's action or target can change without the list
// changing. UnitAt gives null while the row is hidden, so the buttons then keep their last kind.
void CMainJumpListUnit::PostUpdate() {
  const std::int32_t shown = std::min(Count(), jl::kShownUnits);
  for (std::int32_t i = 0; i < shown; ++i)
    if (const CButai* unit = AsUnit(UnitAt(i)))
      unitButtons_[std::size_t(i)]->SetBlinkKind(JumpUnitBlinkKind(*unit));
  transition_widget::PostUpdate();
}

// The count overrides the request, so an empty row cannot be made visible by whoever shows it.
void CMainJumpListUnit::SetHidden(bool hidden) {
  transition_widget::SetHidden(hidden || Count() == 0);
}

// ---- the list --------------------------------------------------------------------------------

std::int32_t CMainJumpListUnit::Count() const {
  const std::vector<CMapObject*>* units = ListedUnits();
  return units != nullptr ? std::int32_t(units->size()) : 0;
}

std::int32_t CMainJumpListUnit::EntryAt(std::int32_t position) const {
  const std::int32_t n = Count();
  // Without the cap at the count the wrap-around would repeat units: with 3 entries, positions 3
  // to 7 show nothing instead of the first units again.
  if (position < 0 || position >= std::min(n, jl::kShownUnits)) return -1;
  return JumpEntryOf(position, firstIndex_, n);
}

void CMainJumpListUnit::AddUnit(CMapObject* unit) {
  CGameState* state = GetGameState();
  // A unit the list does not take leaves the buttons as they are. A taken one redraws them around
  // the unchanged first index.
  if (state != nullptr && AddPlayerListUnit(*state, unit)) Rebuild(-1);
}

void CMainJumpListUnit::RemoveUnit(CMapObject* unit) {
  CGameState* state = GetGameState();
  if (state == nullptr) return;
  // Goes through the game state rather than plain Rebuild, so the row uses the first index the
  // state holds after the removal, not the member's older value.
  if (RemovePlayerListUnit(*state, unit)) RefreshFromState();
}

void CMainJumpListUnit::PruneLost(CMapObject* object) {
  const std::vector<CMapObject*>* units = ListedUnits();
  const CButai* unit = AsUnit(object);
  // The active test precedes the soldier count, so an object that is no army unit, which AsUnit
  // turns into null, is not dereferenced.
  if (units == nullptr || !IsActiveMapObject(unit) || unit->GetSoldiers() != 0) return;
  if (std::find(units->begin(), units->end(), object) != units->end()) RemoveUnit(object);
}

void CMainJumpListUnit::ClearAll() {
  if (std::vector<CMapObject*>* units = ListedUnits()) units->clear();
  firstIndex_ = 0;
  // The zero has to reach the game state as well, otherwise the next RefreshFromState would bring
  // the old index back.
  StoreFirstIndex();
  Rebuild(-1);
}

void CMainJumpListUnit::RefreshFromState() {
  const CGameState* state = GetGameState();
  firstIndex_ = state != nullptr ? state->TrayValue : 0;
  Rebuild(-1);
}

void CMainJumpListUnit::RefreshCommander(const CBushou* officer) {
  const std::vector<CMapObject*>* units = ListedUnits();
  if (units == nullptr || officer == nullptr) return;
  for (std::size_t e = 0; e < units->size(); ++e)
    if (const CButai* unit = AsUnit((*units)[e]);
        unit != nullptr && unit->GetCommander() == officer) {
      // Passes the entry's index in the list, not a button position. Rebuild draws nothing for an
      // entry that is paged out: with 20 units and first index 5, entries 5 to 12 are on show, so
      // entry 14 changes no portrait.
      Rebuild(std::int32_t(e));
      return;
    }
}

// firstIndex_ is a working copy of the state's TrayValue; code that changes the member calls this
// so that paging survives a refresh or a save.
void CMainJumpListUnit::StoreFirstIndex() {
  if (CGameState* state = GetGameState()) state->TrayValue = firstIndex_;
}

// Draws positions from the list and then settles the paging arrows, the hover and the row's own
// visibility. Those later steps run for a single entry too.
void CMainJumpListUnit::Rebuild(std::int32_t only) {
  const std::vector<CMapObject*>* units = ListedUnits();
  const std::int32_t n = Count();
  std::int32_t i = 0;
  for (; i < n && i < jl::kShownUnits; ++i) {
    const std::int32_t e = JumpEntryOf(i, firstIndex_, n);
    // Compares list entries, since the same entry sits at a different position after paging.
    if (only != -1 && only != e) continue;
    const CButai* unit = AsUnit((*units)[std::size_t(e)]);
    const CBushou* commander = unit != nullptr ? unit->GetCommander() : nullptr;
    if (IsValidRecord(commander) && unitButtons_[std::size_t(i)] != nullptr)
      unitButtons_[std::size_t(i)]->ShowContent(commander->GetKaoPictureId(0), true, true);
  }
  // Continues with the i the first loop stopped at: with 5 units, positions 0 to 4 were handled
  // above and 5 to 7 are emptied and hidden here.
  for (; i < jl::kShownUnits; ++i)
    if (CJumpButton* button = unitButtons_[std::size_t(i)]) {
      button->ShowEmpty();
      button->SetShown(false);
    }
  for (image_button* page : pageButtons_)
    if (page != nullptr) page->SetDisabled(n <= jl::kShownUnits);
  // Positions past the last unit can no longer be hovered, so a hover there is dropped before the
  // marker is placed.
  if (hoverIndex_ >= std::min(n, jl::kShownUnits)) hoverIndex_ = -1;
  PlaceMarker();
  // While IsKaisenActive holds, the buttons are redrawn but the row is neither enabled nor
  // disabled from here.
  if (IsKaisenActive()) return;
  // The row disappears with its last unit and returns with the first one, the latter just in a
  // scene that has a command context.
  if (IsShown() && n == 0)
    SetDisabled(true);
  else if (!IsShown() && n > 0 && GetCmdContextInCurrentScene() != nullptr)
    SetDisabled(false);
}

void CMainJumpListUnit::PlaceMarker() { PlaceMarkerOn(Button(hoverIndex_)); }

CMapObject* CMainJumpListUnit::UnitAt(std::int32_t position) const {
  const std::vector<CMapObject*>* units = ListedUnits();
  const std::int32_t e = EntryAt(position);
  // Gives null while the row is hidden, so clicks, hints and blinking have no unit to work on
  // then.
  if (units == nullptr || e < 0 || !IsShown()) return nullptr;
  return (*units)[std::size_t(e)];
}

// Walks the whole list, including units paged out of view, and ignores the first index.
std::vector<CButai*> CMainJumpListUnit::CollectListOrderUnits(std::int32_t k) const {
  std::vector<CButai*> collected;
  const std::vector<CMapObject*>* units = ListedUnits();
  if (units == nullptr) return collected;
  for (CMapObject* object : *units) {
    if (std::int32_t(collected.size()) >= kMaxPlayerListUnits) break;
    CButai* unit = AsUnit(object);
    if (unit == nullptr || !unit->CanTakeOrders()) continue;
    // For the second command a unit that is active and busy is skipped. A unit that is not active
    // on the map passes without the idle test.
    if (k == 1 && IsActiveMapObject(unit) && !IsJumpUnitIdle(*unit)) continue;
    collected.push_back(unit);
  }
  return collected;
}

// ---- shown, places ---------------------------------------------------------------------------

void CMainJumpListUnit::SlideIn() {
  // An empty row does not slide; it stays hidden until Rebuild enables it.
  if (!IsShown() && Count() > 0) StartSlide(true);
}

void CMainJumpListUnit::SlideOut() {
  if (IsShown() && Count() > 0) StartSlide(false);
}

CJumpButton* CMainJumpListUnit::Button(std::int32_t position) const {
  return position >= 0 && position < jl::kShownUnits ? unitButtons_[std::size_t(position)]
                                                     : nullptr;
}

image_button* CMainJumpListUnit::PageButton(std::int32_t index) const {
  return index >= 0 && index < 2 ? pageButtons_[std::size_t(index)] : nullptr;
}

image_button* CMainJumpListUnit::CommandButton(std::int32_t index) const {
  return index >= 0 && index < 2 ? commandButtons_[std::size_t(index)] : nullptr;
}

// ---- input -----------------------------------------------------------------------------------

void CMainJumpListUnit::OnPageClicked(widget* w) {
  const auto* button = static_cast<image_button*>(w);
  const std::int32_t n = Count();
  if (button == nullptr || n <= jl::kShownUnits) return;
  // One click moves by one unit, not by eight, and wraps at both ends. With 12 units, going back
  // from 0 gives -1 and then 11, so the row shows 11, 0, 1 up to 6; going on from 11 gives 12 and
  // then 0.
  firstIndex_ += button->user_value == 1 ? 1 : -1;
  if (firstIndex_ < 0) firstIndex_ = n - 1;
  if (firstIndex_ >= n) firstIndex_ = 0;
  StoreFirstIndex();
  Rebuild(-1);
}

void CMainJumpListUnit::OnCommandClicked(widget* w) {
  const auto* button = static_cast<image_button*>(w);
  // The value indexes the question table, so anything but 0 or 1 is turned away first.
  if (button == nullptr || button->user_value < 0 || button->user_value > 1) return;
  const std::int32_t k = button->user_value;
  // An answer of 0 ends here. The units are collected after the question, so the orders go by
  // their state at that moment.
  if (GetSimPresentation().Ask(jl::kCommandQuestions[k], {}, 0) == 0) return;
  // The loop runs over a separate vector of pointers, so an order that adds or removes list
  // entries does not disturb the iteration.
  for (CButai* unit : CollectListOrderUnits(k)) IssueListOrder(unit);
}

void CMainJumpListUnit::OnCommandEnter(widget* w) {
  const auto* button = static_cast<image_button*>(w);
  if (button == nullptr || button->user_value < 0 || button->user_value > 1) return;
  ShowWidgetHint(commandGroup_, w, GetMsg(jl::kCommandHints[button->user_value]), 0);
}

void CMainJumpListUnit::OnCommandLeave(widget*) { HideWidgetHint(); }

void CMainJumpListUnit::OnButtonClicked(widget* w) {
  const auto* button = static_cast<CJumpButton*>(w);
  // The button's index is a position in the row; UnitAt turns it into the unit currently paged
  // there.
  if (button != nullptr) hud_jump::JumpCameraTo(UnitAt(button->Index()), true);
}

void CMainJumpListUnit::OnButtonEnter(widget* w) {
  auto* button = static_cast<CJumpButton*>(w);
  // Positions beyond the last unit get neither a hint nor the marker.
  if (button == nullptr || Count() < 1 || button->Index() >= Count()) return;
  if (CMapObject* unit = UnitAt(button->Index()))
    ShowWidgetHint(this, button, MapObjectName(unit, false), 0);
  hoverIndex_ = button->Index();
  PlaceMarker();
}

void CMainJumpListUnit::OnButtonLeave(widget*) {
  HideWidgetHint();
  hoverIndex_ = -1;
  PlaceMarker();
}
