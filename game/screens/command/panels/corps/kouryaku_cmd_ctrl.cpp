// The conquest-directive panel, its map pick and its settings page.
#include "game/screens/command/panels/corps/kouryaku_cmd_ctrl.h"

#include <algorithm>
#include <string>

#include "game/command/corps_base_lists.h"
#include "game/command/order_frame.h"
#include "game/command/strategy/map_page_placement.h"
#include "game/map/view/map_camera.h"
#include "game/save/system_config.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/screen_layout.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/player_view.h"

namespace kp = kouryaku_panel;

namespace {

// The six ids and the label fill button_record_ex by position, so their order here is the order of
// its fields.
constexpr button_record_ex Images(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                                  std::int32_t e, std::int32_t f, const char* label) {
  return {a, b, c, d, e, f, label};
}
constexpr button_record_ex kSetImages = Images(31052, 31064, 31076, 31088, 31088, 31088, nullptr);
// In this helper and the two below, the fifth id is the larger of the last two (31267 before
// 31264), so the ids are not a plain ascending run and must not be sorted.
constexpr button_record_ex Allow(const char* label) {
  return Images(31252, 31255, 31258, 31261, 31267, 31264, label);
}
constexpr button_record_ex Forbid(const char* label) {
  return Images(31270, 31273, 31276, 31279, 31285, 31282, label);
}
constexpr button_record_ex Mark(const char* label) {
  return Images(31234, 31237, 31240, 31243, 31249, 31246, label);
}
// Takes the record by value, so the SET and DEL rows can share kSetImages and still carry
// different labels.
constexpr button_record_ex Labelled(button_record_ex r, const char* label) {
  r.label = label;
  return r;
}

// One row of the button table. The rectangle is relative to the page, and the two help ids are
// read by HelpTextOf.
struct KouryakuButtonRow {
  layout_rect rect;
  button_record_ex images;
  std::int32_t help;          // shown while enabled (-1 none)
  std::int32_t disabledHelp;  // shown while disabled (-1 none)
};
// A row's position is its button index: Initialize passes it to the click handler and ShowSettings
// uses it to light buttons, so rows must follow kouryaku_panel::Button. For example, row 8 is the
// third priority button, which OnButtonClick turns into priority 8 - 6 = 2. Too few rows would
// still compile and leave zero-filled buttons at the end.
constexpr KouryakuButtonRow kKouryakuButtons[kp::kButtonCount] = {
    {{391, 95, 48, 26}, Labelled(kSetImages, "SET"), 17676, 17677},
    {{391, 125, 48, 26}, Labelled(kSetImages, "SET"), 17678, 17679},
    {{441, 95, 48, 26}, Labelled(kSetImages, "DEL"), 17680, 17939},
    {{441, 125, 48, 26}, Labelled(kSetImages, "DEL"), 17680, 17940},
    {{203, 155, 144, 26}, Allow("Allow"), 17682, -1},
    {{347, 155, 144, 26}, Forbid("Forbid"), 17681, -1},
    {{203, 193, 72, 26}, Allow("Normal"), 17688, -1},
    {{275, 193, 72, 26}, Mark(nullptr), 17689, -1},
    {{347, 193, 72, 26}, Mark(nullptr), 17690, -1},
    {{419, 193, 72, 26}, Forbid(nullptr), 17691, -1},
    {{203, 223, 144, 26}, Allow("Allow"), 17692, -1},
    {{347, 223, 144, 26}, Forbid("Forbid"), 17693, -1},
    {{203, 253, 144, 26}, Allow("Allow"), 17694, -1},
    {{347, 253, 144, 26}, Forbid("Forbid"), 17695, -1},
    {{203, 283, 144, 26}, Allow("Allow"), 17948, -1},
    {{347, 283, 144, 26}, Forbid("Forbid"), 17949, -1},
    {{203, 313, 144, 26}, Allow("Allow"), 17950, -1},
    {{347, 313, 144, 26}, Forbid("Forbid"), 17951, -1},
    {{203, 343, 96, 26}, Allow("Increase"), 17751, -1},
    {{299, 343, 96, 26}, Mark("Reduce"), 17752, -1},
    {{395, 343, 96, 26}, Forbid("Upkeep"), 17753, -1},
    {{146, 466, 104, 48}, Images(31035, 31036, 31037, 31038, 31038, 31038, nullptr), -1, -1},
    {{254, 466, 104, 48}, Images(31023, 31024, 31025, 31026, 31026, 31038, nullptr), -1, -1},
};
// Static background of the page, built before the live widgets. The three pictures at y 196 stand
// in for the missing captions of the priority buttons: each button is 72 wide and each picture 20,
// so a picture starts (72 - 20) / 2 = 26 to the right of its button, as in 275 + 26 = 301. Moving
// one means moving the other.
constexpr dialog_part kKouryakuParts[] = {
    {dialog_part_kind::kFrame, {0, 0, kp::kWidth, kp::kHeight}, 30168},
    {dialog_part_kind::kPicture, {4, 89, 494, 2}},
    {dialog_part_kind::kPicture, {4, 186, 494, 2}},
    {dialog_part_kind::kPicture, {4, 373, 494, 2}},
    {dialog_part_kind::kPicture, {4, 460, 494, 2}},
    {dialog_part_kind::kFrame, {8, 32, 487, 56}, 31368},
    {dialog_part_kind::kFrame, {8, 94, 487, 28}, 31368},
    {dialog_part_kind::kFrame, {8, 124, 487, 28}, 31368},
    {dialog_part_kind::kFrame, {8, 154, 487, 28}, 31368},
    {dialog_part_kind::kFrame, {8, 192, 487, 28}, 31368},
    {dialog_part_kind::kFrame, {8, 222, 487, 28}, 31368},
    {dialog_part_kind::kFrame, {8, 252, 487, 28}, 31368},
    {dialog_part_kind::kFrame, {8, 282, 487, 28}, 31368},
    {dialog_part_kind::kFrame, {8, 312, 487, 28}, 31368},
    {dialog_part_kind::kFrame, {8, 342, 487, 28}, 31368},
    {dialog_part_kind::kLabel, {14, 98, 80, 20}, -1, 1, "Target"},
    {dialog_part_kind::kLabel, {14, 128, 80, 20}, -1, 1, "Assist"},
    {dialog_part_kind::kLabel, {14, 158, 100, 20}, -1, 1, "Attack Others"},
    {dialog_part_kind::kLabel, {14, 196, 100, 20}, -1, 1, "Priority"},
    {dialog_part_kind::kLabel, {14, 226, 100, 20}, -1, 1, "Appease"},
    {dialog_part_kind::kLabel, {14, 256, 100, 20}, -1, 1, "Assimilate"},
    {dialog_part_kind::kLabel, {14, 286, 100, 20}, -1, 1, "Change Lord"},
    {dialog_part_kind::kLabel, {14, 316, 100, 20}, -1, 1, "Move Officer"},
    {dialog_part_kind::kLabel, {14, 346, 100, 20}, -1, 1, "Innovation"},
    {dialog_part_kind::kPicture, {301, 196, 20, 20}, 30570},
    {dialog_part_kind::kPicture, {373, 196, 20, 20}, 30573},
    {dialog_part_kind::kPicture, {445, 196, 20, 20}, 30569},
    {dialog_part_kind::kPicture, {22, 14, 6, 14}, 30900},
};
// In the order of kouryaku_panel::Label.
constexpr PanelValueLabel kKouryakuLabels[] = {
    {{28, 8, 100, 20}, {"", 1, 0}},
    {{76, 37, 400, 44}, {"", 18, 0}},
    {{76, 98, 340, 20}, {"", 1, 0}},
    {{76, 128, 340, 20}, {"", 1, 0}},
};
// Listed column by column, left then right. ShowSettings fills the rows by index from its values
// array, so both must keep the same order.
constexpr info_row_layout kKouryakuRows[kp::kRowCount] = {
    {8, 380, 90, "Castle", 148, 2, 1, 0},  {8, 406, 90, "Fortress", 148, 2, 1, 0},
    {8, 432, 90, "Officer", 148, 2, 1, 0}, {257, 380, 90, "Soldiers", 148, 2, 1, 0},
    {257, 406, 90, "Gold", 148, 2, 1, 0},  {257, 432, 90, "Supplies", 148, 2, 1, 0},
};
// The descriptions: without target or assist (forbidden, allowed, not loaded), with a
// target bordering the corps or not, with an assist corps alone.
constexpr std::int32_t kDescribeForbidden = 16572;
constexpr std::int32_t kDescribeAllowed = 16573;
constexpr std::int32_t kDescribeNothing = 15939;
constexpr std::int32_t kDescribeBorderTarget = 16574;
constexpr std::int32_t kDescribeFarTarget = 16583;
constexpr std::int32_t kDescribeAssist = 16575;
// Shown in place of a name when no target or assist corps is set, and also when the target corps
// has no clan.
constexpr const char* kNoName = "------";

void PlayKouryakuSound(std::int32_t id) { GetUiHost().PlaySe(id, 0, 3); }

// Whether the corps borders the other: one of its bases neighbours one of the other's.
bool KouryakuBorders(const CGundan* corps, const CGundan* other) {
  // ShowSettings may pass a null corps when no base is loaded; that counts as not bordering.
  if (corps == nullptr || other == nullptr) return false;
  GameList<CGundan*> near;
  ListHostileGundanNearGundan(corps, &near);
  // The match is by pointer in the list just filled, so a neighbour that
  // ListHostileGundanNearGundan leaves out is described as a far target.
  return std::find(near.begin(), near.end(), other) != near.end();
}

}  // namespace

