// The negotiation reply dialog.
#include "game/screens/diplomacy/koushou_com_dlg.h"

#include <algorithm>
#include <string>

#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/gaikou_reply_rules.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_camera.h"
#include "game/map/view/map_projection.h"
#include "game/map/view/map_units.h"
#include "game/resource/text_format.h"
#include "game/resource/wrap_text.h"
#include "game/save/system_config.h"
#include "game/screens/command/panels/diplomacy/koushou_widgets.h"
#include "game/screens/data_list_seams.h"
#include "game/screens/dialogs/dialog_layout.h"
#include "game/screens/diplomacy/koushou_reply_pages.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/screen_layout.h"
#include "game/ui/shared/shinyou_panels.h"
#include "game/world/clans/rengou.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"

namespace kc = koushou_com;

namespace {

using K = dialog_part_kind;

constexpr std::int32_t kComFrameImage = 31368;
constexpr std::int32_t kComBackground = 29695;
constexpr dialog_part kComParts[] = {
    {K::kPicture, {0, 68, 768, 496}, kComBackground},
    {K::kFrame, {28, 80, 148, 124}, kComFrameImage},
    {K::kFrame, {479, 115, 127, 27}, kComFrameImage},
    {K::kFrame, {182, 149, 424, 50}, kComFrameImage},
    {K::kFrame, {182, 206, 578, 50}, kComFrameImage},
    {K::kFrame, {612, 80, 148, 124}, kComFrameImage},
};
struct ComLabel {
  layout_rect rect;
  label_record look;
};
constexpr ComLabel kComLabels[koushou_com_dlg::kLabelCount] = {
    {{514, 118, 30, 20}, {"", 2, 0}},  {{572, 118, 30, 20}, {"", 2, 0}},
    {{42, 158, 120, 42}, {"", 1, 0}},  {{626, 158, 120, 42}, {"", 1, 0}},
    {{194, 208, 554, 40}, {"", 2, 0}}, {{318, 164, 80, 20}, {"Objective", 1, 19}},
};
constexpr std::int32_t kComCrestImage = 28783;
constexpr std::int32_t kComFaceStyle = 11;
constexpr std::int32_t kComFaceSize = 2;
constexpr std::int32_t kComDefaultTitle = 29343;
struct ComPicture {
  layout_rect rect;
  std::int32_t image;
};
constexpr ComPicture kComPictures[koushou_com_dlg::kPictureCount] = {
    {{32, 158, 20, 20}, kComCrestImage},
    {{616, 158, 20, 20}, kComCrestImage},
    {{42, 84, 122, 72}, -1},
    {{626, 84, 122, 72}, -1},
    {{548, 118, 20, 20}, 30924},
    {{14, 257, 760, 2}, 30127},
    {{422, 161, 48, 26}, kComDefaultTitle},
};
constexpr layout_rect kComPlayerPlate = {32, 158, 140, 20};
constexpr layout_rect kComOtherPlate = {616, 158, 140, 20};
constexpr CPoint kComHintAt{484, 118};
constexpr button_record kComMapButton = {29408, 29409, 29410, 29411, 29411, "Confirm"};
constexpr layout_rect kComMapButtonRect = {525, 84, 72, 26};
// The first pictures of the answer buttons and of the return button.
constexpr std::int32_t kComButtonImages[koushou_com_dlg::kButtonCount] = {31175, 31143, 31031,
                                                                          31023};
constexpr std::int32_t kComReturnSound = 37;
constexpr std::int32_t kComWrapWidth = 554;
constexpr std::int32_t kComWrapSize = 18;
// The title picture of each kind; -1 keeps the one shown.
constexpr std::int32_t kComTitles[kGaikouReplyKindCount] = {
    29361, 29343, 29347, 29360, -1, -1, 29344, 29345, 29359, 29366, 29366, 29366, -1, -1};
// The camera's flight to the object in map view.
constexpr std::int32_t kComCameraMs = 500;
constexpr std::int32_t kComCameraLevel = 1;
constexpr std::int32_t kComOverviewLevel = 5;
// The HUD's parts the map view hides (the command menu and the event log).
constexpr std::uint32_t kComMapHudParts = 17;

CBushou* ComLord(const CSeiryoku* clan) { return clan != nullptr ? clan->GetDaimyou() : nullptr; }

CSeiryoku* FirstRengouMember(const CSeiryoku* clan) {
  const CRengou* coalition = clan != nullptr ? clan->GetRengou() : nullptr;
  if (coalition == nullptr || coalition->Members().empty()) return nullptr;
  return coalition->Members().front();
}

}  // namespace

