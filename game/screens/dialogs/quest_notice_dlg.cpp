// The quest banner and the quest accept question.
#include "game/screens/dialogs/quest_notice_dlg.h"

#include <algorithm>
#include <string>

#include "game/core/sound/sound_manager.h"
#include "game/map/stage/map_effect_manager.h"
#include "game/map/stage/stage_root.h"
#include "game/resource/get_msg.h"
#include "game/resource/wrap_text.h"
#include "game/screens/dialogs/dialog_layout.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/world/quest/quest_dialog_logic.h"
#include "game/world/records/quest.h"
#include "game/world/world_accessors.h"
#include "game/world/world_record.h"

namespace {

using K = dialog_part_kind;

constexpr int32_t kNoticeBannerImage = 29522;
constexpr CSize kNoticeBannerSize{438, 36};
constexpr int32_t kNoticeSoundMode = 3;
constexpr int32_t kNoticeEffectLayer = 3;
constexpr int32_t kNoticeTitleWrap = 384;
constexpr int32_t kNoticeWrapSize = 18;
constexpr int32_t kNoticeTwoLineRaise = 9;
constexpr label_record kNoticeCaptionLook = {"Quests", 12, 20};
constexpr label_record kNoticeTitleLook = {"", 44, 20};
constexpr label_record kNoticeStatusLook = {"", 12, 22};
constexpr layout_rect kNoticeCaption = {169, -24, 80, 20};
constexpr layout_rect kNoticeTopTitle = {27, 6, 384, 24};
constexpr layout_rect kNoticeStatus = {149, 40, 120, 20};
constexpr layout_rect kNoticeChildTitle = {12, 6, 414, 24};
constexpr layout_rect kNoticeChildStartTitle = {39, 8, 360, 20};
constexpr uint32_t kNoticeChildTitleFlags = 12;
constexpr int32_t kNoticeChildTitleStyle = 20;
// Indexed by kind - 1, so kind 1 reads "Start", 2 "Accomplished" and 3 "Failure".
constexpr const char* kNoticeStatusTexts[] = {"Start", "Accomplished", "Failure"};

constexpr dialog_part kAcceptParts[] = {
    {K::kFrame, {0, 0, 628, 138}, 30168},
    {K::kFrame, {0, 146, 628, 91}, 30168},
    {K::kLine, {14, 32, 600, 2}, 30127},
};
constexpr layout_rect kAcceptTitle = {96, 6, 430, 24};
constexpr label_record kAcceptTitleLook = {"", 44, 20};
constexpr layout_rect kAcceptDescription = {14, 40, 600, 116};
constexpr label_record kAcceptDescriptionLook = {"", 65, 0};
constexpr layout_rect kAcceptQuestion = {144, 152, 340, 20};
constexpr label_record kAcceptQuestionLook = {"", 12, 0};
constexpr int32_t kAcceptQuestionMsg = 17395;
constexpr int32_t kAcceptWrapSize = 18;
constexpr button_record kAcceptImages = {31183, 31184, 31185, 31186, 31186, ""};
constexpr button_record kDeclineImages = {31151, 31152, 31153, 31154, 31154, ""};
constexpr layout_rect kAcceptButton = {208, 185, 104, 48};
constexpr layout_rect kDeclineButton = {316, 185, 104, 48};
constexpr int32_t kAcceptSoundMode = 3;

}  // namespace