// ---- CSelectKouryakuWidget -----------------------------------------------------------------

CSelectKouryakuWidget::CSelectKouryakuWidget(widget* parent, CStrategyKouryakuCmdCtrl* owner,
                                             std::int32_t x, std::int32_t y)
    : CStrategyWizardPage(parent, x, y, kp::kWidth, kp::kHeight), owner_(owner) {}

// Builds the widgets once per opened page. ShowSettings writes through the label, row, picture and
// button pointers without checking them, so it has to come after all of them are created.
void CSelectKouryakuWidget::Initialize() {
  widget* host = this;
  BuildPanelParts(host, kKouryakuParts);
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    rows_[i] = new CInfoRowWidget(host, kKouryakuRows[i]);
    // A row would otherwise keep the mouse events over it, and a right click there would not reach
    // the page's OnRButtonUp.
    rows_[i]->SetPassEventsToParent(true);
  }
  for (std::size_t i = 0; i < labels_.size(); ++i)
    labels_[i] = BuildPanelValue(host, kKouryakuLabels[i]);
  // Both pictures start with image 0 as a placeholder; ShowSettings sets the real portrait and
  // crest before Initialize ends.
  portrait_ = CreatePictureWidget(host, 13, 35, 0, 0, 0, true, -1);
  crest_ = CreatePictureWidget(host, 8, 8, 20, 20, 0, true, -1);
  // Evaluated once, for the corps of the loaded base. The enabled states set below then stay fixed
  // for the life of this page, which is enough because OpenKouryakuPage creates a new page for
  // every opening.
  const bool restricted = IsKouryakuEditRestricted(
      owner_->Settings().base != nullptr ? owner_->Settings().base->GetGundan() : nullptr);
  for (std::int32_t i = 0; i < kp::kButtonCount; ++i) {
    const KouryakuButtonRow& row = kKouryakuButtons[i];
    image_button* button = HitWholeButton(CreateImageButton2(host, row.images, row.rect));
    button->user_value = i;
    // The index is captured by value, since the loop variable is gone by the time the signal
    // fires.
    button->sig_click.Connect([this, i](widget*) { OnButtonClick(i); });
    button->sig_enter.Connect([this, i](widget*) { OnButtonEnter(i); });
    button->sig_leave.Connect([this](widget*) { owner_->ShowGuide(kp::kPageLeaveText); });
    const bool kept =
        std::find(kp::kUnrestricted.begin(), kp::kUnrestricted.end(), i) != kp::kUnrestricted.end();
    // On a restricted corps only the kUnrestricted buttons stay usable: attack others, change
    // lord, move officer, confirm and cancel. Target, assist, priority, appease, assimilate and
    // innovation are then locked.
    button->SetEnabled(!restricted || kept);
    buttons_[std::size_t(i)] = button;
  }
  CStrategyWizardPage::Initialize();
  ShowSettings();
  owner_->ShowGuide(kp::kPageLeaveText);
}

