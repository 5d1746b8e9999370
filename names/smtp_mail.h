// Sending one e-mail with one attachment over SMTP, with libcurl's MIME API.
//
// The server, port, sender, TLS mode and user come from telvanta.ini section "Mail"; the
// password from the file "Passwortdatei" names, which must belong to this process's user
// and be readable by nobody else, or it is not used at all. The password is never logged.
#pragma once

#include <string>

namespace names {

struct OutgoingMail {
    std::string to;
    std::string subject;  // UTF-8; encoded for the header here
    std::string body;     // UTF-8 text
    std::string attachmentPath;
    std::string attachmentName;
    std::string attachmentType;
};

struct MailResult {
    bool sent = false;
    std::string status;  // "OK" or a German reason, for the mail log
};

// True when a server is configured: without one mail jobs stay queued.
bool mailServerConfigured();

MailResult sendMail(const OutgoingMail& mail);

}  // namespace names