// The stage is looked up inside each effect callback rather than captured, so the services can
// outlive a stage or be made before there is one.
quest_notice_services LiveQuestNoticeServices() {
  quest_notice_services s;
  s.play_jingle = [](int32_t jingle) { return GetUiHost().PlaySe(jingle, 0, kNoticeSoundMode); };
  s.is_playing = [](int32_t channel) { return IsSeChannelPlaying(channel); };
  s.stop_channel = [](int32_t channel, int32_t fadeMs) { StopSeChannel(channel, fadeMs); };
  s.play_effect = [](int32_t effect, const void* owner) -> void* {
    CStageRoot* root = GetStageRoot();
    // Without a stage the banner simply runs with no effect.
    if (root == nullptr) return nullptr;
    // The middle of the camera's eye and target, the eye's fourth component kept.
    const obgl::CCamera& camera = root->GetCamera();
    const Vector4 at{(camera.eye.x + camera.target.x) / 2, (camera.eye.y + camera.target.y) / 2,
                     (camera.eye.z + camera.target.z) / 2, camera.eye.w};
    return root->Effects().PlayAt(effect, at, owner, kNoticeEffectLayer);
  };
  s.stop_effect = [](void* effect) {
    auto* instance = static_cast<CMapEffect*>(effect);
    CStageRoot* root = GetStageRoot();
    // The effect may have ended and gone while the banner was up, so the manager is asked whether
    // it still knows the pointer before IsFinished dereferences it. Swapping the two tests could
    // read a dead instance.
    if (root != nullptr && root->Effects().Knows(instance) && !instance->IsFinished())
      root->Effects().Stop(instance);
  };
  return s;
}

// ---- the banner

CQuestNoticeDlg::CQuestNoticeDlg(int32_t quest, int32_t kind, quest_notice_services services)
    : dialog_base(0, 0, 0, 0, false), quest_(quest), kind_(kind), services_(std::move(services)) {}

// Builds the widgets once, guarded by banner_, and starts the jingle, the effect and the fade-in
// on each call. If the quest is not valid no banner is made, nothing is played, and the first
// Update closes the dialog.
void CQuestNoticeDlg::Initialize() {
  const CQuest* quest = FindValidQuest(quest_);
  const bool topLevel = quest != nullptr && quest->GetParentQuest() == -1;
  const QuestNoticeSounds sounds = QuestNoticeSoundsFor(quest_, kind_, topLevel);
  if (quest != nullptr && banner_ == nullptr) {
    const CSize screen = GetUiHost().GetScreenSize();
    // Centres the banner with integer halves: on a 1024 x 768 screen it lands at x = 512 - 219 =
    // 293 and y = 384 - 18 = 366.
    banner_ = CreatePictureWidgetById(
        this, kNoticeBannerImage,
        {screen.cx / 2 - kNoticeBannerSize.cx / 2, screen.cy / 2 - kNoticeBannerSize.cy / 2,
         kNoticeBannerSize.cx, kNoticeBannerSize.cy});
    // Lets a click that lands on the banner reach the dialog, whose OnLButtonUp calls Skip.
    banner_->SetPassEventsToParent(true);
    const bool started = kind_ == 1;
    if (topLevel) {
      caption_ = CreateTextLabel(banner_, kNoticeCaptionLook, kNoticeCaption);
      title_ = CreateTextLabel(banner_, kNoticeTitleLook, kNoticeTopTitle);
      status_ = CreateTextLabel(banner_, kNoticeStatusLook, kNoticeStatus);
    } else {
      // A sub-quest shows no caption, but the label is still made, empty-sized and disabled, so
      // GetCaption is non-null whenever there is a banner.
      caption_ = CreateTextLabel(banner_, kNoticeCaptionLook, {0, 0, 0, 0});
      title_ = CreateTextLabel(banner_, kNoticeTitleLook,
                               started ? kNoticeChildStartTitle : kNoticeChildTitle);
      status_ = CreateTextLabel(banner_, kNoticeStatusLook, kNoticeStatus);
      caption_->SetDisabled(true);
      if (!sounds.statusLabel) status_->SetDisabled(true);
      title_->SetTextFlags(kNoticeChildTitleFlags);
      title_->SetTextStyle(kNoticeChildTitleStyle);
    }
    std::string wrapped;
    const int32_t lines = WrapText(quest->GetName(), wrapped, kNoticeTitleWrap, kNoticeWrapSize);
    title_->SetText(wrapped);
    // A wrapped title moves up by 9, half the wrap size of 18, to stay centred around the place of
    // a single line. The raise is the same for any line count above one.
    if (lines > 1) title_->MoveTo(title_->x, title_->y - kNoticeTwoLineRaise);
    // The range check guards the table lookup; another kind leaves the status text empty.
    if (kind_ >= 1 && kind_ <= 3) status_->SetText(kNoticeStatusTexts[kind_ - 1]);
  }
  dialog_base::Initialize();
  if (banner_ == nullptr) return;
  // Channel -1 stands for no jingle, whether the quest has none or no service is set. Update then
  // has nothing to wait for and the fade-out follows straight after the fade-in.
  channel_ =
      sounds.jingle >= 0 && services_.play_jingle ? services_.play_jingle(sounds.jingle) : -1;
  fadingOut_ = false;
  if (sounds.effect >= 0 && services_.play_effect)
    effect_ = services_.play_effect(sounds.effect, this);
  showLeft_ = kShowMs;
  fadeLeft_ = 0;
  // The clock is read after the widgets are built and the sounds started, so that time spent there
  // is not taken off the fade-in.
  lastMs_ = GetUiHost().NowMs();
  SetBannerAlpha(0);
}

