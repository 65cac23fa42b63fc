#pragma once
// HTTP(S) servers that read each request under limits, so that a slow or
// endless client cannot hold a worker for long. The library's own reading
// only bounds each wait for the next bytes: a client that sends a byte at a
// time stays inside it for ever, and headers may go on without end.

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace pandrel::sandbox {

struct RequestLimits {
    // From a request's first byte (for HTTPS, of the connection's handshake)
    // to the last byte of its body.
    std::chrono::milliseconds time = std::chrono::seconds(10);
    // The request line and the headers.
    std::size_t head_bytes = 64u << 10;
};

// A plain server, or, with both files given, an HTTPS one with that PEM
// certificate and key (see is_valid()). It keeps the library's other limits:
// the keep-alive, read and write timeouts, the payload maximum.
std::unique_ptr<httplib::Server> make_bounded_server(const RequestLimits& limits, const std::string& tls_cert_file = {},
                                                     const std::string& tls_key_file = {});

}  // namespace pandrel::sandbox