// ---- koushou_map_panel

void koushou_map_panel::OnLButtonUp(const input_event&) {
  CMapObject* hovered = GetDataListSeams().GetMapHoveredObject();
  if (hovered == nullptr) return;
  if (hovered != picked_) GetUiHost().PlaySe(kc::kPickSound, 0, 0);
  picked_ = hovered;
}

void koushou_map_panel::OnRButtonUp(const input_event&) {
  if (!IsDialogCancelAllowed()) return;
  GetUiHost().PlaySe(kc::kReturnSound, 0, 0);
  owner_.LeaveMapView();
}

// ---- koushou_com_dlg

koushou_com_dlg::koushou_com_dlg()
    : CMapInputForwardingDlg<dialog_base>(0, 0, GetUiHost().GetScreenSize().cx,
                                          GetUiHost().GetScreenSize().cy, true) {
  use_transitions = true;
  result = 0;
}

koushou_com_dlg::~koushou_com_dlg() = default;

std::int32_t koushou_com_dlg::Setup(CSeiryoku* computer, CSeiryoku* player, std::int32_t kind,
                                    const CGaikouProposal* proposal, bool noticeOnly) {
  computer_ = computer;
  player_ = player;
  kind_ = kind;
  if (proposal != nullptr)
    proposal_ = *proposal;
  else
    proposal_.Clear();
  noticeOnly_ = noticeOnly || kind == 6;
  return kind_;
}

CSeiryoku* koushou_com_dlg::GetCounterpart() const {
  return GetReplyCounterpart(computer_, proposal_);
}

void koushou_com_dlg::Initialize() {
  if (main_ == nullptr) {
    GetSimPresentation().CloseHudPopups();
    const CSize screen = GetUiHost().GetScreenSize();
    main_ = new widget(this, (screen.cx - kc::kWidth) / 2, (screen.cy - kc::kHeight) / 2,
                       kc::kWidth, kc::kHeight, 1);
    main_->hit_options |= widget_hit::kViaChildren;
    for (const dialog_part& part : kComParts) MakeDialogPart(main_, part);
    for (std::size_t i = 0; i < kLabelCount; ++i)
      labels_[i] = CreateTextLabel(main_, kComLabels[i].look, kComLabels[i].rect);
    BuildButtons();
    mapButton_ = HitWholeButton(CreateImageButton3(main_, kComMapButton, kComMapButtonRect));
    mapButton_->sig_click.Connect([this](widget*) {
      EnterMapView(ComLord(GetCounterpart()) != nullptr ? GetCounterpart()->GetDaimyouLocation()
                                                        : nullptr);
    });
    for (std::size_t i = 0; i < kPictureCount; ++i) {
      const ComPicture& p = kComPictures[i];
      pictures_[i] = i == kPlayerFace || i == kOtherFace
                         ? new styled_picture_widget(main_, -1, p.rect.x, p.rect.y, kComFaceStyle)
                         : CreatePictureWidgetInRect(main_, p.rect, 0, true, p.image);
    }
    hint_ = new CShinyouHintIcon(main_, kComHintAt);
    BuildPages();
    mapPanel_ = std::make_unique<koushou_map_panel>(*this);
  }
  CMapInputForwardingDlg<dialog_base>::Initialize();
  RefreshAll();
}

