/*
 * Puts the battle HUD under a parent widget and drives it frame by frame. Building makes the
 * marker layer, two command trays and the message line, then installs the unit panels and the
 * range selection for others to call; dismantling takes those links back before the widgets are
 * deleted. The update in between first lets go of units that left the field, then refreshes
 * markers, trays and message. Hovering the own tray's buttons sets the selection controller's
 * tactic. The free functions at the end all work on one static panel.
 */
#include "game/battle/scene/hud/kaisen_hud_panel.h"

#include <algorithm>

#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/battle/units/kaisen_sub_unit.h"
#include "game/map/view/map_box_select.h"
#include "game/screens/hud/hud_root_layer.h"
#include "game/screens/hud/main_hud.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/elements/fill_element.h"
#include "game/ui/elements/image_element.h"
#include "game/ui/elements/text_element.h"
#include "game/world/officers/bushou.h"

namespace {

namespace kh = kaisen_hud;
namespace km = kaisen_marker;

// The message line's parts: frame, ground, portrait, text.
constexpr std::int32_t kMessagePortraitPart = 2;

// Searches the live units' blocks one by one and takes the first with this id; null when none has
// it, which PostBlockMessage answers with the resting place.
CKaisenSubUnit* BlockById(std::uint16_t id) {
  for (auto* node = GetUnitManager().LiveUnits().Head(); node != nullptr; node = node->next)
    for (CKaisenSubUnit* block = node->payload->FirstSubUnit(); block != nullptr;
         block = CKaisenButai::NextSubUnit(block))
      if (block->id == id) return block;
  return nullptr;
}

// Null is accepted, so a widget that was never built can be passed. The widget leaves the HUD's
// tree first, because the tree would otherwise still hold it when it is deleted.
void DeleteWidget(widget* w) {
  if (w == nullptr) return;
  w->Reparent(nullptr);
  w->Finalize();
  delete w;
}

}  // namespace

// ---- the message line --------------------------------------------------------------------

void CKaisenMessageLine::Build(widget* parent) {
  // A line that exists is kept; Teardown has to clear widget_ before a new one can be built.
  if (widget_ != nullptr) return;
  widget_ = new part_widget(parent, 0, 0, kh::kMessageWidth, kh::kMessageHeight);
  const CPoint origin{0, 0};
  // Parts count from 0 in the order they are added: frame, ground, portrait, text. Post hides the
  // portrait through kMessagePortraitPart, so a part added before it means changing that constant
  // too.
  widget_->AddPart(
      new fill_element(0.0f, 0.0f, kh::kMessageWidth, kh::kMessageHeight, kh::kMessageFrameColour),
      &origin, true, true);
  // The ground is inset by the border on all four sides: 360 by 40 with a border of 2 leaves 356
  // by 36 at (2, 2), and the frame's fill stays visible as a rim.
  const CPoint inner{kh::kMessageBorder, kh::kMessageBorder};
  widget_->AddPart(
      new fill_element(0.0f, 0.0f, kh::kMessageWidth - 2 * kh::kMessageBorder,
                       kh::kMessageHeight - 2 * kh::kMessageBorder, kh::kMessageGroundColour),
      &inner, true, true);
  portrait_ = new image_element(-1);
  widget_->AddPart(portrait_, &kh::kMessagePortraitAt, false, true);
  // The text gets the width that is left to the right of its start, 360 - 42 = 318.
  textElement_ =
      new text_element("", 0.0f, 0.0f, float(kh::kMessageWidth - kh::kMessageTextAt.x),
                       float(kh::kMessageHeight), kh::kMessageTextFlags, kh::kMessageTextColour);
  widget_->AddPart(textElement_, &kh::kMessageTextAt, true, true);
  widget_->Initialize();
  widget_->SetHidden(true);
  framesLeft_ = 0;
}

void CKaisenMessageLine::Teardown() {
  DeleteWidget(widget_);
  // The portrait and the text are parts of the widget just deleted, so their pointers are dropped
  // with it and not deleted separately.
  widget_ = nullptr;
  portrait_ = nullptr;
  textElement_ = nullptr;
  text_.clear();
  speaker_ = nullptr;
  portraitImage_ = -1;
  framesLeft_ = 0;
}

