// The event window.
#include "game/screens/event/event_window.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "game/core/sound/auto_bgm.h"
#include "game/core/sound/sound_manager.h"
#include "game/map/stage/map_effect_manager.h"
#include "game/map/stage/stage_root.h"
#include "game/resource/wrap_text.h"
#include "game/save/system_config.h"
#include "game/screens/event/event_layout.h"
#include "game/screens/event/event_letterbox.h"
#include "game/screens/event/event_log.h"
#include "game/screens/event/event_panels.h"
#include "game/ui/controls/continue_indicator.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/ui_timers.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/core/widget_input.h"
#include "game/ui/elements/fill_element.h"
#include "game/ui/elements/frame_element.h"
#include "game/ui/elements/image_element.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/elements/text_style.h"
#include "game/ui/shared/screen_effect_task_manager.h"
#include "game/world/name_tags.h"
#include "game/world/officers/bushou.h"
#include "game/world/quest/quest_manager.h"
#include "game/world/quest/quest_world_effects.h"
#include "game/world/world.h"
#include "game/world/world_record.h"

namespace {

// Plays one event as a modal scene, line by line. Initialize runs the prologue lines, which choose
// mode and music, and then builds the elements to match. Each frame Update calls Advance, steps
// the panels and runs the countdowns. They meet in the done_ flags: moves, waits and curtains set
// theirs on finishing, the player, the auto timer or skip mode sets kAdvance, and the line ends
// when all are set. HideTransition then sends off what the next line drops before ShowLine brings
// in the new. Sound and stage effects go through a replaceable services object.
CEventWindowServices* g_services = nullptr;

constexpr std::int32_t kTextFrameImage = 29979;
constexpr std::int32_t kPlateImageCinematic = 29960;
constexpr std::int32_t kPlateImageWindowed = 29959;
constexpr std::int32_t kFrameOrnamentImage = 30168;
constexpr button_record kSkipButtonImages{29951, 29952, 29953, 29954, 29954, nullptr};
constexpr button_record kLogButtonImages{29947, 29948, 29949, 29950, 29950, nullptr};
constexpr const char* kButtonTips[2] = {"Skip", "Log"};
constexpr std::int32_t kSkipClickSound = 61;
constexpr std::uint32_t kTextFlags = 609;
constexpr std::int32_t kTextColour = 35;
constexpr std::int32_t kTextStyle = 88;
constexpr std::int32_t kNameStyle = 87;
constexpr std::uint32_t kNameFlagsCinematic = 28;
constexpr std::uint32_t kNameFlagsWindowed = 44;
constexpr std::int32_t kTextSize = 22;
constexpr std::int32_t kTextWidthCinematic = 840;
constexpr std::int32_t kTextWidthWindowed = 480;
constexpr std::int32_t kShortWindowedLines = 5;
constexpr std::int32_t kShortFrameHeight = 140;
constexpr std::int32_t kTallFrameHeight = 236;
// Equals the tall frame height less the short one, 236 - 140, so the cursor moves up by as much as
// the box shrinks.
constexpr std::int32_t kShortCursorLift = 96;
constexpr std::int32_t kCinematicShift = 34;
constexpr CSize kCinematicGrowth{52, 34};
constexpr CSize kWindowedGrowth{28, 28};
constexpr std::int32_t kCursorTimerBase = 0x20130815;
constexpr std::int32_t kAdvanceTimerBase = 0x20130905;
constexpr std::uint32_t kCursorTimerMs = 50;
constexpr std::uint32_t kAdvanceTimerMs = 100;
// Counted in ticks of the 100 ms advance timer, so 60 is about six seconds of readable text.
// INT_MAX turns automatic advance off.
constexpr std::int32_t kAutoWaits[5] = {INT_MAX, 60, 35, 25, 15};
// Stands in a line's rightOfficer field to say that the left officer is shown alone in the centre;
// it is not looked up as an officer.
constexpr std::int32_t kCentredOfficer = 9999;
constexpr std::int32_t kPictureFadeMs = 500;
constexpr std::int32_t kPortraitLeaveMs = 600;
constexpr std::int32_t kPortraitLeaveSlide = 20;
constexpr std::int32_t kPortraitExitMs = 700;
constexpr std::int32_t kEmphasisMs = 350;
constexpr std::int32_t kPlainMs = 600;
constexpr std::int32_t kBackMs = 800;
constexpr std::int32_t kEmphasisX = 80;
constexpr CPoint kLeftBacking{35, 26};
constexpr CPoint kRightBacking{-125, 26};
constexpr CPoint kCentredBacking{-45, 26};
constexpr std::int32_t kNameSlideMs = 350;
constexpr std::int32_t kNameSlide = 20;
constexpr std::int32_t kWindowedNameLift = 12;
constexpr std::int32_t kCurtainMs = 800;
constexpr std::int32_t kBlurMs = 350;
constexpr float kBlurScale = 0.003f;
constexpr float kBlurAspect = 1.7777778f;
constexpr std::int32_t kEffectSoundBase = 100;
constexpr std::int32_t kExitSound[2] = {121, 122};
constexpr std::int32_t kRepeatMode = 3;
constexpr std::int32_t kFaceCinematic = 4;
constexpr std::int32_t kFaceWindowed = 3;
// The picture effects' layer of the stage's effects (the picture player steps it).
constexpr std::int32_t kEventPictureEffectLayer = 5;

// RunAction matches these values against the kind numbers of the event's actions, so their order
// is part of the data: a new entry in the middle would change the meaning of those after it. The
// two exits must stay adjacent because their difference indexes kExitSound.
enum ActionKind : std::int32_t {
  kSetMode,
  kStartMusic,
  kPlayEffect,
  kFadeMusic,
  kStopEffects,
  kStart,
  kEnd,
  kWait,
  kToBlack,
  kFromBlack,
  kExit121,
  kExit122,
  kNoStage,
};

// The lines an event plays: up to its last end action; without one, up to its last line that
// holds anything.
std::int32_t PlayedLines(const EventFile& event) {
  if (const std::int32_t length = EventLength(event); length > 0) return length;
  for (std::int32_t i = EventFile::kLines - 1; i >= 0; --i) {
    const CEventLine& line = event.lines[std::size_t(i)];
    const bool any = std::any_of(line.actions.begin(), line.actions.end(),
                                 [](const EventAction& a) { return a.kind != -1; });
    if (line.picture != -1 || line.leftOfficer != -1 || line.rightOfficer != -1 ||
        line.name[0] != '\0' || line.text[0] != '\0' || any)
      return i + 1;
  }
  return 0;
}

CSize WindowScreen() { return GetUiHost().GetScreenSize(); }

void PlaceElement(draw_element& element, const layout_rect& rect) {
  element.SetPosition(float(rect.x), float(rect.y));
  element.SetSize(rect.width, rect.height);
  element.Layout(nullptr);
}

// strncpy writes no terminator when the text fills the space, so the last byte is set by hand.
// Longer text is cut; size must be at least 1.
void CopyCut(char* field, std::size_t size, const char* text) {
  std::strncpy(field, text, size - 1);
  field[size - 1] = '\0';
}

// The curtain's black: to black over the first third, held, back over the last third.
std::int32_t CurtainAlpha(std::int32_t t) {
  // t counts down, so c is the share of the fade already past. At c = 0.165 the first ramp gives
  // 127. Opening and closing fades use the same curve, each going to black and back.
  const float c = 1.0f - float(t) / float(CH07EventWindow::kFadeMs);
  if (t == 0) return 0;
  if (c < 0.33f) return std::int32_t(c * 255.0f / 0.33f);
  if (c < 0.66f) return 255;
  return std::int32_t(255.0f - (c - 0.66f) * 255.0f / 0.34f);
}

}  // namespace

