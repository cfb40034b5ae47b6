/* The floor for the correction command: the client library alone does what
 * the server must do for one correction of a v1 database.
 *   command_floor <connection string> <user> <password> <script>...
 * - the probe: a private attachment selects every row of Options (the v1
 *   database has none: the prepare fails) and detaches;
 * - the scripts: on one attachment, each statement (a run of non-blank lines
 *   ended by a blank line, codes 0 to 32 blank) prepared and executed in one
 *   transaction, a new one after a statement that commits, a commit that
 *   keeps the transaction open at each script's end;
 * - the record: a private attachment deletes and inserts DBVersion, commits
 *   and detaches.
 * Prints: seconds (from before the probe's attach to after the record's
 * detach; the scripts' attachment is open before) and peak_kib (VmHWM). */
#include "floor.h"

#include <ibase.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static int failed(const ISC_STATUS* st) { return st[0] == 1 && st[1]; }

static void check(const ISC_STATUS* st) {
    if (failed(st)) {
        isc_print_status(st);
        exit(1);
    }
}

static char dpb[600];
static short dpb_length;

static void build_dpb(const char* user, const char* password) {
    dpb[dpb_length++] = isc_dpb_version1;
    dpb[dpb_length++] = isc_dpb_user_name;
    dpb[dpb_length++] = (char)strlen(user);
    memcpy(dpb + dpb_length, user, strlen(user));
    dpb_length += (short)strlen(user);
    dpb[dpb_length++] = isc_dpb_password;
    dpb[dpb_length++] = (char)strlen(password);
    memcpy(dpb + dpb_length, password, strlen(password));
    dpb_length += (short)strlen(password);
}

static isc_db_handle attach(const char* name) {
    ISC_STATUS_ARRAY st;
    isc_db_handle db = 0;
    isc_attach_database(st, 0, name, &db, dpb_length, dpb);
    check(st);
    return db;
}

static void start(isc_db_handle* db, isc_tr_handle* tr) {
    ISC_STATUS_ARRAY st;
    isc_start_transaction(st, tr, 1, db, 0, NULL);
    check(st);
}

/* Prepares and executes one statement; returns 0 when the server refused it. */
static int execute(isc_db_handle* db, isc_tr_handle* tr, const char* sql, XSQLDA* in) {
    ISC_STATUS_ARRAY st;
    isc_stmt_handle stmt = 0;
    isc_dsql_allocate_statement(st, db, &stmt);
    check(st);
    int ok = 1;
    isc_dsql_prepare(st, tr, &stmt, 0, sql, 3, NULL);
    if (failed(st)) ok = 0;
    else {
        isc_dsql_execute(st, tr, &stmt, 1, in);
        if (failed(st)) ok = 0;
    }
    ISC_STATUS_ARRAY ignored;
    isc_dsql_free_statement(ignored, &stmt, DSQL_drop);
    return ok;
}

static char* read_file(const char* path) {
    FILE* f = fopen(path, "rb");
    if (!f) {
        perror(path);
        exit(1);
    }
    fseek(f, 0, SEEK_END);
    const long size = ftell(f);
    fseek(f, 0, SEEK_SET);
    char* text = malloc((size_t)size + 1);
    if (fread(text, 1, (size_t)size, f) != (size_t)size) exit(1);
    text[size] = 0;
    fclose(f);
    return text;
}

static int blank(const char* line, size_t length) {
    for (size_t i = 0; i < length; ++i)
        if ((unsigned char)line[i] > 32) return 0;
    return 1;
}

static void run_script(isc_db_handle* db, isc_tr_handle* tr, const char* path) {
    char* text = read_file(path);
    size_t cap = strlen(text) + 3, used = 0;
    char* statement = malloc(cap);
    const char* p = text;
    while (*p) {
        const char* end = p;
        while (*end && *end != '\r' && *end != '\n') ++end;
        if (!blank(p, (size_t)(end - p))) {
            memcpy(statement + used, p, (size_t)(end - p));
            used += (size_t)(end - p);
            statement[used++] = '\r';
            statement[used++] = '\n';
        } else if (used) {
            statement[used] = 0;
            execute(db, tr, statement, NULL);
            if (!*tr) start(db, tr);
            used = 0;
        }
        p = end;
        if (*p == '\r') ++p;
        if (*p == '\n') ++p;
    }
    ISC_STATUS_ARRAY st;
    isc_commit_retaining(st, tr);
    check(st);
    free(statement);
    free(text);
}

/* One text parameter, as the record binds its name and value. */
static void bind_text(XSQLDA* in, int i, const char* value, short* ind) {
    XSQLVAR* v = &in->sqlvar[i];
    v->sqltype = SQL_TEXT | 1;
    v->sqllen = (short)strlen(value);
    v->sqldata = (char*)value;
    *ind = 0;
    v->sqlind = ind;
}

int main(int argc, char** argv) {
    if (argc < 5) {
        fprintf(stderr, "usage: %s <connection string> <user> <password> <script>...\n", argv[0]);
        return 2;
    }
    build_dpb(argv[2], argv[3]);
    ISC_STATUS_ARRAY st;
    /* The window's attachment is open before the command starts. */
    isc_db_handle db = attach(argv[1]);
    const double t0 = now();

    /* The probe. */
    isc_db_handle probe = attach(argv[1]);
    isc_tr_handle probe_tr = 0;
    start(&probe, &probe_tr);
    execute(&probe, &probe_tr, "select VarName, Value_ from Options", NULL);
    isc_commit_transaction(st, &probe_tr);
    isc_detach_database(st, &probe);

    /* The scripts, on the window's attachment. */
    isc_tr_handle tr = 0;
    start(&db, &tr);
    for (int i = 4; i < argc; ++i) run_script(&db, &tr, argv[i]);

    /* The record. */
    isc_db_handle record = attach(argv[1]);
    isc_tr_handle record_tr = 0;
    start(&record, &record_tr);
    char buf[XSQLDA_LENGTH(2)];
    XSQLDA* in = (XSQLDA*)buf;
    memset(buf, 0, sizeof buf);
    in->version = SQLDA_VERSION1;
    in->sqln = in->sqld = 1;
    short ind[2];
    bind_text(in, 0, "DBVersion", &ind[0]);
    execute(&record, &record_tr, "delete from Options where VarName = ?", in);
    in->sqln = in->sqld = 2;
    bind_text(in, 1, "02.00.05.01", &ind[1]);
    if (!execute(&record, &record_tr, "insert into Options (VarName, Value_) values (?, ?)", in)) return 1;
    isc_commit_transaction(st, &record_tr);
    check(st);
    isc_detach_database(st, &record);
    const double t1 = now();

    isc_commit_transaction(st, &tr);
    isc_detach_database(st, &db);
    printf("seconds=%.4f peak_kib=%ld\n", t1 - t0, peak_kib());
    return 0;
}
