// The diplomacy budget page: its layout tables, its refresh from the panel and its buttons.
#include "game/screens/command/panels/diplomacy/gaikou_yosan_page.h"

#include <algorithm>

#include "game/ai/diplomacy/attitude.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/gaikou_work.h"
#include "game/ai/diplomacy/vassal_absorption.h"
#include "game/command/diplomacy/gaikou_orders.h"
#include "game/command/officer_candidates.h"
#include "game/resource/text_format.h"
#include "game/screens/command/panels/diplomacy/gaikou_yosan_cmd_ctrl.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/view/info/info_page_gaikou.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/gauge_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/text/text_buffer_ring.h"

namespace ypg = gaikou_yosan_page;

namespace {

using K = dialog_part_kind;
// The frames and the three dividers, page-relative.
constexpr std::array<dialog_part, 10> kYosanPageParts = {{
    {K::kFrame, {290, 7, 178, 22}, 31368},
    {K::kFrame, {126, 121, 124, 114}, 29296},
    {K::kFrame, {128, 68, 324, 24}, 29074},
    {K::kFrame, {12, 42, 112, 24}, 29074},
    {K::kFrame, {12, 123, 100, 24}, 29074},
    {K::kFrame, {252, 173, 200, 44}, 29074},
    {K::kFrame, {252, 141, 200, 24}, 29074},
    {K::kPicture, {4, 238, 464, 2}},
    {K::kPicture, {4, 113, 464, 2}},
    {K::kPicture, {4, 32, 464, 2}},
}};

// The labels in CSelectGaikouYosanWidget::Label order: text (style, colour) and place.
constexpr std::array<PanelValueLabel, CSelectGaikouYosanWidget::kLabelCount> kYosanPageLabels = {{
    {{291, 8, 40, 20}, {"Cost", 1, 19}},
    {{397, 8, 70, 20}, {"", 2, 0}},
    {{22, 44, 80, 20}, {"Target Clan", 1, 19}},
    {{148, 42, 100, 20}, {"", 1, 0}},
    {{139, 70, 140, 20}, {"Projected Trust", 1, 19}},
    {{348, 70, 30, 20}, {"", 2, 0}},
    {{414, 70, 30, 20}, {"", 2, 0}},
    {{22, 125, 80, 20}, {"Assigned", 1, 19}},
    {{128, 193, 120, 40}, {"", 12, 0}},
    {{262, 143, 80, 20}, {"INT", 12, 19}},
    {{412, 143, 30, 20}, {"", 2, 0}},
    {{262, 175, 80, 20}, {"Planned Completion", 12, 19}},
    {{352, 195, 90, 20}, {"", 2, 0}},
}};

// A place and a start image. An image of -1 means RefreshInfo chooses the picture; the arrow's
// entry is also read again there, to bring its image back when an envoy is pending.
struct YosanPicture {
  layout_rect rect;
  std::int32_t image;
};
// The pictures in CSelectGaikouYosanWidget::Picture order (-1: filled at refresh).
constexpr std::array<YosanPicture, CSelectGaikouYosanWidget::kPictureCount> kYosanPagePictures = {{
    {{128, 42, 20, 20}, -1},
    {{128, 123, 120, 70}, -1},
    {{386, 70, 20, 20}, 30924},
    {{12, 68, 50, 26}, -1},
    {{184, 3, 48, 26}, -1},
    {{236, 3, 48, 26}, ypg::kReliefIcon},
    {{420, 38, 48, 26}, 29363},
}};
constexpr std::int32_t kYosanFaceStyle = 10;
constexpr std::int32_t kYosanFaceSize = 2;

// Describes one button of the page. The labelled flag selects the factory: CreateImageButton for
// the two with a caption in their record, CreateImageButton3 for the two whose caption is null.
struct YosanButton {
  button_record record;
  layout_rect rect;
  bool labelled;
  std::int32_t clickSound;
};
// The buttons in CSelectGaikouYosanWidget::Button order.
constexpr std::array<YosanButton, CSelectGaikouYosanWidget::kButtonCount> kYosanPageButtons = {{
    {{31052, 31064, 31076, 31088, 31088, "Appoint"}, {13, 154, 90, 28}, true, 35},
    {{31052, 31064, 31076, 31088, 31088, "Relieve"}, {13, 185, 90, 28}, true, 35},
    {{31035, 31036, 31037, 31038, 31038, nullptr}, {132, 246, 104, 48}, false, 35},
    {{31023, 31024, 31025, 31026, 31026, nullptr}, {240, 246, 104, 48}, false, 37},
}};
constexpr layout_rect kYosanGaugeRect = {128, 95, 324, 12};
// Serves both as the gauge's full range and as the trust level up to which the months of work are
// counted, so the bar and the completion text share one goal.
constexpr std::int32_t kYosanTrustLimit = 100;
constexpr const char* kYosanPerMonth = "/month";
constexpr const char* kYosanMonthsLater = " months later";
constexpr std::int32_t kYosanPanelFrameKind = 12;

// The relation icon of the player P toward the clan T (-1 none).
std::int32_t YosanRelationIcon(const CSeiryoku& player, const CSeiryoku& clan) {
  // The first match wins, so the order ranks the relations: marriage, vassalage in either
  // direction, alliance, truce. A clan with 12 months of alliance and 3 of truce left shows the
  // alliance icon.
  if (IsEngumi(&player, &clan)) return gaikou_pages::kMarriageIcon;
  if (IsSuzerain(&player, &clan) || IsSuzerain(&clan, &player)) return gaikou_pages::kVassalageIcon;
  if (player.GetDoumeiMonths(&clan) > 0) return gaikou_pages::kAllianceIcon;
  if (player.GetTeisenMonths(&clan) > 0) return gaikou_pages::kTruceIcon;
  return -1;
}

}  // namespace

