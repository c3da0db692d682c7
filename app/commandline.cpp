/*
 * Turns the argument list into one CommandLine and lists the files that a job writing to standard
 * output works with. ParseCommandLine first walks the arguments, storing option values and
 * collecting plain names in order; it then checks that the options fit the chosen mode and hands
 * the names to fields by position. The first fault ends the parse with Mode::Invalid and the
 * offending word in cl.error, which RunCommandLineJob prints as a usage error.
 * InputsOfStandardOutputJob depends on the fields as the parser leaves them.
 */
#include "app/commandline.h"

#include "core/codes/hostcodepage.h"
#include "core/hostdata/hostrecords.h"

#include <charconv>

namespace velmora {
namespace {

// A whole decimal number from `min` to `max`, nothing else.
std::optional<unsigned long long> Number(const std::string& text, unsigned long long min, unsigned long long max) {
    unsigned long long n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    // from_chars accepts no sign or leading blank for an unsigned type, and an `end` short of the
    // text means trailing characters: "12k" stops at the k and is refused. A number too large for
    // the type comes back as an error and is not wrapped.
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || n < min || n > max)
        return std::nullopt;
    return n;
}

}  // namespace

// Names the output of a converted input inside the output folder: trailing slashes go, then the
// folders, then ".txt" is added, so "in/a.dat/" becomes "a.dat.txt". An empty result means there
// is no usable name; "/" ends that way too, as the loop keeps its last slash and the erase removes
// it. ConvertEach builds its paths with this same function, so the duplicate check in
// ParseCommandLine compares the names that get written.
std::string OutputNameOf(const std::string& input) {
    std::string name = input;
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    const auto slash = name.rfind('/');
    if (slash != std::string::npos) name.erase(0, slash + 1);
    if (name.empty() || name == "." || name == ".." || name == "-") return "";
    return name + ".txt";
}

