// A private installation for one names library test: directories, settings and a clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "names/names_context.h"
#include "names/telbook_record.h"
#include "platform/clock.h"
#include "platform/profile_file.h"
#include "tests/support/temporary_directory.h"

namespace names_testing {

class NamesTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("TELVANTA_WININI", directory.file("win.ini").c_str(), 1);
        names::initializeNames(directory.path(), directory.path(), directory.path(),
                               directory.file("telvanta.ini"));
        names::setNamesClock(&clock);
    }
    void TearDown() override { names::setNamesClock(nullptr); }

    platform::ProfileFile settingsFile() const {
        return platform::ProfileFile(directory.file("telvanta.ini"));
    }

    void writeRecords(std::initializer_list<names::TelbookRecord> records) const {
        std::string bytes;
        for (const names::TelbookRecord& record : records) {
            bytes += names::encodeTelbookRecord(record);
        }
        directory.write("telbook.dat", bytes);
    }

    static names::TelbookRecord user(std::string name, std::string userNumber, std::string pin,
                                     std::string telephone = "") {
        names::TelbookRecord record;
        record.name = std::move(name);
        record.userNumber = std::move(userNumber);
        record.pin = std::move(pin);
        record.telephone = std::move(telephone);
        return record;
    }

    static names::TelbookRecord entry(std::string name, std::string telephone) {
        names::TelbookRecord record;
        record.name = std::move(name);
        record.telephone = std::move(telephone);
        return record;
    }

    testing_support::TemporaryDirectory directory;
    platform::FakeClock clock{{2026, 1, 5, 1, 12, 0, 0, 0}};  // Monday 05.01.2026 12:00
};

}  // namespace names_testing