// Nothing is queued: a new line overwrites the old one and gets the full time again. Without a
// built widget not even the stored text changes.
void CKaisenMessageLine::Post(const CBushou* speaker, const std::string& text, CPoint at) {
  if (widget_ == nullptr) return;
  text_ = text;
  speaker_ = speaker;
  // A missing speaker gives -1, and any negative id hides the portrait part below while the image
  // element keeps its former picture.
  portraitImage_ = speaker != nullptr ? speaker->GetKaoPictureId(kh::kMessagePortraitStyle) : -1;
  if (portraitImage_ >= 0) {
    portrait_->SetImage(portraitImage_);
    portrait_->SetSize(kh::kMessagePortraitSize, kh::kMessagePortraitSize);
  }
  widget_->SetPartVisible(kMessagePortraitPart, portraitImage_ >= 0);
  textElement_->SetText(text_.c_str());
  const widget* parent = widget_->GetParent();
  // Without a parent the line's own size stands for the screen; both upper bounds become 0 and the
  // line lands at (0, 0).
  const std::int32_t screenW = parent != nullptr ? parent->width : kh::kMessageWidth;
  const std::int32_t screenH = parent != nullptr ? parent->height : kh::kMessageHeight;
  // Centred on the point but kept whole on the screen: at a width of 1024, at.x = 100 gives -80
  // and becomes 0, while at.x = 1000 gives 820 and becomes 664. The max with 0 keeps the upper
  // bound from falling below the lower one on a narrow screen, which std::clamp does not allow.
  const std::int32_t x =
      std::clamp(at.x - kh::kMessageWidth / 2, 0, std::max(0, screenW - kh::kMessageWidth));
  const std::int32_t y =
      std::clamp(at.y - kh::kMessageHeight, 0, std::max(0, screenH - kh::kMessageHeight));
  widget_->MoveTo(x, y);
  widget_->SetHidden(false);
  framesLeft_ = kh::kMessageFrames;
}

void CKaisenMessageLine::Tick() {
  if (framesLeft_ <= 0) return;
  // The 180th tick after a post takes the count from 1 to 0 and hides the line; later ticks return
  // at the check above.
  if (--framesLeft_ == 0 && widget_ != nullptr) widget_->SetHidden(true);
}

// ---- the unit panels ---------------------------------------------------------------------

void KaisenUnitPanels::ShowUnit(std::int32_t panel, const CKaisenButai* unit) {
  if (panel < 0 || panel > 1 || owner_.Tray(panel) == nullptr) return;
  // A unit that is null or has left the field comes back as null and empties the tray. The
  // visibility is worked out again afterwards because it depends on the tray having a unit.
  SetTrayUnit(GetBattleTrays(), CKaisenMarkerSource::UnitOnField(unit), panel);
  owner_.ApplyTrayVisibility();
}

void KaisenUnitPanels::RefreshCommands(const CKaisenButai*) { UpdateTrays(GetBattleTrays()); }

void KaisenUnitPanels::ShowInformation(const CKaisenButai* unit, const CMapObject*) {
  if (CKaisenButai* shown = CKaisenMarkerSource::UnitOnField(unit))
    GetMainHud().ShowBattleUnitTray(shown);
}

void KaisenUnitPanels::RefreshInformation() { GetMainHud().RefreshBattleTrays(); }

void KaisenUnitPanels::HoverButton(std::int32_t button) {
  // The tray's unit is looked up again because it may have left the field since the last Update;
  // in that case the controller and the tactic panel stay as they are.
  const battle_cmd_tray* tray = owner_.Tray(km::kOwnTray);
  const CKaisenButai* unit =
      tray != nullptr ? CKaisenMarkerSource::UnitOnField(tray->GetUnit()) : nullptr;
  if (unit == nullptr) return;
  const KaisenTrayCommand command = CKaisenMarkerSource::TrayCommandOf(*unit, button);
  const CSenpou* tactic = CKaisenMarkerSource::TacticOf(*unit, command);
  // A button without a command gives mode 0 and a null tactic, the same state that LeaveButton
  // sets.
  GetSelectionController().SetTactic(CKaisenMarkerSource::TacticModeOf(command), tactic);
  // The tactic panel names what the button would use: the squad officer's tactic, or the
  // leader's special command.
  const std::int32_t slot = command.kind == KaisenTrayCommand::Kind::kSquad ? command.slot : 0;
  const CKaisenSubUnit* block = unit->OfficerSlot(slot);
  const CBushou* officer = block != nullptr ? block->Officer() : nullptr;
  owner_.Layer().ShowTactic(tactic != nullptr ? officer : nullptr, tactic);
}

void KaisenUnitPanels::LeaveButton() {
  GetSelectionController().SetTactic(0, nullptr);
  owner_.Layer().ShowTactic(nullptr, nullptr);
}

// ---- the panel ---------------------------------------------------------------------------

