// The field battle's cut-in.
#include "game/screens/battle/kaisen_tactic_cut_in.h"

#include <algorithm>
#include <utility>

#include "game/battle/units/kaisen_butai.h"
#include "game/battle/units/kaisen_sub_unit.h"
#include "game/resource/get_msg.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/widgets/effect_icon.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/transition_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_input.h"
#include "game/world/officers/bushou.h"
#include "game/world/tactics/senpou.h"

namespace kcutin = kaisen_cut_in;

// ---- the tactic tables -----------------------------------------------------------------------

namespace {

// Plays the cut-in as two step machines that Update drives side by side: StepCamera flies the
// battle camera to the unit and back, StepShow starts the panel's transitions one after another.
// The constructor saves the camera and picks the side, and Initialize builds every widget once and
// leaves the frames disabled for the show to bring in. The tables here turn a tactic's id into its
// battle line and picture, and its type into a map effect. The two machines meet only at the end,
// where the show closes the box once the camera is done as well.
struct TacticLineRow {
  std::int32_t message;
  std::initializer_list<std::int32_t> tactics;
};
const TacticLineRow kTacticLineRows[] = {
    {16619, {1, 6, 7, 12, 14, 30, 32, 34, 36, 45, 46, 53, 61}},
    {16621, {28}},
    {16622, {18, 19, 21, 22, 23, 24, 25, 43, 49, 50}},
    {16623, {9, 10, 20}},
    {0, {102}},
};
// Used for a tactic that stands in no row, such as 2. The row for 102 differs: it is found and
// answers 0, which BuildLinePlate takes as no line.
constexpr std::int32_t kDefaultTacticLine = 16618;
constexpr std::int32_t kLastTactic = 102;

// The panel's four frames: the line plate, the portrait, the name plate, the tactic's picture.
constexpr std::int32_t kLineFrame = 0;
constexpr std::int32_t kPortraitFrame = 1;
constexpr std::int32_t kNameFrame = 2;
constexpr std::int32_t kPictureFrame = 3;
constexpr std::array<layout_rect, 4> kCutInFrames = {{
    {256, 358, 496, 100},
    {30, 162, 240, 240},
    {0, 390, 296, 40},
    {284, 256, 440, 128},
}};
// Takes the place of frame 1 when the officer has picture kind 4. It is as wide as the name plate
// and reaches behind it.
constexpr layout_rect kLargePortraitFrame = {0, 0, 296, 420};
// Frames 1 and 2 stand this much further right on the other side.
constexpr std::int32_t kSideShift = 712;
constexpr float kZoomBaseScale = 0.4f;

// The show's timings.
constexpr std::int32_t kSlideInMs = 400;
constexpr std::int32_t kPlateFadeMs = 300;
constexpr std::int32_t kHoldMs = 750;
constexpr std::int32_t kZoomInMs = 150;
constexpr float kZoomInFrom = 2.0f;
constexpr float kZoomInTo = 0.9f;
constexpr std::int32_t kZoomPauseMs = 25;
constexpr std::int32_t kSwapMs = 150;
constexpr float kZoomOutTo = 1.4f;
constexpr std::int32_t kZoomOutMs = 300;
constexpr std::int32_t kOutMs = 300;
constexpr float kShrinkTo = 0.5f;
// Started on the panel itself this serves as a timer: StepShow does not advance while a transition
// runs.
constexpr std::int32_t kHoldKind = 1;

// Kind 4 is the large picture, and -1 means the officer has none. A null officer counts as having
// none, so the panel keeps the small frame.
bool HasLargePortrait(const CBushou* officer) {
  return officer != nullptr && officer->GetKaoPictureId(4) != -1;
}

}  // namespace

// The first row that lists the id wins. Id 28 gives 16621, and an id in no row gives 16618.
std::int32_t kcutin::TacticLineMessage(std::int32_t tacticId) {
  for (const TacticLineRow& row : kTacticLineRows)
    if (std::find(row.tactics.begin(), row.tactics.end(), tacticId) != row.tactics.end())
      return row.message;
  return kDefaultTacticLine;
}

