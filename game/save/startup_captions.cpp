// The caption texts, in the order the screens index them.
#include "game/save/startup_captions.h"

namespace captions {
namespace {

// The accessors below hand out these arrays as spans, so a table's length follows from its
// initialiser and an added caption needs no count changed. Inserting one in the middle shifts
// every later index the screens use.
constexpr const char* kDevelopment[] = {"Overseer",   "POL",     "Crops",  "Crafts",
                                        "Conscripts", "Harvest", "Income", "Max Soldiers"};
constexpr const char* kDelegation[] = {"Order", "Auto Council", "Auto Bases", "Explanation"};
constexpr const char* kTrust[] = {"Trust", "Base", "Officer", "Soldiers"};
constexpr const char* kNewLord[] = {"Main Base", "Retainer", "Crest", "Delete"};
constexpr const char* kInGameMenu[] = {
    "Save", "Load",      "In-Game Edit",     "Settings",  "Options", "Feats",
    "Help", "Demo Play", "Post to Facebook", "Main Menu", "Exit"};
// "Target" stands here twice, at index 16 and index 24, so an entry can be told apart by its
// position but not by its text.
constexpr const char* kDetail[] = {
    "Castle",     "Fortress",   "Officer",  "Gold",     "Income",        "Policy EXP", "DIP EXP",
    "Balance",    "Supplies",   "Harvest",  "Soldiers", "Max Militia",   "Max Troops", "Horses",
    "Muskets",    "Main",       "Target",   "Assist",   "Attack Others", "Priority",   "Appease",
    "Assimilate", "Innovation", "Contents", "Target",   "Term"};

}  // namespace

// The span views a constant array with static storage, so it stays valid for the whole run and
// callers may keep it.
std::span<const char* const> Development() { return kDevelopment; }
std::span<const char* const> Delegation() { return kDelegation; }
const char* District() { return "District"; }
std::span<const char* const> Trust() { return kTrust; }
std::span<const char* const> NewLord() { return kNewLord; }
std::span<const char* const> InGameMenu() { return kInGameMenu; }
std::span<const char* const> Detail() { return kDetail; }

}  // namespace captions