void CKaisenHudPanel::Build(widget* hud, std::int32_t width, std::int32_t height,
                            CMapBoxSelect* box) {
  if (built_ || hud == nullptr) return;
  hud_ = hud;
  layer_.Build(hud, width, height, &source_);
  // On a 1280 by 720 screen both trays stand at y = 660, the own one at x = 16 and the other
  // ending 16 short of the right edge.
  const std::int32_t trayY = height - kh::kTrayBottom;
  const std::array<CPoint, 2> trayAt = {
      CPoint(kh::kTrayMargin, trayY),
      CPoint(width - kh::kTrayMargin - battle_cmd_tray::kWidth, trayY)};
  for (std::int32_t side = 0; side < 2; ++side) {
    auto* tray = new battle_cmd_tray(hud, trayAt[std::size_t(side)].x, trayAt[std::size_t(side)].y,
                                     &source_);
    tray->SetMode(side == km::kOwnTray ? 0 : 1);
    tray->Initialize();
    tray->SetHidden(true);
    trays_[std::size_t(side)] = tray;
    // The shared tray set now holds the pointer as well, so Dismantle clears it there before
    // deleting the tray.
    SetTray(GetBattleTrays(), tray, side);
  }
  for (std::int32_t i = 0; i < battle_cmd_tray::kButtonCount; ++i) {
    // Hovering is reported for the own tray alone. The callbacks carry this panel's address, so
    // the panel must outlive the buttons.
    battle_cmd_button* button = trays_[km::kOwnTray]->GetButton(i);
    button->SetCallback(button_signal::kEnter, &CKaisenHudPanel::OnOwnButtonEnter, this);
    button->SetCallback(button_signal::kLeave, &CKaisenHudPanel::OnOwnButtonLeave, this);
  }
  message_.Build(hud);
  // The former panels are kept so that Dismantle can put them back. The trays already exist here,
  // so a call through panels_ finds them.
  previousPanels_ = SetKaisenUnitPanels(&panels_);
  box_ = box != nullptr ? box : GetBoxSelect();
  boxBattle_.SetOwner(box_);
  if (box_ != nullptr) box_->SetBattle(&boxBattle_);
  // Both switches start off, so a ShowTrays or ShowCommandRows made before the build does not
  // carry over.
  traysShown_ = false;
  rowsShown_ = false;
  built_ = true;
}

void CKaisenHudPanel::Dismantle() {
  if (!built_) return;
  built_ = false;
  // The box selection and the unit panels are unhooked first, so that no call reaches this panel
  // through them while its widgets are being deleted.
  if (box_ != nullptr) box_->SetBattle(nullptr);
  box_ = nullptr;
  SetKaisenUnitPanels(previousPanels_);
  previousPanels_ = nullptr;
  message_.Teardown();
  for (std::int32_t side = 0; side < 2; ++side) {
    SetTray(GetBattleTrays(), nullptr, side);
    DeleteWidget(trays_[std::size_t(side)]);
    trays_[std::size_t(side)] = nullptr;
  }
  layer_.Teardown();
  layer_.Reset();
  hud_ = nullptr;
  traysShown_ = rowsShown_ = tutorial_ = false;
}

battle_cmd_tray* CKaisenHudPanel::Tray(std::int32_t side) const {
  return side >= 0 && side < 2 ? trays_[std::size_t(side)] : nullptr;
}

// Acts on the marker layer alone; the trays follow their own two flags and the message line its
// frame count.
void CKaisenHudPanel::Show(bool on) { layer_.Show(on); }

void CKaisenHudPanel::ShowTrays(bool on) {
  traysShown_ = on;
  ApplyTrayVisibility();
}

void CKaisenHudPanel::ShowCommandRows(bool on) {
  rowsShown_ = on;
  ApplyTrayVisibility();
}

void CKaisenHudPanel::ApplyTrayVisibility() {
  for (battle_cmd_tray* tray : trays_)
    if (tray != nullptr)
      tray->SetHidden(!(traysShown_ && rowsShown_ && tray->GetUnit() != nullptr));
}

void CKaisenHudPanel::ResetCommandRows() {
  if (!built_) return;
  // The tactic is cleared by hand as well, without relying on a leave signal from a button that
  // was hidden under the pointer.
  for (std::int32_t side = 0; side < 2; ++side) panels_.SetUnit(nullptr, side);
  panels_.LeaveButton();
}

void CKaisenHudPanel::DropGoneObjects() {
  if (!built_) return;
  // IsOnField compares the stored address with the battle's own lists and does not read through
  // it, so a marker may still name an object that no longer exists.
  for (std::int32_t i = 0; i < battle_marker_layer::kMarkerCount; ++i) {
    battle_marker_button* marker = layer_.GetMarker(i);
    if (marker == nullptr || marker->GetObject() == nullptr ||
        CKaisenMarkerSource::IsOnField(marker->GetObject()))
      continue;
    marker->Bind(nullptr);
    marker->SetHidden(true);
  }
  // A tray is emptied here but not hidden; in Update the later ApplyTrayVisibility does that.
  for (std::int32_t side = 0; side < 2; ++side) {
    const battle_cmd_tray* tray = trays_[std::size_t(side)];
    if (tray != nullptr && tray->GetUnit() != nullptr &&
        CKaisenMarkerSource::UnitOnField(tray->GetUnit()) == nullptr)
      SetTrayUnit(GetBattleTrays(), nullptr, side);
  }
}