// The picture numbers follow the ids except for a gap of two: 10 gives 28329 and 11 gives 28332,
// and the two numbers between, 28330 and 28331, belong to 100 and 101. An id out of range gets the
// picture of id 0, while 102 gets -1.
std::int32_t kcutin::TacticPicture(std::int32_t tacticId) {
  if (tacticId < 0 || tacticId > kLastTactic) return 28319;
  if (tacticId <= 10) return 28319 + tacticId;
  if (tacticId <= 99) return 28321 + tacticId;
  if (tacticId == 100) return 28330;
  if (tacticId == 101) return 28331;
  return -1;
}

// A tactic's flag marks its special show; its type is its level.
std::int32_t kcutin::TacticEffect(const CSenpou& tactic) {
  if (tactic.HasFlag()) return kSpecialEffect;
  // The clamp keeps the index inside the six entries: type 2 gives 108, and a type of 7 is read as
  // 5 and gives 106.
  return kLevelEffects[std::size_t(std::clamp(tactic.GetTacticType(), 0, 5))];
}

// ---- the battle view's camera ----------------------------------------------------------------

ISimBattleView::SceneCameraState CKaisenViewCutInCamera::Save() {
  return view_.CopySceneCameraState(ISimBattleView::SceneCamera::kBattle);
}

void CKaisenViewCutInCamera::MoveTo(const WorldPoint& at, std::int32_t ms, float distance) {
  view_.MoveSceneCamera(ISimBattleView::SceneCamera::kBattle, at, ms, distance);
}

// Of the saved state only the target and the distance are passed on.
void CKaisenViewCutInCamera::MoveBack(const ISimBattleView::SceneCameraState& saved,
                                      std::int32_t ms) {
  view_.MoveSceneCamera(ISimBattleView::SceneCamera::kBattle, saved.target, ms, saved.distance);
}

bool CKaisenViewCutInCamera::IsMoving() {
  return view_.IsSceneCameraMoving(ISimBattleView::SceneCamera::kBattle);
}

void CKaisenViewCutInCamera::PlayMapEffect(std::int32_t effect, const WorldPoint& at) {
  view_.PlayEffectAtPoint(effect, at);
}

// ---- CKaisenTacticCutIn ----------------------------------------------------------------------

CKaisenTacticCutIn::CKaisenTacticCutIn(KaisenCutInEvent event, IKaisenCutInCamera* camera)
    : message_box(true, false), event_(std::move(event)), camera_(camera) {
  // Only its own steps end it.
  auto_close_ = 0;
  cancelable_ = 0;
  click_to_close_ = 0;
  // Taken before StepCamera has moved anything, so this is the view that the last camera move and
  // the caller return to.
  if (camera_ != nullptr) saved_ = camera_->Save();
  // Read from event_, since the parameter has been moved from by now. This officer is put on side
  // 0 whatever side the unit is on.
  const bool narrator =
      event_.officer != nullptr && event_.officer->GetIndex() == kcutin::kNarratorOfficer;
  const CKaisenButai* unit = event_.unit != nullptr ? event_.unit->unit : nullptr;
  side_ = narrator || unit == nullptr ? 0 : unit->side;
  // Without a camera there is nothing to fly: the box ends on its first update.
  if (camera_ == nullptr) cameraStep_ = kcutin::kCameraDone;
}

// With no unit the point is the saved target, so the camera flies to where it already looked.
WorldPoint CKaisenTacticCutIn::UnitPoint() const {
  if (event_.unit == nullptr) return saved_.target;
  const Vector4 at = event_.unit->GetWorldPosition();
  return {at.x, at.y, at.z, at.w};
}

transition_widget* CKaisenTacticCutIn::Frame(std::int32_t index) const {
  return index >= 0 && index < 4 ? frames_[std::size_t(index)] : nullptr;
}

// Bounded by the icons actually made, not by the size of the array, so an unused slot is never
// handed out.
CTacEffIcon* CKaisenTacticCutIn::Icon(std::int32_t index) const {
  return index >= 0 && index < iconCount_ ? icons_[std::size_t(index)] : nullptr;
}

