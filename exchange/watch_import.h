#pragma once
// The progress dialog of the watch-list import, for the tests that follow it.

#include <functional>

class wxProgressDialog;

namespace pandrel {

// Runs after every step the import's progress dialog shows, with the dialog
// and the step's value.
using ImportProgressHook = std::function<void(wxProgressDialog& dialog, int value)>;
ImportProgressHook& import_progress_hook();

}  // namespace pandrel
