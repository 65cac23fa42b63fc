#pragma once
// Command ids shared by the menu bar, the toolbar and the context menus.
// Quit, Settings, the product's help and About use the toolkit's standard
// ids (wxID_EXIT, wxID_PREFERENCES, wxID_HELP, wxID_ABOUT). The Columns
// submenu's ids are in items/column_layout.h (ID_CUSTBASE).

namespace pandrel {

inline constexpr int ID_ONLINE = 101;
inline constexpr int ID_OFFLINE = 102;
inline constexpr int ID_REFRESH_SERVER = 112;
inline constexpr int ID_SAVE_AS = 121;
inline constexpr int ID_OPEN_FILE = 122;
inline constexpr int ID_EXPORT_CSV = 123;

inline constexpr int ID_DETAILS = 201;
inline constexpr int ID_BROWSER = 202;
inline constexpr int ID_GROUP = 203;
inline constexpr int ID_REFRESH = 204;
inline constexpr int ID_DELETE = 205;

inline constexpr int ID_GRPADD = 211;
inline constexpr int ID_GRPSHOW = 212;
inline constexpr int ID_GRPEDIT = 213;
inline constexpr int ID_GRPDELETE = 214;

inline constexpr int ID_VIEWTOOLBAR = 301;
inline constexpr int ID_VIEWGROUPS = 302;

inline constexpr int ID_CHECKUPDATE = 501;
inline constexpr int ID_EBAYHELP = 502;
inline constexpr int ID_HELPFORUMS = 503;

// The Language submenu; its entries are ID_LANGBASE + 1 upwards.
inline constexpr int ID_LANGBASE = 700;

}  // namespace pandrel
