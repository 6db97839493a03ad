/*
 * Builds the last summary before a renovation order: cost rows first, then a row for each castle
 * value the comparison reports as changed, then a spoken line from an officer. Everything is read
 * once from the owning panel while the page initialises, so later changes to the panel do not
 * reach the rows. The order matters: the comparison gives the number of value rows, that number
 * gives the vertical shift, and the row helper uses the shift and the rows already stored to place
 * the next one.
 */
#include "game/screens/command/panels/domestic/kaishuu_confirm_page.h"

#include <algorithm>

#include "game/command/command_workers.h"
#include "game/command/domestic/kaishuu_candidates.h"
#include "game/command/domestic/kaishuu_command.h"
#include "game/resource/text_tables.h"
#include "game/screens/command/panels/domestic/kaishuu_cmd_ctrl.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kyoten.h"
#include "game/world/corps/gundan.h"
#include "game/world/turn/game_state.h"
#include "game/world/world_accessors.h"

namespace {

namespace kconf = kaishuu_confirm;
namespace kconfv = kaishuu_views;

// Blockade and storm values are shown as grade names; the other kinds are shown as plain numbers.
std::string ConfirmValueText(std::int32_t kind, std::int32_t value) {
  if (kind == kconfv::kBlockade || kind == kconfv::kStorm) return GetGradeName(value);
  return std::to_string(value);
}

}  // namespace

CKaishuuConfirmPage::CKaishuuConfirmPage(widget* parent, CStrategyKaishuuCmdCtrl* panel)
    : CStrategyWizardSpeakerPage(parent, strategy_wizard_page::CentredPageX(),
                                 strategy_wizard_page::CentredPageY(strategy_wizard_page::kHeight),
                                 strategy_wizard_page::kWidth, strategy_wizard_page::kHeight),
      panel_(panel) {
  SetTransitionState(strategy_wizard_page::kStateConfirm);
}

// The row's place follows from how many rows are already stored, so the order of the calls is the
// order on screen. With two value rows the shift is 10 and the five rows stand at y 106, 138, 170,
// 202 and 234; with none it is 74 and the three cost rows stand at 170, 202 and 234, so the last
// row keeps its place.
void CKaishuuConfirmPage::AddRow(const std::string& caption, const std::string& before,
                                 const std::string& after) {
  Row row{caption, before, after,
          kconf::kFirstRowY + shift_ + kconf::kRowPitch * static_cast<std::int32_t>(rows_.size())};
  // The band lies behind the before and after columns but not the caption: from x 326 it is 318
  // wide, 4 pixels beyond the columns at both sides.
  new frame_widget(this, kconf::kBandImage, kconf::kBeforeX - 4, row.y - 2,
                   kconf::kAfterX + kconf::kColumnWidth - kconf::kBeforeX + 8,
                   kconf::kRowHeight + 4);
  for (const auto& [text, x] :
       {std::pair{&row.caption, kconf::kCaptionX}, std::pair{&row.before, kconf::kBeforeX},
        std::pair{&row.after, kconf::kAfterX}})
    new text_widget(this, *text, x, row.y, kconf::kColumnWidth, kconf::kRowHeight, 0, 15,
                    kNoLabelBackground, kNoLabelIcon);
  // Stored last, because the loop above points into this local row and the move empties its
  // strings.
  rows_.push_back(std::move(row));
}

void CKaishuuConfirmPage::Initialize() {
  CKyoten* base = panel_->GetBase();
  CKaishuuDesign* design = panel_->GetDesign();
  comparison_ = CompareKaishuuStats(base, design);
  const auto shown = static_cast<std::int32_t>(
      std::count_if(comparison_.kinds.begin(), comparison_.kinds.end(),
                    [](std::int32_t kind) { return kind != kconfv::kNoValue; }));
  // Must be set before the first AddRow, which adds it to the row's y.
  shift_ = kconf::ShiftForRows(shown);

  const CGundan* corps = panel_->GetCommandGundan();
  // Without a corps the page still shows its rows, counting from zero workers and zero gold.
  const std::int32_t workers = corps != nullptr ? corps->GetFreeWorkers() : 0;
  const std::int64_t gold = corps != nullptr ? corps->GetGold() : 0;
  const std::int32_t need = GetCommandWorkerCount(kaishuu::kCommand, nullptr, 0);
  AddRow(kconf::kCostCaptions[0], std::to_string(ShownWorkers(workers)),
         std::to_string(ShownWorkers(workers - need)));
  const std::int32_t goldAfter = ShownGold(gold - panel_->GetCost());
  // The shown amounts are compared, not the raw ones: a cost that leaves the displayed figure
  // unchanged leaves the after column empty.
  AddRow(kconf::kCostCaptions[1], std::to_string(ShownGold(gold)),
         goldAfter == ShownGold(gold) ? std::string() : std::to_string(goldAfter));
  // The term has no value before; without officers the after column is empty too, and longer terms
  // are cut to 999 days.
  AddRow(kconf::kCostCaptions[2], "",
         panel_->GetOfficers().empty() ? "" : PanelDaysText(std::min(panel_->GetTerm(), 999)));
  for (std::size_t i = 0; i < comparison_.kinds.size(); ++i) {
    const std::int32_t kind = comparison_.kinds[i];
    // An entry without a kind must be skipped, since the kind is the index into the captions
    // below.
    if (kind == kconfv::kNoValue) continue;
    AddRow(kconf::kValueCaptions[static_cast<std::size_t>(kind)],
           ConfirmValueText(kind, comparison_.before[i]),
           ConfirmValueText(kind, comparison_.after[i]));
  }
  CStrategyWizardSpeakerPage::Initialize();

  CBushou* speaker = PanelSpeaker(corps);
  const CWizardProgressBar* bar = panel_->GetProgressBar();
  // On this path the officer says nothing and officerMsg_ keeps its 0.
  if (bar == nullptr || GetPlayerSeiryoku() == nullptr || design == nullptr || base == nullptr) {
    Speak(speaker, "");
    return;
  }
  // A design of class 1 gets 15932 whatever the term; otherwise 45 days, for example, pass the 30
  // day row and give 15865.
  officerMsg_ = kconf::OfficerMsgFor(design->GetDesignClass(),
                                     CalcKaishuuDays(panel_->GetOfficers(), design));
  Speak(speaker,
        officerMsg_ != 0
            ? PanelSpeakerMsg(corps, officerMsg_, {MsgArg::Text(kconf::kUpgradeWord)}).c_str()
            : "");
}
