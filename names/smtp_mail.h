// Sending one e-mail with one attachment over SMTP, with libcurl's MIME API.
//
// The server, port, sender, TLS mode and user come from telvanta.ini section "Mail"; the
// password from the file "Passwortdatei" names, which must belong to this process's user
// and be readable by nobody else, or it is not used at all. The password is never logged.
#pragma once

#include <string>
#include <vector>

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
    // The server refused the mail for good (a reply 5xx): sending it again as it is will not
    // help.
    bool refused = false;
    // "OK", the server's reply when it turned the mail down ("550 5.1.1 user unknown"), or
    // a German reason; for the mail log.
    std::string status;
};

// True when a server is configured: without one mail jobs stay queued.
bool mailServerConfigured();

MailResult sendMail(const OutgoingMail& mail);

// The last reply with `code` among the reply lines the server sent ("550-first" … "550
// last"), as one line: "550 first last". What the server may put there is shown as
// printable ASCII only ('?' for anything else) and cut to 200 characters. Empty when no
// reply has the code.
std::string smtpReplyText(const std::vector<std::string>& lines, long code);

}  // namespace names
