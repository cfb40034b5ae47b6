// The database layer's one exception family.
#pragma once

#include "rtl/AnsiString.h"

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

// True for a first status code that means the connection to the server is
// gone (network failure, shutdown, a handle the server no longer knows).
bool IsConnectionLost(long errorCode);
