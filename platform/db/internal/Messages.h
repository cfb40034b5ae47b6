// The texts of the layer's own errors.
#pragma once

namespace ombrix::db::detail::msg {
// Keeps the wording of errors that the layer detects itself, apart from those the server reports.
inline constexpr const char* DatabaseNameMissing = "Database name is missing";
inline constexpr const char* DatabaseClosed = "Cannot perform operation -- DB is not open";
inline constexpr const char* TransactionNotActive = "Transaction is not active";
inline constexpr const char* DatabaseNotAssigned = "Database not assigned";
inline constexpr const char* TransactionNotAssigned = "Transaction not assigned";
inline constexpr const char* EmptySQLStatement = "Empty SQL Statement";
// Raised by ExecSQL, once preparing has shown that the text is a plain select.
inline constexpr const char* UseOpenForSelect = "use Open for a Select Statement";
// For statements that start a transaction or read or write blob segments.
inline constexpr const char* NotPermitted = "Not permitted";
// The text names more parameters than the prepared statement has inputs.
inline constexpr const char* XSQLDAIndexOutOfRange = "XSQLDA index out of range";
// Ends in an empty line, which sets off whatever text is put after it.
inline constexpr const char* SQLParseErrorPrefix = "SQL Parse Error:\r\n\r\n";
inline constexpr const char* ParameterNameExpected = "Parameter name expected";
inline constexpr const char* EOFInString = "EOF in string detected";
inline constexpr const char* EOFInComment = "EOF in comment detected";
inline constexpr const char* ValueTooLong = "A connection parameter is longer than 255 bytes";
}  // namespace ombrix::db::detail::msg
