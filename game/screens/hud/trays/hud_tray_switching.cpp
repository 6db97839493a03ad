// CMainHud's guide bar and information trays: their build, the switch between them, the event log
// giving way to them, and the queries of the shown tray.
#include "game/army/butai.h"
#include "game/screens/battle/kaisen_status_bar.h"
#include "game/screens/hud/hud_root_layer.h"
#include "game/screens/hud/jump/jump_lists.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/trays/battle_unit_tray.h"
#include "game/screens/hud/trays/castle_tray.h"
#include "game/screens/hud/trays/clan_tray.h"
#include "game/screens/hud/trays/tray_actions.h"
#include "game/screens/hud/trays/tribe_tray.h"
#include "game/screens/hud/trays/unit_tray.h"
#include "game/screens/hud/widgets/guide_message_bar.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_object.h"
#include "game/world/tribes/kokujin.h"

namespace {

// The event log's fades.
void ShowLogWidgetForTray(widget& log, bool show) {
  // A log that is also an IHudPart goes through its own ShowPart and HidePart; any other widget is
  // simply disabled, so SetDisabled takes the inverse of show.
  if (auto* own = dynamic_cast<IHudPart*>(&log)) {
    if (show)
      own->ShowPart();
    else
      own->HidePart();
  } else {
    log.SetDisabled(!show);
  }
}

}  // namespace

// Each pointer is tested first, so a repeated call makes only what does not exist yet. The trays
// take no HUD slot here, unlike the guide bar; Tray() finds them by kind.
void CMainHud::BuildTrays() {
  if (guideBar_ == nullptr) {
    guideBar_ = new CGuideMessageBar(root_, guide_bar::kPlainMode);
    RegisterPart(HudSlot::kGuideBar, guideBar_);
  }
  if (castleTray_ == nullptr) castleTray_ = new CMainInfoTrayCastle(root_);
  if (unitTray_ == nullptr) unitTray_ = new CMainInfoTrayUnit(root_);
  if (battleUnitTray_ == nullptr) battleUnitTray_ = new CMainInfoTrayUnitKaisen(root_);
  if (tribeTray_ == nullptr) tribeTray_ = new CMainInfoTrayShoseiryoku(root_);
  if (clanTray_ == nullptr) clanTray_ = new CMainInfoTrayDaimyou(root_);
}

CMainInfoTrayBase* CMainHud::Tray(std::int32_t kind) const {
  switch (kind) {
    case tray_kind::kCastle:
      return castleTray_;
    case tray_kind::kUnit:
      return unitTray_;
    case tray_kind::kBattleUnit:
      return battleUnitTray_;
    case tray_kind::kTribe:
      return tribeTray_;
    case tray_kind::kClan:
      return clanTray_;
    default:
      return nullptr;
  }
}

ITrayActions& CMainHud::TrayActions() const {
  return trayActions_ != nullptr ? *trayActions_ : hud_jump::GetHudTrayActions();
}

void CMainHud::PlaceTrays() {
  if (guideBar_ != nullptr) guideBar_->ShowAt(nullptr);
  for (std::int32_t kind = 0; kind < tray_kind::kCount; ++kind)
    if (CMainInfoTrayBase* tray = Tray(kind)) tray->PlaceAtHome();
}

// True means that the base was accepted, not that a tray slid in: ShowTray still does nothing when
// this base is already shown or traysEnabled_ is 0. The other Show...Tray methods answer the same
// way.
bool CMainHud::ShowBaseTray(CKyoten* base) {
  if (!IsActiveMapObject(base)) return false;
  CEntityRef ref;
  ref.SetKyoten(base);
  ShowTray(tray_kind::kCastle, ref, false);
  return true;
}

bool CMainHud::ShowUnitTray(CButai* unit) {
  if (!IsActiveMapObject(unit)) return false;
  CEntityRef ref;
  ref.SetButai(unit);
  ShowTray(tray_kind::kUnit, ref, false);
  return true;
}

bool CMainHud::ShowBattleUnitTray(CKaisenButai* unit) {
  if (unit == nullptr) return false;
  CEntityRef ref;
  ref.SetBattleUnit(unit);
  ShowTray(tray_kind::kBattleUnit, ref, false);
  return true;
}

