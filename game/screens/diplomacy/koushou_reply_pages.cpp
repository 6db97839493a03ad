// The negotiation reply dialog's details pages.
#include "game/screens/diplomacy/koushou_reply_pages.h"

#include <string>

#include "game/ai/diplomacy/gaikou_reply_rules.h"
#include "game/resource/get_msg.h"
#include "game/resource/text_format.h"
#include "game/resource/text_measure.h"
#include "game/screens/dialogs/dialog_layout.h"
#include "game/screens/diplomacy/koushou_com_dlg.h"
#include "game/screens/hud/widgets/animated_picture_widget.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/group_button.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/dialogs/screen_layout.h"
#include "game/ui/elements/frame_element.h"
#include "game/ui/elements/image_element.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/world_record.h"
#include "lib/owinsys/text/text_buffer_ring.h"

namespace kr = koushou_reply;

namespace {

using PageLabel = CKoushouReplyPage::PageLabel;

// Image the crest pictures are created with; a refresh puts the real crest in its place.
constexpr std::int32_t kReplyCrestImage = 28783;
constexpr std::int32_t kReplyFaceStyle = 11;
constexpr std::int32_t kReplyFaceSize = 2;
constexpr std::int32_t kReplyPortraitFrame = 29296;
constexpr layout_rect kWholePage = {0, 0, kr::kPageWidth, kr::kPageHeight};

constexpr button_record kConfirmButton = {29408, 29409, 29410, 29411, 29411, "Confirm"};
constexpr button_record_ex kKanyuuConfirmButton = {31288, 31291, 31294,    31297,
                                                   31303, 31300, "Confirm"};

// ---- reinforcement
constexpr layout_rect kEngunFrames[] = {kWholePage, {197, 80, 338, 50}};
// Initialize stores the labels in row order and GetLabel looks them up by the page's enum, so a
// row moved here must move in that enum too. The rows with empty text are filled in by the page's
// own code.
constexpr PageLabel kEngunLabels[] = {
    {{236, 45, 80, 20}, {"Relief Force Details", 1, 19}},
    {{197, 95, 338, 20}, {"", 12, 0}},
    {{146, 195, 440, 20}, {"", 12, 0}},
};
constexpr std::int32_t kEngunNoteMsg = 18058;
constexpr layout_rect kEngunMapButton = {547, 93, 72, 26};
constexpr layout_rect kEngunCrest = {197, 95, 20, 20};
// Same width as the target label and the frame around it. RefreshPage works out the crest's place
// from it, so the three have to change together.
constexpr std::int32_t kEngunLineWidth = 338;
constexpr std::int32_t kEngunLineFont = 18;

// ---- alliance
constexpr layout_rect kDoumeiFrames[] = {kWholePage, {257, 80, 218, 50}};
constexpr PageLabel kDoumeiLabels[] = {
    {{236, 45, 80, 20}, {"Negotiation Details", 1, 19}},
    {{257, 95, 218, 20}, {"", 12, 0}},
    {{146, 195, 440, 20}, {"", 12, 0}},
};
constexpr std::int32_t kDoumeiUnlimitedMsg = 18466;
constexpr std::int32_t kDoumeiTermMsg = 18055;

// ---- marriage
constexpr layout_rect kEngumiFrames[] = {{146, 38, 144, 120}, {442, 38, 144, 120}};
constexpr PageLabel kEngumiLabels[] = {
    {{146, 11, 80, 20}, {"Negotiation Details", 1, 19}},
    {{168, 114, 120, 42}, {"", 1, 0}},
    {{464, 114, 120, 42}, {"", 1, 0}},
    {{146, 195, 440, 20}, {"", 12, 0}},
};
constexpr std::int32_t kEngumiNoteMsg = 18071;
// Pairing picture between the two portraits; RefreshPage mirrors it by the first officer's sex.
constexpr AnimatedPictureLayout kEngumiPairing = {333, 105, 66, 28, 29053, 29055};
// Index 0 is the left officer, 1 the right. The right column repeats the left one 296 pixels
// further on: frames 146 and 442, faces 157 and 453, crests 148 and 444. Moving a column means
// shifting its frame, face, crest, plate and name label alike.
constexpr CPoint kEngumiFaces[2] = {{157, 40}, {453, 40}};
constexpr layout_rect kEngumiCrests[2] = {{148, 114, 20, 20}, {444, 114, 20, 20}};
// A plate spans the crest and the name beside it: 20 + 120 = 140 pixels.
constexpr layout_rect kEngumiPlates[2] = {{148, 114, 140, 20}, {444, 114, 140, 20}};

// ---- the one-line pages
constexpr layout_rect kLineFrames[] = {kWholePage};
constexpr PageLabel kLineLabels[] = {
    {{146, 53, 80, 20}, {"Negotiation Details", 1, 19}},
    {{146, 101, 440, 20}, {"", 12, 0}},
};

// ---- coalition
constexpr layout_rect kKanyuuFrames[] = {{104, 32, 144, 120}, {484, 32, 144, 120}};
// The left column is the target clan and the right one the leader, 380 pixels apart in each table
// of this page. Side 0 therefore means the target and side 1 the leader wherever the code indexes
// by side.
constexpr PageLabel kKanyuuLabels[] = {
    {{106, 10, 80, 20}, {"Target Clan", 1, 19}}, {{486, 10, 80, 20}, {"Leader Clan", 1, 19}},
    {{106, 108, 120, 20}, {"", 1, 0}},           {{486, 108, 120, 20}, {"", 1, 0}},
    {{146, 194, 440, 20}, {"", 12, 0}},
};
constexpr std::int32_t kKanyuuNoteMsg = 18460;
constexpr std::int32_t kKanyuuFaceImage = 7049;
constexpr layout_rect kKanyuuMapButtons[2] = {{141, 160, 72, 26}, {521, 160, 72, 26}};
constexpr CPoint kKanyuuFaces[2] = {{115, 34}, {495, 34}};
constexpr layout_rect kKanyuuCrests[2] = {{106, 108, 20, 20}, {486, 108, 20, 20}};
constexpr layout_rect kKanyuuPlates[2] = {{106, 108, 140, 20}, {486, 108, 140, 20}};

// Gives -1 when there is no officer, for example for a clan without a lord, so callers can hand
// the result straight to SetImage.
std::int32_t ReplyFace(const CBushou* officer) {
  return officer != nullptr ? officer->GetKaoPictureId(kReplyFaceSize) : -1;
}

}  // namespace

