#pragma once
// Shared pieces of the web tests: a sandbox on an ephemeral loopback port,
// web clients pointed at it, and small readers for its replies.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pugixml.hpp>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "sandbox/sandbox_service.h"
#include "service/core/links.h"
#include "service/core/password.h"
#include "service/core/webclient2.h"
#include "service/requests.h"
#include "tests/support/tinyproxy.h"

namespace webtest {

using Attributes = std::map<std::string, std::string>;
using Pairs = std::vector<std::pair<std::string, std::string>>;

inline const std::string USER = "alice";
inline const std::string PASSWORD = "p\xC3\xA4ss word:1";  // UTF-8, a blank and a colon

// The attributes of every element named `tag`, in document order.
inline std::vector<Attributes> elements(const std::string& xml, const char* tag) {
    std::vector<Attributes> out;
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.data(), xml.size())) return out;
    for (auto node : doc.select_nodes((std::string("//") + tag).c_str())) {
        Attributes a;
        for (auto attr : node.node().attributes()) a[attr.name()] = attr.value();
        out.push_back(std::move(a));
    }
    return out;
}

inline Attributes element(const std::string& xml, const char* tag) {
    auto all = elements(xml, tag);
    return all.empty() ? Attributes{} : all.front();
}

inline webclient2::Options fast_options() {
    webclient2::Options o;
    o.connect_timeout = std::chrono::milliseconds(2000);
    o.total_timeout = std::chrono::milliseconds(5000);
    return o;
}

// A loopback port that nothing listens on (bound, then released).
inline int unused_port() { return pandrel::test::free_loopback_port(); }

class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("pandrel-web-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A sandbox with one account, the links pointed at it, and a client.
class SandboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        pandrel::sandbox::Config config;
        config.accounts = {{USER, PASSWORD}};
        config.seed = 7;
        sandbox = std::make_unique<pandrel::sandbox::SandboxService>(std::move(config));
        sandbox->start(0);
        tenvik1::set_service_base(sandbox->base_url());
        tenvik1::set_password_key_for_tests(std::string(tenvik1::PASSWORD_KEY_SIZE, '\x5A'));
        wc = std::make_unique<webclient2::WebClient>(fast_options());
    }
    void TearDown() override {
        wc.reset();
        sandbox->stop();
        tenvik1::reset_password_key();
    }

    // Signs `client` in with the account; returns the reply.
    std::string sign_in(webclient2::WebClient& client) {
        auto login = pandrel::login_request(USER, tenvik1::mycrypt(PASSWORD), "", "Linux", "1.2.2");
        return login ? pandrel::send(client, *login) : std::string();
    }
    std::string sign_in() { return sign_in(*wc); }

    pandrel::sandbox::LoggedRequest last_request() const {
        auto log = sandbox->requests();
        return log.empty() ? pandrel::sandbox::LoggedRequest{} : log.back();
    }

    std::unique_ptr<pandrel::sandbox::SandboxService> sandbox;
    std::unique_ptr<webclient2::WebClient> wc;
};

}  // namespace webtest
