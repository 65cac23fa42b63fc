// The passwords stay secret: after a session that uses both of them, no
// file the program wrote, none of its output and no text it showed holds
// either, in the clear, percent-encoded or in base64.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/statusbr.h>

#include "service/core/settings_store.h"
#include "service/windows/sign_in_dialog.h"
#include "tests/gui/settings_fixture.h"
#include "tests/support/tinyproxy.h"

// Where a sanitizer build writes its reports; absent from other builds.
extern "C" void __sanitizer_set_report_fd(void* fd) __attribute__((weak));

namespace pandrel::test {
namespace {

constexpr const char* ACCOUNT = "keeper";
// Characters that percent-encoding and base64 both change.
constexpr const char* ACCOUNT_PASSWORD = "Acc0unt p+ss/w\xC3\xB6rd=&%?";
constexpr const char* PROXY_USER = "proxyuser";
// tinyproxy takes letters, digits, '.', '-' and '_' here.
constexpr const char* PROXY_PASSWORD = "pr0xy.k3y-7q_z";

// Where a secret could show up in a text: as it is, escaped for XML,
// percent-encoded (either case of hex digit, a blank as %20 or +) and in
// base64 wherever in the encoded stream it starts (the whole three-byte
// groups of it, at each of the three alignments).
std::vector<std::string> disguises(const std::string& secret) {
    std::vector<std::string> forms = {secret};
    std::string xml;  // as an XML attribute holds it
    for (const char c : secret) {
        switch (c) {
            case '&': xml += "&amp;"; break;
            case '<': xml += "&lt;"; break;
            case '>': xml += "&gt;"; break;
            case '"': xml += "&quot;"; break;
            case '\'': xml += "&apos;"; break;
            default: xml += c;
        }
    }
    forms.push_back(xml);
    for (const char* hex : {"0123456789ABCDEF", "0123456789abcdef"}) {
        for (const bool plus : {false, true}) {
            std::string encoded;
            for (const unsigned char c : secret) {
                if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
                    encoded += static_cast<char>(c);
                } else if (c == ' ' && plus) {
                    encoded += '+';
                } else {
                    encoded += '%';
                    encoded += hex[c >> 4];
                    encoded += hex[c & 15];
                }
            }
            forms.push_back(encoded);
        }
    }
    static const char* B64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t shift = 0; shift < 3; ++shift) {
        const std::string part = secret.substr(shift);
        std::string encoded;
        for (std::size_t i = 0; i + 3 <= part.size(); i += 3) {
            const unsigned v = (static_cast<unsigned char>(part[i]) << 16) |
                               (static_cast<unsigned char>(part[i + 1]) << 8) | static_cast<unsigned char>(part[i + 2]);
            for (const int s : {18, 12, 6, 0}) encoded += B64[(v >> s) & 63];
        }
        if (encoded.size() >= 8) forms.push_back(encoded);
    }
    std::sort(forms.begin(), forms.end());
    forms.erase(std::unique(forms.begin(), forms.end()), forms.end());
    return forms;
}

std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The main window's status bar, noting every text it is given.
class RecordingStatusBar : public wxStatusBar {
public:
    RecordingStatusBar(wxWindow* parent, std::vector<std::string>& shown) : wxStatusBar(parent), shown_(shown) {}

protected:
    void DoUpdateStatusText(int number) override {
        shown_.push_back(to_utf8(GetStatusText(number)));
        wxStatusBar::DoUpdateStatusText(number);
    }

private:
    std::vector<std::string>& shown_;
};

// A message box of any text, noted and answered with OK.
class NoteMessage : public wxExpectModalBase<wxMessageDialog, NoteMessage> {
public:
    explicit NoteMessage(std::vector<std::string>& shown) : shown_(shown) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override {
        shown_.push_back(to_utf8(dialog->GetMessage() + "\n" + dialog->GetExtendedMessage()));
        return wxID_OK;
    }
    wxString GetDefaultDescription() const override { return "a message box"; }

private:
    std::vector<std::string>& shown_;
};

