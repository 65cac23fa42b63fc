#include "webclient2.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string_view>

#include "curl_library.h"

namespace webclient2 {

std::string myua = "Pandrel";

namespace {

// Far above any real reply; stops a broken peer from filling the memory.
constexpr std::size_t MAX_REPLY_BYTES = 256u << 20;

std::string seconds_text(std::chrono::milliseconds ms) {
    auto count = ms.count();
    if (count % 1000 == 0) {
        auto s = count / 1000;
        return std::to_string(s) + (s == 1 ? " second" : " seconds");
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f seconds", static_cast<double>(count) / 1000.0);
    return buf;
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

bool is_xml_document(const std::string& body) {
    pugi::xml_document doc;
    auto result = doc.load_buffer(body.data(), body.size(), pugi::parse_minimal);
    return result && doc.document_element();
}

struct UrlParts {
    std::string host, port;
};

UrlParts url_parts(const CurlLibrary& curl, const std::string& url) {
    UrlParts parts;
    CURLU* u = curl.url();
    if (!u) return parts;
    if (curl.url_set(u, CURLUPART_URL, url.c_str(), CURLU_GUESS_SCHEME) == CURLUE_OK) {
        char* host = nullptr;
        char* port = nullptr;
        if (curl.url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK) parts.host = host;
        if (curl.url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) parts.port = port;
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
    std::string text = "HTTP " + std::to_string(code);
    if (auto reason = reason_phrase(code); !reason.empty()) text += " " + std::string(reason);
    text += sent_credentials ? " from the proxy: it refused the proxy user name or password"
                             : " from the proxy: it asks for a proxy user name and password";
    return text;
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
    std::string status_line;
    WebClient* owner = nullptr;

    static size_t on_body(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Impl*>(user);
        size_t n = size * count;
        if (self->body.size() + n > MAX_REPLY_BYTES) {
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
            if (length > 0 && length <= MAX_REPLY_BYTES) self->body.reserve(length);
        }
        return n;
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
};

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

    lib->easy_setopt(c, CURLOPT_USERAGENT, user_agent.c_str());
    // The session cookie lives in this handle only: the engine is on, no jar.
    lib->easy_setopt(c, CURLOPT_COOKIEFILE, "");
    lib->easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    lib->easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    lib->easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    lib->easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    // A moved service keeps receiving the POST, not a bodiless GET.
    lib->easy_setopt(c, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));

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
    } else {
        lib->easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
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

std::string WebClient::perform(const std::string& url, const std::string* post_body,
                               std::chrono::milliseconds connect_timeout, std::chrono::milliseconds total_timeout) {
    err_.clear();
    status_ = 0;
    if (options_.proxy && options_.proxy_host.empty()) {
        err_ = "The proxy is switched on but no proxy host is set";
        return {};
    }
    CURL* c = impl_->handle(options_);
    if (!c) {
        const std::string& reason = curl_load_error();
        err_ = "The web client could not be started" + (reason.empty() ? std::string() : ": " + reason);
        return {};
    }
    const CurlLibrary& curl = *impl_->lib;
    impl_->body.clear();
    impl_->too_large = false;
    impl_->status_line.clear();
    impl_->errbuf[0] = '\0';

    curl.easy_setopt(c, CURLOPT_URL, url.c_str());
    curl.easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connect_timeout.count()));
    curl.easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(total_timeout.count()));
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
        long connect_code = 0;
        curl.easy_getinfo(c, CURLINFO_HTTP_CONNECTCODE, &connect_code);
        long os_errno = 0;
        curl.easy_getinfo(c, CURLINFO_OS_ERRNO, &os_errno);
        // A reused connection reports no connect time but does reach the
        // point where the request goes out.
        curl_off_t connect_time = 0, pretransfer_time = 0;
        curl.easy_getinfo(c, CURLINFO_CONNECT_TIME_T, &connect_time);
        curl.easy_getinfo(c, CURLINFO_PRETRANSFER_TIME_T, &pretransfer_time);
        const bool connected = connect_time > 0 || pretransfer_time > 0;

        auto target = options_.proxy ? url_parts(curl, proxy_url(options_)) : url_parts(curl, url);
        std::string where = (options_.proxy ? "the proxy " : "") + target.host + " port " + target.port;

        if (connect_code == 401 || connect_code == 407) {
            err_ = proxy_refused_text(connect_code, options_.proxy_auth);
        } else if (options_.proxy && (code == 401 || code == 407)) {
            // A proxy that refuses a POST answers and resets the connection
            // while the body is still coming: the status is all there is.
            err_ = proxy_refused_text(code, options_.proxy_auth);
        } else if (connect_code >= 400) {
            err_ = "HTTP " + std::to_string(connect_code) + " from the proxy: it refused the connection";
        } else if (rc == CURLE_COULDNT_CONNECT) {
            err_ = "Could not connect to " + where + ": " +
                   (os_errno ? std::string(std::strerror(static_cast<int>(os_errno))) : std::string(impl_->errbuf));
        } else if (rc == CURLE_OPERATION_TIMEDOUT) {
            err_ = connected ? "Timed out after " + seconds_text(total_timeout)
                             : "Could not connect to " + where + ": Timed out after " + seconds_text(connect_timeout);
        } else if (rc == CURLE_COULDNT_RESOLVE_HOST || rc == CURLE_COULDNT_RESOLVE_PROXY) {
            err_ = std::string(rc == CURLE_COULDNT_RESOLVE_PROXY ? "Could not resolve the proxy host: "
                                                                 : "Could not resolve host: ") +
                   target.host;
        } else if (rc == CURLE_GOT_NOTHING) {
            err_ = "The service closed the connection without a reply";
        } else if (rc == CURLE_PARTIAL_FILE) {
            err_ = "The connection was closed before the whole reply arrived";
        } else if (rc == CURLE_WRITE_ERROR && impl_->too_large) {
            err_ = "The reply is too large";
        } else if (impl_->errbuf[0]) {
            err_ = impl_->errbuf;
        } else {
            err_ = curl.easy_strerror(rc);
        }
        return {};
    }

