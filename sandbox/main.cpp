// pandrel-sandbox-service: the sandbox service as a program of its own.
//   pandrel-sandbox-service --port N [--accounts FILE | --account USER:PASS]
//                           [--seed S] [--demo] [--quiet]
// Prints the address it serves on the first line of stdout, then serves
// until SIGINT or SIGTERM.

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "sandbox_service.h"

namespace {

void usage(std::ostream& out) {
    out << "usage: pandrel-sandbox-service --port N [--accounts FILE | --account USER:PASS]\n"
           "                               [--seed S] [--demo] [--quiet]\n"
           "  --port N        port on 127.0.0.1; 0 picks a free one\n"
           "  --accounts FILE accounts, one user:password per line\n"
           "  --account U:P   one account (repeatable)\n"
           "  --seed S        seed of the simulated auctions (default 1)\n"
           "  --demo          give every account a demo mix of items and groups\n"
           "  --quiet         do not print each request\n";
}

bool parse_number(std::string_view text, long long& out) {
    try {
        std::size_t used = 0;
        out = std::stoll(std::string(text), &used);
        return used == text.size();
    } catch (...) {
        return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    using namespace pandrel::sandbox;
#ifdef __GLIBC__
    // A request body of megabytes is freed by the worker that read it, and
    // glibc would keep it in that worker's arena once its threshold has risen
    // to such sizes: twice the largest body in each of the workers. Mapped on
    // their own, large blocks go back to the system when freed.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
    Config config;
    config.log_to_stderr = true;
    long long port = -1;
    bool demo = false;
    try {
        for (int i = 1; i < argc; ++i) {
            std::string_view arg = argv[i];
            auto value = [&]() -> std::string_view {
                if (i + 1 >= argc) throw std::runtime_error(std::string(arg) + " needs a value");
                return argv[++i];
            };
            if (arg == "--port") {
                if (!parse_number(value(), port) || port < 0 || port > 65535)
                    throw std::runtime_error("--port takes a number from 0 to 65535");
            } else if (arg == "--accounts") {
                for (auto& a : read_accounts_file(std::string(value()))) config.accounts.push_back(std::move(a));
            } else if (arg == "--account") {
                auto a = parse_account(value());
                if (!a) throw std::runtime_error("--account takes USER:PASS");
                config.accounts.push_back(std::move(*a));
            } else if (arg == "--seed") {
                long long seed = 0;
                if (!parse_number(value(), seed)) throw std::runtime_error("--seed takes a number");
                config.seed = static_cast<std::uint64_t>(seed);
            } else if (arg == "--demo") {
                demo = true;
            } else if (arg == "--quiet") {
                config.log_to_stderr = false;
            } else if (arg == "--help" || arg == "-h") {
                usage(std::cout);
                return 0;
            } else {
                throw std::runtime_error("unknown option " + std::string(arg));
            }
        }
        if (port < 0) throw std::runtime_error("--port is required");
    } catch (const std::exception& e) {
        std::cerr << "pandrel-sandbox-service: " << e.what() << "\n";
        usage(std::cerr);
        return 2;
    }
    if (config.accounts.empty())
        std::cerr << "pandrel-sandbox-service: no accounts given; every sign-in will fail\n";

    // Block the stop signals in every thread, then wait for them here.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    std::vector<std::string> users;
    for (const auto& [user, pass] : config.accounts) users.push_back(user);
    SandboxService service(std::move(config));
    try {
        service.start(static_cast<int>(port));
    } catch (const std::exception& e) {
        std::cerr << "pandrel-sandbox-service: " << e.what() << "\n";
        return 1;
    }
    if (demo)
        for (const auto& user : users) service.populate_demo(user);
    std::cout << service.base_url() << std::endl;

    int received = 0;
    sigwait(&signals, &received);
    service.stop();
    return 0;
}
