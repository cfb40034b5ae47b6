// Linked components freed in every order: no end of a link outlives the other.
#include "ui/Grid.h"
#include "db/IBDatabase.h"
#include "db/IBQuery.h"

#include <QApplication>
#include <QTableView>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <numeric>
#include <string>

namespace {

// How the connection and its default transaction are linked (the second
// transaction is linked from its own side only).
enum class DefaultLink { BothWays, ConnectionSide };

// A connection with its default transaction and a second one, a query on the
// first and a statement on the second, the query shown in a grid.
struct Components {
    enum Part { Database, Transaction, SecondTransaction, Query, Statement, Source, Grid, PartCount };
    static constexpr const char* kNames[PartCount] = {"database", "transaction", "second transaction", "query",
                                                      "statement", "data source", "grid"};

    Components(QTableView& view, DefaultLink link)
        : db(std::make_unique<TIBDatabase>()),
          tr(std::make_unique<TIBTransaction>()),
          tr2(std::make_unique<TIBTransaction>()),
          query(std::make_unique<TIBQuery>()),
          sql(std::make_unique<TIBSQL>()),
          source(std::make_unique<TDataSource>()),
          grid(std::make_unique<TDBGrid>(&view)) {
        db->SetDefaultTransaction(tr.get());
        if (link == DefaultLink::BothWays) tr->SetDefaultDatabase(db.get());
        tr2->SetDefaultDatabase(db.get());
        query->SetDatabase(db.get());
        query->SetTransaction(tr.get());
        sql->SetDatabase(db.get());
        sql->SetTransaction(tr2.get());
        source->SetDataSet(query.get());
        grid->SetDataSource(source.get());
    }

    void Free(int part) {
        switch (part) {
        case Database: db.reset(); break;
        case Transaction: tr.reset(); break;
        case SecondTransaction: tr2.reset(); break;
        case Query: query.reset(); break;
        case Statement: sql.reset(); break;
        case Source: source.reset(); break;
        case Grid: grid.reset(); break;
        }
    }

    // What is left names nothing that has gone.
    void ExpectNoLinkToFreed() const {
        // Each link that has lost one end, as the other end reports it.
        const struct {
            const char* name;
            bool lostEnd;
            const void* other;
        } links[] = {
            {"transaction's database", !db && tr, tr ? tr->DefaultDatabase() : nullptr},
            {"second transaction's database", !db && tr2, tr2 ? tr2->DefaultDatabase() : nullptr},
            {"query's database", !db && query, query ? query->Database() : nullptr},
            {"statement's database", !db && sql, sql ? sql->Database() : nullptr},
            {"database's default transaction", !tr && db, db ? db->DefaultTransaction() : nullptr},
            {"query's transaction", !tr && query, query ? query->Transaction() : nullptr},
            {"statement's transaction", !tr2 && sql, sql ? sql->Transaction() : nullptr},
            {"data source's data set", !query && source, source ? source->DataSet() : nullptr},
            {"grid's data source", !source && grid, grid ? grid->DataSource() : nullptr},
        };
        for (const auto& link : links) {
            if (link.lostEnd) {
                EXPECT_EQ(link.other, nullptr) << link.name;
            }
        }
    }

    std::unique_ptr<TIBDatabase> db;
    std::unique_ptr<TIBTransaction> tr, tr2;
    std::unique_ptr<TIBQuery> query;
    std::unique_ptr<TIBSQL> sql;
    std::unique_ptr<TDataSource> source;
    std::unique_ptr<TDBGrid> grid;
};

class LifetimeTest : public ::testing::TestWithParam<DefaultLink> {};

TEST_P(LifetimeTest, EveryOrderOfFreeingUnlinksTheRest) {
    QTableView view;
    std::array<int, Components::PartCount> order;
    std::iota(order.begin(), order.end(), 0);
    do {
        Components c(view, GetParam());
        std::string freed;
        for (int part : order) {
            c.Free(part);
            freed += std::string(freed.empty() ? "" : ", ") + Components::kNames[part];
            SCOPED_TRACE("freed, in this order: " + freed);
            c.ExpectNoLinkToFreed();
        }
        if (HasFailure()) return;
    } while (std::next_permutation(order.begin(), order.end()));
}

INSTANTIATE_TEST_SUITE_P(Links, LifetimeTest,
                         ::testing::Values(DefaultLink::BothWays, DefaultLink::ConnectionSide));

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
