// The trait teaching command without its panel: a clan hands one trait of its stock to one
// of its officers. The availability test, the clan's teachable traits, the trait the
// officer gives up and the teaching itself serve the command's panel and the computer's
// trait planner alike.
#pragma once

#include "game/command/command_refusal.h"
#include "game/core/node_pool.h"

#include <cstdint>
#include <vector>

class CBushou;
class CGundan;
class CSeiryoku;
class CTokusei;

// What the teaching is handed: the first trait goes to the first officer, who gives up the
// deleted trait when one is named.
struct TokuseiRequest {
  GameList<const CTokusei*> traits;
  GameList<CBushou*> officers;
  const CTokusei* deletedTrait = nullptr;
};

// The traits of which the clan holds a positive stock, neither lord posts nor court ranks
// (categories 6 and 7), that at least one of its officers can learn; in id order. Empties
// the list first.
void CollectClanTraits(const CSeiryoku* clan, std::vector<const CTokusei*>& out);

// The command for the acting corps: refused without reason without a valid corps and clan;
// 16432 (speaker, lord, clan) while the lord's place is in an engagement; 16438 (speaker,
// lord, clan) when the clan has no trait to teach. The speaker is the corps' best officer.
CommandRefusal CheckTokuseiTeachingAvailable(const CGundan* corps);

// The trait the officer loses by learning the trait: below 20 ordinary traits the lower
// tier of its line he holds (or none); at 20 the trait the new one displaces; none when
// nothing can be displaced (the player then chooses one).
const CTokusei* GetTokuseiToDelete(const CBushou* officer, const CTokusei* trait);
// The traits the officer may choose to give up when he has no room: his ordinary traits of
// a non-zero tier, by tier from the lowest, equal tiers in display order. Empties the list
// first.
void CollectTokuseiToGiveUp(const CBushou* officer, std::vector<const CTokusei*>& out);
// The officer's trait count (posts and ranks included) once he has learned one more trait:
// the ordinary traits grow by one up to 20, not at all when he gives one up.
std::int32_t CountTokuseiAfterTeaching(const CBushou* officer, bool givesOneUp);

// The first officer learns the first trait (reported), giving up the deleted trait, and his
// clan's stock of it falls by one; the HUD refreshes. Nothing changes, and false is
// returned, without an officer of a clan or a trait, when he cannot learn it, when the
// clan's stock of it is empty, when the deleted trait is not his, or when he holds 20
// ordinary traits, none of which the new one displaces, and gives up none.
bool ApplyTokuseiTeaching(const TokuseiRequest& request);
