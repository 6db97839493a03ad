// The program's battle camera, question box and battle voices.
#include "game/battle/scene/kaisen_battle_view_answers.h"

#include <algorithm>
#include <array>
#include <utility>

#include "game/battle/scene/hud/kaisen_hud_messages.h"
#include "game/map/route/route_overlay.h"
#include "game/map/route/route_overlay_host.h"
#include "game/map/view/battle_camera.h"
#include "game/map/view/map_box_select.h"
#include "game/map/view/screen_base.h"
#include "game/screens/battle/kaisen_banner_dlg.h"
#include "game/screens/battle/kaisen_tactic_cut_in.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/panels/military/gungi_cmd_ctrl.h"
#include "game/screens/guide/gaikou_hentou_manager.h"
#include "game/screens/hud/hud_switches.h"
#include "game/ui/dialogs/message_boxes.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/world_accessors.h"

namespace {

// The battle's questions 1..3: whether to end the battle, in the speaker's name to the lord.
constexpr std::array<std::int32_t, 3> kBattleQuestionMsgs = {15780, 17931, 19039};
// The field-battle voice ids an officer may have.
constexpr std::int32_t kFirstBattleVoice = 1;
// Both bounds are inclusive, and PlayBattleVoice refuses a voice id outside 1..110. An id of 0,
// meaning no voice, falls below the first bound and needs no test of its own.
constexpr std::int32_t kLastBattleVoice = 110;

// The fourth component is passed on unchanged, here and in the conversion back, so a point keeps
// its w on the way to the camera and home again.
Vector4 BattleViewPoint(const WorldPoint& point) { return {point.x, point.y, point.z, point.w}; }

// The casts are explicit because brace initialisation rejects an implicit narrowing. A target read
// from the camera is therefore held to float precision, also when CopySceneCameraState saves it
// for a later restore.
WorldPoint BattleViewWorldPoint(const MapCameraPoint& point) {
  return {static_cast<float>(point.x), static_cast<float>(point.y), static_cast<float>(point.z),
          static_cast<float>(point.w)};
}

}  // namespace

// The earlier view is kept by reference and not owned, so it must outlive this one. Questions
// about other cameras than the battle's go to it, and so do the battle camera's while no
// controller exists.
CKaisenProgramBattleView::CKaisenProgramBattleView(ISimBattleView& previous)
    : previous_(previous) {}

// The field camera is registered by plain pointer, so it is withdrawn before the member camera_ is
// destroyed. The comparison leaves a camera that someone else has registered since in place.
CKaisenProgramBattleView::~CKaisenProgramBattleView() {
  if (camera_ != nullptr && GetFieldBattleCamera() == camera_.get()) SetFieldBattleCamera(nullptr);
}

// ---- the battle camera

BattleViewHandle CKaisenProgramBattleView::CreateBattleCamera() {
  // The recorder gives out the handle. When it gives 0 no controller is made, and the scene-camera
  // methods go on forwarding to the earlier view.
  const BattleViewHandle handle = CRecordingBattleView::CreateBattleCamera();
  if (handle == 0) return 0;
  camera_ = std::make_unique<CKaisenCameraController>();
  // The later calls compare their handle with this one, so a call with another handle is noted by
  // the recorder and leaves the controller alone.
  cameraHandle_ = handle;
  // The game view drives the battle camera from here on.
  SetFieldBattleCamera(camera_.get());
  return handle;
}

// Putting the camera back replaces the controller with a freshly constructed one instead of
// resetting its fields. The handle stays the same, so the scene can go on using it.
void CKaisenProgramBattleView::ResetBattleCamera(BattleViewHandle camera) {
  CRecordingBattleView::ResetBattleCamera(camera);
  if (camera_ == nullptr || camera != cameraHandle_) return;
  camera_ = std::make_unique<CKaisenCameraController>();
  // The assignment above destroyed the old controller, so the new address has to be registered at
  // once; otherwise the game view would drive a camera that is gone.
  SetFieldBattleCamera(camera_.get());
}

// Just the target and the yaw are set here; pitch and distance are not touched.
// RestoreBattleCamera is the call that sets all four.
void CKaisenProgramBattleView::AimBattleCamera(BattleViewHandle camera, const WorldPoint& target,
                                               double yaw) {
  CRecordingBattleView::AimBattleCamera(camera, target, yaw);
  if (camera_ == nullptr || camera != cameraHandle_) return;
  camera_->SetTarget(BattleViewPoint(target));
  camera_->SetYaw(yaw);
}

