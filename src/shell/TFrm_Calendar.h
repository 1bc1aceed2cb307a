#pragma once

#include <QWidget>

class QCalendarWidget;
class QLabel;
class QTextBrowser;

namespace shell {

// The perpetual calendar: a month view to browse any year, beside the shop's own calendar.htm.
class TFrm_Calendar : public QWidget {
    Q_OBJECT
public:
    explicit TFrm_Calendar(QWidget* parent = nullptr);

private slots:
    void CalendarSelectionChanged();

private:
    QCalendarWidget* Calendar;
    QLabel* LbDay;
    QTextBrowser* Browser;
};

} // namespace shell