// The file dialog answered with `path`.
class ChooseFile : public wxExpectModalBase<wxFileDialog, ChooseFile> {
public:
    explicit ChooseFile(std::filesystem::path path) : path_(std::move(path)) {}

protected:
    int OnInvoked(wxFileDialog* dialog) const override {
        dialog->SetPath(to_wx(path_.string()));
        // GTK's chooser takes a new folder in when its loop runs.
        PumpUntil([&] { return to_utf8(dialog->GetPath()) == path_.string(); }, 5s);
        return wxID_OK;
    }
    wxString GetDefaultDescription() const override { return "a file dialog"; }

private:
    std::filesystem::path path_;
};

class SignInRemembered : public wxExpectModalBase<tenvik1::SignInDialog, SignInRemembered> {
protected:
    int OnInvoked(tenvik1::SignInDialog* dialog) const override {
        dialog->text_username->SetValue(ACCOUNT);
        dialog->text_password->SetValue(wxString::FromUTF8(ACCOUNT_PASSWORD));
        dialog->check_remember->SetValue(true);
        return wxID_OK;
    }
};

// Standard output and standard error into a file for the object's life.
class CapturedOutput {
public:
    explicit CapturedOutput(std::filesystem::path file) : file_(std::move(file)) {
        std::fflush(stdout);
        std::fflush(stderr);
        const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        for (const int std_fd : {1, 2}) {
            saved_[std_fd - 1] = ::dup(std_fd);
            ::dup2(fd, std_fd);
        }
        ::close(fd);
        // A sanitizer's report ends the process: it must reach the real
        // stderr, not this file.
        if (__sanitizer_set_report_fd) __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<intptr_t>(saved_[1])));
    }
    ~CapturedOutput() { release(); }
    // Ends the capture and passes on what was captured, which holds the
    // test's own failure messages too.
    std::string release() {
        if (saved_[0] < 0) return file_bytes(file_);
        std::fflush(stdout);
        std::fflush(stderr);
        if (__sanitizer_set_report_fd) __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<intptr_t>(2)));
        for (const int std_fd : {1, 2}) {
            ::dup2(saved_[std_fd - 1], std_fd);
            ::close(saved_[std_fd - 1]);
            saved_[std_fd - 1] = -1;
        }
        const std::string captured = file_bytes(file_);
        std::fwrite(captured.data(), 1, captured.size(), stderr);
        return captured;
    }

private:
    std::filesystem::path file_;
    int saved_[2] = {-1, -1};
};

class SecretsTest : public SettingsTest {};

TEST(SecretDisguises, FindTheSecretInsideALongerEncodedText) {
    const std::vector<std::string> forms = disguises(PROXY_PASSWORD);
    // base64 of "proxyuser:pr0xy.k3y-7q_z", as a Basic authorisation carries it.
    const std::string header = "Proxy-Authorization: Basic cHJveHl1c2VyOnByMHh5LmszeS03cV96";
    EXPECT_TRUE(std::any_of(forms.begin(), forms.end(), [&](const std::string& f) { return header.find(f) != std::string::npos; }));
    const std::vector<std::string> account = disguises(ACCOUNT_PASSWORD);
    for (const std::string encoded : {"pass=Acc0unt+p%2Bss%2Fw%C3%B6rd%3D%26%25%3F", "Acc0unt%20p%2bss%2fw%c3%b6rd%3d%26%25%3f",
                                      "value=\"Acc0unt p+ss/w\xC3\xB6rd=&amp;%?\""})
        EXPECT_TRUE(std::any_of(account.begin(), account.end(), [&](const std::string& f) { return encoded.find(f) != std::string::npos; })) << encoded;
}

