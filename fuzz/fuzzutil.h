#pragma once

// Shared by the fuzz targets: a private scratch folder and a sink that drops messages.

#include "core/system/message.h"

#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <string>

namespace velmora::fuzz {

class NullSink : public MessageSink {
public:
    void ShowMessage(const Message& message) override { Keep(FormatMessageText(message).size()); }
    template <typename T>
    static void Keep(const T& value) {
        asm volatile("" : : "r"(&value) : "memory");
    }
};

template <typename T>
void Keep(const T& value) {
    NullSink::Keep(value);
}

inline const std::string& ScratchDir() {
    static const std::string dir = [] {
        // In memory where the system offers it: the targets write files on every run.
        std::string t = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm/velmora-fuzz-XXXXXX" : "/tmp/velmora-fuzz-XXXXXX";
        if (!::mkdtemp(t.data())) std::abort();
        return t + "/";
    }();
    return dir;
}

inline std::string ScratchPath(const std::string& name) { return ScratchDir() + name; }

inline void WriteScratch(const std::string& name, const std::string& bytes) {
    std::ofstream out(ScratchPath(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadScratch(const std::string& name) {
    std::ifstream in(ScratchPath(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace velmora::fuzz
