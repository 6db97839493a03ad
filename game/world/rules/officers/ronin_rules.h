// Officers moved in and out of service: an officer made a ronin, an officer brought into
// the game at a base, placed at a base in his status's resident list, given an order, and
// relieved of his development post.
#pragma once

#include <vector>

class CBushou;
class CKyoten;
class CMeirei;
class CSeiryoku;

// The officer leaves his clan and stays as a ronin at the base chosen for him (hint: the
// clan in whose favour he leaves, or null). A prisoner or hostage is released instead.
void MakeRonin(CBushou* officer, CSeiryoku* hint);
// Each officer of the list (taken by value: a copy) becomes a ronin.
void MakeRoninAll(std::vector<CBushou*> officers, CSeiryoku* hint);
// An officer not yet in the game (status 8) enters it at an active base: a maiden of the
// base clan's lineage as its maiden, anyone else as a ronin at the province's main castle
// who then takes service in the base's corps unless stayRonin is set.
void DebutBushou(CBushou* officer, CKyoten* base, bool stayRonin);
// The officer is placed into the base's resident list of his status and joins its corps; a
// maiden, hostage or other status is not placed.
void PlaceBushouAtKyoten(CBushou* officer, CKyoten* base);
// The officer takes the order (leaving the base where he stands for an away order).
void SetBushouMeirei(CBushou* officer, CMeirei* order);
// The development officer of the base where he stands leaves the post and the base appoints
// another; for each officer of the list.
void ReleaseKaihatsuPost(CBushou* officer);
void ReleaseKaihatsuPosts(const std::vector<CBushou*>& officers);
