// Adding items by number through the add box: what the service receives,
// which row is selected afterwards, and the report the user gets.

#include <chrono>
#include <string>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/uiaction.h>

#include "desktop/item_balloon.h"
#include "details/details_window.h"
#include "tests/gui/item_commands_fixture.h"
#include "tests/support/widget_clicks.h"

using namespace std::chrono_literals;
using pandrel::process;
using pandrel::test::ExpectText;
using pandrel::test::click_on;
using pandrel::test::ItemCommandsTest;
using pandrel::test::open_windows;
using pandrel::test::PumpUntil;
using tenvik1::ItemField;

namespace {

// An error box (not an information) with this text.
class ExpectError : public wxExpectModalBase<wxMessageDialog, ExpectError> {
public:
    explicit ExpectError(std::string text) : text_(std::move(text)) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override {
        EXPECT_EQ(to_utf8(dialog->GetMessage()), text_);
        EXPECT_TRUE(dialog->GetMessageDialogStyle() & wxICON_ERROR);
        return wxID_OK;
    }
    wxString GetDefaultDescription() const override { return "error box \"" + to_wx(text_) + "\""; }

private:
    std::string text_;
};

std::vector<int> selected_rows(const wxGrid* grid) {
    const wxArrayInt rows = grid->GetSelectedRows();
    return {rows.begin(), rows.end()};
}

}  // namespace

TEST_F(ItemCommandsTest, TypingANumberAndClickingAddOrPressingEnterAddsTheItem) {
    const std::size_t tracked = process().items.size();
    wxTEST_DIALOG(
        {
            click_on(window->text_addnew);
            ASSERT_TRUE(PumpUntil([&] { return window->text_addnew->HasFocus(); }, 2s));
            wxUIActionSimulator keys;
            keys.Text("110000000555");
            ASSERT_TRUE(PumpUntil([&] { return add_box() == "110000000555"; }, 2s)) << add_box();
            click_on(window->button_addnew);
            ASSERT_TRUE(PumpUntil([&] { return row_of("110000000555") >= 0 && add_box().empty(); }, 5s));
        },
        ExpectText("Item #110000000555 has been added"));

    const auto adds = requests_to("addnew");
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(adds[0].value("newid"), "110000000555");
    EXPECT_FALSE(adds[0].has("group")) << "no group is selected";
    EXPECT_FALSE(adds[0].has("q"));
    EXPECT_EQ(process().items.size(), tracked + 1);
    EXPECT_EQ(selected_rows(window->grid_1), std::vector<int>{row_of("110000000555")});
    EXPECT_EQ(requests_to("groups").size(), 1u) << "the groups are reloaded for a listed item";

    wxTEST_DIALOG(
        {
            window->text_addnew->SetFocus();
            wxUIActionSimulator keys;
            keys.Text("110000000556");
            ASSERT_TRUE(PumpUntil([&] { return add_box() == "110000000556"; }, 2s)) << add_box();
            keys.Char(WXK_RETURN);
            ASSERT_TRUE(PumpUntil([&] { return row_of("110000000556") >= 0 && add_box().empty(); }, 5s));
        },
        ExpectText("Item #110000000556 has been added"));
    EXPECT_EQ(requests_to("addnew").size(), 2u);
}

