// The search text forms, the reading keys and the go-to text on random bytes.

#include "core/codes/hostcode.h"
#include "core/codes/textescape.h"
#include "core/search/cellsearch.h"
#include "core/search/gotohostcode.h"
#include "core/search/readingindex.h"
#include "fuzz/fuzzutil.h"

using namespace velmora;

// Gives the whole input to each text parser in turn and checks that the fields of each result
// agree with one another. Results with no rule to check go to Keep, so that the calls are still
// made and can show a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (bool prefix : {false, true}) {
        const SearchQuery q = ParseSearchText(text, prefix);
        if (q.IsValid() != (q.error == 0)) __builtin_trap();
        // Surrogates are no characters of their own, so D800 to DFFF must be refused like values
        // past 10FFFF.
        if (q.form == SearchForm::Unicode &&
            (q.codePoint > 0x10FFFF || (q.codePoint >= 0xD800 && q.codePoint <= 0xDFFF)))
            __builtin_trap();
        if (q.form == SearchForm::Reading && (!IsKanaText(text) || q.reading.empty())) __builtin_trap();
        if (!q.IsValid()) fuzz::Keep(FormatMessageText(Message(q.error)));
        // Built for refused queries too, so the message must cope with any form.
        fuzz::Keep(FormatMessageText(NotFoundMessage(q)));
    }
    fuzz::Keep(IsLongFormText(text));
    fuzz::Keep(ToHiragana(text));
    // KANJIDIC marks affixes with '-' and okurigana with '.'; a key that kept either would not
    // match plain kana.
    for (const std::string& key : ReadingKeys(text))
        if (key.empty() || key.find('-') != std::string::npos || key.find('.') != std::string::npos) __builtin_trap();
    const GoToTarget target = ParseGoToText(text);
    if (target.error && target.index >= 0) __builtin_trap();
    // No cell and no error: a host code of the file past the grid.
    if (target.IsBeyondGrid() && (!IsFileHostCode(target.hostCode) || GridCellOfFileHostCode(target.hostCode) >= 0))
        __builtin_trap();
    if (target.index >= kCellCount) __builtin_trap();
    const std::string escaped = EscapeField(text);
    // A raw tab or line break would end the field or its line early.
    for (char c : escaped)
        if (c == '\t' || c == '\n' || c == '\r') __builtin_trap();
    return 0;
}
