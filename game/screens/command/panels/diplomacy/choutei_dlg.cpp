// The court page and its three tab widgets: their layout tables, their refresh from the
// panel's choices and their buttons.
#include "game/screens/command/panels/diplomacy/choutei_dlg.h"

#include <algorithm>

#include "game/ai/diplomacy/gaikou_work.h"
#include "game/command/command_corps.h"
#include "game/command/diplomacy/choutei_command.h"
#include "game/core/param_table.h"
#include "game/resource/text_format.h"
#include "game/resource/text_tables.h"
#include "game/resource/wrap_text.h"
#include "game/screens/command/hud_actions.h"
#include "game/screens/command/panels/diplomacy/choutei_cmd_ctrl.h"
#include "game/screens/command/panels/diplomacy/gaikou_yosan_page.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/gauge_widgets.h"
#include "game/ui/controls/group_button.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/screen_layout.h"
#include "game/ui/shared/shinyou_panels.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/orders/meirei.h"
#include "game/world/turn/game_state.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/text/text_buffer_ring.h"

namespace cpg = choutei_page;

namespace {

using K = dialog_part_kind;
constexpr std::int32_t kChouteiFrameImage = 31368;
constexpr std::int32_t kChouteiFaceImage = 7049;
constexpr std::int32_t kChouteiFaceStyle = 11;
constexpr std::int32_t kChouteiFaceSize = 2;
constexpr std::int32_t kChouteiArrowImage = 30924;
constexpr std::int32_t kChouteiSeparatorImage = 30127;
constexpr std::int32_t kChouteiRankImage = 29817;
constexpr std::int32_t kChouteiWrapSize = 16;
constexpr std::int32_t kChouteiRankWrap = 120;
// The court page's rest guide text and the tab widgets' descriptions.
constexpr std::int32_t kChouteiMsgCourt = 18506;
// The diplomacy, request and nomination texts are the resting descriptions written by RefreshInfo.
// Appoint, relieve and cannot-relieve replace the envoy widget's text while the pointer is on one
// of its buttons.
constexpr std::int32_t kChouteiMsgDiplomacy = 18515;
constexpr std::int32_t kChouteiMsgAppoint = 18516;
constexpr std::int32_t kChouteiMsgRelieve = 18517;
constexpr std::int32_t kChouteiMsgCannotRelieve = 18518;
constexpr std::int32_t kChouteiMsgRequest = 18520;
constexpr std::int32_t kChouteiMsgNomination = 18522;
constexpr const char* kChouteiPerMonth = "/month";

// ---- the court page (placed: the layout's table moved by the page origin, x + 10, y - 68)

constexpr std::array<dialog_part, 3> kCourtPageFrames = {{
    {K::kFrame, {28, 12, 148, 144}, kChouteiFrameImage},
    {K::kFrame, {357, 12, 251, 54}, kChouteiFrameImage},
    {K::kFrame, {612, 12, 148, 144}, kChouteiFrameImage},
}};
// In CStrategyChouteiDlg::Label order.
constexpr std::array<PanelValueLabel, CStrategyChouteiDlg::kLabelCount> kCourtPageLabels = {{
    {{516, 16, 30, 20}, {"", 2, 0}},
    {{574, 16, 30, 20}, {"", 2, 0}},
    {{42, 90, 120, 20}, {"", 1, 0}},
    {{626, 90, 120, 20}, {"", 12, 0}},
    {{361, 43, 147, 20}, {"Estimated Arrival", 1, 19}},
    {{564, 42, 40, 20}, {"", 2, 0}},
}};
// In CStrategyChouteiDlg::Picture order (the faces are styled pictures at the corner).
constexpr std::array<layout_rect, CStrategyChouteiDlg::kPictureCount> kCourtPagePictures = {{
    {33, 90, 20, 20},
    {42, 16, 122, 72},
    {626, 16, 122, 72},
    {550, 16, 20, 20},
    {14, 161, 760, 2},
}};
// A starting image for a picture that is created hidden. RefreshSummary passes the clan's own
// crest id to ShowCrestAndText before it shows the picture.
constexpr std::int32_t kCourtCrestImage = 28783;
// The clan's crest and name are laid out together in this box.
constexpr layout_rect kCourtClanPlate = {33, 90, 140, 20};
constexpr std::int32_t kCourtClanWrap = 140;
constexpr layout_rect kCourtInfoIcon = {486, 20, 22, 13};

// The tab buttons: the six state images of each, at their places in one row.
struct CourtTabButton {
  // The table carries no label: BuildTabButtons copies the record and fills in the label from
  // GetCourtTabLabel for each tab.
  button_record_ex images;
  layout_rect rect;
};
constexpr std::array<CourtTabButton, cpg::kTabCount> kCourtTabButtons = {{
    {{31252, 31255, 31258, 31261, 31267, 31264}, {207, 112, 124, 28}},
    {{31234, 31237, 31240, 31243, 31249, 31246}, {331, 112, 124, 28}},
    {{31270, 31273, 31276, 31279, 31285, 31282}, {455, 112, 124, 28}},
}};
// Spans the three buttons above exactly: they start at 207, 331 and 455 and are 124 wide, so the
// row ends at 579 = 207 + 372. If a button moves or changes width, this box has to follow.
constexpr layout_rect kCourtTabRow = {207, 112, 372, 28};

// The messages a disabled tab explains itself with, by state 1..3 (-1: none).
constexpr std::array<std::array<std::int32_t, 3>, cpg::kTabCount> kCourtTabHelp = {{
    {18507, 18508, -1},
    {18509, 18510, 18511},
    {18512, 18513, 18514},
}};

// ---- the envoy widget

constexpr std::array<dialog_part, 6> kKousakuFrames = {{
    {K::kFrame,
     {0, 0, CChouteiKousakuWidget::kWidth, CChouteiKousakuWidget::kHeight},
     kChouteiFrameImage},
    {K::kFrame, {178, 19, 148, 121}, kChouteiFrameImage},
    {K::kFrame, {178, 144, 148, 24}, kChouteiFrameImage},
    {K::kFrame, {346, 19, 284, 56}, kChouteiFrameImage},
    {K::kFrame, {346, 80, 284, 24}, kChouteiFrameImage},
    {K::kFrame, {346, 124, 284, 44}, kChouteiFrameImage},
}};
constexpr std::array<dialog_part, 2> kKousakuPictures = {{
    {K::kPicture, {357, 52, 20, 20}, 30121},
    {K::kPicture, {350, 46, 276, 2}, kChouteiSeparatorImage},
}};
// Kept out of the picture table above because RefreshInfo shows and hides it. It stands between
// the trust now (ends at x 556) and the trust after a month (starts at x 592).
constexpr layout_rect kKousakuArrow = {564, 82, 20, 20};
constexpr CPoint kKousakuFace{192, 23};
// In CChouteiKousakuWidget::Label order.
constexpr std::array<PanelValueLabel, CChouteiKousakuWidget::kLabelCount> kKousakuLabels = {{
    {{84, 7, 80, 20}, {"Assigned", 1, 19}},
    {{192, 97, 120, 40}, {"", 12, 0}},
    {{192, 146, 40, 20}, {"INT", 1, 19}},
    {{282, 146, 30, 20}, {"", 2, 0}},
    {{357, 24, 40, 20}, {"Cost:", 1, 19}},
    {{564, 24, 60, 20}, {"", 2, 0}},
    {{377, 52, 40, 20}, {"Gold", 1, 19}},
    {{534, 52, 90, 20}, {"", 2, 0}},
    {{357, 82, 80, 20}, {"Trust", 1, 19}},
    {{526, 82, 30, 20}, {"", 2, 0}},
    {{592, 82, 30, 20}, {"", 2, 0}},
    {{357, 126, 80, 20}, {"Planned Completion", 1, 19}},
    {{532, 146, 80, 20}, {"", 2, 0}},
    {{147, 180, 440, 20}, {"", 12, 0}},
}};
// The index in this table becomes the id that OnClick and OnEnter compare with kAppoint, and it
// also picks the rectangle from the table below. The two tables and the button enum have to keep
// the same order.
constexpr std::array<button_record, 2> kKousakuButtons = {{
    {31052, 31064, 31076, 31088, 31088, "Appoint"},
    {31052, 31064, 31076, 31088, 31088, "Relieve"},
}};
constexpr std::array<layout_rect, 2> kKousakuButtonRects = {{{84, 110, 90, 28}, {84, 141, 90, 28}}};
constexpr layout_rect kKousakuGauge = {346, 107, 284, 12};

// ---- the request and nomination widgets

constexpr button_record_ex kSelectButton = {31288, 31291, 31294, 31297, 31303, 31300, "Select"};

constexpr std::array<dialog_part, 2> kKanniFrames = {{
    {K::kFrame,
     {0, 0, CChouteiKanniWidget::kWidth, CChouteiKanniWidget::kHeight},
     kChouteiFrameImage},
    {K::kFrame, {294, 25, 144, 150}, kChouteiFrameImage},
}};
// In CChouteiKanniWidget::Label order.
constexpr std::array<PanelValueLabel, CChouteiKanniWidget::kLabelCount> kKanniLabels = {{
    {{296, 3, 80, 20}, {"Petitioned Post", 1, 19}},
    {{316, 131, 100, 20}, {"", 12, 0}},
    {{46, 223, 640, 20}, {"", 12, 0}},
}};
constexpr layout_rect kKanniSelect = {341, 183, 50, 24};
// The picture, rank name and select button share the frame's centre line: 294 + 144/2, 317 + 98/2,
// 316 + 100/2 and 341 + 50/2 all give x 366. Moving the frame means moving all of them.
constexpr layout_rect kKanniRankPicture = {317, 28, 98, 98};

constexpr std::array<dialog_part, 3> kSuikyoFrames = {{
    {K::kFrame,
     {0, 0, CChouteiSuikyoWidget::kWidth, CChouteiSuikyoWidget::kHeight},
     kChouteiFrameImage},
    {K::kFrame, {442, 25, 144, 150}, kChouteiFrameImage},
    {K::kFrame, {146, 25, 144, 150}, kChouteiFrameImage},
}};
// In CChouteiSuikyoWidget::Label order.
constexpr std::array<PanelValueLabel, CChouteiSuikyoWidget::kLabelCount> kSuikyoLabels = {{
    {{444, 3, 80, 20}, {"Petitioned Post", 1, 19}},
    {{148, 3, 80, 20}, {"Recommend", 1, 19}},
    {{454, 131, 120, 20}, {"", 12, 0}},
    {{216, 131, 120, 20}, {"", 1, 0}},
    {{46, 223, 640, 20}, {"", 12, 0}},
}};
// In CChouteiSuikyoWidget::Button order.
constexpr std::array<layout_rect, 2> kSuikyoSelects = {{{489, 183, 50, 24}, {193, 183, 50, 24}}};
// Centred like the request widget, here once for each frame: the rank's parts on x 514 (442 +
// 144/2 = 465 + 98/2), the nominee's button and plate on x 218 (146 + 144/2 = 193 + 50/2 = 148 +
// 140/2).
constexpr layout_rect kSuikyoRankPicture = {465, 28, 98, 98};
constexpr CPoint kSuikyoFace{157, 41};
constexpr layout_rect kSuikyoCrest = {148, 131, 20, 20};
// The nominee's crest and name are laid out together in this box.
constexpr layout_rect kSuikyoNomineePlate = {148, 131, 140, 20};

picture_widget* ChouteiPicture(widget* parent, const layout_rect& rect, std::int32_t image) {
  return CreatePictureWidgetInRect(parent, rect, 0, true, image);
}

// Starts hidden because the image given here belongs to no officer; ShowChouteiFace shows the
// picture once a refresh has an officer for it.
picture_widget* ChouteiFace(widget* parent, CPoint at) {
  auto* face = new styled_picture_widget(parent, kChouteiFaceImage, at.x, at.y, kChouteiFaceStyle);
  face->SetHidden(true);
  return face;
}

// The officer's face in the picture, hidden without him.
void ShowChouteiFace(picture_widget* face, const CBushou* officer) {
  // Without an officer the previous face stays loaded in the picture, so hiding it is what takes
  // it off the screen. Callers turn an invalid record into null first, as null is the one case
  // tested here.
  if (officer != nullptr) face->SetImage(officer->GetKaoPictureId(kChouteiFaceSize));
  face->SetHidden(officer == nullptr);
}

// The rank's icon and name, or nothing.
void ShowChouteiRank(picture_widget* picture, framed_text_widget* name, const CTokusei* rank) {
  // The icon and the name change together, so a dropped rank leaves neither behind. As with the
  // faces, callers pass null for an invalid record.
  if (rank != nullptr) picture->SetImage(GetTokuseiIconId(rank, false));
  picture->SetHidden(rank == nullptr);
  name->SetText(rank != nullptr
                    ? WrapTextToScratch(rank->GetName(), kChouteiRankWrap, kChouteiWrapSize)
                    : "");
}

// Entry i of the table becomes labels[i], so each table must be in the order of its widget's Label
// enum. The shared N makes a label array of another length than its table a compile error.
template <std::size_t N>
void BuildChouteiLabels(widget* parent, const std::array<PanelValueLabel, N>& table,
                        std::array<framed_text_widget*, N>& labels) {
  for (std::size_t i = 0; i < N; ++i) labels[i] = BuildPanelValue(parent, table[i]);
}

}  // namespace