void CKaisenTacticCutIn::Initialize() {
  // Widgets are built once. A repeated call skips this block but still disables the parts again
  // below.
  if (!built_) {
    built_ = true;
    const CPoint at = BoxPosition(nullptr, kcutin::kPanelSize);
    PlacePanel(at, kcutin::kPanelSize);
    transition_widget* panel = GetPanel();
    // One answer decides both the frame's rectangle and the picture kind, 4 or 3, so the two must
    // stay together.
    const bool large = HasLargePortrait(event_.officer);
    for (std::int32_t i = 0; i < 4; ++i) {
      layout_rect rect =
          i == kPortraitFrame && large ? kLargePortraitFrame : kCutInFrames[std::size_t(i)];
      // Only the portrait and the name plate change sides. 712 + 296 = 1008, the panel's width, so
      // the name plate ends flush with the right edge.
      if (side_ != 0 && (i == kPortraitFrame || i == kNameFrame)) rect.x += kSideShift;
      auto* frame = new transition_widget(panel, rect.x, rect.y, rect.width, rect.height, 0);
      frames_[std::size_t(i)] = frame;
    }
    // Needs the frames made above, and makes line_, second_ and the icons that the end of
    // Initialize disables.
    BuildLinePlate();
    if (event_.officer != nullptr) {
      const std::int32_t face = event_.officer->GetKaoPictureId(large ? 4 : 3);
      transition_widget* portrait = frames_[kPortraitFrame];
      new picture_widget(portrait, face, 0, 0, portrait->width, portrait->height, nullptr);
    }
    transition_widget* name = frames_[kNameFrame];
    // A first choice by side. Step 0 of the camera replaces it by the unit's kind, so it stays
    // only when there is no camera.
    plate_ = new picture_widget(name, side_ != 0 ? kcutin::kPlateOther : kcutin::kPlateOwn, 0, 0,
                                name->width, name->height, nullptr);
    plateImage_ = side_ != 0 ? kcutin::kPlateOther : kcutin::kPlateOwn;
    auto* officerName = new framed_text_widget(
        name, event_.officer != nullptr ? event_.officer->GetName() : "", 76, 8, 144, 24, 1,
        kcutin::kTextColour, kNoLabelBackground, kNoLabelIcon);
    officerName->SetTextStyle(19);
    // With no tactic the id -1 is out of range and gives 28319, so both pictures below still get a
    // valid number.
    const std::int32_t picture = event_.tactic != nullptr
                                     ? kcutin::TacticPicture(event_.tactic->GetIndex())
                                     : kcutin::TacticPicture(-1);
    transition_widget* pictureFrame = frames_[kPictureFrame];
    tacticPicture_ = new picture_widget(pictureFrame, picture, 0, 0, pictureFrame->width,
                                        pictureFrame->height, nullptr);
    const layout_rect& zoomAt = kCutInFrames[kPictureFrame];
    // A second copy of the tactic's picture, placed on the panel over frame 3. This copy does the
    // zooming, and the still one in the frame takes over at show step 6.
    zoom_ = new transition_widget(panel, zoomAt.x, zoomAt.y, zoomAt.width, zoomAt.height, 0);
    new picture_widget(zoom_, picture, 0, 0, zoomAt.width, zoomAt.height, nullptr);
    zoom_->scale_x = zoom_->scale_y = kZoomBaseScale;
  }
  message_box::Initialize();
  // The show starts with these parts disabled. line_ is left enabled because it is the text of an
  // ordinary event, while second_ and the icons wait for show step 6.
  for (transition_widget* frame : frames_) frame->SetDisabled(true);
  zoom_->SetDisabled(true);
  if (iconCount_ > 0)
    for (std::int32_t i = 0; i < iconCount_; ++i) icons_[std::size_t(i)]->SetDisabled(true);
  second_->SetDisabled(true);
}