// Options are checked against the mode only once the whole line has been read, so "--compare" may
// come before "--export". Mode::Window doubles as "no mode chosen yet": the mode options other
// than --help and --version insist on it, which refuses two modes on one line.
CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    // Hands back a copy of cl in which the values parsed so far remain, so a caller has to look at
    // the mode before the other fields.
    auto invalid = [&cl](std::string why) {
        cl.mode = CommandLine::Mode::Invalid;
        cl.error = std::move(why);
        return cl;
    };
    std::vector<std::string> files;
    std::optional<ReportFormat> namedFormat;  // --report: the form OUT's extension names
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" and an empty argument count as file names, as does everything after "--". An
        // option's value does not get here, because its own branch steps i past it: "--find -x"
        // searches for "-x".
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            files.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            // Returns at once, whatever mode was set before and whatever follows; only a bad
            // argument earlier on the line comes first.
            cl.mode = CommandLine::Mode::Help;
            return cl;
        } else if (arg == "--version") {
            cl.mode = CommandLine::Mode::Version;
            return cl;
        } else if (arg == "--dump" || arg == "--find" || arg == "--reading" || arg == "--pdf" || arg == "--find-all" ||
                   arg == "--goto") {
            if (cl.mode != CommandLine::Mode::Window) return invalid(arg);
            cl.mode = arg == "--dump"       ? CommandLine::Mode::Dump
                      : arg == "--find"     ? CommandLine::Mode::Find
                      : arg == "--pdf"      ? CommandLine::Mode::Pdf
                      : arg == "--find-all" ? CommandLine::Mode::FindAll
                      : arg == "--goto"     ? CommandLine::Mode::GoTo
                                            : CommandLine::Mode::Reading;
            if (cl.mode != CommandLine::Mode::Dump) {
                if (i + 1 == args.size()) return invalid(arg);
                cl.value = args[++i];
            }
        } else if (arg == "--export" || arg == "--convert") {
            if (cl.mode != CommandLine::Mode::Window) return invalid(arg);
            cl.mode = arg == "--export" ? CommandLine::Mode::Export : CommandLine::Mode::Convert;
            if (cl.mode == CommandLine::Mode::Export) {
                // FORMAT and OUT must both follow. The first step below moves i onto FORMAT, the
                // second onto OUT, and the loop's own step then goes past it.
                if (i + 2 >= args.size()) return invalid(arg);
                const auto format = ParseExportFormat(args[i + 1]);
                if (!format) return invalid(args[i + 1]);
                cl.exportFormat = *format;
                ++i;
                cl.value = args[++i];
            }
        } else if (arg == "--readings") {
            cl.readings = true;
        } else if (arg == "--compare") {
            cl.compare = true;
        } else if (arg == "--only") {
            if (i + 1 == args.size()) return invalid(arg);
            const auto rows = ParseExportRows(args[i + 1]);
            if (!rows) return invalid(args[i + 1]);
            cl.only = *rows;
            ++i;
        } else if (arg == "--to") {
            if (i + 1 == args.size()) return invalid(arg);
            if (args[i + 1] != "utf-8" && args[i + 1] != "cp932") return invalid(args[i + 1]);
            cl.encoding = args[++i];
        } else if (arg == "--code-page" || arg == "--record-length" || arg == "--records" || arg == "--jobs") {
            if (i + 1 == args.size()) return invalid(arg);
            const std::string& value = args[++i];
            if (arg == "--code-page") {
                // ParseHostCodePage decides which pages are accepted; Number only turns the
                // accepted text into the int the field holds, so its range is not the list of
                // valid pages.
                if (!ParseHostCodePage(value)) return invalid(value);
                cl.codePage = static_cast<int>(Number(value, 0, 9999).value_or(0));
            } else if (arg == "--record-length") {
                // The lower bound of 1 keeps 0 free to mean that no record length was given, which
                // the checks below and Convert() rely on.
                const auto n = Number(value, 1, kMaxRecordLength);
                if (!n) return invalid(value);
                cl.recordLength = static_cast<std::size_t>(*n);
            } else if (arg == "--records") {
                if (value != "rdw") return invalid(value);
                cl.rdw = true;
            } else {
                const auto n = Number(value, 1, 1024);
                if (!n) return invalid(value);
                cl.jobs = static_cast<unsigned>(*n);
            }
        } else if (arg == "--byte-range") {
            if (i + 2 >= args.size()) return invalid(arg);
            // ~0ULL >> 1 is 2^63 - 1, the largest signed 64-bit value, so each number by itself
            // fits a signed offset. When both are bad, the start is the one reported.
            const auto start = Number(args[i + 1], 0, ~0ULL >> 1), length = Number(args[i + 2], 0, ~0ULL >> 1);
            if (!start) return invalid(args[i + 1]);
            if (!length) return invalid(args[i + 2]);
            cl.byteRange = {*start, *length};
            i += 2;
        } else if (arg == "--diff" || arg == "--check") {
            if (cl.mode != CommandLine::Mode::Window) return invalid(arg);
            cl.mode = arg == "--diff" ? CommandLine::Mode::Diff : CommandLine::Mode::Check;
        } else if (arg == "--import") {
            if (cl.mode != CommandLine::Mode::Window || i + 1 == args.size()) return invalid(arg);
            const auto format = ParseImportFormat(args[i + 1]);
            if (!format) return invalid(args[i + 1]);
            cl.mode = CommandLine::Mode::Import;
            cl.importFormat = *format;
            ++i;
        } else if (arg == "--apply") {
            if (cl.mode != CommandLine::Mode::Window) return invalid(arg);
            cl.mode = CommandLine::Mode::Apply;
        } else if (arg == "--base") {
            if (i + 1 == args.size()) return invalid(arg);
            cl.base = args[++i];
        } else if (arg == "--output-dir") {
            // An empty folder name is refused here because ConvertEach calls back() on it, which
            // needs at least one character.
            if (i + 1 == args.size() || args[i + 1].empty()) return invalid(arg);
            cl.outputDir = args[++i];
        } else if (arg == "--force") {
            cl.force = true;
        } else if (arg == "--reason") {
            if (i + 1 == args.size()) return invalid(arg);
            cl.reason = args[++i];
        } else if (arg == "--merge" || arg == "--diff3") {
            if (cl.mode != CommandLine::Mode::Window) return invalid(arg);
            cl.mode = arg == "--merge" ? CommandLine::Mode::Merge : CommandLine::Mode::Diff3;
        } else if (arg == "--take") {
            if (i + 1 == args.size()) return invalid(arg);
            if (args[i + 1] != "ours" && args[i + 1] != "theirs" && args[i + 1] != "base") return invalid(args[i + 1]);
            cl.take = args[++i];
        } else if (arg == "--resolve") {
            if (i + 1 == args.size()) return invalid(arg);
            // Kept as raw text: ChoicesOf parses it when the job runs, and if a host code is named
            // twice the later choice wins.
            cl.resolutions.push_back(args[++i]);
        } else if (arg == "--report") {
            // --report OUT FILE [OTHER]: OUT printed pages or a spreadsheet, named so, or "-" with --format.
            if (cl.mode != CommandLine::Mode::Window || i + 1 == args.size()) return invalid(arg);
            cl.mode = CommandLine::Mode::Report;
            cl.value = args[++i];
            // Held apart from cl.reportFormat, since --format may stand before or after --report;
            // the two are compared after the loop.
            namedFormat = ReportFormatOfFileName(cl.value);
            if (!namedFormat && cl.value != "-") return invalid(cl.value);
        } else if (arg == "--format") {
            if (i + 1 == args.size()) return invalid(arg);
            if (args[i + 1] != "pdf" && args[i + 1] != "xlsx") return invalid(args[i + 1]);
            cl.reportFormat = args[++i] == "pdf" ? ReportFormat::Pdf : ReportFormat::Xlsx;
        } else if (arg == "--log") {
            if (cl.mode != CommandLine::Mode::Window) return invalid(arg);
            cl.mode = CommandLine::Mode::Log;
        } else if (arg == "--free-codes") {
            if (cl.mode != CommandLine::Mode::Window) return invalid(arg);
            cl.mode = CommandLine::Mode::FreeCodes;
        } else if (arg == "--accept") {
            if (i + 1 == args.size()) return invalid(arg);
            cl.accept = args[++i];
        } else if (arg == "--all") {
            cl.all = true;
        } else if (arg == "--kind") {
            if (i + 1 == args.size()) return invalid(arg);
            const std::string& list = args[++i];
            // Splits the list at commas: "a,b" gives "a" with from at 0, then "b" with from at 2,
            // where no comma is left and substr runs to the end. A repeated --kind adds to the
            // same list. When an empty name is refused the whole list is reported, as an empty
            // word would tell the user nothing.
            for (std::size_t from = 0;;) {
                const std::size_t comma = list.find(',', from);
                const std::string name = list.substr(from, comma == std::string::npos ? comma : comma - from);
                const auto kind = FindingKindNamed(name);
                if (!kind) return invalid(name.empty() ? list : name);
                cl.kinds.push_back(*kind);
                if (comma == std::string::npos) break;
                from = comma + 1;
            }
        } else if (arg == "--set") {
            if (cl.mode != CommandLine::Mode::Window || i + 1 == args.size()) return invalid(arg);
            cl.mode = CommandLine::Mode::Set;
            // Only OUT is taken here; FILE and the cells arrive as plain names and are separated
            // after the loop.
            cl.value = args[++i];
        } else {
            return invalid(arg);
        }
    }
    // --report's form: --format, else OUT's extension; standard output needs --format.
    if (cl.reportFormat && cl.mode != CommandLine::Mode::Report) return invalid("--format");
    // A --format that contradicts the extension is refused, not obeyed: "out.pdf" with "--format
    // xlsx" fails. Past this block a report has its format set, so the Xlsx fallback in
    // RunReportJob is not reached for a line parsed here.
    if (cl.mode == CommandLine::Mode::Report) {
        if (cl.reportFormat && namedFormat && *cl.reportFormat != *namedFormat) return invalid("--format");
        if (!cl.reportFormat) cl.reportFormat = namedFormat;
        if (!cl.reportFormat) return invalid("--format");
    }
    if (cl.readings && cl.mode != CommandLine::Mode::Export) return invalid("--readings");
    if (cl.compare && cl.mode != CommandLine::Mode::Export && cl.mode != CommandLine::Mode::Pdf)
        return invalid("--compare");
    // --only: rows of a CSV, TSV, JSON or xlsx export; the differences need a reference.
    if (cl.only != ExportRows::All && (cl.mode != CommandLine::Mode::Export || cl.exportFormat == ExportFormat::Ucm))
        return invalid("--only");
    if (cl.only == ExportRows::Differences && !cl.compare) return invalid("--only differences");
    if (!cl.encoding.empty() && cl.mode != CommandLine::Mode::Convert) return invalid("--to");
    if (cl.codePage && cl.mode != CommandLine::Mode::Convert && cl.mode != CommandLine::Mode::Diff &&
        cl.mode != CommandLine::Mode::Export && cl.mode != CommandLine::Mode::Pdf &&
        cl.mode != CommandLine::Mode::Report)
        return invalid("--code-page");
    if (cl.recordLength != 0 && cl.mode != CommandLine::Mode::Convert) return invalid("--record-length");
    // The two record layouts exclude each other; if both got through, Convert() would let the rdw
    // layout replace the fixed length.
    if (cl.rdw && (cl.mode != CommandLine::Mode::Convert || cl.recordLength != 0)) return invalid("--records");
    if (cl.jobs && cl.mode != CommandLine::Mode::Convert) return invalid("--jobs");
    if (cl.byteRange && cl.mode != CommandLine::Mode::Convert) return invalid("--byte-range");
    // --convert FILE [HOSTDATA]; --diff FILE OTHER, --export ... FILE --compare OTHER and
    // --pdf OUT FILE --compare OTHER, where
    // OTHER is the table compared with. The first name past those a form takes is the wrong one.
    if (cl.accept && cl.mode != CommandLine::Mode::Check) return invalid("--accept");
    if (cl.all && cl.mode != CommandLine::Mode::Check && cl.mode != CommandLine::Mode::Dump) return invalid("--all");
    if (!cl.kinds.empty() && cl.mode != CommandLine::Mode::Check) return invalid("--kind");
    if (cl.base && cl.mode != CommandLine::Mode::Import) return invalid("--base");
    if (cl.outputDir && cl.mode != CommandLine::Mode::Convert) return invalid("--output-dir");
    // Relies on the check just above: an output folder is already tied to --convert, so testing
    // outputDir is enough to allow --force there.
    if (cl.force && cl.mode != CommandLine::Mode::Apply && !cl.outputDir) return invalid("--force");
    if (cl.reason && cl.mode != CommandLine::Mode::Set && cl.mode != CommandLine::Mode::Apply &&
        cl.mode != CommandLine::Mode::Import && cl.mode != CommandLine::Mode::Merge)
        return invalid("--reason");
    if (cl.take && cl.mode != CommandLine::Mode::Merge && cl.mode != CommandLine::Mode::Apply) return invalid("--take");
    if (!cl.resolutions.empty() && cl.mode != CommandLine::Mode::Merge && cl.mode != CommandLine::Mode::Apply)
        return invalid("--resolve");
    // --merge BASE OURS THEIRS [OUT] and --diff3 BASE OURS THEIRS.
    if (cl.mode == CommandLine::Mode::Merge || cl.mode == CommandLine::Mode::Diff3) {
        const std::size_t most = cl.mode == CommandLine::Mode::Merge ? 4 : 3;
        // A missing name is reported by its role, the first one lacking: a single name gives
        // "OURS". A surplus name is reported by its own text.
        if (files.size() < 3) return invalid(files.size() == 2 ? "THEIRS" : files.size() == 1 ? "OURS" : "BASE");
        if (files.size() > most) return invalid(files[most]);
        cl.mergeBase = files[0];
        cl.file = files[1];
        cl.theirs = files[2];
        // Without OUT the merge writes over OURS, and Merge() notices this by comparing value with
        // file. --diff3 gets the same value but writes no table.
        cl.value = files.size() == 4 ? files[3] : files[1];
        return cl;
    }
    // --import FORMAT IN OUT [--base BASE] (IN, the base as FILE, OUT) and --apply DIFF BASE OUT.
    if (cl.mode == CommandLine::Mode::Import || cl.mode == CommandLine::Mode::Apply) {
        const std::size_t names = cl.mode == CommandLine::Mode::Import ? 2 : 3;
        // Too few names are reported as OUT, the last position, however many are lacking.
        if (files.size() != names) return invalid(files.size() > names ? files[names] : std::string("OUT"));
        cl.input = files.front();
        cl.value = files.back();
        // For --import an empty file means that no base was given. That is allowed because this
        // branch returns before the check that demands FILE.
        cl.file = names == 3 ? files[1] : cl.base.value_or("");
        return cl;
    }
    // --convert FILE HOSTDATA... --output-dir DIR: files by name, each to its own output.
    if (cl.outputDir) {
        if (files.size() < 2) return invalid(files.empty() ? "FILE" : "HOSTDATA");
        // This branch returns before the later check on byte ranges, so it has to refuse the
        // option itself.
        if (cl.byteRange) return invalid("--byte-range");
        cl.file = files.front();
        for (std::size_t n = 1; n < files.size(); ++n) {
            const std::string name = OutputNameOf(files[n]);
            if (files[n] == "-" || name.empty()) return invalid(files[n]);
            // "a/x.dat" and "b/x.dat" would both become "x.dat.txt" in the one folder, so the
            // second is refused before anything is converted. The search starts at 1 because
            // files[0] is the table.
            for (std::size_t before = 1; before < n; ++before)
                if (OutputNameOf(files[before]) == name) return invalid(files[n]);
            cl.inputs.push_back(files[n]);
        }
        return cl;
    }
    // --set OUT FILE HOST=PC...: every name after FILE is a cell to set.
    if (cl.mode == CommandLine::Mode::Set && files.size() > 1) {
        // Cutting the list back to FILE lets it pass the count check below. When no cell is named,
        // assignments stays empty and Set() reports it.
        cl.assignments.assign(files.begin() + 1, files.end());
        files.resize(1);
    }
    // --log FILE [HOST].
    if (cl.mode == CommandLine::Mode::Log && files.size() == 2) {
        // HOST is stored unparsed; Log() reads it as a host code and takes an empty value as a
        // request for the whole history.
        cl.value = files.back();
        files.pop_back();
    }
    const bool twoFiles = cl.mode == CommandLine::Mode::Convert || cl.mode == CommandLine::Mode::Diff ||
                          cl.mode == CommandLine::Mode::Report || cl.compare;
    // `taken` is how many names the form accepts, so files[taken] is the first surplus one:
    // "--diff a b c" reports c.
    if (const std::size_t taken = twoFiles ? 2 : 1; files.size() > taken) return invalid(files[taken]);
    if (files.size() == 2 && cl.mode == CommandLine::Mode::Convert) {
        // Stays empty when HOSTDATA is not named, which Convert() turns into "-", standard input.
        cl.input = files.back();
        files.pop_back();
    } else if (files.size() == 2 &&
               (cl.mode == CommandLine::Mode::Diff || cl.mode == CommandLine::Mode::Report || cl.compare)) {
        // Stays unset when OTHER is not named; the jobs then compare with the standard mapping.
        cl.other = files.back();
        files.pop_back();
    }
    // A second name has been moved out by now. Of the modes that get this far, only the window may
    // go without FILE.
    if (cl.mode != CommandLine::Mode::Window && files.empty()) return invalid("FILE");
    // A part is of a file, not of standard input.
    if (cl.byteRange && (cl.input.empty() || cl.input == "-")) return invalid("--byte-range");
    if (!files.empty()) cl.file = files.front();
    return cl;
}

