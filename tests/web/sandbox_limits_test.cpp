// The sandbox under clients that send too much or too slowly: its memory,
// its workers and its request log stay within bounds, and other clients are
// still served.

#include <httplib.h>
#include <sys/socket.h>

#include <cerrno>
#include <fstream>
#include <thread>

#include "tls_support.h"
#include "web_support.h"

namespace {

using namespace webtest;
using namespace std::chrono_literals;

std::size_t resident_bytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// A raw loopback connection, for clients that no HTTP library would be.
class RawClient {
public:
    explicit RawClient(int port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<std::uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) close();
        // A server that stops reading must not hang the test.
        timeval limit{2, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    }
    ~RawClient() { close(); }
    RawClient(RawClient&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    // False once the server has gone (or stopped reading for a while).
    bool send(std::string_view data) {
        while (!data.empty()) {
            const ssize_t n = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            data.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }
    // The server closed the connection: an end of file or a reset.
    bool closed_by_server() const {
        char byte;
        const ssize_t n = ::recv(fd_, &byte, 1, MSG_DONTWAIT);
        return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    }

private:
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int fd_;
};

// An `update` deleting the items at positions 1 to `count`, whose ids run
// from `first_id`, as the client's request puts it on the wire.
std::string delete_body(std::size_t count, std::size_t first_id) {
    std::string body;
    for (std::size_t n = 1; n <= count; ++n) body += "seq=" + std::to_string(n) + "&";
    for (std::size_t n = 1; n <= count; ++n) {
        const std::string k = std::to_string(n);
        body += "id" + k + "=" + std::to_string(first_id + n - 1) + "&del" + k + "=on&stage" + k + "=1&pay" + k + "=1&";
    }
    body.pop_back();
    return body;
}

class SandboxLimits : public SandboxTest {
protected:
    bool ping() {
        auto options = fast_options();
        // Far below the read timeout that frees a worker held by a silent client.
        options.total_timeout = 3s;
        webclient2::WebClient client(options);
        return !pandrel::send(client, pandrel::ping_request()).empty();
    }

    // A form body of `size` bytes, one field `pad` of letters, streamed.
    static httplib::Result post(httplib::Client& client, const std::string& path, std::size_t size,
                                const httplib::Headers& headers = {}) {
        static const std::string chunk(64 << 10, 'x');
        return client.Post(
            path, headers, size,
            [](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                if (offset == 0) return sink.write("pad=", 4);
                return sink.write(chunk.data(), std::min(length, chunk.size()));
            },
            "application/x-www-form-urlencoded");
    }

    std::string session_cookie() {
        EXPECT_FALSE(sign_in().empty()) << wc->err();
        EXPECT_FALSE(pandrel::send(*wc, pandrel::bidding_request()).empty()) << wc->err();
        return std::string(pandrel::sandbox::SESSION_COOKIE) + "=" +
               last_request().cookies[std::string(pandrel::sandbox::SESSION_COOKIE)];
    }
};

TEST_F(SandboxLimits, LargeBodiesLeaveTheMemoryAsItWas) {
    httplib::Client client("127.0.0.1", sandbox->port());
    client.set_write_timeout(10);
    const std::size_t before = resident_bytes();
    // Not signed in: above the size limit, and within it.
    for (int i = 0; i < 40; ++i) post(client, "/client/addnew", 30u << 20);
    for (int i = 0; i < 20; ++i) {
        auto result = post(client, "/client/update", 8u << 20);
        ASSERT_TRUE(result) << httplib::to_string(result.error());
        EXPECT_EQ(result->status, 401);
    }
    const std::size_t after = resident_bytes();
    EXPECT_LT(after - std::min(after, before), 100u << 20) << "grew from " << (before >> 20) << " MB";
    const auto refused = last_request();
    EXPECT_TRUE(ping());

    // Of a refused body and of a signed-in one the log keeps a prefix.
    auto result = post(client, "/client/update", 6u << 20, {{"Cookie", session_cookie()}});
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    EXPECT_EQ(result->status, 200);
    for (const auto& logged : {refused, last_request()}) {
        EXPECT_TRUE(logged.fields_cut);
        ASSERT_EQ(logged.names(), std::vector<std::string>{"pad"});
        EXPECT_EQ(logged.value("pad")->size(), (64u << 10) - 3);
    }
}

TEST_F(SandboxLimits, UpdateDeletesAHundredThousandItemsInOneRequest) {
    constexpr std::size_t COUNT = 100000;
    const std::string cookie = session_cookie();
    std::vector<std::string> numbers;
    for (std::size_t i = 0; i < COUNT; ++i) numbers.push_back(std::to_string(200000000000 + i));
    sandbox->track_items(USER, numbers);
    httplib::Client client("127.0.0.1", sandbox->port());
    // The client's 5 s read timeout is a generous bound: a search of all the
    // fields for each name took minutes. The sandbox numbers its items from
    // 1001 in the order they were tracked.
    auto result = client.Post("/client/update", {{"Cookie", cookie}}, delete_body(COUNT, 1001),
                              "application/x-www-form-urlencoded");
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(elements(result->body, "groups").size(), 1u);
    EXPECT_TRUE(elements(result->body, "item").empty());
    EXPECT_EQ(sandbox->item_count(USER), 0u);

    // The log keeps the seq values that fit into its 64 KiB.
    const auto logged = last_request();
    EXPECT_TRUE(logged.fields_cut);
    std::size_t bytes = 0;
    for (const auto& [name, value] : logged.fields) bytes += name.size() + value.size();
    EXPECT_LE(bytes, 64u << 10);
    EXPECT_GT(bytes, (64u << 10) - 4);
    ASSERT_FALSE(logged.fields.empty());
    EXPECT_EQ(logged.fields.front(), (std::pair<std::string, std::string>("seq", "1")));
}

TEST_F(SandboxLimits, APingIsAnsweredWhileEightSlowClientsAreConnected) {
    std::vector<RawClient> silent, trickling;
    for (int i = 0; i < 4; ++i) {
        silent.emplace_back(sandbox->port());
        silent.back().send("GET /client/pi");
        trickling.emplace_back(sandbox->port());
    }
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        const std::string request = "GET /client/ping HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        for (std::size_t k = 0; k < request.size() && !done; ++k) {
            for (auto& c : trickling) c.send(request.substr(k, 1));
            std::this_thread::sleep_for(300ms);
        }
    });
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(ping());
    done = true;
    trickle.join();
}

