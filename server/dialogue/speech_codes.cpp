#include "speech_codes.h"

#include <cctype>

namespace server {
namespace {

constexpr int kNoon = 12;
constexpr int kEvening = 18;
constexpr char kDate = 'd';
constexpr char kToday = 'h';
constexpr char kYesterday = 'g';
constexpr char kBeforeNoon = 'f';
constexpr char kAfternoon = 'n';
constexpr char kEveningOrAfterNoon = 'e';
constexpr char kHourWord = 'u';

char numberCode(int value) {
    return value < 10 ? static_cast<char>('0' + value) : static_cast<char>('a' + value - 10);
}

void appendTwoDigits(std::string& codes, int value) {
    codes += static_cast<char>('0' + value / 10 % 10);
    codes += static_cast<char>('0' + value % 10);
}

int twelveHourClock(int hour) {
    return hour > kNoon ? hour - kNoon : hour;
}

bool hasThirtyOneDays(int month) {
    return month == 1 || month == 3 || month == 5 || month == 7 || month == 8 || month == 10 ||
           month == 12;
}

// The last day of the previous month as the announcement reckons it: 31, or 30 for the
// months without a 31st. February's end is not reckoned, so its last day is announced with
// its date on the 1st of March.
bool isLastDayOfPreviousMonth(const platform::LocalTime& message, const platform::LocalTime& now) {
    if (now.day != 1) {
        return false;
    }
    const bool previousMonth = now.month == 1
                                   ? message.month == 12 && message.year == now.year - 1
                                   : message.month == now.month - 1 && message.year == now.year;
    if (!previousMonth) {
        return false;
    }
    return message.day == (hasThirtyOneDays(message.month) ? 31 : 30);
}

bool isYesterday(const platform::LocalTime& message, const platform::LocalTime& now) {
    const bool dayBefore =
        message.year == now.year && message.month == now.month && message.day == now.day - 1;
    return dayBefore || isLastDayOfPreviousMonth(message, now);
}

}  // namespace

TimeFormat timeFormatOf(std::string_view promptSetSuffix) {
    const bool second = !promptSetSuffix.empty() &&
                        (static_cast<unsigned char>(promptSetSuffix.front()) & 0x1F) == 4;
    return second ? TimeFormat::Meridiem : TimeFormat::Daytime;
}

std::string timeCodes(int hour, int minute, TimeFormat format) {
    std::string codes;
    if (format == TimeFormat::Daytime) {
        codes += hour < kNoon ? kBeforeNoon : hour < kEvening ? kAfternoon : kEveningOrAfterNoon;
        codes += numberCode(twelveHourClock(hour));
        codes += kHourWord;
        appendTwoDigits(codes, minute);
    } else {
        codes += numberCode(twelveHourClock(hour));
        appendTwoDigits(codes, minute);
        codes += hour >= kNoon ? kEveningOrAfterNoon : kBeforeNoon;
    }
    return codes;
}

std::string messageTimeCodes(const platform::LocalTime& message, const platform::LocalTime& now,
                             SpokenParts parts, TimeFormat format) {
    std::string codes;
    if (parts.date) {
        if (message.year == now.year && message.month == now.month && message.day == now.day) {
            codes += kToday;
        } else if (isYesterday(message, now)) {
            codes += kYesterday;
        } else {
            codes += kDate;
            appendTwoDigits(codes, message.day);
            appendTwoDigits(codes, message.month);
        }
    }
    if (parts.time) {
        codes += timeCodes(message.hour, message.minute, format);
    }
    return codes;
}

std::string speechCodePrompt(char code) {
    return std::string("ziff_") + code + ".pcm";
}

}  // namespace server
