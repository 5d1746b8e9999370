// The settings vocabulary: consistent defaults, unique names, and reads through it.
#include "common/settings/settings_vocabulary.h"

#include <gtest/gtest.h>

#include <charconv>
#include <set>

#include "common/settings/settings_store.h"
#include "platform/case_fold.h"
#include "tests/support/temporary_directory.h"

namespace {

using settings::Key;
using settings::ValueSyntax;

bool isDecimal(std::string_view text) {
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool isAmongChoices(std::string_view value, std::string_view choices) {
    while (!choices.empty()) {
        const std::size_t bar = std::min(choices.find('|'), choices.size());
        if (platform::equalsIgnoringCase(choices.substr(0, bar), value)) {
            return true;
        }
        choices.remove_prefix(std::min(bar + 1, choices.size()));
    }
    return false;
}

// A default that its own syntax would reject is a typo in the vocabulary.
bool defaultFitsSyntax(const Key& key, std::string_view value) {
    switch (key.syntax) {
        case ValueSyntax::Decimal:
            return value.empty() || isDecimal(value);
        case ValueSyntax::Flag:
            return value == "0" || value == "1";
        case ValueSyntax::Choice:
            return isAmongChoices(value, key.choices);
        case ValueSyntax::Digits:
            return value.find_first_not_of("0123456789") == std::string_view::npos;
        default:
            return true;
    }
}

TEST(SettingsVocabulary, EveryDefaultFitsItsSyntax) {
    for (const Key& key : settings::allKeys()) {
        EXPECT_TRUE(defaultFitsSyntax(key, key.defaultValue)) << key.section << "/" << key.name;
        EXPECT_TRUE(defaultFitsSyntax(key, key.configProgramDefault()))
            << key.section << "/" << key.name;
        EXPECT_EQ(key.syntax == ValueSyntax::Choice, !key.choices.empty()) << key.name;
    }
}

TEST(SettingsVocabulary, EveryKeyIsNamedOnce) {
    std::set<std::string> seen;
    for (const Key& key : settings::allKeys()) {
        const std::string folded =
            platform::foldCase(std::string(key.section) + "/" + std::string(key.name));
        EXPECT_TRUE(seen.insert(folded).second) << folded;
    }
}

TEST(SettingsVocabulary, DefaultsThatDifferBetweenServerAndConfiguration) {
    EXPECT_EQ(settings::common::kVoiceMailOrder.defaultValue, "minus");
    EXPECT_EQ(settings::common::kVoiceMailOrder.configProgramDefault(), "plus");
    EXPECT_EQ(settings::common::kAfterLink.defaultValue, "PCM");
    EXPECT_EQ(settings::common::kAfterLink.configProgramDefault(), "Rec");
    EXPECT_EQ(settings::common::kModus.configProgramDefault(), "0");
}

TEST(SettingsVocabulary, FormattedNames) {
    EXPECT_EQ(settings::msnProfileKey(2), "MSN2Prof");
    EXPECT_EQ(settings::dtmfControllerKey(1), "DTMF-C1");
    EXPECT_EQ(settings::callProfileSection("Nacht"), "CallProfile Nacht");
    EXPECT_EQ(settings::notificationTimeProfile('A'), "Benachrichtigung:A");
    EXPECT_EQ(settings::controllerSection(3), "Controller 3");
    EXPECT_EQ(settings::boardNameKey("12"), "12_name");
    const settings::Key board = settings::boardFlagsKey("12");
    EXPECT_EQ(board.section, "Bretter");
    EXPECT_EQ(board.name, "12");
    EXPECT_EQ(board.defaultValue, "omdt");
    EXPECT_EQ(settings::timeProfileFile("/opt/tv/", "standard"), "/opt/tv/standard.ini");
    EXPECT_EQ(settings::menuFile("/opt/tv/", "haupt"), "/opt/tv/haupt.mnu");
}

TEST(SettingsStore, ReadsValueOrTypedDefault) {
    testing_support::TemporaryDirectory directory;
    directory.write("telvanta.ini", "[COMMON]\r\nvoicecallwait=25\r\nHearEnable=1\r\n");
    const platform::ProfileFile file(directory.file("telvanta.ini"));
    EXPECT_EQ(settings::readIntSetting(file, settings::common::kVoiceCallWait), 25);
    EXPECT_EQ(settings::readIntSetting(file, settings::common::kAutoBoot), 69000);
    EXPECT_TRUE(settings::readFlagSetting(file, settings::common::kHearEnable));
    EXPECT_TRUE(settings::readFlagSetting(file, settings::common::kPopupEnable));
    EXPECT_FALSE(settings::readFlagSetting(file, settings::common::kClir));
    EXPECT_EQ(settings::readSetting(file, settings::capi::kRegistration), "7,1,1,0,2048,2");

    ASSERT_TRUE(settings::writeSetting(file, settings::common::kPin, "4711"));
    EXPECT_EQ(file.readString("Common", "PIN", ""), "4711");
}

}  // namespace
