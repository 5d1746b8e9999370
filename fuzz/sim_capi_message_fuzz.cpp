// isdnsim's decoding of one message body: module requests, CAPI messages with their
// parameter layout, and the structures inside structures the exchange reads.
#include "capiserver/capi_message.h"
#include "capiserver/module_requests.h"
#include "fuzz/fuzz_input.h"
#include "sim/exchange_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body = fuzzing::bytesOf(data, size);
    // A body that is a module request is answered and the input ends there; any other body is
    // decoded as a CAPI message.
    if (const std::optional<capiserver::ModuleRequest> request =
            capiserver::moduleRequestOf(body)) {
        const sim::ExchangeConfig config;
        // Only a registration that parses gets a reply; every other request is answered from the
        // body itself.
        if (*request == capiserver::ModuleRequest::Register) {
            if (const auto registration = capiserver::parseRegistration(body)) {
                capiserver::registrationReply(capiserver::registrationInfo(*registration, config));
            }
        } else {
            capiserver::informationReply(*request, body, config);
        }
        return 0;
    }
    const capiserver::DecodeResult decoded = capiserver::decodeMessage(body);
    capiserver::messageName(decoded.message.command, decoded.message.subcommand);
    for (const capiserver::CapiParameter& parameter : decoded.message.parameters) {
        std::size_t offset = 0;
        // readStructure moves offset on through the parameter's structures until it returns false,
        // so the empty loop walks every structure it can read.
        while (capiserver::readStructure(parameter.bytes, offset)) {
        }
    }
    return 0;
}
