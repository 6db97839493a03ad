// Per-user protection of a byte buffer (the stored social-network credential).
//
// A blob is sealed with a secret-box key derived from a random 32-byte per-user key
// (a 0600 key file, refused when its mode or owner is wrong), the user id and the
// machine id, so that a blob copied to another user or machine does not open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat::protect {

// Seals size bytes; false when the key cannot be made or read.
bool Protect(const void* data, size_t size, std::vector<uint8_t>& blob);
// Opens a blob made by Protect for this user on this machine; false on any mismatch.
// The caller wipes the plaintext (Wipe) when done with it.
bool Unprotect(const void* blob, size_t size, std::vector<uint8_t>& plain);

// Overwrites a buffer with zeros in a way the compiler keeps.
void Wipe(void* data, size_t size);
void Wipe(std::vector<uint8_t>& data);

// Folder of the key file: $XDG_CONFIG_HOME/BelduOrva by default; an empty path
// restores it. The machine id comes from /etc/machine-id unless overridden.
std::string GetKeyFolder();
void SetKeyFolder(const std::string& folder);
void SetMachineIdOverride(const std::string& machineId);

}  // namespace plat::protect
