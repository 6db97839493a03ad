/*
 * Carries out the renames of officers and bases that the world's rename records describe. Apply
 * looks a record up by index and checks it, ApplyRecord picks the officer or base path by event
 * type, and the one-argument method of that path logs the announcement before calling the overload
 * that changes the names. Those overloads mark the record used, and Apply refuses a used record,
 * so a rename goes through Apply only once.
 */
#include "game/world/quest/quest_rename.h"

#include <cstring>

#include "game/army/butai.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/action_log.h"
#include "game/world/records/kaimei.h"
#include "game/world/sim_presentation.h"
#include "game/world/world.h"
#include "game/world/world_record.h"

namespace {

constexpr std::int32_t kKaimeiCount = 55;
// The action log's category of rename announcements (an entry of kind 4).
constexpr std::int32_t kRenameLogCategory = 1;
// The rename modes: which of the officer's names change.
constexpr std::int32_t kRenameFamily = 0;
constexpr std::int32_t kRenameGiven = 1;
constexpr std::int32_t kRenameBoth = 2;

bool IsRenameAnnounced(const CBushou* officer) {
  return officer->IsHeir() || officer->IsGeneral() || officer->IsRonin() || officer->IsUnderage();
}

}  // namespace

bool CKaimeiApplier::Apply(std::int32_t index) {
  const CWorld* world = GetWorld();
  // Valid indexes are 0 to 54.
  if (world == nullptr || index < 0 || index >= kKaimeiCount) return false;
  CKaimei* record = world->GetKaimei(index);
  if (!IsValidRecord(record) || record->IsBlocked() || record->IsUsed()) return false;
  if (record->GetEventType() == CKaimei::kTypeBase) {
    if (!IsActiveMapObject(record->GetKyoten())) return false;
  } else {
    // Every event type other than kTypeBase is handled as an officer rename.
    const CBushou* officer = record->GetBushou();
    if (officer == nullptr || officer->IsGone()) return false;
  }
  return ApplyRecord(record);
}

bool CKaimeiApplier::ApplyRecord(CKaimei* record) {
  if (!IsValidRecord(record)) return false;
  const bool applied = record->GetEventType() == CKaimei::kTypeBase ? ApplyBaseRename(record)
                                                                    : ApplyOfficerRename(record);
  // A failed attempt leaves the previously remembered record in place.
  if (applied) lastApplied_ = record;
  return applied;
}

bool CKaimeiApplier::ApplyOfficerRename(CKaimei* record) {
  CBushou* officer = record->GetBushou();
  if (officer == nullptr) return true;
  ISimPresentation& ui = GetSimPresentation();
  if (IsRenameAnnounced(officer)) {
    // The message is built while the officer still has his old names; after the rename below it
    // could no longer show them.
    const MsgArg args[] = {MsgArg::Of(officer), MsgArg::Text(record->GetFamilyName()),
                           MsgArg::Text(record->GetGivenName())};
    PostActionLogText(kRenameLogCategory, 0, ui.GetMsg(kMsgOfficerRenamed, args, 3));
  }
  ApplyOfficerRename(record, true, true);
  return true;
}

bool CKaimeiApplier::ApplyOfficerRename(CKaimei* record, bool apply, bool applyRelation) {
  // The mark comes before the tests, so even a call with apply false uses the record up.
  record->SetUsed(true);
  CBushou* officer = record->GetBushou();
  if (!apply || !IsValidRecord(officer)) return false;
  const std::int32_t mode = record->GetMode();
  // Mode 0 sets the family name, 1 the given name and 2 both; with another value neither changes,
  // but the steps below still run.
  if (mode == kRenameFamily || mode == kRenameBoth) officer->SetFamilyName(record->GetFamilyName());
  if (mode == kRenameGiven || mode == kRenameBoth) officer->SetGivenName(record->GetGivenName());
  if (applyRelation && record->GetEventType() == CKaimei::kTypeNewParent)
    officer->adoptiveParent = record->GetPartner();
  // This must follow the name changes, since the clan takes its name from the lord.
  if (officer->IsDaimyou()) {
    if (CSeiryoku* clan = officer->GetSeiryoku()) clan->SetNameFromDaimyou();
  }
  if (const CButai* unit = officer->location.GetUsableUnit(); IsValidRecord(unit))
    GetSimMapView().PlaceButaiDisplayAnew(unit);
  return true;
}

bool CKaimeiApplier::ApplyBaseRename(CKaimei* record) {
  CKyoten* base = record->GetKyoten();
  // Tested before the message is built, so an inactive base leaves no log entry.
  if (!IsActiveMapObject(base)) return false;
  ISimPresentation& ui = GetSimPresentation();
  const CSeiryoku* clan = base->GetSeiryoku();
  // A base without a clan is still announced, with a null lord.
  const CBushou* lord = clan != nullptr ? clan->GetDaimyou() : nullptr;
  const MsgArg args[] = {MsgArg::Of(lord), MsgArg::Of(static_cast<const CMapObject*>(base)),
                         MsgArg::Text(record->GetFamilyName()),
                         MsgArg::Text(record->GetGivenName())};
  PostActionLogText(kRenameLogCategory, 0, ui.GetMsg(kMsgBaseRenamed, args, 4));
  return ApplyBaseRename(record, true);
}

bool CKaimeiApplier::ApplyBaseRename(CKaimei* record, bool apply) {
  record->SetUsed(true);
  CKyoten* base = record->GetKyoten();
  if (!apply || !IsActiveMapObject(base)) return false;
  base->SetName(record->GetFamilyName());
  base->SetSuffix(record->GetGivenName());
  const CWorld* world = GetWorld();
  if (CMapNode* node = world != nullptr ? world->GetMapNode(base->GetNodeIndex()) : nullptr) {
    // The map node holds its own copy of the name, cut to fit its buffer; strncpy writes no
    // terminator when the name fills the limit, so the last byte is set by hand.
    std::strncpy(node->name, record->GetFamilyName(), sizeof node->name - 1);
    node->name[sizeof node->name - 1] = '\0';
  }
  // Requested last, once base and node both carry the new name.
  GetSimPresentation().RequestView(ISimPresentation::ViewRequest::kRefreshKyotenDisplay, base, 0);
  return true;
}
