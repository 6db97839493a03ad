// The program's worker jobs whose end its frames wait for: a scene's worker (the data-load
// scene's loader, the start-up scene's scenario load, the editor's store save) and the
// editor's map job. A job counts from before its thread starts until after it has said it is
// done, so that whoever finds no job at work finds every job's end told: a program test runs
// its frames only then, since how many frames would run meanwhile depends on the machine.
#pragma once

// A job about to start on its thread; EndWorkerJob on the worker once the job has told its
// end (or on the starter when no thread started).
void BeginWorkerJob();
void EndWorkerJob();
// Whether a job counted so is at work.
bool IsWorkerJobAtWork();
