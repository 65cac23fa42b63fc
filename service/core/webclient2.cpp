#include "webclient2.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string_view>

#include "curl_library.h"
#include "text_format.h"
#include "translate.h"

namespace webclient2 {

std::string myua = "Pandrel";

namespace {

// Redirects to the same service that a GET follows before giving up.
constexpr int MAX_REDIRECTS = 5;
// A kept-alive connection idle for longer may be closing at the server just
// as a request goes out on it, and such a request is not sent again: past a
// few seconds a new connection is safer than the saved handshake.
constexpr long REUSE_IDLE_SECONDS = 4;

std::string seconds_text(std::chrono::milliseconds ms) {
    using tenvik1::substitute;
    auto count = ms.count();
    if (count % 1000 == 0) {
        auto s = count / 1000;
        return substitute(tenvik1::tr_plural("%s second", "%s seconds", static_cast<std::uint64_t>(s)),
                          {std::to_string(s)});
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(count) / 1000.0);
    // TRANSLATORS: a time with one decimal, mostly below one: "0.7 seconds"; %s is the number.
    return substitute(tenvik1::tr("%s seconds"), {buf});
}

std::string_view reason_phrase(long code) {
    switch (code) {
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 407: return "Proxy Authentication Required";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 413: return "Payload Too Large";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return {};
    }
}

// The `message` of the service's `error` element, when the body has one.
std::string service_error_message(const std::string& body) {
    if (body.empty()) return {};
    pugi::xml_document doc;
    if (!doc.load_buffer(body.data(), body.size())) return {};
    auto error = doc.find_node([](const pugi::xml_node& n) { return std::strcmp(n.name(), "error") == 0; });
    std::string message = error.attribute("message").value();
    // One line: a multi-line text would break the status bar.
    for (char& c : message)
        if (c == '\n' || c == '\r') c = ' ';
    return message;
}

// Why a reply body cannot be used; empty when it can. Replies are UTF-8
// (pugixml takes any bytes, so the check is done here).
std::string body_problem(const std::string& body) {
    using tenvik1::tr;
    if (body.empty()) return tr("The service sent an empty reply");
    if (!tenvik1::valid_utf8(body)) return tr("The service sent a reply that is not valid UTF-8");
    pugi::xml_document doc;
    auto result =
        doc.load_buffer(body.data(), body.size(), pugi::parse_minimal | pugi::parse_declaration, pugi::encoding_utf8);
    if (!result || !doc.document_element()) return tr("The service sent a reply that is not a valid XML document");
    // Read as UTF-8 further on whatever it says, so a reply that declares
    // another encoding would be misread.
    auto declared = doc.child("xml").attribute("encoding");
    if (declared && strcasecmp(declared.value(), "utf-8") != 0 && strcasecmp(declared.value(), "utf8") != 0)
        return tr("The service sent a reply in an encoding other than UTF-8");
    return {};
}

struct UrlParts {
    std::string scheme, host, port;
};

bool same_origin(const UrlParts& a, const UrlParts& b) {
    return !a.host.empty() && strcasecmp(a.scheme.c_str(), b.scheme.c_str()) == 0 &&
           strcasecmp(a.host.c_str(), b.host.c_str()) == 0 && a.port == b.port;
}

UrlParts url_parts(const CurlLibrary& curl, const std::string& url) {
    UrlParts parts;
    CURLU* u = curl.url();
    if (!u) return parts;
    if (curl.url_set(u, CURLUPART_URL, url.c_str(), CURLU_GUESS_SCHEME) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        char* port = nullptr;
        if (curl.url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK) parts.scheme = scheme;
        if (curl.url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK) parts.host = host;
        if (curl.url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) parts.port = port;
        curl.free(scheme);
        curl.free(host);
        curl.free(port);
    }
    curl.url_cleanup(u);
    return parts;
}

std::string proxy_url(const Options& o) {
    std::string host = o.proxy_host;
    bool has_scheme = host.find("://") != std::string::npos;
    // An IPv6 literal needs brackets before a port can follow.
    if (!has_scheme && host.find(':') != std::string::npos && host.front() != '[') host = "[" + host + "]";
    std::string url = has_scheme ? host : "http://" + host;
    if (!o.proxy_port.empty()) url += ":" + o.proxy_port;
    return url;
}

std::string proxy_refused_text(long code, bool sent_credentials) {
    // The status stays as HTTP has it, "407 Proxy Authentication Required".
    std::string status = std::to_string(code);
    if (auto reason = reason_phrase(code); !reason.empty()) status += " " + std::string(reason);
    return tenvik1::substitute(
        sent_credentials
            // TRANSLATORS: %s is an HTTP status, "407 Proxy Authentication Required".
            ? tenvik1::tr("HTTP %s from the proxy: it refused the proxy user name or password")
            // TRANSLATORS: %s is an HTTP status, "407 Proxy Authentication Required".
            : tenvik1::tr("HTTP %s from the proxy: it asks for a proxy user name and password"),
        {status});
}

}  // namespace

struct WebClient::Impl {
    const CurlLibrary* lib = nullptr;
    CURL* curl = nullptr;
    std::string user_agent;  // myua when the client was made
    // The transfer runs through a multi handle so that the progress hook is
    // called every few milliseconds while waiting; the easy interface calls
    // it only about once a second, too seldom for a window to repaint.
    CURLM* multi = nullptr;
    curl_slist* headers = nullptr;
    char errbuf[CURL_ERROR_SIZE] = {};
    std::string body;
    bool too_large = false;
    // Requests that libcurl set out to send in this transfer.
    int requests_started = 0;
    bool resend_refused = false;
    std::string status_line;
    WebClient* owner = nullptr;

