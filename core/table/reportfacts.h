#pragma once

// Where a report comes from: the table file (path, size and SHA-256 as it was
// loaded or last saved), the host code page, the reference of a comparison and
// the program's version. Every report (the JSON header, the spreadsheet's
// 情報 sheet, the printed pages' footer, --convert's summary) takes them from
// one ReportFacts, which TableSession::ReportFacts fills.

#include "core/codes/hostcodepage.h"
#include "core/table/hostcodetable.h"

#include <string>

namespace velmora {

// What a comparison is made with.
enum class ReferenceKind { None, Standard, File };

// A file as it was read: its path, size and SHA-256 (64 lower-case hex
// digits; empty when it has no file, as an import before it is saved).
struct FileFacts {
    std::string path;
    unsigned long long size = 0;
    std::string sha256;

    bool HasFile() const { return !sha256.empty(); }
};

struct ReportFacts {
    FileFacts table;
    HostCodePage codePage = kDefaultHostCodePage;
    ReferenceKind referenceKind = ReferenceKind::None;
    // The other table file (ReferenceKind::File).
    FileFacts reference;
    // The code page of the standard mapping (ReferenceKind::Standard).
    HostCodePage referenceCodePage = kDefaultHostCodePage;
    std::string programVersion;
};

// The newest change of a host code in the table's history: when, who and
// why, as the window's status bar and the differences' report name it.
struct LastChange {
    std::string time;
    std::string user;
    std::string reason;

    bool operator==(const LastChange&) const = default;
};

// The facts of the file `table` was loaded from (or last saved to): none when it has no file.
FileFacts FileFactsOf(const HostCodeTable& table);

// The first 16 hex digits of a SHA-256, as the pages' footer and --convert name it.
std::string ShortSha256(const std::string& sha256);

}  // namespace velmora
