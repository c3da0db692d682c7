#pragma once

// The bundled sample, loaded once per benchmark run (its temp.tbl in a scratch
// folder removed when the run ends). A message would mean the run went wrong.

#include "bench/scratchdir.h"
#include "core/table/hostcodetable.h"

#include <cstdlib>

namespace velmora::bench {

inline const HostCodeTable& SampleTable() {
    class AbortingSink : public MessageSink {
    public:
        void ShowMessage(const Message&) override { std::abort(); }
    };
    static const ScratchDir dir;
    static const HostCodeTable table = [] {
        HostCodeTable t;
        AbortingSink sink;
        t.LoadTblFile(VELMORA_SAMPLE, 24000, dir.path() + "temp.tbl", sink);
        return t;
    }();
    return table;
}

}  // namespace velmora::bench
