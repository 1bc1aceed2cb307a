#pragma once

#include "queries/StatisticsStore.h"

#include <QChartView>
#include <QDate>
#include <QVector>

class QChart;

namespace queries {

// The bars of a period's sales, from its sales days (label "YYYY-MM-DD", value): one bar per day
// of the period for up to 62 days, else one per month for up to 62 months, else one per year.
// Every day, month or year of the period has its bar, with 0 when nothing was sold then.
struct PeriodBars {
    enum class Step { Day, Month, Year };
    Step step = Step::Day;
    QVector<ChartBar> bars; // labels "MM-DD", "YYYY-MM" or "YYYY"
};
PeriodBars periodBars(const QDate& from, const QDate& to, const QVector<ChartBar>& days);

// A bar chart beside a statistic's list: one value per bar, each bar labelled with its value,
// the axes labelled. Empty until a statistic shows its bars.
class StatisticsChart : public QChartView {
    Q_OBJECT
public:
    enum class Direction { Columns, Rows }; // upright bars (days) or lying bars (names)

    explicit StatisticsChart(QWidget* parent = nullptr);

    void setDirection(Direction direction) { direction_ = direction; }
    // Shows bars under title; the bar at highlight (-1: none) stands out.
    void showBars(const QString& title, const QVector<ChartBar>& bars, int highlight = -1);
    void clear();

    const QVector<ChartBar>& bars() const { return bars_; }
    QString title() const;
    int highlighted() const { return highlight_; }

private:
    void reset();

    Direction direction_ = Direction::Columns;
    QVector<ChartBar> bars_;
    int highlight_ = -1;
};

} // namespace queries