TEST_F(SecretsTest, NeitherPasswordIsInAnyFileOutputOrTextOfASession) {
    if (!std::filesystem::exists(Tinyproxy::PROGRAM))
        GTEST_SKIP() << Tinyproxy::PROGRAM << " is missing (Debian package tinyproxy-bin)";
    TempDir elsewhere;
    Tinyproxy proxy(elsewhere.path(), PROXY_USER, PROXY_PASSWORD);
    ASSERT_TRUE(proxy.running()) << "tinyproxy did not start";
    service->add_account(ACCOUNT, ACCOUNT_PASSWORD);
    service->populate_demo(ACCOUNT);
    const std::filesystem::path documents = appdata.sub("documents");
    const std::filesystem::path snapshot = documents / "lists.xml";
    const std::filesystem::path exported = documents / "items.csv";

    // Where the texts the program shows are noted: every status text, every
    // message box, the connection test's report.
    std::map<std::string, std::vector<std::string>> shown;
    CapturedOutput output(elsewhere.path() / "output.txt");

    open({{"username", ACCOUNT}, {"password", ""}, {"autologin", "0"}});
    wxStatusBar* original = window->GetStatusBar();
    ASSERT_NE(original, nullptr);
    auto* bar = new RecordingStatusBar(window, shown["status line"]);
    bar->SetFieldsCount(original->GetFieldsCount());
    window->SetStatusBar(bar);
    original->Destroy();

    wxTEST_DIALOG(EXPECT_TRUE(window->go_online(nullptr, true)), SignInRemembered(),
                  NoteMessage(shown["message box"]));
    ASSERT_TRUE(window->Online) << "signed in";
    ASSERT_FALSE(window->config->get("password").empty()) << "the password is remembered";

    in_settings([&](pandrel::settings& dialog) {
        toggle(dialog.proxy_enable);
        type_into(dialog.text_proxyhost, "127.0.0.1");
        type_into(dialog.text_proxyport, std::to_string(proxy.port()));
        toggle(dialog.proxy_password);
        type_into(dialog.text_proxyusername, PROXY_USER);
        type_into(dialog.text_proxypassword, PROXY_PASSWORD);
        press_apply(dialog);
        click_on(dialog.button_diag);
        EXPECT_TRUE(PumpUntil([&] { return text(dialog.text_diag).ends_with("Login... passed\n"); }, 10s))
            << "the connection test through the proxy: " << text(dialog.text_diag);
        shown["connection test"].push_back(text(dialog.text_diag));
        press_ok(dialog);
    });
    ASSERT_EQ(saved_settings().get("proxy_auth"), "1");
    ASSERT_TRUE(window->Online) << status_text();

    wxTEST_DIALOG(window->go_savefile(), ChooseFile(snapshot));
    ASSERT_TRUE(std::filesystem::exists(snapshot)) << status_text();
    wxTEST_DIALOG(window->go_exportcsv(), ChooseFile(exported));
    ASSERT_TRUE(std::filesystem::exists(exported)) << status_text();

    for (const auto fault : {sandbox::Fault::http_500, sandbox::Fault::close_connection,
                             sandbox::Fault::malformed_xml, sandbox::Fault::foreign_document}) {
        service->inject_fault(fault);
        window->loaddata_server();
        pump_for(50ms);
    }
    shown["window title"].push_back(to_utf8(window->GetTitle()));
    shown["output"].push_back(output.release());
    EXPECT_NE(shown["status line"], std::vector<std::string>{}) << "the status line was watched";

    // The settings folder as the program left it, gzip files read as well
    // as they are; the documents it wrote.
    std::map<std::string, std::string> written;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(appdata.settings_dir())) {
        if (!entry.is_regular_file()) continue;
        written[entry.path().string()] = file_bytes(entry.path());
        written[entry.path().string() + " (read)"] = tenvik1::read_settings_text(entry.path()).value_or("");
    }
    ASSERT_FALSE(written[appdata.settings_file().string()].empty()) << "the settings file was written";
    written[snapshot.string()] = file_bytes(snapshot);
    written[exported.string()] = file_bytes(exported);
    for (const auto& [where, texts] : shown)
        for (std::size_t i = 0; i < texts.size(); ++i) written[where + " #" + std::to_string(i)] = texts[i];

    for (const std::string secret : {ACCOUNT_PASSWORD, PROXY_PASSWORD}) {
        for (const std::string& form : disguises(secret)) {
            for (const auto& [where, content] : written)
                EXPECT_EQ(content.find(form), std::string::npos) << "[" << form << "] in " << where;
        }
    }
}

}  // namespace
}  // namespace pandrel::test
