#include "queries/StatisticsChart.h"

#include "core/Money.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QHorizontalBarSeries>
#include <QMap>
#include <QValueAxis>
#include <algorithm>

namespace queries {

namespace {

// More bars than this do not read as bars on a page beside a list.
constexpr int kMostBars = 62;

const QColor kBarColor(0x00, 0x80, 0x7f);
const QColor kHighlightColor(0xe6, 0x7e, 0x22);
const QColor kLabelColor(0x33, 0x33, 0x33);

QDate stepStart(const QDate& d, PeriodBars::Step step) {
    switch (step) {
    case PeriodBars::Step::Day:
        return d;
    case PeriodBars::Step::Month:
        return QDate(d.year(), d.month(), 1);
    case PeriodBars::Step::Year:
        break;
    }
    return QDate(d.year(), 1, 1);
}

QDate nextStep(const QDate& d, PeriodBars::Step step) {
    switch (step) {
    case PeriodBars::Step::Day:
        return d.addDays(1);
    case PeriodBars::Step::Month:
        return d.addMonths(1);
    case PeriodBars::Step::Year:
        break;
    }
    return d.addYears(1);
}

QString stepLabel(const QDate& d, PeriodBars::Step step) {
    switch (step) {
    case PeriodBars::Step::Day:
        return d.toString(QStringLiteral("MM-dd"));
    case PeriodBars::Step::Month:
        return d.toString(QStringLiteral("yyyy-MM"));
    case PeriodBars::Step::Year:
        break;
    }
    return d.toString(QStringLiteral("yyyy"));
}

} // namespace

PeriodBars periodBars(const QDate& from, const QDate& to, const QVector<ChartBar>& days) {
    PeriodBars result;
    if (!from.isValid() || !to.isValid() || from > to)
        return result;
    const qint64 months = (to.year() - from.year()) * 12 + to.month() - from.month() + 1;
    result.step = from.daysTo(to) < kMostBars ? PeriodBars::Step::Day
                  : months <= kMostBars       ? PeriodBars::Step::Month
                                              : PeriodBars::Step::Year;
    QMap<QDate, core::Money> sums;
    for (const ChartBar& day : days) {
        const QDate d = QDate::fromString(day.label, QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            sums[stepStart(d, result.step)] += day.value;
    }
    for (QDate d = stepStart(from, result.step); d <= to; d = nextStep(d, result.step))
        result.bars.append({stepLabel(d, result.step), sums.value(d)});
    return result;
}

StatisticsChart::StatisticsChart(QWidget* parent)
    : QChartView(parent) {
    setRenderHint(QPainter::Antialiasing);
    setMinimumWidth(360);
    reset();
}

QString StatisticsChart::title() const {
    return chart()->title();
}

void StatisticsChart::reset() {
    auto* c = new QChart();
    c->legend()->hide();
    c->setAnimationOptions(QChart::NoAnimation);
    c->setMargins(QMargins(4, 4, 4, 4));
    QFont f = c->titleFont();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.15);
    c->setTitleFont(f);
    QChart* old = chart();
    setChart(c);
    delete old;
}

void StatisticsChart::clear() {
    bars_.clear();
    highlight_ = -1;
    reset();
}

void StatisticsChart::showBars(const QString& title, const QVector<ChartBar>& bars, int highlight) {
    clear();
    bars_ = bars;
    highlight_ = highlight;
    QChart* c = chart();
    c->setTitle(title);
    if (bars.isEmpty())
        return;

    auto* set = new QBarSet(title);
    set->setColor(kBarColor);
    set->setBorderColor(kBarColor);
    set->setSelectedColor(kHighlightColor);
    set->setLabelColor(kLabelColor);
    const bool rows = direction_ == Direction::Rows;
    // Lying bars are drawn from the bottom up: given in reverse, the first one is on top.
    const int n = bars.size();
    const auto at = [rows, n](int i) { return rows ? n - 1 - i : i; };
    QStringList labels;
    // The sums are added as decimals; a bar's length is the only place they become doubles,
    // which hold their fifteen digits (the labels show up to that many).
    double low = 0, high = 0;
    for (int i = 0; i < n; ++i) {
        const ChartBar& b = bars.at(at(i));
        const double value = b.value.toDouble();
        *set << value;
        labels << b.label;
        low = std::min(low, value);
        high = std::max(high, value);
    }
    if (highlight >= 0 && highlight < n)
        set->selectBar(at(highlight));

    QAbstractBarSeries* series = rows ? static_cast<QAbstractBarSeries*>(new QHorizontalBarSeries)
                                      : static_cast<QAbstractBarSeries*>(new QBarSeries);
    series->append(set);
    series->setBarWidth(0.7);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    series->setLabelsFormat(QStringLiteral("@value"));
    series->setLabelsPrecision(15);
    // Many upright bars leave room for their values only when the values stand on end.
    const bool crowded = !rows && bars.size() > 12;
    if (crowded)
        series->setLabelsAngle(-90);
    c->addSeries(series);

    auto* categories = new QBarCategoryAxis;
    categories->append(labels);
    auto* values = new QValueAxis;
    // Room beyond the longest bar for its value.
    values->setRange(low < 0 ? low * 1.2 : 0, high > 0 ? high * (crowded ? 1.3 : 1.2) : 1);
    values->setLabelFormat(QStringLiteral("%.0f"));
    values->applyNiceNumbers();
    QFont small = categories->labelsFont();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    categories->setLabelsFont(small);
    values->setLabelsFont(small);
    if (crowded) {
        // Standing on end, a label needs only the height of its font beside its bar, which the
        // axis's own room for labels does not count with.
        categories->setLabelsAngle(-90);
        categories->setTruncateLabels(false);
        QFont smaller = small;
        smaller.setPointSizeF(small.pointSizeF() * 0.85);
        categories->setLabelsFont(smaller);
    }
    c->addAxis(categories, rows ? Qt::AlignLeft : Qt::AlignBottom);
    c->addAxis(values, rows ? Qt::AlignBottom : Qt::AlignLeft);
    series->attachAxis(categories);
    series->attachAxis(values);
}

} // namespace queries
