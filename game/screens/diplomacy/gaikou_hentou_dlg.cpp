// The court's post and title reply dialog.
#include "game/screens/diplomacy/gaikou_hentou_dlg.h"

#include <string>

#include "game/ai/diplomacy/attitude.h"
#include "game/ai/diplomacy/gaikou_reply_rules.h"
#include "game/resource/get_msg.h"
#include "game/resource/text_format.h"
#include "game/resource/wrap_text.h"
#include "game/screens/command/hud_actions.h"
#include "game/screens/dialogs/dialog_layout.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/screens/hud/widgets/animated_picture_widget.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/screen_layout.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world_accessors.h"

namespace gh = gaikou_hentou;

namespace {

using K = dialog_part_kind;

constexpr std::int32_t kHentouFrame = 31368;
constexpr std::int32_t kHentouInnerFrame = 29296;
constexpr std::int32_t kHentouCrest = 28783;
constexpr std::int32_t kHentouLine = 30127;
constexpr std::int32_t kHentouFaceStyle = 12;
constexpr std::int32_t kHentouFaceSize = 3;
constexpr dialog_part kHentouParts[] = {
    {K::kPicture, {0, 68, 768, 496}, 29695},        {K::kFrame, {28, 80, 148, 192}, kHentouFrame},
    {K::kFrame, {612, 80, 148, 192}, kHentouFrame}, {K::kFrame, {182, 145, 424, 50}, kHentouFrame},
    {K::kFrame, {182, 202, 430, 50}, kHentouFrame},
};
struct HentouLabel {
  layout_rect rect;
  label_record look;
};
constexpr HentouLabel kHentouLabels[gaikou_hentou_dlg::kLabelCount] = {
    {{52, 228, 120, 40}, {"", 1, 0}},  {{636, 228, 120, 40}, {"", 1, 0}},
    {{194, 204, 400, 40}, {"", 2, 0}}, {{278, 160, 120, 20}, {"", 1, 19}},
    {{422, 157, 48, 26}, {"", 1, 0}},
};
// Kind 2's heading and post name are wider.
constexpr layout_rect kTitleHeadingRect = {208, 160, 220, 20};
constexpr layout_rect kTitlePostNameRect = {422, 157, 170, 26};
constexpr layout_rect kHentouPictures[gaikou_hentou_dlg::kPictureCount] = {{32, 228, 20, 20},
                                                                           {616, 228, 20, 20},
                                                                           {32, 84, 140, 140},
                                                                           {616, 84, 140, 140},
                                                                           {182, 264, 424, 2}};
constexpr layout_rect kLeftPlate = {32, 228, 140, 20};
constexpr layout_rect kRightPlate = {616, 228, 140, 20};
constexpr std::int32_t kHentouButtonImages[gaikou_hentou_dlg::kButtonCount] = {31175, 31143};
constexpr std::int32_t kHentouButtonStep = 108;
constexpr std::int32_t kHentouButtonWidth = 104;
constexpr std::int32_t kHentouButtonHeight = 48;
constexpr std::int32_t kHentouRowWidth = 212;
constexpr std::int32_t kHentouRowY = 516;
constexpr std::int32_t kHentouWrapWidth = 400;
constexpr std::int32_t kHentouWrapSize = 18;

// The gold pages: kind 0's rows, kind 1's one step higher with the attitude row.
struct GoldPageLayout {
  layout_rect frames[2];
  HentouLabel labels[6];
  layout_rect crest;
  layout_rect goldIcon;
  layout_rect lines[2];
  AnimatedPictureLayout arrows[2];
  std::int32_t arrowCount;
};
constexpr GoldPageLayout kGoldPages[2] = {
    {{{160, 95, 412, 72}, {160, 32, 412, 52}},
     {{{164, 97, 80, 20}, {"Assigned Daimy\xaa", 1, 19}},
      {{316, 123, 140, 40}, {"", 1, 0}},
      {{164, 34, 40, 20}, {"Gold", 1, 19}},
      {{242, 60, 80, 20}, {"", 2, 0}},
      {{410, 60, 80, 20}, {"", 2, 0}},
      {{146, 179, 440, 20}, {"", 12, 0}}},
     {296, 123, 20, 20},
     {218, 60, 20, 20},
     {{164, 54, 404, 2}, {164, 117, 404, 2}},
     {{345, 60, 42, 20, 29053, 29055}, {}},
     1},
    {{{160, 80, 412, 102}, {160, 18, 412, 52}},
     {{{164, 83, 80, 20}, {"Assigned Daimy\xaa", 1, 19}},
      {{316, 109, 140, 40}, {"", 1, 0}},
      {{164, 20, 40, 20}, {"Gold", 1, 19}},
      {{242, 46, 80, 20}, {"", 2, 0}},
      {{410, 46, 80, 20}, {"", 2, 0}},
      {{146, 179, 440, 20}, {"", 12, 0}}},
     {296, 109, 20, 20},
     {218, 46, 20, 20},
     {{164, 40, 404, 2}, {164, 103, 404, 2}},
     {{345, 46, 42, 20, 29053, 29055}, {345, 157, 42, 20, 29053, 29055}},
     2},
};
constexpr std::int32_t kGoldIcon = 30121;
constexpr std::int32_t kCostMsg = 18552;
constexpr layout_rect kAttitudeBefore = {272, 153, 50, 26};
constexpr layout_rect kAttitudeAfter = {410, 153, 50, 26};
constexpr std::int32_t kAttitudePictures = 29369;
constexpr std::int32_t kAttitudeOverridden = 29375;

// The title page.
constexpr HentouLabel kTitleCaption = {{296, 3, 140, 20}, {"Appointed Title", 1, 19}};
constexpr HentouLabel kTitleName = {{296, 129, 140, 40}, {"", 1, 0}};
constexpr HentouLabel kTitleNote = {{146, 179, 440, 20}, {"", 12, 0}};
constexpr std::int32_t kTitleNoteMsg = 18570;
constexpr layout_rect kTitleFrame = {294, 25, 144, 148};
constexpr layout_rect kTitlePicture = {317, 28, 98, 98};
constexpr std::int32_t kTitlePictureFirst = 7049;

CGundan* HentouCorps() {
  CGameState* state = GetGameState();
  return state != nullptr ? state->GetPlayerGundan() : nullptr;
}

}  // namespace

