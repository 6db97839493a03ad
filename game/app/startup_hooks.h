// The application's start-up hooks: the game parts that live from the start-up to the
// shutdown, each made by its create after the data-load stage, in the table's order, and
// destroyed by its destroy in the reverse order.
#pragma once

#include <span>

struct StartupHook {
  const char* name;
  // False when the part could not be made; the start goes on without it.
  bool (*create)();
  void (*destroy)();
};

std::span<const StartupHook> GetStartupHooks();
