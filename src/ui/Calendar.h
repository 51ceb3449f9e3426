// The month calendar: the days of one month in a grid, weeks starting on
// Monday and the day names in Polish whatever the machine's locale; no
// navigation bar of its own (the window around it carries one). OnChange
// fires whenever the date changes, by the user or by code; a double click
// or Enter on a day fires OnDblClick.
#pragma once

#include "Controls.h"
#include "DateTime.h"

#include <QCalendarWidget>

class TCalendar : public QCalendarWidget, public TControl {
    Q_OBJECT
public:
    explicit TCalendar(TComponent* AOwner, TControl* AParent = nullptr);

    // The date part only.
    TDateTime GetCalendarDate() const;
    void SetCalendarDate(TDateTime v);
    int GetYear() const { return selectedDate().year(); }
    int GetMonth() const { return selectedDate().month(); }
    int GetDay() const { return selectedDate().day(); }
    // The arrows move the day; Enter confirms the day.
    uint32_t DlgCode() const override { return DLGC_WANTARROWS; }

    TNotifyEvent OnChange;

protected:
    virtual void Change();
};