// A negative count means there is no completion to show and gives a dash. Other counts are limited
// to 1..kMaxShownMonths, so 0 reads "1 months later" and 7 reads "7 months later".
const char* GaikouYosanMonthsText(std::int32_t months) {
  if (months < 0) return "-";
  return ScratchPrintf("%d%s", std::clamp(months, 1, ypg::kMaxShownMonths), kYosanMonthsLater);
}

CSelectGaikouYosanWidget::CSelectGaikouYosanWidget(widget* parent,
                                                   CStrategyGaikouYosanCmdCtrl* panel,
                                                   std::int32_t x, std::int32_t y)
    : CStrategyWizardPage(parent, x, y, ypg::kWidth, ypg::kHeight), panel_(panel) {}

// The button handlers capture this page, so they are disconnected before it goes; a signal raised
// later during the teardown would otherwise call into a destroyed page. Null entries are skipped.
CSelectGaikouYosanWidget::~CSelectGaikouYosanWidget() {
  for (image_button* button : buttons_) {
    if (button == nullptr) continue;
    button->sig_click.DisconnectAll();
    button->sig_enter.DisconnectAll();
    button->sig_leave.DisconnectAll();
  }
}

// Creates all widgets first and fills them afterwards. Both refreshes write to labels, pictures,
// the gauge and buttons without null checks, so they must stay behind the last creation loop. The
// panel's command must already hold the picked target.
void CSelectGaikouYosanWidget::Initialize() {
  CStrategyWizardPage::Initialize();
  CreatePanelFrame(this, kYosanPanelFrameKind, 0, 0, ypg::kWidth, ypg::kHeight, nullptr);
  BuildPanelParts(this, kYosanPageParts);
  // The table index is also the Label value, so the table and the enum have to keep the same
  // order. The same holds for the pictures and the buttons below.
  for (std::size_t i = 0; i < kLabelCount; ++i)
    labels_[i] = BuildPanelValue(this, kYosanPageLabels[i]);
  gauge_ = new gauge_widget(this, kYosanGaugeRect, 0, kYosanTrustLimit, 0);
  gauge_->Initialize();
  for (std::size_t i = 0; i < kPictureCount; ++i) {
    const YosanPicture& p = kYosanPagePictures[i];
    // Only the face needs the styled widget, which takes no size from the table; the other
    // pictures get the full rectangle.
    pictures_[i] = i == kFace
                       ? new styled_picture_widget(this, -1, p.rect.x, p.rect.y, kYosanFaceStyle)
                       : new picture_widget(this, p.image, p.rect.x, p.rect.y, p.rect.width,
                                            p.rect.height, nullptr);
  }
  for (std::int32_t i = 0; i < kButtonCount; ++i) {
    const YosanButton& b = kYosanPageButtons[static_cast<std::size_t>(i)];
    image_button* button = HitWholeButton(b.labelled ? CreateImageButton(this, b.record, b.rect)
                                                     : CreateImageButton3(this, b.record, b.rect));
    button->user_value = i;
    button->click_sound = b.clickSound;
    // The index is captured by value, so each handler keeps its own button number after the loop
    // has moved on.
    button->sig_click.Connect([this, i](widget*) { OnButtonClick(i); });
    // Hover texts exist for these two buttons only; OnButtonEnter uses their numbers as indexes
    // into the hover tables.
    if (i == kAppoint || i == kRelieve) {
      button->sig_enter.Connect([this, i](widget*) { OnButtonEnter(i); });
      button->sig_leave.Connect([this, i](widget*) { OnButtonLeave(i); });
    }
    buttons_[static_cast<std::size_t>(i)] = button;
  }
  RefreshInfo();
  RefreshButtons();
  panel_->SetGuideText(PanelMsg(ypg::kRestGuide));
}