// ---- The services ---------------------------------------------------------------------------

std::int32_t CEventWindowServices::CurrentMusic() {
  const CSoundManager* sound = GetSoundManager();
  // Finalize reads -1 as nothing to restore and fades the music out instead of playing it again.
  return sound != nullptr ? sound->GetCurrentBgm() : -1;
}
void CEventWindowServices::PlayMusic(std::int32_t music, std::int32_t fadeMs) {
  if (CSoundManager* sound = GetSoundManager()) sound->PlayBgm(music, fadeMs, 0);
}
void CEventWindowServices::FadeOutMusic(std::int32_t fadeMs) {
  if (CSoundManager* sound = GetSoundManager()) sound->StopBgm(fadeMs);
}
void CEventWindowServices::StopEffects() {
  if (CSoundManager* sound = GetSoundManager()) sound->StopAllSe();
}
void CEventWindowServices::StopVoices() {
  if (CSoundManager* sound = GetSoundManager()) sound->StopVoices(0);
}
void CEventWindowServices::SetMusicVolume(std::int32_t volume) {
  if (CSoundManager* sound = GetSoundManager()) sound->SetBgmVolume(volume, 0);
}
void CEventWindowServices::SetEffectsVolume(std::int32_t volume) {
  if (CSoundManager* sound = GetSoundManager()) sound->SetSeVolume(volume);
}
void CEventWindowServices::SetMusicKeeper(bool on) { SetBgmKeeper(on); }
void CEventWindowServices::ApplyPendingBaseActions() {
  CQuestManager* quests = CQuestManager::Instance();
  // The leading colons are needed: without them the name would find this method, which takes no
  // arguments, instead of the free function.
  if (CWorld* world = GetWorld(); quests != nullptr && world != nullptr)
    ::ApplyPendingBaseActions(*world, quests->GetPassState());
}

CMapEffect* CEventWindowServices::StartStageEffect(std::int32_t effect, const void* key) {
  CStageRoot* root = GetStageRoot();
  // Null is a normal result when the stage or its effects are not ready. It is stored as it is,
  // and StopStageEffect accepts it.
  if (root == nullptr || !root->Effects().IsInitialized()) return nullptr;
  return root->Effects().PlayAt(effect, Vector4{0.0f, 0.0f, 0.0f, 1.0f}, key,
                                kEventPictureEffectLayer);
}
void CEventWindowServices::StopStageEffect(CMapEffect* effect) {
  if (effect != nullptr) CMapEffect::Stop(effect, false);
}

// Returns the earlier object so the caller can put it back. Null selects the built-in services
// again, and ownership stays with the caller.
CEventWindowServices* SetEventWindowServices(CEventWindowServices* services) {
  CEventWindowServices* previous = g_services;
  g_services = services;
  return previous;
}

CEventWindowServices& GetEventWindowServices() {
  static CEventWindowServices program;
  return g_services != nullptr ? *g_services : program;
}

CH07EventWindow* GetRunningEventWindow() {
  const CEventPicturePlayer* player = GetEventPicturePlayer();
  // The cast holds only as long as what is registered as the player's window is a CH07EventWindow.
  // Initialize registers this one and Finalize takes it out again.
  return player != nullptr ? static_cast<CH07EventWindow*>(player->Window()) : nullptr;
}

bool IsEventWindowOpen() { return GetRunningEventWindow() != nullptr; }

// ---- Construction and the modal run ---------------------------------------------------------

CH07EventWindow::CH07EventWindow(std::int32_t event)
    : dialog_base(0, 0, 0, 0, false), number_(event) {
  for (CEventLine& line : event_.lines) {
    line = CEventLine{};
    // Zero would be a real value in these fields, so unused ones are set to -1. The same goes for
    // the actions below, where kind 0 is kSetMode.
    line.picture = line.leftOfficer = line.rightOfficer = line.speaker = -1;
    for (EventAction& action : line.actions) action = {-1, -1};
  }
}

CH07EventWindow::~CH07EventWindow() = default;

bool CH07EventWindow::Load() {
  return IsValidEventNumber(number_) && LoadEventFile(number_, event_);
}

int32_t CH07EventWindow::DoModal() {
  // Loading comes before any change to capture, sound or the modal stack, so a failed load has
  // nothing to undo.
  if (!Load()) return 0;
  const ModalStackEntry entry(this);
  savedCapture_ = GetCaptureWidget();
  SetCaptureWidget(nullptr);
  Initialize();
  SetPassEventsToParent(false);
  state |= widget_state::kModalRunning;
  // The pointer is fetched once, so the manager that was paused is also the one resumed after the
  // loop.
  screen_effect_task_manager* tasks = GetScreenEffectTaskManager();
  if (tasks != nullptr) tasks->SetPaused(true);
  RunModalLoop();
  if (tasks != nullptr) tasks->SetPaused(false);
  Finalize();
  // The capture widget comes back on every way out, also when the loop ended under a closing
  // program or a lost device.
  SetCaptureWidget(savedCapture_);
  SetHoveredWidget(nullptr, false);
  return 0;
}