// Standard input appears in the list as "-". The list is empty for modes with no table job here
// and for jobs whose result goes to a named file or folder alone. Cases that break out of the
// switch share the last return, FILE by itself.
std::vector<std::string> InputsOfStandardOutputJob(const CommandLine& cl) {
    using Mode = CommandLine::Mode;
    switch (cl.mode) {
        case Mode::Window:
        case Mode::Help:
        case Mode::Version:
        case Mode::Invalid: return {};
        case Mode::Export:
        case Mode::Pdf:
        case Mode::Report:
            // With a named OUT the result does not go to standard output, so there is nothing to
            // list.
            if (cl.value != "-") return {};
            if (cl.other) return {cl.file, *cl.other};
            break;
        case Mode::Set:
            if (cl.value != "-") return {};
            break;
        case Mode::Convert:
            if (cl.outputDir) return {};
            return {cl.file, cl.input.empty() ? std::string("-") : cl.input};
        case Mode::Diff:
            if (cl.other) return {cl.file, *cl.other};
            break;
        case Mode::Dump:
        case Mode::Find:
        case Mode::Reading:
        case Mode::FindAll:
        case Mode::GoTo:
        case Mode::Check:
            // Of the modes sharing this case only --check can carry an accept file, as the parser
            // refuses --accept elsewhere; the others go on to FILE alone.
            if (cl.accept) return {cl.file, *cl.accept};
            break;
        case Mode::FreeCodes:
        case Mode::Log: break;
        case Mode::Import:
            if (cl.value != "-") return {};
            // Without a base, file is empty and must not be listed as if it were a name.
            if (cl.file.empty()) return {cl.input};
            return {cl.input, cl.file};
        case Mode::Merge:
            // The conflicts go to standard output, as --apply's do.
            if (cl.value == "-") return {cl.mergeBase, cl.file, cl.theirs};
            // OUT is listed as well, since the table is written there while the conflicts are
            // printed. When OUT was not given it equals OURS, so that name appears twice.
            return {cl.mergeBase, cl.file, cl.theirs, cl.value};
        case Mode::Diff3: return {cl.mergeBase, cl.file, cl.theirs};
        case Mode::Apply:
            // The conflicts go to standard output: the difference, the base and the output
            // table are checked; a table written there takes it, the conflicts go to stderr.
            if (cl.value == "-") return {cl.input, cl.file};
            return {cl.input, cl.file, cl.value};
    }
    return {cl.file};
}

}  // namespace velmora
