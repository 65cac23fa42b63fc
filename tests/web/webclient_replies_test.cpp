// The web client against servers of the test's own: redirects, replies over
// the size cap and replies that are not UTF-8.

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "peer_server.h"
#include "tls_support.h"
#include "web_support.h"

namespace {

using namespace webtest;

// A text the test changes between requests and a handler reads.
class SharedText {
public:
    void set(std::string text) {
        std::lock_guard lock(mutex_);
        text_ = std::move(text);
    }
    std::string get() const {
        std::lock_guard lock(mutex_);
        return text_;
    }

private:
    mutable std::mutex mutex_;
    std::string text_;
};

const std::string OK_REPLY = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<tenvik><ok/></tenvik>\n";

// Answers every GET and POST under /client/ with `answer`, after recording.
void serve_all(PeerServer& peer, std::function<void(const httplib::Request&, httplib::Response&)> answer) {
    auto handler = [&peer, answer](const httplib::Request& req, httplib::Response& res) {
        peer.record(req);
        answer(req, res);
    };
    peer.server().Get("/client/.*", handler);
    peer.server().Post("/client/.*", handler);
}

void redirect(httplib::Response& res, int status, const std::string& location) {
    res.status = status;
    res.set_header("Location", location);
    res.set_content("<tenvik><moved/></tenvik>", "text/xml");
}

// A POST may have been carried out when the redirect comes, and its body
// (the sign-in's password) must not go to an address the user did not give.
TEST(WebClientRedirects, APostIsNeverSentAgain) {
    struct Case {
        const char* name;
        int status;
        bool other_server;
    };
    for (const Case c : {Case{"307 to another server", 307, true}, Case{"308 to another server", 308, true},
                         Case{"307 within the service", 307, false}, Case{"302 within the service", 302, false},
                         Case{"303 within the service", 303, false}}) {
        SCOPED_TRACE(c.name);
        PeerServer other;
        serve_all(other, [](const httplib::Request&, httplib::Response& res) { res.set_content(OK_REPLY, "text/xml"); });
        other.start();
        PeerServer origin;
        const std::string target = (c.other_server ? other.base_url() : std::string()) + "/client/elsewhere";
        serve_all(origin, [&](const httplib::Request& req, httplib::Response& res) {
            if (req.path == "/client/login") redirect(res, c.status, target);
            else res.set_content(OK_REPLY, "text/xml");
        });
        origin.start();

        webclient2::WebClient client(fast_options());
        EXPECT_EQ(client.postpage(origin.base_url() + "/client/login",
                                  {{"login", std::string("alice")}, {"pass", std::string("secret")}}),
                  "");
        EXPECT_EQ(client.err(), "HTTP " + std::to_string(c.status) +
                                    ": the service redirected a request that sends data; it was not sent again");
        EXPECT_EQ(client.status(), c.status);
        EXPECT_TRUE(other.seen().empty());
        auto seen = origin.seen();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].method, "POST");
        EXPECT_EQ(seen[0].target, "/client/login");
    }
}

