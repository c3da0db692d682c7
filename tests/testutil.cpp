/*
 * Builds table files byte by byte, keeps them in throwaway folders and runs commands, so that
 * tests can check real files on disk. Tables are plain strings of two-byte codes until WriteFile
 * puts them on disk; LoadTableFile then runs such a string through the real loader. Setup failures
 * mostly throw, while Stat and LoadTableFile record a test failure and still return a value.
 */
#include "tests/testutil.h"

#include "core/codes/hostcode.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace velmora::test {

TempDir::TempDir() {
    // mkdtemp overwrites the X's in place, so the template has to be a writable string.
    std::string templ = (std::filesystem::temp_directory_path() / "velmora-test-XXXXXX").string();
    if (!::mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    path_ = templ;
}

TempDir::~TempDir() {
    std::error_code ec;
    // A test may have taken away its own rights to the folder; without them remove_all could not
    // empty it. Errors go to ec because a destructor must not throw.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

// The old folder is read before the body changes it. The current folder belongs to the whole
// process, so nested objects must end in reverse order.
ScopedCurrentDir::ScopedCurrentDir(const std::filesystem::path& dir) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
}

ScopedCurrentDir::~ScopedCurrentDir() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::set<std::string> Names(const TempDir& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.insert(e.path().filename());
    return names;
}

struct stat Stat(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

std::size_t TblFileOffset(int host) { return 2 * static_cast<std::size_t>(FileOrdinalOfHostCode(host)); }

std::string WithCodes(std::string file, const std::vector<std::pair<int, int>>& codes) {
    for (const auto& [host, pc] : codes) {
        const std::size_t at = TblFileOffset(host);
        // High byte first: 0x889F is stored as 88 9F. Writing the later byte through at() throws
        // if the pair does not fit, before anything is changed.
        file.at(at + 1) = static_cast<char>(pc & 0xFF);
        file[at] = static_cast<char>(pc >> 8);
    }
    return file;
}

std::string MakeTblFile(const std::vector<std::pair<int, int>>& codes, std::size_t size) {
    std::string file(size, '\xFC');
    for (std::size_t i = 1; i < file.size(); i += 2) file[i] = '\xFB';
    return WithCodes(std::move(file), codes);
}

std::string ReadFile(const std::string& path) {
    // A file that cannot be opened reads as an empty string, with no error.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string TableFile(const std::function<std::string(int hostCode)>& cell) {
    std::string file(24000, '\x88');
    auto put = [&](std::size_t at, int code) {
        std::string bytes = cell(code);
        // Pads or cuts the cell to two bytes, so that replace never shifts the cells after it.
        bytes.resize(2, '\0');
        file.replace(at, 2, bytes);
    };
    put(0, 0x4140);
    std::size_t at = 2;
    // Rows hold 190 codes, 41 to FE. After 4140, 11999 cells remain: 63 full rows, 41 to 7F, then
    // 29 cells ending at 805D.
    for (int first = 0x41; at + 2 <= file.size(); ++first)
        for (int second = 0x41; second <= 0xFE && at + 2 <= file.size(); ++second, at += 2)
            put(at, first << 8 | second);
    return file;
}

std::vector<int> RecordingSink::Ids() const {
    std::vector<int> ids;
    for (const Message& m : messages) ids.push_back(m.id);
    return ids;
}

std::string RecordingSink::LastText() const {
    return messages.empty() ? std::string{} : FormatMessageText(messages.back());
}

std::pair<int, std::string> Shell(const std::string& command) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return {-1, out};
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int raw = ::pclose(p);
    // A command ended by a signal gives -1, as does a failed popen, but keeps the output read so
    // far.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, out};
}

}  // namespace velmora::test

#include "core/table/hostcodetable.h"

namespace velmora::test {

HostCodeTable LoadTableFile(const TempDir& dir, const std::string& file, const std::string& name) {
    WriteFile(dir / name, file);
    HostCodeTable table;
    RecordingSink sink;
    EXPECT_EQ(table.LoadTblFile(dir / name, 24000, dir / "temp.tbl", sink), LoadResult::Loaded) << sink.LastText();
    return table;
}

}  // namespace velmora::test

namespace velmora::test {

void CopyProgram(const std::string& exe, const std::string& to) {
    const std::filesystem::path from(exe);
    // copy_file throws if the target exists, so each copy needs a folder without an earlier one.
    std::filesystem::copy_file(from, to);
    const std::filesystem::path module = from.parent_path() / "velmora-window.so";
    std::filesystem::copy_file(module, std::filesystem::path(to).parent_path() / module.filename());
}

}  // namespace velmora::test