// ---- gaikou_hentou_gold_page

gaikou_hentou_gold_page::gaikou_hentou_gold_page(widget* parent, gaikou_hentou_dlg* dialog,
                                                 std::int32_t kind)
    : widget(parent, gh::kPageX, gh::kPageY, gh::kPageWidth, gh::kPageHeight, 1),
      dialog_(dialog),
      kind_(kind) {}

void gaikou_hentou_gold_page::Initialize() {
  if (crest_ == nullptr) {
    const GoldPageLayout& layout = kGoldPages[kind_ == 1 ? 1 : 0];
    MakeDialogPart(this, {K::kFrame, {0, 0, gh::kPageWidth, gh::kPageHeight}, kHentouFrame});
    for (const layout_rect& frame : layout.frames)
      MakeDialogPart(this, {K::kFrame, frame, kHentouInnerFrame});
    for (std::size_t i = 0; i < labels_.size(); ++i)
      labels_[i] = CreateTextLabel(this, layout.labels[i].look, layout.labels[i].rect);
    for (std::int32_t i = 0; i < layout.arrowCount; ++i) {
      auto* arrow = new CAnimatedPictureWidget(this, layout.arrows[i]);
      arrow->SetPassEventsToParent(true);
    }
    crest_ = CreatePictureWidgetInRect(this, layout.crest, 0, true, kHentouCrest);
    CreatePictureWidgetInRect(this, layout.goldIcon, 0, true, kGoldIcon);
    for (const layout_rect& line : layout.lines)
      MakeDialogPart(this, {K::kLine, line, kHentouLine});
    if (kind_ == 1) {
      attitudes_[0] = CreatePictureWidgetInRect(this, kAttitudeBefore, 0, true, kAttitudePictures);
      attitudes_[1] = CreatePictureWidgetInRect(this, kAttitudeAfter, 0, true, kAttitudePictures);
    }
  }
  widget::Initialize();
  RefreshPage();
}

void gaikou_hentou_gold_page::RefreshPage() {
  if (crest_ == nullptr) return;
  const GoldPageLayout& layout = kGoldPages[kind_ == 1 ? 1 : 0];
  const CSeiryoku* clan = kind_ == 1 ? dialog_->GetSubjectClan() : dialog_->GetPlayerClan();
  const CBushou* lord = clan != nullptr ? clan->GetDaimyou() : nullptr;
  const layout_rect plate = {layout.crest.x, layout.crest.y, 140, 20};
  ShowBushouCrestAndName(plate, lord, crest_, labels_[kLordName]);
  const std::int32_t cost = GetPostCost(dialog_->GetPost());
  const std::int32_t gold = GetCourtGold(HentouCorps());
  labels_[kGold]->SetText(NumToText(gold));
  labels_[kGoldAfter]->SetText(NumToText(GetGoldAfterDonation(gold, cost)));
  labels_[kCost]->SetText(GetMsg(kCostMsg, cost));
  if (kind_ == 1 && clan != nullptr) {
    const std::int32_t before =
        kAttitudePictures + static_cast<std::int32_t>(GetAttitudeToPlayer(clan));
    attitudes_[0]->SetImage(before);
    attitudes_[1]->SetImage(clan->GetDiplomacyShort2() < 1 ? kAttitudeOverridden : before);
  }
}

