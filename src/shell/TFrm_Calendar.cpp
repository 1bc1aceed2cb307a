/*
 * Builds a fixed-size calendar window with a Monday-first month view and a day label on the left,
 * and a text browser on the right showing calendar.htm from the application directory. Selecting a
 * date rewrites the label through CalendarSelectionChanged, which the constructor also calls once
 * so the label is filled before any selection is made.
 */
#include "shell/TFrm_Calendar.h"

#include "core/Clock.h"
#include "core/Settings.h"

#include <QCalendarWidget>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace shell {

using namespace core;

TFrm_Calendar::TFrm_Calendar(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , Calendar(new QCalendarWidget(this))
    , LbDay(new QLabel(this))
    , Browser(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("Frm_Calendar"));
    setWindowTitle(QStringLiteral("万年历"));
    setFixedSize(792, 523);
    Calendar->setObjectName(QStringLiteral("Calendar"));
    Calendar->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    Calendar->setFirstDayOfWeek(Qt::Monday);
    Calendar->setGridVisible(true);
    Calendar->setSelectedDate(Clock::today());
    LbDay->setObjectName(QStringLiteral("LbDay"));
    LbDay->setAlignment(Qt::AlignCenter);
    QFont f = LbDay->font();
    f.setPointSize(14);
    LbDay->setFont(f);
    Browser->setObjectName(QStringLiteral("Browser"));
    Browser->setOpenExternalLinks(false);
    // When the file is missing, the browser shows a short notice instead, so the window still
    // opens.
    const QString page = QDir(Settings::appDir()).filePath(QStringLiteral("calendar.htm"));
    if (QFileInfo::exists(page))
        Browser->setSource(QUrl::fromLocalFile(page));
    else
        Browser->setHtml(QStringLiteral("<p>找不到 calendar.htm</p>"));

    auto* left = new QVBoxLayout;
    left->addWidget(Calendar, 1);
    left->addWidget(LbDay);
    auto* layout = new QHBoxLayout(this);
    // Stretch 3 to 2: of the width the layout hands out, the calendar column gets three parts and
    // the browser two.
    layout->addLayout(left, 3);
    layout->addWidget(Browser, 2);
    connect(Calendar, &QCalendarWidget::selectionChanged, this, &TFrm_Calendar::CalendarSelectionChanged);
    CalendarSelectionChanged();
}

void TFrm_Calendar::CalendarSelectionChanged() {
    const QDate d = Calendar->selectedDate();
    // QDate::weekNumber gives the ISO 8601 week, which like the month view starts on Monday; 1
    // January 2021, a Friday, gives week 53, because it belongs to the last week of 2020.
    LbDay->setText(
        QLocale(QLocale::Chinese, QLocale::China).toString(d, QStringLiteral("yyyy年M月d日 dddd")) +
        QStringLiteral("　第%1周").arg(d.weekNumber()));
}

} // namespace shell
