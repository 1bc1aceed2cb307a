#pragma once

#include "core/Database.h"
#include "core/ListSource.h"
#include "core/RowWriter.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace members {

// The columns the member query may search, in the order of its choice list, and their captions.
// Only these names ever reach the SQL text.
const QStringList& queryColumns();
const QStringList& queryColumnCaptions();

enum class Match { Prefix, Exact };

// Every member in table order, with the state as shown text in the column 会员状态.
std::unique_ptr<core::ListSource> memberList(core::Database& db);
// Members whose column (an index into queryColumns) starts with or equals text, ignoring case.
std::unique_ptr<core::ListSource> memberSearch(core::Database& db, int column, Match match,
                                               const QString& text);
// The members with these row keys, in this order (the picker's matches).
std::unique_ptr<core::ListSource> membersByKey(core::Database& db, QVector<qlonglong> keys);

// What the picker searches, for every member (in no particular order): the row key and the card
// number, initials and name written one after the other.
void forEachMemberSearchText(core::Database& db,
                             const std::function<void(qlonglong key, const QString& text)>& visit);

bool cardInUse(core::Database& db, const QString& card);

// What the member form writes; the accounts (balance, uses, points) are never part of it.
struct MemberFields {
    QString card;
    QString category;
    QString name;
    QString pinyin;
    QString sex;
    QString phone;
    QString mobile;
    QString email;
    QString idType;
    QString idNumber;
    QString qq;
    QString birthYear;
    QString birthday;
    QString address;
    QString company;
    QString remark;
    QString custom1;
    QString custom2;
    QDate expiry;
};

// A stored member: what the member form edits and the accounts.
struct Member : MemberFields {
    core::Money balance;
    core::Quantity uses;
    core::Quantity points;
};
// The member as stored now, none when there is none.
std::optional<Member> findMember(core::Database& db, const QString& card);

// The consumption password on save: only its hash is stored, so an edit that leaves the fields
// empty must keep the stored one.
enum class PasswordChange { Keep, Clear, Set };

// A new member with empty accounts; an empty password means none.
void insertMember(core::Database& db, const MemberFields& member, const QString& password);
// Rewrites the member's data (not its card number or accounts) and its registration time. Gone
// when the member was deleted meanwhile.
core::SaveResult updateMember(core::Database& db, const QString& card, const MemberFields& member,
                              PasswordChange change, const QString& password);
// The member and its sales, recharges and conversions, all or nothing. Sale lines stay.
void deleteMember(core::Database& db, const QString& card);
void setCardState(core::Database& db, const QString& card, const QString& state);
// Moves the member and all its history to newCard, all or nothing. Gone (nothing written) when
// the member was deleted meanwhile; throws on any failure of the engine.
core::SaveResult replaceCard(core::Database& db, const QString& oldCard, const QString& newCard);

// The member categories' names in table order.
QStringList categoryNames(core::Database& db);
struct MemberCategory {
    qlonglong key = -1;
    QString name;
    core::Money rate; // the factor of the price, 1 for no discount
};
// The category of row key key as stored now, none when it was deleted.
std::optional<MemberCategory> findCategory(core::Database& db, qlonglong key);
std::unique_ptr<core::ListSource> categoryList(core::Database& db);
std::optional<core::Money> categoryRate(core::Database& db, const QString& name);
void insertCategory(core::Database& db, const QString& name, core::Money rate);
void updateCategory(core::Database& db, qlonglong rowKey, const QString& name, core::Money rate);
void deleteCategory(core::Database& db, qlonglong rowKey);

} // namespace members
