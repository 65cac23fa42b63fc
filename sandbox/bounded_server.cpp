#include "bounded_server.h"

#include <fcntl.h>
#include <netdb.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <type_traits>
#include <vector>

namespace pandrel::sandbox {

namespace {

using Clock = std::chrono::steady_clock;

std::chrono::microseconds duration_of(time_t sec, time_t usec) {
    return std::chrono::seconds(sec) + std::chrono::microseconds(usec);
}

// Waits until `fd` is ready for `events`; false once `until` has passed. A
// hang-up or an error counts as ready: the next read or write reports it.
bool wait_ready(int fd, short events, Clock::time_point until) {
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX)));
        if (n > 0) return true;
        if (n == 0 || errno != EINTR) return false;
    }
}

void name_of(const sockaddr_storage& addr, socklen_t size, std::string& ip, int& port) {
    char host[NI_MAXHOST] = {}, service[NI_MAXSERV] = {};
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&addr), size, host, sizeof host, service, sizeof service,
                    NI_NUMERICHOST | NI_NUMERICSERV) != 0)
        return;
    ip = host;
    port = std::atoi(service);
}

// OpenSSL writes with write(), which raises SIGPIPE once the peer has gone.
// The worker keeps it blocked while it serves a TLS connection, and then
// takes away any that came.
class SigpipeHeld {
public:
    SigpipeHeld() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_, &saved_);
    }
    ~SigpipeHeld() {
        const timespec now{};
        while (sigtimedwait(&pipe_, nullptr, &now) > 0) {
        }
        pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
    }
    SigpipeHeld(const SigpipeHeld&) = delete;
    SigpipeHeld& operator=(const SigpipeHeld&) = delete;

private:
    sigset_t pipe_, saved_;
};

// One connection, plain or TLS, on a non-blocking socket. Every read of a
// request waits at most the read timeout and never past the request's
// deadline; once a limit is passed the stream fails for good, so that the
// connection closes without another word.
class BoundedStream final : public httplib::Stream {
public:
    BoundedStream(int fd, SSL* ssl, const RequestLimits& limits, std::chrono::microseconds read_timeout,
                  std::chrono::microseconds write_timeout)
        : fd_(fd), ssl_(ssl), limits_(limits), read_timeout_(read_timeout), write_timeout_(write_timeout),
          deadline_(Clock::now() + limits.time), head_left_(limits.head_bytes) {}

    bool handshake() {
        for (;;) {
            ERR_clear_error();
            const int n = SSL_accept(ssl_);
            if (n == 1) return true;
            const short wanted = wanted_by(SSL_get_error(ssl_, n));
            if (!wanted || !wait_ready(fd_, wanted, read_until())) return false;
        }
    }

    // Waits up to `idle` for the first byte of the next request and starts
    // its limits; false when none comes or the server stops listening.
    bool next_request(std::chrono::microseconds idle, const std::atomic<socket_t>& listening) {
        const auto until = Clock::now() + idle;
        while (!failed_ && begin_ == end_ && !(ssl_ && SSL_pending(ssl_) > 0)) {
            // In slices, so that a server that stops is noticed at once.
            const auto now = Clock::now();
            if (listening == INVALID_SOCKET || now >= until) return false;
            if (wait_ready(fd_, POLLIN, std::min(until, now + std::chrono::milliseconds(100)))) break;
        }
        deadline_ = Clock::now() + limits_.time;
        in_head_ = true;
        head_left_ = limits_.head_bytes;
        return !failed_ && listening != INVALID_SOCKET;
    }
    void head_read() { in_head_ = false; }

    bool is_readable() const override {
        return !failed_ && (begin_ < end_ || (ssl_ && SSL_pending(ssl_) > 0) || wait_ready(fd_, POLLIN, read_until()));
    }
    bool is_writable() const override {
        return !failed_ && wait_ready(fd_, POLLOUT, Clock::now() + write_timeout_);
    }

    ssize_t read(char* ptr, size_t size) override {
        if (failed_) return -1;
        if (in_head_) {
            if (head_left_ == 0) return fail();
            size = std::min(size, head_left_);
        }
        ssize_t n = 0;
        if (begin_ < end_) {
            n = static_cast<ssize_t>(take(ptr, size));
        } else if (size >= buffer_.size()) {
            n = receive(ptr, size);
        } else {
            n = receive(buffer_.data(), buffer_.size());
            if (n > 0) {
                begin_ = 0;
                end_ = static_cast<std::size_t>(n);
                n = static_cast<ssize_t>(take(ptr, size));
            }
        }
        if (n < 0) return fail();
        if (in_head_) head_left_ -= static_cast<std::size_t>(n);
        return n;
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (failed_) return -1;
        if (size == 0) return 0;
        const auto until = Clock::now() + write_timeout_;
        for (;;) {
            short wanted = POLLOUT;
            if (ssl_) {
                ERR_clear_error();
                const int n = SSL_write(ssl_, ptr, static_cast<int>(std::min<size_t>(size, INT_MAX)));
                if (n > 0) return n;
                wanted = wanted_by(SSL_get_error(ssl_, n));
            } else {
                const ssize_t n = ::send(fd_, ptr, size, MSG_NOSIGNAL);
                if (n > 0) return n;
                if (n < 0 && errno == EINTR) continue;
                if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) wanted = 0;
            }
            if (!wanted || !wait_ready(fd_, wanted, until)) return fail();
        }
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage addr{};
        socklen_t size = sizeof addr;
        if (getpeername(fd_, reinterpret_cast<sockaddr*>(&addr), &size) == 0) name_of(addr, size, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage addr{};
        socklen_t size = sizeof addr;
        if (getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &size) == 0) name_of(addr, size, ip, port);
    }
    socket_t socket() const override { return fd_; }

