#pragma once
// The connection test of the settings dialog, without any window: its report
// line by line, written as it goes, and where it stops. The report's texts
// are not translated.

#include <functional>
#include <string>

#include "service/core/settings_table.h"
#include "service/requests.h"

namespace pandrel {

struct DiagnosticsInput {
    std::string version, subversion, system, platform;
    // The applied settings: `username`, `password` (protected) and `email`.
    const tenvik1::SettingsTable* settings = nullptr;
};

struct DiagnosticsPeer {
    // Sends a request directly and returns the reply, empty on failure.
    std::function<std::string(const ServiceRequest&)> send;
    // The web client's text for the last failure.
    std::function<std::string()> err;
};

// Writes each piece of the report (with its own line breaks) to `write`:
// the four information lines, then the connection, the address the service
// sees and a sign-in with the stored account, stopping at the first step
// that fails. No sign-in is sent without a stored password.
void run_diagnostics(const DiagnosticsInput& input, const DiagnosticsPeer& peer,
                     const std::function<void(const std::string&)>& write);

}  // namespace pandrel