// An enabled button gives its own help. For a disabled one the restriction is checked first, so on
// a restricted corps the common text wins over the row's disabledHelp. The index is not checked
// against the table, so it must be a valid button.
std::int32_t CSelectKouryakuWidget::HelpTextOf(std::int32_t button) const {
  const KouryakuButtonRow& row = kKouryakuButtons[button];
  if (Button(button)->IsEnabled()) return row.help;
  const CKyoten* base = owner_->Settings().base;
  if (IsKouryakuEditRestricted(base != nullptr ? base->GetGundan() : nullptr))
    return kp::kRestrictedText;
  return row.disabledHelp;
}

void CSelectKouryakuWidget::OnButtonEnter(std::int32_t button) {
  const std::int32_t text = HelpTextOf(button);
  // Confirm and cancel have no help id (-1), so entering them leaves the current guide line as it
  // is.
  if (text >= 0) owner_->ShowGuide(text);
}

// Takes the same path as the Cancel button: the same sound, then ClosePage(false).
void CSelectKouryakuWidget::OnRButtonUp(const input_event& event) {
  static_cast<void>(event);
  PlayKouryakuSound(kp::kCancelSound);
  owner_->ClosePage(false);
}

// Edits only the owner's pending copy; the corps itself changes when Confirm reaches
// ClosePage(true). Cases that break fall through to ShowSettings for a redraw, while SET, Confirm
// and Cancel return at once because they hand control back to the owner and leave the page.
void CSelectKouryakuWidget::OnButtonClick(std::int32_t button) {
  if (!Button(button)->IsEnabled()) return;
  KouryakuSettings& s = owner_->Settings();
  switch (button) {
    case kp::kSetTarget:
      owner_->BeginPick(kp::kTargetPick);
      return;
    case kp::kSetAssist:
      owner_->BeginPick(kp::kAssistPick);
      return;
    case kp::kDelTarget:
      s.target = nullptr;
      break;
    case kp::kDelAssist:
      s.assist = nullptr;
      break;
    case kp::kAttackAllow:
    case kp::kAttackForbid:
      // This code counts from the Allow button, so 0 means allowed and 1 forbidden (button 5 gives
      // 5 - 4 = 1). The appease, assimilate, change lord and move officer settings below are the
      // other way round: true means allowed.
      s.attackOthers = button - kp::kAttackAllow;
      break;
    case kp::kAppeaseAllow:
    case kp::kAppeaseForbid:
      s.appease = button == kp::kAppeaseAllow;
      break;
    case kp::kAssimilateAllow:
    case kp::kAssimilateForbid:
      s.assimilate = button == kp::kAssimilateAllow;
      break;
    case kp::kChangeLordAllow:
    case kp::kChangeLordForbid:
      s.changeLord = button == kp::kChangeLordAllow;
      break;
    case kp::kMoveOfficerAllow:
    case kp::kMoveOfficerForbid:
      s.moveOfficer = button == kp::kMoveOfficerAllow;
      break;
    case kp::kInnovationIncrease:
      // The innovation codes do not follow the button order: Increase is 1, Reduce is 2 and Upkeep
      // is 0. ShowSettings therefore maps them back case by case instead of adding an offset.
      s.innovation = 1;
      break;
    case kp::kInnovationReduce:
      s.innovation = 2;
      break;
    case kp::kInnovationUpkeep:
      s.innovation = 0;
      break;
    case kp::kConfirm:
      owner_->ClosePage(true);
      return;
    case kp::kCancel:
      PlayKouryakuSound(kp::kCancelSound);
      owner_->ClosePage(false);
      return;
    default:
      // The four priority buttons, 6 to 9, have no cases of their own because the enum names only
      // the first and the last. They become codes 0 to 3.
      if (button >= kp::kPriorityNormal && button <= kp::kPriority3)
        s.priority = button - kp::kPriorityNormal;
      break;
  }
  ShowSettings();
}

