#include "sandbox_service.h"

#include <httplib.h>

#ifdef __linux__
#include <netinet/in.h>
#include <sys/socket.h>
#endif

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "bounded_server.h"
#include "request_log.h"

namespace pandrel::sandbox {

namespace {

// The largest requests of the protocol are an `update` that deletes a long
// list (some 65 bytes an item: 100,000 items in 6.5 MB) and a `groupupdate`
// of every group; 16 MiB leaves room for either.
constexpr std::size_t MAX_BODY_BYTES = 16u << 20;
// Of a refused body: enough for the log's prefix of fields even when every
// byte of them came percent-encoded.
constexpr std::size_t REFUSED_BODY_KEPT = 3 * LOGGED_FIELD_BYTES + 1024;
// Enough that slow or stalled clients (up to the request time limit) leave
// workers for the others, whatever the machine.
constexpr std::size_t WORKERS = 32;
constexpr const char* XML_TYPE = "text/xml; charset=utf-8";
// A stall outlasts any client timeout, yet ends by itself eventually.
constexpr auto STALL_LIMIT = std::chrono::minutes(10);
constexpr std::size_t HUGE_REPLY_BYTES = std::size_t{50} << 20;

// Item after item without the closing tags, built once and shared by every
// service of the process; sent in slices, never copied.
const std::string& huge_reply_body() {
    // A local static is initialised once even when several workers arrive together; the others
    // wait until it is built.
    static const std::string body = [] {
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tenvik><items>";
        text.reserve(HUGE_REPLY_BYTES);
        const std::string item = "<item id=\"9\" ebayid=\"119999999999\" title=\"A reply that goes on\"/>\n";
        while (text.size() + item.size() <= HUGE_REPLY_BYTES) text += item;
        // One more item would overshoot, so blanks fill the rest and the body is exactly
        // HUGE_REPLY_BYTES long.
        text.append(HUGE_REPLY_BYTES - text.size(), ' ');
        return text;
    }();
    return body;
}

// Splits at each ";" and then at the first "=", so "a=1; b=x=y" gives a the value "1" and b the
// value "x=y". Parts without "=" or without a name are skipped, and of a repeated name the first
// value stays.
std::map<std::string, std::string> parse_cookies(const std::string& header) {
    std::map<std::string, std::string> cookies;
    std::string_view rest(header);
    while (!rest.empty()) {
        auto semi = rest.find(';');
        std::string_view part = rest.substr(0, semi);
        rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
        while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
        auto eq = part.find('=');
        if (eq == std::string_view::npos || eq == 0) continue;
        cookies.emplace(std::string(part.substr(0, eq)), std::string(part.substr(eq + 1)));
    }
    return cookies;
}

// Title and text go in unescaped, so callers must pass text that is valid as markup; the pages set
// up in start() are fixed strings.
std::string html_page(std::string_view title, std::string_view text) {
    std::string out = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>";
    out += title;
    out += "</title></head><body><h1>";
    out += title;
    out += "</h1><p>";
    out += text;
    out += "</p></body></html>\n";
    return out;
}

// Shuts down (without closing: the server still owns them) the connections
// accepted on `port` of 127.0.0.1, or only the one from `peer_port`. A worker
// waiting for the next request on a kept-alive connection only looks at the
// server's state once its keep-alive time is over, so idle clients would hold
// stop() up that long.
void shut_accepted_connections(int port, int peer_port = 0) {
#ifdef __linux__
    // The numbers are gathered before any is tested, because the listing itself holds a descriptor
    // open, which is closed again by the time the second loop runs.
    std::vector<int> fds;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") == std::string::npos) fds.push_back(std::stoi(name));
    }
    for (const int fd : fds) {
        sockaddr_in local{}, peer{};
        socklen_t local_size = sizeof local, peer_size = sizeof peer;
        // getsockname fails on files and pipes, which skips them. The port has to be the local
        // one: if the client lives in this same process, its end of the connection has our port as
        // the peer's and is left alone.
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &local_size) != 0 || local.sin_family != AF_INET ||
            ntohs(local.sin_port) != port || local.sin_addr.s_addr != htonl(INADDR_LOOPBACK))
            continue;
        // A socket with a peer on our port is one the server accepted.
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peer_size) != 0) continue;
        if (peer_port != 0 && ntohs(peer.sin_port) != peer_port) continue;
        ::shutdown(fd, SHUT_RDWR);
    }
