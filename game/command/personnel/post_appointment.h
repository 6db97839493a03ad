// The post appointment command without its panel: an officer of the clan takes one of the
// posts the clan holds in stock. A post (an office, trait category 7) taken out of the stock
// costs one; the post the officer held goes back into it. The trait limit check that the
// trait commands share lives here as well: an officer at the ordinary trait limit first
// chooses a trait to give up, then confirms.
#pragma once

#include "game/command/command_refusal.h"
#include "game/command/personnel/tokusei_teaching.h"

#include <vector>

class CBushou;
class CGundan;
class CSeiryoku;
class CTokusei;

// The officer may take the post: he holds none, or his post's grade is below the new one's.
bool CanTakePost(const CBushou* officer, const CTokusei* post);
// The clan's posts in stock (ids 95..97 excepted, in id order) that the officer can take;
// every post in stock without an officer. Empties the list first.
void ListTakablePosts(const CSeiryoku* clan, const CBushou* officer,
                      std::vector<const CTokusei*>& out);
// The clan's officers but its lord who can take at least one post in stock, in the clan's
// officer order. Empties the list first.
void ListPostCandidates(const CSeiryoku* clan, std::vector<CBushou*>& out);

// The command for the acting corps: refused without text without a valid corps and clan;
// 16432 while the lord's place is in an engagement, 16526 with no post in stock, 16527 when
// no officer can take one; each with (speaker, lord, clan), the speaker the corps' best
// officer.
CommandRefusal CheckPostAppointmentAvailable(const CGundan* corps);

// The confirmation of a trait grant before it is issued: true when the first officer holds
// fewer than 20 ordinary traits or already holds a trait of the granted trait's line. Else,
// with a trait to give up chosen, the player is asked 18776 (given-up trait, new trait) and
// the answer is returned. Without one, the corps' best officer says 16485 (speaker, lord),
// the player chooses among the officer's traits he may give up (question 18777, one choice
// per trait), the chosen one becomes the request's deleted trait and false is returned.
bool ConfirmTokuseiGrant(const CGundan* corps, TokuseiRequest& request);

// The first officer takes the first post: his old post goes back into his clan's stock, a
// trait of the new post's line he held (the request's deleted trait) is replaced, the stock
// of the new post falls by one and, unless he is the clan's lord, his post loyalty factor
// (factor 1) becomes the post's loyalty value. The HUD refreshes. False, with nothing
// changed, without an officer of a clan or a post, or when the clan has none of it in stock.
bool ApplyPostAppointment(const TokuseiRequest& request);