// A tactic use gets its battle line in line_ and its description in second_. Any other event puts
// the same text in both, but its show never reaches the step that enables second_.
void CKaisenTacticCutIn::BuildLinePlate() {
  transition_widget* plate = frames_[kLineFrame];
  new picture_widget(plate, kcutin::kLinePlate, 0, 0, plate->width, plate->height, nullptr);
  std::string first;
  std::string second;
  if (event_.IsTacticUse()) {
    const std::int32_t message = kcutin::TacticLineMessage(event_.tactic->GetIndex());
    // With message 0 the string stays empty and the label is made all the same, so line_ is never
    // null after this.
    if (message != 0) first = GetMsg(message, event_.officer);
    second = event_.tactic->GetDescription();
  } else {
    first = second = event_.text;
  }
  line_ = new framed_text_widget(plate, first.c_str(), 48, 16, 400, 68, 1, kcutin::kTextColour,
                                 kNoLabelBackground, kNoLabelIcon);
  second_ = new framed_text_widget(plate, second.c_str(), 48, 52, 400, 20, 1, kcutin::kTextColour,
                                   kNoLabelBackground, kNoLabelIcon);
  if (!event_.IsTacticUse()) return;
  // Every effect of the tactic that has an icon, at most ten, in a centred row.
  std::array<std::int32_t, kcutin::kMaxIcons> effects{};
  // The effects are collected before any icon is made, because the row's left edge depends on the
  // final count. iconCount_ is both the next free slot and the limit.
  for (std::int32_t effect = 0;
       effect < effect_icon::kEffectCount && iconCount_ < kcutin::kMaxIcons; ++effect)
    if (event_.tactic->HasEffect(effect) && CTacEffIcon::GetEffectImage(effect) != -1)
      effects[std::size_t(iconCount_++)] = effect;
  // 16 is half the icon pitch. With three icons on the 496 wide plate the row starts at 248 - 48 =
  // 200, so the icons stand at 200, 232 and 264 and the row ends at 296.
  const std::int32_t left = plate->width / 2 - 16 * iconCount_;
  for (std::int32_t i = 0; i < iconCount_; ++i) {
    auto* icon = new CTacEffIcon(plate, left + kcutin::kIconPitch * i, 16, false, 0, false);
    icon->Initialize();
    icon->SetEffect(effects[std::size_t(i)], 1.0f);
    icons_[std::size_t(i)] = icon;
  }
}

// The camera steps before the show, so the box can end in the same update in which the camera
// finishes.
void CKaisenTacticCutIn::Update() {
  message_box::Update();
  GetMainHud().UpdateForceGauges();
  StepCamera();
  StepShow();
}

// Takes at most one step per update, and each step after the first waits for the move before it.
// The moves add up to 300 + 2900 + 500 = 3700 ms for a tactic use and 300 + 1600 + 500 = 2400 ms
// for another event.
void CKaisenTacticCutIn::StepCamera() {
  if (camera_ == nullptr || cameraStep_ >= kcutin::kCameraDone) return;
  const bool tactic = event_.IsTacticUse();
  switch (cameraStep_) {
    case 0: {
      // Read once and kept, so the closer move and the map effect use the same point even if the
      // unit's position changes meanwhile.
      unitAt_ = UnitPoint();
      camera_->MoveTo(unitAt_, kcutin::kApproachMs,
                      tactic ? kcutin::kApproachDistance : kcutin::kKeepDistance);
      const bool narrator =
          event_.officer != nullptr && event_.officer->GetIndex() == kcutin::kNarratorOfficer;
      // This is the unit's kind, not the event's kind that IsTacticUse tests. A missing unit
      // counts as 0.
      const std::int32_t type = event_.unit != nullptr ? event_.unit->kind : 0;
      plateImage_ = narrator || type == 0 ? kcutin::kPlateOwn
                    : type == 2           ? kcutin::kPlateOther
                    : type == 1           ? kcutin::kPlateType1
                                          : kcutin::kPlateType3;
      // plate_ is null until Initialize has run.
      if (plate_ != nullptr) plate_->SetImage(plateImage_);
      cameraStep_ = 1;
      break;
    }
    case 1:
      if (camera_->IsMoving()) return;
      camera_->MoveTo(unitAt_, tactic ? kcutin::kCloseMs : kcutin::kEventCloseMs,
                      tactic ? kcutin::kCloseDistance : kcutin::kKeepDistance);
      // The effect starts together with the closer move. It needs a real unit, since otherwise
      // unitAt_ is only the saved camera target.
      if (tactic && event_.unit != nullptr && event_.tactic->IsValid())
        camera_->PlayMapEffect(kcutin::TacticEffect(*event_.tactic), unitAt_);
      cameraStep_ = 2;
      break;
    case 2:
      if (camera_->IsMoving()) return;
      camera_->MoveBack(saved_, kcutin::kReturnMs);
      cameraStep_ = 3;
      break;
    case 3:
      if (!camera_->IsMoving()) cameraStep_ = kcutin::kCameraDone;
      break;
    default:
      break;
  }
}

