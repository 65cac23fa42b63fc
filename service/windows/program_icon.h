#pragma once
// The program's icon in the sizes the window manager and the tray ask for.

#include <wx/iconbndl.h>

namespace tenvik1 {

wxIconBundle program_icon_bundle();

}  // namespace tenvik1
