// The timer: OnTimer every Interval milliseconds while Enabled.
#pragma once

#include "Classes.h"

#include <QObject>
#include <QTimer>

class TTimer : public QObject, public TComponent {
    Q_OBJECT
public:
    explicit TTimer(TComponent* AOwner);
    QObject* AsQObject() override { return this; }
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool v);
    int GetInterval() const { return FInterval; }
    // 0 stops it.
    void SetInterval(int v);
    TNotifyEvent OnTimer;

protected:
    virtual void Timer();
    void Loaded() override;

private:
    void Update();
    QTimer FTimer;
    bool FEnabled = true;
    int FInterval = 1000;
};