void CH07EventWindow::Initialize() {
  const CSize screen = WindowScreen();
  CEventWindowServices& services = GetEventWindowServices();
  if (CEventPicturePlayer* player = GetEventPicturePlayer()) {
    player->SetWindow(this);
    player->CreatePictureTarget();
  }
  SetBlur(0.0f);
  SetPosition(CPoint(0, 0));
  width = screen.cx;
  height = screen.cy;
  if (transition_widget* panel = GetFramePanel()) panel->SetSizeAndHome(screen);
  services.SetMusicKeeper(false);
  // Must be read before the prologue, whose actions may start other music; Finalize goes back to
  // this one.
  savedMusic_ = services.CurrentMusic();
  services.StopEffects();
  services.StopVoices();

  line_ = 0;
  lineCount_ = PlayedLines(event_);
  ResolveEventPlaceholders(event_);
  std::string expanded(2048, '\0');
  for (CEventLine& line : event_.lines) {
    // Tags are expanded once here, so the later steps work on final text. The expanded text can be
    // longer than the field it came from, and CopyCut shortens it to fit.
    ExpandNameTags(line.name, expanded.data(), false);
    CopyCut(line.name, CEventLine::kNameSize, expanded.c_str());
    ExpandNameTags(line.text, expanded.data(), false);
    CopyCut(line.text, CEventLine::kTextSize, expanded.c_str());
  }
  done_.fill(false);
  shownPicture_ = shownLeft_ = shownRight_ = -1;

  // The prologue: the lines up to the start action set the mode, the music and the sounds.
  do {
    ShowLine();
    ++line_;
  } while (line_ < lineCount_ && !started_);
  // Everything built below depends on the mode and on noStage_, which is why the prologue has to
  // come first.
  if (mode_ < 0) mode_ = kEventModeCinematic;
  backing_ = true;

  const bool hasTarget = GetEventPicturePlayer() != nullptr && GetEventPicturePlayer()->Target();
  if (!noStage_) {
    picture_ = std::make_unique<CEventPicturePanel>();
    // Set before the first SetImage, which uses it to choose between screen and target
    // coordinates.
    picture_->SetRenderTarget(hasTarget);
    picture_->Init(mode_);
  }
  left_ = std::make_unique<CEventPortraitPanel>();
  right_ = std::make_unique<CEventPortraitPanel>();
  left_->Init(mode_);
  left_->SetSide(kEventSideLeft);
  left_->SetBackingFlag(backing_);
  right_->Init(mode_);
  right_->SetSide(kEventSideRight);
  right_->SetBackingFlag(backing_);
  if (mode_ == kEventModeCinematic) {
    letterbox_ = std::make_unique<CEventLetterbox>();
    letterbox_->Setup(kEventModeCinematic);
  }

  // The text box; the cinematic one sits 34 px lower, and plate and name grow.
  const bool cinematic = mode_ != kEventModeWindowed;
  const std::int32_t shift = cinematic ? kCinematicShift : 0;
  const CSize grow = cinematic ? kCinematicGrowth : kWindowedGrowth;
  layout_rect frame = GetEventTextFrameRect(mode_, screen);
  frame.y += shift;
  textFrame_ = std::make_unique<frame_element>(kTextFrameImage, CPoint(frame.x, frame.y),
                                               frame.width, frame.height, true);
  // With a stage the frame starts invisible and StepPanels makes it follow the picture's alpha.
  // Without one there is no picture to follow, so it is at full strength at once.
  textFrame_->SetAlpha(noStage_ ? 128 : 0);
  textFrame_->Layout(nullptr);
  layout_rect text = GetEventTextRect(mode_, screen);
  text.y += shift;
  text_ = std::make_unique<text_element>("", float(text.x), float(text.y), float(text.width),
                                         float(text.height), kTextFlags, kTextColour);
  ApplyTextStyle(text_.get(), kTextStyle, false);
  text_->SetHidden(true);
  plateRect_ = GetEventNamePlateRect(mode_, screen, kEventSideLeft);
  nameRect_ = GetEventNameRect(mode_, screen, kEventSideLeft);
  plateRect_.y += shift;
  nameRect_.y += shift;
  // Only the sizes set here last: in the windowed mode ShowLine later moves plate and name to the
  // speaker's side by changing x and y alone.
  plateRect_.width += grow.cx;
  plateRect_.height += grow.cy;
  nameRect_.width += grow.cx;
  nameRect_.height += grow.cy;
  plate_ = std::make_unique<image_element>(cinematic ? kPlateImageCinematic : kPlateImageWindowed);
  PlaceElement(*plate_, plateRect_);
  plate_->SetHidden(true);
  name_ = std::make_unique<text_element>(
      "", float(nameRect_.x), float(nameRect_.y), float(nameRect_.width), float(nameRect_.height),
      cinematic ? kNameFlagsCinematic : kNameFlagsWindowed, kTextColour);
  ApplyTextStyle(name_.get(), kNameStyle, false);
  name_->SetHidden(true);

  black_ = std::make_unique<fill_element>(0.0f, 0.0f, screen.cx, screen.cy, 0x00000000u);
  if (mode_ == kEventModeWindowed || noStage_)
    dim_ = std::make_unique<fill_element>(0.0f, 0.0f, screen.cx, screen.cy, 0x00000000u);

  const layout_rect cursor = GetEventCursorRect(mode_, screen);
  cursor_ = new continue_indicator(this, cursor.x, cursor.y);
  cursor_->SetHidden(true);
  cursorTimer_ = SetUiTimer(this, kCursorTimerBase, kCursorTimerMs);
  advanceTimer_ = SetUiTimer(this, kAdvanceTimerBase, kAdvanceTimerMs);
  const std::int32_t option = CSystemConfig::GetInstance().GetOptions().Get(kAutoAdvanceOption);
  // An option outside 0..4 is treated like 0: the scene waits for the player.
  autoWait_ = option >= 0 && option < 5 ? kAutoWaits[option] : INT_MAX;

  if (mode_ == kEventModeWindowed) {
    frameOrnament_ = std::make_unique<image_element>(kFrameOrnamentImage);
    PlaceElement(*frameOrnament_, GetEventOrnamentRect(mode_, screen));
  }
  const button_record* records[2] = {&kSkipButtonImages, &kLogButtonImages};
  for (std::int32_t i = 0; i < 2; ++i) {
    image_button* button =
        CreateImageButton(this, *records[i], GetEventButtonRect(mode_, screen, i));
    if (button == nullptr) continue;
    button->SetPassEventsToParent(false);
    button->SetTooltips(kButtonTips[i], kButtonTips[i]);
    button->sig_click.Connect([this, i](widget*) { OnButton(i); });
    if (i == kSkipButton) button->click_sound = kSkipClickSound;
    buttons_[std::size_t(i)] = button;
  }

  // The prologue's calls of ShowLine have set some of these flags. They are cleared so that the
  // first played line starts fresh, and HideTransition then marks what has nothing to leave.
  done_.fill(false);
  lineShown_ = false;
  HideTransition();
  if (mode_ == kEventModeWindowed || noStage_) {
    GetUiHost().SetScreenBlur(true);
    GetUiHost().SetScreenBlurPower(0.0f);
  }
  // Read after the setup, so that the time spent on it is not taken off the opening fade.
  lastTime_ = GetUiHost().NowMs();
  dialog_base::Initialize();
}

