// A correction whose closing commit fails leaves its last stretch, with its
// point, in the window's transaction; the next correction goes on from there
// and no data statement acts twice. The client library is the real one, with
// the commit that keeps a transaction open refused on demand.
#include "AppTest.h"

#include <cstdlib>

namespace {

TEST_F(AppTest, AFailedClosingCommitIsCommittedBeforeTheNextCorrection) {
    const std::string p = testdb::createDatabase("pending", {"tests/fixtures/v2.sql"});
    const auto measures = testdb::Rows(p, "select id, measures from corrects where measures is not null order by id");
    ASSERT_FALSE(measures.empty());
    Show();
    Connect(p);
    setenv("OMBRIX_REFUSE_COMMIT_RETAINING", "1", 1);
    {
        ModalAnswerer boxes;
        form->Button7.Click();
        ASSERT_EQ(boxes.Seen().size(), 1u);
        EXPECT_EQ(boxes.Seen()[0].title, "Tarvel");
        EXPECT_TRUE(boxes.Seen()[0].text.contains("commit refused")) << boxes.Seen()[0].text.toStdString();
    }
    unsetenv("OMBRIX_REFUSE_COMMIT_RETAINING");
    EXPECT_EQ(testdb::Scalar(p, "select Value_ from Options where VarName = 'DBCorrectPoint'"), "2:8")
        << "only script 2's first stretch is committed";
    {
        ModalAnswerer boxes({"&No"});
        form->Button7.Click();
        ASSERT_EQ(boxes.Seen().size(), 1u);
        EXPECT_EQ(boxes.Seen()[0].title, "Information");
    }
    EXPECT_EQ(form->ProgressBar1.Max(), 4) << "script 3 alone: script 2 was done";
    EXPECT_EQ(testdb::Scalar(p, "select Value_ from Options where VarName = 'DBVersion'"), "02.00.05.01");
    // Every text moved once, with its prefix once.
    std::vector<AnsiString> expected;
    for (const AnsiString& row : measures) {
        const size_t bar = row.find('|');
        expected.push_back(row.substr(0, bar + 1) + "Принятые меры: "_cp1251 + row.substr(bar + 1));
    }
    EXPECT_EQ(testdb::Rows(p, "select id, investig from corrects where investig is not null order by id"), expected);
}

}  // namespace
