// Loading the message data and looking messages up.
#include "game/resource/msg_data.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <span>

#include "game/resource/msg_args.h"
#include "game/resource/msg_file.h"
#include "game/resource/msg_tag_file.h"
#include "lib/owinsys/file/file_object.h"
#include "lib/owinsys/system/path_routines.h"
#include "lib/owinsys/system/process_log.h"
#include "lib/owinsys/text/text_buffer_ring.h"
#include "platform/fs/drives.h"

namespace {

// Missing also stands for an unknown size or an incomplete read; TooLarge is separate so that Load
// can report an oversized message file as bad rather than absent.
enum class MsgDataRead { Ok, Missing, TooLarge };

// Reads a whole file of at most maxBytes bytes.
MsgDataRead ReadMsgDataFile(const std::string& path, std::size_t maxBytes,
                            std::vector<std::uint8_t>& bytes) {
  CFileObject file;
  if (file.Open(path, file_open_mode::kRead) == 0) return MsgDataRead::Missing;
  const std::int64_t length = file.GetSize();
  if (length < 0) return MsgDataRead::Missing;
  // Checked before the resize, so an oversized file costs no allocation.
  if (static_cast<std::uint64_t>(length) > maxBytes) return MsgDataRead::TooLarge;
  bytes.resize(static_cast<std::size_t>(length));
  // An empty file skips the read and counts as Ok with no bytes; whether that is acceptable is
  // left to the parser.
  if (length > 0 && file.Read(bytes.data(), static_cast<std::int32_t>(length)) != length)
    return MsgDataRead::Missing;
  return MsgDataRead::Ok;
}

// Hands the error back unchanged so that Load can report and return in one statement. The text
// goes to the caller's string when there is one and to the process log otherwise, not to both.
MsgLoadError RefuseMsgData(MsgLoadError error, const std::string& path, const char* what,
                           std::string* reason) {
  // The caller tells the user: the file by its native path.
  std::string native;
  if (reason != nullptr)
    *reason =
        (plat::fs::ToNativePath(path, &native) == plat::fs::SysError::Success ? native : path) +
        ": " + what;
  else
    CProcessLog::Instance().Printf("message data: %s: %s\n", path.c_str(), what);
  return error;
}

}  // namespace

CMsgData& CMsgData::Instance() {
  static CMsgData data;
  return data;
}

// Reads the tag file first, then each message file it lists, in that order. Everything is gathered
// in local lists and the first failure returns, so a failed load leaves the messages loaded
// earlier in place.
MsgLoadError CMsgData::Load(std::string programFolder, std::string* reason) {
  std::string folder = std::move(programFolder);
  AppendPathSeparator(folder);
  folder += kMsgFolderName;
  folder += '\\';

  const std::string tagPath = folder + kMsgTagFileName;
  std::vector<std::uint8_t> tagBytes;
  // An oversized tag file is reported as missing too; only message files tell the two cases apart.
  if (ReadMsgDataFile(tagPath, kMsgTagFileMaxBytes, tagBytes) != MsgDataRead::Ok)
    return RefuseMsgData(MsgLoadError::TagFileMissing, tagPath, "missing or unreadable", reason);
  std::vector<MsgTagEntry> entries;
  std::int32_t line = 0;
  const std::string_view tagText(reinterpret_cast<const char*>(tagBytes.data()), tagBytes.size());
  if (ParseMsgTagFile(tagText, entries, line) != MsgTagError::None) {
    const std::string what = "bad line " + std::to_string(line);
    return RefuseMsgData(MsgLoadError::TagFileBad, tagPath, what.c_str(), reason);
  }

  std::vector<File> files;
  files.reserve(entries.size());
  for (const MsgTagEntry& entry : entries) {
    const std::string path = folder + entry.fileName;
    File file;
    const MsgDataRead read = ReadMsgDataFile(path, kMsgFileMaxBytes, file.bytes);
    if (read == MsgDataRead::Missing)
      return RefuseMsgData(MsgLoadError::MessageFileMissing, path, "missing or unreadable", reason);
    if (read == MsgDataRead::TooLarge)
      return RefuseMsgData(MsgLoadError::MessageFileBad, path,
                           MsgFileErrorText(MsgFileError::TooLarge), reason);
    MsgFileView view;
    const MsgFileError error = ParseMsgFile(file.bytes, view);
    if (error != MsgFileError::None)
      return RefuseMsgData(MsgLoadError::MessageFileBad, path, MsgFileErrorText(error), reason);
    // Computed in 64 bits so that a large first id cannot overflow. A file with first id 100 and
    // 50 texts ends at 149, and both ends must lie within its tag range. A file without texts has
    // no ids to check and passes.
    const std::int64_t lastId = std::int64_t{view.firstId} + std::int64_t(view.texts.size()) - 1;
    if (!view.texts.empty() && (view.firstId < entry.firstId || lastId > entry.lastId))
      return RefuseMsgData(MsgLoadError::OutsideTag, path, "ids outside the tag range", reason);
    file.tagFirst = entry.firstId;
    file.tagLast = entry.lastId;
    file.firstId = view.firstId;
    // Moved along with the bytes it was parsed from. Moving a vector keeps its heap storage in
    // place, so any views into those bytes stay valid through the push_back below.
    file.texts = std::move(view.texts);
    files.push_back(std::move(file));
  }
  // The only point where the new data replaces the old. Views obtained from GetRawText before this
  // must not be used afterwards.
  files_ = std::move(files);
  return MsgLoadError::None;
}

