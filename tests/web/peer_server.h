#pragma once
// An HTTP or HTTPS server of the test's own on 127.0.0.1, for the peers that
// the sandbox does not play (redirects, oversized or undecodable replies).
// It records every request that reaches a handler.

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tls_support.h"

namespace webtest {

class PeerServer {
public:
    struct Seen {
        std::string method, target, body;
    };

    PeerServer() : server_(std::make_unique<httplib::Server>()) { configure(); }
    explicit PeerServer(const CertificateFiles& tls)
        : server_(std::make_unique<httplib::SSLServer>(tls.cert.c_str(), tls.key.c_str())), tls_(true) {
        configure();
    }
    ~PeerServer() {
        server_->stop();
        if (thread_.joinable()) thread_.join();
    }
    PeerServer(const PeerServer&) = delete;
    PeerServer& operator=(const PeerServer&) = delete;

    // Handlers are added before start(); each should call record(req).
    httplib::Server& server() { return *server_; }

    void start() {
        port_ = server_->bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::string base_url() const {
        return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
    }

    void record(const httplib::Request& req) {
        std::lock_guard lock(mutex_);
        seen_.push_back({req.method, req.target, req.body});
    }
    std::vector<Seen> seen() const {
        std::lock_guard lock(mutex_);
        return seen_;
    }

private:
    void configure() {
        // Short, so that the destructor is not held up by an idle client.
        server_->set_keep_alive_timeout(1);
    }

    std::unique_ptr<httplib::Server> server_;
    bool tls_ = false;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<Seen> seen_;
};

}  // namespace webtest
