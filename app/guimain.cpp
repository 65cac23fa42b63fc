#include "app/guimain.h"

#include "items/items_grid_table.h"

namespace pandrel {

guimain::guimain(wxWindow* parent, wxWindowID id, const wxString& title)
    : tenvik2::MyMainFrame(parent, id, title) {
    // Reachable before start(): other windows and tests list items through it.
    items_table = new ItemsGridTable;
    grid_1->SetTable(items_table, true, wxGrid::wxGridSelectRows);
    // The window starts offline: disabled before it is shown, these do not
    // show enabled and then fade out when start() goes offline.
    disable_service_controls();
}

guimain::~guimain() { timer.Stop(); }

}  // namespace pandrel
