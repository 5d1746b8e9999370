// The message store in the working directory: the file system is the message database.
//
//   mail/rec*.pcm            answering-machine messages
//   mail/<user number>*.pcm  messages in a user's mailbox
//   mail/id<user>.pcm        a user's spoken name (its two-second field: the voice code)
//   hallo/                   greetings for callers
//   bretter/, brett_in/      board messages and board inboxes: board name + suffix + ".pcm"
//
// A message file begins with "PCMa" and the five-character user number of the caller who
// left it ("?????" when unknown). The archive attribute marks it unheard; its modification
// time is the time of the message.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "names/names_facade.h"
#include "platform/clock.h"
#include "platform/profile_file.h"
#include "server/channel/channel_record.h"
#include "server/front/disk_full_notice.h"
#include "server/front/server_notices.h"
#include "server/messages/mailboxes.h"

namespace server {

class MessageStore final : public Mailboxes {
public:
    MessageStore(std::string workingDirectory, platform::ProfileFile settingsFile,
                 ServerNotices& notices, DiskFullNotice& diskFull);

    const std::string& mailDirectory() const { return mailDirectory_; }

    // Creates HALLO and MAIL in the working directory when they are missing.
    void createDirectories() const;

    // A new recording: created, with the header "PCMa" + the sender's user number (or
    // "?????"), and marked unheard. It is unbuffered, so that a block that does not fit on
    // the disk is noticed while the caller still speaks. Nothing when the file cannot be
    // created or its header cannot be written; then no file is left behind (a message
    // without its header would be no message) and a full disk is announced.
    OpenFile createRecording(const std::string& path,
                             std::string_view senderUserNumber) const override;
    void recordingWriteFailed(int error) const override;

    // Where an answering-machine message of a call to `ownNumber` goes: with "MSNVoiceMail"
    // on, the mailbox of the user whose number is the end of the own number, if that user
    // exists; otherwise a new mail/rec*.pcm.
    std::optional<std::string> newAnsweringMachineMessagePath(
        ChannelIndex channel, std::string_view ownNumber) const override;
    std::optional<std::string> newUserMessagePath(ChannelIndex channel,
                                                  std::string_view userNumber) const override;

    int countAnsweringMachineMessages() const;
    bool hasUnheardAnsweringMachineMessage() const override;
    bool hasUnheardMessage(std::string_view userNumber) const override;
    bool hasMessages(std::string_view userNumber) const override;
    bool hasNameRecording(std::string_view userNumber) const override;
    void storeVoiceCode(std::string_view userNumber, int code) const override;
    std::vector<std::string> nameRecordings() const override;
    std::optional<std::string> deleteNameRecording(std::string_view userNumber) const override;
    void renewNameRecordingTime(std::string_view userNumber, std::time_t now) const override;

    std::string nameRecordingPath(std::string_view userNumber) const override;
    std::string callerGreetingPath(std::string_view number) const override;
    bool deleteRecording(const std::string& path) const override;
    // The draft is renamed over the announcement, so that the caller always finds one of
    // the two: the old announcement goes only when the new one is in its place.
    bool replaceStartAnnouncement(const std::string& draftPath,
                                  const std::string& announcementPath) const override;

    std::vector<ListedMessage> listMessages(MessageFolder folder,
                                            std::string_view prefix) const override;
    std::string messageSender(MessageFolder folder, std::string_view name) const override;
    bool deleteMessage(MessageFolder folder, std::string_view name) const override;

    // The two nightly clean-up jobs; run from the housekeeping pass while no call is
    // active. True when a job ran (the rest of that pass is then skipped). While telbook.dat
    // cannot be read, a job that is due deletes nothing and says so (status text and log).
    bool dailyCleanUp(const platform::LocalTime& now, std::chrono::milliseconds serverRunTime);

private:
    struct JobSchedule {
        int hour;
        int catchUpMinutes;
        int lastRunDay = 0;  // day of the month of the last run; 0 = not since the start
    };
    bool isDue(JobSchedule& job, const platform::LocalTime& now,
               std::chrono::milliseconds serverRunTime) const;
    // telbook.dat's records for a clean-up job; nothing when it cannot be read, which is
    // said, and then the job deletes nothing.
    std::optional<std::vector<names_facade::TelbookRecord>> usersForCleanUp(
        std::string_view job) const;
    void deleteOldMessages(const platform::LocalTime& now,
                           const std::vector<names_facade::TelbookRecord>& users);
    void deleteOrphanedNames(const std::vector<names_facade::TelbookRecord>& users);
    // mail/id<user>.pcm, found without regard to case.
    std::optional<std::string> existingNameRecording(std::string_view userNumber) const;
    std::string folderPath(MessageFolder folder) const;

    std::string workingDirectory_;
    std::string mailDirectory_;
    platform::ProfileFile settingsFile_;
    ServerNotices& notices_;
    DiskFullNotice& diskFull_;
    JobSchedule voiceMails_{3, 11};
    JobSchedule voiceIds_{4, 12};
};

}  // namespace server
