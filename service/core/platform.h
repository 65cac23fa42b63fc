#pragma once
// What the client knows of the machine it runs on. SYSTEM is a run-time value
// so that tests on one system can take the Windows or Macintosh paths.

#include <filesystem>
#include <string>

namespace tenvik1 {

// The system's name as the platform reports it, "Darwin" shown as
// "Macintosh" and names starting "Microsoft" or "Windows" as "Windows".
std::string detect_system();
// System name, release and version joined by hyphens (uname on POSIX).
std::string platform_description();
// Language code of the user's default locale, "_" replaced by "-"; empty
// when the system reports none.
std::string locale_tag();
// Directory that holds the running program.
std::filesystem::path program_directory();

// Values the client gives the core library at start-up.
struct Identity {
    std::string system;   // SYSTEM
    std::string version;  // VERSION
};
Identity& identity();

}  // namespace tenvik1
