// The archive loader as the scene's resource file source.
#include "game/units/presentation/resource_file_source.h"

#include "lib/owinsys/archive/data_file_loader.h"

namespace {

// Serves resource files from the archive loader: a load passes on the loader's own buffer without
// a copy, and a failed one returns false and leaves both outputs untouched.
class CArchiveResourceFiles final : public IResourceFileSource {
 public:
  bool Load(std::uint32_t fileId, const std::uint8_t** data, std::uint32_t* size) override {
    void* bytes = nullptr;
    std::uint32_t length = 0;
    std::int32_t ioError = 0;
    if (!CDataFileLoader::LoadFileUnpacked(fileId, 0, 0, true, &bytes, &length, &ioError)) {
      return false;
    }
    *data = static_cast<const std::uint8_t*>(bytes);
    *size = length;
    return true;
  }
};

}  // namespace

// The source has no state, so all callers share one instance.
IResourceFileSource& ArchiveResourceFiles() {
  static CArchiveResourceFiles source;
  return source;
}
