#pragma once
// The main window: the form's widgets with the core library's window part.
// start() sets it up once after it is first shown.

#include <string>

#include "app/constants.h"
#include "service/forms/main_frame.h"
#include "service/windows/guimain_base.h"

namespace pandrel {

class guimain : public tenvik2::MyMainFrame, public tenvik1::guimain {
public:
    guimain(wxWindow* parent, wxWindowID id, const wxString& title);

    void start();

    std::string title;  // the base title that window titles are built from
    int currenttab = ID_TAB_ITEMS;

protected:
    void get_online() override;
    void loaddata_server() override {}
    void makeresize() override {}
    void onTaskbarMenu(wxTaskBarIconEvent&) override {}

private:
    void show_title();
};

}  // namespace pandrel