void CH07EventWindow::Finalize() {
  CEventWindowServices& services = GetEventWindowServices();
  if (mode_ == kEventModeWindowed || noStage_) {
    GetUiHost().SetScreenBlur(false);
    GetUiHost().SetScreenBlurPower(0.0f);
  }
  // Done while the services and the stage can still take the call, and ahead of releasing the
  // panels that were lit to match.
  StopStageEffect();
  frameOrnament_.reset();
  if (cursorTimer_ != -1) KillUiTimer(cursorTimer_);
  if (advanceTimer_ != -1) KillUiTimer(advanceTimer_);
  // -1 means no timer, so a second pass through here would not kill an id that may belong to
  // someone else by then.
  cursorTimer_ = advanceTimer_ = -1;
  black_.reset();
  dim_.reset();
  text_.reset();
  name_.reset();
  plate_.reset();
  textFrame_.reset();
  if (letterbox_ != nullptr) letterbox_->Release();
  letterbox_.reset();
  for (auto* panel :
       {static_cast<CEventPanel*>(picture_.get()), static_cast<CEventPanel*>(left_.get()),
        static_cast<CEventPanel*>(right_.get())})
    if (panel != nullptr) panel->Release();
  picture_.reset();
  left_.reset();
  right_.reset();
  services.StopEffects();
  // The scene's effects are stopped first, then the earlier music returns, or silence if there was
  // none. The volumes come from the options again, and the keeper is switched on only when the
  // music has been settled.
  if (savedMusic_ != -1)
    services.PlayMusic(savedMusic_, kMusicFadeMs);
  else
    services.FadeOutMusic(kMusicFadeMs);
  const CSystemOptions& options = CSystemConfig::GetInstance().GetOptions();
  services.SetMusicVolume(options.GetMusicVolume());
  services.SetEffectsVolume(options.GetEffectsVolume());
  services.SetMusicKeeper(true);
  if (CEventPicturePlayer* player = GetEventPicturePlayer()) {
    player->ReleasePictureTarget();
    // Cleared only while it still points here, so that another window registered in the meantime
    // keeps its place.
    if (player->Window() == this) player->SetWindow(nullptr);
  }
  dialog_base::Finalize();
}

// ---- Queries --------------------------------------------------------------------------------

bool CH07EventWindow::IsStageVisible() const { return !noStage_ && ArePortraitsVisible(); }

bool CH07EventWindow::ArePortraitsVisible() const {
  // Both counters run down. The portraits are therefore hidden during the early part of the
  // opening fade and the late part of the closing one, and the stage picture with them.
  return !(fadeIn_ > kHalfFadeMs || (ending_ && fadeOut_ < kHalfFadeMs));
}

bool CH07EventWindow::IsFading() const { return fadeIn_ > 0 || IsEnding(); }

bool CH07EventWindow::IsBusy() const {
  // The gap between two lines also counts as busy. This keeps clicks, the auto timer and the
  // cursor from acting while the old line is leaving.
  return !lineShown_ || (picture_ != nullptr && picture_->IsMoving()) ||
         (left_ != nullptr && left_->IsMoving()) || (right_ != nullptr && right_->IsMoving());
}

bool CH07EventWindow::AllDone(bool exceptAdvance) const {
  // With exceptAdvance the result means that only the player's go-ahead may be open, which is when
  // the cursor is shown.
  for (std::int32_t i = 0; i < kDoneCount; ++i)
    if (!done_[std::size_t(i)] && !(exceptAdvance && i == kAdvance)) return false;
  return true;
}

std::array<float, 4> CH07EventWindow::Rect() const {
  const layout_rect r = GetEventStageRect(mode_, WindowScreen());
  return {float(r.x), float(r.y), float(r.width), float(r.height)};
}

void CH07EventWindow::DrawBackgroundPicture() {
  if (picture_ != nullptr) picture_->Draw();
}

// ---- The line cycle -------------------------------------------------------------------------

void CH07EventWindow::Advance() {
  // Line changes wait for the fades, so the opening fade finishes before the first played line
  // appears.
  if (IsFading()) return;
  if (line_ >= lineCount_) {
    // Nothing left to show (no lines, or the prologue took them all): fade out and close.
    StartFadeOut();
    return;
  }
  // Skipping only stands in for the player's click. Waits, curtains and the picture's fade still
  // have to finish before the line ends.
  if (skip_) done_[kAdvance] = true;
  if (lineShown_ && AllDone(false)) {
    done_.fill(false);
    ++line_;
    // With 9 lines this happens on stepping to index 4. line_ only grows, so the comparison is
    // true at most once.
    if (line_ == lineCount_ / 2) {
      // Map changes a quest prepared happen in the middle of the scene.
      GetEventWindowServices().ApplyPendingBaseActions();
    }
    if (lineCount_ <= line_) {
      // The line count reached without a shown end action: the window fades out as after
      // one, instead of holding the game in its modal loop.
      if (!ending_) StartFadeOut();
      return;
    }
    lineShown_ = false;
    HideTransition();
  }
  if (!lineShown_ && done_[kPictureOut] && done_[kLeftOut] && done_[kRightOut]) {
    // Set before ShowLine because StepPanels uses it to decide whether a finished move counts as
    // an arrival or a departure. If nothing has to leave, hiding and showing happen in the same
    // frame.
    lineShown_ = true;
    ShowLine();
  }
}

void CH07EventWindow::StartFadeOut() {
  // The flag alone does not close the window: StepCountdowns calls Close when fadeOut_ reaches 0.
  // Calling this again would start the countdown over, so the callers check first.
  ending_ = true;
  fadeOut_ = kFadeMs;
}

