// Several handlers on one control event: the earlier handler kept first,
// removal that leaves nothing to call into, and handlers that change the
// multicast while it runs.
#include "MultiNotifyEvent.h"

#include "UiTest.h"

namespace {

using Log = std::vector<QString>;

class MultiNotifyEventTest : public qv::test::FormUiTest {
protected:
    TButton* NewButton() { return qv::Create<TButton>(form.get(), form.get()); }
    std::function<void()> Zapisz(const char* what)
    {
        return [this, what] { log.push_back(QString::fromLatin1(what)); };
    }
    TNotifyEvent Handler(const char* what)
    {
        return [this, what](TObject*) { log.push_back(QString::fromLatin1(what)); };
    }
    Log Click(TControl* c)
    {
        log.clear();
        c->Click();
        return log;
    }
    Log log;
};

TEST_F(MultiNotifyEventTest, TheFirstAddKeepsTheEarlierHandlerFirstAndRemovalClearsTheEvent)
{
    TButton* b = NewButton();
    b->OnClick = Handler("H");
    TControlHelper::AddOnClick(b, Zapisz("P"));
    TControlHelper::AddOnClick(b, Zapisz("P2"));
    EXPECT_EQ(Click(b), (Log{u"H"_qs, u"P"_qs, u"P2"_qs}));

    TControlHelper::RemoveEvent(b, etOnClick);
    EXPECT_FALSE(b->OnClick);  // nothing left that points at the freed multicast
    EXPECT_EQ(Click(b), Log{});
    TControlHelper::AddOnClick(b, Zapisz("Q"));
    EXPECT_EQ(Click(b), Log{u"Q"_qs});
}

TEST_F(MultiNotifyEventTest, AnEarlierHandlerIsKeptAlsoWhenAnotherTypeCameFirst)
{
    TButton* b = NewButton();
    b->OnDblClick = TControlHelper::AddEvent(b, etOnDblClick, Handler("D"), b->OnDblClick);
    ASSERT_NE(TControlHelper::ManagerOf(b), nullptr);
    b->OnClick = Handler("H");
    TControlHelper::AddOnClick(b, Zapisz("P"));
    EXPECT_EQ(Click(b), (Log{u"H"_qs, u"P"_qs}));
    EXPECT_EQ(TControlHelper::ManagerOf(b)->Event(etOnClick)->Sender(), b);
}

TEST_F(MultiNotifyEventTest, AnInvokeKeptAfterRemovalCallsNothing)
{
    TButton* b = NewButton();
    TControlHelper::AddOnClick(b, Zapisz("P"));
    const TNotifyEvent kept = b->OnClick;
    TControlHelper::RemoveEvent(b, etOnClick);
    log.clear();
    kept(b);
    EXPECT_EQ(log, Log{});
    // Nor is a stale invoke wrapped into the next multicast.
    b->OnClick = kept;
    TControlHelper::AddOnClick(b, Zapisz("Q"));
    EXPECT_EQ(Click(b), Log{u"Q"_qs});
}

TEST_F(MultiNotifyEventTest, RemovalLeavesAHandlerSetSinceAlone)
{
    TButton* b = NewButton();
    TControlHelper::AddOnClick(b, Zapisz("P"));
    b->OnClick = Handler("own");
    TControlHelper::RemoveEvent(b, etOnClick);
    EXPECT_EQ(Click(b), Log{u"own"_qs});
    TControlHelper::RemoveEvent(b, etOnClick);  // none left: nothing happens
}

TEST_F(MultiNotifyEventTest, ProceduresThatChangeTheMulticastWhileItRuns)
{
    TButton* b = NewButton();
    // One added on the way runs in the same click.
    TControlHelper::AddOnClick(b, [&] {
        log.push_back(u"1"_qs);
        if (log.size() == 1) TControlHelper::AddOnClick(b, Zapisz("added"));
    });
    TControlHelper::AddOnClick(b, Zapisz("2"));
    EXPECT_EQ(Click(b), (Log{u"1"_qs, u"2"_qs, u"added"_qs}));

    // One that removes the multicast ends the run; the control is left
    // without a handler and the freed multicast is never reached.
    TButton* c = NewButton();
    TControlHelper::AddOnClick(c, Zapisz("before"));
    TControlHelper::AddOnClick(c, [&] {
        log.push_back(u"remover"_qs);
        TControlHelper::RemoveEvent(c, etOnClick);
    });
    TControlHelper::AddOnClick(c, Zapisz("after"));
    EXPECT_EQ(Click(c), (Log{u"before"_qs, u"remover"_qs}));
    EXPECT_EQ(Click(c), Log{});
}

TEST_F(MultiNotifyEventTest, ChangeEventsOfTheLayersControls)
{
    auto* e = qv::Create<TEdit>(form.get(), form.get());
    e->OnChange = Handler("own");
    e->OnChange = TControlHelper::AddEvent(e, etOnChange, Handler("extra"), e->OnChange);
    e->SetText(u"x"_qs);
    EXPECT_EQ(log, (Log{u"own"_qs, u"extra"_qs}));
    EXPECT_EQ(TControlHelper::EventOf(e, etOnChange), &e->OnChange);
    TControlHelper::RemoveEvent(e, etOnChange);
    EXPECT_FALSE(e->OnChange);

    auto* m = qv::Create<TMemo>(form.get(), form.get());
    EXPECT_EQ(TControlHelper::EventOf(m, etOnChange), &m->OnChange);
    EXPECT_EQ(TControlHelper::EventOf(NewButton(), etOnChange), nullptr);
    EXPECT_EQ(TControlHelper::EventOf(form.get(), etOnDestroy), &form->OnDestroy);
}

TEST_F(MultiNotifyEventTest, TheManagerGoesWithTheControl)
{
    TButton* b = NewButton();
    TControlHelper::AddOnClick(b, Zapisz("P"));
    const TNotifyEvent kept = b->OnClick;
    b->Free();
    log.clear();
    kept(nullptr);  // the multicast went with the manager
    EXPECT_EQ(log, Log{});
}

}  // namespace