    static size_t on_body(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Impl*>(user);
        size_t n = size * count;
        if (n > self->owner->options_.max_reply_bytes - self->body.size()) {
            self->too_large = true;
            return 0;
        }
        self->body.append(data, n);
        return n;
    }

    static size_t on_header(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Impl*>(user);
        size_t n = size * count;
        std::string_view line(data, n);
        if (line.starts_with("HTTP/")) {
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
            self->status_line = std::string(line);
        } else if (line.size() > 15 && strncasecmp(line.data(), "Content-Length:", 15) == 0) {
            // One allocation for a large reply instead of a run of regrowths.
            auto length = std::strtoull(std::string(line.substr(15)).c_str(), nullptr, 10);
            if (length > 0 && length <= self->owner->options_.max_reply_bytes) self->body.reserve(length);
        }
        return n;
    }

    // Called before each request goes out. When a reused connection ends
    // before any byte of the reply, libcurl sends the request again on a new
    // one; the service may have carried out the first already, so the
    // transfer fails instead.
    static int on_prerequest(void* user, char*, char*, int, int) {
        auto* self = static_cast<Impl*>(user);
        if (self->requests_started++ > 0) {
            self->resend_refused = true;
            return CURL_PREREQFUNC_ABORT;
        }
        return CURL_PREREQFUNC_OK;
    }

    static int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        auto* self = static_cast<Impl*>(user);
        if (self->owner->progress_hook_) {
            try {
                self->owner->progress_hook_();
            } catch (...) {
                // A failing repaint must not abort the transfer.
            }
        }
        return 0;
    }

    void call_hook() {
        if (!owner->progress_hook_) return;
        try {
            owner->progress_hook_();
        } catch (...) {
        }
    }

    CURLcode transfer() {
        if (!multi) multi = lib->multi_init();
        if (!multi || lib->multi_add_handle(multi, curl) != CURLM_OK) return lib->easy_perform(curl);
        CURLcode result = CURLE_GOT_NOTHING;
        for (bool done = false; !done;) {
            int running = 0;
            if (lib->multi_perform(multi, &running) != CURLM_OK) {
                result = CURLE_OUT_OF_MEMORY;
                break;
            }
            int queued = 0;
            while (CURLMsg* message = lib->multi_info_read(multi, &queued)) {
                if (message->msg == CURLMSG_DONE && message->easy_handle == curl) {
                    result = message->data.result;
                    done = true;
                }
            }
            if (done || running == 0) break;
            lib->multi_poll(multi, nullptr, 0, 20, nullptr);
            call_hook();
        }
        lib->multi_remove_handle(multi, curl);
        return result;
    }

