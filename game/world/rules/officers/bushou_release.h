// Turning an officer out of his clan, releasing him with his treasure and old place
// handled, adopting a maiden into the lord's family, and restarting an officer's service.
#pragma once

class CBushou;
class CKyoten;
class CSeiryoku;

// The base where an officer who becomes a ronin stays: the nearest active base, that is the
// base where he stands when it is active, else the active base nearest to his position; null
// without any. The hint (the clan he leaves for, or null) does not narrow the choice.
CKyoten* ChooseRoninBase(const CBushou* officer, const CSeiryoku* hint);
// The core of making an officer masterless at the base (his clan's office trait goes to
// the clan's trait stock, his clan ties are reset).
void MakeBushouMasterless(CBushou* officer, CKyoten* place);
// Releases the officer from his clan to the base chosen for a ronin; his treasure comes
// loose and his old place is refreshed. Returns that base.
CKyoten* ReleaseBushouFromClan(CBushou* officer);
// The clan's lord adopts the maiden.
void AdoptIntoLordFamily(CBushou* maiden, CSeiryoku* clan);
// The officer's service in his clan starts anew today.
void RestartBushouService(CBushou* officer);
