// Forwarding a message into another user's mailbox, and the notification that follows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace messages {

// Copies the message into the mailbox of `targetUser` under a new message name of that
// user. The copy keeps the data with its header (the original sender) and the recording
// time, with the two-second field of that time cleared; it is unheard. The channel digit
// of the new name is taken from the sixth character of the message's base name, as the
// server named it; a name without one (an answering-machine message) gives the first
// channel. The path of the copy, or nothing when the message is missing, the user number
// is no user number or the copy fails.
std::optional<std::string> forwardMessage(const std::string& mailDirectory,
                                          const std::string& messagePath,
                                          std::string_view targetUser);

// Starts the notification of `targetUser` about the forwarded message `copyPath`, as the
// user asked to be notified: an SMS "name (VM-Nr.user)", a call, or an e-mail with the
// message. Nothing for an unknown user or one whose notifications are off. True when a
// job was queued.
bool notifyForwardedMessage(std::string_view targetUser, const std::string& copyPath,
                            const std::string& programDirectory);

}  // namespace messages
