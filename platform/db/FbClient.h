// The Firebird client library, loaded at run time. ibase.h gives the types;
// the library itself is never linked.
#pragma once

#include <ibase.h>

#include <stdexcept>
#include <string>

#define OMBRIX_FB_FUNCTIONS(X) \
    X(isc_attach_database)     \
    X(isc_detach_database)     \
    X(isc_database_info)       \
    X(isc_start_multiple)      \
    X(isc_commit_transaction)  \
    X(isc_commit_retaining)    \
    X(isc_rollback_transaction) \
    X(isc_dsql_allocate_statement) \
    X(isc_dsql_prepare)        \
    X(isc_dsql_describe)       \
    X(isc_dsql_describe_bind)  \
    X(isc_dsql_execute)        \
    X(isc_dsql_fetch)          \
    X(isc_dsql_free_statement) \
    X(isc_dsql_sql_info)       \
    X(isc_create_blob2)        \
    X(isc_open_blob2)          \
    X(isc_get_segment)         \
    X(isc_put_segment)         \
    X(isc_close_blob)          \
    X(isc_cancel_blob)         \
    X(fb_interpret)            \
    X(isc_sqlcode)             \
    X(isc_vax_integer)         \
    X(isc_decode_sql_date)     \
    X(isc_decode_sql_time)     \
    X(isc_decode_timestamp)

// Entries a library may lack; null then.
#define OMBRIX_FB_OPTIONAL_FUNCTIONS(X) \
    X(fb_shutdown_callback)

// The library could not be loaded; start-up reports it and ends.
class EFbClientLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct FbClient {
#define OMBRIX_FB_MEMBER(name) decltype(&::name) name = nullptr;
    OMBRIX_FB_FUNCTIONS(OMBRIX_FB_MEMBER)
    OMBRIX_FB_OPTIONAL_FUNCTIONS(OMBRIX_FB_MEMBER)
#undef OMBRIX_FB_MEMBER
};

// The library's file: $OMBRIX_FBCLIENT when set, else libfbclient.so.2.
std::string FbClientLibraryName();

// Loads the library on first use; throws EFbClientLoadError naming the file.
// A termination signal never makes the library shut the attachments down: it
// is the program's to handle.
const FbClient& Fb();
