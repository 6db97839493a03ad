// Registered and special officers at game start (see registered_bushou.h).
#include "game/world/rules/lifecycle/registered_bushou.h"

#include "game/save/edit_bushou_data.h"
#include "game/save/edit_bushou_store.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/kao_picture.h"
#include "game/world/officers/tokusei.h"
#include "game/world/rules/lifecycle/death_rules.h"
#include "game/world/rules/officers/bushou_kin.h"
#include "game/world/rules/officers/edit_lineage.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/march_trails.h"
#include "game/world/world.h"
#include "game/world/world_record.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Resident list numbers of a base. JoinPlaceLists adds with them and PrepareSpecialBushou removes
// with them, so both must pick the same number for the same status or an officer stays behind in a
// list.
constexpr std::int32_t kRegisteredServingResidents = 0;
constexpr std::int32_t kRegisteredRoninResidents = 2;
constexpr std::int32_t kNoEditTrait = -1;
// Faces that leave flag bit 49 of a range-2 officer as the wipe left it.
constexpr std::int32_t kRegisteredKeptFlag49Faces[] = {8000, 8024};

bool IsRegisteredBushouId(std::int32_t id) {
  return id >= kRegisteredBushouFirst && id <= kRegisteredBushouLast;
}
// Spans both special ranges, 1855..1909 and 1910..1929, because they lie next to each other.
bool IsSpecialRangeId(std::int32_t id) {
  return id >= kSpecialBushouFirst && id <= kContentBushouLast;
}
bool IsContentBushouId(std::int32_t id) {
  return id >= kContentBushouFirst && id <= kContentBushouLast;
}

// The record's lineage id (its field after the default status), or a new lineage for none
// (-1) or a number the officer's 16-bit field cannot hold.
std::int16_t RegisteredLineage(const CEditBushouData* record) {
  // The upper limit is 32767: a record with 32767 keeps its number, while 40000 would not survive
  // the cast and gets a new lineage instead.
  const std::int32_t lineage = record->attributeC;
  if (lineage < 0 || lineage > std::numeric_limits<std::int16_t>::max())
    return static_cast<std::int16_t>(NewLineageId());
  return static_cast<std::int16_t>(lineage);
}

// The record's tier (flag bits 19..21) and ideals (bits 29..31); an unset value (-1) is 0.
std::int32_t RegisteredTier(const CEditBushouData* record) { return std::max(record->tier, 0); }
std::int32_t RegisteredIdeals(const CEditBushouData* record) { return std::max(record->ideals, 0); }

// The result indexes the record's per-mode status and location arrays, so it is clamped to their
// slots; without a world or game state it is mode 0.
std::int32_t RegisteredPlayMode() {
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  const std::int32_t mode = state != nullptr ? state->GetPlayMode() : 0;
  return std::clamp(mode, 0, kEditScenarioSlots - 1);
}

// The store's records in use, each with the officer id it stands for: the running id rises
// by one for every record without a stored officer id.
struct RegisteredEntry {
  const CEditBushouData* record;
  std::int32_t officerId;
};
std::vector<RegisteredEntry> ListRegisteredEntries() {
  std::vector<CEditBushouData*> records;
  CEditBushouStore::Instance().ListRecords(records);
  std::vector<RegisteredEntry> entries;
  // Starts one below the first registered id because the counter rises before it is used. Three
  // enabled records with sourceId -1 become 2622, 2623 and 2624, and a disabled record between
  // them uses up no id. The ids therefore depend on the order in which the store lists its
  // records.
  std::int32_t running = kRegisteredBushouFirst - 1;
  for (const CEditBushouData* record : records) {
    if (record == nullptr || record->enabled == 0) continue;
    if (record->sourceId == -1) ++running;
    entries.push_back({record, running});
  }
  return entries;
}

// An active map object where the officer stands, or the main castle of its province.
void MoveToActivePlace(CBushou* officer) {
  CKyoten* base = officer->GetLocationKyoten();
  // An officer without a base stays without one, and one whose base is active stays where he is.
  // Otherwise he moves to the province's main castle, or loses his base when there is no province.
  if (base == nullptr || IsActiveMapObject(base)) return;
  CKuni* province = base->GetKuni();
  officer->SetLocationKyoten(province != nullptr ? province->GetMainCastle() : nullptr);
}

