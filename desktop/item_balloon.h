#pragma once
// The client's notification balloon: a click on one that is about an item
// opens that item's details window.

#include <string>

#include "service/windows/balloon.h"

namespace pandrel {

class balloon : public tenvik1::balloon {
public:
    using tenvik1::balloon::balloon;

protected:
    // Opens a new details window for the item, if any, and closes the balloon.
    // The window is not entered in the main window's list, so it is a further
    // one even when the item already has a window open.
    void onClick(wxMouseEvent& event) override;
};

}  // namespace pandrel