void CH07EventWindow::HideTransition() {
  // Without panels or an earlier line nothing can leave, so the three departure flags are set at
  // once; otherwise Advance would wait for moves that never start.
  if ((picture_ == nullptr && !noStage_) || left_ == nullptr || right_ == nullptr || line_ == 0) {
    done_[kPictureOut] = done_[kLeftOut] = done_[kRightOut] = true;
  } else {
    const CEventLine& line = GetLine(line_);
    if (!noStage_ && shownPicture_ != -1 && line.picture != shownPicture_) {
      picture_->StartMove(kPictureFadeMs, CEventPanel::kFadeOut, 0, 0);
      if (mode_ == kEventModeCinematic) StopStageEffect();
      shownPicture_ = -1;
      // A picture recorded by the prologue was never given to the panel, so StartMove did nothing.
      // The flag must then be set here, as no step will report an end.
      if (!picture_->IsMoving()) done_[kPictureOut] = true;
    } else {
      done_[kPictureOut] = true;
    }
    // A negative slide sends the left portrait off to the left, a positive one the right portrait
    // to the right. The centred marker is mapped to -1 so that a portrait on the right leaves.
    const struct {
      CEventPortraitPanel* panel;
      std::int32_t officer;
      std::int32_t* shown;
      std::int32_t slide;
      Done out;
    } sides[] = {{left_.get(), line.leftOfficer, &shownLeft_, -kPortraitLeaveSlide, kLeftOut},
                 {right_.get(), line.rightOfficer == kCentredOfficer ? -1 : line.rightOfficer,
                  &shownRight_, kPortraitLeaveSlide, kRightOut}};
    for (const auto& s : sides) {
      if (*s.shown != -1 && s.officer != *s.shown) {
        // The exit starts from where the portrait rests: a left speaker standing at 80 fades out
        // while moving to 60.
        const std::int32_t x = s.panel->GetCurrentX();
        s.panel->StartMove(kPortraitLeaveMs, CEventPanel::kFadeOut, x, x + s.slide);
        s.panel->HideBacking();
        *s.shown = -1;
        if (!s.panel->IsMoving()) done_[s.out] = true;
      } else {
        done_[s.out] = true;
      }
    }
  }
  if (name_ != nullptr) name_->SetHidden(true);
  if (plate_ != nullptr) plate_->SetHidden(true);
}

std::int32_t CH07EventWindow::FacePicture(std::int32_t officer) const {
  CWorld* world = GetWorld();
  const CBushou* bushou = world != nullptr ? world->GetBushou(officer) : nullptr;
  // An unknown or invalid officer gives -1 instead of a picture id.
  if (!IsValidRecord(bushou)) return -1;
  return bushou->GetKaoPictureId(mode_ == kEventModeCinematic ? kFaceCinematic : kFaceWindowed);
}

// Brings one side to the state the line asks for: a new officer fades in, a known one slides to
// its place, or only its backing changes. sign is 1 for the left and -1 for the right side and
// turns all distances inward. A cinematic speaker on the left enters from -20 and stops at 80; the
// right one goes from 20 to -80.
void CH07EventWindow::ShowPortrait(CEventPortraitPanel& panel, std::int32_t officer,
                                   std::int32_t& shown, bool speaks, bool centred,
                                   std::int32_t sign, Done in) {
  const bool emphasis = mode_ == kEventModeCinematic && speaks && !centred;
  const std::int32_t target = emphasis ? sign * kEmphasisX : 0;
  const std::int32_t duration = emphasis ? kEmphasisMs : kPlainMs;
  const CPoint backing = centred ? kCentredBacking : sign > 0 ? kLeftBacking : kRightBacking;
  bool started = false;
  if (officer != shown) {
    if (officer != -1) {
      panel.SetImage(FacePicture(officer));
      panel.SetSide(centred ? kEventSideCentre : sign > 0 ? kEventSideLeft : kEventSideRight);
      panel.StartMove(duration, CEventPanel::kFadeIn, -sign * kPortraitLeaveSlide, target);
      started = panel.IsMoving();
      if (speaks) {
        panel.PlaceBacking(backing.x, backing.y);
        panel.ShowBacking();
      }
    }
    shown = officer;
  } else {
    const bool changed = speaks ? panel.ShowBacking() : panel.HideBacking();
    if (speaks) panel.PlaceBacking(backing.x, backing.y);
    if (shown != -1 && panel.GetCurrentX() != target) {
      // Going back counts as outward: a left portrait moving from 80 to 0 takes 800 ms, while
      // stepping forward takes 350.
      const bool outward = sign > 0 ? target < panel.GetCurrentX() : target > panel.GetCurrentX();
      panel.StartMove(outward ? kBackMs : duration, CEventPanel::kMoveOnly, panel.GetCurrentX(),
                      target);
      started = panel.IsMoving();
    } else if (changed && shown != -1) {
      // A move over no distance. The backing fades only inside a move's steps, so a change of
      // speaker needs one even when the portrait stays where it is.
      panel.StartMove(duration, CEventPanel::kMoveOnly, panel.GetCurrentX(), panel.GetCurrentX());
      started = panel.IsMoving();
    }
  }
  // StepPanels sets this flag when a move ends. If none began, it has to be set now or the line
  // would never finish.
  if (!started) done_[std::size_t(in)] = true;
  if (officer != -1) {
    // The same officer may change between centre and side from one line to the next. The side goes
    // first because the backing is placed from the rectangle it produces.
    panel.SetSide(centred ? kEventSideCentre : sign > 0 ? kEventSideLeft : kEventSideRight);
    panel.PlaceBacking(backing.x, backing.y);
  }
}

