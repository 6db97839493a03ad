// The map plate manager.
#include "game/screens/mapplate/map_plate_manager.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/system.h"
#include "game/army/butai.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_node.h"
#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace {

namespace mplate = map_plate;

// Turns the current map mode into a sorted list of plates, once per Update. Update takes over the
// command panels' marks and the zoom level; Rebuild then refills the pools from the world's lists
// by the mode's rows, places the plates on the screen, refreshes them and sorts them by key. Draw
// and the hit queries read that same active list, so their order is the draw order. The plates
// belong to the pools, and the list holds bare pointers into them. The highlight lists are used up
// by a rebuild and have to be set again for the next.
constexpr PlateModeRow kEmptyPlateRow{mplate::kNoKind, -1, 0};
// Indexed by group times six plus zoom level. A row holds the plate kind, the category handed to
// the plate and the number for PassesPlateFilter. Mode 0 thus gives own bases category 8 (filter
// 1), other bases category 5 (filter 2) and units category 21 (filter 0). Filters within a mode
// may overlap: in group 12 a player headquarters passes both filter 9 and filter 0 and gets two
// plates. Earlier rows of a kind take pool places first.
constexpr PlateModeRows kPlateModes[map_plate::kModeCount] = {
    // group 0
    PlateModeRows{{{1, 8, 1}, {1, 5, 2}, {0, 21, 0}, {4, 27, 0}, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{{{1, 8, 1}, {1, 5, 2}, {0, 21, 0}, {4, 27, 0}, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{{{1, 8, 1}, {1, 5, 2}, {0, 21, 0}, {4, 27, 0}, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{{{1, 8, 1}, {1, 5, 2}, {0, 21, 0}, {4, 27, 0}, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{{{1, 8, 1}, {1, 5, 2}, {0, 22, 0}, {4, 27, 0}, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{{{1, 16, 12},
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow}},
    // group 1
    PlateModeRows{{{1, 7, 1}, {1, 4, 2}, {0, 22, 0}, {4, 27, 0}, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{{{1, 7, 1}, {1, 4, 2}, {0, 22, 0}, {4, 27, 0}, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{{{1, 7, 1}, {1, 4, 2}, {0, 22, 0}, {4, 27, 0}, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{{{1, 7, 1}, {1, 3, 2}, {0, 22, 0}, {4, 27, 0}, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{
        {{1, 8, 1}, {1, 3, 2}, {0, 22, 0}, kEmptyPlateRow, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{{{1, 16, 12},
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow}},
    // group 2
    PlateModeRows{
        {{1, 5, 3}, {1, 15, 4}, {0, 22, 0}, kEmptyPlateRow, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{
        {{1, 5, 3}, {1, 15, 4}, {0, 22, 0}, kEmptyPlateRow, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{
        {{1, 5, 3}, {1, 15, 4}, {0, 22, 0}, kEmptyPlateRow, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{
        {{1, 5, 3}, {1, 15, 4}, {0, 22, 0}, kEmptyPlateRow, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{
        {{1, 5, 3}, {1, 15, 4}, {0, 22, 0}, kEmptyPlateRow, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{{{1, 16, 12},
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow}},
    // group 3
    PlateModeRows{
        {{1, 13, 3}, {1, 13, 4}, {0, 22, 0}, kEmptyPlateRow, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{
        {{1, 13, 3}, {1, 13, 4}, {0, 22, 0}, kEmptyPlateRow, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{
        {{1, 13, 3}, {1, 13, 4}, {0, 22, 0}, kEmptyPlateRow, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{
        {{1, 13, 3}, {1, 13, 4}, {0, 22, 0}, kEmptyPlateRow, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{
        {{1, 5, 3}, {1, 5, 4}, {0, 22, 0}, kEmptyPlateRow, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{{{1, 16, 12},
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow}},
    // group 4
    PlateModeRows{{{1, 10, 0}, {0, 19, 0}, {2, 23, 0}, {4, 27, 0}, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{{{1, 10, 0}, {0, 19, 0}, {2, 23, 0}, {4, 27, 0}, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{{{1, 10, 0}, {0, 19, 0}, {2, 23, 0}, {4, 27, 0}, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{{{1, 9, 0}, {0, 18, 0}, {2, 23, 0}, {4, 27, 0}, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{
        {{1, 8, 0}, {0, 17, 0}, kEmptyPlateRow, kEmptyPlateRow, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{{{1, 16, 12},
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow}},
    // group 5
    PlateModeRows{{{1, 10, 5}, {1, 15, 4}, {0, 19, 0}, {2, 23, 0}, {4, 27, 0}, kEmptyPlateRow}},
    PlateModeRows{{{1, 10, 5}, {1, 15, 4}, {0, 19, 0}, {2, 23, 0}, {4, 27, 0}, kEmptyPlateRow}},
    PlateModeRows{{{1, 10, 5}, {1, 15, 4}, {0, 19, 0}, {2, 23, 0}, {4, 27, 0}, kEmptyPlateRow}},
    PlateModeRows{{{1, 9, 5}, {1, 15, 4}, {0, 18, 0}, {2, 23, 0}, {4, 27, 0}, kEmptyPlateRow}},
    PlateModeRows{
        {{1, 8, 5}, {1, 15, 4}, {0, 17, 0}, kEmptyPlateRow, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{{{1, 16, 12},
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow}},
    // group 6
    PlateModeRows{{{1, 4, 0}, {2, 25, 0}, {0, 22, 0}, {4, 27, 0}, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{{{1, 4, 0}, {2, 25, 0}, {0, 22, 0}, {4, 27, 0}, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{{{1, 4, 0}, {2, 25, 0}, {0, 22, 0}, {4, 27, 0}, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{{{1, 3, 0}, {2, 25, 0}, {0, 22, 0}, {4, 27, 0}, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{
        {{1, 3, 0}, {0, 22, 0}, kEmptyPlateRow, kEmptyPlateRow, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{{{1, 16, 12},
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow}},
    // group 7
    PlateModeRows{{{1, 12, 1}, {1, 4, 2}, {0, 22, 0}, {4, 27, 0}, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{{{1, 12, 1}, {1, 4, 2}, {0, 22, 0}, {4, 27, 0}, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{{{1, 12, 1}, {1, 4, 2}, {0, 22, 0}, {4, 27, 0}, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{{{1, 12, 1}, {1, 3, 2}, {0, 22, 0}, {4, 27, 0}, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{
        {{1, 5, 1}, {1, 3, 2}, {0, 22, 0}, kEmptyPlateRow, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{{{1, 16, 12},
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow}},
    // group 8
    PlateModeRows{{{1, 7, 1}, {1, 4, 2}, {0, 22, 0}, {4, 27, 0}, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{{{1, 7, 1}, {1, 4, 2}, {0, 22, 0}, {4, 27, 0}, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{{{1, 7, 1}, {1, 4, 2}, {0, 22, 0}, {4, 27, 0}, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{{{1, 7, 1}, {1, 3, 2}, {0, 22, 0}, {4, 27, 0}, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{
        {{1, 3, 1}, {1, 3, 2}, {0, 22, 0}, kEmptyPlateRow, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{{{1, 16, 12},
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow}},
    // group 9
    PlateModeRows{{{1, 7, 1}, {1, 4, 2}, {0, 22, 0}, {4, 27, 0}, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{{{1, 7, 1}, {1, 4, 2}, {0, 22, 0}, {3, 3, 0}, {4, 27, 0}, kEmptyPlateRow}},
    PlateModeRows{{{1, 7, 1}, {1, 4, 2}, {0, 22, 0}, {3, 3, 0}, {4, 27, 0}, kEmptyPlateRow}},
    PlateModeRows{{{1, 7, 1}, {1, 3, 2}, {0, 22, 0}, {3, 3, 0}, {4, 27, 0}, kEmptyPlateRow}},
    PlateModeRows{
        {{1, 3, 1}, {1, 3, 2}, {0, 22, 0}, kEmptyPlateRow, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{{{1, 16, 12},
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow}},
    // group 10
    PlateModeRows{{{1, 7, 1}, {1, 4, 2}, {0, 22, 0}, {4, 27, 0}, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{{{1, 7, 1}, {1, 4, 2}, {0, 22, 0}, {4, 27, 0}, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{{{1, 7, 1}, {1, 4, 2}, {0, 22, 0}, {4, 27, 0}, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{{{1, 7, 1}, {1, 3, 2}, {0, 22, 0}, {4, 27, 0}, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{
        {{1, 3, 1}, {1, 3, 2}, {0, 22, 0}, kEmptyPlateRow, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{{{1, 16, 12},
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow}},
    // group 11
    PlateModeRows{
        {{1, -1, 0}, {0, 22, 0}, kEmptyPlateRow, kEmptyPlateRow, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{
        {{1, -1, 0}, {0, 22, 0}, kEmptyPlateRow, kEmptyPlateRow, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{
        {{1, -1, 0}, {0, 22, 0}, kEmptyPlateRow, kEmptyPlateRow, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{
        {{1, -1, 0}, {0, 22, 0}, kEmptyPlateRow, kEmptyPlateRow, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{
        {{1, 5, 0}, {0, 22, 0}, kEmptyPlateRow, kEmptyPlateRow, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{{{0, 22, 0},
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow}},
    // group 12
    PlateModeRows{
        {{1, 28, 9}, {1, 5, 0}, {4, 27, 0}, kEmptyPlateRow, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{
        {{1, 28, 9}, {1, 5, 0}, {4, 27, 0}, kEmptyPlateRow, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{
        {{1, 28, 9}, {1, 5, 0}, {4, 27, 0}, kEmptyPlateRow, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{
        {{1, 28, 9}, {1, 5, 0}, {4, 27, 0}, kEmptyPlateRow, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{
        {{1, 28, 9}, {1, 5, 0}, kEmptyPlateRow, kEmptyPlateRow, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{{{1, 16, 12},
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow}},
    // group 13
    PlateModeRows{{{1, 28, 9}, {1, 9, 10}, {1, 10, 2}, {2, 23, 0}, {0, 19, 0}, {4, 27, 0}}},
    PlateModeRows{{{1, 28, 9}, {1, 9, 10}, {1, 10, 2}, {2, 23, 0}, {0, 19, 0}, {4, 27, 0}}},
    PlateModeRows{{{1, 28, 9}, {1, 9, 10}, {1, 10, 2}, {2, 23, 0}, {0, 19, 0}, {4, 27, 0}}},
    PlateModeRows{{{1, 28, 9}, {1, 9, 10}, {1, 10, 2}, {2, 23, 0}, {0, 18, 0}, {4, 27, 0}}},
    PlateModeRows{{{1, 28, 9}, {1, 3, 10}, {1, 3, 2}, {0, 17, 0}, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{{{1, 16, 12},
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow}},
    // group 14
    PlateModeRows{{{1, 28, 9}, {1, 10, 11}, {1, 15, 4}, {0, 19, 0}, {2, 23, 0}, {4, 27, 0}}},
    PlateModeRows{{{1, 28, 9}, {1, 10, 11}, {1, 15, 4}, {0, 19, 0}, {2, 23, 0}, {4, 27, 0}}},
    PlateModeRows{{{1, 28, 9}, {1, 10, 11}, {1, 15, 4}, {0, 19, 0}, {2, 23, 0}, {4, 27, 0}}},
    PlateModeRows{{{1, 28, 9}, {1, 9, 11}, {1, 15, 4}, {0, 18, 0}, {2, 23, 0}, {4, 27, 0}}},
    PlateModeRows{{{1, 28, 9}, {1, 8, 11}, {1, 15, 4}, {0, 17, 0}, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{{{1, 16, 12},
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow}},
    // group 15
    PlateModeRows{{{1, 28, 9}, {1, 15, 4}, {1, 5, 0}, {2, 23, 0}, {4, 27, 0}, kEmptyPlateRow}},
    PlateModeRows{{{1, 28, 9}, {1, 15, 4}, {1, 5, 0}, {2, 23, 0}, {4, 27, 0}, kEmptyPlateRow}},
    PlateModeRows{{{1, 28, 9}, {1, 15, 4}, {1, 5, 0}, {2, 23, 0}, {4, 27, 0}, kEmptyPlateRow}},
    PlateModeRows{{{1, 28, 9}, {1, 15, 4}, {1, 5, 0}, {2, 23, 0}, {4, 27, 0}, kEmptyPlateRow}},
    PlateModeRows{
        {{1, 28, 9}, {1, 15, 4}, {1, 5, 0}, kEmptyPlateRow, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{{{1, 16, 12},
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow}},
    // group 16
    PlateModeRows{{{1, 4, 1}, {1, 30, 2}, {0, 22, 0}, {4, 27, 0}, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{{{1, 4, 1}, {1, 30, 2}, {0, 22, 0}, {4, 27, 0}, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{{{1, 4, 1}, {1, 30, 2}, {0, 22, 0}, {4, 27, 0}, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{{{1, 4, 1}, {1, 30, 2}, {0, 22, 0}, {4, 27, 0}, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{
        {{1, 3, 1}, {1, 29, 2}, {0, 22, 0}, kEmptyPlateRow, kEmptyPlateRow, kEmptyPlateRow}},
    PlateModeRows{{{1, 16, 12},
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow,
                   kEmptyPlateRow}},
};
// Used for modes outside the table. Its rows match no plate kind, so the build steps run through
// them and create nothing.
constexpr PlateModeRows kNoPlateRows{kEmptyPlateRow, kEmptyPlateRow, kEmptyPlateRow,
                                     kEmptyPlateRow, kEmptyPlateRow, kEmptyPlateRow};

// Indexed by zoom levels 0 to 3. PlateViewDistance gives 0 for other levels, which InReach and the
// road and node loops take as no distance limit.
constexpr float kPlateViewDistances[] = {200.0f, 250.0f, 300.0f, 600.0f};

// Province 16's second anchor, used while base 154 is an active main castle.
constexpr std::int32_t kPlateSecondAnchorProvince = 16;
constexpr std::int32_t kPlateSecondAnchorBase = 154;
// w is 1 because this is a point, like the averages ProvinceLabelAnchor returns; callers can treat
// both alike.
constexpr Vector4 kPlateSecondAnchor{2720.8337f, 5.590694f, 1530.9792f, 1.0f};

// Owns the program's manager. The labels pointer of the game view companions is a bare copy of it,
// which Destroy has to clear before the manager is freed.
std::unique_ptr<CMapPlateManager> gMapPlateManager;

// Null while the graphics system does not exist yet, so building the pools that early leaves them
// without a default allocator.
obgl::IMemoryAllocator* PlateDefaultAllocator() {
  obgl::CDX9System* system = obgl::CDX9System::Get();
  return system != nullptr ? system->GetDefaultAllocator() : nullptr;
}

// Both sides are compared as CMapObject pointers. A match counts only while the entry is active,
// so an object that went inactive after it was listed is no longer highlighted.
template <class T>
bool PlateListHolds(const GameList<T*>& list, const CMapObject* object) {
  for (T* entry : list)
    if (static_cast<const CMapObject*>(entry) == object && IsActiveMapObject(entry)) return true;
  return false;
}

// False for an empty list and also for one whose entries have gone inactive, so a stale list does
// not count as being in force.
template <class T>
bool PlateListHoldsActive(const GameList<T*>& list) {
  return std::any_of(list.begin(), list.end(), [](T* entry) { return IsActiveMapObject(entry); });
}

// Copies the pointers, so the caller's span may go away afterwards, but the objects have to live
// until the list is cleared. An empty span empties the list.
template <class T>
void AssignPlateList(GameList<T*>& list, std::span<T* const> entries) {
  list.clear();
  list.insert(list.end(), entries.begin(), entries.end());
}

CKyoten* PlateBaseOf(const CMapObject& object) { return object.GetHomeKyoten(); }

// A unit is judged by its home base, so an army whose home is the lord's present base counts as
// well. Objects without a clan or a home base fail here, which means that filter 6 accepts them.
bool IsPlateCapital(const CMapObject& object) {
  const CSeiryoku* clan = object.GetSeiryoku();
  const CKyoten* base = PlateBaseOf(object);
  return clan != nullptr && base != nullptr && clan->GetDaimyouLocation() == base;
}

// The base is the headquarters of an active corps of the player's clan.
bool IsPlatePlayerHeadquarters(const CKyoten* base) {
  if (base == nullptr) return false;
  const CGundan* corps = base->GetGundan();
  const CSeiryoku* player = GetPlayerSeiryoku();
  // Belonging to a player corps is not enough: the corps has to name this very base as its
  // headquarters. Both records are validated before the corps is read.
  return IsValidRecord(corps) && IsValidRecord(player) && corps->GetSeiryoku() == player &&
         corps->GetHeadquarters() == base;
}

// Reads the base without a null check, so callers test it first, as PassesPlateFilter10 does with
// IsActiveMapObject.
bool IsPlatePlayerCorpsBase(const CKyoten* base) {
  const CGundan* corps = base->GetGundan();
  const CSeiryoku* player = GetPlayerSeiryoku();
  return IsValidRecord(corps) && IsValidRecord(player) && corps->GetSeiryoku() == player;
}

// Own objects by filter 10: an active base of a player corps that is not its headquarters,
// else an own object.
bool PassesPlateFilter10(const CMapObject& object) {
  // Units go by their home base too: one based at a corps headquarters of the player is refused
  // although it is the player's own. The plain clan test decides only where there is no active
  // base of a player corps.
  const CKyoten* base = PlateBaseOf(object);
  if (IsActiveMapObject(base) && IsPlatePlayerCorpsBase(base))
    return !IsPlatePlayerHeadquarters(base);
  return object.IsPlayerClan();
}

bool StandsAtPlateLordsSeat(const CMapObject& object) {
  const CSeiryoku* clan = object.GetSeiryoku();
  const CKyoten* base = PlateBaseOf(object);
  // Singles out a clan that counts no bases while its lord is at the object's home base. Filter 12
  // lets such objects through beside the main castles, and SnapToProvinceAnchors moves such bases'
  // plates off nearby province anchors.
  if (!IsValidRecord(clan) || base == nullptr || clan->CountKyoten(false) != 0) return false;
  const CBushou* lord = clan->GetDaimyou();
  return lord != nullptr && lord->GetLocationObject() == base;
}

// Straight-line distance in world units. w is left out, so it makes no difference whether the two
// points carry the same w.
float PlateDistance(const Vector4& a, const Vector4& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Stable insertion sort of the plates by the predicate.
template <class Less>
void InsertionSortPlates(CMapPlate** plates, std::int32_t count, Less less) {
  for (std::int32_t i = 1; i < count; ++i) {
    CMapPlate* plate = plates[i];
    std::int32_t j = i;
    // The predicate has to be strict: a plate does not pass one it equals, which is what keeps the
    // sort stable. Keys 5, 3, 5 become 3, 5, 5 with the first 5 still in front. AllotDetail relies
    // on this when it sorts a second time.
    while (j > 0 && less(plate, plates[j - 1])) {
      plates[j] = plates[j - 1];
      --j;
    }
    plates[j] = plate;
  }
}

// IsButai has to hold before the cast. Plates of bases and tribes give null, as do plates without
// a target, and callers pass that null on to HasBalloon.
const CBushou* PlateCommander(const CMapPlate& plate) {
  const CMapObject* target = plate.Target();
  return target != nullptr && target->IsButai() ? static_cast<const CButai*>(target)->GetCommander()
                                                : nullptr;
}

}  // namespace

const PlateModeRows& PlateModeRowsOf(std::int32_t mode) {
  // Negative modes and those past the table's end get the empty rows instead of an out-of-bounds
  // read. The reference stays valid for the whole run, since both tables are constants.
  return mode >= 0 && mode < mplate::kModeCount ? kPlateModes[mode] : kNoPlateRows;
}

float PlateViewDistance(std::int32_t zoomLevel) {
  return zoomLevel >= 0 && zoomLevel < 4 ? kPlateViewDistances[zoomLevel] : 0.0f;
}

bool PassesPlateFilter(IMapPlateHost& host, const CMapObject& object, std::int32_t filter) {
  // A clan or corps chosen on the HUD replaces the filter number altogether, and the clan is asked
  // first. With the player's own clan chosen, a row with filter 2 accepts the player's objects
  // although the number alone would refuse them.
  if (const CSeiryoku* clan = host.ClanFilter()) return object.GetSeiryoku() == clan;
  if (const CGundan* corps = host.CorpsFilter()) return object.GetGundan() == corps;
  const bool own = object.IsPlayerClan();
  const CKyoten* base = PlateBaseOf(object);
  switch (filter) {
    case 0:
      return true;
    case 1:
      return own;
    case 2:
      return !own;
    case 3:
      return own && IsPlateCapital(object);
    case 4:
      return !own && IsPlateCapital(object);
    // The exact opposite of filter 4. The two base rows of group 5 use both, so by number a base
    // falls under one of them and gets one plate.
    case 5:
      return own || !IsPlateCapital(object);
    case 6:
      return !IsPlateCapital(object);
    // This and filter 8 test the home base, so a unit passes by where it belongs and not by where
    // it stands.
    case 7:
      return base != nullptr && base->IsHonjou();
    case 8:
      return base != nullptr && base->IsShijou();
    case 9:
      return IsPlatePlayerHeadquarters(base);
    case 10:
      return PassesPlateFilter10(object);
    // Own objects go by filter 10, and foreign ones pass unless they are capitals. Group 14 puts
    // it beside filter 9 for the player's headquarters and filter 4 for foreign capitals, so the
    // three rows share out the bases.
    case 11:
      return own ? PassesPlateFilter10(object) : !IsPlateCapital(object);
    case 12:
      // The main castle needs an active base. An object that fails this still passes through the
      // test below when the lord of its baseless clan is at its home base.
      if (IsActiveMapObject(base) && base->IsHonjou()) return true;
      return StandsAtPlateLordsSeat(object);
    default:
      return false;
  }
}

// ---- the program's manager

bool CMapPlateManager::Create() {
  // A repeated call keeps the existing manager and its plates and still reports success.
  if (gMapPlateManager != nullptr) return true;
  gMapPlateManager = std::make_unique<CMapPlateManager>();
  // The pools are built before the companions learn of the manager, so whoever reaches it through
  // them finds it initialised.
  gMapPlateManager->Reset();
  GetGameViewCompanions().labels = gMapPlateManager.get();
  return true;
}

void CMapPlateManager::Destroy() {
  if (gMapPlateManager == nullptr) return;
  // The link may have been given to another object meanwhile, so it is cleared only while it still
  // points to this manager. This has to happen before the reset below, or the companions would
  // keep a dangling pointer.
  if (GetGameViewCompanions().labels == gMapPlateManager.get())
    GetGameViewCompanions().labels = nullptr;
  gMapPlateManager->Shutdown();
  gMapPlateManager.reset();
}

CMapPlateManager* CMapPlateManager::Get() { return gMapPlateManager.get(); }

// A null allocator is allowed: InitPools then asks the system for its default. The pools are built
// by Reset, not here, so constructing a manager allocates no plates. Host and balloons start
// non-null and their setters keep them so, which is why the other methods use them unchecked.
CMapPlateManager::CMapPlateManager(obgl::IMemoryAllocator* allocator)
    : allocator_(allocator), host_(&GetGameMapPlateHost()), balloons_(&NoMapPlateBalloons()) {}

CMapPlateManager::~CMapPlateManager() { ReleasePools(); }

// The host is not owned and has to outlive its use here. Null goes back to the game's own answers,
// so a test can undo its double this way.
void CMapPlateManager::SetHost(IMapPlateHost* host) {
  host_ = host != nullptr ? host : &GetGameMapPlateHost();
}

void CMapPlateManager::SetBalloons(IMapPlateBalloons* balloons) {
  balloons_ = balloons != nullptr ? balloons : &NoMapPlateBalloons();
}

// On a manager that is already initialised this keeps the pools and the current plates and empties
// just the highlight, candidate and faded lists.
void CMapPlateManager::Reset() {
  InitPools();
  candidates_.clear();
  marked_.clear();
  markedStrong_.clear();
  emphasised_.clear();
  flagged_.clear();
  tribeCandidates_.clear();
  faded_.clear();
}

bool CMapPlateManager::InitPools() {
  // Later calls return here, so the pools are not created a second time over plates that the
  // active list still points to.
  if (initialised_) return true;
  obgl::IMemoryAllocator* allocator = allocator_ != nullptr ? allocator_ : PlateDefaultAllocator();
  // A pool that cannot allocate stays empty: its kind shows no plates.
  unitPlates_.Create(mplate::kUnitPoolSize, allocator);
  basePlates_.Create(mplate::kBasePoolSize, allocator);
  tribePlates_.Create(mplate::kTribePoolSize, allocator);
  roadPlates_.Create(mplate::kRoadPoolSize, allocator);
  nodePlates_.Create(mplate::kNodePoolSize, allocator);
  activeCount_ = 0;
  initialised_ = true;
  commandActive_ = false;
  return true;
}

void CMapPlateManager::ReleasePools() {
  // Makes a second release harmless, so the destructor can call this even when the pools are
  // already gone.
  if (!initialised_) return;
  // A balloon may hang at a plate's element through Anchor, so the balloons are reset while the
  // plates still exist.
  balloons_->ResetAll();
  // The active list points into the pools. With the count at zero, no loop over it can reach a
  // plate that is destroyed below.
  activeCount_ = 0;
  unitPlateCount_ = 0;
  nodePlates_.Destroy();
  roadPlates_.Destroy();
  tribePlates_.Destroy();
  basePlates_.Destroy();
  unitPlates_.Destroy();
  initialised_ = false;
}

// ---- highlight input

void CMapPlateManager::SetCandidates(std::span<CKyoten* const> bases) {
  // Holds for one build: BuildBasePlates empties the five base lists at its end, so the caller has
  // to set them again for the next frame. A rebuild that returns early leaves them in place.
  AssignPlateList(candidates_, bases);
}
void CMapPlateManager::SetMarked(std::span<CKyoten* const> bases) {
  AssignPlateList(marked_, bases);
}
void CMapPlateManager::SetMarkedStrong(std::span<CKyoten* const> bases) {
  // A base in this list is shown as marked and as strong, so it need not be in the plain marked
  // list too.
  AssignPlateList(markedStrong_, bases);
}
void CMapPlateManager::SetEmphasised(std::span<CKyoten* const> bases) {
  AssignPlateList(emphasised_, bases);
}
void CMapPlateManager::SetFlagged(std::span<CKyoten* const> bases) {
  AssignPlateList(flagged_, bases);
}
void CMapPlateManager::SetTribeCandidates(std::span<CKokujin* const> tribes) {
  // Used up by BuildTribePlates in the same way as the base lists.
  AssignPlateList(tribeCandidates_, tribes);
}

// A rebuild does not empty this list, unlike the highlight lists. Its objects keep their plates,
// but those are drawn with the faded alpha and CollectHitObjects leaves them out.
void CMapPlateManager::AddSubject(CMapObject* object) { faded_.push_back(object); }

bool CMapPlateManager::IsFaded(const CMapObject* object) const {
  return object != nullptr && std::find(faded_.begin(), faded_.end(), object) != faded_.end();
}

// ---- the rebuild

void CMapPlateManager::Append(CMapPlate* plate) {
  // Past the capacity the plate is dropped silently: it stays taken in its pool but is neither
  // placed nor drawn until the pool is released again.
  if (activeCount_ < mplate::kActiveCapacity) active_[std::size_t(activeCount_++)] = plate;
}

bool CMapPlateManager::InReach(const CMapObject& object, const Vector4& eye, float reach,
                               Vector4* at) const {
  // Writes the world position even when a later test fails, so callers may use it only after true.
  // A reach of 0 skips the distance test, leaving the frustum as the sole limit.
  if (!PlateWorldPosition(*host_, &object, at)) return false;
  if (reach > 0.0f && PlateDistance(*at, eye) > reach) return false;
  return host_->InFrustum(*at);
}

void CMapPlateManager::Rebuild() {
  // Returning before the count is reset is what makes suspended freeze the last plates: they stay
  // in the list and go on being drawn and hit.
  if (suspended || !initialised_) return;
  IMapPlateHost& host = *host_;
  const bool battle = host.IsFieldBattleRunning();
  // Held back here first; BuildUnitPlates then releases the balloons of commanders whose unit gets
  // a plate. Balloons of units out of view therefore stay hidden.
  if (!battle && balloons_->CountActive() > 0) balloons_->SuppressAll();
  // Emptied before the checks below, so a disabled manager or a running battle shows no plates
  // instead of the previous frame's.
  activeCount_ = 0;
  unitPlateCount_ = 0;
  // A field battle's start: no unit plate keeps its portrait for the map after it.
  if (battle && !inBattle_) HideButaiPlates();
  // Stored after the comparison above, so the portraits are hidden on the first rebuild of a
  // battle and not on those that follow.
  inBattle_ = battle;
  const std::int32_t scene = host.BattleSceneState();
  if (!enabled || battle || scene == IMapPlateHost::kBattleDeployState ||
      scene == IMapPlateHost::kBattleReturnState)
    return;
  // These two answers are read once and kept for the whole rebuild. ComputeSortKey reads
  // commandActive_ after the plates are built, and a later change on the host must not split one
  // frame between two rules.
  commandActive_ = host.IsCommandPanelActive();
  clanChoice_ = host.ClanChoice();
  const std::int32_t zoom = host.ZoomLevel();
  const float reach = PlateViewDistance(zoom);
  const Vector4 eye = host.CameraEye();
  const std::int32_t info = host.InformationValue();
  const PlateModeRows& rows = PlateModeRowsOf(mode);

  BuildUnitPlates(rows, eye, reach);
  // Has to run between the unit and the base plates: at this point the active list holds units
  // alone, so sorting it by distance and handing out detail touches no other kind.
  AllotDetail();
  BuildBasePlates(rows, eye, reach);
  // Has to be asked before BuildTribePlates, which empties the candidate list; asked afterwards it
  // would be false and the sort keys would lose the tribes' bit.
  const bool tribeListActive = PlateListHoldsActive(tribeCandidates_);
  BuildTribePlates(rows, eye, reach);
  BuildRoadPlates(rows, eye, reach);
  BuildNodePlates(rows, eye, reach, info);

  for (std::int32_t i = 0; i < activeCount_; ++i) {
    CMapPlate& plate = *active_[std::size_t(i)];
    CPoint at;
    // A plate whose position cannot be projected keeps the screen point it had.
    if (plate.ComputeScreenPosition(host, &at)) plate.SetScreenPoint(at);
  }
  // Works on the points just set above, because a seat's plate is pushed away from an anchor
  // according to where it stands. It also has to come before the refresh and the commit.
  if (host.CameraDistance() >= mplate::kFarZoomDistance) SnapToProvinceAnchors();
  for (std::int32_t i = 0; i < activeCount_; ++i) {
    CMapPlate& plate = *active_[std::size_t(i)];
    plate.Refresh(*this);
    plate.sortKey = ComputeSortKey(plate, zoom, info, tribeListActive);
  }
  // Ascending by key, and Draw walks the list from the front, so plates with higher keys are drawn
  // later and lie on top. Equal keys keep the order in which the plates were built.
  InsertionSortPlates(active_.data(), activeCount_, [](const CMapPlate* a, const CMapPlate* b) {
    return a->sortKey < b->sortKey;
  });
  // Comes last because placing and refreshing mark elements as changed; committing earlier would
  // leave the quads a frame behind.
  for (std::int32_t i = 0; i < activeCount_; ++i) active_[std::size_t(i)]->CommitChanges();
}

void CMapPlateManager::BuildUnitPlates(const PlateModeRows& rows, const Vector4& eye, float reach) {
  // Released even when there is no world, so that no plate stays bound to a unit of the previous
  // rebuild.
  unitPlates_.ReleaseAll();
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  for (const PlateModeRow& row : rows) {
    if (row.kind != mplate::kUnitKind) continue;
    for (CButai* unit : world->GetButaiList()) {
      // Leaves the unit loop when the pool is used up. Later unit rows stop at once for the same
      // reason, so plates go by row order and then by the world's list order, not by distance.
      if (!unitPlates_.HasFree()) break;
      Vector4 at;
      if (!IsActiveMapObject(unit) || !host_->IsUnitShown(*unit) ||
          !InReach(*unit, eye, reach, &at) || !PassesPlateFilter(*host_, *unit, row.filter))
        continue;
      // Taken after the tests have passed, so a refused unit costs no place in the pool.
      CButaiPlate* plate = unitPlates_.Acquire();
      plate->SetTarget(unit);
      // AllotDetail sorts by this distance and ComputeSortKey puts it into the key, so it has to
      // be set before either runs.
      plate->distance = PlateDistance(at, eye);
      plate->SetCategory(row.category);
      // Plates are reused, so flags left over from an earlier use have to be cleared; units are
      // given none of these highlights.
      plate->candidate = plate->marked = plate->strong = plate->emphasised = plate->flagged = false;
      Append(plate);
      ++unitPlateCount_;
      balloons_->Unsuppress(unit->GetCommander());
    }
  }
}

void CMapPlateManager::AllotDetail() {
  const std::int32_t count = activeCount_;
  // With few enough units they can have the detailed look without any ranking, so the sorts are
  // skipped.
  if (unitPlateCount_ <= mplate::kDetailLimit) {
    for (std::int32_t i = 0; i < count; ++i) {
      CMapPlate* plate = active_[std::size_t(i)];
      if (plate->Kind() == mplate::kUnitKind && plate->Target() != nullptr) plate->detail = true;
    }
    return;
  }
  // Nearest first, so that the limited number of detailed plates goes to the units closest to the
  // camera.
  InsertionSortPlates(active_.data(), count, [](const CMapPlate* a, const CMapPlate* b) {
    return a->distance < b->distance;
  });
  if (balloons_->CountActive() > 0) {
    IMapPlateBalloons& balloons = *balloons_;
    // Brings units whose commander has no balloon to the front. Being stable, the sort keeps the
    // distance order within both groups, so a near unit with a balloon gets detail only after the
    // units without one.
    InsertionSortPlates(active_.data(), count, [&balloons](const CMapPlate* a, const CMapPlate* b) {
      return !balloons.HasBalloon(PlateCommander(*a)) && balloons.HasBalloon(PlateCommander(*b));
    });
  }
  std::int32_t given = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    CMapPlate* plate = active_[std::size_t(i)];
    const CMapObject* target = plate->Target();
    const bool hasClan = target != nullptr && IsValidRecord(target->GetSeiryoku());
    // A unit without a valid clan gets no detail and does not use up a place. With a limit of 2
    // and the second of four units clanless, the first and the third get it.
    plate->detail = hasClan && given < mplate::kDetailLimit;
    if (plate->detail) ++given;
  }
}

void CMapPlateManager::BuildBasePlates(const PlateModeRows& rows, const Vector4& eye, float reach) {
  basePlates_.ReleaseAll();
  const CWorld* world = GetWorld();
  if (world != nullptr) {
    // The ring needs two things: focusObject names the base, and the emphasised list has an active
    // entry. focusObject outlasts a frame while the list does not, so the ring goes out once the
    // list is no longer set.
    const bool emphasis = PlateListHoldsActive(emphasised_);
    for (const PlateModeRow& row : rows) {
      if (row.kind != mplate::kBaseKind) continue;
      for (CKyoten* base : world->GetKyotenList()) {
        if (!basePlates_.HasFree()) break;
        Vector4 at;
        if (!IsActiveMapObject(base) || !InReach(*base, eye, reach, &at) ||
            !PassesPlateFilter(*host_, *base, row.filter))
          continue;
        CKyotenPlate* plate = basePlates_.Acquire();
        plate->SetTarget(base);
        plate->SetCategory(row.category);
        Append(plate);
        plate->candidate = PlateListHolds(candidates_, base);
        // Marked covers both lists, while strong below tells which of the two it was.
        plate->marked = PlateListHolds(marked_, base) || PlateListHolds(markedStrong_, base);
        plate->strong = PlateListHolds(markedStrong_, base);
        plate->emphasised = focusObject == base && emphasis;
        plate->flagged = PlateListHolds(flagged_, base);
      }
    }
  }
  // The lists are cleared even without a world, so marks meant for this frame cannot turn up on
  // bases in a later one.
  candidates_.clear();
  marked_.clear();
  emphasised_.clear();
  flagged_.clear();
  markedStrong_.clear();
}

void CMapPlateManager::BuildTribePlates(const PlateModeRows& rows, const Vector4& eye,
                                        float reach) {
  tribePlates_.ReleaseAll();
  const CWorld* world = GetWorld();
  if (world != nullptr) {
    for (const PlateModeRow& row : rows) {
      if (row.kind != mplate::kTribeKind) continue;
      for (CKokujin* tribe : world->GetKokujinList()) {
        if (!tribePlates_.HasFree()) break;
        Vector4 at;
        if (!IsActiveMapObject(tribe) || !InReach(*tribe, eye, reach, &at) ||
            !PassesPlateFilter(*host_, *tribe, row.filter))
          continue;
        CKokujinPlate* plate = tribePlates_.Acquire();
        plate->SetTarget(tribe);
        plate->SetCategory(row.category);
        // Tribes have just the candidate highlight; the other flags are reset because the plate
        // may have been used before.
        plate->marked = plate->strong = plate->emphasised = plate->flagged = false;
        plate->candidate = PlateListHolds(tribeCandidates_, tribe);
        Append(plate);
      }
    }
  }
  tribeCandidates_.clear();
}

void CMapPlateManager::BuildRoadPlates(const PlateModeRows& rows, const Vector4& eye, float reach) {
  // Released ahead of the early return below, so the old road plates go as soon as the mark set is
  // empty.
  roadPlates_.ReleaseAll();
  const CWorld* world = GetWorld();
  const CKaidouMarkSet* marks = CKaidouMarkSet::Get();
  // Only the roads a command or the road editor works on carry a plate.
  if (world == nullptr || marks == nullptr || marks->Roads().empty()) return;
  // The set's roads as bits over the road table: the walk keeps the table's order without a
  // search of the set per road.
  constexpr std::int32_t kRoads = GetRecordTableCount(RecordTable::Kaidou);
  std::bitset<kRoads> marked;
  // Indices outside the road table are skipped, since std::bitset::set throws for a position past
  // its size. A road listed twice sets the same bit and still gets one plate per row.
  for (const CKaidou* road : marks->Roads())
    if (const std::int32_t index = road->GetIndex(); index >= 0 && index < kRoads)
      marked.set(std::size_t(index));
  for (const PlateModeRow& row : rows) {
    if (row.kind != mplate::kRoadKind) continue;
    // The free-place test sits in the loop condition, so a full pool ends the walk; roads with
    // lower ids are served first.
    for (std::int32_t id = 0; id < kRoads && roadPlates_.HasFree(); ++id) {
      if (!marked.test(std::size_t(id))) continue;
      CKaidou* road = world->GetKaidou(id);
      // A closed road gets no plate. One that is not valid is still accepted if it reports being
      // closed for good, provided IsClosed is false for it.
      if (road == nullptr || !(road->IsValid() || road->IsClosedForGood()) || road->IsClosed())
        continue;
      const Vector4 at = host_->MapPointToWorld(road->GetPoint());
      // The same reach and frustum test as InReach, written out because the position comes from
      // the road's map point and not from PlateWorldPosition. Neither the row's filter number nor
      // the HUD filters apply to roads.
      if ((reach > 0.0f && PlateDistance(at, eye) > reach) || !host_->InFrustum(at)) continue;
      CKaidouMarker* plate = roadPlates_.Acquire();
      plate->SetTarget(road);
      plate->distance = PlateDistance(at, eye);
      plate->SetCategory(row.category);
      Append(plate);
    }
  }
}

void CMapPlateManager::BuildNodePlates(const PlateModeRows& rows, const Vector4& eye, float reach,
                                       std::int32_t info) {
  nodePlates_.ReleaseAll();
  const CWorld* world = GetWorld();
  const CGameState* state = GetGameState();
  if (world == nullptr || state == nullptr) return;
  // In the first group the targets show only beside the war council or outside a command.
  if (mode >= 0 && mode < mplate::kSubLevels) {
    const std::int32_t command = host_->OpenStrategyCommand();
    const bool shown =
        command == IMapPlateHost::kNoCommandContext
            ? info != 0 && info != 2
            : command == IMapPlateHost::kNoOpenCommand || command == mplate::kWarCouncilCommand;
    if (!shown) return;
  }
  const std::int32_t* targets = state->GetQuestTargetNodes();
  for (const PlateModeRow& row : rows) {
    if (row.kind != mplate::kNodeKind) continue;
    // The target array ends at the first -1 or at kQuestTargets entries. The bound is tested
    // first, so a full array is not read past its end.
    for (std::int32_t i = 0; i < CGameState::kQuestTargets && targets[i] != -1; ++i) {
      if (!nodePlates_.HasFree()) break;
      CMapNode* node = world->GetMapNode(targets[i]);
      if (!IsValidRecord(node)) continue;
      const Vector4 at = host_->MapPointToWorld(node->GetPoint());
      if ((reach > 0.0f && PlateDistance(at, eye) > reach) || !host_->InFrustum(at)) continue;
      CMapNodeMarker* plate = nodePlates_.Acquire();
      plate->SetCategory(row.category);
      plate->typeValue = row.category;
      plate->SetNode(node);
      plate->distance = PlateDistance(at, eye);
      Append(plate);
    }
  }
}

Vector4 ProvinceLabelAnchor(IMapMarkerView& view, std::int32_t province) {
  const CWorld* world = GetWorld();
  // A province out of range gives the world origin, the same answer as a province without usable
  // bases. Callers cannot tell it from a real position and have to check the index themselves.
  if (world == nullptr || province < 0 || province >= mplate::kProvinceCount) return {0, 0, 0, 1};
  if (province == kPlateSecondAnchorProvince) {
    const CKyoten* base = world->GetKyoten(kPlateSecondAnchorBase);
    if (IsActiveMapObject(base) && base->IsHonjou()) return kPlateSecondAnchor;
  }
  // The province's label stands over the middle of its bases.
  const CKuni* kuni = world->GetKuni(province);
  Vector4 sum{0, 0, 0, 1};
  std::int32_t count = 0;
  if (kuni != nullptr)
    for (const CKyoten* base : kuni->Bases()) {
      Vector4 at;
      // Inactive bases and those without a position are left out of the count as well as the sum,
      // so they do not pull the average towards the origin.
      if (!IsActiveMapObject(base) || !PlateWorldPosition(view, base, &at)) continue;
      sum.x += at.x;
      sum.y += at.y;
      sum.z += at.z;
      ++count;
    }
  // Avoids a division by zero. Otherwise the plain mean is taken: bases at x = 100 and x = 300 put
  // the anchor at x = 200.
  if (count == 0) return sum;
  return {sum.x / float(count), sum.y / float(count), sum.z / float(count), 1.0f};
}

Vector4 CMapPlateManager::GetProvinceAnchor(std::int32_t province) const {
  return ProvinceLabelAnchor(*host_, province);
}

void CMapPlateManager::SnapToProvinceAnchors() {
  IMapPlateHost& host = *host_;
  const CSize screen = host.ScreenSize();
  const auto rescaled = [&](const Vector4& anchor) {
    const CPoint p = host.WorldToScreen(anchor);
    const std::int32_t h = screen.cy;
    // Scales by height over 720 and takes off half of what a 16:9 picture is wider than the
    // screen. On 1600 by 1080, (640, 360) gives 640 * 1080 / 720 - (1920 - 1600) / 2 = 800 and
    // 540, the middle again. On 1920 by 1080 the width term is 0.
    return CPoint(std::int32_t(p.x * h / 720 - (16 * h / 9 - screen.cx) / 2), p.y * h / 720);
  };
  for (std::int32_t i = 0; i < activeCount_; ++i) {
    CMapPlate& plate = *active_[std::size_t(i)];
    if (plate.Kind() != mplate::kBaseKind || plate.Target() == nullptr) continue;
    const auto& base = static_cast<const CKyoten&>(*plate.Target());
    const CKuni* kuni = base.GetKuni();
    const std::int32_t own = kuni != nullptr ? kuni->GetIndex() : -1;
    // A main castle's plate takes the anchor of its own province outright; without a province it
    // stays where it was projected.
    if (base.IsHonjou()) {
      if (own >= 0) plate.SetScreenPoint(host.WorldToScreen(GetProvinceAnchor(own)));
      continue;
    }
    // Of the remaining bases, just the seats of baseless clans' lords are moved; the others keep
    // their projected point.
    if (!StandsAtPlateLordsSeat(base)) continue;
    const CPoint p = plate.PlatePoint();
    // A square test on both axes, not a circle, so an anchor diagonally away may still count as
    // near.
    const auto near = [&](const CPoint& a) {
      return std::abs(a.x - p.x) <= mplate::kAnchorNear &&
             std::abs(a.y - p.y) <= mplate::kAnchorNear;
    };
    bool found = false;
    CPoint a;
    if (own >= 0) {
      a = rescaled(GetProvinceAnchor(own));
      found = near(a);
    }
    // The base's own province is tried first, and the others only when that anchor is not near.
    // The walk stops at the first near anchor by index, which need not be the nearest, and leaves
    // it in a.
    for (std::int32_t k = 0; !found && k < mplate::kProvinceCount; ++k) {
      a = rescaled(GetProvinceAnchor(k));
      found = near(a);
    }
    if (!found) continue;
    const std::int32_t dx = a.x - p.x, dy = a.y - p.y;
    const std::int32_t d = std::int32_t(std::sqrt(double(dx * dx + dy * dy)));
    // From 1 to 13 pixels away, the offset is stretched or shrunk to kAnchorPush: with dx = 3 and
    // dy = 4, d is 5 and the parts become 3/5 and 4/5 of it. Farther out f is 1, and a.x - dx
    // gives p.x back. Excluding d = 0 avoids a division by zero.
    const double f = d >= 1 && d <= 13 ? double(mplate::kAnchorPush) / d : 1.0;
    // A zero offset has no direction to push in, so that axis gets kAnchorPush instead. A plate
    // exactly on the anchor thus moves left and up by kAnchorPush on both axes.
    const std::int32_t ex = dx != 0 ? dx : mplate::kAnchorPush;
    const std::int32_t ey = dy != 0 ? dy : mplate::kAnchorPush;
    plate.SetScreenPoint(CPoint(a.x - std::int32_t(ex * f), a.y - std::int32_t(ey * f)));
  }
}

std::uint32_t CMapPlateManager::ComputeSortKey(const CMapPlate& plate, std::int32_t zoom,
                                               std::int32_t info, bool tribeListActive) const {
  // Nearer plates get larger numbers and so lie on top: a distance of 10 takes 1280 off the
  // maximum. The factor 128 keeps distances that differ by less than one unit apart.
  const double near = double(mplate::kKeyDistanceMax) - double(plate.distance) * 128.0;
  // Clamped before the cast because converting a negative double to an unsigned integer is
  // undefined; plates beyond the range share the distance part 0.
  std::uint32_t key = std::uint32_t(std::clamp(near, 0.0, double(mplate::kKeyDistanceMax)));
  const CMapObject* target = plate.Target();
  const std::int32_t category = plate.Category();
  // While a command panel is open the candidates are raised, and the zoom rules below do not
  // apply.
  if (commandActive_) {
    if (plate.candidate) key |= mplate::kKeyFirst;
    // 23 and 25 are the categories the mode table gives to tribe rows. The bit is set for tribes
    // in general, candidates or not, as long as the candidate list had an active entry.
    if (tribeListActive && plate.Kind() == mplate::kTribeKind && (category == 23 || category == 25))
      key |= mplate::kKeySecond;
  } else if (target != nullptr) {
    // At the close levels a unit whose commander has a balloon is raised, so that other plates do
    // not cover the one the balloon belongs to.
    if (zoom >= 0 && zoom <= 3) {
      if (balloons_->HasBalloon(PlateCommander(plate))) key |= mplate::kKeyFirst;
    } else if (zoom == 4) {
      if ((info == 3 || info == 18) && IsPlateCapital(*target))
        key |= target->IsPlayerClan() ? mplate::kKeyFirst : mplate::kKeyThird;
      // In the mode table 17 is a unit category of the zoom level 4 rows, so this raises unit
      // plates.
      if (category == 17) key |= mplate::kKeyFourth;
      if (info >= 16 && info <= 19 && IsPlatePlayerHeadquarters(PlateBaseOf(*target)))
        key |= mplate::kKeySecond;
    } else if (zoom == 5) {
      const CKyoten* base = PlateBaseOf(*target);
      if (base != nullptr && base->IsHonjou()) key |= mplate::kKeyFirst;
    }
  }
  // Added with or without an open command. The target is checked for null first, because a plate
  // without one would otherwise match a host that reports no hovered object.
  if (target != nullptr && host_->HoveredObject() == target) key |= mplate::kKeyHovered;
  if (target != nullptr && host_->SelectedObject() == target) key |= mplate::kKeySelected;
  return key;
}

// ---- drawing and the frame

void CMapPlateManager::Draw() {
  // Nothing is drawn during a screen transition, but Update keeps the list current, so the plates
  // are ready as soon as it ends.
  if (!initialised_ || hidden || !host_->IsViewSettled()) return;
  for (std::int32_t i = 0; i < activeCount_; ++i) active_[std::size_t(i)]->Draw();
}

void CMapPlateManager::HideButaiPlates() {
  // Goes through the pool because Rebuild has already set the active count to zero when it calls
  // this.
  for (CButaiPlate& plate : unitPlates_) plate.HidePortraitGroup(true);
}

void CMapPlateManager::OnScreenCreated(CGameViewScreen& screen) { static_cast<void>(screen); }

void CMapPlateManager::Update() {
  // The command panels' marks, which they keep while they choose among them: the candidates,
  // the second list as the marked frame, the focused base as the emphasised ring and the bases
  // the player's clan was asked to help at as the flag.
  const MapMarkerState& marks = GetMapMarkerState();
  // A list is taken over only when it has entries, so an empty one does not wipe what another
  // caller passed to the setters for this frame.
  if (!marks.candidates.empty()) SetCandidates(marks.candidates);
  if (!marks.secondMarked.empty()) SetMarked(marks.secondMarked);
  if (marks.focused != nullptr) {
    // Stays set when the focus goes away, but the emphasised list is then no longer refilled, and
    // BuildBasePlates needs both.
    focusObject = marks.focused;
    SetEmphasised(std::span<CKyoten* const>(&marks.focused, 1));
  }
  if (!marks.provinceBases.empty()) SetFlagged(marks.provinceBases);
  const std::int32_t zoom = std::clamp(host_->ZoomLevel(), 0, mplate::kSubLevels - 1);
  // Keeps the group and swaps the zoom part. With six levels, mode 14 is group 2 at level 2; at
  // zoom 4 it becomes 14 - 2 + 4 = 16, still in group 2. The clamp above keeps a zoom of 7 from
  // running into the next group.
  mode = mode - mode % mplate::kSubLevels + zoom;
  Rebuild();
}

// ---- queries

CMapPlate* CMapPlateManager::FindPlate(const CMapObject* object) const {
  if (!initialised_ || object == nullptr) return nullptr;
  // An object may have several plates, as player headquarters do in group 12; the first in draw
  // order, the lowest of them, is returned.
  for (std::int32_t i = 0; i < activeCount_; ++i)
    if (active_[std::size_t(i)]->Target() == object) return active_[std::size_t(i)];
  return nullptr;
}

bool CMapPlateManager::HitTestObjectPlate(const CMapObject* object, std::int32_t kind,
                                          CPoint point) const {
  // The kind is used just to refuse values from 5 up; it does not narrow the search to plates of
  // that kind.
  if (!initialised_ || !enabled || kind >= 5 || object == nullptr) return false;
  const CMapPlate* plate = FindPlate(object);
  return plate != nullptr && plate->HitTest(point);
}

void CMapPlateManager::CollectHitPlates(GameList<CMapPlate*>& out, CPoint point) const {
  // Returns before clearing, so an uninitialised manager leaves the caller's list as it was,
  // unlike the two queries below.
  if (!initialised_) return;
  out.clear();
  // Results come in draw order, so the last entry is the plate on top.
  for (std::int32_t i = 0; i < activeCount_; ++i)
    if (active_[std::size_t(i)]->HitTest(point)) out.push_back(active_[std::size_t(i)]);
}

void CMapPlateManager::CollectHitObjects(GameList<CMapObject*>& out, CPoint point) const {
  out.clear();
  if (!initialised_) return;
  for (std::int32_t i = 0; i < activeCount_; ++i) {
    const CMapPlate* plate = active_[std::size_t(i)];
    if (!plate->HitTest(point)) continue;
    // An object with two plates under the point is listed twice. Plates without a map object as
    // target add nothing.
    if (CMapObject* target = plate->Target(); target != nullptr && !IsFaded(target))
      out.push_back(target);
  }
}

void CMapPlateManager::CollectHitRoads(GameList<CKaidou*>& out, CPoint point) const {
  out.clear();
  if (!initialised_) return;
  for (std::int32_t i = 0; i < activeCount_; ++i) {
    const CMapPlate* plate = active_[std::size_t(i)];
    if (plate->Kind() != mplate::kRoadKind || !plate->HitTest(point)) continue;
    // The kind test above makes this cast valid. It is needed because the road comes from the
    // marker's own Target, while that of the plate base returns a CMapObject.
    if (CKaidou* road = static_cast<const CKaidouMarker*>(plate)->Target()) out.push_back(road);
  }
}
