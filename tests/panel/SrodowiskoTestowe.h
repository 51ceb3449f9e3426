// Helpers of the panel's tests: environment variables restored at the end
// of a scope, and messages captured instead of shown.
#pragma once

#include "UslugiUI.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <string>

namespace qv::test {

class ScopedEnv {
public:
    ScopedEnv() = default;
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv();
    // Sets, or with an empty optional removes, until the end of the scope.
    void Set(const char* name, const std::optional<QString>& value);

private:
    std::map<std::string, std::optional<std::string>> FSaved;
};

// Messages of PokazKomunikat, as "<type>|<text>", for the life of the object.
class CapturedMessages {
public:
    CapturedMessages();
    ~CapturedMessages();
    QStringList lines;
};

// Reports of ZglosKomunikat, as "<text>" plus " [shown]" when it asks to be
// shown, for the life of the object.
class CapturedReports : public IZapisWyjatku {
public:
    CapturedReports();
    ~CapturedReports() override;
    void ZapiszWyjatek(const QString& tekst, bool pokaz, const QString& tytul, bool stosWywolan) override;
    QStringList lines;
};

// The English words of a text the panel shows (its own words are Polish;
// names of programs, protocols and codes pass).
QStringList SlowaAngielskie(const QString& p_Tekst);
// Every text a window shows: its title, the texts, hints and tool tips of
// its widgets, the items of its choices and tabs, and its menus.
QStringList TekstyOkna(const QWidget* p_Okno);

// Counts the paint events of the objects it watches.
class PaintCounter : public QObject {
public:
    void Watch(QObject* o) { o->installEventFilter(this); }
    void Unwatch(QObject* o) { o->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) ++count;
        return false;
    }
};

}  // namespace qv::test