// Redraws the whole page from the pending copy, on opening and after every edit. Without a base or
// corps it shows an empty name, no pictures and zero counts.
void CSelectKouryakuWidget::ShowSettings() {
  const KouryakuSettings& s = owner_->Settings();
  const CGundan* corps = s.base != nullptr ? s.base->GetGundan() : nullptr;
  labels_[kp::kCorpsName]->SetText(corps != nullptr ? corps->GetName() : "");
  // The target is a corps but is shown by its clan's name, whereas the assist corps is shown by
  // its own name.
  const CSeiryoku* targetClan = s.target != nullptr ? s.target->GetSeiryoku() : nullptr;
  labels_[kp::kTargetName]->SetText(targetClan != nullptr ? targetClan->GetName() : kNoName);
  labels_[kp::kAssistName]->SetText(s.assist != nullptr ? s.assist->GetName() : kNoName);
  const CSeiryoku* clan = s.base != nullptr ? s.base->GetSeiryoku() : nullptr;
  crest_->SetImage(clan != nullptr ? clan->GetKamonPictureId(0) : -1);
  const CBushou* commander = corps != nullptr ? corps->GetCommander() : nullptr;
  portrait_->SetImage(commander != nullptr ? commander->GetKaoPictureId(0) : -1);
  // Officers and soldiers are summed over the member bases, and null entries in that list are
  // skipped.
  std::int32_t officers = 0;
  std::int32_t soldiers = 0;
  if (corps != nullptr)
    for (const CKyoten* base : corps->MemberBases())
      if (base != nullptr) {
        officers += std::int32_t(base->Residents(0)->size());
        soldiers += base->GetTotalSoldiers();
      }
  // CountKyoten(true) counts the castles and CountKyoten(false) all bases; the fortresses are the
  // difference. With 7 bases of which 3 are castles, the rows show 3 and 4.
  const std::int32_t castles = corps != nullptr ? corps->CountKyoten(true) : 0;
  const std::int32_t all = corps != nullptr ? corps->CountKyoten(false) : 0;
  const std::int32_t values[kp::kRowCount] = {castles,
                                              all - castles,
                                              officers,
                                              soldiers,
                                              corps != nullptr ? corps->GetGold() : 0,
                                              corps != nullptr ? corps->GetSupplies() : 0};
  for (std::size_t i = 0; i < rows_.size(); ++i) rows_[i]->SetValueNumber(values[i]);
  // The commander speaks of the directive.
  std::int32_t describe = kDescribeNothing;
  const CBushou* lord = commander != nullptr ? commander->GetDaimyou() : nullptr;
  std::string text;
  // The target takes precedence: with both a target and an assist corps set, only the target is
  // described. The attack setting decides the text only when neither is set.
  if (s.target != nullptr) {
    describe = KouryakuBorders(corps, s.target) ? kDescribeBorderTarget : kDescribeFarTarget;
    text = OrderMsg(describe,
                    {MsgArg::Of(commander), MsgArg::Of(lord), MsgArg::Of(s.target->GetSeiryoku())});
  } else if (s.assist != nullptr) {
    text = OrderMsg(kDescribeAssist, {MsgArg::Of(commander), MsgArg::Of(lord)});
  } else {
    // A code other than 0 or 1 means no directive has been loaded, and gets the neutral text.
    describe = s.attackOthers == 1   ? kDescribeForbidden
               : s.attackOthers == 0 ? kDescribeAllowed
                                     : kDescribeNothing;
    text = OrderMsg(describe, {MsgArg::Of(commander), MsgArg::Of(lord)});
  }
  labels_[kp::kDescription]->SetText(text.c_str());
  // The buttons of the pending codes are lit.
  const auto lit = [this](std::int32_t button, bool on) {
    image_button* b = Button(button);
    if (on)
      b->state |= button_state::kChecked;
    else
      b->state &= ~button_state::kChecked;
  };
  // Clears every choice button, 4 to 20, before lighting one per group; otherwise the previous
  // choice would stay lit beside the new one. SET, DEL, Confirm and Cancel lie outside this range
  // and are never lit.
  for (std::int32_t i = kp::kAttackAllow; i <= kp::kInnovationUpkeep; ++i) lit(i, false);
  // A negative attack or priority code lights nothing in its group. The check also keeps the index
  // from slipping into the group before it.
  if (s.attackOthers >= 0) lit(kp::kAttackAllow + s.attackOthers, true);
  if (s.priority >= 0) lit(kp::kPriorityNormal + s.priority, true);
  lit(s.appease ? kp::kAppeaseAllow : kp::kAppeaseForbid, true);
  lit(s.assimilate ? kp::kAssimilateAllow : kp::kAssimilateForbid, true);
  lit(s.changeLord ? kp::kChangeLordAllow : kp::kChangeLordForbid, true);
  lit(s.moveOfficer ? kp::kMoveOfficerAllow : kp::kMoveOfficerForbid, true);
  lit(s.innovation == 1   ? kp::kInnovationIncrease
      : s.innovation == 2 ? kp::kInnovationReduce
                          : kp::kInnovationUpkeep,
      true);
  // The checked bits were written straight into the button states, so the view is asked to redraw.
  if (CGameViewScreen* view = CGameViewScreen::Current()) view->MarkDirty();
}

