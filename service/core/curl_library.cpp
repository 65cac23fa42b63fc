#include "curl_library.h"

#if PANDREL_CURL_ON_DEMAND
#include <dlfcn.h>
#endif

namespace webclient2 {
namespace {

struct Loaded {
    CurlLibrary functions;
    bool ok = false;
    std::string error;
};

#if PANDREL_CURL_ON_DEMAND

// The library's run-time name, the same since libcurl 7.16.
constexpr const char* LIBRARY_NAME = "libcurl.so.4";

template <class Function>
void resolve(void* library, const char* name, Function& slot, std::string& error) {
    slot = reinterpret_cast<Function>(dlsym(library, name));
    if (!slot && error.empty()) error = std::string(LIBRARY_NAME) + " has no " + name;
}

Loaded load() {
    Loaded loaded;
    // Kept for the process's life; local, so that its symbols stay its own.
    void* library = dlopen(LIBRARY_NAME, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* reason = dlerror();
        loaded.error = reason ? reason : std::string("cannot load ") + LIBRARY_NAME;
        return loaded;
    }
#define PANDREL_CURL_RESOLVE(name) resolve(library, "curl_" #name, loaded.functions.name, loaded.error);
    PANDREL_CURL_FUNCTIONS(PANDREL_CURL_RESOLVE)
#undef PANDREL_CURL_RESOLVE
    loaded.ok = loaded.error.empty();
    return loaded;
}

#else

Loaded load() {
    Loaded loaded;
#define PANDREL_CURL_LINKED(name) loaded.functions.name = &::curl_##name;
    PANDREL_CURL_FUNCTIONS(PANDREL_CURL_LINKED)
#undef PANDREL_CURL_LINKED
    loaded.ok = true;
    return loaded;
}

#endif

const Loaded& loaded() {
    // Thread-safe once: libcurl's own set-up is thread-safe from 7.84 on.
    static const Loaded library = [] {
        Loaded l = load();
        if (l.ok && l.functions.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            l.ok = false;
            l.error = "libcurl could not be set up";
        }
        return l;
    }();
    return library;
}

}  // namespace

const CurlLibrary* curl_library() { return loaded().ok ? &loaded().functions : nullptr; }

const std::string& curl_load_error() { return loaded().error; }

}  // namespace webclient2