void CKaisenProgramBattleView::RestoreBattleCamera(BattleViewHandle camera,
                                                   const WorldPoint& target, double yaw,
                                                   double pitch, float distance) {
  CRecordingBattleView::RestoreBattleCamera(camera, target, yaw, pitch, distance);
  // The test comes after the recorder's call, so the recorder notes a restore even when the
  // controller does not exist or the handle is not its own.
  if (camera_ == nullptr || camera != cameraHandle_) return;
  camera_->SetTarget(BattleViewPoint(target));
  camera_->SetYaw(yaw);
  camera_->SetPitch(pitch);
  camera_->SetDistance(distance);
}

void CKaisenProgramBattleView::DeleteBattleCamera(BattleViewHandle camera) {
  CRecordingBattleView::DeleteBattleCamera(camera);
  if (camera_ == nullptr || camera != cameraHandle_) return;
  // The registration is withdrawn while the controller still exists, because the comparison needs
  // its address and the game view must not be left with a pointer to a deleted camera.
  if (GetFieldBattleCamera() == camera_.get()) SetFieldBattleCamera(nullptr);
  camera_.reset();
  // With the handle at 0 and the controller gone, a second deletion with the old handle stops at
  // the test above.
  cameraHandle_ = 0;
}

// ---- the scene's cameras

bool CKaisenProgramBattleView::GetSceneCamera(SceneCamera which, WorldPoint& position,
                                              float& distance) {
  // This test opens each scene-camera method: another camera, or a battle without a controller, is
  // answered by the earlier view. Past it camera_ can be used without a further check.
  if (which != SceneCamera::kBattle || camera_ == nullptr)
    return previous_.GetSceneCamera(which, position, distance);
  // The position handed out is the point the camera looks at, not the place it looks from; the
  // distance tells how far off it stands.
  position = BattleViewWorldPoint(camera_->GetTarget());
  distance = static_cast<float>(camera_->GetDistance());
  return true;
}

void CKaisenProgramBattleView::StopSceneCameraMove(SceneCamera which) {
  // Returning the result of a void call is legal C++ and serves here to forward and leave in one
  // statement.
  if (which != SceneCamera::kBattle || camera_ == nullptr)
    return previous_.StopSceneCameraMove(which);
  camera_->StopMove();
}

void CKaisenProgramBattleView::MoveSceneCamera(SceneCamera which, const WorldPoint& target,
                                               std::int32_t ms, float distance) {
  if (which != SceneCamera::kBattle || camera_ == nullptr)
    return previous_.MoveSceneCamera(which, target, ms, distance);
  // A distance of 0 or less keeps the camera's.
  camera_->StartMoveTo(ms, BattleViewPoint(target), distance, false);
}

void CKaisenProgramBattleView::ZoomSceneCamera(SceneCamera which, float distance, std::int32_t ms) {
  if (which != SceneCamera::kBattle || camera_ == nullptr)
    return previous_.ZoomSceneCamera(which, distance, ms);
  camera_->StartZoom(ms, distance, false);
}

void CKaisenProgramBattleView::SetSceneCameraDistance(SceneCamera which, float distance) {
  if (which != SceneCamera::kBattle || camera_ == nullptr)
    return previous_.SetSceneCameraDistance(which, distance);
  camera_->SetDistance(distance);
}

bool CKaisenProgramBattleView::IsSceneCameraMoving(SceneCamera which) {
  if (which != SceneCamera::kBattle || camera_ == nullptr)
    return previous_.IsSceneCameraMoving(which);
  return camera_->IsMoving();
}

// The progress runs up to 1, and a camera at rest counts as finished, so a caller waiting for 1
// does not hang when no move was started.
float CKaisenProgramBattleView::SceneCameraMoveProgress(SceneCamera which) {
  if (which != SceneCamera::kBattle || camera_ == nullptr)
    return previous_.SceneCameraMoveProgress(which);
  const MapCameraState& state = camera_->State();
  // The zero duration is tested before the division. A camera that has stopped moving gives 1 even
  // when its state still holds an elapsed time short of the duration.
  if (state.moveDuration == 0 || !camera_->IsMoving()) return 1.0f;
  // The casts keep the division from being an integer one, and the minimum cuts off an overshoot:
  // 300 of 1200 gives 0.25, while 1250 of 1200 gives 1.0 instead of about 1.04.
  return std::min(1.0f,
                  static_cast<float>(state.moveElapsed) / static_cast<float>(state.moveDuration));
}

