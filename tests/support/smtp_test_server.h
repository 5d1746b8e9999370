// A real SMTP server on 127.0.0.1 for tests: Python's aiosmtpd (Debian python3-aiosmtpd),
// started and stopped by the test, keeps every mail it takes in a maildir; Python's mail
// parser reads them back.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace testing_support {

class SmtpTestServer {
public:
    // The maildir and the parser script go into `directory` (ending in '/'). The port
    // is chosen now, so that settings can name it before the server runs.
    explicit SmtpTestServer(std::string directory);
    SmtpTestServer(const SmtpTestServer&) = delete;
    SmtpTestServer& operator=(const SmtpTestServer&) = delete;
    ~SmtpTestServer();

    std::uint16_t port() const { return port_; }

    // True once the server accepts connections. With a refusal (an SMTP reply such as
    // "550 5.1.1 User unknown", lines separated by CR LF) the server answers every recipient
    // with it and takes no mail.
    [[nodiscard]] bool start(const std::string& refusal = {});
    void stop();

    // What the parser found: the number of mails; for the first one its decoded subject,
    // its recipient, and for its attachment the file name and the content type, one a
    // line. The attachment itself is written to `attachmentPath`.
    std::string parsed(const std::string& attachmentPath) const;

private:
    std::string directory_;
    std::uint16_t port_ = 0;
    pid_t server_ = 0;
};

}  // namespace testing_support