// Derives the corps from where people stand: a general takes the corps of his base, an underage
// officer that of his father's base if the father is a general. Officers in neither branch keep
// the corps they came with. It reads the base, so MoveToActivePlace has to run first.
void TakePlaceCorps(CBushou* officer, std::int32_t currentYear) {
  CKyoten* base = officer->GetLocationKyoten();
  if (officer->IsGeneral() && base != nullptr) {
    officer->SetGundan(base->GetGundan());
  } else if (officer->IsUnderage() && officer->father != nullptr && officer->father->IsGeneral()) {
    CKyoten* fatherBase = officer->father->GetLocationKyoten();
    officer->SetGundan(fatherBase != nullptr ? fatherBase->GetGundan() : nullptr);
  }
  // The join year follows from the corps just chosen: an officer without a corps serves nobody and
  // gets 0.
  officer->SetJoinYear(officer->GetGundan() != nullptr ? currentYear : 0);
}

// Enters the officer in the lists that match his status. An underage officer goes only into his
// clan's underage list, found through the corps, so TakePlaceCorps must have run. Ronin and
// generals go into both a resident list of their base and the world's live list; without a base
// they enter neither.
void JoinPlaceLists(CWorld& world, CBushou* officer) {
  CKyoten* base = officer->GetLocationKyoten();
  if (officer->IsUnderage() && officer->GetGundan() != nullptr) {
    if (CSeiryoku* clan = officer->GetGundan()->GetSeiryoku()) clan->AddUnderage(officer);
  } else if (officer->IsRonin() && base != nullptr) {
    base->AddResident(kRegisteredRoninResidents, officer);
    world.AddBushou(officer);
  } else if (officer->IsGeneral() && base != nullptr) {
    base->AddResident(kRegisteredServingResidents, officer);
    world.AddBushou(officer);
  }
}

}  // namespace

void BuildBushouFromEditRecord(CBushou* officer, const CEditBushouData* record) {
  CWorld* world = GetWorld();
  if (officer == nullptr || record == nullptr || world == nullptr) return;
  const std::int32_t mode = RegisteredPlayMode();
  // The shown face and the tier are read before Reset wipes them; both are needed further down.
  const std::int32_t previousKao = officer->kaoId;
  // The content officers 1910..1929 keep their own tier whatever the record says.
  const std::int32_t ownTier = officer->GetTier();
  officer->Reset();
  officer->SetFamilyName(record->familyName);
  officer->SetGivenName(record->givenName);
  officer->SetFemale(record->male == 0 ? 1 : 0);
  const std::int32_t id = officer->GetIndex();
  // Officers outside 1910..1929 get the bit cleared. Inside that range the face shown before the
  // wipe decides, not the record's face: 8000 or 8024 leaves the bit alone, any other face sets
  // it.
  if (id < kContentBushouFirst || id > kContentBushouLast) {
    officer->SetFlag49(0);
  } else if (std::find(std::begin(kRegisteredKeptFlag49Faces), std::end(kRegisteredKeptFlag49Faces),
                       previousKao) == std::end(kRegisteredKeptFlag49Faces)) {
    officer->SetFlag49(1);
  }
  officer->SetKaoId(static_cast<std::int16_t>(record->kaoId));
  officer->SetLargeKaoId(static_cast<std::int16_t>(record->kaoId));
  officer->SetBirthYear(static_cast<std::int16_t>(record->birthYear));
  officer->SetDebutYear(static_cast<std::int16_t>(record->debutYear));
  officer->SetDeathYear(static_cast<std::int16_t>(record->deathYear));
  officer->SetKeepsDeathYear(1);
  officer->SetAffinityA(record->attributeA);
  officer->SetAffinityB(record->attributeB);
  officer->SetStatus(
      static_cast<BushouStatus>(record->scenarioStatus[static_cast<std::size_t>(mode)]));
  // Only fathers from the world's own officers can be resolved here. A father who is himself an
  // edited record may not be built yet, so he stays null until the second pass of
  // AddRegisteredBushou.
  const bool worldFather = record->father >= 0 && record->father <= kLastWorldOfficerId;
  officer->SetFather(worldFather ? world->GetBushou(record->father) : nullptr);
  officer->SetMother(nullptr);
  officer->SetSpouse(nullptr);
  officer->SetLineage(RegisteredLineage(record));
  officer->SetHeir(0);
  officer->SetGiri(record->tenet);
  officer->SetTousotsu(record->tousotsu);
  officer->SetBuyuu(record->buyuu);
  officer->SetChiryaku(record->chiryaku);
  officer->SetSeiji(record->seiji);
  officer->SetSenpou(record->senpou);
  officer->SetGundan(nullptr);
  officer->SetLocationKyoten(
      world->GetKyoten(record->scenarioLocation[static_cast<std::size_t>(mode)]));
  officer->SetFlagField(14, 5, record->voiceType);
  officer->SetTier(IsContentBushouId(id) ? ownTier : RegisteredTier(record));
  officer->SetPersonality(RegisteredIdeals(record));
  officer->SetFlagField(32, 4, record->reqLoyalty);
  // Setting the listed traits is enough, because Reset has already cleared the trait bits.
  for (std::int32_t trait : record->tokusei) {
    if (trait != kNoEditTrait) officer->SetTokusei(trait, 1);
  }
  officer->SetSingleWordName(IsSingleWordNameId(id) ? 1 : 0);
}