// ---- CKouryakuMapPickHandler ---------------------------------------------------------------

CKouryakuMapPickHandler::CKouryakuMapPickHandler(CStrategyKouryakuCmdCtrl* panel)
    : CBasePickHandler(panel, &panel->Candidates()), panel_(panel) {}

// Chooses the guide text for the base under the pointer and tells whether it can be picked. The
// mode indexes the two guide arrays, so it must be one of the pick kinds 0 to 2.
bool CKouryakuMapPickHandler::Offer(CKyoten* under) {
  const std::size_t kind = std::size_t(GetMode());
  if (!IsActiveMapObject(under)) {
    panel_->ShowGuide(kp::kGuideNoBase[kind]);
    return false;
  }
  // On refusal IsPickable has already put its reason in the guide line, so the hover text is
  // written only after it succeeds.
  if (!panel_->IsPickable(GetMode(), under, true)) return false;
  panel_->ShowGuide(kp::kGuideHovered[kind]);
  return true;
}

// Only the corps pick needs the click position, because the page opens beside it. Target and
// assist picks return to the position remembered from that first click.
void CKouryakuMapPickHandler::Pick(CKyoten* base, std::int32_t x, std::int32_t y) {
  if (GetMode() == kp::kCorpsPick)
    panel_->OnCorpsPicked(base, x, y);
  else
    panel_->OnTargetPicked(GetMode(), base);
}

