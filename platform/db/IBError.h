// The database layer's one exception family.
#pragma once

#include "AnsiString.h"

#include <ibase.h>

#include <exception>

class EIBError : public std::exception {
public:
    EIBError(AnsiString message, long sqlCode, long errorCode)
        : message_(std::move(message)), sqlCode_(sqlCode), errorCode_(errorCode) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const AnsiString& Message() const { return message_; }
    long SQLCode() const { return sqlCode_; }
    // The first code of the server's status vector; 0 for the layer's own errors.
    long IBErrorCode() const { return errorCode_; }

private:
    AnsiString message_;
    long sqlCode_;
    long errorCode_;
};

// An error that the server reports.
class EIBInterBaseError : public EIBError {
public:
    using EIBError::EIBError;
};

// A server error with SQL code -551 (no permission).
class EIBInterBaseRoleError : public EIBInterBaseError {
public:
    using EIBInterBaseError::EIBInterBaseError;
};

// An error of the layer itself.
class EIBClientError : public EIBError {
public:
    explicit EIBClientError(AnsiString message) : EIBError(std::move(message), 0, 0) {}
};

// The layer's own texts.
namespace ibmsg {
inline constexpr const char* DatabaseNameMissing = "Database name is missing";
inline constexpr const char* DatabaseClosed = "Cannot perform operation -- DB is not open";
inline constexpr const char* TransactionNotActive = "Transaction is not active";
inline constexpr const char* DatabaseNotAssigned = "Database not assigned";
inline constexpr const char* TransactionNotAssigned = "Transaction not assigned";
inline constexpr const char* EmptySQLStatement = "Empty SQL Statement";
inline constexpr const char* UseOpenForSelect = "use Open for a Select Statement";
inline constexpr const char* NotPermitted = "Not permitted";
inline constexpr const char* XSQLDAIndexOutOfRange = "XSQLDA index out of range";
inline constexpr const char* SQLParseErrorPrefix = "SQL Parse Error:\r\n\r\n";
inline constexpr const char* ParameterNameExpected = "Parameter name expected";
inline constexpr const char* EOFInString = "EOF in string detected";
inline constexpr const char* EOFInComment = "EOF in comment detected";
inline constexpr const char* ValueTooLong = "A connection parameter is longer than 255 bytes";
}  // namespace ibmsg

// True for a first status code that means the connection to the server is
// gone (network failure, shutdown, a handle the server no longer knows).
bool IsConnectionLost(long errorCode);

// The server's message lines joined by CR LF, without a final full stop.
AnsiString StatusMessage(const ISC_STATUS* status);
// The server's error of a failed call (Status::Raise).
[[noreturn]] void RaiseStatus(const ISC_STATUS* status);
