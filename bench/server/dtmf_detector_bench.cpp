// How well the in-band DTMF detector tells keys from everything else a caller sends.
//
// Talk-off: keys found where nobody pressed one, in German speech (espeak-ng, several voices
// and speeds) and in music-like signals (sox synth: chords, sweeps, plucked strings), each
// filtered to the telephone band, resampled to 8000 Hz and sent through the line coding as
// the server receives it. Goal: none.
//
// Detection: all sixteen keys dialled fast (40 ms tone, 40 ms pause) with the high-group
// tone 4 dB above and 8 dB below the low-group tone, in white noise 15 dB below the tone
// pair. Goal: at least 99 % of the keys found, in the right order, and nothing else.
//
// The audio is made at run time by espeak-ng and sox (scripts/setup.sh installs both); the
// noise and the dialling come from a fixed seed, so every run gives the same figures.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pcmconv/line_coding.h"
#include "server/dsp/dtmf_detector.h"
#include "server/line/voice_coding.h"

namespace {

constexpr double kSampleRate = 8000.0;  // Hz
// A sine of 3.14 dBm0 just fills the 16-bit range of the A-law coder.
constexpr double kFullScaleDbm0 = 3.14;
constexpr double kFullScaleAmplitude = 32767.0;

constexpr const char* kKeys = "123A456B789C*0#D";
constexpr double kRowFrequencies[] = {697.0, 770.0, 852.0, 941.0};         // Hz
constexpr double kColumnFrequencies[] = {1209.0, 1336.0, 1477.0, 1633.0};  // Hz

// ---- Audio as the server receives it -----------------------------------------------------

// Mono 16-bit samples at 8000 Hz that a shell pipeline writes to its standard output.
std::vector<std::int16_t> pipelineSamples(const std::string& command) {
    std::vector<std::int16_t> samples;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return samples;
    }
    std::int16_t buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, sizeof buffer[0], std::size(buffer), pipe)) > 0) {
        samples.insert(samples.end(), buffer, buffer + count);
    }
    pclose(pipe);
    return samples;
}

// sox's output: mono 16-bit samples at 8000 Hz on its standard output.
const std::string kSoxOutput = " -t raw -e signed -b 16 -r 8000 -c 1 -";
// The telephone band (with headroom for the filter), then the peaks at -3 dBFS: speech then
// lies about 20 dB below 0 dBm0.
const std::string kSoxTelephoneBand = " gain -6 sinc 300-3400 norm -3";

// The line bytes of 16-bit samples scaled by gainDb.
std::vector<std::uint8_t> lineBytes(const std::vector<std::int16_t>& samples, double gainDb) {
    const double gain = std::pow(10.0, gainDb / 20.0);
    std::vector<std::int16_t> scaled(samples.size());
    std::transform(samples.begin(), samples.end(), scaled.begin(), [gain](std::int16_t s) {
        return static_cast<std::int16_t>(std::lround(std::clamp(s * gain, -32768.0, 32767.0)));
    });
    std::vector<std::uint8_t> bytes(scaled.size());
    pcmconv::encodeBlock16(bytes, scaled);
    return bytes;
}

// The keys the detector reports in line bytes, examined in pieces of 256 samples as the
// server examines a call's received blocks.
std::string keysIn(const std::vector<std::uint8_t>& bytes) {
    server::DtmfDetector detector;
    std::string keys;
    std::array<std::int8_t, server::kDtmfPieceSamples> piece{};
    for (std::size_t start = 0; start + piece.size() <= bytes.size(); start += piece.size()) {
        server::decodeSamples(piece, std::span(bytes).subspan(start, piece.size()));
        if (const char key = detector.examine(piece); key != 0) {
            keys += key;
        }
    }
    return keys;
}

double seconds(const std::vector<std::int16_t>& samples) {
    return static_cast<double>(samples.size()) / kSampleRate;
}

// ---- Talk-off ----------------------------------------------------------------------------

