// The one-second tick's daily contact, the update check's answers, the About
// box and the eBay help.

#include <sys/utsname.h>

#include <wx/app.h>
#include <wx/generic/aboutdlgg.h>
#include <wx/stattext.h>

#include "tests/gui/main_window_fixture.h"

using pandrel::test::ExpectText;
using pandrel::test::MainWindowTest;

namespace {

class TimerUpdate : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        open();
        sign_in();
        // The tick's countdown is not what these tests are about.
        window->config->set("autotime", "0");
        service->clear_requests();
    }
    void tick(int times) {
        for (int i = 0; i < times; ++i) window->timeupdate();
    }
    std::vector<std::string> contacts() const {
        std::vector<std::string> found;
        for (const std::string& path : request_paths()) {
            if (path == path_of("checkupdate") || path == path_of("ping")) found.push_back(path);
        }
        return found;
    }
    wxCommandEvent menu_command() const { return wxCommandEvent(wxEVT_MENU, pandrel::ID_CHECKUPDATE); }
};

TEST_F(TimerUpdate, DailyContactComesOnTick82801) {
    struct Case {
        const char* autoupdate;
        bool question_open;
        const char* contact;
    };
    for (const Case& c : {Case{"1", false, "checkupdate"}, Case{"0", false, "ping"}, Case{"1", true, "ping"}}) {
        SCOPED_TRACE(std::string("autoupdate ") + c.autoupdate + (c.question_open ? ", question open" : ""));
        window->config->set("autoupdate", c.autoupdate);
        window->showmsg = c.question_open;
        service->clear_requests();

        tick(pandrel::CHECKEVERY);
        EXPECT_TRUE(contacts().empty());
        tick(1);
        EXPECT_EQ(contacts(), std::vector<std::string>{path_of(c.contact)});
        EXPECT_EQ(window->checkupdate.count(), 0);
    }
    window->showmsg = false;
}

TEST_F(TimerUpdate, OnlyTheMenuCommandSaysThereIsNothingNew) {
    for (const char* offered : {"1.2.2", "1.2.10"}) {
        SCOPED_TRACE(offered);
        service->set_offered_version(offered, "Nothing to see");
        window->timecheckupdate();  // from the timer: silent
        const wxCommandEvent command = menu_command();
        wxTEST_DIALOG(window->timecheckupdate(&command), ExpectText("No new version available"));
    }
    EXPECT_EQ(contacts().size(), 4u);

    // No `client` element, or a version without "/": silent for the menu too.
    const wxCommandEvent command = menu_command();
    for (const char* reply : {"", "<tenvik/>", R"(<tenvik><client version="1.3" info="x"/></tenvik>)"}) {
        SCOPED_TRACE(reply);
        window->timecheckupdate(&command, std::string(reply));
    }
    service->inject_fault(pandrel::sandbox::Fault::http_500);
    window->timecheckupdate(&command);
}

TEST_F(TimerUpdate, NewVersionQuestionOpensTheDownloadPageOnOk) {
    const std::string reply = R"(<tenvik><client version="client/1.3" info="Faster sniping"/></tenvik>)";
    for (int answer : {wxID_CANCEL, wxID_OK}) {
        SCOPED_TRACE(answer == wxID_OK ? "OK" : "Cancel");
        pandrel::test::opened_addresses().clear();
        bool open_while_asked = false;
        window->timeupdate();
        ASSERT_EQ(window->checkupdate.count(), 1);
        wxTEST_DIALOG(window->timecheckupdate(nullptr, reply),
                      ExpectText("New version 1.3 is available.\nDownload it now?\nFaster sniping", answer,
                                 [&] { open_while_asked = window->showmsg; }));
        EXPECT_TRUE(open_while_asked);
        EXPECT_FALSE(window->showmsg);
        EXPECT_EQ(window->checkupdate.count(), 0);
        const std::vector<std::string> opened =
            answer == wxID_OK ? std::vector<std::string>{service->base_url() + "/download"} : std::vector<std::string>{};
        EXPECT_EQ(pandrel::test::opened_addresses(), opened);
    }
}

// The labels of a window and its children, depth first.
void collect_labels(wxWindow* window, std::vector<std::string>& labels) {
    if (auto* text = dynamic_cast<wxStaticText*>(window)) labels.push_back(to_utf8(text->GetLabel()));
    for (wxWindow* child : window->GetChildren()) collect_labels(child, labels);
}

wxGenericAboutDialog* find_about_box() {
    for (wxWindow* top : wxTopLevelWindows) {
        if (auto* about = dynamic_cast<wxGenericAboutDialog*>(top)) return about;
    }
    return nullptr;
}

TEST_F(TimerUpdate, AboutBoxShowsNameVersionAndSystem) {
    window->go_about();
    wxGenericAboutDialog* about = nullptr;
    ASSERT_TRUE(pandrel::test::PumpUntil([&] { return (about = find_about_box()) != nullptr; }));
    std::vector<std::string> labels;
    collect_labels(about, labels);
    std::string all;
    for (const std::string& label : labels) all += label + "\n";

    EXPECT_NE(all.find("Pandrel Auction bid sniper for eBay"), std::string::npos) << all;
    EXPECT_NE(all.find("1.2.2 (build 602)"), std::string::npos) << all;
    utsname system{};
    ASSERT_EQ(uname(&system), 0);
    EXPECT_NE(all.find("Pandrel Auction Bid Sniper allows you to place a bid at last seconds\n"
                       "on eBay auction in order to win it at best price possible.\n\nSystem: " +
                       std::string(system.sysname) + "-" + system.release + "-" + system.version),
              std::string::npos)
        << all;
    about->Close();
    EXPECT_TRUE(pandrel::test::PumpUntil([] { return find_about_box() == nullptr; }));
}

TEST_F(TimerUpdate, EbayHelpOpensTheCountrysPageAfterTheQuestion) {
    struct Case {
        const char* country;
        int answer;
        const char* page;  // none: nothing opened
    };
    for (const Case& c : {Case{"", wxID_OK, "https://www.ebay.com/help/us/buying/bidding/automatic-bidding?id=4014"},
                          Case{"de", wxID_OK, "https://www.ebay.com/help/de/buying/bidding/automatic-bidding?id=4014"},
                          Case{"", wxID_CANCEL, nullptr}}) {
        SCOPED_TRACE(std::string("country \"") + c.country + "\"");
        pandrel::test::opened_addresses().clear();
        window->config->set("country", c.country);
        wxTEST_DIALOG(window->go_online_ebayhelp(), ExpectText("Click OK for eBay Online Help", c.answer));
        std::vector<std::string> expected;
        if (c.page) expected.push_back(c.page);
        EXPECT_EQ(pandrel::test::opened_addresses(), expected);
    }
}

}  // namespace
