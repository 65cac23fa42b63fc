#pragma once
// The program's icon in the sizes the window manager and the tray ask for.

#include <wx/iconbndl.h>

namespace tenvik1 {

// Window managers, task bars and trays use the icon at 128 px at most.
inline constexpr int WINDOW_ICON_LARGEST = 128;

// The program icon in every embedded size up to `largest` pixels. Each size is
// decoded once, when it is first asked for.
wxIconBundle program_icon_bundle(int largest = WINDOW_ICON_LARGEST);

}  // namespace tenvik1
