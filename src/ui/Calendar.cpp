/*
 * Sets up a bare Polish month grid, turns Qt's selection signals into Change and DblClick, and
 * converts between QDate and TDateTime.
 */
#include "Calendar.h"

#include "GuardedConnect.h"

TCalendar::TCalendar(TComponent* AOwner, TControl* AParent)
    : QCalendarWidget(AParent ? AParent->Widget() : nullptr), TControl(AOwner, this)
{
    setLocale(QLocale(QLocale::Polish, QLocale::Poland));
    setFirstDayOfWeek(Qt::Monday);
    setNavigationBarVisible(false);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setGridVisible(true);
    qv::Connect(this, &QCalendarWidget::selectionChanged, this, [this] { Change(); });
    qv::Connect(this, &QCalendarWidget::activated, this, [this] { DblClick(); });
}

void TCalendar::Change() { qv::Fire(OnChange, this); }

TDateTime TCalendar::GetCalendarDate() const
{
    const QDate d = selectedDate();
    return EncodeDate(d.year(), d.month(), d.day());
}

void TCalendar::SetCalendarDate(TDateTime v)
{
    int y, m, d;
    DecodeDate(v, y, m, d);
    // Qt emits selectionChanged only when the day differs, so setting the same date again fires no
    // OnChange.
    setSelectedDate(QDate(y, m, d));
}
