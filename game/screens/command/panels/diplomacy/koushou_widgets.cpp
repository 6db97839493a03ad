// The shared negotiation widgets.
#include "game/screens/command/panels/diplomacy/koushou_widgets.h"

#include "game/ai/diplomacy/clan_relations.h"
#include "game/resource/text_format.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/hud/widgets/image_button_skins.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/dialogs/screen_layout.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/world_accessors.h"

namespace kw = koushou_widgets;

namespace {

// The two texts of a choice button in its two layout variants (0 the terms', 1 the kinds').
struct ChoiceTextLayout {
  // Both rectangles are relative to the button's top left corner, because the part that holds the
  // texts starts at 0, 0 and fills the button.
  layout_rect main;
  layout_rect number;
};
constexpr ChoiceTextLayout kChoiceTexts[2] = {
    {{9, 0, 91, 20}, {75, 21, 20, 20}},
    {{15, 0, 80, 20}, {75, 22, 20, 20}},
};
constexpr std::int32_t kChoiceMainStyle = 12;
constexpr std::int32_t kChoiceNumberStyle = 2;

// Only the text and style are shared; each kind supplies its own rectangle through CaptionRect.
constexpr label_record kTieCaption = {"Negotiation Details", 1, 19};
// The text starts empty, and Initialize fills it once the kind's DescriptionMsg can be asked.
constexpr PanelValueLabel kTieDescription = {{146, 195, 440, 20}, {"", 12, 0}};
// A standing alliance's months.
constexpr std::int32_t kUnlimitedAlliance = 361;
constexpr std::int32_t kTieFaceImage = 7049;
constexpr std::int32_t kTieFaceStyle = 11;
constexpr std::int32_t kTieFaceSize = 2;
constexpr std::int32_t kTieCrestImage = 28783;

using K = dialog_part_kind;
// Two frames side by side with a gap of 2 (250 + 88 = 338, the next starts at 340): the left one
// holds the fixed word, the right one the months value, which is built separately because it
// changes.
constexpr dialog_part kDoumeiInfoParts[] = {
    {K::kFrame, {250, 72, 88, 50}, kw::kFrameImage},
    {K::kFrame, {340, 72, 143, 50}, kw::kFrameImage},
    {K::kLabel, {250, 87, 88, 20}, -1, 12, "Alliance"},
};
constexpr PanelValueLabel kDoumeiMonths = {{351, 87, 40, 20}, {"", 12, 0}};
constexpr dialog_part kJuuzokuInfoParts[] = {
    {K::kFrame, {257, 72, 218, 50}, kw::kFrameImage},
    {K::kLabel, {346, 87, 40, 20}, -1, 1, "Vassal"},
};
constexpr dialog_part kEngumiInfoParts[] = {
    {K::kPicture, {290, 80, 152, 14}, 29342},
};
// One partner's places in the widget. The plate spans crest and name together: on the left it
// starts at 148 and is 20 + 120 = 140 wide. The right partner is the left one moved by 296, so a
// change to one side needs the same change on the other.
struct TiePartnerLayout {
  CPoint face;
  layout_rect crest;
  PanelValueLabel name;
  layout_rect plate;
};
constexpr TiePartnerLayout kEngumiInfoPartners[2] = {
    {{157, 40}, {148, 114, 20, 20}, {{168, 114, 120, 42}, {"", 1, 0}}, {148, 114, 140, 20}},
    {{453, 40}, {444, 114, 20, 20}, {{464, 114, 120, 42}, {"", 1, 0}}, {444, 114, 140, 20}},
};

}  // namespace

// ---- CKoushouChoiceButton

CKoushouChoiceButton::CKoushouChoiceButton(widget* parent, const char* mainText,
                                           const char* numberText, std::int32_t x, std::int32_t y,
                                           std::int32_t style, const state_image_ids& images,
                                           std::int32_t variant)
    : image_button(
          parent, "", x, y, kw::kChoiceWidth, kw::kChoiceHeight,
          [&] {
            // Works on a copy, since the caller's ids are const and may serve several buttons.
            // Every id moves by the same amount: style 0 keeps them, style 2 adds 2 * 12 = 24.
            state_image_ids styled = images;
            for (std::int32_t& id : styled) id += kw::kChoiceStyleStride * style;
            return styled;
          }(),
          1, 0) {
  click_sound = kw::kChoiceSound;
  // The whole button answers the pointer, the transparent edges of its pictures too.
  state |= widget_state::kRectangleHit;
  // The skin of the buttons with a main text and a number.
  SetSkin(&GetDualLabelButtonSkin());
  // Any variant other than 0 takes the kinds' layout, so the index cannot leave the table.
  const ChoiceTextLayout& texts = kChoiceTexts[variant == 0 ? 0 : 1];
  auto* part = new part_widget(this, 0, 0, kw::kChoiceWidth, kw::kChoiceHeight);
  main_ = CreateTextLabel(part, {mainText, kChoiceMainStyle, 0}, texts.main);
  number_ = CreateTextLabel(part, {numberText, kChoiceNumberStyle, 0}, texts.number);
}

void CKoushouChoiceButton::SetChoiceEnabled(bool on) {
  SetEnabled(on);
  // The disabled picture at once: the skin chooses the picture only on a redraw.
  SetStateIndex(on ? 0 : 1);
  // The labels carry their own enabled bit, so it is switched here along with the button's; the
  // other state bits stay as they were.
  for (framed_text_widget* text : {main_, number_})
    text->state = on ? text->state | widget_state::kEnabled : text->state & ~widget_state::kEnabled;
}

