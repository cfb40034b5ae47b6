// The message of the database error that a call raises.
#pragma once

#include "db/IBError.h"

#include <functional>

// "<none>" when the call raises nothing.
inline AnsiString ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const EIBError& e) {
        return e.Message();
    }
    return "<none>";
}
