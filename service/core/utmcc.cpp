// The analytics cookie value: "<visitor>.<session>.<start>", two random
// 31-bit numbers and the Unix time of the start, all in decimal. It carries
// nothing about the user and is drawn fresh at every start.

#include <openssl/rand.h>

#include <chrono>
#include <cstdint>
#include <exception>
#include <random>
#include <string>

#include "webclient2.h"

namespace webclient2 {
namespace {

// The system's random source first: the first use of OpenSSL's generator
// sets it up, which would cost every start-up about a millisecond.
std::uint32_t random_31_bits() {
    std::uint32_t value = 0;
    try {
        std::random_device device;
        value = device();
    } catch (const std::exception&) {
        if (RAND_bytes(reinterpret_cast<unsigned char*>(&value), sizeof value) != 1) value = 0;
    }
    return value & 0x7FFFFFFFu;
}

}  // namespace

std::string makeutmcc() {
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    const std::uint32_t visitor = random_31_bits();
    const std::uint32_t session = random_31_bits();
    return std::to_string(visitor) + "." + std::to_string(session) + "." + std::to_string(now);
}

}  // namespace webclient2
