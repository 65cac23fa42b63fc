#pragma once
// For the tests of the core library's window bases: a main window made of a
// plain frame and tenvik1::guimain that counts the calls the core makes into
// the client, and a message-box expectation that checks the box's text.

#include <string>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>

#include "service/core/settings_table.h"
#include "service/windows/guimain_base.h"
#include "service/windows/wx_strings.h"
#include "tests/support/gui_test_support.h"

namespace pandrel::test {

class CoreMainWindow : public wxFrame, public tenvik1::guimain {
public:
    CoreMainWindow()
        : wxFrame(nullptr, wxID_ANY, "Core main window", wxDefaultPosition, wxSize(520, 360)) {
        _myinit(this);
        CreateStatusBar();
        settings = tenvik1::make_default_settings();
        config = &settings;
        wxTheApp->SetTopWindow(this);
        Bind(wxEVT_SIZE, [this](wxSizeEvent& event) { onResize(event); });
        Bind(wxEVT_IDLE, [this](wxIdleEvent& event) { onIdle(event); });
    }

    std::string status_text() const { return to_utf8(GetStatusBar()->GetStatusText()); }

    tenvik1::SettingsTable settings;
    int online_calls = 0;
    int loaddata_calls = 0;
    int makeresize_calls = 0;
    int menu_calls = 0;
    int minimize_calls = 0;

protected:
    void get_online() override {
        ++online_calls;
        Online = true;
    }
    void loaddata_server() override { ++loaddata_calls; }
    void makeresize() override { ++makeresize_calls; }
    void onTaskbarMenu(wxTaskBarIconEvent&) override { ++menu_calls; }
    void onMinimize() override { ++minimize_calls; }
};

// A message box whose text contains `part` (and whose style has all of
// `style`), answered with `answer`.
class ExpectMessage : public wxExpectModalBase<wxMessageDialog, ExpectMessage> {
public:
    ExpectMessage(std::string part, int answer, long style = 0)
        : part_(std::move(part)), answer_(answer), style_(style) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override {
        const std::string text = to_utf8(dialog->GetMessage());
        EXPECT_NE(text.find(part_), std::string::npos) << "message box: " << text;
        EXPECT_EQ(dialog->GetMessageDialogStyle() & style_, style_) << "message box: " << text;
        return answer_;
    }
    wxString GetDefaultDescription() const override {
        return "message box containing \"" + to_wx(part_) + "\"";
    }

private:
    std::string part_;
    int answer_;
    long style_;
};

}  // namespace pandrel::test