    // The handle with the client's options, made at the first transfer so
    // that a client that never sends anything never loads libcurl.
    CURL* handle(const Options& o);

    // "Not Found" out of "HTTP/1.1 404 Not Found"; empty for HTTP/2.
    std::string reason_from_status_line() const {
        auto first = status_line.find(' ');
        if (first == std::string::npos) return {};
        auto second = status_line.find(' ', first + 1);
        if (second == std::string::npos) return {};
        return status_line.substr(second + 1);
    }

    // The line for a transfer that ended in `rc` (not CURLE_OK).
    std::string transfer_failure(CURLcode rc, long code, const Options& o, const std::string& url,
                                 std::chrono::milliseconds connect_timeout,
                                 std::chrono::milliseconds total_timeout) const;
    // The line for a reply with a status of 300 or more that is not followed.
    std::string status_failure(long code, const std::string& body, const Options& o) const;
};

std::string WebClient::Impl::transfer_failure(CURLcode rc, long code, const Options& o, const std::string& url,
                                              std::chrono::milliseconds connect_timeout,
                                              std::chrono::milliseconds total_timeout) const {
    long connect_code = 0;
    lib->easy_getinfo(curl, CURLINFO_HTTP_CONNECTCODE, &connect_code);
    long os_errno = 0;
    lib->easy_getinfo(curl, CURLINFO_OS_ERRNO, &os_errno);
    // A reused connection reports no connect time but does reach the point
    // where the request goes out.
    curl_off_t connect_time = 0, pretransfer_time = 0;
    lib->easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connect_time);
    lib->easy_getinfo(curl, CURLINFO_PRETRANSFER_TIME_T, &pretransfer_time);
    const bool connected = connect_time > 0 || pretransfer_time > 0;

    auto target = o.proxy ? url_parts(*lib, proxy_url(o)) : url_parts(*lib, url);
    using tenvik1::substitute, tenvik1::tr;
    // TRANSLATORS: in "Could not connect to %s: %s"; a host name and a port number.
    std::string where = substitute(o.proxy ? tr("the proxy %s port %s")
                                           // TRANSLATORS: in "Could not connect to %s: %s"; a host name and a port number.
                                           : tr("%s port %s"),
                                   {target.host, target.port});
    // TRANSLATORS: the first %s is where ("example.com port 80"), the second the reason.
    const std::string could_not_connect = tr("Could not connect to %s: %s");

    if (connect_code == 401 || connect_code == 407) return proxy_refused_text(connect_code, o.proxy_auth);
    // A proxy that refuses a POST answers and resets the connection while the
    // body is still coming: the status is all there is.
    if (o.proxy && (code == 401 || code == 407)) return proxy_refused_text(code, o.proxy_auth);
    if (connect_code >= 400)
        // TRANSLATORS: %s is an HTTP status code, "403".
        return substitute(tr("HTTP %s from the proxy: it refused the connection"), {std::to_string(connect_code)});
    switch (rc) {
    case CURLE_COULDNT_CONNECT:
        return substitute(could_not_connect,
                          {where, os_errno ? std::string(std::strerror(static_cast<int>(os_errno))) : std::string(errbuf)});
    case CURLE_OPERATION_TIMEDOUT:
    {
        // TRANSLATORS: %s is a time, "60 seconds".
        const std::string timed_out = tr("Timed out after %s");
        return connected ? substitute(timed_out, {seconds_text(total_timeout)})
                         : substitute(could_not_connect, {where, substitute(timed_out, {seconds_text(connect_timeout)})});
    }
    // TRANSLATORS: %s is a host name.
    case CURLE_COULDNT_RESOLVE_HOST: return substitute(tr("Could not resolve host: %s"), {target.host});
    // TRANSLATORS: %s is a host name.
    case CURLE_COULDNT_RESOLVE_PROXY: return substitute(tr("Could not resolve the proxy host: %s"), {target.host});
    case CURLE_GOT_NOTHING: return tr("The service closed the connection without a reply");
    case CURLE_PARTIAL_FILE: return tr("The connection was closed before the whole reply arrived");
    case CURLE_FILESIZE_EXCEEDED: return tr("The reply is too large");
    default: break;
    }
    if (rc == CURLE_WRITE_ERROR && too_large) return tr("The reply is too large");
    if (rc == CURLE_ABORTED_BY_CALLBACK && resend_refused) return tr("The service closed the connection without a reply");
    if (errbuf[0]) return errbuf;
    return lib->easy_strerror(rc);
}

