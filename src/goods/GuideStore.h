#pragma once

#include "core/Database.h"
#include "core/ListSource.h"
#include "core/RowWriter.h"

#include <QString>
#include <memory>

namespace goods {

// Every shopping guide in table order, each with its row key (RowKey).
std::unique_ptr<core::ListSource> guideList(core::Database& db);

// What the guide form writes. The number is stored without surrounding blanks, as the sales
// name the guide by it.
struct GuideFields {
    QString number;
    QString name;
    QString sex;
    QString phone;
    core::Money rate;
    core::Money wage;
    core::Money other;
    QString remark;
};

// Whether a guide has this number (compared trimmed and ignoring letter case, as the store keeps
// numbers unique).
bool guideNumberTaken(core::Database& db, const QString& number);
// Returns the new row's key.
qlonglong insertGuide(core::Database& db, const GuideFields& guide);
// Rewrites everything but the number, which never changes once saved. Gone when the row was
// deleted meanwhile.
// The guide of row key rowKey as stored now, none when it was deleted.
std::optional<GuideFields> findGuide(core::Database& db, qlonglong rowKey);
core::SaveResult updateGuide(core::Database& db, qlonglong rowKey, const GuideFields& guide);
// Sales already credited to the guide are not touched.
void deleteGuide(core::Database& db, qlonglong rowKey);

} // namespace goods
