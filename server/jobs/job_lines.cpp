// Reading due times and rewriting job lines in place.
#include "job_lines.h"

#include <charconv>
#include <ctime>

#include "platform/text_format.h"

namespace server {
namespace {

constexpr std::size_t kTimeOfDayLength = 5;
constexpr std::size_t kDateAndTimeLength = 16;
constexpr std::string_view kWidestAttempts = "000000000000000";

std::optional<int> number(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

bool readTimeOfDay(std::string_view text, platform::LocalTime& time) {
    if (text.size() != kTimeOfDayLength || text[2] != ':') {
        return false;
    }
    const std::optional<int> hour = number(text.substr(0, 2));
    const std::optional<int> minute = number(text.substr(3, 2));
    if (!hour || !minute || *hour > 23 || *minute > 59) {
        return false;
    }
    time.hour = *hour;
    time.minute = *minute;
    return true;
}

// Minutes since year 0, enough to order two local times.
long long minuteKey(const platform::LocalTime& time) {
    return (((static_cast<long long>(time.year) * 13 + time.month) * 32 + time.day) * 24 +
            time.hour) *
               60 +
           time.minute;
}

}  // namespace

DueTime parseDueTime(std::string_view field) {
    DueTime due;
    if (field.starts_with("00") && field.size() == kDateAndTimeLength) {
        return due;
    }
    if (readTimeOfDay(field, due.time)) {
        due.form = DueForm::TimeOfDay;
        return due;
    }
    if (field.size() != kDateAndTimeLength || field[2] != '.' || field[5] != '.' ||
        field[10] != ' ' || !readTimeOfDay(field.substr(11), due.time)) {
        return due;
    }
    const std::optional<int> day = number(field.substr(0, 2));
    const std::optional<int> month = number(field.substr(3, 2));
    const std::optional<int> year = number(field.substr(6, 4));
    if (!day || !month || !year || *day < 1 || *day > 31 || *month < 1 || *month > 12) {
        return due;
    }
    due.time.day = *day;
    due.time.month = *month;
    due.time.year = *year;
    due.form = DueForm::DateAndTime;
    return due;
}

bool isCallJobDue(std::string_view field, const platform::LocalTime& now) {
    const DueTime due = parseDueTime(field);
    switch (due.form) {
        case DueForm::TimeOfDay:
            return now.hour > due.time.hour ||
                   (now.hour == due.time.hour && now.minute >= due.time.minute);
        case DueForm::DateAndTime:
            return minuteKey(due.time) <= minuteKey(now);
        case DueForm::AtOnce:
            break;
    }
    return true;
}

bool isCallBackJobDue(std::string_view field, const platform::LocalTime& now) {
    const DueTime due = parseDueTime(field);
    return due.form != DueForm::DateAndTime || minuteKey(due.time) <= minuteKey(now);
}

std::optional<int> jobAttempts(std::string_view line) {
    return number(line.substr(0, std::min(line.find(','), line.size())));
}

std::string rewriteJobLine(std::string_view line, int attempts, const platform::LocalTime& due) {
    const std::size_t firstComma = std::min(line.find(','), line.size());
    const std::string widest = std::string(kWidestAttempts) + std::to_string(attempts);
    const std::string attemptsText =
        widest.substr(widest.size() - std::min(firstComma, widest.size()));
    if (firstComma == line.size()) {
        return attemptsText;  // a line of one field has no due field to rewrite
    }
    const std::size_t dueStart = firstComma + 1;
    const std::size_t dueEnd = std::min(line.find(',', dueStart), line.size());
    const bool timeOfDay =
        parseDueTime(line.substr(dueStart, dueEnd - dueStart)).form == DueForm::TimeOfDay;
    const std::string rewritten =
        timeOfDay ? platform::formatText("%s,%02d:%02d", attemptsText.c_str(), due.hour, due.minute)
                  : platform::formatText("%s,%02d.%02d.%04d %02d:%02d", attemptsText.c_str(),
                                         due.day, due.month, due.year, due.hour, due.minute);
    return rewritten + std::string(line.substr(dueEnd));
}

platform::LocalTime secondsLater(const platform::LocalTime& time, long long seconds) {
    std::tm fields{};
    fields.tm_year = time.year - 1900;
    fields.tm_mon = time.month - 1;
    fields.tm_mday = time.day;
    fields.tm_hour = time.hour;
    fields.tm_min = time.minute;
    fields.tm_sec = time.second;
    const std::time_t moment = timegm(&fields) + static_cast<std::time_t>(seconds);
    std::tm later{};
    gmtime_r(&moment, &later);
    return {later.tm_year + 1900, later.tm_mon + 1, later.tm_mday, later.tm_wday,
            later.tm_hour,        later.tm_min,     later.tm_sec,  0};
}

std::string dueDateText(const platform::LocalTime& time) {
    return platform::formatText("%02d.%02d.%04d %02d:%02d", time.day, time.month, time.year,
                                time.hour, time.minute);
}

}  // namespace server
