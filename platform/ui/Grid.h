// A read-only grid over a data set, as the console shows a query's rows.
//
//   TDataSource DataSource1;             // DataSource1.SetDataSet(&IBQuery1)
//   TDBGrid DBGrid1(ui.DBGrid1);         // DBGrid1.SetDataSource(&DataSource1)
//
// The grid shows one column per field, titled with its name and as wide as
// its type's values (within limits, never narrower than the title), and one
// line per row that the data set has fetched. Opening the data set fetches
// about a screenful of rows, as part of the opening: a failure there fails
// the opening. Scrolling to the last line fetches the next screenful; moving
// to the last row (Ctrl+End, End in a one-column grid, the scroll bar dragged
// to its bottom) fetches every row that remains. Rows stay in the data set's
// cache; closing the data set empties the grid. A later failing fetch, or
// memory running out, reaches the default error box, keeps the rows fetched
// so far and stops further fetching until the data set opens again.
#pragma once

#include "data/DataSource.h"

#include <memory>

class QTableView;

class TDBGrid final : private TDataSourceClient {
public:
    // The view must outlive the adapter.
    explicit TDBGrid(QTableView* view);
    ~TDBGrid();
    TDBGrid(const TDBGrid&) = delete;
    TDBGrid& operator=(const TDBGrid&) = delete;

    TDataSource* DataSource() const { return source_; }
    // Freeing the data source unlinks it and empties the grid.
    void SetDataSource(TDataSource* source);

    void SetEnabled(bool enabled);
    bool Enabled() const;
    QTableView* widget() const { return view_; }

    // Rows that one fetch asks for: as many as the view has lines.
    int ScreenRows() const;

private:
    class Model;
    class Keys;
    void DataSetChanged() override;
    void DataSourceFreed() override;
    void FetchAll();
    void ScrollBarAction(int action);
    void FitColumns();

    QTableView* view_;
    TDataSource* source_ = nullptr;
    std::unique_ptr<Model> model_;
    std::unique_ptr<Keys> keys_;
};
