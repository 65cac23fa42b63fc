#pragma once
// The sandbox service: a local stand-in for the bid-sniping service that
// speaks docs/protocol.md over HTTP (or HTTPS) on 127.0.0.1 only. All state
// is in memory. Tests start one on an ephemeral port, drive the client
// against it, read its request log and inject faults; the sandbox launcher
// runs one inside the client's process.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "service_state.h"

namespace pandrel::sandbox {

// What the log keeps of one request; of a request to no operation of the
// protocol only the method and path.
struct LoggedRequest {
    std::string method;  // "GET", "POST"
    std::string path;    // without the query
    // Query fields, then body fields, in wire order, up to 64 KiB of names
    // and values: the value that crosses it is cut, later fields are left out.
    FieldList fields;
    bool fields_cut = false;
    std::map<std::string, std::string> cookies;
    std::string user_agent;
    std::string content_type;
    FieldList headers;  // as received
    std::chrono::steady_clock::time_point received;

    std::optional<std::string> value(std::string_view name) const { return field(fields, name); }
    std::vector<std::string> values(std::string_view name) const { return field_values(fields, name); }
    bool has(std::string_view name) const { return value(name).has_value(); }
    std::vector<std::string> names() const;
};

enum class Fault {
    http_500,          // HTTP 500 without a body the client can use
    close_connection,  // the headers, then the connection closes mid-reply
    close_before_reply,  // the request is read, then the connection closes without a byte
    stall,             // no answer until the client gives up (or stop())
    malformed_xml,     // HTTP 200 with a truncated document
    empty_body,        // HTTP 200 with nothing in it
    delay,             // waits `delay`, then answers normally
    foreign_document,  // HTTP 200 with a well-formed page whose root is not `tenvik`
    huge_reply,        // HTTP 200 with 50 MiB of a document that never ends
    redirect,          // 302 to the same path and query on the redirect target
};

struct Config {
    std::vector<std::pair<std::string, std::string>> accounts;  // user, password
    std::uint64_t seed = 1;
    // Both set: serve HTTPS with this PEM certificate and key.
    std::string tls_cert_file, tls_key_file;
    // Epoch seconds of the service clock; the system clock when empty.
    std::function<std::int64_t()> clock;
    // Print one line per request (method and path only) to stderr.
    bool log_to_stderr = false;
    // Each request's head and body must have arrived this long after its
    // first byte, or the connection is closed: a client that sends a byte
    // at a time stays inside every read timeout, and would hold a worker.
    std::chrono::milliseconds request_time_limit = std::chrono::seconds(10);
};

class SandboxService {
public:
    explicit SandboxService(Config config = {});
    ~SandboxService();
    SandboxService(const SandboxService&) = delete;
    SandboxService& operator=(const SandboxService&) = delete;

    // Binds 127.0.0.1:`port` (0: a free port) and serves from a thread of
    // its own. Returns the port; throws std::runtime_error when it cannot.
    int start(int port = 0);
    // Ends every open stall at once and stops serving. Idempotent.
    void stop();
    int port() const { return port_; }
    std::string base_url() const;

    void add_account(const std::string& user, const std::string& password);
    void set_clock(std::function<std::int64_t()> clock);
    // Shifts the service clock against its source (tests of the offset).
    void set_clock_offset(std::chrono::seconds offset);
    std::int64_t now() const;

    // `listed` false: preimport gives the count but no watchitem.
    void set_watch_list(const std::string& user, std::vector<WatchItem> items, bool listed = true);
    void set_offered_version(std::string version, std::string info);
    void track_items(const std::string& user, const std::vector<std::string>& numbers);
    void populate_demo(const std::string& user);
    // Moves the end of a tracked auction (service clock, epoch seconds);
    // false when the user tracks no such item.
    bool set_end_time(const std::string& user, const std::string& ebayid, std::int64_t endtime);

    // The next `count` requests meet the fault.
    void inject_fault(Fault fault, int count = 1, std::chrono::milliseconds delay = {});
    // The same for the next `count` requests to one operation ("import"),
    // whatever comes in between.
    void inject_fault_on(std::string operation, Fault fault, int count = 1, std::chrono::milliseconds delay = {});
    void clear_faults();
    // Where Fault::redirect sends the client: a base address ("http://host:port").
    void set_redirect_target(std::string base_url);

    // The newest requests, as many as 20,000 and 32 MiB of them.
    std::vector<LoggedRequest> requests() const;
    void clear_requests();
    int urchin_hits() const;
    std::size_t item_count(std::string_view user) const;
    std::size_t group_count(std::string_view user) const;
    int refresh_count(std::string_view user, std::string_view ebayid) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
};

// Accounts from a file of "user:password" lines; blank lines and lines
// starting with "#" are skipped. Throws std::runtime_error on a bad file.
std::vector<std::pair<std::string, std::string>> read_accounts_file(const std::string& path);
// "user:password" (the password may contain ":"); nothing when malformed.
std::optional<std::pair<std::string, std::string>> parse_account(std::string_view text);

}  // namespace pandrel::sandbox
