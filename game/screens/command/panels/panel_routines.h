// The small routines the command panels share: closing the HUD's information tray after a
// pick on the map, the question before a development officer leaves his post, the speaker of
// a panel's advice, the clamps and texts of the values a confirmation page shows, and the
// builder that makes a page's fixed parts (frames, dividers, captions, icons, arrows) and its
// value labels from the constexpr tables beside each page.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

#include "game/core/node_pool.h"
#include "game/screens/dialogs/dialog_layout.h"
#include "game/screens/hud/widgets/animated_picture_widget.h"
#include "game/ui/controls/layout_records.h"
#include "game/world/sim_presentation.h"

class CBushou;
class CGundan;
class framed_text_widget;
class widget;

namespace panel_values {
// What the pages show at most: gold, workers and days.
inline constexpr std::int64_t kMaxShownGold = 10000000;
inline constexpr std::int32_t kMaxShownWorkers = 999;
inline constexpr std::int32_t kMaxShownDays = 999;
// The "now" to "after" arrow of a value row.
inline constexpr std::int32_t kArrowFirstImage = 29053;
inline constexpr std::int32_t kArrowLastImage = 29055;
// The band frames, the caption look and the icons of the confirmation pages.
inline constexpr std::int32_t kBandFrameImage = 31368;
inline constexpr label_record kCaptionLook = {"", 1, 19};
inline constexpr label_record kNowLook = {"", 2, 0};
inline constexpr label_record kAfterLook = {"", 1, 0};
inline constexpr label_record kDetailsLook = {"", 12, 0};
inline constexpr std::int32_t kGoldIcon = 30121;
// The resource icon's kind of gold (its tooltip names it).
inline constexpr std::int32_t kGoldResource = 0;
inline constexpr std::int32_t kWorkerIcon = 31199;
// The question before a development officer leaves his base's post.
inline constexpr std::int32_t kKaihatsuLeavingQuestion = 17605;
}  // namespace panel_values

// The HUD (made on first use) shows subject kind 5, "nothing": the tray of the subject shown
// before slides out. Every panel calls it right after a successful pick on the map, so that
// the tray does not cover the wizard.
void HideHudInfoTray();

// Whether the officers may go: true unless one of them is his base's development officer and
// the player answers no to the question naming the first such officer.
bool AcceptKaihatsuOfficers(const GameList<CBushou*>& officers);

// The speaker of a panel's advice and refusals: the corps' best officer (null without one).
CBushou* PanelSpeaker(const CGundan* corps);
// The message expanded with the arguments, through the presentation.
const char* PanelMsg(std::int32_t msgId, std::initializer_list<MsgArg> args = {});
// The message with (speaker, lord of the corps' clan, extra...) as its arguments.
std::string PanelSpeakerMsg(const CGundan* corps, std::int32_t msgId,
                            std::initializer_list<MsgArg> extra = {});

// The values as the pages show them: gold within 0..10,000,000, workers within 0..999.
std::int32_t ShownGold(std::int64_t gold);
std::int32_t ShownWorkers(std::int32_t workers);
// A term in days within 0..999: empty for 0, "-" for a computation that reports no progress
// (a negative count), else the number.
const char* PanelDaysText(std::int32_t days);

// A value label of a page: where it stands and how it looks; its text comes at fill time.
struct PanelValueLabel {
  layout_rect rect;
  label_record look;
};

// Each part of the table a child of the parent.
void BuildPanelParts(widget* parent, std::span<const dialog_part> parts);
// The arrows of the value rows.
void BuildPanelArrows(widget* parent, std::span<const AnimatedPictureLayout> arrows);
// The label, empty.
framed_text_widget* BuildPanelValue(widget* parent, const PanelValueLabel& label);
// What the label shows; empty without one.
const char* PanelLabelText(const framed_text_widget* label);
