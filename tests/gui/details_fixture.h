#pragma once
// For the details window's tests: item records made by the record parser
// from a small reply, windows opened the way the program opens them, and a
// sandbox account signed in through the process's web client.

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>

#include "app/process_state.h"
#include "details/details_window.h"
#include "sandbox/sandbox_service.h"
#include "service/core/links.h"
#include "service/core/password.h"
#include "service/core/webclient2.h"
#include "service/requests.h"
#include "tests/support/gui_test_support.h"

namespace pandrel::test {

using Fields = std::map<std::string, std::string>;

inline std::string xml_escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// A camera on offer, with a snipe set up but not active.
inline Fields sample_item() {
    return {
        {"id", "41"},           {"ebayid", "285634129001"},
        {"title", "Vintage 35mm film camera, boxed & complete"},
        {"seller", "lenshunter"}, {"sellerfb", "412"},     {"currentbid", "48.00"},
        {"currency", "USD"},    {"bids", "7"},             {"qnty", "1"},
        {"timeleft", "2d 04h 11m"}, {"endtime", "1900000000"}, {"endtimeleft", "187860"},
        {"stageid", "3"},       {"paymentid", "8"},        {"schedule", "0"},
        {"mybid0", "61.00"},    {"myqnty0", "1"},          {"mytime0", "1899999992"},
        {"mybid", "61.00"},     {"myqnty", "1"},           {"groupid", "2"},
        {"groupname", "Cameras"}, {"buyitnow", "120.00"},  {"ship", "9.50"},
        {"notes", "Check the shutter speeds before paying."},
        {"reason", "Outbid: the current price is above your maximum bid"},
    };
}

// Replaces the process's tables with these items and groups, parsed as a
// reply is; returns the item table.
inline const tenvik1::ItemTable& load_items(const std::vector<Fields>& items,
                                            const std::vector<std::pair<std::string, std::string>>& groups = {
                                                {"2", "Cameras"}, {"5", "Records & Radios"}}) {
    std::string xml = "<tenvik><items>";
    for (const Fields& item : items) {
        xml += "<item";
        for (const auto& [name, value] : item) xml += " " + name + "=\"" + xml_escaped(value) + "\"";
        xml += "/>";
    }
    xml += "</items><groups>";
    for (const auto& [id, name] : groups)
        xml += "<group groupid=\"" + id + "\" groupname=\"" + xml_escaped(name) + "\"/>";
    xml += "</groups></tenvik>";
    EXPECT_TRUE(parsedata(xml));
    return process().items;
}

inline void click(wxButton* button) {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

inline bool is_top_level(const wxWindow* window) {
    for (const wxWindow* top : wxTopLevelWindows)
        if (top == window) return true;
    return false;
}

// An owner frame standing in for the main window.
class DetailsTest : public ::testing::Test {
protected:
    void SetUp() override {
        owner = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(0, 0), wxSize(300, 200));
        owner->Show();
        ASSERT_TRUE(PumpUntil([this] { return owner->IsShownOnScreen(); }));
    }

    pandrel::details* open(const tenvik1::ItemPtr& item) {
        pandrel::details* window = open_details(owner, item);
        EXPECT_TRUE(PumpUntil([window] { return window->IsShownOnScreen(); }));
        pump_for(std::chrono::milliseconds(30));
        return window;
    }

    wxFrame* owner = nullptr;
};

inline const std::string SANDBOX_USER = "dora";
inline const std::string SANDBOX_PASSWORD = "details window";

// The process's web client signed in to a sandbox that tracks the demo items.
class DetailsSandboxTest : public DetailsTest {
protected:
    void SetUp() override {
        DetailsTest::SetUp();
        sandbox.add_account(SANDBOX_USER, SANDBOX_PASSWORD);
        ASSERT_GT(sandbox.start(), 0);
        previous_base = tenvik1::service_base();
        tenvik1::set_service_base(sandbox.base_url());
        tenvik1::set_password_key_for_tests(std::string(tenvik1::PASSWORD_KEY_SIZE, '\x3C'));
        sandbox.populate_demo(SANDBOX_USER);
        process().web_client = webclient2::makewc(process().settings);
        auto login = login_request(SANDBOX_USER, tenvik1::mycrypt(SANDBOX_PASSWORD), "", "Windows", "1.2.2");
        ASSERT_TRUE(login.has_value());
        ASSERT_FALSE(send(*process().web_client, *login).empty()) << process().web_client->err();
        ASSERT_TRUE(parsedata(send(*process().web_client, groups_request())));
        ASSERT_TRUE(parsedata(send(*process().web_client, bidding_request())));
        ASSERT_FALSE(process().items.empty());
        sandbox.clear_requests();
    }
    void TearDown() override {
        process().web_client.reset();
        sandbox.stop();
        tenvik1::set_service_base(previous_base);
        tenvik1::reset_password_key();
    }

    tenvik1::ItemPtr item(const std::string& ebayid) const {
        for (const auto& record : process().items)
            if (record->get(tenvik1::ItemField::ebayid) == ebayid) return record;
        ADD_FAILURE() << "no item " << ebayid;
        return nullptr;
    }

    // The `sched` requests the service received.
    std::vector<sandbox::LoggedRequest> sched_requests() const {
        std::vector<sandbox::LoggedRequest> found;
        for (auto& request : sandbox.requests())
            if (request.path.find("sched") != std::string::npos) found.push_back(request);
        return found;
    }

    sandbox::SandboxService sandbox;
    std::string previous_base;
};

}  // namespace pandrel::test