void koushou_com_dlg::BuildButtons() {
  buttonRow_ = new widget(this, 0, 0, kc::kWidth, 430, widget_state::kInput);
  buttonRow_->hit_options |= widget_hit::kViaChildren;
  for (std::size_t i = 0; i < kButtonCount; ++i) {
    widget* parent = i == kReturn ? static_cast<widget*>(this) : buttonRow_;
    const std::int32_t x = i == kReturn ? 0 : static_cast<std::int32_t>(i) * kc::kButtonStep;
    auto* button = new CCommandOptionWidget(parent, x, 0, kc::kButtonWidth, kc::kButtonHeight);
    button->CreateButton(kComButtonImages[i], true);
    button->SetItemIndex(static_cast<std::int32_t>(i));
    anim_image_button* inner = button->GetAnimInner();
    HitWholeButton(inner);
    inner->sig_enter.Connect([button](widget*) { button->SetHover(); });
    inner->sig_leave.Connect([button](widget*) {
      if (!button->IsRunning()) button->ClearHover();
    });
    buttons_[i] = button;
  }
  buttons_[kAccept]->GetAnimInner()->sig_click.Connect([this](widget*) { OnAnswer(1); });
  buttons_[kRefuse]->GetAnimInner()->sig_click.Connect([this](widget*) { OnAnswer(0); });
  buttons_[kAcknowledge]->GetAnimInner()->sig_click.Connect([this](widget*) { OnAnswer(1); });
  buttons_[kReturn]->GetAnimInner()->click_sound = kComReturnSound;
  buttons_[kReturn]->GetAnimInner()->sig_click.Connect(
      [this](widget*) { returnRequested_ = true; });
  const CSize screen = GetUiHost().GetScreenSize();
  buttons_[kReturn]->MoveTo(screen.cx / 2 - kc::kButtonWidth / 2, BottomBarTop());
  buttons_[kReturn]->SetHidden(true);
  buttons_[kAccept]->SetHidden(noticeOnly_);
  buttons_[kRefuse]->SetHidden(noticeOnly_);
  buttons_[kAcknowledge]->SetHidden(!noticeOnly_);
  buttons_[kAccept]->MoveTo(0, 0);
  buttons_[kRefuse]->MoveTo(kc::kButtonStep, 0);
  buttons_[kAcknowledge]->MoveTo(0, 0);
}

void koushou_com_dlg::BuildPages() {
  kanyuu_ = new CHentouKanyuuWidget(main_, this);
  doumei_ = new koushou_doumei_page(main_, computer_);
  engumi_ = new koushou_engumi_page(main_, computer_);
  tieDoumei_ = new CKoushouDoumeiInfoWidget(main_, koushou_reply::kPageX, koushou_reply::kPageY,
                                            computer_, false);
  tieEngumi_ = new CKoushouEngumiInfoWidget(main_, koushou_reply::kPageX, koushou_reply::kPageY,
                                            computer_, false);
  tieJuuzoku_ = new CKoushouJuuzokuInfoWidget(main_, koushou_reply::kPageX, koushou_reply::kPageY,
                                              computer_, false);
  engun_ = new CHentouEngunWidget(main_, this, computer_);
  teisen_ = new koushou_teisen_page(main_, computer_);
  shinjuu_ = new koushou_shinjuu_page(main_, computer_);
  juuzoku_ = new koushou_juuzoku_page(main_, computer_);
  for (std::size_t p = 0; p < std::size_t(Page::kNone); ++p) GetPage(Page(p))->SetHidden(true);
}

widget* koushou_com_dlg::GetPage(Page page) const {
  switch (page) {
    case Page::kKanyuu:
      return kanyuu_;
    case Page::kDoumei:
      return doumei_;
    case Page::kEngumi:
      return engumi_;
    case Page::kTieDoumei:
      return tieDoumei_;
    case Page::kTieEngumi:
      return tieEngumi_;
    case Page::kTieJuuzoku:
      return tieJuuzoku_;
    case Page::kEngun:
      return engun_;
    case Page::kTeisen:
      return teisen_;
    case Page::kShinjuu:
      return shinjuu_;
    case Page::kJuuzoku:
      return juuzoku_;
    case Page::kNone:
      break;
  }
  return nullptr;
}

koushou_com_dlg::Page koushou_com_dlg::GetShownPage() const {
  for (std::size_t p = 0; p < std::size_t(Page::kNone); ++p) {
    const widget* page = GetPage(Page(p));
    if (page != nullptr && !page->HasState(widget_state::kHidden)) return Page(p);
  }
  return Page::kNone;
}

