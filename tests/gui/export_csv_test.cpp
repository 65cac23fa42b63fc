// File > Export CSV chosen from the menu bar by real clicks: the listed items
// with the grid's columns, byte for byte and as Python's csv module reads
// them, what the filter and the group leave out, the file's mode, and a
// failure that says why.

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include <wx/filedlg.h>

#include "tests/gui/main_window_fixture.h"
#include "tests/support/menu_clicks.h"

using namespace std::chrono_literals;

namespace pandrel::test {
namespace {

constexpr const char* CENTRAL_EUROPE = "CET-1CEST,M3.5.0,M10.5.0/3";

// Three items in two groups; quotes, commas and line breaks in a title and
// in notes, a title that is not ASCII. Ends: 2025-12-21 10:00 and
// 2025-07-01 10:00 UTC, and one an hour after the first.
const char* const ITEMS =
    R"(<item id="1" ebayid="110000000001" title="Leica &quot;M6&quot; body, black" seller="kiosk77" sellerfb="1204")"
    R"( currency="US $" currentbid="1,250.00" qnty="1" endtime="1766311200" endtimeleft="3600" groupid="3")"
    R"( groupname="Cameras" notes="first line&#10;second line"/>)"
    R"(<item id="2" ebayid="110000000002" title="Kaffeemühle – Zassenhaus" seller="soundhaus" sellerfb="7")"
    R"( currency="EUR" currentbid="12.50" qnty="2" endtime="1751364000" endtimeleft="7200" mycurrency="EUR")"
    R"( mybid="15.00" myqnty="1" groupid="4" groupname="Records &amp; Radios" notes="say &quot;hi&quot;, then pay"/>)"
    R"(<item id="3" ebayid="110000000003" title="Nikon F3, two&#13;&#10;lines" seller="bob" sellerfb="0")"
    R"( currency="GBP" currentbid="99.00" qnty="1" endtime="1766314800" endtimeleft="10800" groupid="3")"
    R"( groupname="Cameras" notes=""/>)";
const char* const GROUPS =
    R"(<group groupid="3" groupname="Cameras"/><group groupid="4" groupname="Records &amp; Radios"/>)";

// The save dialog, its title and style checked, answered with `path` (or
// cancelled); `chosen` runs once the dialog holds the path.
class ChooseCsvFile : public wxExpectModalBase<wxFileDialog, ChooseCsvFile> {
public:
    explicit ChooseCsvFile(std::filesystem::path path, int answer = wxID_OK, std::function<void()> chosen = {})
        : path_(std::move(path)), answer_(answer), chosen_(std::move(chosen)) {}

protected:
    int OnInvoked(wxFileDialog* dialog) const override {
        EXPECT_EQ(to_utf8(dialog->GetMessage()), "Export CSV");
        EXPECT_EQ(to_utf8(dialog->GetWildcard()), "CSV files (*.csv)|*.csv|All files|*");
        EXPECT_TRUE(dialog->HasFlag(wxFD_SAVE));
        EXPECT_TRUE(dialog->HasFlag(wxFD_OVERWRITE_PROMPT));
        if (answer_ != wxID_OK) return answer_;
        dialog->SetPath(to_wx(path_.string()));
        // GTK's chooser takes a new folder in when its loop runs.
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (to_utf8(dialog->GetPath()) != path_.string() && std::chrono::steady_clock::now() < deadline) {
            turn_gtk_loop();
            std::this_thread::sleep_for(5ms);
        }
        EXPECT_EQ(to_utf8(dialog->GetPath()), path_.string());
        if (chosen_) chosen_();
        return answer_;
    }
    wxString GetDefaultDescription() const override { return "file dialog for " + to_wx(path_.string()); }

private:
    std::filesystem::path path_;
    int answer_;
    std::function<void()> chosen_;
};

class ExportCsv : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        if (const char* tz = std::getenv("TZ")) old_tz_ = tz;
        ::setenv("TZ", CENTRAL_EUROPE, 1);
        ::tzset();
        old_umask_ = ::umask(022);
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        if (old_tz_)
            ::setenv("TZ", old_tz_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
        ::umask(old_umask_);
    }

    void open_with_items(const std::string& gridfields) {
        open({{"gridfields", gridfields}});
        load_records(ITEMS, GROUPS);
        ASSERT_EQ(window->grid_1->GetNumberRows(), 3);
    }
    // File > Export CSV by clicks, the save dialog answered with `path`.
    void export_to(const std::filesystem::path& path) {
        wxTEST_DIALOG(ASSERT_TRUE(choose_menu_entry(*window->GetMenuBar(), ID_EXPORT_CSV)),
                      ChooseCsvFile(path));
    }
    static std::string read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The rows as Python's csv module reads the file, as JSON.
    static std::string python_rows(const std::filesystem::path& path) {
        const std::string command =
            "python3 -c 'import csv, json, sys; f = open(sys.argv[1], encoding=\"utf-8-sig\", newline=\"\"); "
            "print(json.dumps(list(csv.reader(f, strict=True)), ensure_ascii=False))' '" +
            path.string() + "'";
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return "python3 did not start";
        std::string out;
        std::array<char, 4096> buffer{};
        while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
        const int status = ::pclose(pipe);
        if (status != 0) out += "(exit status " + std::to_string(status) + ")";
        return out;
    }
    std::filesystem::path file(const char* name) const { return appdata.path() / name; }

