/*
 * Packs fetched rows into blocks of a fixed number of rows, whose bytes lie in memory mapped
 * straight from the system, so that freeing a block returns its pages at once. Append measures a
 * row, makes room and then writes it; Value finds the block and the row's start by division and
 * walks the columns to the one asked for. Reset must set the columns first, as both depend on them
 * to read a row.
 */
#include "RowCache.h"

#include <cstring>
#include <utility>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace ombrix::db::detail {

// A row: a bit per column for NULL, then each value that is not NULL, a
// varchar as its 2-byte length and its characters, any other type at its size.

namespace {

// Rounds up to whole pages: with pages of 4096 bytes, 1 gives 4096, 4097 gives 8192 and 0 stays 0.
size_t Pages(size_t n) {
    static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return (n + page - 1) / page * page;
}

size_t StoredSize(const Column& c, ValueBytes v) { return c.type == SQL_VARYING ? 2 + v.size : v.size; }

}  // namespace

PageBuffer& PageBuffer::operator=(PageBuffer&& o) noexcept {
    if (this != &o) {
        Free();
        // The source is left empty, so the mapping has one owner and is unmapped once.
        data_ = std::exchange(o.data_, nullptr);
        size_ = std::exchange(o.size_, 0);
        capacity_ = std::exchange(o.capacity_, 0);
    }
    return *this;
}

void PageBuffer::reserve(size_t n) {
    if (n <= capacity_) return;
    const size_t bytes = Pages(n);
    // Growing keeps the contents but may move them, so pointers into the buffer end here.
    void* p = data_ ? mremap(data_, capacity_, bytes, MREMAP_MAYMOVE)
                    : mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    data_ = static_cast<char*>(p);
    capacity_ = bytes;
}

void PageBuffer::shrink_to_fit() noexcept {
    const size_t bytes = Pages(size_);
    if (!data_ || bytes >= capacity_) return;
    if (bytes == 0) {
        Free();
        return;
    }
    // Without MREMAP_MAYMOVE the data stays where it is; if the system refuses, the larger
    // capacity is simply kept.
    if (mremap(data_, capacity_, bytes, 0) != MAP_FAILED) capacity_ = bytes;
}

void PageBuffer::Free() noexcept {
    if (data_) munmap(data_, capacity_);
    data_ = nullptr;
    size_ = capacity_ = 0;
}

void RowCache::Reset(const std::vector<Column>& columns, size_t blockRows) {
    columns_ = columns;
    // Never zero, since Append and Value divide by it.
    blockRows_ = blockRows ? blockRows : 1000;
    nullBytes_ = (columns_.size() + 7) / 8;
    blocks_.clear();
    blocks_.shrink_to_fit();
    rows_ = 0;
}

size_t RowCache::EncodedSize(const char* row) const {
    size_t n = nullBytes_;
    for (const Column& c : columns_) {
        const ValueBytes v = ValueAt(c, row);
        if (!v.IsNull()) n += StoredSize(c, v);
    }
    return n;
}

// Whatever may run out of memory comes before the row is written: starts is reserved in full with
// its block, and bytes has its room before resize.
void RowCache::Append(const char* row) {
    const size_t need = EncodedSize(row);
    const bool newBlock = static_cast<size_t>(rows_) % blockRows_ == 0;
    if (newBlock) {
        Block b;
        b.starts.reserve(blockRows_);
        // Rows of one result tend to be alike: start where the last block ended.
        b.bytes.reserve(blocks_.empty() ? need * 16 : blocks_.back().bytes.size());
        blocks_.push_back(std::move(b));
    }
    Block& b = blocks_.back();
    try {
        // At least doubles, so that growth is rare: with 8192 bytes reserved, 8000 used and 500
        // needed, it asks for 16384.
        if (b.bytes.capacity() - b.bytes.size() < need) b.bytes.reserve(std::max(b.bytes.size() + need, 2 * b.bytes.capacity()));
    } catch (...) {
        // An empty block left behind would break the rule that row r lies in block r / blockRows_.
        if (newBlock) blocks_.pop_back();
        throw;
    }
    const size_t start = b.bytes.size();
    b.bytes.resize(start + need);
    char* out = b.bytes.data() + start;
    std::memset(out, 0, nullBytes_);
    char* p = out + nullBytes_;
    for (size_t i = 0; i < columns_.size(); ++i) {
        const Column& c = columns_[i];
        const ValueBytes v = ValueAt(c, row);
        if (v.IsNull()) {
            // Column 10, for example, is bit 2 of byte 1.
            out[i / 8] = static_cast<char>(out[i / 8] | (1 << (i % 8)));
            continue;
        }
        if (c.type == SQL_VARYING) {
            const auto len = static_cast<uint16_t>(v.size);
            std::memcpy(p, &len, 2);
            p += 2;
        }
        std::memcpy(p, v.data, v.size);
        p += v.size;
    }
    b.starts.push_back(static_cast<uint32_t>(start));
    ++rows_;
    // A full block gives back what it reserved beyond its rows.
    if (b.starts.size() == blockRows_) b.bytes.shrink_to_fit();
}

// With 1000 rows to a block, row 2500 is entry 500 of block 2. Neither index is checked, so the
// caller must stay within the fetched rows and columns. The result points into the block and may
// be invalid after the next Append or Reset.
ValueBytes RowCache::Value(int row, int col) const {
    const Block& b = blocks_[static_cast<size_t>(row) / blockRows_];
    const char* out = b.bytes.data() + b.starts[static_cast<size_t>(row) % blockRows_];
    const auto isNull = [out](size_t i) { return (out[i / 8] >> (i % 8)) & 1; };
    const size_t target = static_cast<size_t>(col);
    if (isNull(target)) return {};
    const char* p = out + nullBytes_;
    // Stored values have no fixed place, so the walk starts at the first column: after a 4-byte
    // integer and the varchar "abc" (2 + 3 bytes), the third value begins at 9. It needs no end
    // test, as the target is known not to be NULL.
    for (size_t i = 0;; ++i) {
        const Column& c = columns_[i];
        if (isNull(i)) continue;
        size_t size = static_cast<size_t>(c.length);
        const char* data = p;
        if (c.type == SQL_VARYING) {
            uint16_t len;
            std::memcpy(&len, p, 2);
            size = len;
            data = p + 2;
        }
        if (i == target) return {data, size};
        p = data + size;
    }
}

size_t RowCache::Bytes() const {
    size_t n = blocks_.capacity() * sizeof(Block);
    for (const Block& b : blocks_) n += b.starts.capacity() * sizeof(uint32_t) + b.bytes.capacity();
    return n;
}

}  // namespace ombrix::db::detail