// Reads the three tab states and pairs each with the message that explains it. State 0 is an open
// tab, as BuildTabButtons takes it, and it gets no message.
ChouteiTabStates CollectChouteiTabStates() {
  ChouteiTabStates states;
  states.state = {GetChouteiDiplomacyState(), GetChouteiRequestState(),
                  GetChouteiNominationState()};
  for (std::size_t tab = 0; tab < states.state.size(); ++tab) {
    const std::int32_t state = states.state[tab];
    // State 1 is the first entry of the tab's row. The request tab (1) in state 2 gives
    // kCourtTabHelp[1][1] = 18510; the envoy tab in state 3 gives -1, as does any state outside 1
    // to 3.
    states.helpMsg[tab] =
        state >= 1 && state <= 3 ? kCourtTabHelp[tab][static_cast<std::size_t>(state - 1)] : -1;
  }
  return states;
}

// Days from the place of the clan's lord to the court's base, held between kMinTravelDays and
// kMaxTravelDays.
std::int32_t ChouteiTravelDays(const CSeiryoku* clan) {
  const CMapObject* from = clan != nullptr ? clan->GetDaimyouLocation() : nullptr;
  const CKyoten* court = GetKyoten(cpg::kCourtBase);
  // Has to come before the positions are read. A null clan, a lord without an active place on the
  // map or an invalid court base counts as the shortest journey.
  if (!IsActiveMapObject(from) || !IsValidRecord(court)) return cpg::kMinTravelDays;
  return std::clamp(CalcTravelTimeScaled(from->GetPosition(), court->GetPosition(),
                                         GetParam(ParamId::GAIKOU_H07_KOUSHOU_SPEED)),
                    cpg::kMinTravelDays, cpg::kMaxTravelDays);
}