// Keeps alpha_ equal to what the banner was given, within 0 to kFullAlpha, so callers may pass a
// value computed past either end.
void CQuestNoticeDlg::SetBannerAlpha(int32_t alpha) {
  alpha_ = std::clamp(alpha, 0, kFullAlpha);
  if (banner_ != nullptr) banner_->SetAlpha(alpha_);
}

// Runs one frame of the banner: showLeft_ counts the fade-in down, then the banner holds while the
// jingle plays, then fadeLeft_ counts the fade-out down and closes the dialog.
void CQuestNoticeDlg::Update() {
  // Nothing to show: the banner closes at once.
  if (banner_ == nullptr) {
    if (!IsClosing()) Close();
    dialog_base::Update();
    return;
  }
  const bool jinglePlaying =
      channel_ >= 0 && services_.is_playing && services_.is_playing(channel_);
  // Tested before this frame's time is taken off, so the frame in which showLeft_ reaches 0 still
  // draws the banner at full alpha and the fade-out begins on a later one. fadingOut_ keeps the
  // fade from being started twice.
  if (!fadingOut_ && showLeft_ <= 0 && !jinglePlaying) {
    fadingOut_ = true;
    fadeLeft_ = kFadeOutMs;
  }
  const uint32_t now = GetUiHost().NowMs();
  // The unsigned difference stays right when the clock wraps: from 0xFFFFFFFB to 5 is 10 ms. The
  // cap makes a 400 ms stall count as 67 ms, so a slow frame cannot swallow the whole fade.
  const int32_t elapsed = static_cast<int32_t>(std::min<uint32_t>(now - lastMs_, kLongestStepMs));
  lastMs_ = now;
  if (showLeft_ > 0) {
    showLeft_ = std::max(0, showLeft_ - elapsed);
    // Alpha rises as the time left falls: with 1250 of 2500 ms left it is (1 - 0.5) * 128 = 64.
    SetBannerAlpha(static_cast<int32_t>((1.0 - double(showLeft_) / kShowMs) * kFullAlpha));
  } else if (fadeLeft_ > 0) {
    fadeLeft_ -= elapsed;
    // Clamping to 0 before the alpha is computed makes the last frame fully transparent.
    if (fadeLeft_ <= 0) {
      fadeLeft_ = 0;
      Close();
    }
    SetBannerAlpha(static_cast<int32_t>(double(fadeLeft_) / kFadeOutMs * kFullAlpha));
  } else {
    // Neither fade is running, so the banner is held whole while the jingle plays on.
    SetBannerAlpha(kFullAlpha);
  }
  dialog_base::Update();
}

// During the fade-in this only uses up the time left, and the next Update does the rest: it holds
// the banner whole if the jingle still plays, or begins the fade-out at once if not. After the
// fade-in it starts the fade-out itself without waiting for the jingle.
void CQuestNoticeDlg::Skip() {
  if (showLeft_ > 0) {
    showLeft_ = 0;
    return;
  }
  // Further clicks or keys during the fade-out must not set fadeLeft_ back to the full 500 ms.
  if (fadingOut_) return;
  fadingOut_ = true;
  fadeLeft_ = kFadeOutMs;
  // The jingle fades over the same time as the banner, so both end together.
  if (channel_ >= 0 && services_.stop_channel) services_.stop_channel(channel_, kFadeOutMs);
}

