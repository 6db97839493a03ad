// Counters an engine keeps for tests and benchmarks.
#pragma once

#include "platform/audio/com_types.h"

namespace plat::audio {

struct EngineCounters {
  UINT64 passes = 0;            // passes rendered
  UINT64 commits = 0;           // CommitChanges calls
  UINT64 voice_creations = 0;   // voices created (all kinds)
  UINT64 heap_allocations = 0;  // allocations the layer made (creation, queued changes, captures)
};

}  // namespace plat::audio
