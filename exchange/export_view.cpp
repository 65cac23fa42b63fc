// File > Export CSV: the items the grid lists, with its columns, to a CSV
// file for spreadsheets. Sends no request.

#include <algorithm>
#include <climits>

#include <wx/filedlg.h>
#include <wx/intl.h>

#include "app/guimain.h"
#include "exchange/csv_export.h"
#include "items/items_grid_table.h"
#include "service/core/settings_store.h"
#include "service/core/translate.h"
#include "service/windows/generic.h"
#include "service/windows/wx_strings.h"

namespace pandrel {

void guimain::go_exportcsv() {
    if (!items_table) return;
    // TRANSLATORS: file type in the Export CSV dialog.
    const wxString types = tr_wx("CSV files (*.csv)") + "|*.csv|" + tr_wx("All files") + "|*";
    // TRANSLATORS: title of the file dialog of File > Export CSV.
    wxFileDialog dialog(IsShown() ? this : nullptr, tr_wx("Export CSV"), wxString(), "pandrel.csv", types,
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (tenvik1::show_modal(dialog) != wxID_OK) return;
    const std::filesystem::path path = to_path(dialog.GetPath());

    // The titles as the grid shows them, in its order.
    std::vector<ExportColumn> columns;
    const std::vector<GridColumn>& shown = items_table->columns();
    for (std::size_t c = 0; c < shown.size(); ++c)
        columns.push_back({shown[c], to_utf8(grid_1->GetColLabelValue(static_cast<int>(c)))});
    const tenvik1::ItemTable& listed = process().listed_items;

    std::string error;
    if (!tenvik1::write_file_atomic(path, items_csv(columns, listed, timediff), &error,
                                    tenvik1::FileMode::document)) {
        // TRANSLATORS: followed by the file's path, ": " and the reason.
        error_msg(tenvik1::tr("Could not export the items: ") + (error.empty() ? tenvik1::tr("unknown error") : error));
        return;
    }
    const int count = static_cast<int>(std::min<std::size_t>(listed.size(), INT_MAX));
    // TRANSLATORS: status line after File > Export CSV; %d is the number of items, %s the file.
    status(to_utf8(wxString::Format(wxPLURAL("%d item exported to %s", "%d items exported to %s", count), count,
                                    wxString(dialog.GetPath()))));
}

}  // namespace pandrel