std::string WebClient::Impl::status_failure(long code, const std::string& body, const Options& o) const {
    std::string message = service_error_message(body);
    if (o.proxy && (code == 407 || (code == 401 && message.empty()))) return proxy_refused_text(code, o.proxy_auth);
    if (!message.empty()) return "HTTP " + std::to_string(code) + ": " + message;
    std::string reason = reason_from_status_line();
    if (reason.empty()) reason = std::string(reason_phrase(code));
    return "HTTP " + std::to_string(code) + (reason.empty() ? "" : " " + reason);
}

void global_init() { curl_library(); }

CURL* WebClient::Impl::handle(const Options& o) {
    if (curl) return curl;
    lib = curl_library();
    CURL* c = lib ? lib->easy_init() : nullptr;
    if (!c) return nullptr;
    curl = c;

    lib->easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    lib->easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    lib->easy_setopt(c, CURLOPT_WRITEFUNCTION, &Impl::on_body);
    lib->easy_setopt(c, CURLOPT_WRITEDATA, this);
    lib->easy_setopt(c, CURLOPT_HEADERFUNCTION, &Impl::on_header);
    lib->easy_setopt(c, CURLOPT_HEADERDATA, this);
    lib->easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    lib->easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Impl::on_progress);
    lib->easy_setopt(c, CURLOPT_XFERINFODATA, this);
    lib->easy_setopt(c, CURLOPT_PREREQFUNCTION, &Impl::on_prerequest);
    lib->easy_setopt(c, CURLOPT_PREREQDATA, this);
    // Refuses at once a reply whose announced length is over the cap.
    lib->easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.max_reply_bytes));

    lib->easy_setopt(c, CURLOPT_USERAGENT, user_agent.c_str());
    // The session cookie lives in this handle only: the engine is on, no jar.
    lib->easy_setopt(c, CURLOPT_COOKIEFILE, "");
    lib->easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed by perform(), which can tell the origins apart.
    lib->easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);

    long verify = o.verify_certificate ? 1L : 0L;
    lib->easy_setopt(c, CURLOPT_SSL_VERIFYPEER, verify);
    lib->easy_setopt(c, CURLOPT_SSL_VERIFYHOST, o.verify_certificate ? 2L : 0L);
    lib->easy_setopt(c, CURLOPT_PROXY_SSL_VERIFYPEER, verify);
    lib->easy_setopt(c, CURLOPT_PROXY_SSL_VERIFYHOST, o.verify_certificate ? 2L : 0L);

    // Set both explicitly so that http_proxy / NO_PROXY in the environment
    // cannot override the user's choice.
    if (o.proxy) {
        lib->easy_setopt(c, CURLOPT_PROXY, proxy_url(o).c_str());
        lib->easy_setopt(c, CURLOPT_NOPROXY, "");
        if (o.proxy_auth) {
            lib->easy_setopt(c, CURLOPT_PROXYUSERNAME, o.proxy_user.c_str());
            lib->easy_setopt(c, CURLOPT_PROXYPASSWORD, o.proxy_pass.c_str());
            // Sent at once: some proxies answer a bare request with 401, not
            // the 407 challenge that negotiation needs.
            lib->easy_setopt(c, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
        }
    } else {
        lib->easy_setopt(c, CURLOPT_PROXY, "");
        lib->easy_setopt(c, CURLOPT_NOPROXY, "*");
    }

    // Large bodies go at once instead of waiting for "100 Continue".
    headers = lib->slist_append(headers, "Expect:");
    if (o.keepalive) {
        lib->easy_setopt(c, CURLOPT_TCP_KEEPALIVE, 1L);
        lib->easy_setopt(c, CURLOPT_MAXAGE_CONN, REUSE_IDLE_SECONDS);
    } else {
        headers = lib->slist_append(headers, "Connection: close");
    }
    lib->easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    return c;
}