ISimBattleView::SceneCameraState CKaisenProgramBattleView::CopySceneCameraState(SceneCamera which) {
  if (which != SceneCamera::kBattle || camera_ == nullptr)
    return previous_.CopySceneCameraState(which);
  // The four values are the ones RestoreSceneCameraState puts back. A move under way is not part
  // of them, so a restored camera stands still at the saved view.
  return {camera_->GetYaw(), camera_->GetPitch(), static_cast<float>(camera_->GetDistance()),
          BattleViewWorldPoint(camera_->GetTarget())};
}

void CKaisenProgramBattleView::RestoreSceneCameraState(SceneCamera which,
                                                       const SceneCameraState& state) {
  if (which != SceneCamera::kBattle || camera_ == nullptr)
    return previous_.RestoreSceneCameraState(which, state);
  // The running move is stopped first, so that it does not carry the camera on from the values set
  // below.
  camera_->StopMove();
  camera_->SetTarget(BattleViewPoint(state.target));
  camera_->SetYaw(state.yaw);
  camera_->SetPitch(state.pitch);
  camera_->SetDistance(state.distance);
}

float CKaisenProgramBattleView::SceneCameraZoomLevelDistance(SceneCamera which,
                                                             std::int32_t level) {
  if (which != SceneCamera::kBattle || camera_ == nullptr)
    return previous_.SceneCameraZoomLevelDistance(which, level);
  return camera_->GetZoomLevelDistance(level);
}

// This goes to the earlier view whether or not a battle camera exists, since it concerns the
// strategy map's camera.
void CKaisenProgramBattleView::RestoreMapCameraModal(std::int32_t ms, float distance,
                                                     const WorldPoint& position) {
  previous_.RestoreMapCameraModal(ms, distance, position);
}

void CKaisenProgramBattleView::ClearMarkedUnit() { previous_.ClearMarkedUnit(); }

float CKaisenProgramBattleView::CameraDistance() {
  // Without a controller the recorder answers here, not the earlier view as in the scene-camera
  // methods.
  return camera_ != nullptr ? static_cast<float>(camera_->GetDistance())
                            : CRecordingBattleView::CameraDistance();
}

// ---- the question and the voices

bool CKaisenProgramBattleView::AskKaisenQuestion(const CBushou* speaker, std::int32_t question,
                                                 const std::function<void()>& whileOpen) {
  // The recorder notes the question with an empty callback, so the caller's whileOpen is not
  // handed on to it.
  CRecordingBattleView::AskKaisenQuestion(speaker, question, {});
  // A question outside 1..3 would index past the message table. It returns false, which the caller
  // reads as a no, and no box is shown.
  if (question < 1 || question > static_cast<std::int32_t>(kBattleQuestionMsgs.size()))
    return false;
  const CSeiryoku* player = GetPlayerSeiryoku();
  const CBushou* lord = player != nullptr ? player->GetDaimyou() : nullptr;
  // The order matters to the message text: the speaker is the first argument, the player clan's
  // lord the second. Without a player clan the lord is passed as null. Question 2 takes table
  // index 1, message 17931.
  const MsgArg args[2] = {MsgArg::Of(speaker), MsgArg::Of(lord)};
  const char* text = GetSimPresentation().GetMsg(
      kBattleQuestionMsgs[static_cast<std::size_t>(question - 1)], args, 2);
  // The box's own timer steps the scene through the dialogs' seams, as whileOpen does.
  static_cast<void>(whileOpen);
  // Result 1 is the yes; every other result of the box counts as a no.
  return ShowBattleMessage(text, speaker, nullptr, true) == 1;
}

void CKaisenProgramBattleView::PostOfficerMessage(const WorldPoint& at, const CBushou* speaker,
                                                  const char* text) {
  // The call names the base class because a plain call would reach this override again and
  // recurse. The other methods that note a call with the recorder first use the same form.
  CRecordingBattleView::PostOfficerMessage(at, speaker, text);
  PostKaisenOfficerMessage(at, speaker, text);
}

void CKaisenProgramBattleView::ShowTacticName(std::uint16_t block, std::int32_t tacticId) {
  CRecordingBattleView::ShowTacticName(block, tacticId);
  ShowKaisenTacticName(block, tacticId);
}

void CKaisenProgramBattleView::ShowPanicMessage(std::uint16_t block, const std::string& text,
                                                std::int32_t officerId) {
  CRecordingBattleView::ShowPanicMessage(block, text, officerId);
  ShowKaisenPanicMessage(block, text, officerId);
}

