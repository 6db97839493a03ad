// The small routines the command panels share.
#include "game/screens/command/panels/panel_routines.h"

#include <algorithm>

#include "game/command/command_refusal.h"
#include "game/resource/text_format.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/trays/main_info_tray_base.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"

// Gathers the small steps that the command panels would otherwise repeat: closing the tray, asking
// before officers leave, fetching messages, limiting shown values and building page widgets. The
// routines keep no state of their own; questions and plain messages go through the shared
// presentation object. A page builds its parts and empty value labels from its tables first and
// fills in the limited values afterwards.
void HideHudInfoTray() { GetMainHud().ShowTray(tray_kind::kNone, CEntityRef{}, false); }

bool AcceptKaihatsuOfficers(const GameList<CBushou*>& officers) {
  const auto first = std::find_if(officers.begin(), officers.end(), [](const CBushou* officer) {
    return officer != nullptr && officer->IsKaihatsuBushou();
  });
  // Without a development officer in the list, an empty list included, the answer is yes and no
  // question appears.
  if (first == officers.end()) return true;
  const MsgArg args[] = {MsgArg::Of(*first)};
  // Only an answer of 1 lets the officers go.
  return GetSimPresentation().Ask(panel_values::kKaihatsuLeavingQuestion, args, 0) == 1;
}

CBushou* PanelSpeaker(const CGundan* corps) {
  return corps != nullptr ? PickBestOfficer(corps, nullptr) : nullptr;
}

const char* PanelMsg(std::int32_t msgId, std::initializer_list<MsgArg> args) {
  const char* text =
      GetSimPresentation().GetMsg(msgId, args.begin(), static_cast<std::int32_t>(args.size()));
  // Callers build a std::string straight from this result, which a null pointer would break.
  return text != nullptr ? text : "";
}

std::string PanelSpeakerMsg(const CGundan* corps, std::int32_t msgId,
                            std::initializer_list<MsgArg> extra) {
  return RefuseForCorps(corps, msgId, extra).Text();
}

std::int32_t ShownGold(std::int64_t gold) {
  // The clamp works in 64 bits before narrowing, so 3,000,000,000 shows as 10,000,000 instead of
  // wrapping, and -300 shows as 0.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(gold, 0, panel_values::kMaxShownGold));
}

std::int32_t ShownWorkers(std::int32_t workers) {
  return std::clamp(workers, 0, panel_values::kMaxShownWorkers);
}

const char* PanelDaysText(std::int32_t days) {
  // The sign is tested before the cap, as min alone would let a negative count through; 1500 days
  // show as 999.
  if (days < 0) return "-";
  if (days == 0) return "";
  return DaysNumText(std::min(days, panel_values::kMaxShownDays));
}

void BuildPanelParts(widget* parent, std::span<const dialog_part> parts) {
  for (const dialog_part& part : parts) MakeDialogPart(parent, part);
}

void BuildPanelArrows(widget* parent, std::span<const AnimatedPictureLayout> arrows) {
  // No pointer is kept here, so each arrow is reachable only through the parent it is given.
  for (const AnimatedPictureLayout& arrow : arrows) new CAnimatedPictureWidget(parent, arrow);
}

framed_text_widget* BuildPanelValue(widget* parent, const PanelValueLabel& label) {
  return CreateTextLabel(parent, label.look, label.rect);
}

const char* PanelLabelText(const framed_text_widget* label) {
  return label != nullptr ? label->GetText() : "";
}
