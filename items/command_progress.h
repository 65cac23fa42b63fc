#pragma once
// The progress dialog of a command that sends one or more requests: "Please
// wait..." widened by blanks, a range of steps, hiding itself at the end of
// the range, with an abort button. The dialog closes with the object.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

class wxProgressDialog;
class wxWindow;

namespace pandrel {

class CommandProgress {
public:
    // `title` as shown (translated); `parent` may be null (the main window is
    // hidden in the tray).
    CommandProgress(wxWindow* parent, const std::string& title, int range);
    // The same with another first message (translated), widened by `padding` blanks.
    CommandProgress(wxWindow* parent, const std::string& title, int range, const std::string& message,
                    std::size_t padding);
    ~CommandProgress();
    CommandProgress(const CommandProgress&) = delete;
    CommandProgress& operator=(const CommandProgress&) = delete;

    // Shows step `value` with `text`; false once the user has pressed abort.
    bool update(int value, const std::string& text);

    // Runs after every update with the dialog and the step shown; lets tests
    // press the abort button while a step is under way.
    using UpdateHook = std::function<void(wxProgressDialog& dialog, int value)>;
    static UpdateHook& after_update();

private:
    std::unique_ptr<wxProgressDialog> dialog_;
};

}  // namespace pandrel