// Starts one step's transitions, then waits until none runs before the next. A tactic use goes
// through 0, 1, 4, 5, 6, 7, 8, 9, 10 and any other event through 0, 1, 2, 3, 8, 9, 10.
void CKaisenTacticCutIn::StepShow() {
  if (showStep_ >= 10) {
    // The show is normally the shorter one: an event's transitions take 400 + 300 + 750 + 300 =
    // 1750 ms against the camera's 2400 ms, so the box waits here. With no camera the step is
    // already kCameraDone and the show alone decides.
    if (cameraStep_ >= kcutin::kCameraDone) EndModal();
    return;
  }
  if (IsTransitionRunning()) return;
  const bool tactic = event_.IsTacticUse();
  transition_widget* portrait = frames_[kPortraitFrame];
  transition_widget* plate = frames_[kLineFrame];
  transition_widget* name = frames_[kNameFrame];
  transition_widget* picture = frames_[kPictureFrame];
  // A case may overwrite this to jump ahead. It is stored only at the end, so the cases must break
  // and not return.
  std::int32_t next = showStep_ + 1;
  switch (showStep_) {
    case 1:
      portrait->StartTransition(
          side_ == 0 ? transition_kind::kSlideInFromRight : transition_kind::kSlideInFromLeft,
          kSlideInMs, -1);
      name->StartTransition(transition_kind::kFadeIn, kSlideInMs, -1);
      if (tactic) next = 4;
      break;
    case 2:
      plate->StartTransition(transition_kind::kFadeIn, kPlateFadeMs, -1);
      break;
    case 3:
      GetPanel()->StartTransition(kHoldKind, kHoldMs, -1);
      if (!tactic) next = 8;
      break;
    case 4:
      zoom_->SetTargetScale(kZoomInFrom, kZoomInFrom);
      zoom_->StartTransition(transition_kind::kZoomIn, kZoomInMs, -1);
      zoom_->scale_x = zoom_->scale_y = kZoomInTo;
      break;
    case 5:
      GetPanel()->StartTransition(kHoldKind, kZoomPauseMs, -1);
      break;
    // The swap: the still picture appears under the zooming copy while that copy grows to 1.4 and
    // fades, and the plate changes from the battle line to the description and icons.
    case 6:
      picture->SetDisabled(false);
      line_->SetDisabled(true);
      if (tactic) {
        second_->SetDisabled(false);
        for (std::int32_t i = 0; i < iconCount_; ++i) icons_[std::size_t(i)]->SetDisabled(false);
      }
      // The plate is made transparent as its contents change, and its transition starts from
      // there.
      plate->SetAlpha(0);
      plate->StartTransition(transition_kind::kChained, kSwapMs, -1);
      zoom_->SetTargetScale(kZoomOutTo, kZoomOutTo);
      zoom_->StartTransition(transition_kind::kZoomOutFading, kZoomOutMs, -1);
      break;
    case 7:
      GetPanel()->StartTransition(kHoldKind, kHoldMs, -1);
      break;
    case 8:
      // The portrait leaves by the side it came in from, so these kinds must match those of step
      // 1.
      portrait->StartTransition(
          side_ == 0 ? transition_kind::kSlideOutRight : transition_kind::kSlideOutLeft, kOutMs,
          -1);
      if (tactic) {
        picture->SetDisabled(true);
        zoom_->scale_x = zoom_->scale_y = kShrinkTo;
      } else {
        picture->SetAlpha(0);
      }
      plate->StartTransition(transition_kind::kFadeOut, kOutMs, -1);
      name->StartTransition(transition_kind::kFadeOut, kOutMs, -1);
      break;
    // Steps 0 and 9 start nothing. Step 9 is reached only after the closing transitions of step 8
    // have ended, and leads to 10, where the box may end.
    default:
      break;
  }
  showStep_ = next;
}
