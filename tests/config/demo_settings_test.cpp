// The demonstration's installation passes tv_conf's consistency check. scripts/demo.sh lays
// out the prompt set, the settings of scripts/demo/program and a spoken announcement for each
// node of scripts/demo/menu-nodes.tsv; this test lays out the same, with a stand-in for each
// spoken announcement, so that the demo cannot drift from what tv_conf accepts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/consistency_check.h"
#include "tests/support/temporary_directory.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kDemoDirectory = TELVANTA_DEMO_DIRECTORY;

// The node names of the table the demo speaks the menu's announcements from.
std::vector<std::string> menuNodes() {
    std::ifstream table(std::string(kDemoDirectory) + "/menu-nodes.tsv");
    std::vector<std::string> nodes;
    for (std::string line; std::getline(table, line);) {
        if (!line.empty() && line.front() != '#') {
            nodes.push_back(line.substr(0, line.find('\t')));
        }
    }
    return nodes;
}

TEST(DemoInstallation, PassesTheConsistencyCheck) {
    const testing_support::TemporaryDirectory program;
    const auto options = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
    fs::copy(TELVANTA_PROMPT_DIRECTORY, program.path(), options);
    fs::copy(std::string(kDemoDirectory) + "/program", program.path(), options);
    const std::vector<std::string> nodes = menuNodes();
    ASSERT_FALSE(nodes.empty());
    for (const std::string& node : nodes) {
        program.write(node + ".pcm", "PCMa?????");
    }

    // The demo has no voice-mail users.
    const std::optional<config::Finding> problem = config::findFirstProblem(
        {program.path(), platform::ProfileFile(program.file("telvanta.ini")),
         [](std::string_view) { return false; }});
    EXPECT_FALSE(problem.has_value()) << (problem ? config::findingText(*problem) : "");
}

}  // namespace