// ---- CKoushouReplyPage

CKoushouReplyPage::CKoushouReplyPage(widget* parent, CSeiryoku* computer)
    : widget(parent, kr::kPageX, kr::kPageY, kr::kPageWidth, kr::kPageHeight, 1),
      computer_(computer) {
  hit_options |= widget_hit::kViaChildren;
}

// Builds the contents on the first call only; a later call just refreshes them. The work is done
// here and not in the constructor because Frames, Labels and BuildParts are virtual, and a call
// from the base constructor would not reach the derived page. The closing RefreshPage shows
// whatever the setters stored before the page was built.
void CKoushouReplyPage::Initialize() {
  if (part_ == nullptr) {
    part_ = new part_widget(this, 0, 0, kr::kPageWidth, kr::kPageHeight);
    part_->SetPassEventsToParent(true);
    part_->state |= widget_state::kInput;
    part_->hit_options |= widget_hit::kViaChildren;
    static constexpr CPoint kOrigin{0, 0};
    part_->AddPart(new frame_element(kr::kFrameImage, kr::kPageWidth, kr::kPageHeight, false),
                   &kOrigin, true, true);
    for (const layout_rect& frame : Frames()) {
      const CPoint at{frame.x, frame.y};
      part_->AddPart(new frame_element(kr::kFrameImage, frame.width, frame.height, false), &at,
                     true, true);
    }
    std::size_t i = 0;
    // The loop does not check the index, so a page may list no more labels than labels_ has room
    // for.
    for (const PageLabel& label : Labels())
      labels_[i++] = CreateTextLabel(part_, label.look, label.rect);
    // Comes after the labels, since the pages' BuildParts write their fixed notes through
    // GetLabel.
    BuildParts();
  }
  widget::Initialize();
  RefreshPage();
}

