// The battle outcome and aftermath.
#include "game/battle/kaisen_outcome.h"
