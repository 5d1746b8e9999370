// The caller dialogue alone, on fakes of everything it works with: no line, no exchange,
// no names library. Every fake writes what the dialogue asked of it into one journal, so a
// test sees the order of the dialogue's actions ("accept", "play TVmail.pcm", "log end").
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/settings/settings_store.h"
#include "common/settings/settings_vocabulary.h"
#include "platform/case_insensitive_path.h"
#include "platform/clock.h"
#include "platform/profile_file.h"
#include "server/channel/channel_table.h"
#include "server/dialogue/caller_dialogue.h"
#include "server/dialogue/pin_guard_file.h"
#include "tests/server/recording_notices.h"
#include "tests/support/temporary_directory.h"

namespace testing_support {

using Journal = std::vector<std::string>;

// Returns the part after the last '/', or the whole string when it has none; the journal uses this
// so that entries do not depend on the temporary directories.
inline std::string baseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Records every line request the dialogue makes as a short journal word and otherwise does
// nothing.
class FakeCallLine final : public server::CallLine {
public:
    FakeCallLine(Journal& journal, const server::ChannelTable& channels)
        : journal_(journal), channels_(channels) {}

    void alertCall(server::ChannelIndex) override { journal_.push_back("alert"); }
    void acceptCall(server::ChannelIndex) override { journal_.push_back("accept"); }
    void ignoreCall(server::ChannelIndex) override { journal_.push_back("ignore"); }
    void hangUp(server::ChannelIndex) override { journal_.push_back("hang up"); }
    void startControllerDtmf(server::ChannelIndex) override { journal_.push_back("dtmf"); }
    void startPlayback(server::ChannelIndex channel) override {
        // The channel's playPath is read at the moment of the call, so the entry names whatever
        // the dialogue stored there just before.
        journal_.push_back("play " + baseName(channels_[channel].playPath));
    }
    void sendTone(server::ChannelIndex, unsigned, int) override { journal_.push_back("tone"); }
    void holdCall(server::ChannelIndex) override { journal_.push_back("hold"); }
    unsigned placeConsultationCall(server::ChannelIndex, const std::string& number) override {
        journal_.push_back("dial " + number);
        // Tests set consultationResult to make dialling fail or succeed; the number is journaled
        // either way.
        return consultationResult;
    }
    void joinHeldCall(server::ChannelIndex, server::JoinCalls how) override {
        // Indexed by the integer value of JoinCalls, so the order of these names follows the enum.
        const char* names[] = {"3PTY", "ECT", "ECT from held"};
        journal_.push_back(std::string("join ") + names[static_cast<int>(how)]);
    }
    void parkCall(server::ChannelIndex, const std::string& identity) override {
        journal_.push_back("park " + identity);
    }
    void retrieveHeldCall(server::ChannelIndex) override { journal_.push_back("retrieve"); }

    unsigned consultationResult = 0;  // what dialling the consultation call returns

private:
    Journal& journal_;
    const server::ChannelTable& channels_;
};

// The two number texts are plain fields, the same for every channel, and tests overwrite them.
class FakeCallLog final : public server::CallLog {
public:
    explicit FakeCallLog(Journal& journal) : journal_(journal) {}

    std::string calledNumberText(server::ChannelIndex) const override { return calledNumber; }
    std::string callerNumberText(server::ChannelIndex) const override { return callerNumber; }
    void logIncomingCall(server::ChannelIndex, server::CallKind) override {
        journal_.push_back("log incoming");
    }
    void logCallEnd(server::ChannelIndex) override { journal_.push_back("log end"); }
    void bringServerWindowForward() override { journal_.push_back("window forward"); }

    std::string calledNumber = "4711";
    std::string callerNumber = "0301234567";

private:
    Journal& journal_;
};

// Recordings are real files in `directory`, so that their length decides as it does on
// the line.
class FakeMailboxes final : public server::Mailboxes {
public:
    // File names are appended directly to directory_, with no separator added.
    FakeMailboxes(Journal& journal, std::string directory)
        : journal_(journal), directory_(std::move(directory)) {}

