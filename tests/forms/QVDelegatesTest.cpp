// The multicast delegate: identity of handlers, lazy implementation, and
// handlers added and removed while the delegate fires.
#include "QVDelegates.h"

#include "StringList.h"

#include <gtest/gtest.h>
#include <map>

namespace {

using Log = std::vector<QString>;

struct Listener : TObject {
    Listener(QString n, Log* l) : name(std::move(n)), log(l) {}
    void OnEvent(TObject*) { log->push_back(name); }
    void Other(TObject*) { log->push_back(name + u"'"_qs); }
    QString name;
    Log* log;
};

using Delegat = TQVDelegate<TNotifyEvent>;

TQVHandler<TNotifyEvent> M(Listener& l) { return qv::Method<TNotifyEvent>(&l, &Listener::OnEvent); }

void Fire(Delegat& d)
{
    for (const auto& h : d) h.Call(nullptr);
}

TEST(QVDelegates, AHandlerIsItsObjectAndMember)
{
    Log log;
    Listener a(u"a"_qs, &log), b(u"b"_qs, &log);
    Delegat d;
    std::shared_ptr<IQVDelegate<TNotifyEvent>> i = d;
    EXPECT_EQ(i->Add(M(a)), 0);
    EXPECT_EQ(i->Add(M(a)), 0);  // the same pair once
    EXPECT_EQ(i->Add(M(b)), 1);  // the same member of another object
    EXPECT_EQ(i->Add(qv::Method<TNotifyEvent>(&a, &Listener::Other)), 2);
    Fire(d);
    EXPECT_EQ(log, (Log{u"a"_qs, u"b"_qs, u"a'"_qs}));

    EXPECT_EQ(i->Remove(M(a)), 0);
    EXPECT_EQ(i->Remove(M(a)), -1);
    EXPECT_EQ(i->Remove(qv::Method<TNotifyEvent>(&b, &Listener::Other)), -1);  // never added: nothing changes
    log.clear();
    Fire(d);
    EXPECT_EQ(log, (Log{u"b"_qs, u"a'"_qs}));
}

TEST(QVDelegates, LambdasAreKnownByTheListenersKey)
{
    Log log;
    Delegat d;
    const TQVHandlerId k1 = qv::NewHandlerKey(), k2 = qv::NewHandlerKey();
    d.Add({k1, [&](TObject*) { log.push_back(u"1"_qs); }});
    d.Add({k1, [&](TObject*) { log.push_back(u"1 again"_qs); }});  // same key: kept once, the first
    d.Add({k2, [&](TObject*) { log.push_back(u"2"_qs); }});
    Fire(d);
    EXPECT_EQ(log, (Log{u"1"_qs, u"2"_qs}));
    std::shared_ptr<IQVDelegate<TNotifyEvent>> i = d;
    EXPECT_EQ(i->Remove(k1), 0);
    EXPECT_EQ(i->Remove(k1), -1);
    EXPECT_THROW(i->Add({qv::NewHandlerKey()}), EAssertionFailed);  // a handler that calls nothing
}

TEST(QVDelegates, TheImplementationComesWithTheFirstUseAndIsShared)
{
    Log log;
    Listener a(u"a"_qs, &log);
    Delegat d;
    EXPECT_FALSE(d.Hooked());
    EXPECT_FALSE(d.HasImpl());  // asking made nothing
    d.Add(M(a));
    d.Remove(M(a));
    EXPECT_TRUE(d.HasImpl());
    EXPECT_FALSE(d.Hooked());

    // A copy shares the list; the interface keeps it alive past the record.
    std::shared_ptr<IQVDelegate<TNotifyEvent>> i;
    {
        Delegat copy = d;
        copy.Add(M(a));
        EXPECT_TRUE(d.Hooked());
        i = copy;
        d = Delegat();
    }
    EXPECT_TRUE(i->Hooked());
    for (auto h : i->GetEnumerator()) h.Call(nullptr);
    EXPECT_EQ(log, (Log{u"a"_qs}));
}

// What each handler does when it runs, by name: remove or add a handler.
struct Step {
    QString who;
    char op;  // '-' removes, '+' adds
    QString whom;
};

TEST(QVDelegates, HandlersAddedOrRemovedWhileFiring)
{
    const struct {
        std::vector<Step> steps;
        Log run;    // the handlers called in the run
        Log after;  // the next run
    } cases[] = {
        // A handler that removes itself: the one after it still runs.
        {{{u"1"_qs, '-', u"1"_qs}}, {u"1"_qs, u"2"_qs, u"3"_qs}, {u"2"_qs, u"3"_qs}},
        // One that removes an earlier one: nobody is skipped.
        {{{u"2"_qs, '-', u"1"_qs}}, {u"1"_qs, u"2"_qs, u"3"_qs}, {u"2"_qs, u"3"_qs}},
        // One that removes a later one: that one does not run.
        {{{u"1"_qs, '-', u"3"_qs}}, {u"1"_qs, u"2"_qs}, {u"1"_qs, u"2"_qs}},
        {{{u"2"_qs, '-', u"2"_qs}, {u"2"_qs, '-', u"3"_qs}}, {u"1"_qs, u"2"_qs}, {u"1"_qs}},
        // One added on the way runs in the same run, at the end.
        {{{u"1"_qs, '+', u"4"_qs}}, {u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs}, {u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs}},
        // Removed and added again: it runs once more, as the last.
        {{{u"2"_qs, '-', u"1"_qs}, {u"2"_qs, '+', u"1"_qs}},
         {u"1"_qs, u"2"_qs, u"3"_qs, u"1"_qs},
         {u"2"_qs, u"3"_qs, u"1"_qs}},
        // The last one empties the list.
        {{{u"3"_qs, '-', u"1"_qs}, {u"3"_qs, '-', u"2"_qs}, {u"3"_qs, '-', u"3"_qs}}, {u"1"_qs, u"2"_qs, u"3"_qs}, {}},
    };
    for (size_t n = 0; n < std::size(cases); ++n) {
        const auto& c = cases[n];
        Log log;
        Delegat d;
        std::map<QString, TQVHandlerId> keys;
        std::map<QString, TNotifyEvent> calls;
        bool firstRun = true;
        for (const QString& name : {u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs}) {
            keys[name] = qv::NewHandlerKey();
            calls[name] = [&, name](TObject*) {
                log.push_back(name);
                if (!firstRun) return;
                for (const Step& s : c.steps)
                    if (s.who == name) {
                        if (s.op == '-')
                            d.Remove(keys[s.whom]);
                        else
                            d.Add({keys[s.whom], calls[s.whom]});
                    }
            };
        }
        for (const QString& name : {u"1"_qs, u"2"_qs, u"3"_qs}) d.Add({keys[name], calls[name]});
        Fire(d);
        EXPECT_EQ(log, c.run) << "case " << n;
        firstRun = false;
        log.clear();
        Fire(d);
        EXPECT_EQ(log, c.after) << "case " << n;
    }
}

TEST(QVDelegates, AWalkLeftByAnExceptionLeavesNoTrace)
{
    Delegat d;
    Log log;
    const TQVHandlerId k1 = qv::NewHandlerKey(), k2 = qv::NewHandlerKey();
    d.Add({k1, [](TObject*) { throw Exception(u"nie"_qs); }});
    d.Add({k2, [&](TObject*) { log.push_back(u"2"_qs); }});
    EXPECT_THROW(Fire(d), Exception);
    // Removing after the broken walk touches no position of it.
    d.Remove(k1);
    Fire(d);
    EXPECT_EQ(log, (Log{u"2"_qs}));
}

TEST(QVDelegates, TheLibrarysEventTypes)
{
    // Filter rows: each handler answers; the owner combines the answers.
    TQVDelegate<TFilterRowsEvent> filter;
    filter.Add({qv::NewHandlerKey(), [](TObject*, int row) { return row % 2 == 0; }});
    filter.Add({qv::NewHandlerKey(), [](TObject*, int row) { return row < 3; }});
    std::vector<int> shown;
    for (int row = 0; row < 5; ++row) {
        bool show = true;
        for (const auto& h : filter) show = show && h.Call(nullptr, row);
        if (show) shown.push_back(row);
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 2}));

    // After the columns were chosen: a handler may refuse through p_Result.
    TQVDelegate<TAfterColsChoosingEvent> after;
    after.Add({qv::NewHandlerKey(), [](TObject*, TStrings* sel, TStrings*, bool grouping, bool& result) {
                   result = !grouping && sel->Count() > 0;
               }});
    TStringList selected, available;
    selected.Add(u"Nazwa"_qs);
    bool result = true;
    for (const auto& h : after) h.Call(nullptr, &selected, &available, true, result);
    EXPECT_FALSE(result);

    TQVDelegate<TColumnEvent> column;
    int got = -1;
    column.Add({qv::NewHandlerKey(), [&](TObject*, int col) { got = col; }});
    for (const auto& h : column) h.Call(nullptr, 4);
    EXPECT_EQ(got, 4);
}

}  // namespace
