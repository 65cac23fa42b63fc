#pragma once
// A real tinyproxy for tests of the proxy settings: in the foreground on a
// free loopback port, with a configuration of the test's own that asks for
// a user name and password.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

extern char** environ;

namespace pandrel::test {

// A loopback port that nothing listens on (bound, then released).
inline int free_loopback_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

class Tinyproxy {
public:
    static constexpr const char* PROGRAM = "/usr/bin/tinyproxy";

    // With `log_requests` its log (log()) names every request it passes on.
    Tinyproxy(const std::filesystem::path& dir, const std::string& user, const std::string& pass,
              bool log_requests = false)
        : log_(dir / "tinyproxy.log"), port_(free_loopback_port()) {
        const auto conf = dir / "tinyproxy.conf";
        std::ofstream(conf) << "Port " << port_ << "\nListen 127.0.0.1\nAllow 127.0.0.1\nTimeout 30\n"
                            << "MaxClients 20\nLogLevel " << (log_requests ? "Info" : "Critical") << "\nLogFile \""
                            << log_.string() << "\"\nBasicAuth " << user << " " << pass << "\n";
        std::string conf_path = conf.string();
        char* argv[] = {const_cast<char*>(PROGRAM), const_cast<char*>("-d"), const_cast<char*>("-c"),
                        conf_path.data(), nullptr};
        // Its output not on ours, which a test runner waits to see closed.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid_, PROGRAM, &actions, nullptr, argv, environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        // Ready once it accepts connections.
        for (int i = 0; pid_ && i < 200 && !accepting(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~Tinyproxy() {
        if (!pid_) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        // tinyproxy now and then misses the SIGTERM; it is not worth a hung suite.
        for (int i = 0; i < 200; ++i) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
    }
    Tinyproxy(const Tinyproxy&) = delete;
    Tinyproxy& operator=(const Tinyproxy&) = delete;

    bool running() const { return pid_ && accepting(); }
    int port() const { return port_; }
    std::string log() const {
        std::ifstream in(log_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    bool accepting() const {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port_));
        const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        ::close(fd);
        return ok;
    }
    std::filesystem::path log_;
    int port_ = 0;
    pid_t pid_ = 0;
};

}  // namespace pandrel::test