TEST(WebClientRedirects, AGetFollowsThemWithinTheServiceOnly) {
    PeerServer other;
    serve_all(other, [](const httplib::Request&, httplib::Response& res) { res.set_content(OK_REPLY, "text/xml"); });
    other.start();
    PeerServer origin;
    SharedText location;
    serve_all(origin, [&](const httplib::Request& req, httplib::Response& res) {
        if (req.path == "/client/bidding") redirect(res, 302, location.get());
        else if (req.path == "/client/loop") redirect(res, 301, "/client/loop");
        else res.set_content("<tenvik><moved-here/></tenvik>", "text/xml");
    });
    origin.start();
    const std::string origin_port = origin.base_url().substr(origin.base_url().rfind(':') + 1);
    const std::string other_port = other.base_url().substr(other.base_url().rfind(':') + 1);

    struct Case {
        const char* name;
        std::string location;
        std::string reply, err;
        std::vector<std::string> reached;  // targets the origin saw
    };
    const std::vector<Case> cases = {
        {"relative address", "/client/there?x=1", "<tenvik><moved-here/></tenvik>", "",
         {"/client/bidding", "/client/there?x=1"}},
        {"the same origin in full", origin.base_url() + "/client/there", "<tenvik><moved-here/></tenvik>", "",
         {"/client/bidding", "/client/there"}},
        {"another port", other.base_url() + "/client/there", "",
         "HTTP 302: the service redirected to another server (http://127.0.0.1:" + other_port + "); not followed",
         {"/client/bidding"}},
        // The same server under another name would get the session cookie.
        {"another host name", "http://localhost:" + origin_port + "/client/there", "",
         "HTTP 302: the service redirected to another server (http://localhost:" + origin_port + "); not followed",
         {"/client/bidding"}},
        {"another scheme", "ftp://127.0.0.1:" + origin_port + "/client/there", "",
         "HTTP 302: the service redirected to another server (ftp://127.0.0.1:" + origin_port + "); not followed",
         {"/client/bidding"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        location.set(c.location);
        webclient2::WebClient client(fast_options());
        const auto before = origin.seen().size();
        EXPECT_EQ(client.getpage(origin.base_url() + "/client/bidding"), c.reply);
        EXPECT_EQ(client.err(), c.err);
        auto seen = origin.seen();
        std::vector<std::string> reached;
        for (auto i = before; i < seen.size(); ++i) reached.push_back(seen[i].target);
        EXPECT_EQ(reached, c.reached);
    }
    EXPECT_TRUE(other.seen().empty());

    // A loop ends after five redirects.
    webclient2::WebClient client(fast_options());
    const auto before = origin.seen().size();
    EXPECT_EQ(client.getpage(origin.base_url() + "/client/loop"), "");
    EXPECT_EQ(client.err(), "HTTP 301: too many redirects");
    EXPECT_EQ(origin.seen().size() - before, 6u);
}

TEST(WebClientRedirects, AStatusOfThreeHundredWithoutAnAddressIsAFailure) {
    PeerServer origin;
    serve_all(origin, [](const httplib::Request&, httplib::Response& res) {
        res.status = 300;
        res.set_content(OK_REPLY, "text/xml");
    });
    origin.start();
    webclient2::WebClient client(fast_options());
    EXPECT_EQ(client.getpage(origin.base_url() + "/client/bidding"), "");
    // The reason as the server words it.
    EXPECT_EQ(client.err(), "HTTP 300 Multiple Choice");
}

TEST(WebClientRedirects, HttpsIsNeverLeftForHttp) {
    TempDir dir;
    auto files = make_self_signed_certificate(dir.path());
    ASSERT_FALSE(files.cert.empty());
    PeerServer plain;
    serve_all(plain, [](const httplib::Request&, httplib::Response& res) { res.set_content(OK_REPLY, "text/xml"); });
    plain.start();
    const std::string plain_port = plain.base_url().substr(plain.base_url().rfind(':') + 1);
    PeerServer secure(files);
    serve_all(secure, [&](const httplib::Request& req, httplib::Response& res) {
        redirect(res, 302, "http://127.0.0.1:" + plain_port + req.path);
    });
    secure.start();

    auto options = fast_options();
    options.verify_certificate = false;
    webclient2::WebClient client(options);
    EXPECT_EQ(client.getpage(secure.base_url() + "/client/bidding"), "");
    EXPECT_EQ(client.err(), "HTTP 302: the service redirected to an address that is not secure (http://127.0.0.1:" +
                                plain_port + "); not followed");
    EXPECT_EQ(client.postpage(secure.base_url() + "/client/login", {{"pass", std::string("secret")}}), "");
    EXPECT_EQ(client.err(), "HTTP 302: the service redirected a request that sends data; it was not sent again");
    EXPECT_EQ(secure.seen().size(), 2u);
    EXPECT_TRUE(plain.seen().empty());
}

// A document of exactly `size` bytes.
std::string document_of(std::size_t size) {
    const std::string head = "<tenvik><t>", tail = "</t></tenvik>";
    return head + std::string(size - head.size() - tail.size(), 'x') + tail;
}

TEST(WebClientReplies, AReplyOverTheCapIsRefused) {
    constexpr std::size_t CAP = 64 * 1024;
    PeerServer peer;
    serve_all(peer, [](const httplib::Request& req, httplib::Response& res) {
        const std::size_t size = std::stoul(req.get_param_value("size"));
        if (req.get_param_value("chunked") == "1") {
            // No length ahead: the client finds out while it reads.
            auto body = std::make_shared<std::string>(document_of(size));
            res.set_chunked_content_provider("text/xml", [body](std::size_t offset, httplib::DataSink& sink) {
                if (offset >= body->size()) {
                    sink.done();
                    return true;
                }
                return sink.write(body->data() + offset, std::min<std::size_t>(4096, body->size() - offset));
            });
        } else {
            res.set_content(document_of(size), "text/xml");
        }
    });
    peer.start();

    struct Case {
        std::size_t size;
        bool chunked;
        bool taken;
    };
    for (const Case c : {Case{CAP, false, true}, Case{CAP, true, true}, Case{CAP + 1, false, false},
                         Case{CAP + 1, true, false}, Case{16 * CAP, true, false}}) {
        SCOPED_TRACE(std::to_string(c.size) + (c.chunked ? " bytes in chunks" : " bytes with a length"));
        auto options = fast_options();
        options.max_reply_bytes = CAP;
        webclient2::WebClient client(options);
        const std::string reply = client.getpage(
            peer.base_url() + "/client/big", {{"size", std::to_string(c.size)}, {"chunked", c.chunked ? "1" : "0"}});
        if (c.taken) {
            EXPECT_EQ(reply.size(), c.size);
            EXPECT_EQ(client.err(), "");
        } else {
            EXPECT_EQ(reply, "");
            EXPECT_EQ(client.err(), "The reply is too large");
        }
    }
    EXPECT_EQ(webclient2::Options{}.max_reply_bytes, 268435456u);
}

TEST(WebClientReplies, AReplyMustBeUtf8) {
    SharedText body;
    PeerServer peer;
    serve_all(peer, [&](const httplib::Request&, httplib::Response& res) { res.set_content(body.get(), "text/xml"); });
    peer.start();

    const std::string not_utf8 = "The service sent a reply that is not valid UTF-8";
    const std::string other_encoding = "The service sent a reply in an encoding other than UTF-8";
    struct Case {
        const char* name;
        std::string body;
        std::string err;  // empty: taken as it came
    };
    auto item = [](const std::string& title) { return "<tenvik><items><item title=\"" + title + "\"/></items></tenvik>"; };
    const std::vector<Case> cases = {
        {"two, three and four byte sequences", item("K\xC3\xA4se \xE2\x82\xAC \xF0\x9D\x84\x9E"), ""},
        {"a byte order mark", "\xEF\xBB\xBF" + item("a"), ""},
        {"declared UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + item("\xC3\xA9"), ""},
        {"no encoding declared", "<?xml version=\"1.0\"?>" + item("\xC3\xA9"), ""},
        {"a Latin-1 byte", item("caf\xE9"), not_utf8},
        {"a byte that never starts a sequence", item("\xFF"), not_utf8},
        {"a continuation byte alone", item("\x80"), not_utf8},
        {"a sequence cut short", item("\xE2\x82"), not_utf8},
        {"one continuation byte too many", item("\xC3\xA9\xA9"), not_utf8},
        {"five bytes", item("\xF8\x88\x80\x80\x80"), not_utf8},
        {"a sequence cut short at the end", item("a") + "\xC3", not_utf8},
        {"an overlong slash", item("\xC0\xAF"), not_utf8},
        {"a surrogate", item("\xED\xA0\x80"), not_utf8},
        {"past U+10FFFF", item("\xF4\x90\x80\x80"), not_utf8},
        {"declared Latin-1, ASCII only", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + item("a"),
         other_encoding},
        {"declared Latin-1 with its bytes", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + item("caf\xE9"),
         not_utf8},
        {"UTF-16 with its byte order mark", std::string("\xFF\xFE<\0t\0/\0>\0", 10), not_utf8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        body.set(c.body);
        webclient2::WebClient client(fast_options());
        const std::string reply = client.getpage(peer.base_url() + "/client/bidding");
        EXPECT_EQ(client.err(), c.err);
        EXPECT_EQ(reply, c.err.empty() ? c.body : "");
    }
}

}  // namespace
