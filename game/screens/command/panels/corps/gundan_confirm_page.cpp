// The corps commands' confirmation page.
#include "game/screens/command/panels/corps/gundan_confirm_page.h"

#include <string>

#include "game/resource/text_format.h"
#include "game/screens/command/panels/confirm_sheet.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/world_record.h"

namespace gc = gundan_confirm;
namespace cs = confirm_sheet;

namespace {

// The three bands repeat every 84 units: 104 + 80 high + 4 gap = 188, then 272. Each divider sits
// 22 below the top of its band (104 gives 126), under the caption. The labels and arrows follow
// the same spacing, so moving a band means moving its rows in all three tables.
constexpr dialog_part kGundanConfirmParts[] = {
    cs::Band({178, 104, 412, 80}),   cs::Band({178, 188, 412, 80}),
    cs::Band({178, 272, 412, 80}),   cs::Divider({182, 126, 404, 2}),
    cs::Divider({182, 210, 404, 2}), cs::Divider({182, 294, 404, 2}),
};
// The lord's province keeps its stored code-page-1252 long o (0xAA).
constexpr PanelValueLabel kGundanConfirmLabels[] = {
    cs::Caption("Daimy\xAA Province", {182, 106, 40, 20}),
    cs::Caption("Base", {226, 132, 40, 20}),
    cs::Now({300, 132, 40, 20}),
    cs::After({428, 132, 40, 20}),
    cs::Caption("Officer", {226, 160, 40, 20}),
    cs::Now({300, 160, 40, 20}),
    cs::After({428, 160, 40, 20}),
    cs::Caption("Bases Outside Control", {182, 190, 40, 20}),
    cs::Caption("Base", {226, 216, 40, 20}),
    cs::Now({300, 216, 40, 20}),
    cs::After({428, 216, 40, 20}),
    cs::Caption("Officer", {226, 244, 40, 20}),
    cs::Now({300, 244, 40, 20}),
    cs::After({428, 244, 40, 20}),
    cs::Caption("Province", {182, 274, 40, 20}),
    cs::Caption("Base", {226, 300, 40, 20}),
    cs::Now({300, 300, 40, 20}),
    cs::After({428, 300, 40, 20}),
    cs::Caption("Officer", {226, 328, 40, 20}),
    cs::Now({300, 328, 40, 20}),
    cs::After({428, 328, 40, 20}),
};
// One arrow per value row, at the same y as its labels. It spans x 363 to 405, between the "now"
// label ending at 340 and the "after" label starting at 428.
constexpr AnimatedPictureLayout kGundanConfirmArrows[] = {
    cs::Arrow({363, 132, 42, 20}), cs::Arrow({363, 160, 42, 20}), cs::Arrow({363, 216, 42, 20}),
    cs::Arrow({363, 244, 42, 20}), cs::Arrow({363, 300, 42, 20}), cs::Arrow({363, 328, 42, 20})};
// The label table's order is bound to gundan_confirm::Label, which counts rows from 0, captions
// included: the first "now" value is row 2 and the third band's caption row 14. A row inserted or
// removed shifts all later ones, so the enum must change with it.
constexpr PanelPageLayout kGundanConfirmSheet{kGundanConfirmParts, kGundanConfirmArrows,
                                              kGundanConfirmLabels};

}  // namespace

CGundanChangeConfirmPage::CGundanChangeConfirmPage(widget* parent,
                                                   CStrategyBaseWizardCmdCtrl* owner,
                                                   GundanChange change)
    : CStrategyPanelConfirmPage(parent, owner, kGundanConfirmSheet), change_(change) {}

// Request() is asked anew on each call, so the page shows the choice as it stands at that moment.
// Because Request() is pure virtual here, Fill must not be called from this class's constructor.
void CGundanChangeConfirmPage::Fill() {
  const GundanCommandRequest request = Request();
  const GundanChangePreview p = PreviewGundanChange(change_, request);
  // The pairs refer to the figures inside p without copying them, so p has to outlive this array.
  const std::pair<gc::Label, const GundanChangePreview::Figure&> figures[] = {
      {gc::kPlayerBasesNow, p.playerBases},   {gc::kPlayerOfficersNow, p.playerOfficers},
      {gc::kOutsideBasesNow, p.outsideBases}, {gc::kOutsideOfficersNow, p.outsideOfficers},
      {gc::kChangedBasesNow, p.changedBases}, {gc::kChangedOfficersNow, p.changedOfficers},
  };
  // Each "after" label follows its "now" label.
  for (const auto& [now, figure] : figures) {
    SetValue(now, NumToText(figure.now));
    SetValue(now + 1, NumToText(figure.after));
  }
  const bool dissolve = change_ == GundanChange::Dissolve;
  const CBushou* commander = request.commander;
  // A dissolution request names only the corps, so the commander comes from there; the other
  // changes use the commander chosen in the request. If there is no commander or the name is
  // empty, the caption is left as it was.
  if (dissolve && request.corps != nullptr) commander = request.corps->GetCommander();
  if (commander != nullptr && commander->GetName() != nullptr && *commander->GetName() != '\0')
    SetValue(gc::kChangedCaption, (std::string(commander->GetName()) + " Province").c_str());
  // A dissolution is complete once a corps is chosen. The other changes need at least one base and
  // a commander whose record is still valid.
  const bool complete = dissolve ? request.corps != nullptr
                                 : !request.bases.empty() && IsValidRecord(request.commander);
  // Without a speaker no line is said, but the figures above are already filled in.
  if (CBushou* advisor = PanelSpeaker(Owner()->GetCommandGundan()))
    SayStockLine(advisor, complete ? gc::kCompleteStockLine : gc::kIncompleteStockLine);
}
