// Naming a sketch's application class for the live host (swaying-column-live), which
// builds the sketch's sources into a library and runs it, swapping a new build in at each
// save. One source (or a header it includes) says, at namespace scope,
//     OF_LIVE_APP(ClassName);
// In the sketch's ordinary builds (its own main, its record program) the line only checks
// that the class is an application; built by the live host it also gives the library the
// two entry points below, so the same source runs all three ways unchanged.
#pragma once

#include <type_traits>

#include "ofBaseApp.h"

// The runtime a live library was built against; the host loads only its own.
#define OF_LIVE_RUNTIME_VERSION "swaying-column 0.1.0"

// What the host looks up in a live library: a function making a new application, and one
// naming the runtime version the library was built against. Functions, not data: an inline
// variable would be one object across every version loaded.
#define OF_LIVE_CREATE_SYMBOL "ofLiveCreateApp"
#define OF_LIVE_VERSION_SYMBOL "ofLiveRuntimeVersion"

#ifdef OF_LIVE_BUILD
// Inline and kept, so that the line may sit in a header that several sources include.
#define OF_LIVE_APP(ClassName)                                                              \
    static_assert(std::is_base_of<ofBaseApp, ClassName>::value,                             \
                  "OF_LIVE_APP names a class derived from ofBaseApp");                      \
    extern "C" __attribute__((used, visibility("default"))) inline ofBaseApp*               \
    ofLiveCreateApp() {                                                                     \
        return new ClassName();                                                             \
    }                                                                                       \
    extern "C" __attribute__((used, visibility("default"))) inline const char*              \
    ofLiveRuntimeVersion() {                                                                \
        return OF_LIVE_RUNTIME_VERSION;                                                     \
    }                                                                                       \
    static_assert(true, "")
#else
#define OF_LIVE_APP(ClassName)                                                              \
    static_assert(std::is_base_of<ofBaseApp, ClassName>::value,                             \
                  "OF_LIVE_APP names a class derived from ofBaseApp")
#endif
