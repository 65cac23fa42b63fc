// The toolbar: its ten tools in order with labels, tooltips and icons, the
// sign-in tools by state, and hiding and showing it from the View menu.

#include <chrono>
#include <string>
#include <vector>

#include <wx/toolbar.h>

#include "app/routing_rules.h"
#include "tests/gui/menus_fixture.h"

using namespace std::chrono_literals;

namespace {

struct ToolRow {
    int id;  // wxID_SEPARATOR for a separator
    std::string label;
    std::string tooltip;
};

std::vector<ToolRow> tool_rows(const wxToolBar& toolbar) {
    std::vector<ToolRow> rows;
    for (size_t i = 0; i < toolbar.GetToolsCount(); ++i) {
        const wxToolBarToolBase* tool = toolbar.GetToolByPos(static_cast<int>(i));
        if (tool->IsSeparator()) {
            rows.push_back({wxID_SEPARATOR, "", ""});
        } else {
            rows.push_back({tool->GetId(), to_utf8(tool->GetLabel()), to_utf8(tool->GetShortHelp())});
        }
    }
    return rows;
}

bool operator==(const ToolRow& a, const ToolRow& b) {
    return a.id == b.id && a.label == b.label && a.tooltip == b.tooltip;
}
std::ostream& operator<<(std::ostream& out, const ToolRow& row) {
    return out << "{" << row.id << ", \"" << row.label << "\", \"" << row.tooltip << "\"}";
}

class MenusToolbar : public pandrel::test::MenusTest {
protected:
    wxToolBar* toolbar() const { return window->frame_1_toolbar; }
    bool tool_on(int id) const { return toolbar()->GetToolEnabled(id); }
};

TEST_F(MenusToolbar, TenToolsInOrderWithTranslatedLabelsAndIconsAboveText) {
    open();
    ASSERT_NE(toolbar(), nullptr);
    EXPECT_EQ(window->GetToolBar(), toolbar());
    const std::vector<ToolRow> expected = {
        {pandrel::ID_ONLINE, "Login", "Login/Connect"},
        {pandrel::ID_OFFLINE, "Logout", "Logout/Disconnect"},
        {wxID_SEPARATOR, "", ""},
        {wxID_PREFERENCES, "Settings", "Settings"},
        {wxID_SEPARATOR, "", ""},
        {pandrel::ID_DETAILS, "Snipe", "Sniping/Details"},
        {pandrel::ID_BROWSER, "Browser", "Open in Browser"},
        {pandrel::ID_GROUP, "Group", "Move to Group"},
        {pandrel::ID_REFRESH, "&Refresh", "Refresh items"},
        {pandrel::ID_DELETE, "&Delete", "Delete"},
    };
    EXPECT_EQ(tool_rows(*toolbar()), expected);
    EXPECT_TRUE(toolbar()->HasFlag(wxTB_TEXT));
    EXPECT_TRUE(toolbar()->HasFlag(wxTB_HORIZONTAL));
    EXPECT_FALSE(toolbar()->HasFlag(wxTB_HORZ_LAYOUT));  // text under the icon, not beside it
    for (const ToolRow& row : expected) {
        if (row.id == wxID_SEPARATOR) continue;
        const wxBitmap bitmap = toolbar()->FindById(row.id)->GetNormalBitmap();
        ASSERT_TRUE(bitmap.IsOk()) << row.label;
        EXPECT_EQ(bitmap.GetLogicalSize(), wxSize(36, 36)) << row.label;  // the icon's own size, not squashed
    }
}

TEST_F(MenusToolbar, SignInToolsFollowTheStateAndTheToolbarStaysBuiltWhileHidden) {
    open({{"toolbar", "0"}});
    // Built at start although hidden, so the item tools can be set meanwhile.
    ASSERT_NE(toolbar(), nullptr);
    EXPECT_FALSE(toolbar()->IsShown());
    EXPECT_FALSE(window->frame_1_menubar->IsChecked(pandrel::ID_VIEWTOOLBAR));

    sign_in();
    choose(pandrel::ID_VIEWTOOLBAR);
    EXPECT_TRUE(toolbar()->IsShown());
    EXPECT_FALSE(tool_on(pandrel::ID_ONLINE));
    EXPECT_TRUE(tool_on(pandrel::ID_OFFLINE));
    EXPECT_EQ(saved_settings().get("toolbar"), "1");
    // The client area makes room for it.
    EXPECT_TRUE(pandrel::test::PumpUntil([&] {
        return window->main_tabs->GetScreenRect().GetTop() >= toolbar()->GetScreenRect().GetBottom();
    }, 2s));

    window->go_offline();
    EXPECT_TRUE(tool_on(pandrel::ID_ONLINE));
    EXPECT_FALSE(tool_on(pandrel::ID_OFFLINE));

    const int tabs_top = window->main_tabs->GetScreenRect().GetTop();
    choose(pandrel::ID_VIEWTOOLBAR);
    EXPECT_FALSE(toolbar()->IsShown());
    EXPECT_TRUE(pandrel::test::PumpUntil([&] { return window->main_tabs->GetScreenRect().GetTop() < tabs_top; }, 2s));
    EXPECT_EQ(window->GetToolBar(), toolbar());
    EXPECT_EQ(saved_settings().get("toolbar"), "0");
}

// The picture in docs/: signed in, one row selected, so that the item
// tools show enabled next to the disabled Login tool.
TEST_F(MenusToolbar, PictureSignedInWithOneRowSelected) {
    service->populate_demo(pandrel::test::USER);
    open();
    sign_in();
    ASSERT_GT(window->grid_1->GetNumberRows(), 0);
    window->grid_1->SelectRow(0);
    window->click_select();
    for (const int id : pandrel::ITEM_TOOL_IDS) EXPECT_TRUE(tool_on(id)) << id;
    EXPECT_FALSE(tool_on(pandrel::ID_ONLINE));

    window->SetSize(window->FromDIP(wxSize(900, 500)));
    window->Raise();
    pandrel::test::pump_for(300ms);
    EXPECT_TRUE(pandrel::test::save_window_screenshot(toolbar(), pandrel::test::docs_picture_path("toolbar.png")));
}

}  // namespace