// Unlike BuildBushouFromEditRecord, this always uses the record's slot for mode 2, computes the
// debut year from the birth year, takes the lineage from the father and gives every officer the
// record's tier. Everything that depends on the old state is read before Reset.
bool ApplyEditRecordToBushou(const CEditBushouData* record, CBushou* officer) {
  CWorld* world = GetWorld();
  if (officer == nullptr || record == nullptr || world == nullptr) return false;
  constexpr std::size_t kPlacementMode = 2;
  constexpr std::int32_t kAppearanceAge = 15;
  constexpr std::int32_t kLastEditTrait = 246;
  // The wipe below clears the trait bits too; court ranks and lord posts stay the officer's.
  std::vector<std::int32_t> keptTraits;
  for (std::int32_t id = 0; id <= kLastEditTrait; ++id) {
    const CTokusei* trait = world->GetTokusei(id);
    if (trait != nullptr && trait->GetCategory() > CTokusei::kLastOrdinaryCategory &&
        officer->HasTokusei(id) != 0)
      keptTraits.push_back(id);
  }
  // The model's value is fetched before the wipe because the model may be the very officer being
  // rewritten. Without a model in the world's range the record's own tenet is used.
  const bool worldModel = record->sourceId >= 0 && record->sourceId <= kLastWorldOfficerId;
  const CBushou* model = worldModel ? world->GetBushou(record->sourceId) : nullptr;
  const std::int32_t giri = model != nullptr ? model->giri : record->tenet;

  officer->Reset();
  officer->SetFamilyName(record->familyName);
  officer->SetGivenName(record->givenName);
  officer->SetFemale(record->male == 0 ? 1 : 0);
  officer->SetKaoId(static_cast<std::int16_t>(record->kaoId));
  officer->SetLargeKaoId(static_cast<std::int16_t>(record->kaoId));
  officer->SetBirthYear(static_cast<std::int16_t>(record->birthYear));
  // A record born in 1540 debuts in 1555, whatever debut year the record itself holds.
  officer->SetDebutYear(static_cast<std::int16_t>(record->birthYear + kAppearanceAge));
  officer->SetDeathYear(static_cast<std::int16_t>(record->deathYear));
  officer->SetKeepsDeathYear(1);
  officer->SetAffinityA(record->attributeA);
  officer->SetAffinityB(0);
  officer->SetStatus(static_cast<BushouStatus>(record->scenarioStatus[kPlacementMode]));
  const bool worldFather = record->father >= 0 && record->father <= kLastWorldOfficerId;
  CBushou* father = worldFather ? world->GetBushou(record->father) : nullptr;
  officer->SetFather(father);
  officer->SetMother(nullptr);
  officer->SetSpouse(nullptr);
  officer->SetLineage(father != nullptr ? father->lineage : std::int16_t{0});
  officer->SetHeir(0);
  officer->SetGiri(giri);
  officer->SetTousotsu(record->tousotsu);
  officer->SetBuyuu(record->buyuu);
  officer->SetChiryaku(record->chiryaku);
  officer->SetSeiji(record->seiji);
  officer->SetSenpou(record->senpou);
  officer->SetGundan(nullptr);
  officer->SetHolderSeiryoku(nullptr);
  CKyoten* base = world->GetKyoten(record->scenarioLocation[kPlacementMode]);
  officer->SetLocationKyoten(IsActiveMapObject(base) ? base : nullptr);
  officer->SetFlagField(14, 5, record->voiceType);
  officer->SetTier(RegisteredTier(record));
  officer->SetPersonality(RegisteredIdeals(record));
  officer->SetFlagField(32, 4, record->reqLoyalty);
  // Each ordinary trait is written as 1 or 0 from the record's list. Traits of higher categories
  // are skipped even if the record lists them, so a record cannot grant one; those the officer
  // held come back from keptTraits afterwards.
  for (std::int32_t id = 0; id <= kLastEditTrait; ++id) {
    const CTokusei* trait = world->GetTokusei(id);
    if (trait == nullptr || trait->GetCategory() > CTokusei::kLastOrdinaryCategory) continue;
    const bool listed =
        std::find(record->tokusei.begin(), record->tokusei.end(), id) != record->tokusei.end();
    officer->SetTokusei(id, listed ? 1 : 0);
  }
  for (std::int32_t id : keptTraits) officer->SetTokusei(id, 1);
  return true;
}