// ---- CChouteiTabWidget

CChouteiTabWidget::CChouteiTabWidget(CStrategyChouteiDlg* page, std::int32_t w, std::int32_t h)
    : widget(page, cpg::kTabWidgetAt.x, cpg::kTabWidgetAt.y, w, h, widget_state::kInput),
      page_(page) {
  hit_options |= widget_hit::kViaChildren;
}

CChouteiTabWidget::~CChouteiTabWidget() {
  for (image_button* button : buttons_) {
    // The number of buttons differs by tab: the request tab fills slot 0 alone, so empty slots are
    // passed over.
    if (button == nullptr) continue;
    // The handlers connected in AddButton capture this widget. Cutting them here keeps a button
    // that signals during teardown from calling into a half-destroyed tab.
    button->sig_click.DisconnectAll();
    button->sig_enter.DisconnectAll();
    button->sig_leave.DisconnectAll();
  }
}

// Null for an index out of range. The RefreshButtons methods use the result without a test, so
// they must not run before Initialize has added the buttons.
image_button* CChouteiTabWidget::GetButton(std::int32_t i) const {
  return i >= 0 && i < static_cast<std::int32_t>(buttons_.size())
             ? buttons_[static_cast<std::size_t>(i)]
             : nullptr;
}

// Wires a button to the tab under one number: i is its slot, its user_value and the argument its
// click and enter handlers pass on. It must lie inside buttons_, as the store below does no range
// check.
image_button* CChouteiTabWidget::AddButton(image_button* button, std::int32_t i) {
  HitWholeButton(button);
  button->user_value = i;
  button->sig_click.Connect([this, i](widget*) { OnClick(i); });
  button->sig_enter.Connect([this, i](widget*) { OnEnter(i); });
  // Refreshing the whole widget puts the resting description back over whatever text OnEnter
  // wrote.
  button->sig_leave.Connect([this](widget*) { RefreshInfo(); });
  buttons_[static_cast<std::size_t>(i)] = button;
  return button;
}

