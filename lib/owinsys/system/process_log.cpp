// The process log.
#include "lib/owinsys/system/process_log.h"

#include <cstdio>
#include <cwchar>

#include "lib/owinsys/file/file_object.h"

namespace {

constexpr uint32_t kCreateReadWrite = 0x1023;   // created or emptied, read and write
constexpr uint32_t kExistingReadWrite = 0x23;   // existing file, kept, read and write
constexpr char kEndMarker[] = "\r\nlog end.";   // 10 bytes, no line break after it
constexpr char kOpenFailed[] = "%sファイルの作成に失敗しました";

class Hold {
public:
    explicit Hold(plat::os::CriticalSection& cs) : cs_(cs) { cs_.Enter(); }
    ~Hold() { cs_.Leave(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    plat::os::CriticalSection& cs_;
};

// Code page 1252 for the wide characters a log line holds: Latin-1 and the 1252 extras;
// anything else becomes '?'.
char To1252(wchar_t c)
{
    static constexpr wchar_t kHigh[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return char(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] != 0 && kHigh[i] == c) return char(0x80 + i);
    return '?';
}

}  // namespace

CProcessLog& CProcessLog::Instance()
{
    static CProcessLog log;
    return log;
}

CProcessLog::CProcessLog() = default;

CProcessLog::~CProcessLog() { Close(); }

void CProcessLog::Open(const std::string& path)
{
    Hold hold(lock_);
    if (file_ && file_->IsOpen()) file_->Close();
    file_ = std::make_unique<CFileObject>();
    if (file_->Open(path, kCreateReadWrite) || file_->Open(path, kExistingReadWrite)) return;
    file_.reset();
    char line[kPrintfChars];
    std::snprintf(line, sizeof line, kOpenFailed, path.c_str());
    pending_.emplace_back(line);
}

void CProcessLog::Append(std::string line)
{
    Hold hold(lock_);
    if (threshold_ == 0) return;
    pending_.push_back(std::move(line));
    if (pending_.size() >= size_t(threshold_)) FlushLocked();
}

void CProcessLog::Write(const char* text)
{
    if (text != nullptr) Append(text);
}

void CProcessLog::Printf(const char* format, ...)
{
    if (format == nullptr) return;
    char line[kPrintfChars];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    Append(line);
}

void CProcessLog::PrintfW(const wchar_t* format, ...)
{
    if (format == nullptr) return;
    wchar_t wide[kPrintfWideChars] = {};
    va_list args;
    va_start(args, format);
    int n = std::vswprintf(wide, kPrintfWideChars, format, args);
    va_end(args);
    // vswprintf fails on overflow; the buffer then holds the cut text.
    wide[kPrintfWideChars - 1] = L'\0';
    if (n < 0 && wide[0] == L'\0') return;
    std::string line;
    for (const wchar_t* c = wide; *c; ++c) line.push_back(To1252(*c));
    Append(std::move(line));
}

void CProcessLog::Flush()
{
    Hold hold(lock_);
    FlushLocked();
}

void CProcessLog::FlushLocked()
{
    if (file_ && file_->IsOpen() && !pending_.empty()) {
        for (const std::string& line : pending_) file_->Write(line.data(), int32_t(line.size()));
        file_->Flush();
    }
    pending_.clear();
}

void CProcessLog::SetFlushThreshold(int32_t threshold)
{
    Hold hold(lock_);
    threshold_ = threshold;
}

void CProcessLog::Close()
{
    Hold hold(lock_);
    FlushLocked();
    if (file_ && file_->IsOpen()) {
        file_->Write(kEndMarker, int32_t(sizeof kEndMarker - 1));
        file_->Close();
    }
    file_.reset();
}

size_t CProcessLog::PendingCount()
{
    Hold hold(lock_);
    return pending_.size();
}
