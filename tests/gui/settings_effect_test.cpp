// A setting applied in the dialog takes effect at once: the snipe time typed
// there is what the next in-place edit of the items grid sends.

#include <gtest/gtest.h>

#include <wx/grid.h>

#include "tests/gui/settings_fixture.h"

namespace pandrel::test {
namespace {

using tenvik1::ItemField;

class SettingsEffectTest : public SettingsTest {
protected:
    static constexpr int MYBID = 1;

    void SetUp() override {
        SettingsTest::SetUp();
        service->populate_demo(USER);
        open({{"gridfields", "ebayid|mybid"}});
        sign_in();
        service->clear_requests();
    }

    // The bid typed into the row's My Bid cell, as its editor hands it on.
    void edit_bid(int row, const std::string& bid) {
        wxGrid* grid = window->grid_1;
        grid->SetGridCursor(row, MYBID);
        grid->EnableCellEditControl();
        ASSERT_TRUE(grid->IsCellEditControlShown());
        wxGridCellEditor* editor = grid->GetCellEditor(row, MYBID);
        auto* text = dynamic_cast<wxTextCtrl*>(editor->GetWindow());
        editor->DecRef();
        ASSERT_NE(text, nullptr);
        text->ChangeValue(to_wx(bid));
        grid->DisableCellEditControl();
    }

    std::vector<std::string> sent_seconds() const {
        std::vector<std::string> seconds;
        for (const auto& request : requests_to("sched")) seconds.push_back(request.value("myseconds").value_or("(none)"));
        return seconds;
    }
};

TEST_F(SettingsEffectTest, TheNextInlineEditSendsTheAppliedSnipeTime) {
    ASSERT_GE(window->grid_1->GetNumberRows(), 2);
    edit_bid(0, "10.00");
    EXPECT_EQ(sent_seconds(), (std::vector<std::string>{"5"})) << "the default";

    in_settings([&](pandrel::settings& dialog) {
        type_into(dialog.text_snipetime, " 12 ");
        press_ok(dialog);
    });
    edit_bid(1, "11.00");
    EXPECT_EQ(sent_seconds(), (std::vector<std::string>{"5", "12"}));
    EXPECT_EQ(saved_settings().get("snipetime"), "12");
}

}  // namespace
}  // namespace pandrel::test
