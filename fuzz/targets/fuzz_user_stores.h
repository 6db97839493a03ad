// Cloud storage, the user registry and the credential key in a temporary folder, shared by
// the fuzz targets that read settings, so that none of them touches the user's own.
#pragma once

namespace fixtures {
class CTempUserStores;
}

namespace hzfuzz {

// Made on first use, kept for the life of the process.
fixtures::CTempUserStores& FuzzUserStores();

}  // namespace hzfuzz
