// SMTP through libcurl.
#include "smtp_mail.h"

#include <curl/curl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <optional>

#include "common/settings/settings_store.h"
#include "common/settings/settings_vocabulary.h"
#include "names/names_context.h"
#include "platform/text_file.h"
#include "platform/text_format.h"

namespace names {
namespace {

constexpr long kTransferTimeoutSeconds = 120;
constexpr long kConnectTimeoutSeconds = 20;
constexpr std::size_t kLongestReply = 200;
// Reply lines kept of one session: enough for the last reply, however long the server talks.
constexpr std::size_t kKeptReplyLines = 64;

struct CurlCleanup {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct MimeCleanup {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
struct ListCleanup {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Curl = std::unique_ptr<CURL, CurlCleanup>;
using Mime = std::unique_ptr<curl_mime, MimeCleanup>;
using List = std::unique_ptr<curl_slist, ListCleanup>;

std::string base64(std::string_view bytes) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        const unsigned value = (static_cast<unsigned char>(bytes[i]) << 16) |
                               (left > 1 ? static_cast<unsigned char>(bytes[i + 1]) << 8 : 0) |
                               (left > 2 ? static_cast<unsigned char>(bytes[i + 2]) : 0);
        text += kAlphabet[(value >> 18) & 63];
        text += kAlphabet[(value >> 12) & 63];
        text += left > 1 ? kAlphabet[(value >> 6) & 63] : '=';
        text += left > 2 ? kAlphabet[value & 63] : '=';
    }
    return text;
}

// A header text with non-ASCII characters as one RFC 2047 encoded word.
std::string headerText(const std::string& text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\r' || c == '\n') {
            return "=?UTF-8?B?" + base64(text) + "?=";
        }
    }
    return text;
}

struct Password {
    std::optional<std::string> value;
    std::string refusal;  // why the file is not used
};

Password readPassword(const platform::ProfileFile& settingsFile) {
    std::string path =
        settings::readSetting(settingsFile, settings::namesLibrary::kMailPasswordFile);
    if (!path.starts_with('/')) {
        path = namesContext().programDirectory + path;
    }
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        return {std::nullopt, "Passwortdatei fehlt"};
    }
    if (status.st_uid != geteuid() || (status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        return {std::nullopt, "Passwortdatei ist für andere lesbar"};
    }
    std::optional<std::string> content = platform::readFileBytes(path);
    if (!content) {
        return {std::nullopt, "Passwortdatei nicht lesbar"};
    }
    while (!content->empty() && (content->back() == '\n' || content->back() == '\r')) {
        content->pop_back();
    }
    return {content, ""};
}

std::string angleAddress(const std::string& address) {
    return "<" + address + ">";
}

// libcurl hands every reply line of the SMTP session to the header callback.
std::size_t keepReplyLine(char* data, std::size_t size, std::size_t count, void* lines) {
    auto& kept = *static_cast<std::vector<std::string>*>(lines);
    if (kept.size() == kKeptReplyLines) {
        kept.erase(kept.begin());
    }
    kept.emplace_back(data, size * count);
    return size * count;
}

std::string printable(std::string_view text) {
    std::string shown(text.substr(0, kLongestReply));
    for (char& c : shown) {
        if (c < ' ' || c > '~') {
            c = '?';
        }
    }
    return shown;
}

// Why the mail was not sent: the server's reply when it gave one that says no, else what
// went wrong on the way.
MailResult failure(CURLcode result, long code, const std::vector<std::string>& replyLines) {
    const bool refusedForGood = code >= 500 && code < 600;
    std::string reply = code >= 400 ? smtpReplyText(replyLines, code) : std::string();
    if (reply.empty()) {
        reply = std::string("Fehler: ") + curl_easy_strerror(result);
    }
    return {false, refusedForGood, std::move(reply)};
}

}  // namespace

