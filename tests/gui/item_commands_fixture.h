#pragma once
// The main window signed in to a sandbox account that tracks the demo items
// (groups Cameras, Watches, Records & Radios), for the item commands' tests.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <wx/choicdlg.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/routing_rules.h"
#include "items/item_selection.h"
#include "tests/gui/main_window_fixture.h"

namespace pandrel::test {

class ItemCommandsTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        service->populate_demo(USER);
        open(settings());
        sign_in();
        ASSERT_EQ(process().items.size(), service->item_count(USER));
        service->clear_requests();
    }

    // Changes to the stored settings the window opens with.
    virtual std::map<std::string, std::string> settings() const { return {}; }

    // The requests the service received for an operation key of `links`,
    // with the `action` the operation's base fields name, if any.
    std::vector<sandbox::LoggedRequest> requests_to(const char* key,
                                                    const std::optional<std::string>& action = std::nullopt) const {
        std::vector<sandbox::LoggedRequest> found;
        for (const auto& request : service->requests())
            if (request.path == path_of(key) && (!action || request.value("action") == *action))
                found.push_back(request);
        return found;
    }

    // The row of a listed item, -1 when it is not listed.
    static int row_of(const std::string& ebayid) {
        const tenvik1::ItemTable& listed = process().listed_items;
        for (std::size_t row = 0; row < listed.size(); ++row)
            if (listed[row]->get(tenvik1::ItemField::ebayid) == ebayid) return static_cast<int>(row);
        return -1;
    }
    static tenvik1::ItemPtr item(const std::string& ebayid) {
        for (const auto& record : process().items)
            if (record->get(tenvik1::ItemField::ebayid) == ebayid) return record;
        return nullptr;
    }
    static std::size_t position_of(const std::string& ebayid) {
        const tenvik1::ItemTable& items = process().items;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i]->get(tenvik1::ItemField::ebayid) == ebayid) return i;
        ADD_FAILURE() << "no item " << ebayid;
        return items.size();
    }

    // Selects the rows of these items in the grid and returns the selection
    // as the dispatcher hands it to the commands.
    ItemSelection select(const std::vector<std::string>& ebayids) {
        window->grid_1->ClearSelection();
        for (const std::string& ebayid : ebayids) {
            const int row = row_of(ebayid);
            EXPECT_GE(row, 0) << ebayid;
            window->grid_1->SelectRow(row, true);
        }
        const ProcessState& state = process();
        return collect_selection(window->GetSelectedRows(window->grid_1), state.listed_items, state.items);
    }

    std::string add_box() const { return to_utf8(window->text_addnew->GetValue()); }
};

// The group choice answered with the entry whose text is `choice` (Cancel
// without one), after checking the prompt, the title and the entries.
class ChooseGroup : public wxExpectModalBase<wxSingleChoiceDialog, ChooseGroup> {
public:
    ChooseGroup(std::optional<std::string> choice, std::vector<std::string> entries)
        : choice_(std::move(choice)), entries_(std::move(entries)) {}

protected:
    int OnInvoked(wxSingleChoiceDialog* dialog) const override {
        EXPECT_EQ(to_utf8(dialog->GetTitle()), "Group choice");
        wxListBox* list = nullptr;
        bool prompt = false;
        for (wxWindow* child : dialog->GetChildren()) {
            if (auto* box = dynamic_cast<wxListBox*>(child)) list = box;
            if (auto* text = dynamic_cast<wxStaticText*>(child)) prompt |= text->GetLabel() == "Choose a Group";
        }
        EXPECT_TRUE(prompt) << "the prompt \"Choose a Group\"";
        if (!list) {
            ADD_FAILURE() << "the choice has no list";
            return wxID_CANCEL;
        }
        std::vector<std::string> shown;
        for (unsigned i = 0; i < list->GetCount(); ++i) shown.push_back(to_utf8(list->GetString(i)));
        EXPECT_EQ(shown, entries_);
        if (!choice_) return wxID_CANCEL;
        const int entry = list->FindString(to_wx(*choice_), true);
        if (entry == wxNOT_FOUND) {
            ADD_FAILURE() << "no entry \"" << *choice_ << "\"";
            return wxID_CANCEL;
        }
        dialog->SetSelection(entry);
        return wxID_OK;
    }
    wxString GetDefaultDescription() const override { return "group choice \"" + to_wx(choice_.value_or("")) + "\""; }

private:
    std::optional<std::string> choice_;
    std::vector<std::string> entries_;
};

}  // namespace pandrel::test