// The service always receives the text as typed; the client finds the item
// by the number it reads out of it.
TEST_F(ItemCommandsTest, ReferencesFindTheItemTheyNameAndTheReportSaysAddedUpdatedOrInvalid) {
    struct Case {
        const char* text;
        const char* message;
        bool error;
        const char* selected;  // the row selected afterwards, if any
    };
    const Case cases[] = {
        {"https://www.ebay.com/itm/?item=110000000601&hash=item1", "Item #110000000601 has been added", false,
         "110000000601"},
        {"http://cgi.ebay.de/Lens_W0QQitemZ110000000602QQcmdZViewItem", "Item #110000000602 has been added", false,
         "110000000602"},
        {"110000000107", "Item #110000000107 has been updated", false, "110000000107"},
        {"https://www.ebay.com/itm/?item=110000000104", "Item #110000000104 has been updated", false,
         "110000000104"},
        {"no number here", "Item Number is invalid. Please check and try again", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        service->clear_requests();
        window->grid_1->ClearSelection();
        window->text_addnew->ChangeValue(c.text);
        if (c.error) {
            wxTEST_DIALOG(window->click_addnew(c.text), ExpectError(c.message));
        } else {
            wxTEST_DIALOG(window->click_addnew(c.text), ExpectText(c.message));
        }
        const auto adds = requests_to("addnew");
        ASSERT_EQ(adds.size(), 1u);
        EXPECT_EQ(adds[0].value("newid"), c.text);
        if (c.selected) {
            EXPECT_EQ(selected_rows(window->grid_1), std::vector<int>{row_of(c.selected)});
            EXPECT_EQ(add_box(), "");
        } else {
            EXPECT_TRUE(selected_rows(window->grid_1).empty());
            EXPECT_EQ(add_box(), c.text) << "the text stays for correction";
            long from = 0, to = 0;
            window->text_addnew->GetSelection(&from, &to);
            EXPECT_EQ(from, 0);
            EXPECT_EQ(to, static_cast<long>(std::string(c.text).size())) << "all of it selected";
            EXPECT_TRUE(requests_to("groups").empty());
        }
    }
}

// The group is chosen with clicks on the groups list.
TEST_F(ItemCommandsTest, TheSelectedGroupGoesWithTheAddAndStaysListed) {
    const auto click_entry = [&](int entry) {
        const wxPoint at = pandrel::test::list_entry_point(*window->list_box_1, entry);
        ASSERT_NE(at, wxDefaultPosition) << "entry " << entry;
        pandrel::test::click_at(at);
        ASSERT_TRUE(PumpUntil([&] { return window->list_box_1->GetSelection() == entry; }, 2s));
    };
    const int all_items = window->grid_1->GetNumberRows();
    click_entry(window->list_box_1->FindString("Watches", true));
    const int listed = window->grid_1->GetNumberRows();
    ASSERT_LT(listed, all_items) << "the list shows the group's items";
    wxTEST_DIALOG(window->click_addnew("110000000701"), ExpectText("Item #110000000701 has been added"));
    auto adds = requests_to("addnew");
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(adds[0].value("group"), "Watches");
    EXPECT_EQ(to_utf8(window->list_box_1->GetStringSelection()), "Watches") << "kept through the groups reload";
    EXPECT_EQ(window->grid_1->GetNumberRows(), listed + 1);
    EXPECT_EQ(item("110000000701")->get(ItemField::groupname), "Watches");

    click_entry(0);  // all groups
    EXPECT_EQ(window->grid_1->GetNumberRows(), all_items + 1);
    service->clear_requests();
    wxTEST_DIALOG(window->click_addnew("110000000702"), ExpectText("Item #110000000702 has been added"));
    adds = requests_to("addnew");
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_FALSE(adds[0].has("group"));
}

TEST_F(ItemCommandsTest, AFailedAddKeepsTheTextAndSaysNothingButTheStatusLine) {
    window->text_addnew->ChangeValue("110000000801");
    service->inject_fault(pandrel::sandbox::Fault::http_500);
    window->click_addnew("110000000801");  // no box expected: the harness fails on any
    EXPECT_EQ(add_box(), "110000000801");
    EXPECT_EQ(row_of("110000000801"), -1);
    EXPECT_EQ(status_text().rfind("Request failed", 0), 0u) << status_text();
}

TEST_F(ItemCommandsTest, QuickAddsReadNoReply) {
    const std::size_t tracked = process().items.size();
    window->click_addnew("110000000811", true, true);
    const auto adds = requests_to("addnew");
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(adds[0].value("q"), "1");
    EXPECT_EQ(process().items.size(), tracked) << "the service has it, the client reads it later";
    EXPECT_TRUE(requests_to("groups").empty());
}

class AddWithAskSnipeTest : public ItemCommandsTest {
protected:
    std::map<std::string, std::string> settings() const override { return {{"asksnipe", "1"}}; }
};

TEST_F(AddWithAskSnipeTest, ANewItemOpensItsDetailsWindowInsteadOfABox) {
    window->click_addnew("110000000901");  // any box would fail the test
    const auto opened = open_windows<pandrel::details>();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]->myitem->get(ItemField::ebayid), "110000000901");
    ASSERT_EQ(window->details.size(), 1u);
    EXPECT_EQ(window->details[0].get(), opened[0]);

    // An update still reports in a box.
    wxTEST_DIALOG(window->click_addnew("110000000107"), ExpectText("Item #110000000107 has been updated"));
    EXPECT_EQ(open_windows<pandrel::details>().size(), 1u);
}

class AddInTrayTest : public ItemCommandsTest {
protected:
    void SetUp() override {
        tenvik1::identity().system = "Windows";
        ItemCommandsTest::SetUp();
        window->onMinimize();
        ASSERT_TRUE(window->systray);
    }
    std::map<std::string, std::string> settings() const override { return {{"systray", "1"}}; }
};

TEST_F(AddInTrayTest, ReportsAreBalloonsWhileInTheTray) {
    window->click_addnew("110000000107");
    auto balloons = open_windows<pandrel::balloon>();
    ASSERT_EQ(balloons.size(), 1u);
    EXPECT_EQ(balloons[0]->text(), "Item #110000000107 has been updated");
    ASSERT_NE(balloons[0]->myitem, nullptr) << "a click opens the updated item";
    EXPECT_EQ(balloons[0]->myitem->get(ItemField::ebayid), "110000000107");
    balloons[0]->Destroy();
    ASSERT_TRUE(PumpUntil([] { return open_windows<pandrel::balloon>().empty(); }, 2s));

    window->click_addnew("110000000902");
    balloons = open_windows<pandrel::balloon>();
    ASSERT_EQ(balloons.size(), 1u);
    EXPECT_EQ(balloons[0]->text(), "Item #110000000902 has been added");
    EXPECT_TRUE(open_windows<pandrel::details>().empty());
}
