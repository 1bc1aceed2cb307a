#pragma once

class QDate;
class QDateEdit;
class QString;
class QWidget;

namespace ui {

// A day field as every date range shows it: 2026-12-31 with a calendar to drop down, wide enough
// for the whole date, and Enter moves on.
void setUpDateField(QDateEdit* field);
// A new such field, named name, showing day.
QDateEdit* newDateField(const QString& name, const QDate& day, QWidget* parent);

} // namespace ui