// Clears the ground for AddRegisteredBushou in three passes. Registered officers are emptied
// completely, because their data is rebuilt from the store. Special officers only leave their
// lists and become Gone, because they are later woken by a mere change of status and need their
// data intact.
void PrepareSpecialBushou() {
  CWorld* world = GetWorld();
  if (world == nullptr) return;
  for (std::int32_t id = kRegisteredBushouFirst; id <= kRegisteredBushouLast; ++id) {
    CBushou* officer = world->GetBushou(id);
    if (officer == nullptr) continue;
    if (IsValidRecord(officer)) {
      officer->ClearTokusei();
      // Only officers in one of these four states go through KillBushou; the trail removal and the
      // wipe below apply to the whole range regardless.
      if (officer->IsUnderage() || officer->IsGeneral() || officer->IsHime() ||
          officer->IsRonin()) {
        KillBushouRequest request;
        request.officer = officer;
        KillBushou(request);
      }
    }
    RemoveBushouFromTrails(officer);
    officer->Reset();
  }
  for (std::int32_t id = kSpecialBushouFirst; id <= kContentBushouLast; ++id) {
    CBushou* officer = world->GetBushou(id);
    if (!IsValidRecord(officer)) continue;
    if (!(officer->IsUnderage() || officer->IsRonin() || officer->IsGeneral() ||
          officer->IsHime())) {
      continue;
    }
    CKyoten* base = officer->GetLocationKyoten();
    // The status tells which list holds the officer, so he is taken off it before the status
    // becomes Gone. An officer who is only a hime is removed from no list here.
    if (officer->IsUnderage()) {
      if (CSeiryoku* clan = officer->GetSeiryoku()) clan->RemoveUnderage(officer);
    } else if (officer->IsGeneral() || officer->IsRonin()) {
      if (base != nullptr) {
        base->RemoveResident(
            officer->IsGeneral() ? kRegisteredServingResidents : kRegisteredRoninResidents,
            officer);
      }
      world->RemoveBushou(officer);
    }
    officer->SetStatus(BushouStatus::Gone);
    officer->SetGundan(nullptr);
  }
  // Works on a copy, since RemoveBushou changes the live list that would otherwise be walked at
  // the same time.
  const std::vector<CBushou*> live(world->GetBushouList().begin(), world->GetBushouList().end());
  for (CBushou* officer : live) {
    if (officer == nullptr) continue;
    const std::int32_t id = officer->GetIndex();
    if (IsSpecialRangeId(id) || IsRegisteredBushouId(id)) world->RemoveBushou(officer);
  }
}

