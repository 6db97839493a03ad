// The operand conventions of quest records: clans by house code (-2 the player's clan),
// other records by id, each present only when its validity test holds.
#pragma once

#include <cstdint>

class CBushou;
class CKyoten;
class CSeiryoku;

// FindQuestClan (quest_world_effects.h) on the current world: the first valid clan with the
// house code, -2 the player's clan (none in watch mode); null when none answers.
CSeiryoku* FindQuestClan(std::int32_t houseCode);
// The valid officer of the id, the active base of the id; null otherwise.
CBushou* ResolveQuestOfficer(std::int32_t id);
CKyoten* ResolveQuestBase(std::int32_t id);
