/*
 * Decides which face an officer shows and writes it to the officers in the world's table. An
 * officer carries the face shown (kaoId), his own face to fall back on (largeKaoId) and an
 * alternative face that -1 clears. The set functions and the downloadable pass hand out faces,
 * while the restore functions check whether the shown face is available and otherwise go back to a
 * fallback. RefreshPortraitSets chains the passes, and their order matters because switching the
 * sets off also clears alternative faces.
 */
#include "game/world/rules/lifecycle/portrait_sets.h"

#include "game/resource/dlc_lookup.h"
#include "game/resource/kao_store.h"
#include "game/save/system_config.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/kao_picture.h"
#include "game/world/rules/lifecycle/registered_bushou.h"
#include "game/world/world.h"
#include "lib/owinsys/file/file_status.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>

namespace {

constexpr std::int32_t kDlcPortraitOption = 52;
constexpr std::int32_t kLastHistoricalBushou = kSpecialBushouFirst - 1;  // 1854
constexpr std::int32_t kBushouTableSize = kKaoAssignOfficers;            // 3622

struct PortraitPair {
  std::int16_t bushouId;
  std::int16_t kaoId;
};

// Set A: faces 7500..7770 (without 7562 and 7587) in table order. Only the officers of the
// first four and the last three pairs are known to this table.
constexpr std::array<PortraitPair, 7> kPortraitSetA = {{
    {417, 7500},
    {416, 7501},
    {582, 7502},
    {570, 7503},
    {1950, 7768},
    {1902, 7769},
    {1881, 7770},
}};
constexpr std::array<PortraitPair, 22> kPortraitSetB = {{
    {591, 7810}, {690, 7811}, {751, 7812}, {592, 7813},  {366, 7814}, {967, 7815},
    {971, 7816}, {775, 7817}, {778, 7818}, {795, 7819},  {686, 7820}, {298, 7821},
    {307, 7822}, {283, 7823}, {311, 7824}, {397, 7825},  {738, 7826}, {626, 7827},
    {589, 7828}, {595, 7829}, {350, 7830}, {1939, 7831},
}};

// Faces 7350..7399 fall between the two bands and give false; ApplyDlcPortraits hands those out as
// alternative faces instead.
bool PortraitIsDlcKao(std::int32_t kaoId) {
  return (kaoId >= 7100 && kaoId <= 7349) || (kaoId >= 7400 && kaoId <= 7499);
}

// Locked bonus faces count as available here, since only downloadable and custom faces are looked
// up; ValidateKaoId and RestoreUnavailablePortraits test the bonus faces themselves.
bool PortraitIsUnavailable(std::int32_t kaoId) {
  if (PortraitIsDlcKao(kaoId)) return GetDlcFaceBushou(kaoId) == -1;
  if (IsCustomKaoId(kaoId)) return !IsKaoSlotUsed(kaoId, false);
  return false;
}

CBushou* PortraitBushou(std::int32_t id) {
  CWorld* world = GetWorld();
  return world != nullptr ? world->GetBushou(id) : nullptr;
}

void ApplyPortraitSet(std::span<const PortraitPair> set, std::int32_t firstKao,
                      std::int32_t lastKao, bool apply) {
  for (const PortraitPair& pair : set) {
    CBushou* officer = PortraitBushou(pair.bushouId);
    if (officer == nullptr) continue;
    if (apply) {
      officer->SetKaoId(pair.kaoId);
      officer->SetArmouredKaoId(pair.kaoId);
      continue;
    }
    const std::int32_t face = officer->kaoId;
    // The whole band counts, not just the pair's own face: with set A, an officer showing 7600
    // returns to his own face although no pair names 7600. An officer who already shows his own
    // face is left alone, even if it lies in the band.
    if (face != officer->largeKaoId &&
        (PortraitIsUnavailable(face) || (face >= firstKao && face <= lastKao)))
      officer->SetKaoId(officer->largeKaoId);
    officer->SetArmouredKaoId(-1);
  }
}

}  // namespace