const char* CKoushouChoiceButton::MainText() const { return PanelLabelText(main_); }

const char* CKoushouChoiceButton::NumberText() const { return PanelLabelText(number_); }

// ---- CKoushouTieInfoWidget

CKoushouTieInfoWidget::CKoushouTieInfoWidget(widget* parent, std::int32_t x, std::int32_t y,
                                             CSeiryoku* target, bool inDialog)
    : widget(parent, x, y, kw::kDetailWidth, kw::kDetailHeight, widget_state::kInput),
      target_(target),
      inDialog_(inDialog) {
  hit_options |= widget_hit::kViaChildren;
}

// BuildParts must run before RefreshInfo, whose overrides write into the widgets it creates. The
// kind's virtual methods are called here and not in the constructor, where the derived overrides
// would not be reached yet. The description is set only here, so a later RefreshInfo leaves it
// alone.
void CKoushouTieInfoWidget::Initialize() {
  widget::Initialize();
  MakeDialogPart(this, {K::kFrame, {0, 0, kw::kDetailWidth, kw::kDetailHeight}, kw::kFrameImage});
  CreateTextLabel(this, kTieCaption, CaptionRect());
  description_ = BuildPanelValue(this, kTieDescription);
  BuildParts();
  description_->SetText(PanelMsg(DescriptionMsg(inDialog_)));
  RefreshInfo();
}

const char* CKoushouTieInfoWidget::Description() const { return PanelLabelText(description_); }

// ---- CKoushouDoumeiInfoWidget

void CKoushouDoumeiInfoWidget::BuildParts() {
  BuildPanelParts(this, kDoumeiInfoParts);
  months_ = BuildPanelValue(this, kDoumeiMonths);
}

// Can be called again at any time: the player's clan and the months are read afresh. Without a
// player clan or a target, or before BuildParts has made the label, it returns and leaves the text
// as it is.
void CKoushouDoumeiInfoWidget::RefreshInfo() {
  const CSeiryoku* player = GetPlayerSeiryoku();
  if (player == nullptr || Target() == nullptr || months_ == nullptr) return;
  const std::int32_t months = Target()->GetDoumeiMonths(player);
  // The unlimited value must be caught before formatting, or it would show as a count: 361 gives
  // "Unlimited", 12 gives "12 months left", and 5 is padded to two places.
  months_->SetText(months == kUnlimitedAlliance
                       ? "Unlimited"
                       : format_message(nullptr, "%2d months left", months));
}

const char* CKoushouDoumeiInfoWidget::MonthsText() const { return PanelLabelText(months_); }

// ---- CKoushouEngumiInfoWidget

void CKoushouEngumiInfoWidget::BuildParts() {
  BuildPanelParts(this, kEngumiInfoParts);
  for (std::size_t side = 0; side < 2; ++side) {
    const TiePartnerLayout& layout = kEngumiInfoPartners[side];
    // The face stays hidden until RefreshInfo has an officer to show, so the initial image is
    // never taken for a partner.
    faces_[side] =
        new styled_picture_widget(this, kTieFaceImage, layout.face.x, layout.face.y, kTieFaceStyle);
    faces_[side]->SetHidden(true);
    crests_[side] = CreatePictureWidgetInRect(this, layout.crest, 0, true, kTieCrestImage);
    names_[side] = BuildPanelValue(this, layout.name);
  }
}

void CKoushouEngumiInfoWidget::RefreshInfo() {
  const CSeiryoku* player = GetPlayerSeiryoku();
  // BuildParts fills all three arrays in one loop, so a null first name means that none of the
  // widgets exist yet.
  if (player == nullptr || Target() == nullptr || names_[0] == nullptr) return;
  // The player's own officer first, then the one the target clan gave.
  CBushou* theirs = nullptr;
  CBushou* ours = nullptr;
  // The target's officer comes out first and the player's second, the reverse of the display
  // order; the couple array turns them round so that side 0 is the player's.
  GetEngumiBushouPair(player, Target(), theirs, ours);
  const CBushou* couple[2] = {ours, theirs};
  for (std::size_t side = 0; side < 2; ++side) {
    const CBushou* officer = couple[side];
    // A missing officer has no portrait to ask for, so the old image stays in place and the next
    // line hides it. When an officer is there again, the new image is set before the face is
    // shown.
    if (officer != nullptr) faces_[side]->SetImage(officer->GetKaoPictureId(kTieFaceSize));
    faces_[side]->SetHidden(officer == nullptr);
    // Runs for a null officer too, so that crest and name are also updated when a side has no
    // partner.
    ShowBushouCrestAndName(kEngumiInfoPartners[side].plate, officer, crests_[side], names_[side]);
  }
}

// Side 0 is the player's officer and 1 the target clan's. The range is checked before the cast, as
// a negative side would become a huge index; any other value gives an empty string.
const char* CKoushouEngumiInfoWidget::PartnerName(std::int32_t side) const {
  return side == 0 || side == 1 ? PanelLabelText(names_[std::size_t(side)]) : "";
}

// ---- CKoushouJuuzokuInfoWidget

void CKoushouJuuzokuInfoWidget::BuildParts() { BuildPanelParts(this, kJuuzokuInfoParts); }