CStrategyChouteiCmdCtrl* CChouteiTabWidget::Panel() const { return page_->GetPanel(); }

// ---- CChouteiKousakuWidget

CChouteiKousakuWidget::CChouteiKousakuWidget(CStrategyChouteiDlg* page)
    : CChouteiTabWidget(page, kWidth, kHeight) {}

void CChouteiKousakuWidget::Initialize() {
  BuildPanelParts(this, kKousakuFrames);
  for (std::size_t i = 0; i < kKousakuButtons.size(); ++i)
    AddButton(CreateImageButton(this, kKousakuButtons[i], kKousakuButtonRects[i]),
              static_cast<std::int32_t>(i));
  // RefreshInfo supplies the two values: value4 is the clan's trust now, value3 the forecast after
  // a month's work.
  gauge_ = new gauge_widget(this, kKousakuGauge, 0, cpg::kTrustLimit, 0);
  gauge_->Initialize();
  BuildChouteiLabels(this, kKousakuLabels, labels_);
  face_ = ChouteiFace(this, kKousakuFace);
  BuildPanelParts(this, kKousakuPictures);
  arrow_ = ChouteiPicture(this, kKousakuArrow, kChouteiArrowImage);
  widget::Initialize();
}

// Shows the envoy chosen in the panel, who need not be the one at work, so the gold and trust
// figures are forecasts of what confirming would bring. The description is reset first, which is
// why OnEnter calls this before writing its own.
void CChouteiKousakuWidget::RefreshInfo() {
  labels_[kDescription]->SetText(PanelMsg(kChouteiMsgDiplomacy));
  // A record that is no longer valid counts as no envoy, so the rest of the method has just one
  // case of absence to handle.
  CBushou* agent = IsValidRecord(agent_) ? agent_ : nullptr;
  labels_[kAgentName]->SetText(agent != nullptr ? agent->GetNameTwoLines() : "");
  labels_[kAgentName]->SetHidden(agent == nullptr);
  labels_[kIntellect]->SetText(agent != nullptr ? NumToText(agent->GetChiryaku()) : "");
  const std::int32_t cost = GetParam(ParamId::GAIKOU_H07_WORK_MONEY);
  labels_[kCost]->SetText(ScratchPrintf("%d%s", cost, kChouteiPerMonth));

  CSeiryoku* clan = GetPlayerSeiryoku();
  if (!IsValidRecord(clan)) clan = nullptr;
  if (const CGundan* corps = GetPlayerCommandCorps(); corps != nullptr) {
    std::int64_t gold = ShownGold(corps->GetGold());
    // The order standing in the world, not the panel's choice, tells whether the month's cost has
    // already been paid.
    const bool working = FindChouteiOrder(clan) != nullptr;
    // Relieving gives the month back, appointing pays it, replacing changes nothing.
    if (working && agent == nullptr) gold += cost;
    // With 5000 gold shown and a monthly cost of 300, a first appointment shows 4700, relieving
    // the working envoy shows 5300, and replacing him or leaving no envoy at all stays at 5000.
    if (!working && agent != nullptr) gold -= cost;
    labels_[kGold]->SetText(NumToText(static_cast<std::int32_t>(gold)));
  } else {
    labels_[kGold]->SetText("");
  }

  gauge_->range = cpg::kTrustLimit;
  if (clan != nullptr) {
    const std::int32_t trust = clan->GetCourtFavour();
    labels_[kTrustNow]->SetText(NumToText(trust));
    gauge_->value4 = trust;
    if (agent != nullptr) {
      const std::int32_t after = CalcCourtFavourAfterWork(clan, agent, true);
      gauge_->value3 = after;
      labels_[kTrustAfter]->SetText(NumToText(after));
      // Counts the months to the full kTrustLimit, the same limit the gauge uses as its range.
      labels_[kMonths]->SetText(
          GaikouYosanMonthsText(CalcChouteiWorkMonths(clan, agent, cpg::kTrustLimit)));
    } else {
      // Clears the forecast of an envoy chosen earlier; the trust now stays on the gauge and in
      // its label.
      gauge_->value3 = 0;
      labels_[kTrustAfter]->SetText("");
      labels_[kMonths]->SetText("");
    }
  } else {
    gauge_->value4 = 0;
    gauge_->value3 = 0;
    labels_[kTrustNow]->SetText("");
    labels_[kTrustAfter]->SetText("");
    labels_[kMonths]->SetText("");
  }
  // The arrow joins two figures, so it needs both: a clan for the trust now and an envoy for the
  // trust after.
  arrow_->SetHidden(clan == nullptr || agent == nullptr);
  // The range and values above are written straight into the gauge's fields, so Layout has to come
  // after them.
  gauge_->Layout();
  ShowChouteiFace(face_, agent);
}

