/*
 * Wraps a record set already held in memory as a ListSource. It hands out the rows a page at a
 * time from a cursor, reports their count as the total, and rewinds only when sortBy is given an
 * empty column.
 */
#include "queries/RecordRows.h"

#include <algorithm>

namespace queries {

namespace {

class RecordRows : public core::ListSource {
public:
    explicit RecordRows(core::RecordSet rows)
        : rows_(std::move(rows)) {}

    // A negative count reads nothing, and the end is clamped to the row count. For example, with 5
    // rows, next_ at 3 and a count of 4, end is min(5, 7) = 5, so rows 3 and 4 are returned. A
    // call past the end gives an empty set with the same columns.
    core::RecordSet next(int count) override {
        QVector<QVector<QVariant>> page;
        const int end = std::min(rows_.rowCount(), next_ + std::max(count, 0));
        for (; next_ < end; ++next_)
            page << rows_.row(next_);
        return core::RecordSet(rows_.columns(), std::move(page));
    }
    qlonglong total() override { return rows_.rowCount(); }
    // Any named column is refused. An empty one only rewinds the cursor, and the direction is
    // ignored.
    bool sortBy(const QString& column, bool) override {
        if (!column.isEmpty())
            return false;
        next_ = 0;
        return true;
    }

private:
    core::RecordSet rows_;
    int next_ = 0;
};

} // namespace

std::unique_ptr<core::ListSource> recordRows(core::RecordSet rows) {
    return std::make_unique<RecordRows>(std::move(rows));
}

} // namespace queries
