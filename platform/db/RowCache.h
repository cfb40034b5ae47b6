// The rows that a query has fetched, each value stored by its actual length.
#pragma once

#include "Statement.h"

#include <cstdint>
#include <vector>

class RowCache {
public:
    // Forgets every row; the rows to come have these columns.
    void Reset(const std::vector<Column>& columns, size_t blockRows);
    // Copies the statement's current row. When memory runs out the cache is
    // left as it was and std::bad_alloc propagates.
    void Append(const char* row);
    int Rows() const { return rows_; }
    ValueBytes Value(int row, int col) const;
    // Bytes allocated for the rows.
    size_t Bytes() const;

private:
    // A block holds up to blockRows_ rows: where each starts, and their bytes.
    struct Block {
        std::vector<uint32_t> starts;
        std::vector<char> bytes;
    };
    size_t EncodedSize(const char* row) const;

    std::vector<Column> columns_;
    size_t blockRows_ = 1000;
    size_t nullBytes_ = 0;
    std::vector<Block> blocks_;
    int rows_ = 0;
};