// An index past the array gives null. The pages here use the result unchecked, so they must ask
// only for labels that their own table defines.
framed_text_widget* CKoushouReplyPage::GetLabel(std::size_t i) const {
  return i < labels_.size() ? labels_[i] : nullptr;
}

// ---- CHentouEngunWidget

CHentouEngunWidget::CHentouEngunWidget(widget* parent, koushou_com_dlg* owner, CSeiryoku* computer)
    : CKoushouReplyPage(parent, computer), owner_(owner) {}

// The span points into a constexpr table at namespace scope, so it stays valid after the return. A
// table local to the function would leave it dangling unless it were static.
std::span<const layout_rect> CHentouEngunWidget::Frames() const { return kEngunFrames; }
std::span<const PageLabel> CHentouEngunWidget::Labels() const { return kEngunLabels; }

void CHentouEngunWidget::BuildParts() {
  // This note does not depend on the target, so it is set once here and RefreshPage leaves it
  // alone.
  GetLabel(kNote)->SetText(GetMsg(kEngunNoteMsg));
  mapButton_ = HitWholeButton(CreateImageButton3(Part(), kConfirmButton, kEngunMapButton));
  // The handler reads target_ at the moment of the click, so the map opens at the latest target
  // even if SetTarget ran after the button was made.
  mapButton_->sig_click.Connect([this](widget*) {
    if (owner_ != nullptr) owner_->EnterMapView(target_);
  });
  crest_ = CreatePictureWidgetInRect(Part(), kEngunCrest, 0, true, kReplyCrestImage);
}

// Works before or after the page is built: an early call only stores the target, and Initialize
// shows it later. A null target leaves the line and crest as they are.
void CHentouEngunWidget::SetTarget(CMapObject* target) {
  target_ = target;
  RefreshPage();
}

void CHentouEngunWidget::RefreshPage() {
  if (!IsBuilt() || target_ == nullptr) return;
  const CSeiryoku* owner = target_->GetSeiryoku();
  // The request is to defend when the target belongs to the asking clan itself, otherwise to
  // attack. The null test keeps an ownerless target from counting as the clan's own when
  // Computer() is null too.
  const bool defend = owner != nullptr && owner == Computer();
  const char* verb = defend ? "Defend" : "Attack";
  // The crest's distance from the line's left margin: the label's x of 197 plus 59 for "Attack" or
  // 63 for "Defend", which takes it past the verb.
  const std::int32_t offset = defend ? 260 : 256;
  // A base or a unit: the map object's record carries its name.
  const auto* record = dynamic_cast<const CWorldRecord*>(target_);
  const char* name = record != nullptr ? record->GetName() : nullptr;
  // With an owner, three spaces leave a gap for the crest between verb and name. An ownerless
  // target has no crest and gets a single space. Both formats take the same two arguments.
  const std::string line =
      ScratchPrintf(owner != nullptr ? "%s   %s" : "%s %s", verb, name != nullptr ? name : "");
  crest_->SetImage(owner != nullptr ? owner->GetKamonPictureId(0) : -1);
  const std::int32_t width = MeasureTextWidth(line.c_str(), nullptr, true, kEngunLineFont);
  crest_->MoveTo((kEngunLineWidth - width) / 2 + offset, kEngunCrest.y);
  GetLabel(kTargetLine)->SetText(line);
}

// ---- koushou_doumei_page

std::span<const layout_rect> koushou_doumei_page::Frames() const { return kDoumeiFrames; }
std::span<const PageLabel> koushou_doumei_page::Labels() const { return kDoumeiLabels; }

