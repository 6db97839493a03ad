// CGaikouProposal: the parameter record of a diplomacy proposal or result between two clans.
// The relation code, the computer planners and the command panels clear one on the stack,
// fill the fields of its kind and pass it by pointer; nobody keeps it. What each value means
// to each kind belongs to the relation code.
#pragma once

#include <cstdint>

class CBushou;
class CMapObject;
class CSeiryoku;

class CGaikouProposal {
 public:
  // The first ten fields 0 (null), the next three -1, the last two 0 (null).
  void Clear();

  CMapObject* object = nullptr;   // result kind 0: what the relation code records
  std::int32_t amount = 0;        // proposal kind 0: an amount
  CBushou* bride = nullptr;       // proposal kind 1: the woman of a marriage
  CBushou* groom = nullptr;       // proposal kind 1: the other officer
  CSeiryoku* mediator = nullptr;  // result kind 3: the mediating clan
  std::int32_t extra5 = 0;        // further value of some kinds
  std::int32_t value = 0;         // proposal kind 0: a second value
  std::int32_t extra7 = 0;        // further values of some kinds
  std::int32_t extra8 = 0;
  CSeiryoku* thirdClan = nullptr;     // kinds 5, 6: the third clan; 7, 9: a coalition member
  std::int32_t coalitionIndex = -1;   // kinds 7, 8, 9: the coalition; kinds 5 and 6 set 0
  std::int32_t extra11 = -1;          // further values of some kinds (-1 none)
  std::int32_t extra12 = -1;          // read by kind 5 (-1 none)
  CSeiryoku* mediatedClan = nullptr;  // result kind 5: the second clan of a mediated truce
  std::int32_t value2 = 0;            // proposal kinds 5, 6: a value
};
