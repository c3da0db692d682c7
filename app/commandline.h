#pragma once

// The program's command line, parsed without any window system.

#include "core/exchange/diffreport.h"
#include "core/exchange/tableexport.h"
#include "core/exchange/tableimport.h"
#include "core/review/tablecheck.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora {

struct CommandLine {
    enum class Mode {
        Window,
        Help,
        Version,
        Dump,
        Find,
        Reading,
        Pdf,
        Export,
        Convert,
        Diff,
        FindAll,
        GoTo,
        Check,
        Set,
        Import,
        Apply,
        Log,
        FreeCodes,
        Merge,
        Diff3,
        Report,
        Invalid
    };
    Mode mode = Mode::Window;
    std::string file;  // the table file: loaded at start-up, or the one a job reads
    std::string
        value;  // the text of --find and --find-all, the host code of --reading and --goto, the output of --pdf, --export, --set and --report, the host code of --log
    ExportFormat exportFormat = ExportFormat::Csv;  // --export: csv, tsv, json, ucm or xlsx
    ImportFormat importFormat = ImportFormat::Csv;  // --import: csv, tsv, json or ucm
    bool readings = false;                          // --export: with the readings column
    bool compare = false;                           // --export, --pdf: compared with `other`, else the standard
    ExportRows only = ExportRows::All;              // --export --only: which rows
    std::optional<ReportFormat> reportFormat;       // --report: printed pages or a spreadsheet (--format)
    std::string input;                              // --convert: the host data; empty or "-" for standard input
    std::string encoding;                           // --convert: the output, "utf-8" (the default) or "cp932"
    std::optional<std::string>
        other;  // --diff, --report, --export --compare, --pdf --compare: the table FILE is compared with; none: the standard
    std::vector<std::string> assignments;  // --set: the HOST=PC texts, as given
    std::optional<std::string> base;       // --import --base: the table the cells are put in
    bool force = false;                    // --apply: the difference wins over conflicts
    // --merge BASE OURS THEIRS [OUT] and --diff3 BASE OURS THEIRS: `file` is OURS,
    // `value` OUT (OURS when not given).
    std::string mergeBase;
    std::string theirs;
    // --merge, --apply: --take ours|theirs|base for every conflict, --resolve HOST=... (as given) for one.
    std::optional<std::string> take;
    std::vector<std::string> resolutions;
    // --set, --apply, --import: --reason TEXT, the reason the table's history records.
    std::optional<std::string> reason;
    std::string error;  // what was wrong, for Invalid
    // --convert, --diff, --export, --pdf, --report: --code-page N, the host code page (930, 939, 1390, 1399).
    std::optional<int> codePage;
    // --convert: --record-length N (fixed-length records), --records rdw, --jobs N,
    // --byte-range START LENGTH (a part of the file HOSTDATA).
    std::size_t recordLength = 0;
    bool rdw = false;
    std::optional<unsigned> jobs;
    std::optional<std::pair<unsigned long long, unsigned long long>> byteRange;
    // --convert FILE HOSTDATA... --output-dir DIR [--force]: each HOSTDATA (`inputs`) to
    // DIR/NAME.txt, an existing one replaced only with --force.
    std::optional<std::string> outputDir;
    std::vector<std::string> inputs;
    // --check: --accept ACCEPTED (the accepted findings; none: FILE.accept when there is one),
    // --all (the accepted findings printed too, marked; --dump: every host code of the file, past the
    // grid too), --kind KIND,... (only those kinds; empty: all).
    std::optional<std::string> accept;
    bool all = false;
    std::vector<FindingKind> kinds;
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The name --convert --output-dir gives the output of the host data `input`:
// its file name and ".txt"; empty for a name that names no file ("-", "..", "/").
std::string OutputNameOf(const std::string& input);

// The files a job reads or writes when it writes to standard output ("-" for
// standard input), to be checked with StandardOutputIsInput; none for a form
// that does not write there (the window, --help, --version, --export and
// --pdf to a file). --apply always does: it prints its conflicts.
std::vector<std::string> InputsOfStandardOutputJob(const CommandLine& cl);

}  // namespace velmora