void CQuestNoticeDlg::OnLButtonUp(const input_event& event) {
  Skip();
  dialog_base::OnLButtonUp(event);
}

void CQuestNoticeDlg::OnKeyDown(const input_event& event) {
  if (GetEventKeyCode(event) == kSkipKey) Skip();
  dialog_base::OnKeyDown(event);
}

// Clearing effect_ keeps a second call from stopping the same instance again.
void CQuestNoticeDlg::Finalize() {
  if (effect_ != nullptr && services_.stop_effect) services_.stop_effect(effect_);
  effect_ = nullptr;
  dialog_base::Finalize();
}

// ---- the accept question

CQuestAcceptDlg::CQuestAcceptDlg(int32_t quest)
    : dialog_base(GetUiHost().GetScreenSize().cx / 2 - kSize.cx / 2,
                  GetUiHost().GetScreenSize().cy / 2 - kSize.cy / 2, kSize.cx, kSize.cy, false),
      quest_(quest) {
  // Starts as declined, so a dialog that ends without an answer does not take the quest on.
  result = 0;
}

void CQuestAcceptDlg::Initialize() {
  // accept_ marks the widgets as built, so a repeated call does not create them twice.
  if (accept_ == nullptr) {
    for (const dialog_part& part : kAcceptParts)
      MakeDialogPart(this, part)->SetPassEventsToParent(true);
    const CQuest* quest = FindValidQuest(quest_);
    title_ = CreateTextLabel(this, kAcceptTitleLook, kAcceptTitle);
    description_ = CreateTextLabel(this, kAcceptDescriptionLook, kAcceptDescription);
    question_ = CreateTextLabel(this, kAcceptQuestionLook, kAcceptQuestion);
    // For a quest that is not valid the title and description stay empty, but the question and
    // both buttons still appear.
    if (quest != nullptr) {
      title_->SetText(quest->GetName());
      description_->SetText(
          WrapTextToScratch(quest->GetSummaryText(), kAcceptDescription.width, kAcceptWrapSize));
    }
    question_->SetText(GetMsg(kAcceptQuestionMsg));
    const auto bind = [this](image_button* button, int32_t index) {
      // OnButton tells the buttons apart by this value alone, so it must be set to kAccept or
      // kDecline.
      HitWholeButton(button)->user_value = index;
      button->sig_click.Connect([this](widget* w) { OnButton(w); });
      return button;
    };
    accept_ = bind(CreateImageButton3(this, kAcceptImages, kAcceptButton), kAccept);
    decline_ = bind(CreateImageButton3(this, kDeclineImages, kDeclineButton), kDecline);
  }
  dialog_base::Initialize();
}

void CQuestAcceptDlg::OnButton(widget* button) {
  if (button == nullptr || IsClosing()) return;
  const int32_t index = static_cast<image_button*>(button)->user_value;
  if (index != kAccept && index != kDecline) return;
  // Button index and result run opposite ways: kAccept is 0 but gives result 1, and kDecline is 1
  // but gives result 0.
  result = index == kAccept ? 1 : 0;
  Close();
}

// A key that answers the question is used up here and not passed to the base class; other keys,
// and any key once the dialog is closing, go on to it.
void CQuestAcceptDlg::OnKeyUp(const input_event& event) {
  const QuestAcceptKey key = QuestAcceptKeyFor(GetEventKeyCode(event));
  if (!key.handled || IsClosing()) {
    dialog_base::OnKeyUp(event);
    return;
  }
  result = key.accept ? 1 : 0;
  GetUiHost().PlaySe(key.sound, 0, kAcceptSoundMode);
  Close();
}

// Returns the answer held in result in place of the base class's own return value, which is what
// RunQuestAcceptDlg compares with 1.
int32_t CQuestAcceptDlg::DoModal() {
  dialog_base::DoModal();
  return result;
}

void RunQuestNoticeDlg(int32_t quest, int32_t kind) {
  CQuestNoticeDlg dialog(quest, kind);
  RunModalDialog(dialog);
}

bool RunQuestAcceptDlg(int32_t quest) {
  CQuestAcceptDlg dialog(quest);
  return RunModalDialog(dialog) == 1;
}
