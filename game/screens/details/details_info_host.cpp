/*
 * Turns a details kind and an untyped record pointer into a live panel, by way of one constant
 * table whose rows each hold a factory function. ShowPanel is the entry point: it closes the old
 * panel, finds the row, adapts the subject or the officer list mode, and only then builds. The
 * remaining calls act on the panel built last and do nothing to it when there is none. kind_
 * outlives the ShowPanel call because SetSubject needs it to decide whether a new record must be
 * converted first.
 */
#include "game/screens/details/details_info_host.h"

#include <algorithm>
#include <array>
#include <new>

#include "game/screens/details/details_info_bushou.h"
#include "game/screens/details/details_info_butai.h"
#include "game/screens/details/details_info_castle.h"
#include "game/screens/details/details_info_daimyou.h"
#include "game/screens/details/details_info_gundan.h"
#include "game/screens/details/details_info_kaishuu.h"
#include "game/screens/details/details_info_record_panels.h"
#include "game/screens/details/details_info_tokusei.h"
#include "game/screens/details/details_info_tribe.h"
#include "game/ui/core/widget.h"
#include "game/ui/pages/details_info_base.h"
#include "game/world/bases/kyoten.h"
#include "game/world/officers/bushou.h"

namespace {

using details_panel_factory = CDetailsInfoBase* (*)(widget*, std::int32_t, std::int32_t,
                                                    std::int32_t, std::int32_t, void*);

// Gives every panel class the same plain function signature, so that its address fits a table row.
// Panel must be constructible from exactly these six arguments, and the subject stays untyped:
// nothing checks that it suits the panel.
template <class Panel>
CDetailsInfoBase* MakeDetailsPanel(widget* parent, std::int32_t x, std::int32_t y, std::int32_t w,
                                   std::int32_t h, void* subject) {
  // The nothrow form returns null when memory runs out instead of throwing, which is why ShowPanel
  // tests the result.
  return new (std::nothrow) Panel(parent, x, y, w, h, subject);
}

// Kind 21 converts its officer to his base before the panel is made; the officer kinds set
// the officer panel's list mode just before.
struct details_kind_row {
  std::int32_t kind;
  details_panel_factory make;
  std::int32_t officerListMode;  // -1: not an officer panel
};

// The size is written out, so a new row needs it raised. A size larger than the number of rows
// would append zeroed rows with a null factory.
constexpr std::array<details_kind_row, 19> kDetailsKinds = {{
    {details_kind::kClan, MakeDetailsPanel<CDetailsInfoDaimyou>, -1},
    {details_kind::kCorps, MakeDetailsPanel<CDetailsInfoGundan>, -1},
    {details_kind::kBase, MakeDetailsPanel<CDetailsInfoCastle>, -1},
    {details_kind::kUnit, MakeDetailsPanel<CDetailsInfoUnit>, -1},
    {details_kind::kOfficer, MakeDetailsPanel<CDetailsInfoBushou>, 0},
    {details_kind::kFamily, MakeDetailsPanel<CDetailsInfoFamily>, -1},
    {details_kind::kPolicy, MakeDetailsPanel<CDetailsInfoSeisaku>, -1},
    {details_kind::kTreasure, MakeDetailsPanel<CDetailsInfoKahou>, -1},
    {details_kind::kTactic, MakeDetailsPanel<CDetailsInfoTactic>, -1},
    {details_kind::kTrait, MakeDetailsPanel<CDetailsInfoTokusei>, -1},
    {details_kind::kOfficerFromList, MakeDetailsPanel<CDetailsInfoBushou>, 1},
    {details_kind::kFacility, MakeDetailsPanel<CDetailsInfoShisetsu>, -1},
    {details_kind::kTribe, MakeDetailsPanel<CDetailsInfoKokujin>, -1},
    {details_kind::kEmpty, MakeDetailsPanel<CDetailsInfoBase>, -1},
    {details_kind::kResourceSite, MakeDetailsPanel<CDetailsInfoNamed>, -1},
    {details_kind::kOfficerBase, MakeDetailsPanel<CDetailsInfoCastle>, -1},
    {details_kind::kOfficerAlso, MakeDetailsPanel<CDetailsInfoBushou>, 0},
    {details_kind::kDesign, MakeDetailsPanel<CDetailsInfoKaishuu>, -1},
    {details_kind::kNone, MakeDetailsPanel<CDetailsInfoBase>, -1},
}};

const details_kind_row* FindDetailsKind(std::int32_t kind) {
  // The kinds have gaps (7 is followed by 9), so a kind cannot serve as an index into the table.
  // Kind 8, for instance, matches no row and yields null.
  const auto* row = std::find_if(kDetailsKinds.begin(), kDetailsKinds.end(),
                                 [kind](const details_kind_row& r) { return r.kind == kind; });
  return row != kDetailsKinds.end() ? row : nullptr;
}

}  // namespace

void* OfficerBaseSubject(void* officer) {
  auto* o = static_cast<CBushou*>(officer);
  // The officer has to pass this check before his location is asked for.
  if (!IsValidRecord(o)) return nullptr;
  CKyoten* base = o->GetLocationKyoten();
  return IsActiveMapObject(base) ? base : nullptr;
}

CDetailsInfoHost::CDetailsInfoHost(widget* parent, std::int32_t x, std::int32_t y,
                                   std::int32_t width, std::int32_t height)
    : parent_(parent), x_(x), y_(y), width_(width), height_(height) {}

void CDetailsInfoHost::ShowPanel(std::int32_t kind, void* subject) {
  // Released before the lookup, so a kind without a row still leaves the host with no panel rather
  // than the previous one.
  ReleasePanel();
  // Stored even when no row is found, so GetKind reports the kind last asked for, not proof that a
  // panel exists.
  kind_ = kind;
  const details_kind_row* row = FindDetailsKind(kind);
  if (row == nullptr) return;
  if (kind == details_kind::kOfficerBase) subject = OfficerBaseSubject(subject);
  // Kind 11 carries 1 and turns list mode on; kinds 4 and 22 carry 0 and turn it off again. Rows
  // with -1 leave the mode untouched. The mode is set through the class, not the panel, so it can
  // precede the construction below.
  if (row->officerListMode >= 0) CDetailsInfoBushou::SetListMode(row->officerListMode != 0);
  panel_ = row->make(parent_, x_, y_, width_, height_, subject);
  if (panel_ == nullptr) return;
  panel_->SetPassEventsToParent(true);
}

void CDetailsInfoHost::SetSubject(void* record) {
  if (record == nullptr || panel_ == nullptr) return;
  if (kind_ == details_kind::kOfficerBase) {
    void* base = OfficerBaseSubject(record);
    // An officer without an active base leaves the panel on the base it showed before. ShowPanel
    // differs: there the null from the conversion is passed on to the new panel.
    if (base != nullptr) panel_->SetSubject(base);
    return;
  }
  panel_->SetSubject(record);
}

void CDetailsInfoHost::ReleasePanel() {
  if (panel_ == nullptr) return;
  panel_->RequestClose();
  // Forgotten at once, so no later call through the host reaches a panel that is already closing.
  panel_ = nullptr;
}

void CDetailsInfoHost::SetFocusButton(std::int32_t index, bool on) {
  if (panel_ != nullptr) panel_->SetButtonFocus(index, on);
}

void CDetailsInfoHost::SetPosition(std::int32_t x, std::int32_t y) {
  // Kept even without a panel, because the next ShowPanel builds at these coordinates.
  x_ = x;
  y_ = y;
  if (panel_ != nullptr) panel_->MoveTo(x, y);
}
