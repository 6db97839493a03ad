// The game's test program allocates as the game program does while a test runs the game in
// its process (StartupProgram): the game's code from the game heap, the shared libraries'
// from the system heap (game_heap_operators.h). The rest of the time, the tests' own data
// (the data folders they write, the headless games) comes from the system heap.
#include "lib/owinsys/system/game_heap_operators.h"

namespace {

const bool kTestsStartOnTheSystemHeap = [] {
  GameHeap::Instance().SetServesProgramCode(false);
  return true;
}();

}  // namespace
