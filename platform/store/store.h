// The store client: start-up, shut-down and whole-file cloud storage.
//
// Cloud files live in one flat folder (by default $XDG_DATA_HOME/BelduOrva/HAZU07ZV_EN/
// cloud, mode 0700). Names are flat: no separators, no NUL, not "." or "..", at most 255
// bytes. A write goes through the shared atomic writer (platform/fs/atomic_write.h): the
// file's leftover temporaries are removed, a fresh temporary (mode 0600) is written, synced
// and renamed over the target, and the folder is synced; on failure the previous file stays
// intact.
#pragma once

#include <cstdint>
#include <string>

namespace plat::store {

// Start-up and shut-down of the store client; both always succeed.
bool Startup();
void Shutdown();

// Whole-file cloud storage. A write that fails tells why in *failure when it is given: the
// file's path and the system's reason ("…/savedaZVEN01.h07: No space left on device").
bool FileWrite(const std::string& name, const void* data, int32_t size,
               std::string* failure = nullptr);
// Reads at most size bytes of the file; returns the bytes read, 0 on failure.
int32_t FileRead(const std::string& name, void* buffer, int32_t size);
bool FileExists(const std::string& name);
// Gives the file a new name in the same folder, also when it cannot be read; false when the
// file is not there or the new name is taken.
bool FileRename(const std::string& from, const std::string& to);
// Size of the file in bytes; 0 when it is missing or not readable.
int32_t GetFileSize(const std::string& name);

bool IsValidName(const std::string& name);

// The folder that holds the cloud files. SetBaseFolder overrides it (tests, headless);
// an empty path restores the default.
std::string GetBaseFolder();
void SetBaseFolder(const std::string& folder);

// Fault injection of the headless backend until reset to None: writes stop before the
// rename (the temporary stays, as a stopped process leaves it, for the next write to remove)
// or come short as on a full disk (nothing stays); reads deliver half the bytes.
enum class Fault { None, BeforeRename, ShortWrite, ShortRead };
void InjectFault(Fault fault);

}  // namespace plat::store