    std::optional<std::string> old_tz_;
    mode_t old_umask_ = 022;
};

TEST_F(ExportCsv, TheListedItemsByteForByteAndAsPythonReadsThem) {
    open_with_items("ebayid|title|seller|currentbid|qnty|timeleft|mybid|group|notes");
    const std::filesystem::path path = file("items.csv");
    export_to(path);
    // In the grid's order: ending soonest first.
    const std::string expected =
        "\xEF\xBB\xBF"
        "ID,Title,Seller,Cur.Bid,Qnt,Time Left,My Bid,Group,Note\r\n"
        "110000000001,\"Leica \"\"M6\"\" body, black\",kiosk77 (1204),\"US $ 1,250.00\",1,"
        "2025-12-21T11:00:00+01:00,  ,Cameras,\"first line\nsecond line\"\r\n"
        "110000000002,Kaffeemühle – Zassenhaus,soundhaus (7),EUR 12.50,2,2025-07-01T12:00:00+02:00,EUR 15.00 ,"
        "Records & Radios,\"say \"\"hi\"\", then pay\"\r\n"
        "110000000003,\"Nikon F3, two\r\nlines\",bob (0),GBP 99.00,1,2025-12-21T12:00:00+01:00,  ,Cameras,\r\n";
    EXPECT_EQ(read(path), expected);
    EXPECT_EQ(python_rows(path),
              "[[\"ID\", \"Title\", \"Seller\", \"Cur.Bid\", \"Qnt\", \"Time Left\", \"My Bid\", \"Group\", \"Note\"], "
              "[\"110000000001\", \"Leica \\\"M6\\\" body, black\", \"kiosk77 (1204)\", \"US $ 1,250.00\", \"1\", "
              "\"2025-12-21T11:00:00+01:00\", \"  \", \"Cameras\", \"first line\\nsecond line\"], "
              "[\"110000000002\", \"Kaffeemühle – Zassenhaus\", \"soundhaus (7)\", \"EUR 12.50\", \"2\", "
              "\"2025-07-01T12:00:00+02:00\", \"EUR 15.00 \", \"Records & Radios\", \"say \\\"hi\\\", then pay\"], "
              "[\"110000000003\", \"Nikon F3, two\\r\\nlines\", \"bob (0)\", \"GBP 99.00\", \"1\", "
              "\"2025-12-21T12:00:00+01:00\", \"  \", \"Cameras\", \"\"]]\n");
    EXPECT_EQ(status_text(), "3 items exported to " + path.string());
    // A document for the user: as readable as the umask lets.
    struct stat written {};
    ASSERT_EQ(::stat(path.c_str(), &written), 0);
    EXPECT_EQ(written.st_mode & 0777, 0644u);
}

TEST_F(ExportCsv, WhatTheFilterAndTheGroupListInTheGridsColumnOrder) {
    open_with_items("timeleft|title|ebayid");
    const int cameras = window->list_box_1->FindString("Cameras", true);
    ASSERT_NE(cameras, wxNOT_FOUND);
    window->list_box_1->SetSelection(cameras);
    window->group_click();
    window->apply_filter("NIKON");
    ASSERT_EQ(process().listed_items.size(), 1u);

    const std::filesystem::path path = file("nikon.csv");
    // A file replaced keeps its mode.
    std::ofstream(path) << "old";
    std::filesystem::permissions(path, std::filesystem::perms(0640));
    export_to(path);
    EXPECT_EQ(read(path),
              "\xEF\xBB\xBF"
              "Time Left,Title,ID\r\n"
              "2025-12-21T12:00:00+01:00,\"Nikon F3, two\r\nlines\",110000000003\r\n");
    EXPECT_EQ(status_text(), "1 item exported to " + path.string());
    struct stat written {};
    ASSERT_EQ(::stat(path.c_str(), &written), 0);
    EXPECT_EQ(written.st_mode & 0777, 0640u);

    // Nothing listed: the header alone.
    window->apply_filter("canon");
    export_to(path);
    EXPECT_EQ(read(path), "\xEF\xBB\xBF" "Time Left,Title,ID\r\n");
    EXPECT_EQ(status_text(), "0 items exported to " + path.string());
}

TEST_F(ExportCsv, AFailureSaysWhyAndClaimsNothing) {
    open_with_items("ebayid|title");
    window->SetStatusText("before");
    // The folder goes while the dialog is open (a stick pulled out).
    const std::filesystem::path folder = file("stick");
    std::filesystem::create_directory(folder);
    const std::filesystem::path path = folder / "items.csv";
    wxTEST_DIALOG(ASSERT_TRUE(choose_menu_entry(*window->GetMenuBar(), ID_EXPORT_CSV)),
                  ChooseCsvFile(path, wxID_OK, [&] { std::filesystem::remove(folder); }),
                  ExpectText("Could not export the items: " + path.string() + ": No such file or directory"));
    EXPECT_FALSE(std::filesystem::exists(path.parent_path()));
    EXPECT_EQ(status_text(), "before");

    // Cancelled: nothing is written, nothing said.
    wxTEST_DIALOG(ASSERT_TRUE(choose_menu_entry(*window->GetMenuBar(), ID_EXPORT_CSV)),
                  ChooseCsvFile(file("cancelled.csv"), wxID_CANCEL));
    EXPECT_FALSE(std::filesystem::exists(file("cancelled.csv")));
    EXPECT_EQ(status_text(), "before");
}

}  // namespace
}  // namespace pandrel::test
