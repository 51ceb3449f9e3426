/*
 * Gives the panel tests control of process-wide state and two ways to check displayed texts.
 * ScopedEnv changes environment variables and puts them back when destroyed; CapturedMessages and
 * CapturedReports install themselves as the global message handler and exception sink and collect
 * lines until their destructors clear these. TekstyOkna gathers the texts of a window and
 * SlowaAngielskie picks the English words out of a text, so the output of the first can be passed,
 * string by string, to the second.
 */
#include "SrodowiskoTestowe.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <cstdlib>
#include <functional>
#include <vector>

namespace qv::test {

ScopedEnv::~ScopedEnv()
{
    for (const auto& [name, value] : FSaved) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
}

void ScopedEnv::Set(const char* name, const std::optional<QString>& value)
{
    // Only the first Set of a name saves the old value: after setting it to "a" and then "b", the
    // destructor still restores what was there before "a". A missing variable is saved as nullopt,
    // which differs from an empty one and leads to unsetenv at the end.
    if (!FSaved.count(name)) {
        const char* old = std::getenv(name);
        FSaved[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
        ::setenv(name, value->toLocal8Bit().constData(), 1);
    else
        ::unsetenv(name);
}

CapturedMessages::CapturedMessages()
{
    // The handler holds this object's address, so the destructor must remove it. It puts back an
    // empty handler, not the previous one, so these objects do not nest. Returning mrOk lets the
    // calling code go on as if the user had pressed OK.
    qv::SetMessageDialogHandler([this](const QString& text, TMsgDlgType type) {
        lines << QString::number(int(type)) + u'|' + text;
        return mrOk;
    });
}

CapturedMessages::~CapturedMessages() { qv::SetMessageDialogHandler({}); }

CapturedReports::CapturedReports() { qv::SetExceptionSink(this); }

CapturedReports::~CapturedReports() { qv::SetExceptionSink(nullptr); }

void CapturedReports::ZapiszWyjatek(const QString& tekst, bool pokaz, const QString&, bool)
{
    lines << tekst + (pokaz ? QStringLiteral(" [shown]") : QString());
}

QStringList SlowaAngielskie(const QString& p_Tekst)
{
    // Words of English messages that Polish has not: what a message in
    // English cannot do without.
    static const QSet<QString> angielskie{
        u"the"_qs,        u"was"_qs,          u"were"_qs,      u"is"_qs,         u"are"_qs,        u"not"_qs,
        u"could"_qs,      u"cannot"_qs,       u"couldn"_qs,    u"can"_qs,        u"failed"_qs,     u"failure"_qs,
        u"error"_qs,      u"errors"_qs,       u"unknown"_qs,   u"file"_qs,       u"files"_qs,      u"message"_qs,
        u"sent"_qs,       u"connection"_qs,   u"connect"_qs,   u"refused"_qs,    u"timeout"_qs,    u"timed"_qs,
        u"resolve"_qs,    u"certificate"_qs,  u"occurred"_qs,  u"user"_qs,       u"canceled"_qs,   u"cancelled"_qs,
        u"found"_qs,      u"invalid"_qs,      u"denied"_qs,    u"access"_qs,     u"permission"_qs, u"with"_qs,
        u"from"_qs,       u"at"_qs,           u"of"_qs,        u"and"_qs,        u"or"_qs,         u"there"_qs,
        u"too"_qs,        u"many"_qs,         u"specified"_qs, u"attachment"_qs, u"opened"_qs,     u"recipient"_qs,
        u"recipients"_qs, u"address"_qs,      u"large"_qs,     u"host"_qs,       u"peer"_qs,       u"unable"_qs,
        u"such"_qs,       u"directory"_qs,    u"operation"_qs, u"aborted"_qs,    u"call"_qs,       u"succeeded"_qs,
        u"memory"_qs,     u"insufficient"_qs, u"proceed"_qs,   u"logon"_qs,      u"did"_qs,        u"appear"_qs,
        u"matched"_qs,    u"read"_qs,         u"write"_qs,     u"open"_qs,       u"create"_qs,     u"unspecified"_qs,
        u"problem"_qs,    u"verify"_qs,       u"expired"_qs,   u"self"_qs,       u"signed"_qs,     u"issuer"_qs,
        u"get"_qs,        u"send"_qs,         u"receive"_qs,   u"data"_qs,       u"reset"_qs,      u"by"_qs,
        u"for"_qs,        u"to"_qs,           u"in"_qs,        u"on"_qs,         u"no"_qs,
    };
    // "to", "no", "on", "by" and "data" are Polish words too: a Polish
    // word before or after them shows which they are.
    static const QSet<QString> dwuznaczne{u"to"_qs, u"no"_qs, u"on"_qs, u"by"_qs, u"data"_qs};
    // Only runs of letters count as words, so "couldn't" gives "couldn" and "t"; that is why the
    // list above holds "couldn".
    static const QRegularExpression slowo(u"\\p{L}+"_qs);
    QStringList slowa;
    // Runs parallel to slowa, one flag per word, because the lower-casing there loses the
    // capitals.
    std::vector<bool> nazwy;
    for (QRegularExpressionMatchIterator i = slowo.globalMatch(p_Tekst); i.hasNext();) {
        const QString s = i.next().captured();
        slowa << s.toLower();
        // In capitals: a protocol's command or a program's name (USER, OPEN).
        nazwy.push_back(s.size() > 1 && s == s.toUpper());
    }
    QStringList wynik;
    for (qsizetype i = 0; i < slowa.size(); ++i) {
        if (nazwy[size_t(i)] || !angielskie.contains(slowa[i])) continue;
        // In "connect to host" both neighbours are plainly English, so "to" is reported; next to a
        // word outside the list it is skipped. Ambiguous words also count as Polish for each
        // other, so "no data" alone reports nothing. A missing neighbour does not count as Polish,
        // so a lone "no" is reported.
        if (dwuznaczne.contains(slowa[i])) {
            const auto polskie = [&](qsizetype j) {
                return j >= 0 && j < slowa.size() && (!angielskie.contains(slowa[j]) || dwuznaczne.contains(slowa[j]));
            };
            if (polskie(i - 1) || polskie(i + 1)) continue;
        }
        wynik << slowa[i];
    }
    return wynik;
}

QStringList TekstyOkna(const QWidget* p_Okno)
{
    QStringList t{p_Okno->windowTitle()};
    // Actions are not widgets, so the search through child widgets would miss their texts.
    const auto menu = [&t](const QMenu* m) {
        for (const QAction* a : m->actions()) t << a->text() << a->toolTip() << a->statusTip();
    };
    for (const QWidget* w : p_Okno->findChildren<QWidget*>()) {
        t << w->toolTip() << w->statusTip();
        if (const auto* l = qobject_cast<const QLabel*>(w)) t << l->text();
        if (const auto* b = qobject_cast<const QAbstractButton*>(w)) t << b->text();
        if (const auto* g = qobject_cast<const QGroupBox*>(w)) t << g->title();
        if (const auto* e = qobject_cast<const QLineEdit*>(w)) t << e->placeholderText();
        if (const auto* c = qobject_cast<const QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i) t << c->itemText(i);
        if (const auto* b = qobject_cast<const QTabBar*>(w))
            for (int i = 0; i < b->count(); ++i) t << b->tabText(i) << b->tabToolTip(i);
        if (const auto* m = qobject_cast<const QMenu*>(w)) menu(m);
    }
    for (const QMenu* m : p_Okno->findChildren<QMenu*>()) menu(m);
    // A menu bar's menus need not be the window's children.
    std::function<void(const QList<QAction*>&)> pozycje = [&](const QList<QAction*>& akcje) {
        for (const QAction* a : akcje) {
            t << a->text() << a->toolTip() << a->statusTip();
            if (a->menu()) pozycje(a->menu()->actions());
        }
    };
    for (const QMenuBar* b : p_Okno->findChildren<QMenuBar*>()) pozycje(b->actions());
    t.removeAll(QString());
    return t;
}

}  // namespace qv::test