WebClient::WebClient(Options options) : impl_(std::make_unique<Impl>()), options_(std::move(options)) {
    impl_->owner = this;
    impl_->user_agent = myua;
}

WebClient::~WebClient() {
    if (!impl_->lib) return;
    if (impl_->multi) impl_->lib->multi_cleanup(impl_->multi);
    if (impl_->curl) impl_->lib->easy_cleanup(impl_->curl);
    impl_->lib->slist_free_all(impl_->headers);
}

void WebClient::forget_session() {
    if (impl_->curl) impl_->lib->easy_setopt(impl_->curl, CURLOPT_COOKIELIST, "ALL");
}

namespace {

std::string with_query(const std::string& address, const tenvik1::RequestFields& fields) {
    std::string url = address;
    if (!fields.empty()) {
        url += address.find('?') == std::string::npos ? '?' : '&';
        url += fields.encode();
    }
    return url;
}

}  // namespace

std::string WebClient::getpage(const std::string& address, const tenvik1::RequestFields& fields) {
    return perform(with_query(address, fields), nullptr, options_.connect_timeout, options_.total_timeout);
}

std::string WebClient::getpage(const std::string& address, const tenvik1::RequestFields& fields,
                               std::chrono::milliseconds timeout) {
    // libcurl reads 0 as "no limit"; the shortest wait it can keep is 1 ms.
    timeout = std::max(timeout, std::chrono::milliseconds(1));
    return perform(with_query(address, fields), nullptr, std::min(options_.connect_timeout, timeout), timeout);
}

std::string WebClient::postpage(const std::string& address, const tenvik1::RequestFields& fields) {
    std::string body = fields.encode();
    return perform(address, &body, options_.connect_timeout, options_.total_timeout);
}