// The note follows the term too: the dialog fills the page after building it.
void koushou_doumei_page::SetMonths(std::int32_t months) {
  months_ = months;
  RefreshPage();
}

// There is no unset state to skip here: the refresh during Initialize already shows a term from
// the starting value of months_, and SetMonths then replaces it.
void koushou_doumei_page::RefreshPage() {
  if (!IsBuilt()) return;
  // One reserved month count stands for no time limit. It must be caught before the texts are
  // made, or it would be printed as a number of months.
  const bool unlimited = months_ == kUnlimitedAllianceMonths;
  GetLabel(kNote)->SetText(unlimited ? GetMsg(kDoumeiUnlimitedMsg)
                                     : GetMsg(kDoumeiTermMsg, months_));
  GetLabel(kTerm)->SetText(unlimited ? "Unlimited" : MonthsText(months_));
}

// ---- koushou_engumi_page

std::span<const layout_rect> koushou_engumi_page::Frames() const { return {}; }
std::span<const PageLabel> koushou_engumi_page::Labels() const { return kEngumiLabels; }

void koushou_engumi_page::BuildParts() {
  // These frames are added here and not returned by Frames() because they use the portrait frame
  // image, while Initialize draws the listed ones with the common frame image.
  for (const layout_rect& frame : kEngumiFrames) {
    const CPoint at{frame.x, frame.y};
    Part()->AddPart(new frame_element(kReplyPortraitFrame, frame.width, frame.height, false), &at,
                    true, true);
  }
  GetLabel(kNote)->SetText(GetMsg(kEngumiNoteMsg));
  pairing_ = new CAnimatedPictureWidget(Part(), kEngumiPairing);
  pairing_->SetPassEventsToParent(true);
  for (std::size_t side = 0; side < 2; ++side) {
    portraits_[side] = new styled_picture_widget(Part(), -1, kEngumiFaces[side].x,
                                                 kEngumiFaces[side].y, kReplyFaceStyle);
    crests_[side] =
        CreatePictureWidgetInRect(Part(), kEngumiCrests[side], 0, true, kReplyCrestImage);
  }
}

// The first officer goes to the left portrait, the second to the right; the order also decides
// which way the pairing picture faces.
void koushou_engumi_page::SetOfficers(CBushou* first, CBushou* second) {
  officers_ = {first, second};
  RefreshPage();
}

void koushou_engumi_page::RefreshPage() {
  // Both officers are needed. While either is null, the page keeps what it last showed.
  if (!IsBuilt() || officers_[0] == nullptr || officers_[1] == nullptr) return;
  for (std::size_t side = 0; side < 2; ++side) {
    portraits_[side]->SetImage(ReplyFace(officers_[side]));
    ShowBushouCrestAndName(kEngumiPlates[side], officers_[side], crests_[side],
                           GetLabel(side == 0 ? kName1 : kName2));
  }
  // The picture is used as drawn when the left officer is female and mirrored when he is male. The
  // flag is set either way, so a new pair undoes the mirroring of the one before.
  if (image_element* arrow = pairing_->GetElement()) arrow->SetMirrorH(!officers_[0]->IsFemale());
}

// ---- the one-line pages

CKoushouReplyLinePage::CKoushouReplyLinePage(widget* parent, CSeiryoku* computer,
                                             std::int32_t msgId)
    : CKoushouReplyPage(parent, computer), msgId_(msgId) {}

// The pages of this class share one layout and differ only in the message id given to the
// constructor.
std::span<const layout_rect> CKoushouReplyLinePage::Frames() const { return kLineFrames; }
std::span<const PageLabel> CKoushouReplyLinePage::Labels() const { return kLineLabels; }

void CKoushouReplyLinePage::SetClan(CSeiryoku* clan) {
  clan_ = clan;
  RefreshPage();
}