// Shows the pending envoy and not the standing one, so the page previews the choice before it is
// confirmed. Each record that is no longer valid is turned into null first, and the sections below
// then blank what depends on it.
void CSelectGaikouYosanWidget::RefreshInfo() {
  const CGaikouYosanCommand& command = panel_->Command();
  const CMapObject* target = command.GetTarget();
  CSeiryoku* clan = IsActiveMapObject(target) ? command.GetTargetClan() : nullptr;
  if (!IsValidRecord(clan)) clan = nullptr;
  CSeiryoku* player = GetPlayerSeiryoku();
  if (!IsValidRecord(player)) player = nullptr;
  CBushou* agent = command.GetPendingAgent();
  if (!IsValidRecord(agent)) agent = nullptr;

  if (clan != nullptr) {
    SetLabel(kClanName, clan->GetName());
    ShowPicture(kCrest, clan->GetKamonPictureId(0));
    const auto attitude = static_cast<std::int32_t>(GetAttitudeToPlayer(clan));
    // The attitude icons are consecutive, so the attitude value is added to the first icon's
    // number: an attitude of 2 shows the third icon.
    ShowPicture(kAttitude, gaikou_pages::kFirstAttitudeIcon + attitude);
    ShowPicture(kRelation, player != nullptr ? YosanRelationIcon(*player, *clan) : -1);
    ShowPicture(kCooperation,
                player != nullptr && clan->GetEngunMonths(player) > 0 ? ypg::kReliefIcon : -1);
    ShowPicture(kCoalition, clan->GetRengou() != nullptr ? GetRengouMarkId(clan) : -1);
  } else {
    SetLabel(kClanName, "");
    for (const Picture p : {kCrest, kAttitude, kRelation, kCooperation, kCoalition})
      ShowPicture(p, -1);
  }

  if (agent != nullptr) {
    SetLabel(kAgentName, agent->GetNameTwoLines());
    SetLabel(kIntellect, NumToText(agent->GetChiryaku()));
    // The amount is the fixed monthly cost, the same whichever officer is chosen; without a
    // pending envoy it is shown as 0.
    SetLabel(kCost, ScratchPrintf("%d%s", panel_->GetMonthlyCost(), kYosanPerMonth));
    ShowPicture(kFace, agent->GetKaoPictureId(kYosanFaceSize));
    ShowPicture(kArrow, kYosanPagePictures[kArrow].image);
  } else {
    SetLabel(kAgentName, "");
    SetLabel(kIntellect, "");
    SetLabel(kCost, ScratchPrintf("%d%s", 0, kYosanPerMonth));
    ShowPicture(kFace, -1);
    ShowPicture(kArrow, -1);
  }

  gauge_->range = kYosanTrustLimit;
  if (clan != nullptr && player != nullptr) {
    const std::int32_t trust = GetFriendship(clan, player);
    SetLabel(kTrustNow, NumToText(trust));
    // The gauge takes the present trust in value4 and the projected trust in value3. With a trust
    // of 40 and a projection of 55 they hold 40 and 55; with no envoy value3 is 0.
    gauge_->value4 = trust;
    if (agent != nullptr) {
      const auto attitude = static_cast<std::int32_t>(GetAttitudeToPlayer(clan));
      // The same calculation, with the same arguments, that OpenOfficerList sorts by, so the
      // number shown here agrees with the officer's place in that list.
      const std::int32_t after = CalcFriendshipAfterWork(clan, player, agent, attitude, true);
      gauge_->value3 = after;
      SetLabel(kTrustAfter, NumToText(after));
      SetLabel(kMonths,
               GaikouYosanMonthsText(CalcGaikouWorkMonths(clan, player, agent, kYosanTrustLimit)));
    } else {
      gauge_->value3 = 0;
      SetLabel(kTrustAfter, "");
      SetLabel(kMonths, "");
    }
  } else {
    gauge_->value4 = 0;
    gauge_->value3 = 0;
    SetLabel(kTrustNow, "");
    SetLabel(kTrustAfter, "");
  }
  // The range and values were written straight into the gauge's fields, so its layout is run once
  // after the last of them.
  gauge_->Layout();
  // Confirming is possible only when the choice differs from what already runs: a new envoy, a
  // replacement or a relief. Choosing the standing envoy again disables the button.
  buttons_[kConfirm]->SetEnabled(command.GetPendingAgent() != command.GetStandingAgent());
}