void CKaisenHudPanel::Update() {
  if (!built_) return;
  // This comes first so that the steps below meet no marker or tray bound to a unit that has gone.
  DropGoneObjects();
  // The target tray stands for the command target while the controller chooses an attack.
  const battle_cmd_tray* target = trays_[km::kTargetTray];
  // The target needs no null check, since Build creates both trays before it sets built_. Any
  // state other than kAttackTarget forgets the target.
  if (target->GetUnit() != nullptr &&
      GetSelectionController().GetState() != SelectionController::kAttackTarget)
    SetTrayUnit(GetBattleTrays(), nullptr, km::kTargetTray);
  layer_.Tick();
  panels_.RefreshButtons();
  // Runs after the clearing above, so an emptied tray is hidden in the same frame.
  ApplyTrayVisibility();
  message_.Tick();
}

CPoint CKaisenHudPanel::RestingMessagePoint() const {
  // On 1280 by 720 this is (640, 600), and Post then places the line from (460, 560) to (820,
  // 600).
  return hud_ != nullptr ? CPoint(hud_->width / 2, hud_->height - kh::kMessageBottom)
                         : CPoint(0, 0);
}

CPoint CKaisenHudPanel::ScreenPoint(const WorldPoint& at) {
  const CPoint p = source_.Project({at.x, at.y, at.z});
  // Project answers (-100, -100) when there is no screen view, so that case ends at the resting
  // place too. A point exactly on the right or lower edge still counts as on the screen.
  if (hud_ != nullptr && (p.x < 0 || p.y < 0 || p.x > hud_->width || p.y > hud_->height))
    return RestingMessagePoint();
  return CPoint(p.x, p.y - kh::kMessageLift);
}

void CKaisenHudPanel::PostMessage(const WorldPoint& at, const CBushou* speaker, const char* text) {
  if (!built_) return;
  message_.Post(speaker, text != nullptr ? text : "", ScreenPoint(at));
}

void CKaisenHudPanel::PostBlockMessage(std::uint16_t id, const CBushou* speaker, const char* text) {
  if (!built_) return;
  const CKaisenSubUnit* block = BlockById(id);
  // A speaker passed in wins over the block's officer. With neither, the text appears without a
  // portrait.
  if (speaker == nullptr && block != nullptr) speaker = block->Officer();
  CPoint where = RestingMessagePoint();
  if (block != nullptr) {
    const Vector4 p = block->GetWorldPosition();
    where = ScreenPoint({p.x, p.y, p.z, 1.0f});
  }
  message_.Post(speaker, text != nullptr ? text : "", where);
}

void CKaisenHudPanel::OnOwnButtonEnter(void* self, widget* sender) {
  // The first argument is the panel that Build registered, and the button's user_value is the
  // index that TrayCommandOf counts to.
  static_cast<CKaisenHudPanel*>(self)->panels_.HoverButton(
      static_cast<button_widget*>(sender)->user_value);
}

void CKaisenHudPanel::OnOwnButtonLeave(void* self, widget*) {
  static_cast<CKaisenHudPanel*>(self)->panels_.LeaveButton();
}

// ---- the switches' calls -----------------------------------------------------------------

CKaisenHudPanel& GetKaisenHudPanel() {
  // Created at the first call and kept to the process's end; it can be built again after each
  // Dismantle.
  static CKaisenHudPanel panel;
  return panel;
}

void BuildKaisenHudPanel() {
  widget* root = GetMainHud().Root();
  // The trays are placed by the root's size at this moment, whereas the message line reads its
  // parent's size at each post.
  if (root != nullptr) GetKaisenHudPanel().Build(root, root->width, root->height);
}

void DismantleKaisenHudPanel() { GetKaisenHudPanel().Dismantle(); }
void ShowKaisenHudPanel(bool on) { GetKaisenHudPanel().Show(on); }
void ShowKaisenHudTrays(bool on) { GetKaisenHudPanel().ShowTrays(on); }
void ShowKaisenHudCommandRows(bool on) { GetKaisenHudPanel().ShowCommandRows(on); }
void ResetKaisenHudCommandRows() { GetKaisenHudPanel().ResetCommandRows(); }
void UpdateKaisenHudPanel() { GetKaisenHudPanel().Update(); }
