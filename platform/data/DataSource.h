// The link between a data set and the controls that show it.
#pragma once

#include "data/DataSet.h"

#include <vector>

class TDataSource;

// What a data source tells the controls linked to it.
class TDataSourceClient {
public:
    // The data set was linked or unlinked, opened or closed.
    virtual void DataSetChanged() = 0;
    // The data source is being freed: the link to it goes.
    virtual void DataSourceFreed() = 0;

protected:
    ~TDataSourceClient() = default;
    // Moves this client's link from `held` to `next`, both ends kept in step;
    // the control's own side of the link is `held`.
    void Relink(TDataSource*& held, TDataSource* next);
};

class TDataSource {
public:
    TDataSource() = default;
    // Unlinks its data set, then its clients.
    ~TDataSource();
    TDataSource(const TDataSource&) = delete;
    TDataSource& operator=(const TDataSource&) = delete;

    TDataSet* DataSet() const { return dataSet_; }
    // Freeing the data set unlinks it.
    void SetDataSet(TDataSet* dataSet);

private:
    friend class TDataSourceClient;
    void Changed();
    void DataSetFreed();

    TDataSet* dataSet_ = nullptr;
    int observer_ = 0;
    std::vector<TDataSourceClient*> clients_;
};