#else
    (void)port;
    (void)peer_port;
#endif
}

// One misbehaviour waiting for a request; serve() removes it when it is used. The delay matters
// only to Fault::delay.
struct PendingFault {
    Fault fault;
    std::chrono::milliseconds delay;
    std::string operation;  // empty: any request
};

}  // namespace

std::vector<std::string> LoggedRequest::names() const {
    std::vector<std::string> out;
    for (const auto& [n, v] : fields) out.push_back(n);
    return out;
}

// The server, its listening thread and all that the workers share. Of the configuration only the
// clock changes after construction, and that under the mutex, so the other settings are read
// without it.
struct SandboxService::Impl {
    Config config;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;

    mutable std::mutex mutex;  // guards everything below
    ServiceState state;
    std::deque<PendingFault> faults;
    RequestLog log;
    std::chrono::seconds offset{0};
    std::string redirect_target;
    bool stopping = false;
    std::condition_variable wake;  // ends stalls and delays on stop()

    // config is declared before state, so it is already filled when state takes its seed from it.
    explicit Impl(Config c) : config(std::move(c)), state(config.seed) {
        for (const auto& [user, pass] : config.accounts) state.add_account(user, pass);
    }

    // The caller must hold the mutex, since the clock and the offset can be replaced while
    // requests run. A custom clock is called under that lock, so one that calls a locking method
    // of the service would deadlock. The offset is added to a custom clock as well.
    std::int64_t now_locked() const {
        std::int64_t base = config.clock ? config.clock()
                                         : std::chrono::duration_cast<std::chrono::seconds>(
                                               std::chrono::system_clock::now().time_since_epoch())
                                               .count();
        return base + offset.count();
    }

    // Waits up to `d`; false when the service is stopping.
    bool wait_for(std::chrono::milliseconds d) {
        // The mutex is free during the wait, so other requests go on. The condition is tested
        // before waiting too: once stopping is set, the call returns false at once.
        std::unique_lock lock(mutex);
        return !wake.wait_for(lock, d, [&] { return stopping; });
    }

    // The call that `req` makes, with the given fields.
    static Call call_of(const httplib::Request& req, FieldList fields) {
        Call call;
        call.method = req.method;
        // The route's pattern captures the last part of the path, so "/client/update" gives
        // "update".
        call.operation = req.matches.size() > 1 ? std::string(req.matches[1]) : std::string();
        call.fields = std::move(fields);
        call.remote_ip = req.remote_addr;
        auto cookies = parse_cookies(req.get_header_value("Cookie"));
        if (auto c = cookies.find(std::string(SESSION_COOKIE)); c != cookies.end()) call.session = c->second;
        return call;
    }

    // Needs no mutex: it reads only its arguments and fixed settings. Parsing and copying a large
    // request thus do not hold up the other workers; callers lock just to add the entry.
    LoggedRequest log_entry(const httplib::Request& req, const Call& call) const {
        if (config.log_to_stderr) std::cerr << req.method << ' ' << req.path << std::endl;
        LoggedRequest entry;
        entry.method = req.method;
        entry.path = req.path;
        entry.received = std::chrono::steady_clock::now();
        // Without an operation that is_operation accepts, the entry keeps only method, path and
        // time.
        if (!is_operation(call.operation)) return entry;
        add_logged_fields(entry, call.fields);
        entry.cookies = parse_cookies(req.get_header_value("Cookie"));
        entry.user_agent = req.get_header_value("User-Agent");
        entry.content_type = req.get_header_value("Content-Type");
        entry.headers.assign(req.headers.begin(), req.headers.end());
        return entry;
    }

    // What the service answers `req` whatever its body says (no session, an
    // unknown operation); nothing when the body counts or a fault waits.
    std::optional<Reply> refusal(const httplib::Request& req) {
        // The body has not been read yet at this point, so the call carries no fields.
        const Call call = call_of(req, {});
        std::lock_guard lock(mutex);
        // Even a fault meant for another operation counts. The request then takes the long way
        // through serve(), the one place where faults are matched and used up.
        if (!faults.empty()) return std::nullopt;
        return state.refusal(call);
    }

