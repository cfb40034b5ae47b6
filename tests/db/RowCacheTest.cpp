// The row cache alone: values come back as they went in, stored by their length.
#include "RowCache.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace ombrix::db::detail;

namespace {

// A row buffer laid out as a statement lays out its columns.
struct RowBuffer {
    std::vector<Column> columns;
    std::vector<char> bytes;

    void Add(short type, short length) {
        Column c;
        c.type = type;
        c.length = length;
        c.dataOffset = (bytes.size() + 7) / 8 * 8;
        c.indOffset = (c.dataOffset + static_cast<size_t>(length) + (type == SQL_VARYING ? 2 : 0) + 1) / 2 * 2;
        bytes.resize(c.indOffset + 2);
        columns.push_back(c);
    }
    void SetNull(size_t i) {
        const short ind = -1;
        std::memcpy(bytes.data() + columns[i].indOffset, &ind, 2);
    }
    void Set(size_t i, std::string_view v) {
        const Column& c = columns[i];
        const short ind = 0;
        std::memcpy(bytes.data() + c.indOffset, &ind, 2);
        char* p = bytes.data() + c.dataOffset;
        if (c.type == SQL_VARYING) {
            const auto n = static_cast<unsigned short>(v.size());
            std::memcpy(p, &n, 2);
            p += 2;
        }
        std::memcpy(p, v.data(), v.size());
    }
};

std::string Fixed(long long v, size_t size) { return std::string(reinterpret_cast<const char*>(&v), size); }

// Row r's value of column c, or nullopt for NULL: every column NULL in some rows.
std::optional<std::string> Expected(int r, size_t c) {
    if ((r + static_cast<int>(c)) % 3 == 0) return std::nullopt;
    switch (c) {
    case 0: return Fixed(r, 4);
    case 1: return std::string(static_cast<size_t>(r % 7), static_cast<char>('a' + r % 26));
    case 2: return std::string("c") + static_cast<char>(r % 256) + "\n";
    case 3: return Fixed(-1LL * r * 1000003, 8);
    default: return std::string(static_cast<size_t>(r % 11), '\0') + "end";
    }
}

TEST(RowCache, ValuesAndNullsComeBackAcrossBlocks) {
    RowBuffer row;
    row.Add(SQL_LONG, 4);
    row.Add(SQL_VARYING, 10);
    row.Add(SQL_TEXT, 3);
    row.Add(SQL_INT64, 8);
    row.Add(SQL_VARYING, 8000);
    RowCache cache;
    cache.Reset(row.columns, 1000);
    constexpr int kRows = 2500;
    for (int r = 0; r < kRows; ++r) {
        for (size_t c = 0; c < row.columns.size(); ++c) {
            const auto v = Expected(r, c);
            v ? row.Set(c, *v) : row.SetNull(c);
        }
        cache.Append(row.bytes.data());
    }
    ASSERT_EQ(cache.Rows(), kRows);
    for (int r = 0; r < kRows; ++r)
        for (size_t c = 0; c < row.columns.size(); ++c) {
            const ValueBytes v = cache.Value(r, static_cast<int>(c));
            const auto e = Expected(r, c);
            ASSERT_EQ(v.IsNull(), !e) << r << "," << c;
            if (e) {
                ASSERT_EQ(std::string(v.data, v.size), *e) << r << "," << c;
            }
        }
    // By their length: the varchar(8000) takes what it holds, not 8000 bytes.
    EXPECT_LT(cache.Bytes(), static_cast<size_t>(kRows) * 48);
    cache.Reset(row.columns, 1000);
    EXPECT_EQ(cache.Rows(), 0);
}

}  // namespace
