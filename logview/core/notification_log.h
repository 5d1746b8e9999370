// Lines of the notification logs: sms.log, fax.log, mail.log (written by the names
// library's jobs) and dial.log (written by the server).
//
//   sms.log   date,time,service,number,duration,status,reference,text
//   fax.log   date,time,documents,number,duration,status
//   mail.log  date,time,subject,address,duration,status
//   dial.log  date,time,number called,number connected,station,outcome
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace logview {

// The five columns of a log view: "date time" and fields 3 to 6.
using NotificationLogRow = std::array<std::string, 5>;

// The row of a line; nothing for a line of fewer than six fields. Fields after the sixth
// are not shown.
std::optional<NotificationLogRow> parseNotificationLogLine(std::string_view line);

// The details of an sms.log line.
struct SmsDetails {
    std::string date;  // fields 1 and 2 as they stand, with their comma
    std::string network;
    std::string subscriber;
    std::string duration;
    std::string status;
    std::string reference;
    std::string text;  // the rest of the line, commas included
};

SmsDetails parseSmsDetails(std::string_view line);

// "name (number)" split back into name and number; a text without the brackets is a number.
struct NamedNumber {
    std::string name;
    std::string number;
};
NamedNumber splitNamedNumber(std::string_view text);

}  // namespace logview