void CKaisenProgramBattleView::RaisePanicAlert(const WorldPoint& at, std::int32_t leaderId) {
  CRecordingBattleView::RaisePanicAlert(at, leaderId);
  RaiseKaisenPanicAlert(at, leaderId);
}

void CKaisenProgramBattleView::RaiseDefeatAlert(const WorldPoint& at, std::int32_t officerId) {
  CRecordingBattleView::RaiseDefeatAlert(at, officerId);
  RaiseKaisenDefeatAlert(at, officerId);
}

void CKaisenProgramBattleView::RaiseUnitAlert(std::int32_t officerId, const WorldPoint& at,
                                              const char* text) {
  CRecordingBattleView::RaiseUnitAlert(officerId, at, text);
  RaiseKaisenUnitAlert(officerId, at, text);
}

void CKaisenProgramBattleView::RefreshOfficerFace(const CBushou* officer, std::int32_t colourClass,
                                                  bool leaderMark, bool commander) {
  CRecordingBattleView::RefreshOfficerFace(officer, colourClass, leaderMark, commander);
  // The HUD is told just which officer to refresh; the colour class and the two marks go no
  // further than the recorder.
  RefreshKaisenOfficerFace(officer);
}

void CKaisenProgramBattleView::SetBattleTutorialFlag(bool on) {
  CRecordingBattleView::SetBattleTutorialFlag(on);
  SetKaisenBattleTutorialFlag(on);
}

void CKaisenProgramBattleView::SetCommandScreenEnabled(bool enabled) {
  CRecordingBattleView::SetCommandScreenEnabled(enabled);
  SetKaisenCommandScreenEnabled(enabled);
}

void CKaisenProgramBattleView::ShowSpeechBalloon(const char* text, const CBushou* officer,
                                                 const CMapObject* armyUnit) {
  CRecordingBattleView::ShowSpeechBalloon(text, officer, armyUnit);
  // Without a balloon manager the line is noted by the recorder and nothing is shown.
  if (CGaikouHentouManager* balloons = CGaikouHentouManager::Instance())
    balloons->ShowBalloon(text, officer, armyUnit);
}

// The result tells whether a voice was handed to the map view, not whether it could be heard. The
// recorder's own answer is ignored, and it notes the call even for a null officer.
bool CKaisenProgramBattleView::PlayBattleVoice(const CBushou* officer, std::int32_t variant,
                                               const WorldPoint& at) {
  CRecordingBattleView::PlayBattleVoice(officer, variant, at);
  if (officer == nullptr) return false;
  // The variant's recorded take, else the officer's one battle voice.
  std::int32_t voice = officer->GetBattleVoiceAlt(variant);
  // The fallback applies to 0 alone. With takes of 5 and 0 and a battle voice of 40, the first
  // variant plays 5 and the second 40; a take of 200 is refused below without trying 40.
  if (voice == 0) voice = officer->GetBattleVoice();
  if (voice < kFirstBattleVoice || voice > kLastBattleVoice) return false;
  GetSimMapView().PlayVoice(officer, voice, &at);
  return true;
}

// ---- installation

namespace {

// The view is owned here, while the one it covers is a plain pointer kept so that removal can put
// it back.
struct InstalledProgramBattleView {
  std::unique_ptr<CKaisenProgramBattleView> view;
  ISimBattleView* previous = nullptr;
};

// The static is built on first use, and a null slot means that nothing is installed. It is
// returned by reference so that installing and removing can change it.
std::unique_ptr<InstalledProgramBattleView>& ProgramBattleViewSlot() {
  static std::unique_ptr<InstalledProgramBattleView> installed;
  return installed;
}

}  // namespace

// ---- the unit commands' route picks

namespace {

// The overlay when it serves a game view, else null.
CRouteOverlay* ServingRouteOverlay() {
  // Both the overlay and its host are tested, so callers may use Host() without checking it again,
  // as StartPicking does.
  CRouteOverlay* overlay = CRouteOverlay::Instance();
  return overlay != nullptr && overlay->Host() != nullptr ? overlay : nullptr;
}

}  // namespace

std::int32_t CKaisenProgramBattleView::PickingMode() {
  CRouteOverlay* overlay = ServingRouteOverlay();
  return overlay != nullptr ? overlay->ModeValue() : CRecordingBattleView::PickingMode();
}

