// Loading the lists from the service, at sign-in and by Refresh from Server:
// "Data refreshed from server" only when both lists were read; every kind of
// failed request (also a well-formed reply that is not the service's
// document) leaves the lists as they were and says why in the status line.

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "tests/gui/main_window_fixture.h"

using namespace std::chrono_literals;
using pandrel::sandbox::Fault;
using pandrel::test::ExpectText;

namespace {

constexpr const char* REFRESHED = "Data refreshed from server";

struct FaultCase {
    const char* name;
    Fault fault;
    const char* status;  // the status line after it
};
const std::vector<FaultCase> FAULTS = {
    {"HTTP 500", Fault::http_500, "Request failed: HTTP 500 Internal Server Error"},
    {"empty body", Fault::empty_body, "Request failed: The service sent an empty reply"},
    {"malformed", Fault::malformed_xml, "Request failed: The service sent a reply that is not a valid XML document"},
    {"closed mid-reply", Fault::close_connection,
     "Request failed: The connection was closed before the whole reply arrived"},
    {"closed before the reply", Fault::close_before_reply,
     "Request failed: The service closed the connection without a reply"},
    {"timed out", Fault::stall, "Request failed: Timed out after 1 second"},
};

// Which list meets the fault.
enum class Failing { groups, items };

class MainWindowRefresh : public pandrel::test::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        if (HasFatalFailure()) return;
        service->populate_demo(pandrel::test::USER);
        open();
        // A stalled reply gives up in a second.
        webclient2::Options options = webclient2::options_from_settings(*window->config);
        options.connect_timeout = 1000ms;
        options.total_timeout = 1000ms;
        window->wc = pandrel::process().web_client = std::make_shared<webclient2::WebClient>(options);
    }

    // The requests before the failing one answer; that one meets the fault.
    void fail(Failing failing, Fault fault, int answered_before = 0) {
        const int before = answered_before + (failing == Failing::items ? 1 : 0);
        if (before > 0) service->inject_fault(Fault::delay, before);
        service->inject_fault(fault);
    }

    struct Lists {
        int items = 0, groups = 0;
        bool operator==(const Lists&) const = default;
    };
    Lists lists() const { return {window->grid_1->GetNumberRows(), window->grid_2->GetNumberRows()}; }
};

TEST_F(MainWindowRefresh, FailedRefreshShowsNoSuccessAndKeepsTheLists) {
    sign_in();
    const Lists loaded = lists();
    ASSERT_GT(loaded.items, 0);
    ASSERT_GT(loaded.groups, 0);
    for (const FaultCase& c : FAULTS) {
        for (const Failing failing : {Failing::groups, Failing::items}) {
            SCOPED_TRACE(std::string(c.name) + (failing == Failing::groups ? ", groups" : ", items"));
            service->clear_requests();
            fail(failing, c.fault);
            window->loaddata_server();  // a box here fails the test
            EXPECT_EQ(status_text(), c.status);
            EXPECT_EQ(lists(), loaded);
            EXPECT_EQ(request_paths().size(), failing == Failing::groups ? 1u : 2u);
        }
    }
    // A refresh that reads both lists says so, in the status line too.
    wxTEST_DIALOG(window->loaddata_server(), ExpectText(REFRESHED));
    EXPECT_EQ(status_text(), REFRESHED);
}

TEST_F(MainWindowRefresh, SignInWhoseListsFailShowsNoSuccess) {
    for (const FaultCase& c : FAULTS) {
        for (const Failing failing : {Failing::groups, Failing::items}) {
            SCOPED_TRACE(std::string(c.name) + (failing == Failing::groups ? ", groups" : ", items"));
            window->get_offline();
            fail(failing, c.fault, 1);  // the sign-in itself answers
            // Signed in, with messages; a box here fails the test.
            EXPECT_TRUE(window->go_online2(window->config->get("password"), true));
            EXPECT_EQ(status_text(), c.status);
            EXPECT_EQ(window->grid_1->GetNumberRows(), 0);
        }
    }
    window->get_offline();
    wxTEST_DIALOG(EXPECT_TRUE(window->go_online2(window->config->get("password"), true)), ExpectText(REFRESHED));
    EXPECT_EQ(status_text(), "Signed in");
    EXPECT_GT(window->grid_1->GetNumberRows(), 0);
}

// A service of the test's own whose lists are whatever the test says, to
// serve what the sandbox never does: a page that is XML but not a document
// of the service.
class OwnService {
public:
    OwnService() {
        server_.Post("/client/login", [](const httplib::Request&, httplib::Response& res) {
            const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                std::chrono::system_clock::now().time_since_epoch());
            res.set_content("<tenvik><session id=\"own\" time=\"" + std::to_string(now.count()) + "\"/></tenvik>",
                            "text/xml");
        });
        server_.Get("/client/groups", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(reply(Failing::groups), "text/xml");
        });
        server_.Get("/client/bidding", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(reply(Failing::items), "text/xml");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        // Bound and listening already: a request made before the thread accepts waits.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~OwnService() {
        server_.stop();
        thread_.join();
    }
    OwnService(const OwnService&) = delete;
    OwnService& operator=(const OwnService&) = delete;

    std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // The list's reply from now on; its own one when `page` is empty.
    void serve(Failing list, std::string page) {
        const std::lock_guard lock(mutex_);
        (list == Failing::groups ? groups_ : items_) = page.empty() ? OWN[static_cast<int>(list)] : std::move(page);
    }

private:
    static constexpr const char* OWN[] = {
        R"(<tenvik><groups><group groupid="7" groupname="Cameras" grouptowin="1"/></groups></tenvik>)",
        R"(<tenvik><items><item id="1" ebayid="110000000301" title="Camera" endtime="1" endtimeleft="1"/></items></tenvik>)",
    };
    std::string reply(Failing list) const {
        const std::lock_guard lock(mutex_);
        return list == Failing::groups ? groups_ : items_;
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::string groups_ = OWN[0], items_ = OWN[1];
};

constexpr const char* MAINTENANCE_PAGE =
    "<?xml version=\"1.0\"?>\n<html><head><title>Maintenance</title></head><body>Back soon</body></html>";

TEST_F(MainWindowRefresh, PageThatIsNotTheServicesDocumentIsAFailedRequest) {
    const std::string refused = "Request failed: the reply is not a document of the service";
    OwnService own;
    tenvik1::set_service_base(own.base_url());
    for (const Failing failing : {Failing::groups, Failing::items}) {
        SCOPED_TRACE(failing == Failing::groups ? "groups" : "items");
        // At sign-in, with messages: a box here fails the test.
        window->get_offline();
        own.serve(failing, MAINTENANCE_PAGE);
        EXPECT_TRUE(window->go_online2(window->config->get("password"), true));
        EXPECT_EQ(status_text(), refused);
        EXPECT_EQ(window->grid_1->GetNumberRows(), 0);

        // Refresh from Server, after one that read both lists.
        own.serve(failing, {});
        wxTEST_DIALOG(window->loaddata_server(), ExpectText(REFRESHED));
        ASSERT_EQ(lists(), (Lists{1, 1}));
        own.serve(failing, MAINTENANCE_PAGE);
        window->loaddata_server();
        EXPECT_EQ(status_text(), refused);
        EXPECT_EQ(lists(), (Lists{1, 1}));
        own.serve(failing, {});
    }
}

}  // namespace
