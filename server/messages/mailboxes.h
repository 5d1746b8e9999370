// What the dialogue needs of the voice mailboxes: whether messages wait, whether a user has
// recorded a name, new message files for recordings, the voice code of a user's name, and
// the messages the remote query reads, their senders and their deletion, and the files of
// names, caller greetings and new start announcements recorded by telephone. The message
// store in the working directory is the real one.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/channel/channel_record.h"

namespace server {

// The folders of the working directory whose messages the remote query reads.
enum class MessageFolder {
    Mail,        // "mail": the answering machine and the users' mailboxes
    Boards,      // "bretter"
    BoardInbox,  // "brett_in"
};

class Mailboxes {
public:
    virtual ~Mailboxes() = default;

    virtual bool hasUnheardAnsweringMachineMessage() const = 0;
    virtual bool hasUnheardMessage(std::string_view userNumber) const = 0;
    // Any message in the user's mailbox, heard or not.
    virtual bool hasMessages(std::string_view userNumber) const = 0;
    virtual bool hasNameRecording(std::string_view userNumber) const = 0;
    // Marks the user's name file with the prompt set the user was last heard in (0: none).
    virtual void storeVoiceCode(std::string_view userNumber, int code) const = 0;

    // The path of a new answering-machine message of a call to `ownNumber`.
    virtual std::optional<std::string> newAnsweringMachineMessagePath(
        ChannelIndex channel, std::string_view ownNumber) const = 0;
    // The path of a new message into a user's mailbox.
    virtual std::optional<std::string> newUserMessagePath(ChannelIndex channel,
                                                          std::string_view userNumber) const = 0;
    // The recording's file with its header, open for the voice data; empty on failure.
    virtual OpenFile createRecording(const std::string& path,
                                     std::string_view senderUserNumber) const = 0;
    // A block of a recording could not be written (`error`: the error number).
    virtual void recordingWriteFailed(int error) const = 0;

    // The recordings by telephone that are no messages. The user's name file,
    // mail/id<user>.pcm.
    virtual std::string nameRecordingPath(std::string_view userNumber) const = 0;
    // The greeting for callers whose number ends in `number`, Hallo/<number>.PCM; `number`
    // has been checked to be a safe file name part.
    virtual std::string callerGreetingPath(std::string_view number) const = 0;
    // Removes a name, a greeting or a new start announcement; true when it is gone.
    virtual bool deleteRecording(const std::string& path) const = 0;
    // The new start announcement `draftPath` takes the place (and the name) of
    // `announcementPath`. False, with both files as they were, when it cannot.
    virtual bool replaceStartAnnouncement(const std::string& draftPath,
                                          const std::string& announcementPath) const = 0;
    // The users' name files (mail/id*.pcm): their file names, in name order.
    virtual std::vector<std::string> nameRecordings() const = 0;
    // Deletes the user's name file; its full path, or nothing when there was none or it
    // could not be deleted.
    virtual std::optional<std::string> deleteNameRecording(std::string_view userNumber) const = 0;
    // Dates the user's name file `now` (seconds since the epoch) and keeps its two-second
    // field, the voice code; a user without a name file is left alone.
    virtual void renewNameRecordingTime(std::string_view userNumber, std::time_t now) const = 0;
    // The messages in `folder` whose names begin with `prefix` ("rec", a user number, a
    // board name), in the order of the directory listing, with their modification times.
    // `prefix` is a file name part without path separators or wildcards.
    virtual std::vector<ListedMessage> listMessages(MessageFolder folder,
                                                    std::string_view prefix) const = 0;
    // The user number of the caller who left a message, from its header; empty when the
    // header names nobody ("?????", no "PCMa") or holds anything but digits.
    virtual std::string messageSender(MessageFolder folder, std::string_view name) const = 0;
    // False when the message could not be deleted (missing, or the folder is write-protected).
    virtual bool deleteMessage(MessageFolder folder, std::string_view name) const = 0;
};

}  // namespace server
