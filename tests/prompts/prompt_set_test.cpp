// The generated German prompt set: every prompt of the table is there as a PCM file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/text_file.h"

namespace {

constexpr std::size_t kHeaderBytes = 9;
constexpr std::size_t kQuarterSecond = 2000;  // bytes at 8000 per second

TEST(PromptSet, EveryPromptOfTheTableIsGenerated) {
    std::ifstream table(TELVANTA_PROMPT_TABLE);
    ASSERT_TRUE(table) << TELVANTA_PROMPT_TABLE;
    std::string line;
    int prompts = 0;
    while (std::getline(table, line)) {
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const std::string name = line.substr(0, line.find('\t'));
        const std::string path = std::string(TELVANTA_PROMPT_DIRECTORY) +
                                 (name == "start.pcm" ? "/start.pcm" : "/intern/TV" + name);
        const std::optional<std::string> bytes = platform::readFileBytes(path);
        ASSERT_TRUE(bytes.has_value()) << path;
        EXPECT_EQ(bytes->substr(0, 4), "PCMa") << path;
        EXPECT_GE(bytes->size(), kHeaderBytes + kQuarterSecond)
            << path << " holds hardly any speech";
        ++prompts;
    }
    EXPECT_GT(prompts, 0);
}

}  // namespace
