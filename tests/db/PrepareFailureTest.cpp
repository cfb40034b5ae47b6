// A statement whose describing fails is left unprepared: the next run
// prepares it anew. The client library is the real one, with the describing
// of parameters refused on demand (DescribeRefusingClient.cpp, loaded through
// OMBRIX_FBCLIENT).
#include "db/IBError.h"
#include "db/IBQuery.h"
#include "TestConnection.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(PrepareFailure, LeavesNoHalfPreparedStatement) {
    const std::string path = testdb::createDatabase("prepare_failure");
    testdb::isql(path, "create table t (id int);\ncommit;\n");
    testdb::TestConnection c(path);
    c.db.Open();
    TIBSQL insert;
    insert.SetDatabase(&c.db);
    insert.SetTransaction(&c.tr);
    insert.SetSQLText("insert into t values (:id)");
    insert.SetParam("id", "7");

    setenv("OMBRIX_REFUSE_DESCRIBE_BIND", "1", 1);
    try {
        insert.ExecQuery();
        ADD_FAILURE() << "the describing was not refused";
    } catch (const EIBError& e) {
        EXPECT_EQ(e.Message(), "describe refused");
    }
    unsetenv("OMBRIX_REFUSE_DESCRIBE_BIND");

    insert.ExecQuery();
    TIBQuery q;
    q.SetDatabase(&c.db);
    q.SetTransaction(&c.tr);
    q.SetSQLText("select list(id) from t");
    q.Open();
    ASSERT_EQ(q.FetchMore(1), 1);
    EXPECT_EQ(q.AsString(0, 0), "7");
}

}  // namespace