void CKoushouReplyLinePage::RefreshPage() {
  if (!IsBuilt() || clan_ == nullptr) return;
  // The clan is the message's only argument, so a message used with this page can name no second
  // clan or number.
  GetLabel(kNote)->SetText(GetMsg(msgId_, static_cast<const CSeiryoku*>(clan_)));
}

// ---- CHentouKanyuuWidget

CHentouKanyuuWidget::CHentouKanyuuWidget(widget* parent, koushou_com_dlg* owner)
    : CKoushouReplyPage(parent, nullptr), owner_(owner) {}

std::span<const layout_rect> CHentouKanyuuWidget::Frames() const { return kKanyuuFrames; }
std::span<const PageLabel> CHentouKanyuuWidget::Labels() const { return kKanyuuLabels; }

void CHentouKanyuuWidget::BuildParts() {
  const layout_rect& first = kKanyuuMapButtons[0];
  // Placed at the first button's rectangle; both map buttons are then added to the one group.
  auto* group = new group_button(Part(), first.x, first.y, first.width, first.height, 0);
  for (std::size_t side = 0; side < 2; ++side) {
    image_button* button =
        HitWholeButton(CreateImageButton2(Part(), kKanyuuConfirmButton, kKanyuuMapButtons[side]));
    button->user_value = static_cast<std::int32_t>(side);
    // The side is captured by value because the loop variable is gone by the time of a click.
    button->sig_click.Connect([this, side](widget*) { OnMapButton(side); });
    group->AddButton(button);
    button->SetHidden(false);
    mapButtons_[side] = button;
    portraits_[side] = new styled_picture_widget(Part(), kKanyuuFaceImage, kKanyuuFaces[side].x,
                                                 kKanyuuFaces[side].y, kReplyFaceStyle);
    crests_[side] =
        CreatePictureWidgetInRect(Part(), kKanyuuCrests[side], 0, true, kReplyCrestImage);
  }
}

// The leader comes first here, while the page's tables put the target first. RefreshPage does the
// swap, so callers must keep to this order. The clans come from this call alone, as the
// constructor gives the base no computer clan.
void CHentouKanyuuWidget::SetClans(CSeiryoku* leader, CSeiryoku* target) {
  leader_ = leader;
  target_ = target;
  RefreshPage();
}

void CHentouKanyuuWidget::RefreshPage() {
  // Missing clans do not end the refresh: the portraits, names and note are skipped, but the
  // buttons are still redrawn below.
  if (!IsBuilt()) return;
  if (leader_ != nullptr && target_ != nullptr) {
    // Target first, to match the side order of the tables and of OnMapButton.
    const CSeiryoku* sides[2] = {target_, leader_};
    for (std::size_t side = 0; side < 2; ++side) {
      if (mapButtons_[side] == nullptr) continue;
      const CBushou* lord = sides[side]->GetDaimyou();
      ShowBushouCrestAndName(kKanyuuPlates[side], lord, crests_[side],
                             GetLabel(side == 0 ? kTargetName : kLeaderName));
      portraits_[side]->SetImage(ReplyFace(lord));
    }
    // The message takes the leader before the target, the reverse of the sides array; swapping
    // them would exchange the clans' roles in the sentence.
    GetLabel(kNote)->SetText(GetMsg(kKanyuuNoteMsg, static_cast<const CSeiryoku*>(leader_),
                                    static_cast<const CSeiryoku*>(target_)));
  }
  // Hidden and shown again: the buttons draw afresh.
  for (image_button* button : mapButtons_) {
    button->SetHidden(true);
    button->SetHidden(false);
  }
}

// Looks the clan up at the click, so a later SetClans is followed, and a click before the clans
// are set does nothing. The map opens at the location of that clan's lord.
void CHentouKanyuuWidget::OnMapButton(std::size_t side) {
  if (owner_ == nullptr) return;
  CSeiryoku* clan = side == 0 ? target_ : leader_;
  if (clan == nullptr || (side == 1 && !IsValidRecord(clan))) return;
  owner_->EnterMapView(clan->GetDaimyouLocation());
}