void koushou_com_dlg::Finalize() {
  if (mapView_) LeaveMapView();
  mapPanel_.reset();
  CMapInputForwardingDlg<dialog_base>::Finalize();
}

void koushou_com_dlg::Update() {
  if (returnRequested_) {
    LeaveMapView();
    return;
  }
  if (mapView_) GetDataListSeams().UpdateMapView();
  CMapInputForwardingDlg<dialog_base>::Update();
}

int32_t koushou_com_dlg::DoModal() {
  CMapInputForwardingDlg<dialog_base>::DoModal();
  return result;
}

void koushou_com_dlg::OnRButtonUp(const input_event& event) {
  if (mapView_ && mapPanel_ != nullptr) mapPanel_->OnRButtonUp(event);
}

void koushou_com_dlg::OnKeyDown(const input_event& event) {
  ForwardToMap(map_view_input::kKeyDown, event);
  widget::OnKeyDown(event);
}

void koushou_com_dlg::OnAnswer(std::int32_t answer) {
  if (mapView_ || IsClosing()) return;
  result = answer;
  Close();
}

void koushou_com_dlg::RefreshAll() {
  RefreshInfo();
  RefreshPortraits();
  ShowKindPage();
}

void koushou_com_dlg::RefreshInfo() {
  if (main_ == nullptr) return;
  const std::int32_t n = noticeOnly_ ? 1 : 2;
  const std::int32_t rowWidth = n * kc::kButtonStep - 4;
  const CSize screen = GetUiHost().GetScreenSize();
  buttonRow_->MoveTo((screen.cx - rowWidth) / 2, main_->y + kc::kButtonRowY);
  buttonRow_->width = rowWidth;
  buttonRow_->height = kc::kButtonHeight;
  if (kind_ == 6)
    DisableInnerButton(*buttons_[kRefuse]);
  else
    EnableInnerButton(*buttons_[kRefuse]);
  EnableInnerButton(*buttons_[kAccept]);
  std::string wrapped;
  WrapText(GetProposalText(kind_, computer_, player_, proposal_).c_str(), wrapped, kComWrapWidth,
           kComWrapSize);
  labels_[kText]->SetText(wrapped);
  CSeiryoku* counterpart = GetCounterpart();
  const std::int32_t f = GetFriendship(counterpart, player_);
  labels_[kFriendship]->SetText(NumToText(f));
  labels_[kFriendshipAfter]->SetText(NumToText(GetAgreementFriendship(f, kind_, proposal_.amount)));
  ShowBushouCrestAndName(kComPlayerPlate, ComLord(player_), pictures_[kPlayerCrest],
                         labels_[kPlayerName]);
  ShowBushouCrestAndName(kComOtherPlate, ComLord(counterpart), pictures_[kOtherCrest],
                         labels_[kOtherName]);
}

void koushou_com_dlg::RefreshPortraits() {
  CSeiryoku* counterpart = GetCounterpart();
  if (main_ == nullptr || !IsValidRecord(player_) || !IsValidRecord(counterpart)) return;
  if (const CBushou* lord = ComLord(player_))
    pictures_[kPlayerFace]->SetImage(lord->GetKaoPictureId(kComFaceSize));
  if (const CBushou* lord = ComLord(counterpart))
    pictures_[kOtherFace]->SetImage(lord->GetKaoPictureId(kComFaceSize));
}

