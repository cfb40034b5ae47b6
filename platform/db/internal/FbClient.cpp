#include "FbClient.h"
#include "Status.h"

#include <cstdlib>
#include <dlfcn.h>

namespace ombrix::db::detail {

std::string FbClientLibraryName() {
    const char* env = std::getenv("OMBRIX_FBCLIENT");
    return env && *env ? env : "libfbclient.so.2";
}

namespace {

// Without this the library, on SIGINT or SIGTERM, rolls back and shuts every
// attachment down and leaves the process running on dead handles.
int RefuseSignalShutdown(const int reason, const int /*mask*/, void* /*arg*/) {
    return reason == fb_shutrsn_signal ? 1 : 0;
}

FbClient Load() {
    const std::string name = FbClientLibraryName();
    void* lib = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* why = dlerror();
        throw EFbClientLoadError("Unable to load the database client library " + name + (why ? std::string(": ") + why : ""));
    }
    FbClient fb;
#define OMBRIX_FB_LOAD(fn)                                                                        \
    fb.fn = reinterpret_cast<decltype(fb.fn)>(dlsym(lib, #fn));                                   \
    if (!fb.fn) throw EFbClientLoadError("The database client library " + name + " has no entry " #fn);
    OMBRIX_FB_FUNCTIONS(OMBRIX_FB_LOAD)
#undef OMBRIX_FB_LOAD
#define OMBRIX_FB_LOAD_OPTIONAL(fn) fb.fn = reinterpret_cast<decltype(fb.fn)>(dlsym(lib, #fn));
    OMBRIX_FB_OPTIONAL_FUNCTIONS(OMBRIX_FB_LOAD_OPTIONAL)
#undef OMBRIX_FB_LOAD_OPTIONAL
    if (fb.fb_shutdown_callback) {
        Status status;
        fb.fb_shutdown_callback(status, RefuseSignalShutdown, fb_shut_confirmation, nullptr);
    }
    return fb;  // the library stays loaded for the life of the program
}

}  // namespace

const FbClient& Fb() {
    static const FbClient fb = Load();
    return fb;
}

}  // namespace ombrix::db::detail