TEST_F(SandboxLimits, RequestsThatArriveTooSlowlyAreCutOff) {
    TempDir dir;
    const auto files = make_self_signed_certificate(dir.path());
    ASSERT_FALSE(files.cert.empty());
    auto config = [](std::string cert = {}, std::string key = {}) {
        pandrel::sandbox::Config c;
        c.request_time_limit = 1s;
        c.tls_cert_file = std::move(cert);
        c.tls_key_file = std::move(key);
        return c;
    };
    pandrel::sandbox::SandboxService plain(config()), secure(config(files.cert, files.key));
    plain.start(0);
    secure.start(0);

    struct Slow {
        const char* name;
        RawClient client;
        std::string first, trickled;  // sent at once, then a byte at a time
    };
    std::vector<Slow> slow;
    slow.push_back({"silent after a part of the request line", RawClient(plain.port()), "GET /client/pi", ""});
    slow.push_back({"the request line a byte at a time", RawClient(plain.port()), "",
                    "GET /client/ping HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"});
    slow.push_back({"the body a byte at a time", RawClient(plain.port()),
                    "POST /client/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 40\r\n"
                    "Content-Type: application/x-www-form-urlencoded\r\n\r\n",
                    "login=alice&pass=xxxxxxxxxxxxxxxxxxxxxx"});
    slow.push_back({"no TLS handshake", RawClient(secure.port()), "", ""});

    // Within the library's 5 s read timeout, which alone lets them all stay.
    const auto give_up = std::chrono::steady_clock::now() + 4s;
    for (auto& s : slow) s.client.send(s.first);
    for (std::size_t k = 0; std::chrono::steady_clock::now() < give_up; ++k) {
        bool all_closed = true;
        for (auto& s : slow) {
            if (s.client.closed_by_server()) continue;
            all_closed = false;
            if (k < s.trickled.size()) s.client.send(s.trickled.substr(k, 1));
        }
        if (all_closed) break;
        std::this_thread::sleep_for(200ms);
    }
    for (auto& s : slow) EXPECT_TRUE(s.client.closed_by_server()) << s.name;

    // A request in time is still answered, on both.
    webclient2::WebClient client(fast_options());
    EXPECT_FALSE(client.getpage(plain.base_url() + "/client/ping").empty()) << client.err();
    auto options = fast_options();
    options.verify_certificate = false;
    webclient2::WebClient trusting(options);
    EXPECT_FALSE(trusting.getpage(secure.base_url() + "/client/ping").empty()) << trusting.err();
}

TEST_F(SandboxLimits, EndlessHeadersAreCutOff) {
    RawClient client(sandbox->port());
    ASSERT_TRUE(client.send("GET /client/ping HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    const std::string line = "X-Pad: " + std::string(1000, 'a') + "\r\n";
    std::size_t sent = 0;
    while (sent < (16u << 20) && client.send(line)) sent += line.size();
    EXPECT_LT(sent, 16u << 20) << "the server read on";
}

}  // namespace
