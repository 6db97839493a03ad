// Step 13 of the month-start turn: the marked roads that touch a base of the player's clan
// allowed to open them (flag bit 9) are opened, redrawn and reported.
#pragma once

class CKaidou;
class CKyoten;
class MonthTurn;

// The base of the player's clan at the road's own map point, else at its first end's
// point, else at its second end's point; null when none.
CKyoten* GetPlayerKyotenOfKaidou(const CKaidou* road);

// Every marked road (flag bit 1, in table order) whose player base has flag bit 9 and is in
// no engagement loses its mark and is redrawn; a base of the player's lord corps reports it
// in an entry dated yesterday. When a road opened, every tribe on the map rebuilds what it
// reaches. Returns true.
bool MonthStepKaidouKaitsuu(MonthTurn& turn);
