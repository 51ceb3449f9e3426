/*
 * Follows components through creation, naming, notification and freeing, and checks the order of
 * the steps. Probe classes write each step into one shared log, and the tests compare that log
 * with the expected list. Creation runs the constructor, then Build, Loaded and AfterConstruction
 * on the finished object; Free runs BeforeDestruction and then the destructor. The later tests
 * repeat the questions of ownership for real windows, where a Qt parent may delete a control as
 * well as its owner. The last one checks a process that has no user interface.
 */
#include "UiTest.h"

#include <QStringList>

namespace {

// Shared by the probes and the logging button, so a test that compares it has to start from an
// empty list.
QStringList g_log;

// Every step of the life of a component, logged with the name of the class
// the virtual call reached.
class TProbe : public TComponent {
public:
    explicit TProbe(TComponent* AOwner, const QString& tag = QString()) : TComponent(AOwner), FTag(tag)
    {
        g_log << FTag + u".ctor"_qs;
    }
    ~TProbe() override { g_log << FTag + u".dtor"_qs; }
    // Virtual, so the log shows which class a step reached. Called from a constructor it would
    // give Probe even for a derived object, which is why Build has to run after construction.
    virtual QString Kind() const { return u"Probe"_qs; }
    void Build() override { g_log << FTag + u".Build:"_qs + Kind(); }
    void Loaded() override
    {
        TComponent::Loaded();
        g_log << FTag + u".Loaded:"_qs + Kind();
    }
    void AfterConstruction() override { g_log << FTag + u".After:"_qs + Kind(); }
    void BeforeDestruction() override
    {
        // Owned components leave the owner's list before they go.
        g_log << FTag + u".Before:"_qs + Kind() + (GetOwner() ? u"/owner "_qs + GetOwner()->GetName() : QString());
    }
    // Names of the components whose removal this one was told about, one entry per message, so a
    // repeated message would show.
    QStringList notified;

protected:
    void Notification(TComponent* c, TOperation op) override
    {
        TComponent::Notification(c, op);
        if (op == opRemove) notified << c->GetName();
    }
    QString FTag;
};

// Changes nothing but the kind, so the word Final in the log proves that the call reached the most
// derived class.
class TFinal : public TProbe {
public:
    using TProbe::TProbe;
    QString Kind() const override { return u"Final"_qs; }
};

// Builds a child in its build step, as a form builds its controls.
class TRoot : public TFinal {
public:
    using TFinal::TFinal;
    void Build() override
    {
        TFinal::Build();
        child = qv::Create<TFinal>(this, u"C"_qs);
        child->SetName(u"child"_qs);
    }
    TFinal* child = nullptr;
};

// Fails at the last step, when it already has a child of its own, so a failed creation has
// something to clean up.
class TFailing : public TProbe {
public:
    using TProbe::TProbe;
    void Build() override { qv::Create<TProbe>(this, u"owned"_qs); }
    void AfterConstruction() override { throw EComponentError(u"no"_qs); }
};

class ComponentsTest : public ::testing::Test {
protected:
    // Gives each test of this fixture an empty log.
    void SetUp() override { g_log.clear(); }
};

TEST_F(ComponentsTest, TwoPhaseCreateReachesTheFinalClassInOrder)
{
    qv::Owned<TRoot> root(qv::Create<TRoot>(nullptr, u"R"_qs));
    // The child's own steps run inside the root's build; everything built
    // gets Loaded (in creation order) once the root is built, and the root's
    // after-construction comes last.
    EXPECT_EQ(g_log,
              (QStringList{u"R.ctor"_qs, u"R.Build:Final"_qs, u"C.ctor"_qs, u"C.Build:Final"_qs, u"C.After:Final"_qs,
                           u"R.Loaded:Final"_qs, u"C.Loaded:Final"_qs, u"R.After:Final"_qs}));
    EXPECT_FALSE(root->IsLoading());
    EXPECT_FALSE(root->child->IsLoading());
    EXPECT_EQ(root->child->GetOwner(), root.get());
}

TEST_F(ComponentsTest, AFailedCreateFreesWhatItBuiltAndRaises)
{
    qv::Owned<TProbe> owner(qv::Create<TProbe>(nullptr, u"O"_qs));
    // Drops the owner's own creation steps, which are not the subject here.
    g_log.clear();
    EXPECT_THROW(qv::Create<TFailing>(owner.get(), u"F"_qs), EComponentError);
    EXPECT_EQ(owner->ComponentCount(), 0);
    // The failed object still gets its BeforeDestruction and still has its owner then. The text
    // ends in a space because the owner has a tag but no name.
    EXPECT_TRUE(g_log.contains(u"F.Before:Probe/owner "_qs));
    EXPECT_TRUE(g_log.contains(u"owned.dtor"_qs));
    EXPECT_TRUE(g_log.contains(u"F.dtor"_qs));
}

TEST_F(ComponentsTest, FreeRunsBeforeDestructionThenFreesOwnedComponentsLastFirst)
{
    TProbe* owner = qv::Create<TProbe>(nullptr, u"O"_qs);
    // Named so that a child still attached to it would log "/owner O". The expected lines have no
    // such ending, which shows that children are detached before their BeforeDestruction runs.
    owner->SetName(u"O"_qs);
    qv::Create<TProbe>(owner, u"A"_qs);
    qv::Create<TProbe>(owner, u"B"_qs);
    g_log.clear();
    owner->Free();
    EXPECT_EQ(g_log, (QStringList{u"O.Before:Probe"_qs, u"B.Before:Probe"_qs, u"B.dtor"_qs, u"A.Before:Probe"_qs,
                                  u"A.dtor"_qs, u"O.dtor"_qs}));
}

TEST_F(ComponentsTest, NamesAreIdentifiersUniqueAmongTheOwnersComponents)
{
    qv::Owned<TProbe> owner(qv::Create<TProbe>(nullptr));
    TProbe* a = qv::Create<TProbe>(owner.get());
    TProbe* b = qv::Create<TProbe>(owner.get());
    a->SetName(u"butOk"_qs);
    b->SetTag(7);
    // The search ignores case.
    EXPECT_EQ(owner->FindComponent(u"BUTOK"_qs), a);
    EXPECT_EQ(owner->FindComponent(u"missing"_qs), nullptr);
    // An empty name finds nothing, although b has no name at this point.
    EXPECT_EQ(owner->FindComponent(QString()), nullptr);
    EXPECT_EQ(b->GetTag(), 7);
    EXPECT_EQ(b->GetComponentIndex(), 1);

    // Names start with a letter or underscore, contain no space and use no letters such as ż or ó.
    // ButOK is refused because a already has that name in another case. An empty name is allowed,
    // so a component can be left unnamed.
    const struct {
        QString name;
        bool ok;
    } cases[] = {
        {u"butAnuluj"_qs, true}, {u"_x1"_qs, true},  {QString(), true},     {u"ButOK"_qs, false},
        {u"1abc"_qs, false},     {u"a b"_qs, false}, {u"zażółć"_qs, false},
    };
    for (const auto& c : cases) {
        if (c.ok)
            EXPECT_NO_THROW(b->SetName(c.name)) << c.name.toStdString();
        else
            EXPECT_THROW(b->SetName(c.name), EComponentError) << c.name.toStdString();
    }
    EXPECT_THROW(owner->Components(2), EListError);
}

TEST_F(ComponentsTest, FreeNotificationTellsTheOtherSideOnce)
{
    qv::Owned<TProbe> watcher(qv::Create<TProbe>(nullptr));
    TProbe* target = qv::Create<TProbe>(nullptr);
    target->SetName(u"cel"_qs);
    target->FreeNotification(watcher.get());
    // Asked for twice on purpose: the watcher must still be told once.
    target->FreeNotification(watcher.get());
    target->Free();
    EXPECT_EQ(watcher->notified, QStringList{u"cel"_qs});

    // Freed the other way round, nothing is left pointing at the watcher.
    TProbe* second = qv::Create<TProbe>(nullptr);
    TProbe* w2 = qv::Create<TProbe>(nullptr);
    second->FreeNotification(w2);
    // Freeing the watcher has to remove it from the other's list, or the next line would send a
    // message to an object that is gone.
    w2->Free();
    second->Free();
}

// ---- windows

class ComponentWindowsTest : public qv::test::UiTest {};

class TLoggedButton : public TButton {
public:
    using TButton::TButton;
    void BeforeDestruction() override { g_log << GetName(); }
};

TEST_F(ComponentWindowsTest, ControlsGoWithTheirOwnerEachThroughItsOwnFree)
{
    // This fixture does not clear the log, so entries from earlier tests are dropped here.
    g_log.clear();
    TForm* form = qv::Create<TForm>(nullptr);
    TPanel* panel = qv::Create<TPanel>(form, form);
    panel->SetName(u"panel"_qs);
    // Owned by the form, standing on the panel.
    TLoggedButton* a = qv::Create<TLoggedButton>(form, panel);
    a->SetName(u"a"_qs);
    // Owned by nobody, standing on the panel: it goes with its parent.
    TLoggedButton* b = qv::Create<TLoggedButton>(nullptr, panel);
    b->SetName(u"b"_qs);
    form->Free();
    // The order between the two buttons is not part of the rule, so it is sorted away. Each name
    // must still appear exactly once, although a has both an owner and a parent that could free
    // it.
    g_log.sort();
    EXPECT_EQ(g_log, (QStringList{u"a"_qs, u"b"_qs}));
}

TEST_F(ComponentWindowsTest, AControlDeletedWithItsQtParentLeavesItsOwner)
{
    qv::Owned<TForm> form(qv::Create<TForm>(nullptr));
    // The panel has no owner, so the form counts one component, the button.
    TPanel* panel = qv::Create<TPanel>(nullptr, form.get());
    qv::Create<TButton>(form.get(), panel);
    EXPECT_EQ(form->ComponentCount(), 1);
    // A plain delete goes past Free, and Qt deletes the button along with its parent. The form
    // must then have dropped it from its list, or it would free it a second time.
    delete panel;
    EXPECT_EQ(form->ComponentCount(), 0);
}

TEST_F(ComponentWindowsTest, ChangeEventsFireOnChangesMadeByCodeToo)
{
    qv::Owned<TForm> form(qv::Create<TForm>(nullptr));
    TEdit* e = qv::Create<TEdit>(form.get(), form.get());
    QStringList seen;
    e->OnChange = [&](TObject* s) { seen << dynamic_cast<TEdit*>(s)->GetText(); };
    e->SetText(u"abc"_qs);
    e->SetText(u"abc"_qs);  // no change, no event
    ShowActive(form.get());
    e->SetFocus();
    // The key adds to the text set by code, so the handler sees the whole new text and not the
    // letter alone.
    QTest::keyClick(e, Qt::Key_D);
    EXPECT_EQ(seen, (QStringList{u"abc"_qs, u"abcd"_qs}));
}

TEST(ComponentsNoUserInterface, NoWindowIsMadeInAProcessWithoutAUserInterface)
{
    // Uses no fixture, as the exceptions below are expected only where no user interface has been
    // set up. The test stops here if one exists.
    ASSERT_TRUE(qv::NoUserInterface());  // as in the service
    EXPECT_THROW(qv::Create<TForm>(nullptr), EInvalidOperation);
    EXPECT_THROW(qv::Create<TButton>(nullptr), EInvalidOperation);
}

}  // namespace
