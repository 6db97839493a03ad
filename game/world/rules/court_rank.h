// The rung tests of the two rank ladders: court ranks (category 7) and lord posts
// (category 6). An officer normally holds one trait of each ladder; a higher rung replaces
// the lower one when learned.
#pragma once

class CBushou;
class CTokusei;

// True when the officer holds no court rank, or the first he holds (lowest id) has a lower
// level than the rank.
bool IsKaniHigher(const CBushou* officer, const CTokusei* rank);
// True when the trait is a lord post, the officer is his clan's lord and he holds no post or
// the first he holds (lowest id) has a lower level than the post.
bool IsYakushokuHigher(const CBushou* officer, const CTokusei* post);