// ---- gaikou_hentou_ninmei_page

gaikou_hentou_ninmei_page::gaikou_hentou_ninmei_page(widget* parent, gaikou_hentou_dlg* dialog)
    : widget(parent, gh::kPageX, gh::kPageY, gh::kPageWidth, gh::kPageHeight, 1), dialog_(dialog) {}

void gaikou_hentou_ninmei_page::Initialize() {
  if (name_ == nullptr) {
    MakeDialogPart(this, {K::kFrame, {0, 0, gh::kPageWidth, gh::kPageHeight}, kHentouFrame});
    CreateTextLabel(this, kTitleCaption.look, kTitleCaption.rect);
    name_ = CreateTextLabel(this, kTitleName.look, kTitleName.rect);
    CreateTextLabel(this, kTitleNote.look, kTitleNote.rect)->SetText(GetMsg(kTitleNoteMsg));
    MakeDialogPart(this, {K::kFrame, kTitleFrame, kHentouFrame});
    picture_ = CreatePictureWidgetInRect(this, kTitlePicture, 0, true, kTitlePictureFirst);
  }
  widget::Initialize();
  RefreshPage();
}

void gaikou_hentou_ninmei_page::RefreshPage() {
  const CTokusei* title = dialog_->GetPost();
  if (name_ == nullptr || title == nullptr) return;
  name_->SetText(title->GetName());
  picture_->SetImage(GetTokuseiIconId(title, false));
}

// ---- gaikou_hentou_dlg

gaikou_hentou_dlg::gaikou_hentou_dlg()
    : dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, true) {
  use_transitions = true;
  result = 0;
}

void gaikou_hentou_dlg::Setup(std::int32_t kind, CSeiryoku* subject, CBushou* messenger,
                              const CTokusei* post, bool noButtons) {
  kind_ = kind;
  subject_ = subject;
  messenger_ = messenger;
  post_ = post;
  noButtons_ = noButtons;
  player_ = GetPlayerSeiryoku();
}

void gaikou_hentou_dlg::Initialize() {
  if (main_ == nullptr) {
    GetSimPresentation().CloseHudPopups();
    const CSize screen = GetUiHost().GetScreenSize();
    main_ = new widget(this, (screen.cx - gh::kWidth) / 2, (screen.cy - gh::kHeight) / 2,
                       gh::kWidth, gh::kHeight, 1);
    main_->hit_options |= widget_hit::kViaChildren;
    for (const dialog_part& part : kHentouParts) MakeDialogPart(main_, part);
    for (std::size_t i = 0; i < kLabelCount; ++i) {
      layout_rect rect = kHentouLabels[i].rect;
      if (kind_ == 2 && i == kHeading) rect = kTitleHeadingRect;
      if (kind_ == 2 && i == kPostName) rect = kTitlePostNameRect;
      labels_[i] = CreateTextLabel(main_, kHentouLabels[i].look, rect);
    }
    labels_[kHeading]->SetText(kind_ == 2 ? gh::kTitleHeading : gh::kPostHeading);
    BuildButtons();
    for (std::size_t i = 0; i < kPictureCount; ++i) {
      const layout_rect& rect = kHentouPictures[i];
      if (i == kLeftFace || i == kRightFace)
        pictures_[i] = new styled_picture_widget(main_, -1, rect.x, rect.y, kHentouFaceStyle);
      else if (i == kSeparator)
        pictures_[i] =
            static_cast<picture_widget*>(MakeDialogPart(main_, {K::kLine, rect, kHentouLine}));
      else
        pictures_[i] = CreatePictureWidgetInRect(main_, rect, 0, true, kHentouCrest);
    }
    goldPages_[0] = new gaikou_hentou_gold_page(main_, this, 0);
    goldPages_[1] = new gaikou_hentou_gold_page(main_, this, 1);
    title_ = new gaikou_hentou_ninmei_page(main_, this);
  }
  dialog_base::Initialize();
  PlaceButtons();
  RefreshInfo();
  RefreshPortraits();
  ShowKindPage();
}

