// Every change of an officer's corps, and with it possibly of his clan: MoveBushou moves him
// into a corps and to a destination and sets his status; MoveBushouToGundan is the corps
// change itself, with the clan-change rules of the officer record (grudge, discontent,
// hanshin value, service start, relation maps, loyalty factors, traits of the old clan).
#pragma once

class CBushou;
class CEntityRef;
class CGundan;
class CSeiryoku;

// Moves the officer into the corps and to the destination (null or empty: none), serving
// unless keepStatus is set or he stays in his corps' clan. Nothing when officer or corps is
// null.
void MoveBushou(CBushou* officer, CGundan* corps, const CEntityRef* destination, bool keepStatus);

// The corps change (corps null: he leaves every corps).
void MoveBushouToGundan(CBushou* officer, CGundan* corps);

// Stores the officer's corps and keeps the corps' officer lists equal to the officers whose
// corps they are: he leaves the old corps' list and joins the new one's.
void SetBushouGundan(CBushou* officer, CGundan* corps);

// The officer enters the clan's corps slot 0 and its list of children; with no clan he
// leaves every corps.
void JoinSeiryoku(CBushou* officer, CSeiryoku* clan);
