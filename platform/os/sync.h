// Waitable kernel objects: auto- and manual-reset events, semaphores, owned (recursive, named)
// mutexes and thread handles, and the waits over one or several of them with time-outs.
//
// Every object is reached through a HANDLE and released with CloseHandle. Waits measure their
// time-outs on the process clock (clock.h), so under the manual test clock they end when the
// test advances that clock, never after real time.
#pragma once

#include "platform/os/win_types.h"

namespace plat::os {

struct KernelObject;
using HANDLE = KernelObject*;

inline constexpr DWORD INFINITE = 0xFFFFFFFFu;
inline constexpr DWORD WAIT_OBJECT_0 = 0x00000000u;
inline constexpr DWORD WAIT_ABANDONED_0 = 0x00000080u;
inline constexpr DWORD WAIT_TIMEOUT = 0x00000102u;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
inline constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

// Event, non-signalled or signalled at creation; null on failure.
HANDLE CreateEvent(bool manualReset, bool initialState);
// Signals the event; an auto-reset event stays signalled until one waiter takes it.
bool SetEvent(HANDLE event);
// Makes the event non-signalled.
bool ResetEvent(HANDLE event);
// Releases the threads waiting on the event right now (one for auto-reset, all for manual-reset)
// and leaves it non-signalled. Threads waiting for all of several objects are not released.
bool PulseEvent(HANDLE event);

// Semaphore with 0 <= initialCount <= maximumCount and maximumCount > 0; null otherwise.
HANDLE CreateSemaphore(long initialCount, long maximumCount);
// Adds releaseCount (> 0) to the count; false when it would pass the maximum. previousCount
// may be null.
bool ReleaseSemaphore(HANDLE semaphore, long releaseCount, long* previousCount);

// Recursive mutex owned by the calling thread when initialOwner is set. With a name, a second
// creation under the same name returns the same object (initialOwner then ignored) and sets
// *alreadyExists; alreadyExists may be null.
HANDLE CreateMutex(bool initialOwner, const char* name, bool* alreadyExists);
// Gives up one level of ownership; false when the caller does not own it.
bool ReleaseMutex(HANDLE mutex);

// Drops one reference to any object; the object goes when its last reference does. A thread
// handle closed while the thread runs leaves the thread running.
bool CloseHandle(HANDLE object);

// Waits until the object is signalled (WAIT_OBJECT_0), the time-out in milliseconds passes
// (WAIT_TIMEOUT; INFINITE never passes) or the arguments are wrong (WAIT_FAILED).
DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);
// Signals one object (releases a mutex the caller owns, sets an event, adds one to a
// semaphore) and waits on another as one step: a signal given to toWaitOn by a thread that
// took the released mutex cannot be missed. WAIT_FAILED when toSignal cannot be signalled.
// Alertable waits do not exist here; the flag is accepted and ignored.
DWORD SignalObjectAndWait(HANDLE toSignal, HANDLE toWaitOn, DWORD milliseconds, bool alertable);
// Waits on 1..MAXIMUM_WAIT_OBJECTS distinct objects: for any, the result is WAIT_OBJECT_0 plus
// the index of the lowest signalled one; for all, WAIT_OBJECT_0 once all were taken at once.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* objects, bool waitAll, DWORD milliseconds);

}  // namespace plat::os