void gaikou_hentou_dlg::BuildButtons() {
  buttonBar_ = new widget(this, 0, 0, gh::kWidth, 430, widget_state::kInput);
  buttonBar_->hit_options |= widget_hit::kViaChildren;
  for (std::size_t i = 0; i < kButtonCount; ++i) {
    auto* button =
        new CCommandOptionWidget(buttonBar_, static_cast<std::int32_t>(i) * kHentouButtonStep, 0,
                                 kHentouButtonWidth, kHentouButtonHeight);
    button->CreateButton(kHentouButtonImages[i], true);
    button->SetItemIndex(static_cast<std::int32_t>(i));
    anim_image_button* inner = button->GetAnimInner();
    HitWholeButton(inner);
    inner->sig_enter.Connect([button](widget*) {
      if (button->IsButtonEnabled()) button->SetHover();
    });
    inner->sig_leave.Connect([button](widget*) {
      if (button->IsButtonEnabled() && !button->IsRunning()) button->ClearHover();
    });
    inner->sig_click.Connect([this, i](widget*) { OnAnswer(i == kAccept ? 1 : 0); });
    buttons_[i] = button;
  }
}

void gaikou_hentou_dlg::PlaceButtons() {
  const CSize screen = GetUiHost().GetScreenSize();
  buttonBar_->MoveTo((screen.cx - kHentouRowWidth) / 2, main_->y + kHentouRowY);
  buttonBar_->width = kHentouRowWidth;
  buttonBar_->height = kHentouButtonHeight;
  if (noButtons_) {
    for (CCommandOptionWidget* button : buttons_) DisableInnerButton(*button);
    return;
  }
  EnableInnerButton(*buttons_[kDecline]);
  if (CanAcceptCourtReply(kind_, HentouCorps(), post_))
    EnableInnerButton(*buttons_[kAccept]);
  else
    DisableInnerButton(*buttons_[kAccept]);
}

void gaikou_hentou_dlg::RefreshInfo() {
  std::string wrapped;
  WrapText(GetCourtReplyText(kind_, player_, subject_, messenger_, post_).c_str(), wrapped,
           kHentouWrapWidth, kHentouWrapSize);
  labels_[kMainText]->SetText(wrapped);
  labels_[kPostName]->SetText(post_ != nullptr ? post_->GetName() : "");
  ShowBushouCrestAndName(kLeftPlate, player_ != nullptr ? player_->GetDaimyou() : nullptr,
                         pictures_[kLeftCrest], labels_[kLeftName]);
  const bool messengerHasClan = messenger_ != nullptr && IsValidRecord(messenger_->GetSeiryoku());
  if (messengerHasClan) {
    ShowBushouCrestAndName(kRightPlate, messenger_, pictures_[kRightCrest], labels_[kRightName]);
  } else {
    labels_[kRightName]->SetText(messenger_ != nullptr ? messenger_->GetName() : "");
    pictures_[kRightCrest]->SetDisabled(true);
  }
}

void gaikou_hentou_dlg::RefreshPortraits() {
  if (!IsValidRecord(player_) || !IsValidRecord(messenger_)) return;
  if (const CBushou* lord = player_->GetDaimyou())
    pictures_[kLeftFace]->SetImage(lord->GetKaoPictureId(kHentouFaceSize));
  pictures_[kRightFace]->SetImage(messenger_->GetKaoPictureId(kHentouFaceSize));
}

widget* gaikou_hentou_dlg::GetPage(std::int32_t kind) const {
  if (kind == 0 || kind == 1) return goldPages_[static_cast<std::size_t>(kind)];
  return kind == 2 ? title_ : nullptr;
}

gaikou_hentou_gold_page* gaikou_hentou_dlg::GetGoldPage(std::int32_t kind) const {
  return kind == 0 || kind == 1 ? goldPages_[static_cast<std::size_t>(kind)] : nullptr;
}

void gaikou_hentou_dlg::ShowKindPage() {
  for (std::int32_t k = 0; k < 3; ++k) GetPage(k)->SetDisabled(true);
  if (widget* page = GetPage(kind_)) page->SetDisabled(false);
}

void gaikou_hentou_dlg::OnAnswer(std::int32_t answer) {
  if (IsClosing()) return;
  result = answer;
  Close();
}

int32_t gaikou_hentou_dlg::DoModal() {
  dialog_base::DoModal();
  return result;
}

std::int32_t RunGaikouHentouDlg(std::int32_t mode, CSeiryoku* subject, CBushou* messenger,
                                const CTokusei* post) {
  gaikou_hentou_dlg dialog;
  dialog.Setup(mode, subject, messenger, post, false);
  return RunModalDialog(dialog);
}
