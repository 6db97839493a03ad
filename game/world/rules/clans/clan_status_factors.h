// The loyalty factors that depend on an officer's standing in a particular clan: his
// relation to the lord, kinship, posts, the clan's suzerain. Set when he enters a clan (the
// new-member form, which also clears what belonged to his old clan) and whenever his
// standing in his own clan changes.
#pragma once

class CBushou;
class CSeiryoku;

// Nothing when either is not a valid record.
void SetClanStatusLoyaltyFactors(CBushou* officer, CSeiryoku* clan, bool newMember);
