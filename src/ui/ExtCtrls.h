// The timer (OnTimer every Interval milliseconds while Enabled) and the
// tray icon.
#pragma once

#include "Classes.h"

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>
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

class TPopupMenu;

// The icon in the desktop's notification area. Without one (as offscreen)
// it holds its settings and shows nothing.
class TTrayIcon : public QObject, public TComponent {
    Q_OBJECT
public:
    explicit TTrayIcon(TComponent* AOwner);
    ~TTrayIcon() override;
    QObject* AsQObject() override { return this; }
    QString GetHint() const;
    void SetHint(const QString& v);
    QIcon GetIcon() const;
    void SetIcon(const QIcon& v);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool v);
    TPopupMenu* GetPopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* v);
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    QSystemTrayIcon* Icon() const { return FIcon; }

protected:
    virtual void Click();
    virtual void DblClick();
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    QSystemTrayIcon* FIcon;
    bool FVisible = false;
    TPopupMenu* FPopupMenu = nullptr;
};