std::string smtpReplyText(const std::vector<std::string>& lines, long code) {
    const std::string digits = std::to_string(code);
    std::string reply;
    std::string current;
    for (std::string_view line : lines) {
        while (line.ends_with('\n') || line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        const bool ofCode =
            line.starts_with(digits) && (line.size() == digits.size() ||
                                         line[digits.size()] == ' ' || line[digits.size()] == '-');
        if (!ofCode) {
            current.clear();
            continue;
        }
        const std::string_view text = line.substr(std::min(line.size(), digits.size() + 1));
        if (!text.empty()) {
            current += ' ';
            current += text;
        }
        // "550-" continues the reply, "550 " ends it.
        if (line.size() == digits.size() || line[digits.size()] == ' ') {
            reply = digits + current;
            current.clear();
        }
    }
    return printable(reply);
}

bool mailServerConfigured() {
    return !settings::readSetting(namesContext().settings(), settings::namesLibrary::kMailServer)
                .empty();
}

MailResult sendMail(const OutgoingMail& mail) {
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    const platform::ProfileFile settingsFile = namesContext().settings();
    const std::string server =
        settings::readSetting(settingsFile, settings::namesLibrary::kMailServer);
    const int port = settings::readIntSetting(settingsFile, settings::namesLibrary::kMailPort);
    const std::string sender =
        settings::readSetting(settingsFile, settings::namesLibrary::kMailSender);
    const std::string tls = settings::readSetting(settingsFile, settings::namesLibrary::kMailTls);
    const std::string user = settings::readSetting(settingsFile, settings::namesLibrary::kMailUser);
    Curl curl(curl_easy_init());
    if (initialised != CURLE_OK || !curl) {
        return {false, false, "libcurl nicht bereit"};
    }
    if (server.empty() || sender.empty()) {
        return {false, false, "Mail-Server oder Absender fehlt"};
    }
    Password password;
    if (!user.empty()) {
        password = readPassword(settingsFile);
        if (!password.value) {
            return {false, false, password.refusal};
        }
    }
    CURL* handle = curl.get();
    const std::string url =
        platform::formatText("%s://%s:%d", tls == "smtps" ? "smtps" : "smtp", server.c_str(), port);
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_USE_SSL,
                     tls == "aus"         ? CURLUSESSL_NONE
                     : tls == "angeboten" ? CURLUSESSL_TRY
                                          : CURLUSESSL_ALL);
    if (!user.empty()) {
        curl_easy_setopt(handle, CURLOPT_USERNAME, user.c_str());
        curl_easy_setopt(handle, CURLOPT_PASSWORD, password.value->c_str());
    }
    curl_easy_setopt(handle, CURLOPT_MAIL_FROM, angleAddress(sender).c_str());
    List recipients(curl_slist_append(nullptr, angleAddress(mail.to).c_str()));
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, recipients.get());

    List headers;
    for (const std::string& header :
         {"From: " + angleAddress(sender), "To: " + angleAddress(mail.to),
          "Subject: " + headerText(mail.subject)}) {
        headers.reset(curl_slist_append(headers.release(), header.c_str()));
    }
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());

    Mime mime(curl_mime_init(handle));
    curl_mimepart* text = curl_mime_addpart(mime.get());
    curl_mime_data(text, mail.body.c_str(), CURL_ZERO_TERMINATED);
    curl_mime_type(text, "text/plain; charset=UTF-8");
    curl_mime_encoder(text, "quoted-printable");
    curl_mimepart* attachment = curl_mime_addpart(mime.get());
    curl_mime_filedata(attachment, mail.attachmentPath.c_str());
    curl_mime_filename(attachment, mail.attachmentName.c_str());
    curl_mime_type(attachment, mail.attachmentType.c_str());
    curl_mime_encoder(attachment, "base64");
    curl_easy_setopt(handle, CURLOPT_MIMEPOST, mime.get());

    std::vector<std::string> replyLines;
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, keepReplyLine);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &replyLines);

    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, kTransferTimeoutSeconds);
    const CURLcode result = curl_easy_perform(handle);
    if (result != CURLE_OK) {
        long code = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &code);
        return failure(result, code, replyLines);
    }
    return {true, false, "OK"};
}

}  // namespace names