// ---- CStrategyKouryakuCmdCtrl --------------------------------------------------------------

CStrategyKouryakuCmdCtrl::CStrategyKouryakuCmdCtrl(widget* parent)
    : CMapPagePanel(parent, kp::kCommand, kp::kTypeId,
                    {kp::kBarPageCount, kp::kBarIcon, kp::kTopBarState, kp::kCorpsStep}) {}

void CStrategyKouryakuCmdCtrl::Initialize() {
  auto picker = std::make_unique<CKouryakuMapPickHandler>(this);
  // The raw pointer must be taken before the move empties the unique_ptr. The map input owns the
  // handler from then on; picker_ only observes it.
  picker_ = picker.get();
  SetMapInput(std::move(picker));
  CMapPagePanel::Initialize();
}

CommandRefusal CStrategyKouryakuCmdCtrl::CheckAvailable() {
  return CheckKouryakuAvailable(GetCommandGundan());
}

CSelectKouryakuWidget* CStrategyKouryakuCmdCtrl::SettingsPage() const {
  // Null when no page is open or when the open page is of another type; StepBack uses this to tell
  // whether the settings page is up.
  return dynamic_cast<CSelectKouryakuWidget*>(GetPage());
}

void CStrategyKouryakuCmdCtrl::ResetSettings() { ResetKouryakuSettings(settings_); }

