// LoadPending: set by the load screen when it queues the data-load scene and cleared by the
// data-load scene's loader thread; while it is set the time-running scenes advance no game
// time. The loader thread writes it while the main thread reads it every frame, so it is
// an atomic.
#pragma once

void SetLoadPending(bool pending);
bool IsLoadPending();