    bool hasUnheardAnsweringMachineMessage() const override { return unheardAnsweringMachine; }
    bool hasUnheardMessage(std::string_view user) const override {
        return usersWithUnheard.contains(std::string(user));
    }
    bool hasMessages(std::string_view user) const override {
        return usersWithMessages.contains(std::string(user));
    }
    bool hasNameRecording(std::string_view user) const override {
        return usersWithNames.contains(std::string(user));
    }
    void storeVoiceCode(std::string_view user, int code) const override {
        voiceCodes[std::string(user)] = code;
    }
    std::optional<std::string> newAnsweringMachineMessagePath(server::ChannelIndex,
                                                              std::string_view) const override {
        // Every new answering machine message gets the same file name, whatever the channel.
        return directory_ + "rec00001.pcm";
    }
    std::optional<std::string> newUserMessagePath(server::ChannelIndex,
                                                  std::string_view user) const override {
        return directory_ + std::string(user) + "001.pcm";
    }
    // A failing recording returns an empty OpenFile before anything is journaled. Otherwise the
    // parent folders are created, and a header is written and flushed so that the file on disk is
    // not empty.
    server::OpenFile createRecording(const std::string& path, std::string_view) const override {
        if (recordingFails) {
            return server::OpenFile();
        }
        journal_.push_back("record " + baseName(path));
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        server::OpenFile file(std::fopen(path.c_str(), "wb"));
        std::fputs("PCMa?????", file.get());
        std::fflush(file.get());
        return file;
    }
    void recordingWriteFailed(int) const override { journal_.push_back("write failed"); }
    std::string nameRecordingPath(std::string_view user) const override {
        return directory_ + "id" + std::string(user) + ".pcm";
    }
    // Where the dialogue plays greetings from, reusing the name of an existing one.
    std::string callerGreetingPath(std::string_view number) const override {
        // pathForCreation lets the lookup reuse an existing file whose name differs only in case.
        return platform::pathForCreation(directory_ + "Hallo/" + std::string(number) + ".PCM");
    }
    bool deleteRecording(const std::string& path) const override {
        journal_.push_back("delete " + baseName(path));
        // The deletion is journaled even when it fails. With deleteFails set, remove is never
        // tried; a file that is already missing (ENOENT) still counts as deleted.
        return !deleteFails && (std::remove(path.c_str()) == 0 || errno == ENOENT);
    }
    bool replaceStartAnnouncement(const std::string& draft,
                                  const std::string& announcement) const override {
        // Journaled before the outcome is known. replaceFails skips the rename, and a rename that
        // does not succeed also reports false.
        journal_.push_back("replace " + baseName(announcement) + " by " + baseName(draft));
        return !replaceFails && std::rename(draft.c_str(), announcement.c_str()) == 0;
    }
    // Built from usersWithNames, so the names come in the set's sorted order of user numbers.
    std::vector<std::string> nameRecordings() const override {
        std::vector<std::string> names;
        for (const std::string& user : usersWithNames) {
            names.push_back("id" + user + ".pcm");
        }
        return names;
    }
    // Journaled for any user; a user without a name recording yields nullopt, and any other user
    // gets a path under mail/.
    std::optional<std::string> deleteNameRecording(std::string_view user) const override {
        journal_.push_back("delete name " + std::string(user));
        if (!usersWithNames.contains(std::string(user))) {
            return std::nullopt;
        }
        return directory_ + "mail/id" + std::string(user) + ".pcm";
    }
    void renewNameRecordingTime(std::string_view user, std::time_t now) const override {
        journal_.push_back("date name " + std::string(user));
        // Keeps the time passed in so that a test can check it.
        nameDatedAt = now;
    }
    std::vector<server::ListedMessage> listMessages(server::MessageFolder folder,
                                                    std::string_view prefix) const override {
        // The journal entry joins folder and prefix, for example "list mail/001".
        journal_.push_back("list " + folderName(folder) + std::string(prefix));
        std::vector<server::ListedMessage> found;
        for (const FakeMessage& m : messages) {
            // Matches keep the order of messages, which addMessage fills in insertion order.
            if (m.folder == folder && m.message.name.starts_with(prefix)) {
                found.push_back(m.message);
            }
        }
        return found;
    }
    std::string messageSender(server::MessageFolder folder, std::string_view name) const override {
        for (const FakeMessage& m : messages) {
            if (m.folder == folder && m.message.name == name) {
                return m.sender;
            }
        }
        // An unknown message has an empty sender, the same as a header that names nobody.
        return "";
    }
    bool deleteMessage(server::MessageFolder folder, std::string_view name) const override {
        journal_.push_back("delete " + folderName(folder) + std::string(name));
        // Removes every entry with that folder and name, and reports success even when nothing
        // matched.
        std::erase_if(messages, [&](const FakeMessage& m) {
            return m.folder == folder && m.message.name == name;
        });
        return true;
    }