void CChouteiKousakuWidget::RefreshButtons() {
  // Follows the chosen envoy, not the working one: once relieving has been chosen the button goes
  // off until an officer is chosen again.
  GetButton(kRelieve)->SetEnabled(IsValidRecord(agent_));
}

// Appointing opens the officer page, and the choice comes back through the panel's SetAgent.
// Relieving sets the panel's choice to none at once. Neither changes the world, which waits for
// the confirmation.
void CChouteiKousakuWidget::OnClick(std::int32_t i) {
  RefreshInfo();
  if (i == kAppoint)
    Page()->RequestAgentPage();
  else
    Page()->RequestRelieve();
  // The request may have replaced the page's widgets' choices (or closed the command).
  if (Panel()->GetCourtPage() == Page()) Page()->RefreshAll();
}

void CChouteiKousakuWidget::OnEnter(std::int32_t i) {
  RefreshInfo();
  // A disabled Relieve button gets its own text, so the player learns why it can't be pressed.
  const bool enabled = GetButton(i)->IsEnabled();
  labels_[kDescription]->SetText(PanelMsg(i == kAppoint ? kChouteiMsgAppoint
                                          : enabled     ? kChouteiMsgRelieve
                                                        : kChouteiMsgCannotRelieve));
}

const char* CChouteiKousakuWidget::LabelText(Label label) const {
  return PanelLabelText(labels_[label]);
}

// ---- CChouteiKanniWidget

CChouteiKanniWidget::CChouteiKanniWidget(CStrategyChouteiDlg* page)
    : CChouteiTabWidget(page, kWidth, kHeight) {}

void CChouteiKanniWidget::Initialize() {
  BuildPanelParts(this, kKanniFrames);
  BuildChouteiLabels(this, kKanniLabels, labels_);
  AddButton(CreateImageButton2(this, kSelectButton, kKanniSelect), 0);
  rankPicture_ = ChouteiPicture(this, kKanniRankPicture, kChouteiRankImage);
  widget::Initialize();
}

// The rank comes from the panel by way of SetRank, so RefreshTabWidget must hand it over before
// this runs.
void CChouteiKanniWidget::RefreshInfo() {
  labels_[kDescription]->SetText(PanelMsg(kChouteiMsgRequest));
  ShowChouteiRank(rankPicture_, labels_[kRankName], IsValidRecord(rank_) ? rank_ : nullptr);
}

void CChouteiKanniWidget::OnClick(std::int32_t /*only the one button*/) {
  RefreshInfo();
  Page()->RequestRankPage();
  // The request runs panel code that may close or replace the court page; this page is refreshed
  // only while it is still the panel's own.
  if (Panel()->GetCourtPage() == Page()) Page()->RefreshAll();
}