bool CMainHud::ShowTribeTray(CKokujin* tribe) {
  if (!IsActiveMapObject(tribe)) return false;
  CEntityRef ref;
  ref.SetKokujin(tribe);
  ShowTray(tray_kind::kTribe, ref, false);
  return true;
}

bool CMainHud::ShowClanTray(CSeiryoku* clan) {
  if (!IsValidRecord(clan)) return false;
  CEntityRef ref;
  ref.SetSeiryoku(clan);
  ShowTray(tray_kind::kClan, ref, false);
  return true;
}

// A click that hits no active object closes the tray, while an active object that is not a base,
// unit or tribe leaves the current tray as it is. Each Is... test must precede its static_cast,
// which checks nothing itself.
void CMainHud::OnMapClick(const CEntityRef& target) {
  CMapObject* object = target.GetMapObjectDirect();
  if (!IsActiveMapObject(object)) {
    CloseTray();
    return;
  }
  if (object->IsKyoten())
    ShowBaseTray(static_cast<CKyoten*>(object));
  else if (object->IsButai())
    ShowUnitTray(static_cast<CButai*>(object));
  else if (object->IsKokujin())
    ShowTribeTray(static_cast<CKokujin*>(object));
}

void CMainHud::CloseTray() { ShowTray(tray_kind::kNone, CEntityRef(), false); }

void CMainHud::SetCommandOpen(bool on) {
  commandOpen_ = on;
  if (on) CloseTray();
  SetTraysSuppressed(on);
}

// Passing keep as true sends ShowTray to SetDisabled instead of the quick slide out, so no
// transition is started.
void CMainHud::CloseTrayAtOnce() { ShowTray(tray_kind::kNone, CEntityRef(), true); }

// RefreshSubject also refills the tray while its subject is usable, so this is an update as well
// as a test. IsTrayShown has to come first: a refresh runs SetSubject, whose EnableForSubject
// would bring a hidden tray back.
void CMainHud::CloseTrayIfStale() {
  if (currentTray_ != nullptr && currentTray_->IsTrayShown() && !currentTray_->RefreshSubject())
    CloseTray();
}

void CMainHud::UpdateTrayButtons() {
  if (currentTray_ != nullptr && currentTray_->IsTrayShown()) currentTray_->UpdateButtons();
}

// An unchanged kind returns early, which is why ShowTray sets trayKind_ to kNone before calling.
// From one base to another trayKind_ goes 0, 5, 0 and SetSubject runs for the second base; without
// the reset it would be skipped.
void CMainHud::SelectTray(std::int32_t kind, const CEntityRef& ref) {
  if (root_ == nullptr || traysEnabled_ == 0 || kind == trayKind_) return;
  currentTray_ = nullptr;
  trayKind_ = kind;
  if (kind == tray_kind::kCastle && castleTray_ != nullptr) {
    currentTray_ = castleTray_;
    // The reference may name a map object that is not a base; the tray is then handed null and
    // refuses it.
    CMapObject* object = ref.GetMapObject();
    castleTray_->SetSubject(object != nullptr && object->IsKyoten() ? static_cast<CKyoten*>(object)
                                                                    : nullptr);
  } else if (kind == tray_kind::kUnit && unitTray_ != nullptr) {
    currentTray_ = unitTray_;
    unitTray_->SetSubject(ref.GetUsableUnit());
  } else if (kind == tray_kind::kBattleUnit && battleUnitTray_ != nullptr) {
    currentTray_ = battleUnitTray_;
    battleUnitTray_->SetSubject(ref.GetRaw<CKaisenButai>(EntityKind::BattleUnit));
  } else if (kind == tray_kind::kTribe && tribeTray_ != nullptr) {
    currentTray_ = tribeTray_;
    tribeTray_->SetSubject(ref.GetKokujin());
  } else if (kind == tray_kind::kClan && clanTray_ != nullptr) {
    currentTray_ = clanTray_;
    clanTray_->SetSubject(ref.GetSeiryoku());
  }
}

