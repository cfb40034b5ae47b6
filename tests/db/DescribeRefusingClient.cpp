// The client library with one call that can be made to fail: while
// OMBRIX_REFUSE_DESCRIBE_BIND is set, describing a statement's parameters
// fails as a server error would. Every other call is the library's own.
#include <ibase.h>

#include <cstdlib>
#include <dlfcn.h>

extern "C" ISC_STATUS ISC_EXPORT isc_dsql_describe_bind(ISC_STATUS* status, isc_stmt_handle* stmt, unsigned short version,
                                                        XSQLDA* sqlda) {
    if (std::getenv("OMBRIX_REFUSE_DESCRIBE_BIND")) {
        static char text[] = "describe refused";
        status[0] = isc_arg_gds;
        status[1] = isc_random;
        status[2] = isc_arg_string;
        status[3] = reinterpret_cast<ISC_STATUS>(text);
        status[4] = isc_arg_end;
        return status[1];
    }
    using Real = decltype(&isc_dsql_describe_bind);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "isc_dsql_describe_bind"));
    return real(status, stmt, version, sqlda);
}