// Target and assist picks are tested against candidates_, which OpenStepPage fills for the current
// step, so the kind must belong to that step. Any kind other than corps or target is treated as
// assist.
bool CStrategyKouryakuCmdCtrl::IsPickable(std::int32_t kind, const CKyoten* base, bool show) {
  const CGundan* player = GetCommandGundan();
  const CommandRefusal refusal =
      kind == kp::kCorpsPick ? CheckKouryakuCorpsPick(player, base)
      : kind == kp::kTargetPick
          ? CheckKouryakuTargetPick(player, base, candidates_)
          : CheckKouryakuAssistPick(
                player, settings_.base != nullptr ? settings_.base->GetGundan() : nullptr, base,
                candidates_);
  // With show false the test is silent. A refusal marked kWithoutText also leaves the guide line
  // unchanged.
  if (refusal.IsRefused() && show && refusal.msgId != CommandRefusal::kWithoutText)
    SetGuideText(refusal.Text().c_str());
  return refusal.IsAvailable();
}

bool CStrategyKouryakuCmdCtrl::IsMapCandidate(const CEntityRef& entity, bool report) {
  const CStrategyWizardMapInput* input = GetMapInput();
  // Before a map input exists, the entity is tested as a corps pick.
  return IsPickable(input != nullptr ? input->GetMode() : kp::kCorpsPick, entity.GetKyotenRaw(),
                    report);
}

void CStrategyKouryakuCmdCtrl::OpenStepPage(std::int32_t step) {
  // An open page blocks the step: neither the candidates nor the map input may change beneath it.
  if (GetPage() != nullptr) return;
  // Emptied for every step, so a step that returns early below offers no bases left over from the
  // previous pick.
  candidates_.clear();
  CGundan* edited = settings_.base != nullptr ? settings_.base->GetGundan() : nullptr;
  switch (step) {
    case kp::kCorpsStep: {
      // The argument is a bit mask, one bit per button, so this leaves only Finish on the bar.
      SetBarButtons(1u << strategy_wizard::kFinish);
      const CGundan* player = GetCommandGundan();
      if (player != nullptr && player->GetSeiryoku() != nullptr) {
        GameList<CKyoten*> bases;
        ListClanKyoten(player->GetSeiryoku(), nullptr, &bases, true);
        candidates_.assign(bases.begin(), bases.end());
        if (!IsMapInputActive()) ActivateMapInput(kp::kCorpsPick);
      }
      // A base still loaded means the player is coming back from a target or assist pick, so the
      // page reopens at once. With no base the step waits for a corps pick on the map.
      if (settings_.base != nullptr) OpenKouryakuPage();
      return;
    }
    case kp::kTargetStep:
      // Both picks collect their bases relative to the edited corps; without an active base and
      // its corps no pick is started.
      if (!IsActiveMapObject(settings_.base) || edited == nullptr) return;
      CollectKouryakuTargetBases(edited, candidates_);
      ActivateMapInput(kp::kTargetPick);
      return;
    case kp::kAssistStep:
      if (!IsActiveMapObject(settings_.base) || edited == nullptr) return;
      CollectKouryakuAssistBases(edited, candidates_);
      ActivateMapInput(kp::kAssistPick);
      return;
    default:
      return;
  }
}

