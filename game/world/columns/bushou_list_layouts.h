// The officer list layouts: for each of the 53 layouts the tabs a list control shows, with
// their captions, column ids (of the officer table) and cell functions. Command code names a
// layout by its number; the list control is set up from the definitions it returns.
#pragma once

#include "game/world/columns/list_definition.h"

#include <cstdint>

// The captions of the officer list tabs.
namespace tab_caption {
inline constexpr const char* kBasic = "Basic";
inline constexpr const char* kMilitary = "Military";
inline constexpr const char* kServe = "Serve";
inline constexpr const char* kOrder = "Order";
inline constexpr const char* kCharacter = "Character";
inline constexpr const char* kGrowth = "Growth";
inline constexpr const char* kTraits = "Traits";
inline constexpr const char* kPersonality = "Personality";
inline constexpr const char* kMain = "Main";
inline constexpr const char* kSub = "Sub";
inline constexpr const char* kStyle1 = "Style1";
inline constexpr const char* kStyle2 = "Style2";
inline constexpr const char* kStyle3 = "Style3";
inline constexpr const char* kAffiliation = "Affiliation";
inline constexpr const char* kTactic = "Tactic";
inline constexpr const char* kCondition = "Condition";
inline constexpr const char* kAbility = "Ability";
inline constexpr const char* kTrait1 = "Trait1";
inline constexpr const char* kTrait2 = "Trait2";
inline constexpr const char* kTrait3 = "Trait3";
}  // namespace tab_caption

inline constexpr std::int32_t kBushouListLayoutCount = 53;

// The tabs of layout 1..53, ended by a definition whose column_ids is null; null outside.
// Layout 3 is shown by no screen and equals layout 4.
const ListDefinition* GetBushouListLayout(std::int32_t layout);