std::string WebClient::perform(const std::string& address, const std::string* post_body,
                               std::chrono::milliseconds connect_timeout, std::chrono::milliseconds total_timeout) {
    err_.clear();
    status_ = 0;
    if (options_.proxy && options_.proxy_host.empty()) {
        err_ = tenvik1::tr("The proxy is switched on but no proxy host is set");
        return {};
    }
    CURL* c = impl_->handle(options_);
    if (!c) {
        const std::string& reason = curl_load_error();
        err_ = tenvik1::tr("The web client could not be started") + (reason.empty() ? std::string() : ": " + reason);
        return {};
    }
    const CurlLibrary& curl = *impl_->lib;
    const auto deadline = std::chrono::steady_clock::now() + total_timeout;
    std::string url = address;
    for (int redirects = 0;; ++redirects) {
        impl_->body.clear();
        impl_->too_large = false;
        impl_->requests_started = 0;
        impl_->resend_refused = false;
        impl_->status_line.clear();
        impl_->errbuf[0] = '\0';

        // Redirects share the request's time.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        left = std::max(left, std::chrono::milliseconds(1));
        curl.easy_setopt(c, CURLOPT_URL, url.c_str());
        // A proxy that forwards plain http may close the connection after each
        // reply without saying so (tinyproxy does), and a request that follows
        // at once would go out on it as it closes and be lost. A tunnel to an
        // https service is the service's own connection and is kept.
        const bool own_connection =
            !options_.keepalive || (options_.proxy && strcasecmp(url_parts(curl, url).scheme.c_str(), "http") == 0);
        curl.easy_setopt(c, CURLOPT_FRESH_CONNECT, own_connection ? 1L : 0L);
        curl.easy_setopt(c, CURLOPT_FORBID_REUSE, own_connection ? 1L : 0L);
        curl.easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::min(connect_timeout, left).count()));
        curl.easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
        if (post_body) {
            curl.easy_setopt(c, CURLOPT_POST, 1L);
            curl.easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(post_body->size()));
            curl.easy_setopt(c, CURLOPT_POSTFIELDS, post_body->c_str());
        } else {
            curl.easy_setopt(c, CURLOPT_HTTPGET, 1L);
        }

        CURLcode rc = impl_->transfer();
        long code = 0;
        curl.easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
        status_ = code;
        std::string body = std::move(impl_->body);
        impl_->body.clear();
        if (post_body) curl.easy_setopt(c, CURLOPT_POSTFIELDS, nullptr);

        if (rc != CURLE_OK) {
            err_ = impl_->transfer_failure(rc, code, options_, url, connect_timeout, total_timeout);
            return {};
        }
        const std::string status = "HTTP " + std::to_string(code);
        char* location = nullptr;
        if (code >= 300 && code < 400 && curl.easy_getinfo(c, CURLINFO_REDIRECT_URL, &location) == CURLE_OK &&
            location && *location) {
            // Neither a body nor the session goes anywhere the user did not
            // choose: a POST may have been carried out already, and another
            // host (or plain http) must not see the password.
            using tenvik1::substitute, tenvik1::tr;
            if (post_body) {
                // TRANSLATORS: %s is an HTTP status, "HTTP 302".
                err_ = substitute(tr("%s: the service redirected a request that sends data; it was not sent again"),
                                  {status});
                return {};
            }
            const std::string target = location;
            const UrlParts from = url_parts(curl, url), to = url_parts(curl, target);
            if (!same_origin(from, to)) {
                const std::string origin = to.scheme + "://" + to.host + ":" + to.port;
                const bool insecure =
                    strcasecmp(from.scheme.c_str(), "https") == 0 && strcasecmp(to.scheme.c_str(), "https") != 0;
                err_ = substitute(insecure
                                      // TRANSLATORS: an HTTP status ("HTTP 302"), then an address.
                                      ? tr("%s: the service redirected to an address that is not secure (%s); not followed")
                                      // TRANSLATORS: an HTTP status ("HTTP 302"), then an address.
                                      : tr("%s: the service redirected to another server (%s); not followed"),
                                  {status, origin});
                return {};
            }
            if (redirects == MAX_REDIRECTS) {
                // TRANSLATORS: %s is an HTTP status, "HTTP 302".
                err_ = substitute(tr("%s: too many redirects"), {status});
                return {};
            }
            url = target;
            continue;
        }
        if (code >= 300) {
            err_ = impl_->status_failure(code, body, options_);
            return {};
        }
        if (auto problem = body_problem(body); !problem.empty()) {
            err_ = std::move(problem);
            return {};
        }
        return body;
    }
}

Options options_from_settings(const tenvik1::SettingsTable& settings) {
    auto trimmed = [](std::string text) {
        auto first = text.find_first_not_of(" \t");
        if (first == std::string::npos) return std::string();
        return text.substr(first, text.find_last_not_of(" \t") - first + 1);
    };
    Options o;
    o.proxy = settings.flag("proxy");
    o.proxy_host = trimmed(settings.get("proxy_host"));
    o.proxy_port = trimmed(settings.get("proxy_port"));
    o.proxy_auth = settings.flag("proxy_auth");
    o.proxy_user = settings.get("proxy_user");
    o.proxy_pass = settings.get("proxy_pass");
    // A damaged `cert` keeps the check, as its default has it on.
    o.verify_certificate = settings.flag("cert");
    o.keepalive = settings.flag("keepalive");
    return o;
}

std::shared_ptr<WebClient> makewc(const tenvik1::SettingsTable& settings) {
    return std::make_shared<WebClient>(options_from_settings(settings));
}

}  // namespace webclient2
