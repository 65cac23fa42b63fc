#include "items/command_progress.h"

#include <wx/progdlg.h>

#include "service/windows/wx_strings.h"

namespace pandrel {

namespace {
// Widens the dialog so that the step texts fit without resizing it.
constexpr std::size_t MESSAGE_PADDING = 29;
}  // namespace

CommandProgress::CommandProgress(wxWindow* parent, const std::string& title, int range)
    : CommandProgress(parent, title, range, tenvik1::tr("Please wait..."), MESSAGE_PADDING) {}

CommandProgress::CommandProgress(wxWindow* parent, const std::string& title, int range, const std::string& message,
                                 std::size_t padding)
    : dialog_(std::make_unique<wxProgressDialog>(to_wx(title), to_wx(message) + wxString(' ', padding), range,
                                                 parent, wxPD_AUTO_HIDE | wxPD_CAN_ABORT)) {}

CommandProgress::~CommandProgress() = default;

bool CommandProgress::update(int value, const std::string& text) {
    const bool go_on = dialog_->Update(value, to_wx(text));
    if (const UpdateHook& hook = after_update()) hook(*dialog_, value);
    return go_on;
}

CommandProgress::UpdateHook& CommandProgress::after_update() {
    static UpdateHook hook;
    return hook;
}

}  // namespace pandrel