    // The sub-folders of the working directory that hold each message folder; addMessage uses the
    // same names to place the files.
    static std::string folderName(server::MessageFolder folder) {
        switch (folder) {
            case server::MessageFolder::Mail:
                return "mail/";
            case server::MessageFolder::Boards:
                return "bretter/";
            case server::MessageFolder::BoardInbox:
                return "brett_in/";
        }
        return "";
    }

    bool unheardAnsweringMachine = false;
    std::set<std::string> usersWithUnheard;
    std::set<std::string> usersWithMessages;
    std::set<std::string> usersWithNames;
    bool recordingFails = false;
    bool deleteFails = false;
    bool replaceFails = false;
    // Mutable because the const overrides above write to them.
    mutable std::map<std::string, int> voiceCodes;
    mutable std::time_t nameDatedAt = 0;
    // The messages of the remote query, in the order of the directory listing; sender empty:
    // the header names nobody.
    struct FakeMessage {
        server::MessageFolder folder;
        server::ListedMessage message;
        std::string sender;
    };
    mutable std::vector<FakeMessage> messages;

private:
    Journal& journal_;
    std::string directory_;
};

class FakeProfileSource final : public server::ProfileSource {
public:
    // Always the same profile name, whatever the numbers.
    std::string timeProfileForIncomingCall(std::string_view, std::string_view) const override {
        return "Zeitprofil";
    }
    std::string timeProfileForNotification(std::string_view) const override { return ""; }
    server::LoadedCallProfile loadCallProfile(std::string_view, std::string_view,
                                              const platform::LocalTime&,
                                              const server::CallProfileSettings&) const override {
        // The arguments are ignored: the profile is always "Standard", with the suffix and
        // settings taken from the settings field.
        return {"Standard", settings.promptSetSuffix, settings};
    }
    bool menuHasCallPickup(const std::string&) const override { return callPickup; }

    server::CallProfileSettings settings = defaultSettings();
    bool callPickup = false;

    // The start prompt here is a bare name; the DialogueFixture constructor replaces it with the
    // full program path.
    static server::CallProfileSettings defaultSettings() {
        server::CallProfileSettings s;
        s.startPrompt = "start.pcm";
        return s;
    }
};

// Users are typed with three digits.
class FakeVoiceMailUsers final : public server::VoiceMailUsers {
public:
    // Any PIN entry counts as a user.
    bool anyUser() const override { return !pins.empty(); }
    int userNumberLength() const override { return 3; }
    // The typed digits get a "00" prefix: "042" becomes "00042", and an empty string comes back
    // unless pins has that key.
    std::string userNumberOfTyped(std::string_view digits) const override {
        const std::string user = "00" + std::string(digits);
        return pins.contains(user) ? user : std::string();
    }
    // Looks up the extension in telephones; an unknown extension gives nullopt.
    std::optional<std::string> userAtTelephone(std::string_view number) const override {
        const auto found = telephones.find(std::string(number));
        return found == telephones.end() ? std::nullopt : std::optional(found->second);
    }
    std::string pinOf(std::string_view user) const override {
        const auto found = pins.find(std::string(user));
        // An unknown user has an empty PIN.
        return found == pins.end() ? std::string() : found->second;
    }