void koushou_com_dlg::ShowKindPage() {
  if (main_ == nullptr || kind_ < 0 || kind_ >= kGaikouReplyKindCount) return;
  for (std::size_t p = 0; p < std::size_t(Page::kNone); ++p) GetPage(Page(p))->SetHidden(true);
  const std::int32_t title = kComTitles[kind_];
  if (title >= 0) pictures_[kTitle]->SetImage(title);
  Page shown = Page::kNone;
  switch (kind_) {
    case 0:
      engun_->SetTarget(proposal_.object);
      shown = Page::kEngun;
      break;
    case 1:
      doumei_->SetMonths(GetProposalTermMonths(proposal_));
      shown = Page::kDoumei;
      break;
    case 2:
      if (proposal_.bride != nullptr && proposal_.groom != nullptr) {
        const bool brideIsComputers = proposal_.bride->GetSeiryoku() == computer_;
        engumi_->SetOfficers(brideIsComputers ? proposal_.groom : proposal_.bride,
                             brideIsComputers ? proposal_.bride : proposal_.groom);
        shown = Page::kEngumi;
      }
      break;
    case 3:
      teisen_->SetClan(computer_);
      shown = Page::kTeisen;
      break;
    case 6:
      if (computer_ == nullptr || player_ == nullptr) break;
      if (computer_->GetDoumeiMonths(player_) > 0) {
        tieDoumei_->RefreshInfo();
        shown = Page::kTieDoumei;
      } else if (IsEngumi(computer_, player_)) {
        tieEngumi_->RefreshInfo();
        shown = Page::kTieEngumi;
      } else if (IsSuzerain(computer_, player_) || IsSuzerain(player_, computer_)) {
        tieJuuzoku_->RefreshInfo();
        shown = Page::kTieJuuzoku;
      }
      break;
    case 7:
      juuzoku_->SetClan(computer_);
      shown = Page::kJuuzoku;
      break;
    case 8:
      shinjuu_->SetClan(computer_);
      shown = Page::kShinjuu;
      break;
    case 9:
      kanyuu_->SetClans(player_, proposal_.thirdClan);
      shown = Page::kKanyuu;
      break;
    case 10:
    case 11:
      // Without a coalition of the computer clan the page shows what it held.
      if (CSeiryoku* leader = FirstRengouMember(computer_))
        kanyuu_->SetClans(leader, proposal_.thirdClan);
      shown = Page::kKanyuu;
      break;
    default:
      break;
  }
  if (widget* page = GetPage(shown)) page->SetHidden(false);
}

void koushou_com_dlg::SetHudForMap(bool show) {
  GetMainHud().SetPartsVisible(show, kComMapHudParts);
}

void koushou_com_dlg::EnterMapView(CMapObject* at) {
  if (mapView_) return;
  mapView_ = true;
  main_->SetHidden(true);
  buttonRow_->SetHidden(true);
  buttons_[kReturn]->SetHidden(false);
  RefreshAll();
  IDataListSeams& seams = GetDataListSeams();
  savedPanel_ = seams.GetMapActivePanel();
  seams.SetMapActivePanel(mapPanel_.get());
  SetHudForMap(false);
  CGameViewScreen* view = CGameViewScreen::Current();
  if (view == nullptr || at == nullptr) return;
  CMapCameraController& camera = view->GetActiveCamera();
  if (camera.GetZoomLevel() == kComOverviewLevel) return;
  const MapPoint p = at->GetPosition();
  const MapCell cell{p.x / kUnitPointsPerCell, p.y / kUnitPointsPerCell};
  CStageRoot* root = GetStageRoot();
  const Vector4 world = root != nullptr ? MapCellToWorld(root->Render(), cell) : Vector4{};
  camera.SetZoomOutLimit(true);
  camera.StopMove();
  camera.StartMoveToZoomLevelAt(kComCameraMs, kComCameraLevel, world);
}

void koushou_com_dlg::LeaveMapView() {
  returnRequested_ = false;
  if (!mapView_) return;
  mapView_ = false;
  main_->SetHidden(false);
  buttonRow_->SetHidden(false);
  buttons_[kReturn]->SetHidden(true);
  GetDataListSeams().SetMapActivePanel(savedPanel_);
  savedPanel_ = nullptr;
  if (CGameViewScreen* view = CGameViewScreen::Current())
    view->GetActiveCamera().SetZoomOutLimit(false);
  SetHudForMap(true);
  RefreshAll();
}

std::int32_t RunKoushouComDlg(CSeiryoku* computer, CSeiryoku* player, std::int32_t kind,
                              const CGaikouProposal* proposal, bool noticeOnly) {
  koushou_com_dlg dialog;
  dialog.Setup(computer, player, kind, proposal, noticeOnly);
  return RunModalDialog(dialog);
}
