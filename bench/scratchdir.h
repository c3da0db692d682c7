#pragma once

// A scratch folder for a benchmark's settings, temp.tbl and output files,
// removed with everything in it when the run ends.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <stdlib.h>

namespace velmora::bench {

class ScratchDir {
public:
    ScratchDir() {
        std::string t = "/tmp/velmora-bench-XXXXXX";
        if (!::mkdtemp(t.data())) std::abort();
        m_path = t + "/";
    }
    ~ScratchDir() { std::filesystem::remove_all(m_path); }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // The folder, ending in '/'.
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

}  // namespace velmora::bench