// Sets the two envoy buttons from the present state. If the target is no longer active it returns
// early and both keep the state they had.
void CSelectGaikouYosanWidget::RefreshButtons() {
  const CGaikouYosanCommand& command = panel_->Command();
  const CMapObject* target = command.GetTarget();
  if (!IsActiveMapObject(target)) return;
  const CSeiryoku* clan = command.GetTargetClan();
  const CMeireiGaikouYosan* order = FindBudgetOrder(clan);
  const bool hasEnvoy = order != nullptr && IsValidRecord(order->GetLeader());
  // An envoy already serving the clan is enough even when no officer is idle, because
  // OpenOfficerList adds him to the list.
  buttons_[kAppoint]->SetEnabled(ClanHasIdleOfficer(GetPlayerSeiryoku()) || hasEnvoy);
  // Follows the pending envoy, so the button goes dark as soon as the relief is chosen, before it
  // is confirmed.
  buttons_[kRelieve]->SetEnabled(IsValidRecord(command.GetPendingAgent()));
}

// Takes back the open choice but leaves the page on screen. Both callers follow it with the
// panel's Confirm, which closes the page.
void CSelectGaikouYosanWidget::Cancel() {
  if (panel_->GetTarget() != nullptr) panel_->RevertPendingCost();
  panel_->UpdateBudgetBar();
}

// Passes the click to the panel and then updates the bar. An unknown number leaves at once without
// that update.
void CSelectGaikouYosanWidget::OnButtonClick(std::int32_t button) {
  switch (button) {
    case kAppoint:
      panel_->OpenOfficerList();
      RefreshButtons();
      RefreshInfo();
      break;
    case kRelieve:
      // The panel refreshes the page itself only when the command accepts the relief; refreshing
      // again here covers a refusal as well.
      panel_->SetPendingOfficer(nullptr);
      RefreshButtons();
      RefreshInfo();
      break;
    case kConfirm:
      // This retires the page whose handler is running. The statements after the switch still work
      // because a retired page is hidden at first and destroyed only at a later update.
      panel_->Confirm();
      break;
    case kCancel:
      Cancel();
      panel_->Confirm();
      break;
    default:
      return;
  }
  panel_->UpdateBudgetBar();
}

// Picks the text by whether the button can be used at this moment, so a disabled button gets its
// own message. The button number indexes buttons_ and both hover tables alike, so those tables
// must follow the Button order.
void CSelectGaikouYosanWidget::OnButtonEnter(std::int32_t button) {
  if (button != kAppoint && button != kRelieve) return;
  const auto i = static_cast<std::size_t>(button);
  const bool enabled = buttons_[i]->IsEnabled();
  panel_->SetGuideText(PanelMsg(enabled ? ypg::kEnabledHover[i] : ypg::kDisabledHover[i]));
}

void CSelectGaikouYosanWidget::OnButtonLeave(std::int32_t button) {
  if (button != kAppoint && button != kRelieve) return;
  panel_->SetGuideText(PanelMsg(ypg::kRestGuide));
}

const char* CSelectGaikouYosanWidget::LabelText(Label label) const {
  return PanelLabelText(labels_[label]);
}

void CSelectGaikouYosanWidget::SetLabel(Label label, const char* text) {
  labels_[label]->SetText(text);
}

// A negative image hides the widget and leaves its last image in place, while 0 counts as a real
// image. The hidden state is written on both paths, so a picture hidden earlier comes back when it
// gets an image.
void CSelectGaikouYosanWidget::ShowPicture(Picture picture, std::int32_t image) {
  picture_widget* p = pictures_[picture];
  if (image >= 0) p->SetImage(image);
  p->SetHidden(image < 0);
}
