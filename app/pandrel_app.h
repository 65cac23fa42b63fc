#pragma once
// The application object. An exception that escapes an event handler is
// reported (a message box with its text, and the status line) and the
// program goes on: every settings change is written at once and the lists
// come from the service, so going on loses nothing, where ending would.

#include <string>

#include <wx/app.h>

namespace pandrel {

class PandrelApp : public wxApp {
public:
    // The program takes no arguments.
    bool OnInit() override { return true; }
    // Reports the exception being handled and keeps the event loop running.
    bool OnExceptionInMainLoop() override;
    // The last resort, for an exception outside any event handler: it is
    // reported and the program ends.
    void OnUnhandledException() override;
};

// The text of the exception being handled: its what(), else "unknown error".
// Only within a catch block.
std::string current_exception_text();

}  // namespace pandrel