    // Logs a refused request from what was kept of its body.
    void log_refused(const httplib::Request& req, std::string_view body_start, bool whole) {
        FieldList fields = query_fields(req);
        for (auto& f : parse_form(body_start)) fields.push_back(std::move(f));
        LoggedRequest entry = log_entry(req, call_of(req, std::move(fields)));
        // The kept start may end in the middle of a field, so a body that was not kept whole marks
        // the entry as cut, even if its fields fit the log's budget.
        entry.fields_cut = entry.fields_cut || !whole;
        std::lock_guard lock(mutex);
        log.add(std::move(entry));
    }

    // Works on the raw target, so that parse_form does the decoding and keeps wire order and
    // repeated names.
    static FieldList query_fields(const httplib::Request& req) {
        auto q = req.target.find('?');
        return q == std::string::npos ? FieldList() : parse_form(std::string_view(req.target).substr(q + 1));
    }

    // Answers one request. Query fields come before those of the body, so a lookup of the first
    // value finds the query's when a name is in both.
    void serve(const httplib::Request& req, httplib::Response& res, std::string body) {
        FieldList fields = query_fields(req);
        {
            FieldList from_body = parse_form(body);
            // The swap frees the body's buffer at once, where clear() would keep its capacity.
            // Otherwise the raw text would stay in memory beside its parsed fields, for minutes if
            // a stall follows.
            std::string().swap(body);
            fields.insert(fields.end(), std::make_move_iterator(from_body.begin()),
                          std::make_move_iterator(from_body.end()));
        }
        Call call = call_of(req, std::move(fields));
        LoggedRequest entry = log_entry(req, call);

        std::optional<PendingFault> fault;
        {
            std::lock_guard lock(mutex);
            log.add(std::move(entry));
            // Faults are used in the order they were injected, but one bound to another operation
            // is stepped over and keeps its place. With one for "update" and then one for any
            // request waiting, a "groupupdate" takes the second. Finding and erasing happen under
            // one lock, so two workers cannot take the same fault.
            const auto due = std::find_if(faults.begin(), faults.end(), [&](const PendingFault& f) {
                return f.operation.empty() || f.operation == call.operation;
            });
            if (due != faults.end()) {
                fault = *due;
                faults.erase(due);
            }
        }

        // The mutex is released by now. wait_for() and the redirect lock it themselves, and a
        // stall that held it would block every other request.
        if (fault) {
            switch (fault->fault) {
            case Fault::http_500:
                res.status = 500;
                res.set_content("Internal Server Error\n", "text/plain");
                return;
            case Fault::close_connection:
                // The headers announce 4096 bytes, but the provider fails on its first call, so
                // the client sees the reply break off before any of the body.
                res.set_content_provider(
                    4096, XML_TYPE, [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
                return;
            // The remote port picks this client's connection out of those accepted on the same
            // local port.
            case Fault::close_before_reply:
                // The server's writes check that the peer is still there, so
                // not even the status line goes out after this.
                shut_accepted_connections(req.local_port, req.remote_port);
                return;
            case Fault::stall:
                // Ends early when the service stops; the result does not matter, as the reply is
                // the same either way.
                wait_for(STALL_LIMIT);
                res.status = 503;
                res.set_content(error_reply("Stalled"), XML_TYPE);
                return;
            case Fault::malformed_xml:
                res.set_content("<?xml version=\"1.0\"?>\n<tenvik><items><item id=\"1\" ebayid=\"11", XML_TYPE);
                return;
            case Fault::empty_body:
                res.set_content("", XML_TYPE);
                return;
            case Fault::delay:
                // The one fault that leads on to the normal reply below, once its time is over. If
                // the service stops meanwhile, the handler returns without asking the state.
                if (!wait_for(fault->delay)) return;
                break;
            case Fault::foreign_document:
                res.set_content("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html><head><title>Maintenance</title>"
                                "</head><body><p>Back in a few minutes.</p></body></html>\n",
                                "text/html; charset=utf-8");
                return;
            case Fault::huge_reply: {
                // The provider runs after this function has returned. Holding a reference is still
                // right, because the text is static and outlives every reply.
                const std::string& body = huge_reply_body();
                res.set_content_provider(body.size(), XML_TYPE,
                                         [&body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                             // The library calls again with a higher offset until
                                             // the whole size is sent, so the 50 MiB go out in 50
                                             // writes of 1 MiB.
                                             const std::size_t slice = std::min<std::size_t>(length, 1u << 20);
                                             return sink.write(body.data() + offset, slice);
                                         });
                return;
            }
            case Fault::redirect: {
                std::string target;
                {
                    // Copied under the lock, since set_redirect_target() may replace the string at
                    // any time.
                    std::lock_guard lock(mutex);
                    target = redirect_target;
                }
                const auto query = req.target.find('?');
                // Path and query are appended to the target, so that "/client/update?a=1" keeps
                // both. A target ending in a slash would give a double one.
                res.set_redirect(target + req.path + (query == std::string::npos ? "" : req.target.substr(query)), 302);
                return;
            }
            }
        }

        Reply reply;
        {
            // The state handles one call at a time, with the time read under the same lock, so a
            // change of clock cannot fall between the two. Sending the reply happens outside it.
            std::lock_guard lock(mutex);
            reply = state.handle(call, now_locked());
        }
        respond(res, std::move(reply));
    }

    static void respond(httplib::Response& res, Reply reply) {
        res.status = reply.status;
        if (!reply.set_cookie.empty()) res.set_header("Set-Cookie", reply.set_cookie);
        res.set_header("Cache-Control", "no-store");
        // What set_content does, without copying a reply of megabytes.
        res.body = std::move(reply.body);
        res.set_header("Content-Type", XML_TYPE);
    }
};

SandboxService::SandboxService(Config config) : impl_(std::make_unique<Impl>(std::move(config))) {}

// The listening thread has to be joined first: destroying a std::thread that is still joinable
// ends the program.
SandboxService::~SandboxService() { stop(); }

// Sets up the routes, binds, and returns the port once the server accepts connections; port 0 lets
// the system choose one. A start after stop() builds a new server but keeps the state, the pending
// faults and the log.
int SandboxService::start(int port) {
    if (impl_->server) throw std::runtime_error("The sandbox service is already running");
    auto& cfg = impl_->config;
    RequestLimits limits;
    limits.time = cfg.request_time_limit;
    impl_->server = make_bounded_server(limits, cfg.tls_cert_file, cfg.tls_key_file);
    auto& svr = *impl_->server;
    if (!svr.is_valid()) throw std::runtime_error("The sandbox service could not load its certificate");

    // The library takes ownership of the queue and deletes it.
    svr.new_task_queue = [] { return new httplib::ThreadPool(WORKERS); };
    // Before binding: without it keep-alive replies stall on delayed ACKs.
    svr.set_tcp_nodelay(true);
    // Longer than the client keeps an idle connection for its next request,
    // as real servers' times are: closing sooner raced with a request going
    // out on that connection, which then failed unseen by the service.
    svr.set_keep_alive_timeout(5);
    svr.set_read_timeout(5);
    svr.set_payload_max_length(MAX_BODY_BYTES);

    // The handlers keep this plain pointer. Impl owns the server that holds them, and stop() ends
    // the workers before either goes away.
    Impl* impl = impl_.get();
    svr.Get(R"(/client/([a-z]+))", [impl](const httplib::Request& req, httplib::Response& res) {
        impl->serve(req, res, {});
    });
    // Read through a content reader: the plain form parser caps bodies at 8 KiB.
    svr.Post(R"(/client/([a-z]+))",
             [impl](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
                 // A body refused anyway is read past, so that the connection
                 // stays in step, and only its start is kept, for the log.
                 if (auto refused = impl->refusal(req)) {
                     std::string start;
                     bool cut = false;
                     const bool read = reader([&](const char* data, std::size_t n) {
                         // Cannot wrap, because no more than the room left is ever appended. With
                         // 1000 bytes of room and 1500 arriving, 1000 are kept and the cut is
                         // noted; later pieces find no room and are only read past.
                         const std::size_t room = REFUSED_BODY_KEPT - start.size();
                         cut = cut || n > room;
                         start.append(data, std::min(n, room));
                         return true;
                     });
                     impl->log_refused(req, start, read && !cut);
                     Impl::respond(res, std::move(*refused));
                     return;
                 }
                 std::string body;
                 // Content-Length is merely what the client claims, so the limit caps how much
                 // memory is set aside before any data has come.
                 body.reserve(std::min<std::size_t>(req.get_header_value<std::uint64_t>("Content-Length"), MAX_BODY_BYTES));
                 bool ok = reader([&](const char* data, std::size_t n) {
                     body.append(data, n);
                     // Returning false ends the reading. The body may pass the limit by part of
                     // one piece, and that excess is what tells a body that is too large from a
                     // broken one below.
                     return body.size() <= MAX_BODY_BYTES;
                 });
                 if (!ok) {
                     // Past the payload limit the library has set 413 already.
                     const bool large = body.size() > MAX_BODY_BYTES || res.status == 413;
                     res.status = large ? 413 : 400;
                     res.set_content(error_reply(large ? "The request is too large" : "The request could not be read"),
                                     XML_TYPE);
                     return;
                 }
                 impl->serve(req, res, std::move(body));
             });
    // Makes a handler for a fixed page. It captures the texts by value, since it is called long
    // after these parameters are gone.
    auto page = [](std::string title, std::string text) {
        return [title, text](const httplib::Request&, httplib::Response& res) {
            res.set_content(html_page(title, text), "text/html; charset=utf-8");
        };
    };
    svr.Get("/", page("Pandrel sandbox service", "A local stand-in for the bid-sniping service."));
    svr.Get("/download", page("Pandrel downloads", "The newest client is the one you run."));
    svr.Get("/help", page("Pandrel help", "Sign in with the demo account that the launcher showed."));
    svr.Get("/forums", page("Pandrel forums", "The sandbox has no forum; this page stands in for it."));
    // The library calls this for error statuses. Replies that already have a body, such as the 413
    // above or a stall's 503, keep it; an unmatched path has none and gets this one.
    svr.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) res.set_content(error_reply("Unknown address"), XML_TYPE);
    });

    // One call returns the port and the other only success or failure; both are brought to a port
    // number, or a value of zero or less on failure.
    int bound = port == 0 ? svr.bind_to_any_port("127.0.0.1") : (svr.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0) {
        // start() takes an existing server for a running one, so it is dropped to let a later
        // attempt with another port go ahead.
        impl_->server.reset();
        throw std::runtime_error("The sandbox service could not listen on 127.0.0.1 port " + std::to_string(port));
    }
    port_ = bound;
    {
        std::lock_guard lock(impl_->mutex);
        // A previous stop() left this set, and every delay or stall would end at once.
        impl_->stopping = false;
    }
    // The reference stays valid because stop() joins this thread before it destroys the server.
    impl_->thread = std::thread([&svr] { svr.listen_after_bind(); });
    // stop() is ignored until the accept loop runs, so wait for it.
    while (!svr.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return port_;
}