    std::map<std::string, std::string> pins;        // user number → PIN
    std::map<std::string, std::string> telephones;  // extension → user number
};

// Time profiles are found by their codes in `timeProfiles`; a wake-up time is accepted up to
// 23:59 for a user in `users`.
class FakeUserSettings final : public server::UserSettings {
public:
    explicit FakeUserSettings(Journal& journal) : journal_(journal) {}

    // Journals the code and returns the mapped profile name, or an empty string for an unknown
    // code.
    std::string timeProfileByShortcut(std::string_view code) const override {
        journal_.push_back("shortcut " + std::string(code));
        const auto found = timeProfiles.find(std::string(code));
        return found == timeProfiles.end() ? std::string() : found->second;
    }
    std::optional<server::WakeUpClock> orderWakeUpCall(std::string_view user,
                                                       std::string_view digits) override {
        journal_.push_back("wake-up " + std::string(user) + " " + std::string(digits));
        // The first two digits are the hour and the next two the minute: "0730" is 7:30. "2415" is
        // refused because 24 > 23, as is any user missing from users; the request is journaled in
        // every case.
        const server::WakeUpClock time{std::stoi(std::string(digits.substr(0, 2))),
                                       std::stoi(std::string(digits.substr(2, 2)))};
        if (!users.contains(std::string(user)) || time.hour > 23 || time.minute > 59) {
            return std::nullopt;
        }
        return time;
    }
    // This and the two setters below journal the request and then succeed only for users in users.
    bool cancelWakeUpCall(std::string_view user) override {
        journal_.push_back("cancel wake-up " + std::string(user));
        return users.contains(std::string(user));
    }
    bool setNotificationsOff(std::string_view user, bool off) override {
        journal_.push_back(std::string(off ? "notifications off " : "notifications on ") +
                           std::string(user));
        return users.contains(std::string(user));
    }
    bool setNotificationNumber(std::string_view user, std::string_view number) override {
        journal_.push_back("notification number " + std::string(user) + " " + std::string(number));
        return users.contains(std::string(user));
    }

    std::map<std::string, std::string> timeProfiles;  // code → name
    std::set<std::string> users;                      // the users whose settings can change

private:
    Journal& journal_;
};

// Journals when the dialogue starts listening in on a connected call and when that call ends.
class FakeListenIn final : public server::ListenInHooks {
public:
    explicit FakeListenIn(Journal& journal) : journal_(journal) {}
    void hearConnectedCall(server::ChannelIndex) override { journal_.push_back("listen-in"); }
    void callEnded(server::ChannelIndex) override { journal_.push_back("listen-in ends"); }

private:
    Journal& journal_;
};

// Only whether calls are reported here can be steered; window and popup requests are dropped.
class FakeCallReport final : public server::CallReport {
public:
    bool reportsCallsHere() const override { return reportsHere; }
    void bringServerWindowToFront() override {}
    void showPopup(std::string_view, std::string_view, std::string_view) override {}
    bool reportsHere = false;
};

// The calls of the job processing, counted per channel event.
class FakeCallJobs final : public server::CallJobHooks {
public:
    void callJobAnswered(server::ChannelIndex) override { ++answered; }
    void outgoingCallEnded(server::ChannelIndex) override { ++ended; }
    void callBackTargetUnreachable(server::ChannelIndex) override { ++targetsUnreachable; }
    int answered = 0;
    int ended = 0;
    int targetsUnreachable = 0;
};

// Its parts are public, so that the arrange functions of a table can reach them.
class DialogueFixture : public testing::Test {
public:
    // Fills the whole channel table and puts the call on channel 0, already in use with CIP value
    // 16. The start prompt points at the program directory, where tests add the file themselves.
    DialogueFixture() {
        channels_.setChannelCount(server::ChannelTable::kSize);
        channel().inUse = true;
        channel().cipValue = 16;
        profiles_.settings.startPrompt = program_.file("start.pcm");
    }