void CH07EventWindow::ShowLine() {
  // A copy, because the centred case rewrites fields below and the stored line has to stay as
  // loaded.
  CEventLine line = GetLine(line_);
  const bool centred = line.rightOfficer == kCentredOfficer;
  if (centred) {
    line.rightOfficer = -1;
    line.speaker = 2;
  }
  const bool someone = line.speaker == 0 || line.speaker == 1 || line.speaker == 2;
  const bool leftSpeaks = line.speaker == 0 || line.speaker == 2;
  const bool rightSpeaks = line.speaker == 1;

  // Picture.
  bool pictureStarted = false;
  if (!noStage_ && line.picture != shownPicture_) {
    if (line.picture != -1 && picture_ != nullptr) {
      picture_->SetImage(EventPictureImage(line.picture));
      picture_->StartMove(kPictureFadeMs, CEventPanel::kFadeIn, 0, 0);
      pictureStarted = picture_->IsMoving();
      if (left_ != nullptr && right_ != nullptr && mode_ == kEventModeCinematic) {
        const EventPictureLighting light = GetEventPictureLighting(EventPictureImage(line.picture));
        // Pictures outside the lighting table keep the earlier effect and tints. The last lit
        // picture has no effect, so it stops the running one and still changes the tints.
        if (light.stageEffect != -1) {
          StopStageEffect();
          if (light.stageEffect != kEventNoStageEffect)
            stageEffect_ = GetEventWindowServices().StartStageEffect(light.stageEffect, this);
          left_->SetTint(light.portraitColour, light.backingColour);
          right_->SetTint(light.portraitColour, light.backingColour);
        }
      }
    }
    shownPicture_ = line.picture;
  }
  // If no fade began, there is nothing for StepPanels to report, so the arrival counts as done.
  if (!pictureStarted) done_[kPictureIn] = true;

  // Portraits; before the panels exist (the prologue) only what is named is recorded.
  if (left_ != nullptr && right_ != nullptr) {
    ShowPortrait(*left_, line.leftOfficer, shownLeft_, leftSpeaks, centred, 1, kLeftIn);
    ShowPortrait(*right_, line.rightOfficer, shownRight_, rightSpeaks, false, -1, kRightIn);
    // Each side dims while the other speaks. With no speaker both conditions are false and both
    // portraits stay lit.
    if (shownLeft_ != -1) left_->SetDimmed(someone && rightSpeaks);
    if (shownRight_ != -1) right_->SetDimmed(someone && leftSpeaks);
  } else {
    shownLeft_ = line.leftOfficer;
    shownRight_ = line.rightOfficer;
    done_[kLeftIn] = done_[kRightIn] = true;
  }

  // Name.
  const CSize screen = WindowScreen();
  if (name_ != nullptr && plate_ != nullptr) {
    if (line.name[0] != '\0') {
      if (mode_ == kEventModeWindowed && line.speaker != -1) {
        const std::int32_t side = rightSpeaks ? kEventSideRight : kEventSideLeft;
        const layout_rect plate = GetEventNamePlateRect(mode_, screen, side);
        const layout_rect name = GetEventNameRect(mode_, screen, side);
        plateRect_.x = plate.x;
        plateRect_.y = plate.y;
        nameRect_.x = name.x;
        nameRect_.y = name.y - kWindowedNameLift;
        PlaceElement(*plate_, plateRect_);
        PlaceElement(*name_, nameRect_);
      }
      std::string shownName = line.name;
      // The windowed plate shows the name on two lines, broken at its first space. The comparison
      // below has to use this form, since it is the one the element holds.
      if (mode_ == kEventModeWindowed)
        if (const auto space = shownName.find(' '); space != std::string::npos)
          shownName[space] = '\n';
      const bool changed = shownName != name_->GetText();
      name_->SetText(shownName.c_str());
      name_->SetHidden(false);
      plate_->SetHidden(false);
      // The name slides in only when it differs from the one before, so several lines by one
      // speaker do not move it each time.
      if (changed && someone) {
        nameSlide_ = kNameSlideMs;
        nameSlideOffset_ = rightSpeaks ? kNameSlide : -kNameSlide;
      }
    } else {
      name_->SetText("");
      name_->SetHidden(true);
      plate_->SetHidden(true);
    }
  }

  // Text.
  if (line.text[0] != '\0' && text_ != nullptr) {
    std::string wrapped;
    const std::int32_t lines = WrapText(
        line.text, wrapped, mode_ == kEventModeCinematic ? kTextWidthCinematic : kTextWidthWindowed,
        kTextSize);
    // In the windowed mode four lines or fewer get the 140 px box and a raised cursor, five or
    // more the 236 px one.
    const bool shortBox = mode_ == kEventModeWindowed && lines < kShortWindowedLines;
    if (mode_ == kEventModeWindowed && textFrame_ != nullptr) {
      textFrame_->SetHeight(shortBox ? kShortFrameHeight : kTallFrameHeight);
      textFrame_->Layout(nullptr);
    }
    if (cursor_ != nullptr) {
      const layout_rect at = GetEventCursorRect(mode_, screen);
      cursor_->SetPosition(CPoint(at.x, at.y - (shortBox ? kShortCursorLift : 0)));
    }
    text_->SetText(wrapped.c_str());
    text_->SetHidden(false);
    // Each new text gets its full automatic wait.
    autoCount_ = 0;
  } else {
    if (text_ != nullptr) text_->SetHidden(true);
    // Without text there is nothing to read, so the line goes on by itself when its moves and
    // actions are done.
    done_[kAdvance] = true;
  }

  // Has to come before the actions, which clear the flags of the waits and curtains they start.
  // The other way round the line would not wait for them.
  done_[kWaitDone] = done_[kToBlackDone] = done_[kFromBlackDone] = true;
  for (const EventAction& action : line.actions) RunAction(action);

  // Checked after the actions, because an exit may just have removed the last portrait.
  const bool visible = shownLeft_ != -1 || shownRight_ != -1;
  if (visible != portraitsVisible_) {
    portraitsVisible_ = visible;
    blurTransition_ = kBlurMs;
  }
}

