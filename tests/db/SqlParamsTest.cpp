/*
 * Checks the step that turns named parameters into the ? markers a server understands.
 * PreprocessParams returns the rewritten text, the names in marker order and a count of names seen
 * inside comments. One table holds texts that pass, the other texts that must raise
 * EIBClientError.
 */
#include "db/IBError.h"
#include "SqlParams.h"

#include <gtest/gtest.h>

using namespace ombrix::db::detail;

namespace {

struct ParamCase {
    const char* sql;
    // The text expected after the rewriting; quoted parts, comments and line breaks stay byte for
    // byte.
    const char* sent;
    // In order of appearance and with their case kept: "a=:a and b = :B_$9" gives a, then B_$9.
    std::vector<AnsiString> names;
    // Names within comments are counted but get no marker, so this can be 1 while names is empty.
    int commentParams;
};

class ParamsOk : public ::testing::TestWithParam<ParamCase> {};

TEST_P(ParamsOk, ReplacesNamesOutsideQuotesAndComments) {
    const ParamCase& c = GetParam();
    PreparedText pt = PreprocessParams(c.sql);
    EXPECT_EQ(pt.text, c.sent);
    EXPECT_EQ(pt.names, c.names);
    EXPECT_EQ(pt.commentParams, c.commentParams);
}

// The edges covered: a colon inside single or double quotes, a doubled quote that does not end its
// string, and a comment whose ? and lone apostrophe have no effect.
INSTANTIATE_TEST_SUITE_P(
    Table, ParamsOk,
    ::testing::Values(
        ParamCase{"select 1 from rdb$database", "select 1 from rdb$database", {}, 0},
        ParamCase{"select * from t where a=:a and b = :B_$9", "select * from t where a=? and b = ?", {"a", "B_$9"}, 0},
        ParamCase{"update t set x='\xCF\xF0\xE8\xED\xFF\xF2\xFB\xE5 \xEC\xE5\xF0\xFB: ' || x",
                  "update t set x='\xCF\xF0\xE8\xED\xFF\xF2\xFB\xE5 \xEC\xE5\xF0\xFB: ' || x", {}, 0},
        ParamCase{"select \"a:b\" from t", "select \"a:b\" from t", {}, 0},
        ParamCase{"select 'it''s :x' from t", "select 'it''s :x' from t", {}, 0},
        ParamCase{"select 1 /* :x and ? ' */ from t", "select 1 /* :x and ? ' */ from t", {}, 1},
        ParamCase{"insert into t values (:v)\r\n", "insert into t values (?)\r\n", {"v"}, 0}));

struct ErrorCase {
    const char* sql;
    const char* message;
};

class ParamsFail : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ParamsFail, ParseErrorBeforeTheServer) {
    try {
        PreprocessParams(GetParam().sql);
        FAIL() << "no error for " << GetParam().sql;
    } catch (const EIBClientError& e) {
        EXPECT_EQ(e.Message(), AnsiString("SQL Parse Error:\r\n\r\n") + GetParam().message);
        // Code 0 goes with an error raised by the client itself, with no server code behind it.
        EXPECT_EQ(e.IBErrorCode(), 0);
    }
}

// A ? written by the caller is refused like a colon without a name, since a marker must come from
// a named parameter. An unclosed quote or comment fails at the end of the text.
INSTANTIATE_TEST_SUITE_P(Table, ParamsFail,
                         ::testing::Values(ErrorCase{"select : from t", "Parameter name expected"},
                                           ErrorCase{"select a from t where b=?", "Parameter name expected"},
                                           ErrorCase{"select a from t where b=:", "Parameter name expected"},
                                           ErrorCase{"select 'abc from t", "EOF in string detected"},
                                           ErrorCase{"select \"abc from t", "EOF in string detected"},
                                           ErrorCase{"select 1 /* open", "EOF in comment detected"}));

}  // namespace