    server::ChannelRecord& channel() { return channels_[0]; }
    server::CallerDialogue& dialogue() { return dialogue_; }

    // Every event goes to channel 0, with the event's third field always 0.
    void dispatch(server::DialogueEventKind kind, int argument = 0) {
        dialogue_.dispatchDialogueEvent(0, server::DialogueEvent{kind, argument, 0});
    }
    // The phase travels as the integer argument of a Connection event.
    void connection(server::ConnectionPhase phase) {
        dispatch(server::DialogueEventKind::Connection, static_cast<int>(phase));
    }

    // A system prompt of the installation ("mail.pcm" → intern/TVmail.pcm).
    void addSystemPrompt(const std::string& name) const {
        // Written into the program directory with the same header and sound as every prompt.
        program_.write("intern/TV" + name, kPcm);
    }
    void addProgramFile(const std::string& name) const { program_.write(name, kPcm); }
    // The prompts of every speech code ("ziff_0.pcm" …).
    void addSpeechCodePrompts() const {
        // Twenty codes: the ten digits, the letters a to h, and n and u.
        for (const char code : std::string_view("0123456789abcdefghnu")) {
            addSystemPrompt(std::string("ziff_") + code + ".pcm");
        }
    }
    void addWorkingFile(const std::string& name) const { work_.write(name, kPcm); }
    // A message the remote query finds: a file in the folder, listed after the ones before.
    void addMessage(server::MessageFolder folder, const std::string& name,
                    const platform::LocalTime& modified, const std::string& sender = "") {
        // The file lands in the folder's sub-folder of the working directory, and the listing
        // entry is appended after those added before.
        addWorkingFile(FakeMailboxes::folderName(folder) + name);
        mailboxes_.messages.push_back({folder, {name, modified}, sender});
    }
    void setSetting(const settings::Key& key, const std::string& value) const {
        // ASSERT_TRUE here only ends this helper; a failed write still marks the test as failed.
        ASSERT_TRUE(settings::writeSetting(settingsFile(), key, value));
    }
    platform::ProfileFile settingsFile() const {
        // A new ProfileFile on telvanta.ini in the program directory at each call, so writes from
        // setSetting and reads from the dialogue go to the same file.
        return platform::ProfileFile(program_.file("telvanta.ini"));
    }

    std::string workingFile(const std::string& name) const { return work_.file(name); }

    // Members are built in declaration order: the journal, table, clock and directories come
    // before the fakes that hold references to them.
    Journal journal_;
    server::ChannelTable channels_;
    platform::FakeClock clock_;
    TemporaryDirectory program_;
    TemporaryDirectory work_;
    FakeCallLine line_{journal_, channels_};
    FakeCallLog callLog_{journal_};
    FakeMailboxes mailboxes_{journal_, work_.path()};
    FakeProfileSource profiles_;
    FakeVoiceMailUsers users_;
    FakeListenIn listenIn_{journal_};
    RecordingNotices notices_;
    FakeCallReport report_;
    FakeUserSettings userSettings_{journal_};
    FakeCallJobs callJobs_;
    server::PinGuardFile pinGuardFile_{work_.file(std::string(server::kPinGuardFileName))};
    server::PinGuardLimits pinGuardLimits_;
    // The lambda returns the current pinGuardLimits_ each time it is called, so a test's change to
    // the limits is seen at the next call.
    server::PinGuard pinGuard_{pinGuardFile_, clock_, [this] { return pinGuardLimits_; }};

private:
    // A prompt file: the header and a little sound.
    inline static const std::string kPcm = "PCMa?????" + std::string(80, '\x55');

    // Declared last, so every service it is given by reference already exists; settingsFile() is
    // called here and passed by value.
    server::CallerDialogue dialogue_{server::DialogueServices{
        channels_, line_, callLog_, mailboxes_, profiles_, users_, listenIn_, notices_, report_,
        clock_, settingsFile(), program_.path(), work_.path(), userSettings_, callJobs_,
        pinGuard_}};
};

}  // namespace testing_support