bool CKaisenProgramBattleView::IsPickingActive() {
  CRouteOverlay* overlay = ServingRouteOverlay();
  return overlay != nullptr ? overlay->IsPickActive() : CRecordingBattleView::IsPickingActive();
}

void CKaisenProgramBattleView::StartPicking(CButai* unit, std::int32_t kind) {
  CRouteOverlay* overlay = ServingRouteOverlay();
  if (overlay == nullptr) {
    CRecordingBattleView::StartPicking(unit, kind);
    return;
  }
  // The kind is remembered here because BeginPick is not given it. When the recorder handles the
  // pick, it receives the kind itself and this member stays as it was.
  pickKind_ = kind;
  // A pick still running is ended first, so the new one does not start on top of another unit's.
  if (overlay->Mode() != RouteOverlayMode::kIdle) overlay->EndPick();
  overlay->BeginPick(unit, 0);
  overlay->Host()->RequestHudRefresh();
}

void CKaisenProgramBattleView::CancelPicking() {
  // The remembered kind is not cleared; PickingKind hides it once the overlay is idle.
  if (CRouteOverlay* overlay = ServingRouteOverlay())
    overlay->EndPick();
  else
    CRecordingBattleView::CancelPicking();
}

void CKaisenProgramBattleView::ReadPicked(CEntityRef& target, std::vector<CEntityRef>& vias) {
  CRouteOverlay* overlay = ServingRouteOverlay();
  if (overlay == nullptr) {
    CRecordingBattleView::ReadPicked(target, vias);
    return;
  }
  std::array<CEntityRef, route_overlay::kMaxStops> stops;
  std::int32_t count = 0;
  overlay->GetPickStops(target, stops, count);
  // The overlay fills the front of a fixed array, and just the first count entries are valid.
  // Assigning replaces what the caller's list held: a count of 2 leaves two stops, a count of 0 an
  // empty list.
  vias.assign(stops.begin(), stops.begin() + count);
}

// The move order ends the pick it read: the unit's cached route is recomputed at the next
// frame, after the order has set its new destination.
void CKaisenProgramBattleView::EndPicking(CButai* unit) {
  CRouteOverlay* overlay = ServingRouteOverlay();
  if (overlay == nullptr) {
    CRecordingBattleView::EndPicking(unit);
    return;
  }
  overlay->EndPick();
  overlay->InvalidateUnitRoute(unit);
}

std::int32_t CKaisenProgramBattleView::PickingKind() {
  CRouteOverlay* overlay = ServingRouteOverlay();
  if (overlay == nullptr) return CRecordingBattleView::PickingKind();
  // The idle test masks a kind left from an earlier pick: after an attack pick the member still
  // holds 1, but an idle overlay gives 0. As 0 is also the move kind, IsPickingActive is what
  // tells a move pick from none.
  return overlay->Mode() == RouteOverlayMode::kIdle ? 0 : pickKind_;
}

// ---- the group orders and the command context

namespace {

// The units are copied out as unowned pointers, and the list is empty unless the box is in its
// selected state. Being a copy, it stays valid while the box selection itself is changed.
std::vector<CButai*> BoxSelectedUnits() {
  std::vector<CButai*> units;
  const CMapBoxSelect* box = GetBoxSelect();
  if (box == nullptr || box->GetState() != box_select::State::kSelected) return units;
  for (const CMapBoxSelect::Candidate& chosen : box->Chosen()) units.push_back(chosen.unit);
  return units;
}

}  // namespace

bool CKaisenProgramBattleView::IsGroupOrderOn() {
  const std::vector<CButai*> units = BoxSelectedUnits();
  const CButai* target = GetUnitTargetInCurrentScene();
  // With A and B selected and B targeted, this is true. With C targeted it is false, and so it is
  // with A alone selected and targeted, or with no target.
  return units.size() >= 2 && target != nullptr &&
         std::find(units.begin(), units.end(), target) != units.end();
}

std::vector<CButai*> CKaisenProgramBattleView::SelectedUnits() { return BoxSelectedUnits(); }

void CKaisenProgramBattleView::RefreshSelection() {
  CMapBoxSelect* box = GetBoxSelect();
  if (box == nullptr) return;
  // The loop runs over the copy, because Remove changes the box's own list, and doing that while
  // walking it could invalidate the iteration.
  for (CButai* unit : BoxSelectedUnits())
    if (!IsActiveMapObject(unit)) box->Remove(unit);
}

