// The record base's shared answers.
#include "game/world/world_record.h"

#include "game/save/archive.h"

bool IsArchiveHealthy(const CArchive& archive) { return archive.GetErrorCount() == 0; }