void CMsgData::Clear() { files_.clear(); }

// The search relies on files_ being in ascending order of tagFirst with ranges that do not
// overlap. With ranges starting at 0, 1000 and 2000, id 1500 finds the one at 2000 and steps back
// to the one at 1000. An id without a text gives an empty view.
std::string_view CMsgData::GetRawText(std::int32_t id) const {
  auto it = std::upper_bound(files_.begin(), files_.end(), id,
                             [](std::int32_t value, const File& f) { return value < f.tagFirst; });
  // Either nothing is loaded or the id lies below the first range; stepping back from here would
  // leave the list.
  if (it == files_.begin()) return {};
  --it;
  if (id > it->tagLast) return {};
  // A file may start later than its tag range: with tagFirst 1000 and firstId 1010, id 1005 gives
  // index -5 and so no text.
  const std::int64_t index = std::int64_t{id} - it->firstId;
  if (index < 0 || index >= static_cast<std::int64_t>(it->texts.size())) return {};
  return it->texts[static_cast<std::size_t>(index)];
}

namespace {
// Atomic because lookups on several threads read it; null means that nobody observes.
std::atomic<MsgLookupObserver> g_msgLookupObserver{nullptr};
}

MsgLookupObserver SetMsgLookupObserver(MsgLookupObserver observer) {
  return g_msgLookupObserver.exchange(observer);
}

// The result lives in a scratch buffer that later requests reuse, so a caller that keeps the text
// must copy it.
const char* CMsgData::GetText(std::int32_t id) const {
  // The names of the arguments come in scratch buffers of their own, so a message with
  // twenty names would hand out the result's buffer again while it is written: the text is
  // expanded aside and takes its scratch buffer at the end.
  thread_local std::array<char, TextBufferRing::kChars> expanded;
  const std::string_view raw = GetRawText(id);
  bool emptyTag = false;
  const std::size_t length = ExpandMsgText(raw, expanded.data(), expanded.size(), &emptyTag);
  // Called for unknown ids too, then with an empty raw text. It runs before the result's buffer is
  // taken, so scratch texts the observer requests cannot displace the result.
  if (const MsgLookupObserver observer = g_msgLookupObserver.load())
    observer(MsgLookup{id, raw, emptyTag, GetMsgErrorFlag()});
  char* buffer = GetScratchText();
  // The extra byte copies the terminating zero.
  std::memcpy(buffer, expanded.data(), length + 1);
  return buffer;
}