// Needs settings_ loaded with an active base. At the ignored zoom level it returns before changing
// anything, so the map input stays active.
void CStrategyKouryakuCmdCtrl::OpenKouryakuPage() {
  CGameViewScreen* view = CGameViewScreen::Current();
  if (!IsActiveMapObject(settings_.base) ||
      (view != nullptr && view->GetActiveCamera().GetZoomLevel() == kp::kIgnoredZoomLevel))
    return;
  DeactivateMapInput();
  if (view != nullptr) view->SetInfoPanelsVisible(false);
  if (GetPage() != nullptr) return;
  HideHudInfoTray();
  const CSize screen = GetUiHost().GetScreenSize();
  // Placed from the remembered click rather than the current pointer, which brings the page back
  // to the same spot after a SET pick.
  const MapPagePosition at = PlaceMapPage(kKouryakuPagePlacement, settings_.clickX,
                                          settings_.clickY, screen.cx, screen.cy, TopBarHeight());
  auto* page = new CSelectKouryakuWidget(GetParent(), this, at.x, at.y);
  page->SetTransitionState(strategy_wizard_page::kStateBuilt);
  page->Initialize();
  // Registered only after Initialize, so GetPage() and SettingsPage() do not return this page
  // while it is being built; the page works through its owner pointer during that time.
  SetPage(page);
  // Removes the Finish button that the corps step put on the bar; while the page is open, it is
  // left through its own buttons or a right click.
  SetBarButtons(0);
}

void CStrategyKouryakuCmdCtrl::OnCorpsPicked(CKyoten* base, std::int32_t x, std::int32_t y) {
  // Has to come first: OpenKouryakuPage reads the base and the click position from settings_.
  LoadKouryakuSettings(settings_, base, x, y);
  OpenKouryakuPage();
}

// Leaves settings_ untouched, so edits not yet confirmed are still there when the page reopens
// after the pick.
void CStrategyKouryakuCmdCtrl::BeginPick(std::int32_t kind) {
  if (!IsStepOpen()) return;
  HideHudInfoTray();
  GoToStep(kind == kp::kTargetPick ? kp::kTargetStep : kp::kAssistStep, false);
}

void CStrategyKouryakuCmdCtrl::OnTargetPicked(std::int32_t kind, CKyoten* base) {
  CGameViewScreen* view = CGameViewScreen::Current();
  if (!IsStepOpen() ||
      (view != nullptr && view->GetActiveCamera().GetZoomLevel() == kp::kIgnoredZoomLevel))
    return;
  // Drops the markers of this pick's candidates before the step changes, so they do not linger on
  // the map.
  GetMapMarkerState().candidates.clear();
  // The setting holds the corps, not the clicked base, so any base of the same corps gives the
  // same result. A null base stores null, which reads as nothing chosen.
  CGundan* picked = base != nullptr ? base->GetGundan() : nullptr;
  if (kind == kp::kTargetPick)
    settings_.target = picked;
  else
    settings_.assist = picked;
  // The choice is stored before the step change because the corps step reopens the page, which
  // shows it.
  GoToStep(kp::kCorpsStep, false);
}

// The pending copy is applied or cancelled before the step change, since the corps step looks at
// settings_.base to decide whether to open the page again.
void CStrategyKouryakuCmdCtrl::ClosePage(bool apply) {
  if (apply)
    ApplyKouryakuSettings(settings_);
  else
    CancelKouryakuSettings(settings_);
  // Restores the info panels that OpenKouryakuPage hid.
  if (CGameViewScreen* view = CGameViewScreen::Current()) view->SetInfoPanelsVisible(true);
  GoToStep(kp::kCorpsStep, false);
}

void CStrategyKouryakuCmdCtrl::StepBack() {
  if (!IsStepOpen()) return;
  // The page is tested before the step because it is open during the corps step too. With the
  // order reversed, a right click on the page would end the whole command instead of only closing
  // the page.
  if (SettingsPage() != nullptr) {
    PlayKouryakuSound(kp::kCancelSound);
    ClosePage(false);
    return;
  }
  if (GetStep() == kp::kCorpsStep) {
    PlayKouryakuSound(kp::kLeaveSound);
    OnFinish();
    return;
  }
  // A target or assist pick ends and the page comes back where it was.
  GoToStep(kp::kCorpsStep, false);
}
