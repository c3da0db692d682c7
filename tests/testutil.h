#pragma once

#include "core/search/reading.h"

// Helpers shared by the core tests: a scratch directory, whole-file I/O and a
// message sink that records instead of showing.

#include "core/system/message.h"

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace velmora::test {

// A fresh directory under the system's temp folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    std::string dir() const { return path_.string() + "/"; }

private:
    std::filesystem::path path_;
};

// Makes `dir` the current directory for its lifetime, then goes back.
class ScopedCurrentDir {
public:
    explicit ScopedCurrentDir(const std::filesystem::path& dir);
    ~ScopedCurrentDir();
    ScopedCurrentDir(const ScopedCurrentDir&) = delete;
    ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;

private:
    std::filesystem::path previous_;
};

void WriteFile(const std::string& path, const std::string& bytes);

// The names in `dir`, without the folder.
std::set<std::string> Names(const TempDir& dir);

// The status of `path` (a failed stat fails the test).
struct stat Stat(const std::string& path);

// Where a table file holds the PC code of host code `host` (first byte 0x41..,
// second byte 0x41..0xFE), or of 0x4040, the space, at the start.
std::size_t TblFileOffset(int host);

// A table file of `size` bytes: every PC code the filler FCFB except `codes`
// (host code -> PC code, first byte in bits 15..8).
std::string MakeTblFile(const std::vector<std::pair<int, int>>& codes, std::size_t size = 24000);

// `file` with the PC codes of `codes` set (host code -> PC code).
std::string WithCodes(std::string file, const std::vector<std::pair<int, int>>& codes);
std::string ReadFile(const std::string& path);

// Runs a shell command; its exit status (-1 when it did not exit) and standard output.
std::pair<int, std::string> Shell(const std::string& command);

// The bytes of a 24000-byte table file in which the cell of every host code
// the file carries (0x4140, then second bytes 0x41..0xFE of each first byte)
// holds the two bytes `cell` gives for it; bytes past the last cell are 0x88.
std::string TableFile(const std::function<std::string(int hostCode)>& cell);

class RecordingSink : public MessageSink {
public:
    void ShowMessage(const Message& message) override { messages.push_back(message); }
    std::vector<int> Ids() const;
    std::string LastText() const;  // formatted, line breaks as stored

    std::vector<Message> messages;
};

}  // namespace velmora::test

namespace velmora {
class HostCodeTable;
}  // namespace velmora

namespace velmora::test {

// `file` written into `dir` as `name` and loaded as the window program loads
// it (temp.tbl beside it); a load that does not succeed fails the test.
HostCodeTable LoadTableFile(const TempDir& dir, const std::string& file, const std::string& name = "T.TBL");

}  // namespace velmora::test

namespace velmora::test {

// Copies the program `exe` (VELMORA_EXE) to `to`, with the window module
// beside it, as a portable copy is made.
void CopyProgram(const std::string& exe, const std::string& to);

}  // namespace velmora::test

namespace velmora::test {

// Readings by Shift-JIS character, counting what each character is asked.
class ReadingsByCharacter : public ReverseConverter {
public:
    ReadingsByCharacter() = default;
    explicit ReadingsByCharacter(std::map<std::string, std::vector<std::string>> byCharacter)
        : readings(std::move(byCharacter)) {}
    std::vector<std::string> ReverseConvert(std::string_view cell) override {
        ++asked[std::string(cell)];
        const auto it = readings.find(std::string(cell));
        return it == readings.end() ? std::vector<std::string>{} : it->second;
    }
    std::map<std::string, std::vector<std::string>> readings;
    std::map<std::string, int> asked;
};

}  // namespace velmora::test