// What the callers of a voice server say: greetings, names, numbers, dates, times.
constexpr const char* kGermanText =
    "Guten Tag, Sie sind verbunden mit dem Anrufbeantworter von Familie Schröder. "
    "Leider sind wir im Moment nicht zu erreichen. Hallo, hier spricht Martina Becker aus "
    "Wuppertal, ich wollte nur kurz wegen des Termins am Donnerstag nachfragen. Können Sie "
    "mich bitte unter null zwei null zwei, vier fünf sechs, sieben acht neun zurückrufen? "
    "Meine Handynummer ist null eins sieben eins, drei drei zwei, neunzehn achtundachtzig. "
    "Ich bin bis halb sechs im Büro und danach ab acht Uhr zu Hause. Schönen Gruß auch an "
    "Ihre Frau, und vielen Dank. Ja, guten Morgen, Autohaus Krüger, Herr Lehmann am Apparat. "
    "Ihr Wagen ist fertig, die Inspektion hat dreihundertzweiundvierzig Euro und fünfzig Cent "
    "gekostet. Sie können ihn ab vierzehn Uhr abholen, der Schlüssel liegt an der Kasse. "
    "Hallo Mama, ich bin es. Wir kommen am Samstag, dem zwölften März, gegen Mittag, und "
    "bringen den Kuchen mit. Ruf doch zurück, wenn es nicht passt. Tschüss! Sehr geehrte "
    "Damen und Herren, hier ist die Praxis Doktor Wagner. Ihr Termin am Dienstag um neun Uhr "
    "fünfzehn muss leider verschoben werden. Bitte melden Sie sich montags bis freitags "
    "zwischen acht und zwölf Uhr. Die Durchwahl lautet dreiundzwanzig, siebenundsechzig. "
    "Grüß dich Thomas, Stefan hier. Das Spiel fängt um Viertel nach sieben an, wir treffen "
    "uns vorher an der Haltestelle Bahnhofstraße. Bring bitte die Karten mit, ich habe sie "
    "dir gestern gegeben. Bis später! Hier ist die automatische Ansage der Stadtwerke. Wegen "
    "Bauarbeiten wird die Wasserversorgung in der Goethestraße, Schillerweg und Am Markt am "
    "Mittwoch von sieben bis sechzehn Uhr unterbrochen. Wir bitten um Ihr Verständnis. "
    "Ach, schon wieder die Maschine. Also, es geht um die Rechnung Nummer acht vier sieben "
    "eins zwei, die ist doppelt gebucht worden. Rufen Sie mich an, Kowalski, Telefon "
    "sechs neun drei, zwei acht, eins vier. Auf Wiederhören.";

struct Voice {
    const char* name;  // espeak-ng voice and variant
    int wordsPerMinute;
    int pitch;  // 0 … 99
};

const Voice kVoices[] = {
    {"de", 150, 50},    {"de+m3", 175, 40},    {"de+f2", 160, 60}, {"de+m7", 200, 35},
    {"de+f4", 140, 70}, {"de+klatt", 180, 50}, {"de+m1", 220, 45}, {"de+f5", 130, 80},
};

// Levels of each recording on the line: as made (peaks at -3 dBFS) and a quiet talker.
constexpr double kSpeechGainsDb[] = {0.0, -15.0};

struct Signal {
    const char* name;
    const char* synth;  // the arguments of sox's synth effect and what follows it
};

const Signal kMusic[] = {
    {"plucked C major", "6 pluck C4 pluck E4 pluck G4 pluck C5 delay 0 0.04 0.08 0.12 remix -"},
    {"plucked high F major", "6 pluck F5 pluck A5 pluck C6 pluck F6 delay 0 0.05 0.1 0.15 remix -"},
    {"plucked arpeggio",
     "8 pluck C4 pluck E4 pluck G4 pluck C5 pluck E5 pluck G5 pluck C6 "
     "delay 0 0.3 0.6 0.9 1.2 1.5 1.8 remix -"},
    {"plucked guitar chord",
     "6 pluck E2 pluck A2 pluck D3 pluck G3 pluck B3 pluck E4 delay 0 .05 .1 .15 .2 .25 remix -"},
    {"square A major", "5 square A3 square C#4 square E4 remix -"},
    {"sawtooth D major", "5 sawtooth D4 sawtooth F#4 sawtooth A4 remix -"},
    {"triangle G major", "5 triangle G4 triangle B4 triangle D5 remix -"},
    {"trapezium chord", "5 trapezium E4 trapezium G#4 trapezium B4 remix -"},
    {"sine C major", "5 sine C5 sine E5 sine G5 remix -"},
    {"sine F major sixth", "5 sine F5 sine A5 sine D6 remix -"},
    {"organ C", "6 sine C4 sine C5 sine G5 sine C6 sine E6 remix -"},
    {"sine sweep", "8 sine 200-3400"},
    {"sine sweep exponential", "8 sine 200:3400"},
    {"square sweep", "8 square 100-1000"},
    {"sawtooth sweep", "8 sawtooth 100:2000"},
    {"two sweeps apart", "8 sine 300-1200 sine 3400-1600 remix -"},
    {"sine with vibrato", "6 sine 880 sine 1320 remix - tremolo 6 40"},
    {"square with tremolo", "6 square 440 tremolo 5 60"},
    {"plucked melody with noise",
     "8 pluck A4 pluck C5 pluck E5 pluck A5 pinknoise delay 0 0.5 1 1.5 0 remix -"},
    {"brown noise and chord", "6 brownnoise sine A4 sine C#5 sine E5 remix -"},
};

