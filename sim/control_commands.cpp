// Parsing and running the control commands of the simulated exchange.
#include "sim/control_commands.h"

#include <charconv>
#include <optional>
#include <vector>

#include "capiserver/capi_codes.h"
#include "sim/audio_file.h"

namespace sim {

namespace {

std::string error(const std::string& text) {
    return std::string(kErrorPrefix) + text + "\n";
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The words of a line; nothing when a quote is not closed.
std::optional<std::vector<std::string>> words(std::string_view line) {
    std::vector<std::string> result;
    std::size_t at = 0;
    while (true) {
        while (at < line.size() && isBlank(line[at])) {
            ++at;
        }
        if (at == line.size()) {
            return result;
        }
        std::string word;
        if (line[at] == '"') {
            for (++at; at < line.size() && line[at] != '"'; ++at) {
                if (line[at] == '\\' && at + 1 < line.size()) {
                    ++at;
                }
                word += line[at];
            }
            if (at == line.size()) {
                return std::nullopt;
            }
            ++at;
        } else {
            for (; at < line.size() && !isBlank(line[at]); ++at) {
                word += line[at];
            }
        }
        result.push_back(std::move(word));
    }
}

template <typename Number>
bool parse(std::string_view text, Number& value, int base = 10) {
    if (base == 16 && (text.starts_with("0x") || text.starts_with("0X"))) {
        text.remove_prefix(2);
    }
    std::from_chars_result result;
    if constexpr (std::is_floating_point_v<Number>) {
        result = std::from_chars(text.data(), text.data() + text.size(), value);
    } else {
        result = std::from_chars(text.data(), text.data() + text.size(), value, base);
    }
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Splits "key=value"; false for a word without '='.
bool option(const std::string& word, std::string& key, std::string& value) {
    const auto equals = word.find('=');
    if (equals == std::string::npos) {
        return false;
    }
    key = word.substr(0, equals);
    value = word.substr(equals + 1);
    return true;
}

std::string reply(const Outcome& outcome) {
    return outcome.ok ? "OK\n" : error(outcome.error);
}

bool callNumber(const std::string& text, int& number) {
    return parse(text, number) && number > 0;
}

std::string callCommand(Exchange& exchange, const std::vector<std::string>& args) {
    if (args.size() < 3) {
        return error("Aufruf: call FROM TO [CIP] [Optionen]");
    }
    IncomingCall incoming;
    incoming.from = args[1];
    incoming.to = args[2];
    for (std::size_t i = 3; i < args.size(); ++i) {
        std::string key;
        std::string value;
        std::uint32_t number = 0;
        double seconds = 0;
        if (!option(args[i], key, value)) {
            if (!parse(args[i], incoming.cip)) {
                return error("ungültiger CIP-Wert \"" + args[i] + "\"");
            }
        } else if (key == "controller" && parse(value, incoming.controller)) {
        } else if (key == "type" && parse(value, number, 16) && number <= 0xFF) {
            incoming.typeAndPlan = static_cast<std::uint8_t>(number);
        } else if (key == "presentation" && parse(value, number, 16) && number <= 0xFF) {
            incoming.presentation = static_cast<std::uint8_t>(number);
        } else if (key == "hangup-after" && parse(value, seconds) && seconds >= 0 &&
                   seconds <= 86400) {
            incoming.hangUpAfterMilliseconds = static_cast<int>(seconds * 1000);
        } else {
            return error("ungültige Option \"" + args[i] + "\"");
        }
    }
    std::string problem;
    const int number = exchange.placeCall(incoming, problem);
    return number == 0 ? error(problem) : std::to_string(number) + "\n";
}

std::string playCommand(Exchange& exchange, const std::vector<std::string>& args, int call) {
    if (args.size() != 3) {
        return error("Aufruf: play CALL FILE");
    }
    AudioFileResult audio = readAudioFile(args[2]);
    if (!audio.ok) {
        return error(audio.error);
    }
    return reply(exchange.playAudio(call, std::move(audio.line)));
}

std::string toneCommand(Exchange& exchange, const std::vector<std::string>& args, int call) {
    double frequency = 0;
    int milliseconds = 0;
    double level = -10.0;
    if (args.size() < 4 || args.size() > 5 || !parse(args[2], frequency) || frequency <= 0 ||
        frequency >= 4000 || !parse(args[3], milliseconds) || milliseconds <= 0 ||
        milliseconds > 600000 || (args.size() == 5 && (!parse(args[4], level) || level > 3.14))) {
        return error(
            "Aufruf: tone CALL HZ MS [DBM0] (HZ unter 4000, MS bis 600000, DBM0 bis 3.14)");
    }
    return reply(exchange.playAudio(call, sineTone(frequency, milliseconds, level)));
}

std::string dtmfCommand(Exchange& exchange, const std::vector<std::string>& args, int call) {
    if (args.size() < 3) {
        return error(
            "Aufruf: dtmf CALL DIGITS [inband|controller] [tone=MS] [gap=MS] [level=DBM0]");
    }
    DtmfPath path = DtmfPath::Automatic;
    ToneShape shape;
    for (std::size_t i = 3; i < args.size(); ++i) {
        std::string key;
        std::string value;
        if (args[i] == "inband") {
            path = DtmfPath::InBand;
        } else if (args[i] == "controller") {
            path = DtmfPath::Controller;
        } else if (option(args[i], key, value) && key == "tone" &&
                   parse(value, shape.toneMilliseconds) && shape.toneMilliseconds > 0 &&
                   shape.toneMilliseconds <= 10000) {
        } else if (option(args[i], key, value) && key == "gap" &&
                   parse(value, shape.gapMilliseconds) && shape.gapMilliseconds >= 0 &&
                   shape.gapMilliseconds <= 10000) {
        } else if (option(args[i], key, value) && key == "level" && parse(value, shape.levelDbm0) &&
                   shape.levelDbm0 <= 0) {
        } else {
            return error("ungültige Option \"" + args[i] + "\"");
        }
    }
    return reply(exchange.sendDtmf(call, args[2], path, shape));
}

std::string hangupCommand(Exchange& exchange, const std::vector<std::string>& args, int call) {
    std::uint16_t cause = reason::kNormalClearing;
    bool afterAudio = false;
    for (std::size_t i = 2; i < args.size(); ++i) {
        if (args[i] == "after-audio") {
            afterAudio = true;
        } else if (!parse(args[i], cause, 16)) {
            return error("ungültiger Grund \"" + args[i] + "\" (hexadezimal, z. B. 3490)");
        }
    }
    return reply(afterAudio ? exchange.hangUpAfterAudio(call, cause)
                            : exchange.hangUp(call, cause));
}

std::string policyCommand(Exchange& exchange, const std::vector<std::string>& args) {
    if (args.size() < 3) {
        return error("Aufruf: answer-policy NUMBER|default POLICY");
    }
    std::string text = args[2];
    for (std::size_t i = 3; i < args.size(); ++i) {
        text += " " + args[i];
    }
    const std::optional<AnswerPolicy> policy = parseAnswerPolicy(text);
    if (!policy) {
        return error("unbekannte Antwortregel \"" + text + "\"");
    }
    if (args[1] == "default") {
        exchange.setDefaultAnswerPolicy(*policy);
    } else {
        exchange.setAnswerPolicy(args[1], *policy);
    }
    return "OK " + describeAnswerPolicy(*policy) + "\n";
}

}  // namespace

std::string runControlCommand(Exchange& exchange, std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
        line.remove_suffix(1);
    }
    const std::optional<std::vector<std::string>> split = words(line);
    if (!split) {
        return error("Anführungszeichen nicht geschlossen");
    }
    const std::vector<std::string>& args = *split;
    if (args.empty()) {
        return error("leerer Befehl");
    }
    const std::string& name = args[0];
    if (name == "status") {
        return exchange.statusText();
    }
    if (name == "help") {
        return std::string(kControlCommandHelp);
    }
    if (name == "call") {
        return callCommand(exchange, args);
    }
    if (name == "answer-policy") {
        return policyCommand(exchange, args);
    }
    int call = 0;
    if (name == "play" || name == "tone" || name == "dtmf" || name == "hangup" || name == "state") {
        if (args.size() < 2 || !callNumber(args[1], call)) {
            return error("Anrufnummer fehlt oder ist ungültig");
        }
    }
    if (name == "state") {
        const NetworkCall* found = exchange.call(call);
        return found == nullptr ? error("Anruf " + args[1] + " gibt es nicht")
                                : std::string(callStateName(found->state)) + "\n";
    }
    if (name == "play") {
        return playCommand(exchange, args, call);
    }
    if (name == "tone") {
        return toneCommand(exchange, args, call);
    }
    if (name == "dtmf") {
        return dtmfCommand(exchange, args, call);
    }
    if (name == "hangup") {
        return hangupCommand(exchange, args, call);
    }
    return error("unbekannter Befehl \"" + name + "\" (help zeigt alle)");
}

std::string quoteControlWord(std::string_view argument) {
    const bool plain =
        !argument.empty() && argument.find_first_of(" \t\"\\") == std::string_view::npos;
    if (plain) {
        return std::string(argument);
    }
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace sim
