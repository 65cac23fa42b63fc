#include "app/pandrel_app.h"

#include <cstdio>
#include <exception>

#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/strconv.h>

#include "items/item_command_rules.h"
#include "service/core/text_format.h"
#include "service/windows/guimain_base.h"
#include "service/windows/wx_strings.h"

namespace pandrel {
namespace {

// A report on screen; an exception meanwhile (a timer's, every second) goes
// to the status line only, instead of stacking boxes.
bool reporting = false;

}  // namespace

std::string current_exception_text() {
    std::string text;
    try {
        throw;
    } catch (const std::exception& e) {
        text = e.what();
    } catch (...) {
    }
    // A system's message may come in the C library's encoding.
    if (!text.empty() && !tenvik1::valid_utf8(text)) text = to_utf8(wxString(text.c_str(), wxConvLibc));
    // TRANSLATORS: in place of the description of an error that came without one.
    return text.empty() ? tenvik1::tr("unknown error") : text;
}

bool PandrelApp::OnExceptionInMainLoop() {
    const std::string what = current_exception_text();
    std::fprintf(stderr, "pandrel: unexpected error: %s\n", what.c_str());
    // TRANSLATORS: %s is the error's own description, often in English.
    const std::string line = translated_with("Something went wrong: %s", what);
    tenvik1::guimain* main = tenvik1::main_window();
    if (main) main->status(line);
    if (reporting) return true;
    reporting = true;
    const std::string text =
        line + "\n\n" + tenvik1::tr("What you were doing may not have been finished. The program goes on; "
                                    "your settings are kept.");
    if (main) {
        main->error_msg(text);
    } else {
        wxMessageDialog box(nullptr, to_wx(text), tr_wx("Error"), wxOK | wxICON_ERROR);
        tenvik1::show_modal(box);
    }
    reporting = false;
    return true;
}

void PandrelApp::OnUnhandledException() {
    const std::string what = current_exception_text();
    std::fprintf(stderr, "pandrel: unexpected error, the program ends: %s\n", what.c_str());
    // TRANSLATORS: %s is the error's own description, often in English.
    const std::string text = translated_with("The program must end after an unexpected error: %s", what);
    wxSafeShowMessage(tr_wx("Error"), to_wx(text));
}

}  // namespace pandrel