    if (code >= 400) {
        std::string message = service_error_message(body);
        if (options_.proxy && (code == 407 || (code == 401 && message.empty()))) {
            err_ = proxy_refused_text(code, options_.proxy_auth);
        } else if (!message.empty()) {
            err_ = "HTTP " + std::to_string(code) + ": " + message;
        } else {
            std::string reason = impl_->reason_from_status_line();
            if (reason.empty()) reason = std::string(reason_phrase(code));
            err_ = "HTTP " + std::to_string(code) + (reason.empty() ? "" : " " + reason);
        }
        return {};
    }
    if (body.empty()) {
        err_ = "The service sent an empty reply";
        return {};
    }
    if (!is_xml_document(body)) {
        err_ = "The service sent a reply that is not a valid XML document";
        return {};
    }
    return body;
}

Options options_from_settings(const tenvik1::SettingsTable& settings) {
    auto trimmed = [](std::string text) {
        auto first = text.find_first_not_of(" \t");
        if (first == std::string::npos) return std::string();
        return text.substr(first, text.find_last_not_of(" \t") - first + 1);
    };
    Options o;
    o.proxy = settings.get("proxy") == "1";
    o.proxy_host = trimmed(settings.get("proxy_host"));
    o.proxy_port = trimmed(settings.get("proxy_port"));
    o.proxy_auth = settings.get("proxy_auth") == "1";
    o.proxy_user = settings.get("proxy_user");
    o.proxy_pass = settings.get("proxy_pass");
    // Only an explicit "0" turns the check off; a damaged value keeps it.
    o.verify_certificate = settings.get("cert") != "0";
    o.keepalive = settings.get("keepalive") == "1";
    return o;
}

std::shared_ptr<WebClient> makewc(const tenvik1::SettingsTable& settings) {
    return std::make_shared<WebClient>(options_from_settings(settings));
}

}  // namespace webclient2
