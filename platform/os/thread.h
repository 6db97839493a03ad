// Threads behind a start gate, with exit codes, debugger names, recorded priorities and a
// cooperative stop request; sleep and yield.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/os/sync.h"

namespace plat::os {

// Thread body; its result is the thread's exit code.
using ThreadProc = DWORD (*)(void* argument);

inline constexpr DWORD CREATE_SUSPENDED = 0x00000004u;
inline constexpr DWORD STILL_ACTIVE = 259;
inline constexpr DWORD SUSPEND_FAILED = 0xFFFFFFFFu;

inline constexpr int THREAD_PRIORITY_IDLE = -15;
inline constexpr int THREAD_PRIORITY_LOWEST = -2;
inline constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
inline constexpr int THREAD_PRIORITY_NORMAL = 0;
inline constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
inline constexpr int THREAD_PRIORITY_HIGHEST = 2;
inline constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;

// Starts a thread running procedure(argument). With CREATE_SUSPENDED it waits behind its start
// gate until ResumeThread. stackSize 0 takes the default; small sizes are raised to a safe
// minimum. The handle is signalled when the thread ends. threadId may be null. Null on failure.
HANDLE CreateThread(std::size_t stackSize, ThreadProc procedure, void* argument, DWORD flags,
                    DWORD* threadId);
// Opens the start gate of a suspended thread: returns the previous suspend count (1, then 0),
// or SUSPEND_FAILED for a handle that is not a thread.
DWORD ResumeThread(HANDLE thread);
// Suspending a running thread is not possible safely here: always SUSPEND_FAILED.
DWORD SuspendThread(HANDLE thread);
// The thread's exit code, STILL_ACTIVE while it has not ended; false for a non-thread handle.
bool GetExitCodeThread(HANDLE thread, DWORD* exitCode);
// Identifier of the thread (the kernel's thread id once it runs, else 0).
DWORD GetThreadId(HANDLE thread);
DWORD GetCurrentThreadId();

// Records the priority (one of the THREAD_PRIORITY_ values, else false) and applies it to the
// scheduler only when it lowers the thread below normal.
bool SetThreadPriority(HANDLE thread, int priority);
// The recorded priority (THREAD_PRIORITY_NORMAL until set).
int GetThreadPriority(HANDLE thread);

// Names the thread for debuggers, cut to 15 bytes.
bool SetThreadName(HANDLE thread, const char* name);
// The stored (cut) name, empty when none.
std::string GetThreadName(HANDLE thread);

// Cooperative stop: sets the thread's stop flag, which its procedure polls; the caller then
// waits on the handle to join it. Threads cannot be ended from outside.
bool RequestThreadStop(HANDLE thread);
// Whether a stop was requested for the calling thread (false outside CreateThread threads).
bool ThreadStopRequested();

// Blocks for the given milliseconds on the process clock; 0 only yields.
void Sleep(DWORD milliseconds);
// Blocks until the performance counter (QueryPerformanceCounter) reaches `count`; at once when
// it has. Finer than Sleep's milliseconds, so a pace of 1/29.97 s is kept to the tick.
void SleepUntilCounter(std::int64_t count);
// Gives the rest of the time slice to another ready thread.
bool SwitchToThread();
// Makes every store a thread of this process has issued so far visible to every other thread,
// as if each had run a full fence; false when the kernel offers no way to. Lets a rarely taken
// path pair with hot paths that order their stores with compiler fences only.
bool FlushProcessWriteBuffers();

}  // namespace plat::os