void CMainHud::ShowTray(std::int32_t kind, const CEntityRef& ref, bool keep) {
  if (root_ == nullptr || traysEnabled_ == 0) return;
  // Read before currentTray_ is cleared below: the log comes back only if a tray was current when
  // the call began.
  const bool hadTray = currentTray_ != nullptr;
  if (currentTray_ != nullptr) {
    if (kind == trayKind_ && currentTray_->IsSubject(ref)) return;
    // Closing slides the old tray out in 75 ms. A switch disables it at once, because the incoming
    // tray takes its place at the same right edge.
    if (!keep && kind == tray_kind::kNone)
      currentTray_->ShowHide(tray_show::kSlideOutQuick);
    else
      currentTray_->SetDisabled(true);
    if (trayKind_ != tray_kind::kNone) {
      currentTray_ = nullptr;
      trayKind_ = tray_kind::kNone;
    }
  }
  SelectTray(kind, ref);
  widget* log = Part(HudSlot::kLogWidget);
  // A tray that refused its subject stays disabled: sliding it in would show it again with
  // what it showed before.
  if (currentTray_ != nullptr && currentTray_->IsTrayShown()) {
    currentTray_->ShowHide(tray_show::kSlideIn);
    // The flag is set only if the log was visible, so a log hidden for another reason is not
    // brought back later. When one tray replaces another and the log is already hidden, the flag
    // keeps its 1.
    if (log != nullptr && !log->HasState(widget_state::kHidden)) {
      logHiddenForTray_ = 1;
      ShowLogWidgetForTray(*log, false);
    }
    return;
  }
  if (hadTray && logHiddenForTray_ != 0 && log != nullptr) ShowLogWidgetForTray(*log, true);
  logHiddenForTray_ = 0;
}

// The reference stays empty when no tray is shown, and also for the clan tray, which has no branch
// here.
void CMainHud::GetSelectedTarget(CEntityRef& ref) const {
  ref.Clear();
  if (currentTray_ == nullptr || !currentTray_->IsTrayShown()) return;
  if (trayKind_ == tray_kind::kCastle && castleTray_ != nullptr)
    ref.SetKyoten(castleTray_->Subject());
  else if (trayKind_ == tray_kind::kUnit && unitTray_ != nullptr)
    ref.SetButai(unitTray_->Subject());
  else if (trayKind_ == tray_kind::kBattleUnit && battleUnitTray_ != nullptr)
    ref.SetBattleUnit(battleUnitTray_->Subject());
  else if (trayKind_ == tray_kind::kTribe && tribeTray_ != nullptr)
    ref.SetKokujin(tribeTray_->Subject());
}

// The trays are placed again because PlaceAtHome picks another y while a field battle runs.
void CMainHud::BuildBattleTrays() {
  CreateBattleWidgets();
  PlaceTrays();
}

void CMainHud::ShowBattleTrays(bool show) {
  SetBattleWidgetsShown(show, main_hud::kForceGaugesBit | main_hud::kBattleBannerBit);
  // Hiding leaves currentTray_ and trayKind_ alone, so a later show finds the same unit, and
  // RefreshSubject fills and enables the tray again if that unit is still usable.
  if (battleUnitTray_ == nullptr || currentTray_ != battleUnitTray_ ||
      battleUnitTray_->Subject() == nullptr)
    return;
  if (show && !battleUnitTray_->IsTrayShown())
    battleUnitTray_->RefreshSubject();
  else if (!show)
    battleUnitTray_->SetDisabled(true);
}

void CMainHud::RefreshBattleTrays() {
  if (battleBanner_ != nullptr) battleBanner_->Start();
  UpdateForceGauges();
  if (currentTray_ == battleUnitTray_) CloseTrayIfStale();
}

// The tray object itself is kept and only lets go of its unit. If it is current it is closed
// first, without a slide.
void CMainHud::RemoveBattleTrays() {
  DestroyBattleWidgets();
  if (battleUnitTray_ == nullptr) return;
  if (currentTray_ == battleUnitTray_) CloseTrayAtOnce();
  battleUnitTray_->ForgetSubject();
}