void CH07EventWindow::RunAction(const EventAction& action) {
  CEventWindowServices& services = GetEventWindowServices();
  switch (action.kind) {
    case kSetMode:
      // Only the prologue's choice shapes the window, since Initialize builds frames, texts and
      // panels once from it.
      mode_ = action.value;
      break;
    case kStartMusic:
      services.PlayMusic(action.value, kMusicFadeMs);
      break;
    case kPlayEffect:
      GetUiHost().PlaySe(action.value + kEffectSoundBase, 0, kRepeatMode);
      break;
    case kFadeMusic:
      services.FadeOutMusic(kMusicFadeMs);
      break;
    case kStopEffects:
      services.StopEffects();
      break;
    case kStart:
      started_ = true;
      break;
    case kEnd:
      if (!ending_) StartFadeOut();
      break;
    case kWait:
      done_[kWaitDone] = false;
      wait_ = action.value;
      break;
    case kToBlack:
      done_[kToBlackDone] = false;
      toBlack_ = kCurtainMs;
      break;
    case kFromBlack:
      done_[kFromBlackDone] = false;
      fromBlack_ = kCurtainMs;
      break;
    case kExit121:
    case kExit122: {
      // A value of 0 names the left portrait and any other value the right one.
      const bool leftSide = action.value == 0;
      CEventPortraitPanel* panel = leftSide ? left_.get() : right_.get();
      std::int32_t& shown = leftSide ? shownLeft_ : shownRight_;
      if (panel != nullptr && shown != -1) {
        panel->StartMove(kPortraitExitMs, CEventPanel::kFadeOut, panel->GetCurrentX(),
                         panel->GetCurrentX());
        panel->HideBacking();
        // Clears the arrival flag while the portrait fades, so the line waits for the exit. It is
        // the arrival flag because StepPanels sets that one while a line is shown.
        done_[leftSide ? kLeftIn : kRightIn] = !panel->IsMoving();
        // Marks the side as empty, so that HideTransition does not send the same portrait off
        // again.
        shown = -1;
      }
      GetUiHost().PlaySe(kExitSound[action.kind - kExit121], 0, kRepeatMode);
      break;
    }
    case kNoStage:
      noStage_ = true;
      break;
    default:
      break;
  }
}

// ---- The frame ------------------------------------------------------------------------------

void CH07EventWindow::StepPanels() {
  // True comes on a single step, so it is recorded at once as an arrival or a departure, depending
  // on whether the line is already shown.
  if (picture_ != nullptr && picture_->StepScroll())
    done_[lineShown_ ? kPictureIn : kPictureOut] = true;
  if (picture_ != nullptr && textFrame_ != nullptr && !noStage_) {
    textFrame_->SetAlpha(std::uint8_t(picture_->GetAlpha()));
  }
  const struct {
    CEventPortraitPanel* panel;
    Done out, in;
  } sides[] = {{left_.get(), kLeftOut, kLeftIn}, {right_.get(), kRightOut, kRightIn}};
  for (const auto& s : sides) {
    if (s.panel == nullptr) continue;
    // Repeated each frame so that skip mode also reaches portraits created after it was set.
    s.panel->SetInstant(skip_);
    s.panel->StepDim();
    if (s.panel->StepMove()) done_[std::size_t(lineShown_ ? s.in : s.out)] = true;
  }
}

void CH07EventWindow::Update() {
  // A button click blocks advancing only until the next frame, so one press cannot both use a
  // button and turn the line.
  clicked_ = false;
  // Runs before the panels step, so moves started for a new line get their first step in the same
  // frame.
  Advance();
  StepPanels();
  if (cursor_ != nullptr) {
    const bool waiting = AllDone(true) && !done_[kAdvance] && !IsBusy() && !IsFading();
    cursor_->SetHidden(!waiting);
  }
  const std::uint32_t now = GetUiHost().NowMs();
  // A long frame is capped, so the fades slow down instead of jumping to their end.
  const auto elapsed = std::int32_t(std::min<std::uint32_t>(now - lastTime_, kMaxStepMs));
  lastTime_ = now;
  StepCountdowns(elapsed);
  for (image_button* button : buttons_)
    if (button != nullptr) button->SetEnabled(!IsFading());
  if (text_ != nullptr) text_->Layout(nullptr);
  if (name_ != nullptr) name_->Layout(nullptr);
  dialog_base::Update();
}

void CH07EventWindow::StepCountdowns(std::int32_t elapsed) {
  // Stops at 0 and reports arrival there. The callers test for a positive value first, so each end
  // is reported once.
  const auto down = [elapsed](std::int32_t& t) {
    t = std::max(t - elapsed, 0);
    return t == 0;
  };
  if (nameSlide_ > 0) {
    down(nameSlide_);
    const float k = 1.0f - float(nameSlide_) / float(kNameSlideMs);
    const std::int32_t d = nameSlideOffset_;
    // The name starts d pixels off and eases to its place. For d = -20 at half time the glide is
    // -14, which leaves -6.
    const auto glide = std::int32_t(std::sin(k * std::numbers::pi_v<float> / 2.0f) * float(d));
    if (plate_ != nullptr) {
      plate_->SetPosition(float(plateRect_.x + d - glide), float(plateRect_.y));
      plate_->Layout(nullptr);
    }
    if (name_ != nullptr) name_->SetPosition(float(nameRect_.x + d - glide), float(nameRect_.y));
  }
  if (fadeIn_ > 0) {
    down(fadeIn_);
    ApplyFadeIn(fadeIn_);
  }
  if (fadeOut_ > 0) {
    // The last step is still applied after Close, so blur, bars and black end at their final
    // values.
    if (down(fadeOut_)) Close();
    ApplyFadeOut(fadeOut_);
  }
  if (wait_ > 0 && down(wait_)) done_[kWaitDone] = true;
  if (toBlack_ > 0) {
    if (down(toBlack_)) done_[kToBlackDone] = true;
    // At half time alpha is 255 - 127 = 128. Afterwards the screen stays black until a from-black
    // action or the closing fade writes a new alpha.
    if (black_ != nullptr) black_->SetAlpha(std::uint8_t(255 - toBlack_ * 255 / kCurtainMs));
  }
  if (fromBlack_ > 0) {
    if (down(fromBlack_)) done_[kFromBlackDone] = true;
    if (black_ != nullptr) black_->SetAlpha(std::uint8_t(fromBlack_ * 255 / kCurtainMs));
  }
  if (blurTransition_ > 0) {
    down(blurTransition_);
    // Blur grows when the first portrait appears and shrinks when the last one goes, over the same
    // 350 ms.
    const float x = 1.0f - float(blurTransition_) / float(kBlurMs);
    SetBlur((portraitsVisible_ ? x : 1.0f - x) * kBlurScale);
  }
}

void CH07EventWindow::StopStageEffect() {
  GetEventWindowServices().StopStageEffect(stageEffect_);
  // Cleared so that the next call does not stop the same effect twice.
  stageEffect_ = nullptr;
}

void CH07EventWindow::SetBlur(float blur) {
  if (CEventPicturePlayer* player = GetEventPicturePlayer()) {
    player->Param()[0] = blur;
    // The factor is 16:9, so at the full 0.003 the second value is about 0.0053.
    player->Param()[1] = blur * kBlurAspect;
  }
}

void CH07EventWindow::ApplyBlack(std::int32_t t) {
  if (black_ != nullptr && !noStage_) black_->SetAlpha(std::uint8_t(CurtainAlpha(t)));
}