std::int32_t ValidateKaoId(std::int32_t kaoId) {
  // A downloadable or custom id is settled by its own test and never reaches the bonus check: 7120
  // gives 8000 if the lookup answers -1 and stays 7120 otherwise.
  if (PortraitIsDlcKao(kaoId)) return GetDlcFaceBushou(kaoId) == -1 ? kFallbackKaoId : kaoId;
  if (IsCustomKaoId(kaoId)) return IsKaoSlotUsed(kaoId, false) ? kaoId : kFallbackKaoId;
  return IsLockedBonusKao(kaoId) ? kFallbackKaoId : kaoId;
}

bool KaoPictureFileExists(std::int32_t kaoId, std::int32_t size) {
  const std::int32_t pictureId = GetKaoPictureId(kaoId, size);
  if (pictureId < 0) return false;
  const std::string path = GetKaoFileName(pictureId);
  // A picture outside the custom bands gives the folder only, which is no picture file.
  if (path.empty() || path.back() == '/') return false;
  CFileStatus status;
  return FileStatus(path, status);
}

void ApplyPortraitSetA(bool apply) { ApplyPortraitSet(kPortraitSetA, 7500, 7770, apply); }
void ApplyPortraitSetB(bool apply) { ApplyPortraitSet(kPortraitSetB, 7810, 7831, apply); }

void RestoreMissingPortraits() {
  for (std::int32_t id = 0; id <= kLastHistoricalBushou; ++id) {
    CBushou* officer = PortraitBushou(id);
    if (officer != nullptr && officer->kaoId != officer->largeKaoId &&
        PortraitIsUnavailable(officer->kaoId))
      officer->SetKaoId(officer->largeKaoId);
  }
}

void ApplyDlcPortraits() {
  if (CSystemConfig::GetInstance().GetOptions().Get(kDlcPortraitOption) == 0) return;
  for (std::int32_t face = 7350; face <= 7399; ++face) {
    const std::int32_t owner = GetDlcFaceBushou(face);
    if (owner == -1) continue;
    if (CBushou* officer = PortraitBushou(owner))
      officer->SetArmouredKaoId(static_cast<std::int16_t>(face));
  }
}

void RefreshPortraitSets() {
  // Switching a set off puts -1 into the alternative face of its officers, so both calls come
  // before ApplyDlcPortraits, which may give one of them a downloadable face again.
  ApplyPortraitSetA(false);
  ApplyPortraitSetB(false);
  RestoreMissingPortraits();
  ApplyDlcPortraits();
}

void RestoreUnavailablePortraits() {
  GameList<std::int32_t> locked;
  CollectLockedBonusKao(locked);
  for (std::int32_t id = 0; id < kBushouTableSize; ++id) {
    CBushou* officer = PortraitBushou(id);
    if (officer == nullptr) continue;
    const std::int32_t face = officer->kaoId;
    const bool ranged = PortraitIsDlcKao(face) || IsCustomKaoId(face);
    const bool unavailable = ranged ? PortraitIsUnavailable(face)
                                    : std::find(locked.begin(), locked.end(), face) != locked.end();
    if (!unavailable) continue;
    // A registered officer's own face is no way back: BuildBushouFromEditRecord writes the
    // record's face into both kaoId and largeKaoId, so he would get the same unavailable face
    // again.
    const std::int32_t fallback =
        id >= kRegisteredBushouFirst ? kFallbackKaoId : officer->largeKaoId;
    officer->SetKaoId(static_cast<std::int16_t>(fallback));
  }
}

void ApplyKaoAssignFile() {
  std::array<std::int32_t, kKaoAssignOfficers> faces{};
  // The file is read before any officer is touched, so a failed read leaves every face as it was.
  if (!ReadKaoAssignFile(faces)) return;
  for (std::int32_t id = 0; id < kKaoAssignOfficers; ++id) {
    if (CBushou* officer = PortraitBushou(id); officer != nullptr && officer->IsValid())
      officer->SetKaoId(static_cast<std::int16_t>(faces[static_cast<std::size_t>(id)]));
  }
}
