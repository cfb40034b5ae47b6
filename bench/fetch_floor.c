/* The floor for the console's figures: the client library alone prepares,
 * executes and fetches a select, and does nothing with the rows.
 *   fetch_floor <connection string> <user> <password> <select> <first rows>
 * Prints: first_s (attach, prepare, execute and the first rows), last_s (the
 * remaining rows), rows, peak_kib (VmHWM). */
#include "floor.h"

#include <ibase.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* A status vector reports an error when its first element is 1 and its second is not zero; one
   that holds only warnings passes. */
static void check(const ISC_STATUS* st) {
    if (st[0] == 1 && st[1]) {
        isc_print_status(st);
        exit(1);
    }
}

int main(int argc, char** argv) {
    if (argc != 6) {
        fprintf(stderr, "usage: %s <connection string> <user> <password> <select> <first rows>\n", argv[0]);
        return 2;
    }
    const int first_rows = atoi(argv[5]);
    ISC_STATUS_ARRAY st;
    char dpb[600];
    short n = 0;
    /* The block is a version byte, then a tag, a one-byte length and the bytes for each value: the
       user "bob" gives its tag, 3 and three letters. */
    dpb[n++] = isc_dpb_version1;
    dpb[n++] = isc_dpb_user_name;
    dpb[n++] = (char)strlen(argv[2]);
    memcpy(dpb + n, argv[2], strlen(argv[2]));
    n += (short)strlen(argv[2]);
    dpb[n++] = isc_dpb_password;
    dpb[n++] = (char)strlen(argv[3]);
    memcpy(dpb + n, argv[3], strlen(argv[3]));
    n += (short)strlen(argv[3]);

    const double start = now();
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    isc_stmt_handle stmt = 0;
    isc_attach_database(st, 0, argv[1], &db, n, dpb);
    check(st);
    isc_start_transaction(st, &tr, 1, &db, 0, NULL);
    check(st);
    isc_dsql_allocate_statement(st, &db, &stmt);
    check(st);
    /* Room for one column is a first guess. A select of five columns leaves sqld at 5 and sqln at
       1, so the array grows and is described again. */
    XSQLDA* out = (XSQLDA*)calloc(1, XSQLDA_LENGTH(1));
    out->version = SQLDA_VERSION1;
    out->sqln = 1;
    isc_dsql_prepare(st, &tr, &stmt, 0, argv[4], 3, out);
    check(st);
    if (out->sqld > out->sqln) {
        const int cols = out->sqld;
        out = (XSQLDA*)realloc(out, XSQLDA_LENGTH(cols));
        out->version = SQLDA_VERSION1;
        out->sqln = (ISC_SHORT)cols;
        isc_dsql_describe(st, &stmt, SQLDA_VERSION1, out);
        check(st);
    }
    for (int i = 0; i < out->sqld; ++i) {
        XSQLVAR* v = &out->sqlvar[i];
        /* The two spare bytes take the length that precedes a VARCHAR's data, which sqllen doesn't
           count. */
        v->sqldata = malloc((size_t)v->sqllen + 2);
        v->sqlind = malloc(sizeof(short));
        /* The low bit marks the column as nullable, so that a NULL is reported through sqlind. */
        v->sqltype |= 1;
    }
    isc_dsql_execute(st, &tr, &stmt, SQLDA_VERSION1, NULL);
    check(st);
    long rows = 0;
    double first = 0;
    for (;;) {
        /* Read before the fetch: with 20 first rows, the time is taken once row 20 has come and
           before row 21 is asked for. */
        if (rows == first_rows) first = now() - start;
        const ISC_STATUS r = isc_dsql_fetch(st, &stmt, SQLDA_VERSION1, out);
        if (r == 100) break;
        check(st);
        ++rows;
    }
    /* A result shorter than first_rows never set the time in the loop, so all of it counts as
       first. */
    if (rows < first_rows) first = now() - start;
    const double all = now() - start;
    printf("first_s=%.4f last_s=%.4f rows=%ld peak_kib=%ld\n", first, all - first, rows, peak_kib());
    isc_dsql_free_statement(st, &stmt, DSQL_drop);
    isc_commit_transaction(st, &tr);
    isc_detach_database(st, &db);
    return 0;
}
