// Prefix lookup of mobile numbers in smsc.ini.
#include "sms_services.h"

#include <vector>

#include "common/settings/settings_vocabulary.h"
#include "names/job_file.h"
#include "names/names_context.h"
#include "names/number_filter.h"
#include "platform/profile_file.h"

namespace names {
std::optional<SmsService> smsService(std::string_view number) {
    const std::string filtered = filterNumber(number);
    const platform::ProfileFile file(namesContext().programDirectory +
                                     std::string(settings::kSmscFileName));
    std::optional<SmsService> best;
    for (const std::string& key : file.readKeys(settings::kSmsServicesSection)) {
        const std::string prefix = filterNumber(key);
        if (prefix.empty() || filtered.size() <= prefix.size() || !filtered.starts_with(prefix) ||
            (best && best->prefix.size() >= prefix.size())) {
            continue;
        }
        const std::vector<std::string> fields =
            splitFields(file.readString(settings::kSmsServicesSection, key, ""), 3);
        if (fields.size() == 3) {
            best = SmsService{prefix, filterNumber(fields[0]), fields[1]};
        }
    }
    return best;
}

}  // namespace names
