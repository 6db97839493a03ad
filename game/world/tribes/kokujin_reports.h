// The player's notices of tribe support: the result of the month's winning-over and the
// changes of his rate after a base changed hands.
#pragma once

class CBushou;
class CKokujin;
struct WinOverResult;

// Title and text of the month's winning-over, dated yesterday, when the officer serves in
// the player's first corps and the lord is set.
void ReportWinOverResult(const CKokujin* tribe, const WinOverResult& result, CBushou* officer,
                         const CBushou* lord);
// After a base change: the player's rate crossing 100 or falling to 0, or another clan
// taking the tribe near the player's officers.
void ReportSupportChange(const CKokujin* tribe, const WinOverResult& result);
