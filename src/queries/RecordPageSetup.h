#pragma once

#include "queries/Totals.h"

#include "queries/RecordStore.h"
#include "ui/RecordModel.h"

#include <QString>
#include <QVariant>
#include <QVector>

namespace queries {

// One total field under a record list: the sum it shows and how.
struct TotalField {
    QString name;  // the field's object name
    QString label; // the caption to its left
    QString sum;   // the column of recordTotals
    bool money = false;
};

// What makes one record page differ from the others: the names of its controls, its list and
// its totals, and the few rules that are not the same on all three.
struct RecordPageSetup {
    RecordKind kind;
    QString groupTitle;
    QString exportName; // the exported workbook's name, before its date
    // Object names of the shared controls.
    QString columnList, matchLabel, searchText, queryButton, matchGroup, exportButton, initButton, grid;
    QString fromDate, toDate;        // the period searched
    QString voidButton, voidCaption; // the void of the current record (right 62)
    int exportPermission = 0;
    QVector<ui::Column> columns;
    bool fitColumns = false;     // the columns share the grid's width
    bool resetsMatch = false;    // the initialisation sets the match mode back to prefix
    bool noRowsClears = false;   // a query without rows clears the search text
    bool showsSaleLines = false; // a cart sale's goods lines can be opened from the list
    QVector<TotalField> totals;
};

const RecordPageSetup& recordPageSetup(RecordKind kind);

} // namespace queries
