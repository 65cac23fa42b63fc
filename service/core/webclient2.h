#pragma once
// The web client: synchronous HTTP(S) over one reused libcurl handle, with
// the proxy, certificate and keep-alive choices of the settings, bounded
// waits, and a session cookie held in memory only. The handle is made at the
// first transfer.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "request_fields.h"
#include "settings_table.h"

namespace webclient2 {

// User agent of every request; start-up sets it before any client is made.
extern std::string myua;

// A fresh analytics cookie value.
std::string makeutmcc();

struct Options {
    bool proxy = false;
    std::string proxy_host, proxy_port;
    bool proxy_auth = false;
    std::string proxy_user, proxy_pass;
    bool verify_certificate = true;
    bool keepalive = true;
    std::chrono::milliseconds connect_timeout{15000};
    std::chrono::milliseconds total_timeout{60000};
    // Far above any real reply; stops a broken peer from filling the memory.
    std::size_t max_reply_bytes = std::size_t{256} << 20;
};

class WebClient {
public:
    explicit WebClient(Options options);
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // The reply body, or empty text on any failure (then err() says why). A
    // reply counts as failed when the status is 300 or more (redirects aside),
    // when the body is empty, over max_reply_bytes, not UTF-8 or not a
    // well-formed XML document, and when the connection ends before the whole
    // reply. A request is sent once: never again on a new connection, and a
    // POST never across a redirect. A GET follows redirects only to the same
    // scheme, host and port.
    std::string getpage(const std::string& address, const tenvik1::RequestFields& fields = {});
    std::string postpage(const std::string& address, const tenvik1::RequestFields& fields);
    // The same with a total timeout of its own for this one request (for a
    // request that must not hold the user up); the connect timeout is capped
    // to it too. The next request has the options' timeouts again.
    std::string getpage(const std::string& address, const tenvik1::RequestFields& fields,
                        std::chrono::milliseconds timeout);

    // One line a user can act on; empty after a success. Never holds a
    // password.
    const std::string& err() const { return err_; }
    // HTTP status of the last reply; 0 when none arrived.
    long status() const { return status_; }
    const Options& options() const { return options_; }
    // Drops the session cookie (and any other cookie), as after a logout.
    void forget_session();

    // Called repeatedly while a transfer runs (the windows use it to repaint).
    // It must not start another request on this client.
    void set_progress_hook(std::function<void()> hook) { progress_hook_ = std::move(hook); }

private:
    struct Impl;
    std::string perform(const std::string& address, const std::string* post_body,
                        std::chrono::milliseconds connect_timeout, std::chrono::milliseconds total_timeout);
    std::unique_ptr<Impl> impl_;
    Options options_;
    std::string err_;
    long status_ = 0;
    std::function<void()> progress_hook_;
};

Options options_from_settings(const tenvik1::SettingsTable& settings);
// makewc: a web client that follows the settings.
std::shared_ptr<WebClient> makewc(const tenvik1::SettingsTable& settings);

// Loads and sets libcurl up now rather than at the first transfer, for a
// process that starts threads of its own (a service in the same process).
void global_init();

}  // namespace webclient2
