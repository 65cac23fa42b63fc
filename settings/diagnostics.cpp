#include "settings/diagnostics.h"

#include "service/core/xml_tags.h"

namespace pandrel {

void run_diagnostics(const DiagnosticsInput& input, const DiagnosticsPeer& peer,
                     const std::function<void(const std::string&)>& write) {
    static const tenvik1::SettingsTable no_settings;
    const tenvik1::SettingsTable& settings = input.settings ? *input.settings : no_settings;
    write("Version: " + input.version + " Build " + input.subversion + "\n");
    write("System: " + input.system + "\n");
    write("Platform: " + input.platform + "\n");
    write("Username: " + settings.get("username") + "\n");
    write("Initializing.. passed\n");

    write("Connecting... ");
    const std::string test_reply = peer.send(test_request());
    if (test_reply.empty()) {
        write("FAILED " + peer.err() + "\n");
        return;
    }
    write("passed\n");

    write("Checking IP... ");
    const tenvik1::Attributes session = tenvik1::parsexmltag(test_reply, "session");
    const auto ip = session.find("ip");
    if (ip == session.end()) {
        write("FAILED\n");
        return;
    }
    write(ip->second + "\n");

    write("Login... ");
    const std::optional<ServiceRequest> login = login_request(
        settings.get("username"), settings.get("password"), settings.get("email"), input.system, input.version);
    if (!login) {
        write("no password\n");
        return;
    }
    // An empty or refused reply is read the same: no session id, no sign-in.
    const tenvik1::Attributes signed_in = tenvik1::parsexmltag(peer.send(*login), "session");
    write(signed_in.find("id") == signed_in.end() ? "FAILED\n" : "passed\n");
}

}  // namespace pandrel