const char* CChouteiKanniWidget::LabelText(Label label) const {
  return PanelLabelText(labels_[label]);
}

// ---- CChouteiSuikyoWidget

CChouteiSuikyoWidget::CChouteiSuikyoWidget(CStrategyChouteiDlg* page)
    : CChouteiTabWidget(page, kWidth, kHeight) {}

void CChouteiSuikyoWidget::Initialize() {
  BuildPanelParts(this, kSuikyoFrames);
  BuildChouteiLabels(this, kSuikyoLabels, labels_);
  // Index 0 is the rank's button under the right-hand frame, 1 the nominee's under the left-hand
  // one. OnClick tells them apart by this index.
  for (std::size_t i = 0; i < kSuikyoSelects.size(); ++i)
    AddButton(CreateImageButton2(this, kSelectButton, kSuikyoSelects[i]),
              static_cast<std::int32_t>(i));
  rankPicture_ = ChouteiPicture(this, kSuikyoRankPicture, kChouteiRankImage);
  face_ = ChouteiFace(this, kSuikyoFace);
  // No clan's crest is known yet; RefreshInfo hides the picture until there is a nominee.
  crest_ = ChouteiPicture(this, kSuikyoCrest, -1);
  widget::Initialize();
}

void CChouteiSuikyoWidget::RefreshInfo() {
  labels_[kDescription]->SetText(PanelMsg(kChouteiMsgNomination));
  ShowChouteiRank(rankPicture_, labels_[kRankName], IsValidRecord(rank_) ? rank_ : nullptr);
  const CBushou* nominee = IsValidRecord(nominee_) ? nominee_ : nullptr;
  ShowBushouCrestAndName(kSuikyoNomineePlate, nominee, crest_, labels_[kNomineeName]);
  // Comes after ShowBushouCrestAndName so that the presence of a nominee has the last word on
  // whether the crest is visible.
  crest_->SetHidden(nominee == nullptr);
  ShowChouteiFace(face_, nominee);
}

// The nominee has to be chosen first, because the rank page of this tab lists ranks for the
// nominee's clan.
void CChouteiSuikyoWidget::RefreshButtons() {
  GetButton(kSelectRank)->SetEnabled(IsValidRecord(nominee_));
}

void CChouteiSuikyoWidget::OnClick(std::int32_t i) {
  RefreshInfo();
  if (i == kSelectNominee)
    Page()->RequestDaimyouPage();
  else
    Page()->RequestRankPage();
  if (Panel()->GetCourtPage() == Page()) Page()->RefreshAll();
}

const char* CChouteiSuikyoWidget::LabelText(Label label) const {
  return PanelLabelText(labels_[label]);
}

// ---- CStrategyChouteiDlg

CStrategyChouteiDlg::CStrategyChouteiDlg(widget* parent, CStrategyChouteiCmdCtrl* panel)
    : CStrategyWizardPage(parent, strategy_wizard_page::CentredPageX(),
                          strategy_wizard_page::CentredPageY(cpg::kHeight) - cpg::kLift,
                          cpg::kWidth, cpg::kHeight),
      panel_(panel) {}

CStrategyChouteiDlg::~CStrategyChouteiDlg() {
  // The tab buttons' handlers capture this page, so they are cut for the same reason as in the tab
  // widgets' destructor.
  for (image_button* button : tabButtons_) {
    if (button == nullptr) continue;
    button->sig_click.DisconnectAll();
    button->sig_enter.DisconnectAll();
    button->sig_leave.DisconnectAll();
  }
}

// Call it before Initialize, whose closing RefreshAll shows the clan, the days and the envoy set
// here. The travel days are worked out once and not again by a refresh; a null clan leaves them as
// they were.
void CStrategyChouteiDlg::Setup(CSeiryoku* clan) {
  clan_ = clan;
  if (clan_ != nullptr) travelDays_ = ChouteiTravelDays(clan_);
  envoy_ = GetBushou(cpg::kCourtEnvoy);
}