// Runs in stages that each finish for all officers before the next starts: build, link fathers,
// wake special officers, refresh status, link lineages, choose place and corps, join lists. Later
// stages read what earlier ones wrote. PrepareSpecialBushou has to come first, as it takes these
// officers off the lists that the last stage adds them to.
void AddRegisteredBushou() {
  CWorld* world = GetWorld();
  if (world == nullptr) return;
  CEditBushouStore& store = CEditBushouStore::Instance();
  const std::vector<RegisteredEntry> entries = ListRegisteredEntries();
  std::vector<CBushou*> added;
  std::vector<EditCreatedBushou> created;
  for (const RegisteredEntry& entry : entries) {
    CBushou* officer = world->GetBushou(entry.officerId);
    if (officer == nullptr || IsSpecialRangeId(entry.officerId)) continue;
    BuildBushouFromEditRecord(officer, entry.record);
    added.push_back(officer);
    created.push_back({entry.record->editId, officer});
  }
  // A second pass, because a record may name as father another record that stands later in the
  // list and was not built when its child was.
  for (const RegisteredEntry& entry : entries) {
    CBushou* officer = world->GetBushou(entry.officerId);
    if (officer == nullptr || IsSpecialRangeId(entry.officerId)) continue;
    const std::int32_t father = entry.record->father;
    if (father == -1) {
      officer->SetFather(nullptr);
    } else if (father >= 0 && father <= kLastWorldOfficerId) {
      officer->SetFather(world->GetBushou(father));
    } else {
      // Any other number is matched against the editId of the records built above. Without a match
      // the father stays null, as BuildBushouFromEditRecord left him.
      for (const EditCreatedBushou& c : created) {
        if (c.key == father) officer->SetFather(c.officer);
      }
    }
  }
  // The enabled special officers keep their own data and only change status. Joining the added
  // list sends them through the same status refresh and placement as the registered officers.
  for (std::int32_t id = kContentBushouFirst; id <= kContentBushouLast; ++id) {
    CBushou* officer = world->GetBushou(id);
    if (officer == nullptr || !store.IsContentEnabled(id)) continue;
    officer->SetStatus(BushouStatus::Ronin);
    added.push_back(officer);
  }
  for (std::int32_t id = kSpecialBushouFirst; id < kContentBushouFirst; ++id) {
    CBushou* officer = world->GetBushou(id);
    if (officer == nullptr || !store.IsSpecialEnabled(id)) continue;
    officer->SetStatus(BushouStatus::Ronin);
    added.push_back(officer);
  }
  // Has to precede the placement loops, which choose corps and lists by whether the officer is
  // underage, a ronin or a general.
  for (CBushou* officer : added) RefreshSpecialBushouStatus(officer);
  for (const RegisteredEntry& entry : entries) {
    InheritEditLineage(entry.record, entry.officerId, created);
    LinkEditFather(entry.record, entry.officerId, created);
  }
  std::vector<CBushou*> placed;
  for (const RegisteredEntry& entry : entries)
    LinkEditLineage(entry.record, entry.officerId, placed);
  const CGameState* state = world->GetGameState();
  const std::int32_t year = state != nullptr ? state->CurrentDate.year : 0;
  for (CBushou* officer : added) {
    MoveToActivePlace(officer);
    TakePlaceCorps(officer, year);
  }
  for (CBushou* officer : added) JoinPlaceLists(*world, officer);
}

void RefreshSpecialBushouStatus(CBushou* officer) {
  if (officer == nullptr) return;
  // The range decides which store switch is asked: 1909 goes to IsSpecialEnabled, 1910 to
  // IsContentEnabled. Registered ids need no switch, and every other officer is left untouched.
  const std::int32_t id = officer->GetIndex();
  CEditBushouStore& store = CEditBushouStore::Instance();
  const bool enabledSpecial =
      (id >= kContentBushouFirst && id <= kContentBushouLast && store.IsContentEnabled(id)) ||
      (id >= kSpecialBushouFirst && id < kContentBushouFirst && store.IsSpecialEnabled(id));
  if (enabledSpecial || IsRegisteredBushouId(id)) UpdateBushouLifeStatus(officer);
}
