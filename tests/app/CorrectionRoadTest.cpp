// The road of a correction, without a server.
#include "CaseName.h"
#include "CorrectionRoad.h"
#include "db/IBError.h"

#include <gtest/gtest.h>

namespace {

// One row of the table below: version and point go into RoadFor, the other fields are what the
// road must answer. firstLine is compared only when scripts is not empty, so the 0 in the "none"
// row is a filler.
struct RoadCase {
    const char* name;
    AnsiString version;
    // Without a value no point was recorded, and the version alone picks the scripts.
    std::optional<RoadPoint> point;
    std::vector<int> scripts;
    int firstLine;  // of the first script
    AnsiString recorded;
};

class Roads : public ::testing::TestWithParam<RoadCase> {};

TEST_P(Roads, ScriptsAndWhereTheyStart) {
    const RoadCase& c = GetParam();
    const Road road = RoadFor(c.version, c.point);
    EXPECT_EQ(road.scripts, c.scripts);
    // FirstLine is the line after the recorded point: 1:156 resumes script 1 at 157. front() needs
    // a script to exist, hence the guard.
    if (!c.scripts.empty()) {
        EXPECT_EQ(road.FirstLine(c.scripts.front()), c.firstLine);
    }
    if (c.scripts.size() > 1) {
        EXPECT_EQ(road.FirstLine(c.scripts[1]), 0) << "a later script starts at its beginning";
    }
    EXPECT_EQ(road.version, c.recorded);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Roads,
    ::testing::Values(RoadCase{"oldest", "01.00.00.01", {}, {1, 3}, 0, "01.00.00.01"},
                      RoadCase{"no_dbversion", "02.00.00.01", {}, {2, 3}, 0, "02.00.00.01"},
                      RoadCase{"script3_only", "02.00.01.01", {}, {3}, 0, "02.00.01.01"},
                      RoadCase{"none", "02.00.03.01", {}, {}, 0, "02.00.03.01"},
                      // Options created but still empty: the point, not the version, tells the route.
                      RoadCase{"script1_point_over_empty_options", "02.00.00.01", RoadPoint{1, 156}, {1, 3}, 157, "01.00.00.01"},
                      RoadCase{"script2_point", "02.00.00.01", RoadPoint{2, 8}, {2, 3}, 9, "02.00.00.01"},
                      RoadCase{"script1_done", "01.00.00.01", RoadPoint{1, 266}, {1, 3}, 267, "01.00.00.01"},
                      RoadCase{"script3_point", "01.00.00.01", RoadPoint{3, 1}, {3}, 2, "01.00.00.01"}),
    CaseName());

TEST(RoadPoints, TextAndMarkerNamesRoundTripAndNothingElseParses) {
    const RoadPoint p{1, 248};
    EXPECT_EQ(p.Text(), "1:248");
    EXPECT_EQ(RoadPoint::Parse("1:248"), p);
    EXPECT_EQ(p.MarkerName(), "DBCORRECTPOINT_1_248");
    EXPECT_EQ(RoadPoint::FromMarkerName("DBCORRECTPOINT_1_248                 "), p) << "padded as system tables hold it";
    // The script number must be 1 to 3, which is why 4:10 and 0:1 fail, and nothing may precede or
    // follow the two numbers.
    for (const char* bad : {"", "1", "1:", ":5", "4:10", "0:1", "1:-2", "1:2x", " 1:2", "1;2"})
        EXPECT_FALSE(RoadPoint::Parse(bad)) << bad;
    EXPECT_FALSE(RoadPoint::FromMarkerName("OTHER_1_2"));
}

TEST(RoadPoints, LaterStretchesAndScript3LieFurther) {
    EXPECT_TRUE((RoadPoint{1, 248}).IsPast(RoadPoint{1, 156}));
    EXPECT_FALSE((RoadPoint{1, 156}).IsPast(RoadPoint{1, 248}));
    // The script number is compared before the line, so 3:1 lies past 1:266.
    EXPECT_TRUE((RoadPoint{3, 1}).IsPast(RoadPoint{1, 266}));
    EXPECT_FALSE((RoadPoint{2, 78}).IsPast(RoadPoint{3, 1}));
}

TEST(CommitStatements, OnlyACommitCounts) {
    // Letter case, surrounding blanks, an added WORK and a missing semicolon make no difference.
    for (const char* yes : {"commit;", "COMMIT", "commit;\r\n", "  Commit Work ;\r\n"}) EXPECT_TRUE(IsCommitStatement(yes)) << yes;
    for (const char* no : {"commit retain;", "rollback;", "update t set commit = 1;", ""}) EXPECT_FALSE(IsCommitStatement(no)) << no;
}

TEST(ConnectionLoss, NetworkShutdownAndDeadHandlesOnly) {
    for (long code : {335544721L /* network */, 335544726L /* read */, 335544727L /* write */, 335544741L /* lost */,
                      335544324L /* handle */, 335544528L /* shutdown */, 335544856L /* att shutdown */})
        EXPECT_TRUE(IsConnectionLost(code)) << code;
    // A refused statement or login is an answer from a server that was reached, so it must not
    // count as a loss.
    for (long code : {0L, 335544569L /* dsql */, 335544472L /* login */, 335545030L})
        EXPECT_FALSE(IsConnectionLost(code)) << code;
}

}  // namespace