void CStrategyChouteiDlg::Initialize() {
  CStrategyWizardPage::Initialize();
  BuildPanelParts(this, kCourtPageFrames);
  BuildChouteiLabels(this, kCourtPageLabels, labels_);
  for (std::size_t i = 0; i < kPictureCount; ++i) {
    const layout_rect& rect = kCourtPagePictures[i];
    // The faces take just the corner of their rectangle, since a styled picture is placed by a
    // point; the other pictures use the whole rectangle.
    if (i == kLordFace || i == kEnvoyFace) {
      pictures_[i] = ChouteiFace(this, CPoint(rect.x, rect.y));
      continue;
    }
    const std::int32_t image = i == kCrest        ? kCourtCrestImage
                               : i == kTrustArrow ? kChouteiArrowImage
                                                  : kChouteiSeparatorImage;
    pictures_[i] = ChouteiPicture(this, rect, image);
    // The separator is fixed decoration. The crest and the trust arrow wait for RefreshSummary,
    // which decides whether they show.
    pictures_[i]->SetHidden(i != kSeparator);
  }
  // Also sets currentTab_, which the RefreshAll at the end needs to pick the visible tab widget.
  BuildTabButtons();
  kousaku_ = new CChouteiKousakuWidget(this);
  kanni_ = new CChouteiKanniWidget(this);
  suikyo_ = new CChouteiSuikyoWidget(this);
  for (CChouteiTabWidget* tab :
       {static_cast<CChouteiTabWidget*>(kousaku_), static_cast<CChouteiTabWidget*>(kanni_),
        static_cast<CChouteiTabWidget*>(suikyo_)}) {
    tab->Initialize();
    // The three tab widgets are built at the same spot, so they all start hidden and
    // RefreshTabWidget shows one at most.
    tab->SetHidden(true);
  }
  // The trust icon, whose pop-up names what the summary's figures are.
  new CShinyouHintIcon(this, kCourtInfoIcon.x, kCourtInfoIcon.y, kCourtInfoIcon.width,
                       kCourtInfoIcon.height);
  RefreshAll();
}

void CStrategyChouteiDlg::BuildTabButtons() {
  tabGroup_ = new group_button(this, kCourtTabRow.x, kCourtTabRow.y, kCourtTabRow.width,
                               kCourtTabRow.height, 0);
  // The states are read once, while the buttons are built. A refresh does not read them again, so
  // a tab opens or closes when the page is made anew.
  const ChouteiTabStates states = CollectChouteiTabStates();
  for (std::int32_t tab = 0; tab < cpg::kTabCount; ++tab) {
    const auto t = static_cast<std::size_t>(tab);
    button_record_ex record = kCourtTabButtons[t].images;
    record.label = GetCourtTabLabel(tab);
    image_button* button =
        HitWholeButton(CreateImageButton2(this, record, kCourtTabButtons[t].rect));
    button->user_value = tab;
    tabGroup_->AddButton(button);
    const bool open = states.state[t] == 0;
    button->SetEnabled(open);
    if (!open && states.helpMsg[t] >= 0) {
      const char* help = PanelMsg(states.helpMsg[t]);
      button->SetHelpTexts(help, help);
    }
    button->sig_click.Connect([this, tab](widget*) { OnTabClick(tab); });
    button->sig_enter.Connect([this, tab](widget*) { OnTabEnter(tab); });
    button->sig_leave.Connect([this, tab](widget*) { OnTabLeave(tab); });
    tabButtons_[t] = button;
  }
  // A page made anew takes its tab from the panel. With kNoTab (-1) GetTabButton gives null, no
  // button is selected and no tab widget shows.
  currentTab_ = panel_ != nullptr ? panel_->GetCurrentTab() : -1;
  if (image_button* current = GetTabButton(currentTab_)) tabGroup_->Select(current, false);
}

void CStrategyChouteiDlg::RefreshAll() {
  // The journey matters to the request (1) and nomination (2) tabs; with the envoy tab or no tab
  // chosen, the days are hidden.
  labels_[kTravelDays]->SetHidden(currentTab_ != 1 && currentTab_ != 2);
  RefreshSummary();
  RefreshFaces();
  RefreshTabWidget();
}

void CStrategyChouteiDlg::RefreshSummary() {
  if (panel_ == nullptr) return;
  // The bar belongs to whichever page the panel has open, so this page leaves it alone unless it
  // is that page.
  if (panel_->GetPage() == this) panel_->UpdateBarButtons();
  const CSeiryoku* clan = IsValidRecord(clan_) ? clan_ : nullptr;
  if (clan != nullptr)
    ShowCrestAndText(kCourtClanPlate.x, kCourtClanPlate.y, kCourtClanPlate.width,
                     kCourtClanPlate.height, clan->GetKamonPictureId(0),
                     WrapTextToScratch(clan->GetName(), kCourtClanWrap, kChouteiWrapSize),
                     pictures_[kCrest], labels_[kClanName]);
  pictures_[kCrest]->SetHidden(clan == nullptr);
  const CBushou* envoy = IsValidRecord(envoy_) ? envoy_ : nullptr;
  labels_[kEnvoyName]->SetText(envoy != nullptr ? envoy->GetNameTwoLines() : "");

  // Request and nomination cost court trust; the preview never goes below 0, as the charge.
  const bool costs = currentTab_ == static_cast<std::int32_t>(ChouteiTab::kRequest) ||
                     currentTab_ == static_cast<std::int32_t>(ChouteiTab::kNomination);
  labels_[kTrustNow]->SetText(NumToText(clan != nullptr ? clan->GetCourtFavour() : 0));
  // The preview is asked for on the two tabs that cost trust and nowhere else, because currentTab_
  // may be -1, which is no ChouteiTab. The 0 used otherwise is hidden just below.
  labels_[kTrustAfter]->SetText(
      NumToText(costs ? PreviewChouteiTrust(clan, static_cast<ChouteiTab>(currentTab_)) : 0));
  labels_[kTrustAfter]->SetHidden(!costs);
  pictures_[kTrustArrow]->SetHidden(!costs);
  labels_[kTravelDays]->SetText(DaysText(travelDays_));
}

