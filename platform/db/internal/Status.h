// A status vector of the client library, as the layer reads it.
#pragma once

#include "db/IBError.h"

#include <ibase.h>

namespace ombrix::db::detail {

// The server's message lines joined by CR LF, without a final full stop.
AnsiString StatusMessage(const ISC_STATUS* status);
// The server's error of a failed call.
[[noreturn]] void RaiseStatus(const ISC_STATUS* status);

class Status {
public:
    // Where a call of the library takes its status vector.
    operator ISC_STATUS*() { return v_; }

    bool Failed() const { return v_[0] == 1 && v_[1] != 0; }
    // The first status code; 0 when nothing failed.
    long Code() const { return Failed() ? static_cast<long>(v_[1]) : 0; }
    bool ConnectionLost() const { return Failed() && IsConnectionLost(Code()); }
    // Raises the server's error when the call failed.
    void Check() const {
        if (Failed()) Raise();
    }
    [[noreturn]] void Raise() const { RaiseStatus(v_); }

private:
    ISC_STATUS v_[ISC_STATUS_LENGTH] = {};
};

}  // namespace ombrix::db::detail
