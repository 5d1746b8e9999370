// The heap's free memory goes back to the system, not only the free memory at its top.
#include "platform/heap_release.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

// GCC and Clang tell of AddressSanitizer in different ways.
#if defined(__SANITIZE_ADDRESS__)
#define HEAP_RELEASE_UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HEAP_RELEASE_UNDER_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

// The process's private resident memory (heap, stacks) in kB.
long privateResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("RssAnon:")) {
            return std::strtol(line.c_str() + 8, nullptr, 10);
        }
    }
    return -1;
}

TEST(HeapRelease, FreedMemoryBelowALiveBlockGoesBackToTheSystem) {
#if defined(HEAP_RELEASE_UNDER_ADDRESS_SANITIZER)
    GTEST_SKIP() << "AddressSanitizer's allocator keeps freed memory in its quarantine";
#endif
    // 8 MB in blocks small enough for the heap itself, with a block after them that stays:
    // freeing them leaves the memory inside the heap, where the C library keeps it.
    constexpr std::size_t kBlocks = 2048;
    constexpr std::size_t kBlockSize = 4000;
    constexpr long kReleasedAtLeastKilobytes = 4 * 1024;
    std::vector<char*> blocks;
    blocks.reserve(kBlocks);
    for (std::size_t n = 0; n < kBlocks; ++n) {
        blocks.push_back(static_cast<char*>(std::malloc(kBlockSize)));
        ASSERT_NE(blocks.back(), nullptr);
        std::memset(blocks.back(), 1, kBlockSize);
    }
    char* const staying = static_cast<char*>(std::malloc(kBlockSize));
    ASSERT_NE(staying, nullptr);
    std::memset(staying, 1, kBlockSize);
    for (char* block : blocks) {
        std::free(block);
    }
    const long beforeRelease = privateResidentKilobytes();

    platform::releaseFreeHeap();

    const long afterRelease = privateResidentKilobytes();
    std::free(staying);
    EXPECT_GE(beforeRelease - afterRelease, kReleasedAtLeastKilobytes)
        << beforeRelease << " kB before, " << afterRelease << " kB after";
}

}  // namespace
