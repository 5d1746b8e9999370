// isdnsim's decoding of one message body: module requests, CAPI messages with their
// parameter layout, and the structures inside structures the exchange reads.
#include "fuzz/fuzz_input.h"
#include "sim/capi_message.h"
#include "sim/exchange_config.h"
#include "sim/module_requests.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body = fuzzing::bytesOf(data, size);
    if (const std::optional<sim::ModuleRequest> request = sim::moduleRequestOf(body)) {
        const sim::ExchangeConfig config;
        if (*request == sim::ModuleRequest::Register) {
            if (const auto registration = sim::parseRegistration(body)) {
                sim::registrationReply(sim::registrationInfo(*registration, config));
            }
        } else {
            sim::informationReply(*request, body, config);
        }
        return 0;
    }
    const sim::DecodeResult decoded = sim::decodeMessage(body);
    sim::messageName(decoded.message.command, decoded.message.subcommand);
    for (const sim::CapiParameter& parameter : decoded.message.parameters) {
        std::size_t offset = 0;
        while (sim::readStructure(parameter.bytes, offset)) {
        }
    }
    return 0;
}
