// Officer and clan rules other rules combine: an officer enlisted at a base, a clan's name
// and crest after a change of lord, and the trait-count limit.
#pragma once

class CBushou;
class CKyoten;
class CSeiryoku;

// The officer joins the base's corps as a new member: service from today, his treasure's
// owner, the traits he qualifies for, the base's posts, his clan-status loyalty factors.
void EnlistBushouAtKyoten(CBushou* officer, CKyoten* base);
// After a change of lord (old lord null for none): the name from the new lord's family name
// when it changed; a crest above 250 replaced by the lord's lineage or a free crest
// 241..250 (kept when every one of them is taken); the house code of the crest.
void UpdateSeiryokuNameAndKamon(CBushou* oldLord, CBushou* newLord, CSeiryoku* clan);
// The officer holds fewer than 20 valid traits outside categories 6 and 7.
bool CanLearnMoreTokusei(const CBushou* officer);
