// Loading a shared library at run time: a missing library or symbol is reported, a present
// one is bound.
#include "platform/shared_library.h"

#include <gtest/gtest.h>

#include "tests/support/temporary_directory.h"

namespace {

TEST(SharedLibrary, AMissingLibraryGivesNothing) {
    EXPECT_EQ(platform::SharedLibrary::load("libtelvanta-none.so.9"), nullptr);
    EXPECT_EQ(platform::SharedLibrary::load("/nonexistent/libcapi20.so.3"), nullptr);
}

TEST(SharedLibrary, AFileThatIsNoLibraryGivesNothing) {
    testing_support::TemporaryDirectory directory;
    directory.write("libcapi20.so.3", "no library");
    EXPECT_EQ(platform::SharedLibrary::load(directory.file("libcapi20.so.3")), nullptr);
}

TEST(SharedLibrary, PresentSymbolsAreBoundAndMissingOnesAreNot) {
    const std::unique_ptr<platform::SharedLibrary> library =
        platform::SharedLibrary::load("libc.so.6");
    ASSERT_NE(library, nullptr);

    std::size_t (*length)(const char*) = nullptr;
    ASSERT_TRUE(library->bind("strlen", length));
    EXPECT_EQ(length("Telvanta"), 8u);

    int (*missing)() = nullptr;
    EXPECT_FALSE(library->bind("telvanta_no_such_function", missing));
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(library->symbol("telvanta_no_such_function"), nullptr);
}

}  // namespace