private:
    static short wanted_by(int ssl_error) {
        if (ssl_error == SSL_ERROR_WANT_READ) return POLLIN;
        if (ssl_error == SSL_ERROR_WANT_WRITE) return POLLOUT;
        return 0;
    }
    Clock::time_point read_until() const { return std::min(deadline_, Clock::now() + read_timeout_); }
    ssize_t fail() {
        failed_ = true;
        return -1;
    }
    std::size_t take(char* ptr, std::size_t size) {
        const std::size_t n = std::min(size, end_ - begin_);
        std::memcpy(ptr, buffer_.data() + begin_, n);
        begin_ += n;
        return n;
    }
    // Bytes read, 0 at the end of the stream, -1 on an error or a timeout.
    ssize_t receive(char* ptr, std::size_t size) {
        for (;;) {
            short wanted = POLLIN;
            if (ssl_) {
                ERR_clear_error();
                const int n = SSL_read(ssl_, ptr, static_cast<int>(std::min<std::size_t>(size, INT_MAX)));
                if (n > 0) return n;
                const int error = SSL_get_error(ssl_, n);
                if (error == SSL_ERROR_ZERO_RETURN) return 0;
                wanted = wanted_by(error);
            } else {
                const ssize_t n = ::recv(fd_, ptr, size, 0);
                if (n >= 0) return n;
                if (errno == EINTR) continue;
                if (errno != EAGAIN && errno != EWOULDBLOCK) wanted = 0;
            }
            if (!wanted || !wait_ready(fd_, wanted, read_until())) return -1;
        }
    }

    int fd_;
    SSL* ssl_;
    RequestLimits limits_;
    std::chrono::microseconds read_timeout_, write_timeout_;
    Clock::time_point deadline_;
    bool in_head_ = true;
    std::size_t head_left_;
    bool failed_ = false;
    // Large enough that the library's reads of 4 KiB seldom reach the socket.
    std::vector<char> buffer_ = std::vector<char>(64u << 10);
    std::size_t begin_ = 0, end_ = 0;
};

// The library's server with its connection loop replaced by one that reads
// through a BoundedStream; the parsing, routing and replies stay the
// library's.
template <class Base>
class BoundedServer final : public Base {
public:
    template <class... Args>
    explicit BoundedServer(const RequestLimits& limits, Args&&... args)
        : Base(std::forward<Args>(args)...), limits_(limits) {}

private:
    bool process_and_close_socket(socket_t sock) override {
        ::fcntl(sock, F_SETFL, ::fcntl(sock, F_GETFL, 0) | O_NONBLOCK);
        bool served = false;
        if constexpr (std::is_same_v<Base, httplib::SSLServer>) {
            const SigpipeHeld held;
            SSL* ssl = SSL_new(this->ssl_context());
            if (ssl && SSL_set_fd(ssl, sock) == 1) {
                served = serve(sock, ssl);
                if (served) {
                    ERR_clear_error();
                    SSL_shutdown(ssl);
                }
            }
            SSL_free(ssl);
            ERR_clear_error();
        } else {
            served = serve(sock, nullptr);
        }
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
        return served;
    }

    bool serve(socket_t sock, SSL* ssl) {
        BoundedStream stream(sock, ssl, limits_, duration_of(this->read_timeout_sec_, this->read_timeout_usec_),
                             duration_of(this->write_timeout_sec_, this->write_timeout_usec_));
        if (ssl && !stream.handshake()) return false;
        bool served = false;
        for (std::size_t left = this->keep_alive_max_count_; left > 0; --left) {
            if (!stream.next_request(std::chrono::seconds(this->keep_alive_timeout_sec_), this->svr_sock_)) break;
            bool closed = false;
            served = this->process_request(stream, left == 1, closed, [&](httplib::Request& req) {
                stream.head_read();
                if (ssl) req.ssl = ssl;
            });
            if (!served || closed) break;
        }
        return served;
    }

    RequestLimits limits_;
};

}  // namespace

std::unique_ptr<httplib::Server> make_bounded_server(const RequestLimits& limits, const std::string& tls_cert_file,
                                                     const std::string& tls_key_file) {
    if (!tls_cert_file.empty() && !tls_key_file.empty())
        return std::make_unique<BoundedServer<httplib::SSLServer>>(limits, tls_cert_file.c_str(),
                                                                   tls_key_file.c_str());
    return std::make_unique<BoundedServer<httplib::Server>>(limits);
}

}  // namespace pandrel::sandbox