std::int32_t CKaisenProgramBattleView::CurrentCommandNumber() {
  return GetActiveCommandInCurrentScene();
}

void CKaisenProgramBattleView::ForgetUnitOfCommand63(CButai* unit) {
  CStrategyGungiCmdCtrl::NotifyUnitOrdered(unit);
}

void CKaisenProgramBattleView::ClearCommandTarget() { ClearCmdTargetInCurrentScene(); }

void CKaisenProgramBattleView::PlayCutInVoice(const CBushou* officer, std::int32_t voiceSet,
                                              const WorldPoint& at) {
  // PlayBattleVoice below makes a recorder call of its own, so one cut-in line is noted twice, as
  // a cut-in voice and as a battle voice. Its result is dropped: an officer without a voice stays
  // silent.
  CRecordingBattleView::PlayCutInVoice(officer, voiceSet, at);
  // Set 2 has no take of its own: the officer's one battle voice.
  PlayBattleVoice(officer, voiceSet, at);
}

void InstallKaisenProgramBattleView() {
  std::unique_ptr<InstalledProgramBattleView>& installed = ProgramBattleViewSlot();
  // A second installation does nothing; otherwise the view could end up wrapping itself and
  // forward its calls in a circle.
  if (installed != nullptr) return;
  installed = std::make_unique<InstalledProgramBattleView>();
  // The current view is read before the new one is set, so the new view's reference points at the
  // view beneath it.
  installed->view = std::make_unique<CKaisenProgramBattleView>(GetSimBattleView());
  installed->previous = SetSimBattleView(installed->view.get());
}

void RemoveKaisenProgramBattleView() {
  std::unique_ptr<InstalledProgramBattleView>& installed = ProgramBattleViewSlot();
  if (installed == nullptr) return;
  // The earlier view is put back just when this one is still the current one, so a view set later
  // is not displaced.
  if (&GetSimBattleView() == installed->view.get()) SetSimBattleView(installed->previous);
  // The view is destroyed after the pointer to it has been replaced, since its destructor also
  // withdraws the battle camera.
  installed.reset();
}

bool IsKaisenProgramBattleViewInstalled() { return ProgramBattleViewSlot() != nullptr; }

// ---- the HUD

// ---- the banners and the cut-ins

void CKaisenProgramBattleView::ShowBattleStartDialog() {
  CRecordingBattleView::ShowBattleStartDialog();
  CKaisenBannerDlg banner(kaisen_banner::kStartKind);
  // The call returns when the banner has closed, so the box can live on the stack and the scene
  // waits here.
  banner.DoModal();
}

void CKaisenProgramBattleView::ShowKaisenBanner(std::int32_t style) {
  CRecordingBattleView::ShowKaisenBanner(style);
  CKaisenBannerDlg banner(style);
  banner.DoModal();
}

void CKaisenProgramBattleView::RunCutInDialog(std::int32_t kind, const CKaisenSubUnit* block,
                                              const CBushou* officer, const char* text,
                                              BattleViewHandle camera) {
  CRecordingBattleView::RunCutInDialog(kind, block, officer, text, camera);
  // The adapter is declared before the cut-in that may point to it, so it is destroyed after it.
  // It works through this view's scene-camera methods; the handle in the parameters goes just to
  // the recorder.
  CKaisenViewCutInCamera battleCamera(*this);
  // A null text becomes an empty one, because the event's text may not be built from a null
  // pointer.
  KaisenCutInEvent event{kind, block, nullptr, officer, text != nullptr ? text : ""};
  CKaisenTacticCutIn cutIn(std::move(event), camera_ != nullptr ? &battleCamera : nullptr);
  cutIn.DoModal();
}

void CKaisenProgramBattleView::SwitchHud(HudSwitch which, std::uint32_t value) {
  CRecordingBattleView::SwitchHud(which, value);
  SwitchHudFromBattle(which, value);
}

void CKaisenProgramBattleView::SetMiniMapMarker(const WorldPoint& at, std::int32_t marker) {
  CRecordingBattleView::SetMiniMapMarker(at, marker);
  AddBattleMiniMapPing(at, marker);
}

// The leading colons select the free function of the same name; without them the method would call
// itself. The answer comes from the HUD's word, not from the recorder.
bool CKaisenProgramBattleView::IsHudRefreshPending() { return ::IsHudRefreshPending(); }

void CKaisenProgramBattleView::RequestHudRefresh() {
  CRecordingBattleView::RequestHudRefresh();
  ::RequestHudRefresh();
}
