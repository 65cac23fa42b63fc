// File > Save as and File > Open File: the item and group tables written to
// a snapshot file and read back. Neither sends a request.

#include <system_error>

#include <wx/filedlg.h>
#include <wx/filename.h>

#include "app/guimain.h"
#include "exchange/snapshot.h"
#include "items/item_command_rules.h"
#include "service/core/translate.h"
#include "service/windows/wx_strings.h"

namespace pandrel {

namespace {

using tenvik1::tr;


}  // namespace

void guimain::go_savefile() {
    wxFileDialog dialog(IsShown() ? this : nullptr, tr_wx("Save as"), wxString(), wxString(), "*.xml",
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (tenvik1::show_modal(dialog) != wxID_OK) return;
    const wxString chosen = dialog.GetPath();
    const std::filesystem::path path = to_path(chosen);
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        // TRANSLATORS: %s is the file's name, without its folder.
        const std::string question = translated_with("File '%s' already exists, do you really want to overwrite it?",
                                                     to_utf8(wxFileName(chosen).GetFullName()));
        if (ask_msg(question) != wxID_OK) return;
    }
    savedata(path);
}

bool guimain::savedata(const std::filesystem::path& path) {
    const ProcessState& state = process();
    std::string error;
    if (write_snapshot(path, state.items, state.groups, &error)) return true;
    // TRANSLATORS: followed by the file's path, ": " and the reason.
    error_msg(tr("Could not save the file: ") + (error.empty() ? tr("unknown error") : error));
    return false;
}

void guimain::go_openfile() {
    wxFileDialog dialog(IsShown() ? this : nullptr, tr_wx("Open file"), wxString(), wxString(), "*.xml",
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (tenvik1::show_modal(dialog) != wxID_OK) return;
    std::string reason;
    if (!_loadconfig(to_path(dialog.GetPath()), reason)) {
        // TRANSLATORS: followed by the file's path, ": " and the reason; the lists stay as they were.
        error_msg(tr("Could not open the file: ") + reason);
        return;
    }
    populatedata_groups();  // which leaves no group selected
    const CurrentSort& sort = process().sort;
    _dosort(sort.key, sort.ascending);
    populatedata_items();
    _updatetime();
    click_select();
}

bool guimain::_loadconfig(const std::filesystem::path& path, std::string& reason) {
    std::optional<SnapshotTables> tables = read_snapshot(path, &reason);
    if (!tables) return false;
    ProcessState& state = process();
    state.items = std::move(tables->items);
    state.groups = std::move(tables->groups);
    return true;
}

}  // namespace pandrel
