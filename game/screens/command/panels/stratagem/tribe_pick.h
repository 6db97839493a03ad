// What the two tribe commands (winning-over, absorption) share on the map: the tribe under
// the pointer, whether the pointer rests on the seat, a building or a unit of it.
#pragma once

class CGameViewScreen;
class CKokujin;

// The tribe the view's hovered subject belongs to (the tribe itself, its seat building, one
// of its units); null for anything else or without a view.
CKokujin* HoveredTribe(CGameViewScreen* view);
