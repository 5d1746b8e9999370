// Start and stop of the CAPI layer.
#include "capi_binding.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "common/settings/settings_store.h"
#include "common/settings/settings_vocabulary.h"
#include "platform/termination_signals.h"
#include "platform/text_format.h"

namespace server {
namespace {

// Titles and texts handed to showFailure, which shows them only when the start was asked to show
// its failures.
constexpr const char* kTitleError = "Fehler";
constexpr const char* kTitleCriticalError = "Kritischer Fehler";
constexpr const char* kNoLibrary =
    "Es wurde keine CAPI2032.DLL im System gefunden!\n"
    "Installieren Sie bitte die entsprechenden Treiber des Kartenherstellers!";
constexpr const char* kNotInstalled = "CAPI20 ist nicht installiert!";
constexpr const char* kWrongVersion = "Falsche Capi-Version oder CAPI2032.DLL defekt.";
constexpr const char* kNoSendQueueMemory = "Nicht genug Speicher für Sendequeue";

// Registration parameters of the second attempt in registerApplication, used when CAPI refuses the
// configured block count and block length.
constexpr int kFallbackBlocks = 6;
constexpr int kFallbackBlockLength = 1024;
constexpr std::size_t kOwnNumberBufferSize = 20;  // up to 19 characters
// While the receive thread ends, stopCapi runs waiting hand-overs every 5 ms and begins
// interrupting the thread once a second has passed.
constexpr auto kStopPollInterval = std::chrono::milliseconds(5);
constexpr auto kStopGracePeriod = std::chrono::seconds(1);

// Without a registered application every message is refused as for a wrong application id.
constexpr unsigned kInfoIllegalApplication = 0x1101;

// The supported-services answer: function word, then a structure of info word and mask.
constexpr std::size_t kServicesAnswerLength = 6;

}  // namespace

// The sender starts with application id 0 and default settings; startCapi gives it the registered
// ones. The dispatcher's supplementary-services confirmations come back to
// onSupplementaryServicesAnswer.
CapiBinding::CapiBinding(platform::ProfileFile settingsFile, ServerNotices& notices,
                         MainThreadLoop& loop, CapiEventHandler& handler)
    : settingsFile_(std::move(settingsFile)),
      notices_(notices),
      loop_(loop),
      handler_(handler),
      sender_(*this, 0, CapiSettings{}),
      dispatcher_(*this, sender_, handler, stopFlag_, [this](const _cmsg& confirmation) {
          onSupplementaryServicesAnswer(confirmation);
      }) {}

CapiBinding::~CapiBinding() {
    // A binding destroyed while started still hangs up its calls, releases the application and
    // unloads the library.
    stopCapi();
}

unsigned CapiBinding::put(std::uint8_t* message) {
    return capi_ ? capi_->putMessage(applicationId_, message) : kInfoIllegalApplication;
}

unsigned CapiBinding::get(std::uint8_t*& message) {
    return capi_ ? capi_->getMessage(applicationId_, message) : kInfoIllegalApplication;
}

bool CapiBinding::startCapi(StartFailures failures) {
    // A second start while the library is loaded succeeds at once and keeps the earlier failure
    // mode.
    if (capi_) {
        return true;
    }
    failures_ = failures;
    // A CAPI server that goes away must not end the server: writes to its closed socket
    // then fail instead of raising SIGPIPE.
    platform::ignoreBrokenPipe();
    if (!loadLibrary()) {
        return false;
    }
    ownNumber_ = settingsFile_.readString(
        settings::capi::kOwnNumber.section, settings::capi::kOwnNumber.name,
        settings::capi::kOwnNumber.defaultValue, kOwnNumberBufferSize);
    // The decoded registration parameters are taken now, but their problem text is shown only once
    // the version check has passed.
    const DecodedCapiSettings decoded =
        decodeCapiSettings(settings::readSetting(settingsFile_, settings::capi::kRegistration));
    settings_ = decoded.settings;
    // Failures before the thread exists only unload the library; once the thread runs, the failure
    // path below must use stopCapi instead.
    if (!checkVersion()) {
        unload();
        return false;
    }
    if (!decoded.problem.empty()) {
        notices_.showStatusText(decoded.problem);
    }
    readProfiles();
    if (!registerApplication()) {
        unload();
        return false;
    }
    // Until now the sender held id 0 and default settings; it needs the registered ones before the
    // thread delivers messages it answers.
    sender_.setApplicationId(applicationId_);
    sender_.setSettings(settings_);
    // Cleared before the thread starts: a flag left true by the last stop would make the
    // dispatcher drop every message and keep lineLost false.
    stopFlag_ = false;
    thread_ = std::make_unique<MyCapiThread>(
        *capi_, applicationId_, stopFlag_, running_, loop_,
        [this] { return dispatcher_.onMessageArrived(); },
        settings::readSetting(settingsFile_, settings::common::kPriority));
    thread_->start();
    // Channel buffers are sized from the parameters actually registered, which may be the 6 × 1024
    // fall-back.
    if (!handler_.prepareChannels(channelCount_, settings_.maxBDataBlocks, settings_.maxBDataLen)) {
        showFailure(kTitleCriticalError, kNoSendQueueMemory);
        stopCapi();
        return false;
    }
    // Makes the first listen round also ask each controller offering supplementary services for
    // its supported services.
    firstListen_ = true;
    listenOnEveryController(kListenAllCips);
    return true;
}

bool CapiBinding::loadLibrary() {
    CapiEntryPoints::LoadError error{};
    capi_ = CapiEntryPoints::load(capiLibraryName(), error);
    if (!capi_) {
        showFailure(kTitleError, kNoLibrary);
        return false;
    }
    return true;
}

bool CapiBinding::checkVersion() {
    // isInstalled reports 0 when CAPI is usable; any other value ends the start.
    if (capi_->isInstalled() != 0) {
        showFailure(kTitleError, kNotInstalled);
        return false;
    }
    const std::optional<CapiVersion> version = capi_->version();
    if (!version) {
        showFailure(kTitleError, kNotInstalled);
        return false;
    }
    // Only CAPI 2.0 is accepted. Manufacturer versions are shown nibble by nibble: major 0x23 and
    // minor 0x45 give "V2.345".
    if (version->capiMajor != 2 || version->capiMinor != 0) {
        showFailure(kTitleError, kWrongVersion);
        return false;
    }
    notices_.showStatusText(
        capi_->manufacturer() +
        platform::formatText(
            " Capi %u.%u (V%u.%u%u%u)", version->capiMajor, version->capiMinor,
            (version->manufacturerMajor >> 4) & 0xF, version->manufacturerMajor & 0xF,
            (version->manufacturerMinor >> 4) & 0xF, version->manufacturerMinor & 0xF));
    return true;
}

void CapiBinding::readProfiles() {
    CapiProfile controllers;
    // Profile 0 gives the controller count; if it cannot be read, no controller is used, no
    // channel exists and card DTMF stays off.
    controllerCount_ =
        capi_->profile(0, controllers) == 0 ? static_cast<int>(controllers.controllerCount) : 0;
    const bool dtmfWanted =
        settings::readFlagSetting(settingsFile_, settings::common::kDtmfUseController);
    // Starts true only with at least one controller, so zero controllers never count as all
    // offering DTMF.
    bool everyControllerHasDtmf = controllerCount_ > 0;
    channelCount_ = 0;
    profiles_.assign(static_cast<std::size_t>(controllerCount_), CapiProfile{});
    for (int controller = 1; controller <= controllerCount_; ++controller) {
        CapiProfile& profile = profiles_[static_cast<std::size_t>(controller - 1)];
        // A controller whose profile cannot be read counts as having neither DTMF nor B channels.
        if (capi_->profile(static_cast<unsigned>(controller), profile) != 0) {
            profile = CapiProfile{};
        }
        const bool hasDtmf = (profile.globalOptions & CapiProfile::kDtmfSupport) != 0;
        everyControllerHasDtmf = everyControllerHasDtmf && hasDtmf;
        // The write's result is ignored; each controller's DTMF capability is stored as "1" or
        // "0".
        [[maybe_unused]] const bool written =
            settingsFile_.writeString(settings::kCapiServicesSection,
                                      settings::dtmfControllerKey(controller), hasDtmf ? "1" : "0");
        channelCount_ += static_cast<int>(profile.bChannelCount);
    }
    controllerDtmf_ = dtmfWanted && everyControllerHasDtmf;
    // B channels of all controllers are summed, then capped at the table size: two controllers
    // with 2 channels each give 4, cut to 1.
    channelCount_ = std::min(channelCount_, kChannelTableSize);
}

bool CapiBinding::registerApplication() {
    // A result of 0 means the registration succeeded and applicationId_ holds the assigned id.
    const auto attempt = [&] {
        return capi_->registerApplication(
            static_cast<unsigned>(channelCount_), static_cast<unsigned>(settings_.maxBDataBlocks),
            static_cast<unsigned>(settings_.maxBDataLen), applicationId_);
    };
    if (attempt() == 0) {
        return true;
    }
    // The fall-back values stay in settings_, so settings() and the channel buffers use 6 × 1024
    // afterwards.
    settings_.maxBDataBlocks = kFallbackBlocks;
    settings_.maxBDataLen = kFallbackBlockLength;
    const unsigned error = attempt();
    if (error == 0) {
        return true;
    }
    // Only the second attempt's error code is shown, in hexadecimal: 0x1007 appears as "1007h".
    showFailure(kTitleError, platform::formatText(
                                 "Registrierung bei der Capi 2.0 fehlgeschlagen!\nFehlercode %lXh",
                                 static_cast<unsigned long>(error)));
    return false;
}

void CapiBinding::listenOnEveryController(std::uint32_t cipMask) {
    for (int controller = 1; controller <= controllerCount_; ++controller) {
        const CapiProfile& profile = profiles_[static_cast<std::size_t>(controller - 1)];
        // firstListen_ is set by startCapi and cleared after every round, so the services query
        // goes out only with the first listen after a start, never with the stop's listen 0.
        if (firstListen_ && (profile.globalOptions & CapiProfile::kSupplementaryServices) != 0) {
            sender_.querySupplementaryServices(static_cast<std::uint32_t>(controller));
        }
        sender_.listen(static_cast<std::uint32_t>(controller), cipMask);
    }
    firstListen_ = false;
}

void CapiBinding::onSupplementaryServicesAnswer(const _cmsg& confirmation) {
    const _cstruct parameter = confirmation.FacilityConfirmationParameter;
    // parameter[0] is the structure length; at least the two-byte function word must follow it.
    if (parameter == nullptr || parameter[0] < 2) {
        return;
    }
    const unsigned function = parameter[1] | (parameter[2] << 8);
    // Function 0 is the supported-services query; answers to other functions are ignored here.
    if (function != 0) {
        return;
    }
    // After the function word: a structure of the services info word and the mask.
    std::string mask = "0";
    // Bytes 1–2 are the function, 3 the structure length 6, 4–5 the info word and 6–9 the mask,
    // low byte first (0x10, 0, 0, 0 gives "16"); a failed, short or non-zero-info answer leaves
    // "0".
    if (isSuccess(confirmation.Info) && parameter[0] >= 3 + kServicesAnswerLength &&
        parameter[3] == kServicesAnswerLength && (parameter[4] | (parameter[5] << 8)) == 0) {
        const std::uint32_t services = parameter[6] | (parameter[7] << 8) | (parameter[8] << 16) |
                                       (static_cast<std::uint32_t>(parameter[9]) << 24);
        mask = std::to_string(services);
    }
    // Only the low seven bits of the controller byte select the key the mask is written under.
    const int controller = static_cast<int>(confirmation.adr.adrController & 0x7F);
    [[maybe_unused]] const bool written = settingsFile_.writeString(
        settings::kCapiServicesSection, settings::capiServicesKey(controller), mask);
}

void CapiBinding::stopCapi() {
    // A stopCapi reached again while this one runs returns at once.
    if (stopping_) {
        return;
    }
    stopping_ = true;
    if (capi_) {
        // Over a lost line nothing can be sent any more.
        const bool lost = lineLost();
        if (!lost) {
            handler_.hangUpConnectedChannels();
        }
        // Set before listen 0 goes out, so the dispatcher routes nothing more and lineLost stays
        // false during the stop.
        stopFlag_ = true;
        if (!lost) {
            listenOnEveryController(kListenNone);
        }
        // The confirmations of the listen requests wake the thread; a hand-over it has
        // started must still complete while the main thread waits here.
        const auto deadline = std::chrono::steady_clock::now() + kStopGracePeriod;
        while (running_) {
            loop_.runWaitingHandOvers();
            if (std::chrono::steady_clock::now() > deadline) {
                // Once the grace period is over, the thread is interrupted on every poll until it
                // reports that it has stopped.
                thread_->interrupt();
            }
            std::this_thread::sleep_for(kStopPollInterval);
        }
        // The thread object is dropped before the application is released and the library
        // unloaded.
        thread_.reset();
        capi_->release(applicationId_);
        unload();
        // lost was read before stopFlag_ was set; reading lineLost here would always give false,
        // since the flag is now set.
        handler_.clearCallsLeft(lost ? kReasonLineError : kReasonNormalClearing);
        handler_.releaseChannels();
    }
    stopping_ = false;
}

void CapiBinding::showFailure(const char* title, const std::string& text) {
    // Quiet starts, which bring a lost line back, show no box at all.
    if (failures_ == StartFailures::Shown) {
        notices_.showErrorBox(title, text);
    }
}

void CapiBinding::unload() {
    // The thread object goes before the library whose entry points it uses.
    thread_.reset();
    capi_.reset();
}

}  // namespace server