void CH07EventWindow::ApplyFadeIn(std::int32_t t) {
  // These scenes blur and darken what lies behind them. The power climbs to 1 by kHalfFadeMs and
  // stays there; halfway up, the dimming alpha is 64. A cinematic scene without a stage goes on to
  // the letterbox, while ApplyBlack skips it.
  if (mode_ == kEventModeWindowed || noStage_) {
    const float power = t <= kHalfFadeMs ? 1.0f : 1.0f - float(t - kHalfFadeMs) / kHalfFadeMs;
    GetUiHost().SetScreenBlurPower(power);
    if (dim_ != nullptr) dim_->SetAlpha(std::uint8_t(power * 128.0f));
    if (mode_ == kEventModeWindowed) return;
  }
  ApplyBlack(t);
  if (letterbox_ != nullptr)
    letterbox_->SetProgress(t <= kHalfFadeMs ? 1.0f : 1.0f - float(t - kHalfFadeMs) / kHalfFadeMs,
                            false);
}

void CH07EventWindow::ApplyFadeOut(std::int32_t t) {
  if (mode_ == kEventModeWindowed || noStage_) {
    // Closing runs in two stages: blur and dimming are gone by kHalfFadeMs, and only after that
    // does the letterbox withdraw. The opening does not mirror this, as both come in together
    // there.
    const float power = t > kHalfFadeMs ? float(t - kHalfFadeMs) / kHalfFadeMs : 0.0f;
    GetUiHost().SetScreenBlurPower(power);
    if (dim_ != nullptr) dim_->SetAlpha(std::uint8_t(power * 128.0f));
    if (mode_ == kEventModeWindowed) return;
  }
  ApplyBlack(t);
  if (letterbox_ != nullptr)
    letterbox_->SetProgress(t > kHalfFadeMs - 1 ? 1.0f : float(t) / kHalfFadeMs, false);
}

void CH07EventWindow::Draw() {
  // The order is the layering. The black lies over picture and portraits but under the text box,
  // so text stays readable during a curtain inside the scene.
  if (dim_ != nullptr) dim_->Draw();
  if (IsStageVisible()) {
    CEventPicturePlayer* player = GetEventPicturePlayer();
    if (player != nullptr)
      player->DrawPicture();
    else
      DrawBackgroundPicture();
  }
  if (ArePortraitsVisible()) {
    if (left_ != nullptr) left_->Draw();
    if (right_ != nullptr) right_->Draw();
  }
  if (black_ != nullptr) black_->Draw();
  const bool fading = IsFading();
  if (!fading && textFrame_ != nullptr && !textFrame_->IsHidden()) textFrame_->Draw();
  if (letterbox_ != nullptr) letterbox_->Draw();
  if (!fading) {
    // The text waits until the line's moves have ended, while plate and name already show during
    // them.
    if (text_ != nullptr && !text_->IsHidden() && lineShown_ && !IsBusy()) text_->Draw();
    if (plate_ != nullptr && !plate_->IsHidden()) plate_->Draw();
    if (name_ != nullptr && !name_->IsHidden()) name_->Draw();
    if (frameOrnament_ != nullptr) frameOrnament_->Draw();
  }
  window_widget::Draw();
}

// ---- Timers and input -----------------------------------------------------------------------

int32_t CH07EventWindow::OnTimer(int32_t timerId, uint32_t count) {
  // Timers go on arriving while the log is open, so the check keeps the reading time from running
  // out behind it. The base class still gets each tick.
  if (!logOpen_) {
    if (timerId == advanceTimer_) {
      // Only time with a readable text counts, so slow moves and fades do not shorten the reading
      // time.
      if (lineShown_ && !IsBusy() && !IsFading() && text_ != nullptr && !text_->IsHidden())
        ++autoCount_;
      if (autoWait_ != INT_MAX && autoCount_ >= autoWait_ && !IsBusy() && !IsFading())
        done_[kAdvance] = true;
    } else if (timerId == cursorTimer_ && cursor_ != nullptr) {
      cursor_->Blink();
    }
  }
  return dialog_base::OnTimer(timerId, count);
}

void CH07EventWindow::PlayerAdvance() {
  // Input during moves is dropped, not stored, so an early click neither shortens a move nor skips
  // the next line.
  if (!lineShown_ || IsBusy() || IsFading() || clicked_) return;
  done_[kAdvance] = true;
  GetUiHost().PlaySe(kAdvanceSound, 0, kRepeatMode);
}

void CH07EventWindow::OnLButtonUp(const input_event& event) {
  PlayerAdvance();
  widget::OnLButtonUp(event);
}

void CH07EventWindow::OnKeyDown(const input_event& event) {
  const std::int32_t key = GetEventKeyCode(event);
  // Skipping lasts while the key is held. Repeated key-down events are harmless because
  // SetSkipMode ignores an unchanged state, and releasing the key also ends a skip started with
  // the button.
  if (key == kControlKey) SetSkipMode(true);
  if (key == kAdvanceKey || key == kEnterKey) PlayerAdvance();
  dialog_base::OnKeyDown(event);
}

void CH07EventWindow::OnKeyUp(const input_event& event) {
  if (GetEventKeyCode(event) == kControlKey) SetSkipMode(false);
  dialog_base::OnKeyUp(event);
}

void CH07EventWindow::OnButton(std::int32_t index) {
  // Set for both buttons before they act, so that PlayerAdvance ignores the same click.
  clicked_ = true;
  if (index == kSkipButton) ToggleSkipMode();
  if (index == kLogButton) OpenLog();
}

void CH07EventWindow::SetSkipMode(bool on) {
  if (on == skip_) return;
  skip_ = on;
  // The portraits finish their running moves at the next step instead of playing them out.
  if (left_ != nullptr) left_->SetInstant(on);
  if (right_ != nullptr) right_->SetInstant(on);
  if (image_button* skip = buttons_[kSkipButton]) skip->SetStateIndex(on ? 3 : 0);
}

void CH07EventWindow::OpenLog() {
  // Holds back the auto and cursor timers during the nested modal run. The inner block destroys
  // the log dialog before the flag is cleared.
  logOpen_ = true;
  {
    CEventLogDlg log(this);
    log.DoModal();
  }
  logOpen_ = false;
  // The time the log stood open does not run the event's countdowns.
  lastTime_ = GetUiHost().NowMs();
}