// The keys found in a signal at each speech level; prints one line.
std::size_t talkOff(const char* name, const std::vector<std::int16_t>& samples,
                    std::span<const double> gainsDb) {
    std::size_t falseKeys = 0;
    std::string found;
    for (const double gain : gainsDb) {
        const std::string keys = keysIn(lineBytes(samples, gain));
        falseKeys += keys.size();
        found += keys;
    }
    std::printf("  %-26s %6.1f s  false keys %zu %s\n", name, seconds(samples), falseKeys,
                found.c_str());
    return falseKeys;
}

// ---- Detection ---------------------------------------------------------------------------

struct DialCase {
    const char* name;
    double twistDb;         // high-group tone minus low-group tone
    double strongerDbm0;    // level of the stronger tone
    double snrDb;           // tone pair to white noise in 0 … 4000 Hz
    int toneMilliseconds;   // each key's tone
    int pauseMilliseconds;  // silence (noise) after it
};

const DialCase kDialCases[] = {
    {"twist +4 dB, -6 dBm0", 4.0, -6.0, 15.0, 40, 40},
    {"twist +4 dB, -16 dBm0", 4.0, -16.0, 15.0, 40, 40},
    {"twist -8 dB, -6 dBm0", -8.0, -6.0, 15.0, 40, 40},
    {"twist -8 dB, -16 dBm0", -8.0, -16.0, 15.0, 40, 40},
};

constexpr int kRounds = 50;  // each round dials all sixteen keys in a random order

double amplitude(double levelDbm0) {
    return kFullScaleAmplitude * std::pow(10.0, (levelDbm0 - kFullScaleDbm0) / 20.0);
}

// The length of the longest common subsequence: the keys found in the dialled order.
std::size_t keysInOrder(const std::string& dialled, const std::string& found) {
    std::vector<std::vector<std::size_t>> length(dialled.size() + 1,
                                                 std::vector<std::size_t>(found.size() + 1));
    for (std::size_t i = 1; i <= dialled.size(); ++i) {
        for (std::size_t j = 1; j <= found.size(); ++j) {
            length[i][j] = dialled[i - 1] == found[j - 1]
                               ? length[i - 1][j - 1] + 1
                               : std::max(length[i - 1][j], length[i][j - 1]);
        }
    }
    return length[dialled.size()][found.size()];
}

struct DialResult {
    std::size_t dialled = 0;
    std::size_t found = 0;
    std::size_t extra = 0;
};

DialResult dial(const DialCase& c, std::mt19937& random) {
    const double rowLevel = c.twistDb > 0 ? c.strongerDbm0 - c.twistDb : c.strongerDbm0;
    const double columnLevel = rowLevel + c.twistDb;
    const double rowAmplitude = amplitude(rowLevel);
    const double columnAmplitude = amplitude(columnLevel);
    const double pairPower = (rowAmplitude * rowAmplitude + columnAmplitude * columnAmplitude) / 2;
    std::normal_distribution<double> noise(0.0,
                                           std::sqrt(pairPower / std::pow(10.0, c.snrDb / 10)));
    std::uniform_real_distribution<double> phase(0.0, 2 * std::numbers::pi);
    std::uniform_int_distribution<int> lead(0, 639);  // samples before the first key
    const auto toneSamples = static_cast<std::size_t>(c.toneMilliseconds * 8);
    const auto pauseSamples = static_cast<std::size_t>(c.pauseMilliseconds * 8);

    DialResult result;
    for (int round = 0; round < kRounds; ++round) {
        std::string dialled = kKeys;
        std::shuffle(dialled.begin(), dialled.end(), random);
        std::vector<double> signal(static_cast<std::size_t>(lead(random)), 0.0);
        for (const char key : dialled) {
            const std::size_t index = std::string_view(kKeys).find(key);
            const double rowStep = 2 * std::numbers::pi * kRowFrequencies[index / 4] / kSampleRate;
            const double columnStep =
                2 * std::numbers::pi * kColumnFrequencies[index % 4] / kSampleRate;
            const double rowPhase = phase(random);
            const double columnPhase = phase(random);
            for (std::size_t n = 0; n < toneSamples; ++n) {
                const auto t = static_cast<double>(n);
                signal.push_back(rowAmplitude * std::sin(rowStep * t + rowPhase) +
                                 columnAmplitude * std::sin(columnStep * t + columnPhase));
            }
            signal.insert(signal.end(), pauseSamples, 0.0);
        }
        signal.insert(signal.end(), 640, 0.0);
        std::vector<std::int16_t> samples(signal.size());
        for (std::size_t n = 0; n < signal.size(); ++n) {
            samples[n] = static_cast<std::int16_t>(
                std::lround(std::clamp(signal[n] + noise(random), -32768.0, 32767.0)));
        }
        const std::string found = keysIn(lineBytes(samples, 0.0));
        const std::size_t inOrder = keysInOrder(dialled, found);
        result.dialled += dialled.size();
        result.found += inOrder;
        result.extra += found.size() - inOrder;
    }
    return result;
}