void CStrategyChouteiDlg::RefreshFaces() {
  // Away from the court step the faces keep what they last showed.
  if (panel_ == nullptr || panel_->GetStep() != choutei_panel::kCourtStep) return;
  const CSeiryoku* clan = IsValidRecord(clan_) ? clan_ : nullptr;
  const CBushou* lord = clan != nullptr ? clan->GetDaimyou() : nullptr;
  ShowChouteiFace(pictures_[kLordFace], IsValidRecord(lord) ? lord : nullptr);
  ShowChouteiFace(pictures_[kEnvoyFace], IsValidRecord(envoy_) ? envoy_ : nullptr);
}

// The page keeps no choices of its own: it copies the panel's into all three tab widgets, then
// shows the current one. The copying must come first, because RefreshInfo and RefreshButtons read
// the copies.
void CStrategyChouteiDlg::RefreshTabWidget() {
  if (panel_ == nullptr) return;
  kousaku_->SetAgent(panel_->GetChosenAgent());
  kanni_->SetRank(panel_->GetChosenRank());
  suikyo_->SetChoice(panel_->GetNominee(), panel_->GetChosenRank());
  for (std::int32_t tab = 0; tab < cpg::kTabCount; ++tab) GetTabWidget(tab)->SetHidden(true);
  CChouteiTabWidget* current = GetTabWidget(currentTab_);
  // With no tab chosen, all three widgets stay hidden.
  if (current == nullptr) return;
  current->SetHidden(false);
  current->RefreshInfo();
  current->RefreshButtons();
}

void CStrategyChouteiDlg::OnTabClick(std::int32_t tab) {
  if (tab < 0 || tab >= cpg::kTabCount || panel_ == nullptr) return;
  // Clicking the tab already open keeps its choices; only a real change of tab drops them.
  if (tab != currentTab_) {
    panel_->ClearSelection();
    // currentTab_ is still the old tab here, so this empties the widget being left. RefreshAll
    // below then hides it and shows the new one.
    RefreshTabWidget();
  }
  // The page and the panel each hold the tab. Both are set before UpdateBarButtons, because
  // whether execute is enabled depends on the current tab's choice being complete.
  currentTab_ = tab;
  panel_->SetCurrentTab(tab);
  panel_->UpdateBarButtons();
  RefreshAll();
}

void CStrategyChouteiDlg::OnTabEnter(std::int32_t tab) {
  const image_button* button = GetTabButton(tab);
  // An open tab leaves the guide line alone; a disabled one shows there the help text it was given
  // when it was built.
  if (panel_ == nullptr || button == nullptr || button->IsEnabled()) return;
  panel_->SetGuideText(button->GetHelpText());
}

void CStrategyChouteiDlg::OnTabLeave(std::int32_t tab) {
  if (panel_ == nullptr || GetTabButton(tab) == nullptr) return;
  // Restores the court page's guide text after any tab, also an open one that never changed it.
  panel_->SetGuideText(PanelMsg(kChouteiMsgCourt));
}

void CStrategyChouteiDlg::RequestAgentPage() {
  if (panel_ != nullptr) panel_->OpenAgentPage();
}

// Null is the panel's sign for relieving, so this goes through the same SetAgent as an officer
// picked from the page.
void CStrategyChouteiDlg::RequestRelieve() {
  if (panel_ != nullptr) panel_->SetAgent(nullptr);
}

// Serves both the request and the nomination tab. The panel decides whose ranks to list from the
// current tab, which OnTabClick has already passed to it.
void CStrategyChouteiDlg::RequestRankPage() {
  if (panel_ != nullptr) panel_->RequestRankPage();
}

void CStrategyChouteiDlg::RequestDaimyouPage() {
  if (panel_ != nullptr) panel_->OpenDaimyouPage();
}

const char* CStrategyChouteiDlg::LabelText(Label label) const {
  return PanelLabelText(labels_[label]);
}

// Null for -1 or any other number outside the tabs, which lets callers pass currentTab_ before a
// tab is chosen.
image_button* CStrategyChouteiDlg::GetTabButton(std::int32_t tab) const {
  return tab >= 0 && tab < cpg::kTabCount ? tabButtons_[static_cast<std::size_t>(tab)] : nullptr;
}

// The numbers 0 envoy, 1 request and 2 nomination also index kCourtTabButtons, kCourtTabHelp and
// the collected states, so a new or moved tab has to change in all of them.
CChouteiTabWidget* CStrategyChouteiDlg::GetTabWidget(std::int32_t tab) const {
  switch (tab) {
    case 0:
      return kousaku_;
    case 1:
      return kanni_;
    case 2:
      return suikyo_;
    default:
      return nullptr;
  }
}
