// The sandbox service as a program: options, the printed address, shutdown.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <httplib.h>

#include <cstdio>
#include <fstream>

#include "web_support.h"

// Starts the sandbox executable as a child process and judges it from the outside: by the first
// line on its standard output, its replies over HTTP, its resident memory and its exit status. A
// Program owns the child and the read end of its output pipe. The tests call first_line() before
// anything else, since it blocks until the child has printed its address or closed its output, and
// requests make sense only after that. wait() then reaps the child and gives up the pid, which
// leaves the destructor nothing to kill.
extern char** environ;

namespace {

using namespace webtest;

struct Program {
    pid_t pid = 0;
    FILE* out = nullptr;

    explicit Program(std::vector<std::string> args) {
        int pipe_fds[2];
        if (::pipe(pipe_fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        // argv holds pointers into the strings of args, so the program's own name has to be
        // inserted before the first pointer is taken.
        args.insert(args.begin(), PANDREL_SANDBOX_PROGRAM);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // After a failed spawn the content of pid is unspecified. Zero marks "no child" for the
        // destructor.
        if (posix_spawn(&pid, PANDREL_SANDBOX_PROGRAM, &actions, nullptr, argv.data(), environ) != 0) pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipe_fds[1]);
        // The parent's copy of the write end is closed by now. While it stayed open, fgets would
        // never see the end of file of a child that exits without printing.
        out = ::fdopen(pipe_fds[0], "r");
    }
    ~Program() {
        // Zero means never started or already reaped. kill() with pid 0 would signal the test's
        // own process group.
        if (pid) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (out) std::fclose(out);
    }
    // Gives an empty string when there is no pipe or the child closed its output without printing,
    // which is how RefusesBadOptions tells a refusal.
    std::string first_line() {
        char buf[256] = {};
        if (!out || !std::fgets(buf, sizeof buf, out)) return {};
        std::string line(buf);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        return line;
    }
    // Exit status after SIGTERM, or of a program that ends by itself.
    int wait(bool terminate) {
        if (terminate) ::kill(pid, SIGTERM);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Once reaped, the number may be given to another process, so the destructor must not
        // signal it.
        pid = 0;
        // A child killed by a signal yields -1. A 0 after SIGTERM therefore proves that the
        // program caught the signal and ended in its own way.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST(SandboxProgram, ServesTheGivenAccountsUntilTerminated) {
    TempDir dir;
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the program reads it. Carol's line has two colons: only the first one separates, and her
    // password is "first:secret".
    std::ofstream(dir.path() / "accounts") << "# demo accounts\n\ncarol:first:secret\ndave:x\n";
    Program program({"--port", "0", "--accounts", (dir.path() / "accounts").string(), "--account", "erin:pw",
                     "--seed", "3", "--demo", "--quiet"});
    // Port 0 lets the system choose a free port, so the printed line is the only way to learn the
    // address.
    const std::string base = program.first_line();
    ASSERT_TRUE(base.starts_with("http://127.0.0.1:")) << base;
    tenvik1::set_password_key_for_tests(std::string(tenvik1::PASSWORD_KEY_SIZE, '\x21'));
    {
        tenvik1::set_service_base(base);
        webclient2::WebClient wc(fast_options());
        EXPECT_FALSE(pandrel::send(wc, *pandrel::login_request("carol", tenvik1::mycrypt("first:secret"), "", "L", "1")).empty())
            << wc.err();
        EXPECT_GT(elements(pandrel::send(wc, pandrel::bidding_request()), "item").size(), 5u) << wc.err();
        webclient2::WebClient other(fast_options());
        EXPECT_FALSE(pandrel::send(other, *pandrel::login_request("erin", tenvik1::mycrypt("pw"), "", "L", "1")).empty());
        // Carol's password is valid, but not for erin.
        EXPECT_EQ(pandrel::send(other, *pandrel::login_request("erin", tenvik1::mycrypt("first:secret"), "", "L", "1")), "");
    }
    tenvik1::reset_password_key();
    EXPECT_EQ(program.wait(true), 0);
}

TEST(SandboxProgram, LargeBodiesOnManyConnectionsLeaveItsMemoryAsItWas) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer holds freed memory back on purpose";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the address sanitizer holds freed memory back on purpose";
#endif
#endif
    Program program({"--port", "0", "--account", "erin:pw", "--quiet"});
    const std::string base = program.first_line();
    ASSERT_TRUE(base.starts_with("http://127.0.0.1:")) << base;
    // The child's resident memory, not the test's: the second field of its statm counts pages,
    // hence the factor.
    auto resident = [&] {
        std::ifstream statm("/proc/" + std::to_string(program.pid) + "/statm");
        std::size_t pages = 0, resident_pages = 0;
        statm >> pages >> resident_pages;
        return resident_pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    };
    // A connection each: every request meets another of the workers.
    httplib::Client client(base);
    auto login = client.Post("/client/login", httplib::Params{{"login", "erin"}, {"pass", "pw"}});
    ASSERT_TRUE(login && login->status == 200);
    const std::string set_cookie = login->get_header_value("Set-Cookie");
    // Only the name=value pair goes back to the server; attributes after the first semicolon
    // belong to Set-Cookie alone.
    const httplib::Headers cookie = {{"Cookie", set_cookie.substr(0, set_cookie.find(';'))}};
    const std::string body = "pad=" + std::string(6u << 20, 'x');

    const std::size_t before = resident();
    for (int i = 0; i < 16; ++i) {
        auto result = client.Post("/client/update", cookie, body, "application/x-www-form-urlencoded");
        ASSERT_TRUE(result) << httplib::to_string(result.error());
        EXPECT_EQ(result->status, 200);
    }
    const std::size_t after = resident();
    // The sizes are unsigned. If memory shrank from 40 MB to 30 MB, min() makes this 30 - 30 = 0
    // instead of a huge wrapped number.
    EXPECT_LT(after - std::min(after, before), 100u << 20) << "grew from " << (before >> 20) << " MB";
}

TEST(SandboxProgram, RefusesBadOptions) {
    // The first element spells out its type because the compiler can't deduce one from the bare
    // braces of the others.
    for (std::vector<std::string> args : {std::vector<std::string>{}, {"--port", "x"}, {"--port", "0", "--account", "nopass"},
                                          {"--port", "0", "--accounts", "/nonexistent/accounts"}, {"--bogus"}}) {
        Program program(args);
        EXPECT_EQ(program.first_line(), "");
        EXPECT_EQ(program.wait(false), 2);
    }
}

}  // namespace