// The order matters. Waiting workers are woken first, then the server stops accepting, then open
// connections are shut so that idle ones do not hold their workers. Only then can the join finish
// quickly, as the listening call returns after its workers have ended. Without a running server it
// does nothing, so a second call is harmless.
void SandboxService::stop() {
    if (!impl_->server) return;
    {
        // Set under the mutex, so that a worker between testing the flag and going to sleep cannot
        // miss the notification.
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->wake.notify_all();
    impl_->server->stop();
    shut_accepted_connections(port_);
    if (impl_->thread.joinable()) impl_->thread.join();
    impl_->server.reset();
}

std::string SandboxService::base_url() const {
    // HTTPS needs both files, the same condition that make_bounded_server applies. The port is the
    // one that start() bound.
    bool tls = !impl_->config.tls_cert_file.empty() && !impl_->config.tls_key_file.empty();
    return std::string(tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

// From here to refresh_count, each method holds the mutex for its whole body, so a test can read
// or change the service while workers answer requests.
void SandboxService::add_account(const std::string& user, const std::string& password) {
    std::lock_guard lock(impl_->mutex);
    impl_->state.add_account(user, password);
}

// An empty function brings the system clock back.
void SandboxService::set_clock(std::function<std::int64_t()> clock) {
    std::lock_guard lock(impl_->mutex);
    impl_->config.clock = std::move(clock);
}

// Replaces the earlier offset and does not add to it: 60 and then 30 seconds leaves 30.
void SandboxService::set_clock_offset(std::chrono::seconds offset) {
    std::lock_guard lock(impl_->mutex);
    impl_->offset = offset;
}

std::int64_t SandboxService::now() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->now_locked();
}

void SandboxService::set_watch_list(const std::string& user, std::vector<WatchItem> items, bool listed) {
    std::lock_guard lock(impl_->mutex);
    impl_->state.set_watch_list(user, std::move(items), listed);
}

void SandboxService::set_offered_version(std::string version, std::string info) {
    std::lock_guard lock(impl_->mutex);
    impl_->state.set_offered_version(std::move(version), std::move(info));
}

void SandboxService::track_items(const std::string& user, const std::vector<std::string>& numbers) {
    std::lock_guard lock(impl_->mutex);
    // now_locked() and not now(), which would lock the mutex a second time and deadlock.
    impl_->state.track_items(user, numbers, impl_->now_locked());
}

void SandboxService::populate_demo(const std::string& user) {
    std::lock_guard lock(impl_->mutex);
    impl_->state.populate_demo(user, impl_->now_locked());
}

bool SandboxService::set_end_time(const std::string& user, const std::string& ebayid, std::int64_t endtime) {
    std::lock_guard lock(impl_->mutex);
    return impl_->state.set_end_time(user, ebayid, endtime, impl_->now_locked());
}

// Queues one entry per request to spoil: a count of 3 hits the next three requests that no earlier
// entry claims. Zero or less queues nothing.
void SandboxService::inject_fault(Fault fault, int count, std::chrono::milliseconds delay) {
    std::lock_guard lock(impl_->mutex);
    for (int i = 0; i < count; ++i) impl_->faults.push_back({fault, delay, {}});
}

// The entries wait until a request for that operation comes, and until then they also switch off
// the early refusal of other requests. An empty operation matches any request.
void SandboxService::inject_fault_on(std::string operation, Fault fault, int count, std::chrono::milliseconds delay) {
    std::lock_guard lock(impl_->mutex);
    for (int i = 0; i < count; ++i) impl_->faults.push_back({fault, delay, operation});
}

// Read when a redirect fault is used, so it may be set after the fault was injected.
void SandboxService::set_redirect_target(std::string base_url) {
    std::lock_guard lock(impl_->mutex);
    impl_->redirect_target = std::move(base_url);
}

// Drops only what still waits; a stall or delay that a worker has already taken runs on.
void SandboxService::clear_faults() {
    std::lock_guard lock(impl_->mutex);
    impl_->faults.clear();
}

std::vector<LoggedRequest> SandboxService::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->log.entries();
}

void SandboxService::clear_requests() {
    std::lock_guard lock(impl_->mutex);
    impl_->log.clear();
}

int SandboxService::urchin_hits() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->state.urchin_hits();
}

