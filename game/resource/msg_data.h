// CMsgData: the message data. It loads the tag file and the message files the tag file
// names once, keeps their texts in memory (code page 1252), and expands a message with the
// calling thread's argument slots (game/resource/msg_args.h) into a scratch text buffer.
//
// Load before the first lookup: loading while other threads look messages up is not
// supported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Results of loading; nothing changes unless the whole data loads.
enum class MsgLoadError : std::int32_t {
  None = 0,
  TagFileMissing = -1,      // missing, unreadable or too large
  TagFileBad = -2,          // a line the tag file syntax refuses
  MessageFileMissing = -3,  // a named file is missing, unreadable or too large
  MessageFileBad = -4,      // a named file is not a whole message file
  OutsideTag = -5,          // a file holds ids outside its tag line's range
};

// Longest expanded message; longer results are cut (the scratch buffer holds the NUL).
inline constexpr std::size_t kMsgTextMaxChars = 2047;

// Expands a message text with the calling thread's argument slots into out (room for
// capacity bytes, the NUL included); returns the length written. Tags of empty slots and
// column references the column source does not answer insert nothing; *emptyTag, when given,
// tells whether a tag named an empty slot or inserted an empty text or name.
std::size_t ExpandMsgText(std::string_view text, char* out, std::size_t capacity,
                          bool* emptyTag = nullptr);

// What one look-up of CMsgData::GetText found, for the checks of the texts the game asks for
// (the tests, a maintainer's tracing): the id, its stored text, whether a tag of it inserted
// nothing (an empty slot, text or name) and whether an argument was refused since the slots
// were reset.
struct MsgLookup {
  std::int32_t id = 0;
  std::string_view text;
  bool emptyTag = false;
  bool refusedArgument = false;
};
using MsgLookupObserver = void (*)(const MsgLookup& lookup);
// Installs the observer every look-up calls on its own thread (null removes it); returns the
// previous one.
MsgLookupObserver SetMsgLookupObserver(MsgLookupObserver observer);

class CMsgData {
 public:
  // The program's message data.
  static CMsgData& Instance();

  // Loads programFolder\MSG_ZV\H07MsgTag and the files it names, replacing what was
  // loaded. On an error nothing changes, and the reason ("<file>: <what>") goes into
  // *reason when given (the caller reports it), else to the process log.
  MsgLoadError Load(std::string programFolder, std::string* reason = nullptr);
  void Clear();
  // The number of message files loaded.
  std::size_t GetFileCount() const { return files_.size(); }

  // The text of message id as stored; "" when no file names the id.
  std::string_view GetRawText(std::int32_t id) const;
  // Message id expanded with the current argument slots, in a scratch text buffer, cut at
  // kMsgTextMaxChars bytes; "" when no file names the id.
  const char* GetText(std::int32_t id) const;

 private:
  // Move-only: `texts` view the buffer of `bytes`, which a move keeps.
  struct File {
    File() = default;
    File(File&&) noexcept = default;
    File& operator=(File&&) noexcept = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    std::int32_t tagFirst = 0;
    std::int32_t tagLast = 0;
    std::int32_t firstId = 0;
    std::vector<std::uint8_t> bytes;
    std::vector<std::string_view> texts;  // view `bytes`
  };
  std::vector<File> files_;  // sorted by tagFirst; tag ranges do not overlap
};
