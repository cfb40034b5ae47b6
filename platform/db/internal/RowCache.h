// The rows that a query has fetched, each value stored by its actual length.
#pragma once

#include "Statement.h"

#include <cstdint>
#include <vector>

namespace ombrix::db::detail {

// Bytes in pages of their own, so that a cache let go gives its address space
// back at once; grows without copying where it can.
class PageBuffer {
public:
    PageBuffer() = default;
    PageBuffer(PageBuffer&& o) noexcept { *this = std::move(o); }
    PageBuffer& operator=(PageBuffer&& o) noexcept;
    ~PageBuffer() { Free(); }
    char* data() const { return data_; }
    size_t size() const { return size_; }
    size_t capacity() const { return capacity_; }
    // Room for at least n bytes; std::bad_alloc, and nothing changed, when there is none.
    void reserve(size_t n);
    // Grows within the capacity.
    void resize(size_t n) { size_ = n; }
    // Gives back the whole pages beyond the size.
    void shrink_to_fit() noexcept;

private:
    void Free() noexcept;
    char* data_ = nullptr;
    size_t size_ = 0, capacity_ = 0;
};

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
        PageBuffer bytes;
    };
    size_t EncodedSize(const char* row) const;

    std::vector<Column> columns_;
    size_t blockRows_ = 1000;
    size_t nullBytes_ = 0;
    std::vector<Block> blocks_;
    int rows_ = 0;
};

}  // namespace ombrix::db::detail
