// The PIN guard's counters in a small settings-style file of the working directory:
//
//   [Alle Anrufer]
//   Fehlanrufe=1765751234,1765751300
//   Sperren=1
//   GesperrtBis=1765752134
//   [Anrufer 0301234567]
//   ...
//
// Times are seconds since 1970. The file is rewritten whole under the platform's lock, so a
// reader never sees half of it and the owner's edits with tvini are never lost; deleting a
// section lifts its lockout, deleting the file all of them. Lines that do not fit are
// ignored.
#pragma once

#include <string>
#include <string_view>

#include "server/dialogue/pin_guard.h"

namespace server {

inline constexpr std::string_view kPinGuardFileName = "pinsperre.ini";
inline constexpr std::string_view kPinGuardEveryoneSection = "Alle Anrufer";
inline constexpr std::string_view kPinGuardNumberPrefix = "Anrufer ";

PinGuardState parsePinGuardState(std::string_view text);
std::string formatPinGuardState(const PinGuardState& state);

class PinGuardFile final : public PinGuardStore {
public:
    explicit PinGuardFile(std::string path) : path_(std::move(path)) {}

    PinGuardState load() const override;
    bool update(const std::function<void(PinGuardState&)>& edit) override;

private:
    std::string path_;
};

}  // namespace server