std::size_t SandboxService::item_count(std::string_view user) const {
    std::lock_guard lock(impl_->mutex);
    return impl_->state.item_count(user);
}

std::size_t SandboxService::group_count(std::string_view user) const {
    std::lock_guard lock(impl_->mutex);
    return impl_->state.group_count(user);
}

int SandboxService::refresh_count(std::string_view user, std::string_view ebayid) const {
    std::lock_guard lock(impl_->mutex);
    return impl_->state.refresh_count(user, ebayid);
}

// The first colon splits, so a password may contain colons: "user:a:b" gives "user" and "a:b". An
// empty user or password is refused.
std::optional<std::pair<std::string, std::string>> parse_account(std::string_view text) {
    auto colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == text.size()) return std::nullopt;
    return std::make_pair(std::string(text.substr(0, colon)), std::string(text.substr(colon + 1)));
}

// Reads all accounts or throws at the first bad line, so callers do not get part of a file.
std::vector<std::pair<std::string, std::string>> read_accounts_file(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("Cannot read the accounts file " + path);
    std::vector<std::pair<std::string, std::string>> accounts;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so that the number in the error message is the line's
        // place in the file.
        ++number;
        // getline removes only the newline. Taking the carriage return off before the next test
        // makes an empty line with Windows line ends count as empty, and keeps the character out
        // of passwords.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        auto account = parse_account(line);
        if (!account)
            throw std::runtime_error(path + " line " + std::to_string(number) + ": expected user:password");
        accounts.push_back(std::move(*account));
    }
    return accounts;
}

}  // namespace pandrel::sandbox