// A signal of the talk-off measurement: its name and the shell pipeline that makes it.
struct TalkOffSource {
    const char* name;
    std::string command;
};

struct TalkOffTotal {
    double seconds = 0;
    std::size_t falseKeys = 0;
};

// Every source through the detector at both levels; nothing when one gave no audio.
std::optional<TalkOffTotal> talkOffOf(const std::vector<TalkOffSource>& sources) {
    TalkOffTotal total;
    for (const TalkOffSource& source : sources) {
        const std::vector<std::int16_t> samples = pipelineSamples(source.command);
        if (samples.empty()) {
            std::fprintf(stderr, "Fehler: keine Audiodaten (%s): %s\n", source.name,
                         source.command.c_str());
            return std::nullopt;
        }
        total.seconds += seconds(samples);
        total.falseKeys += talkOff(source.name, samples, kSpeechGainsDb);
    }
    return total;
}

double percent(std::size_t part, std::size_t whole) {
    return whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

bool toolsPresent() {
    return std::system("command -v espeak-ng >/dev/null 2>&1 && command -v sox >/dev/null 2>&1") ==
           0;
}

}  // namespace

int main() {
    if (!toolsPresent()) {
        std::fprintf(stderr,
                     "Fehler: espeak-ng und sox fehlen (scripts/setup.sh installiert sie)\n");
        return 1;
    }

    std::printf("talk-off in German speech (espeak-ng), at 0 dB and -15 dB:\n");
    std::vector<TalkOffSource> voices;
    for (const Voice& voice : kVoices) {
        voices.push_back({voice.name, "espeak-ng -v " + std::string(voice.name) + " -s " +
                                          std::to_string(voice.wordsPerMinute) + " -p " +
                                          std::to_string(voice.pitch) + " --stdout '" +
                                          kGermanText + "' 2>/dev/null | sox -q -D -R -t wav -" +
                                          kSoxOutput + kSoxTelephoneBand});
    }
    const std::optional<TalkOffTotal> speech = talkOffOf(voices);
    if (!speech) {
        return 1;
    }
    std::printf("speech: %.1f min, each at two levels: %zu false keys (goal 0)\n\n",
                speech->seconds / 60, speech->falseKeys);

    std::printf("talk-off in music-like signals (sox synth):\n");
    std::vector<TalkOffSource> signals;
    for (const Signal& signal : kMusic) {
        signals.push_back({signal.name, "sox -q -D -R -n" + kSoxOutput + " synth " + signal.synth +
                                            kSoxTelephoneBand});
    }
    const std::optional<TalkOffTotal> music = talkOffOf(signals);
    if (!music) {
        return 1;
    }
    std::printf("music: %.1f min, each at two levels: %zu false keys (goal 0)\n\n",
                music->seconds / 60, music->falseKeys);

    std::printf("keys dialled at 40 ms tone / 40 ms pause, noise 15 dB below the pair:\n");
    std::mt19937 random(20261214);
    DialResult total;
    for (const DialCase& c : kDialCases) {
        const DialResult result = dial(c, random);
        std::printf("  %-24s %4zu of %4zu found (%6.2f %%), %zu extra\n", c.name, result.found,
                    result.dialled, percent(result.found, result.dialled), result.extra);
        total.dialled += result.dialled;
        total.found += result.found;
        total.extra += result.extra;
    }
    std::printf("detection: %.2f %% of %zu keys, %zu extra (goal at least 99 %%, none extra)\n",
                percent(total.found, total.dialled), total.dialled, total.extra);
    return 0;
}
