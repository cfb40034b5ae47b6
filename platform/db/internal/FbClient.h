// The Firebird client library, loaded at run time. ibase.h gives the types;
// the library itself is never linked.
#pragma once

#include "db/ClientLibrary.h"
#include "db/IBDatabase.h"

#include <ibase.h>

#include <string>
#include <type_traits>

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

namespace ombrix::db::detail {

// The public headers name the handles by their own type.
static_assert(std::is_same_v<DbHandle, isc_db_handle>);
static_assert(std::is_same_v<TrHandle, isc_tr_handle>);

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

}  // namespace ombrix::db::detail
