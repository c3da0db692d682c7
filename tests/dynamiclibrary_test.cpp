#include "core/system/dynamiclibrary.h"

#include "core/system/message.h"
#include "res/strings.h"

#include <gtest/gtest.h>

#include <cstring>

namespace velmora {
namespace {

// A library that is not there, or lacks a function asked of it, is refused
// with the loader's reason; one that has them gives working functions.
TEST(DynamicLibrary, OpensOnFirstUseAndSaysWhyNot) {
    DynamicLibrary missing("libvelmora-nothing.so.0");
    EXPECT_EQ(missing.Function<decltype(std::strlen)>("strlen"), nullptr);
    const auto refused = missing.Failure();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->id, IDS_LIBRARY_LOAD_FAILED);
    EXPECT_NE(FormatMessageText(*refused).find("libvelmora-nothing.so.0"), std::string::npos);
    EXPECT_NE(refused->detail.find("libvelmora-nothing.so.0"), std::string::npos) << refused->detail;

    DynamicLibrary libc("libc.so.6");
    const auto strlenOfLibc = libc.Function<decltype(std::strlen)>("strlen");
    EXPECT_FALSE(libc.Failure());
    ASSERT_NE(strlenOfLibc, nullptr);
    EXPECT_EQ(strlenOfLibc("host"), 4u);

    DynamicLibrary lacking("libc.so.6");
    EXPECT_EQ(lacking.Function<void()>("velmora_no_such_function"), nullptr);
    ASSERT_TRUE(lacking.Failure());
    EXPECT_NE(lacking.Error().find("velmora_no_such_function"), std::string::npos) << lacking.Error();
}

}  // namespace
}  // namespace velmora
