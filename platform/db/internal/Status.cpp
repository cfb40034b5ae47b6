/*
 * Turns a failed call's status vector into an exception carrying the message text, the SQL code
 * and the first status code.
 */
#include "Status.h"

#include "FbClient.h"
#include "LibraryText.h"

namespace ombrix::db::detail {

AnsiString StatusMessage(const ISC_STATUS* status) {
    AnsiString message;
    const ISC_STATUS* p = status;
    char buf[1024];
    // Each call writes one line and moves p on to the next; p is a local copy, so the caller's
    // vector pointer stays put.
    while (Fb().fb_interpret(buf, sizeof buf, &p) > 0) {
        if (!message.empty()) message += "\r\n";
        message += FromLibraryText(buf);
    }
    if (!message.empty() && message.back() == '.') message.pop_back();
    return message;
}

void RaiseStatus(const ISC_STATUS* status) {
    const long sqlCode = Fb().isc_sqlcode(status);
    const long errorCode = static_cast<long>(status[1]);
    AnsiString message = StatusMessage(status);
    if (sqlCode == -551) throw EIBInterBaseRoleError(std::move(message), sqlCode, errorCode);
    throw EIBInterBaseError(std::move(message), sqlCode, errorCode);
}

}  // namespace ombrix::db::detail
