// The client library with calls that can be made to fail: while
// OMBRIX_REFUSE_DESCRIBE_BIND or OMBRIX_REFUSE_COMMIT_RETAINING is set,
// describing a statement's parameters, or a commit that keeps the transaction
// open, fails as a server error would. Every other call is the library's own.
#include <ibase.h>

#include <cstdlib>
#include <dlfcn.h>

namespace {

ISC_STATUS Refuse(ISC_STATUS* status, char* text) {
    status[0] = isc_arg_gds;
    status[1] = isc_random;
    status[2] = isc_arg_string;
    status[3] = reinterpret_cast<ISC_STATUS>(text);
    status[4] = isc_arg_end;
    return status[1];
}

template <class F>
F Real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" ISC_STATUS ISC_EXPORT isc_dsql_describe_bind(ISC_STATUS* status, isc_stmt_handle* stmt, unsigned short version,
                                                        XSQLDA* sqlda) {
    static char text[] = "describe refused";
    if (std::getenv("OMBRIX_REFUSE_DESCRIBE_BIND")) return Refuse(status, text);
    static const auto real = Real<decltype(&isc_dsql_describe_bind)>("isc_dsql_describe_bind");
    return real(status, stmt, version, sqlda);
}

extern "C" ISC_STATUS ISC_EXPORT isc_commit_retaining(ISC_STATUS* status, isc_tr_handle* tr) {
    static char text[] = "commit refused";
    if (std::getenv("OMBRIX_REFUSE_COMMIT_RETAINING")) return Refuse(status, text);
    static const auto real = Real<decltype(&isc_commit_retaining)>("isc_commit_retaining");
    return real(status, tr);
}
