// The count of open game dialogs: the game-view screen hides its information panels while
// any is open and shows them again when the last one closes.
#pragma once

#include <cstdint>

void NotifyGameDialogOpened();
// Never below 0.
void NotifyGameDialogClosed();
int32_t GetOpenGameDialogCount();
