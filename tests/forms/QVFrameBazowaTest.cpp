// The frame bases: creation and destruction events, the release hook,
// the owner path, host access through the form that holds the frame, and a
// frame without a background.
#include "QVFrameBazowa.h"

#include "Clock.h"
#include "Obiekt.h"
#include "QVException.h"
#include "QVFunAutoFree.h"
#include "TestSupport.h"
#include "UiTest.h"

namespace {

using Log = std::vector<QString>;
Log g_log;

// A frame that notes its events and its release, with a label on it.
class Ramka : public TQVFrame {
public:
    Ramka(TComponent* owner, TControl* parent) : TQVFrame(owner, parent)
    {
        OnCreate = [this](TObject*) { g_log.push_back(u"create "_qs + GetName()); };
        OnDestroy = [this](TObject*) {
            // The frame's controls still stand while it goes.
            g_log.push_back(u"destroy "_qs + GetName() + (FindComponent(u"Etykieta"_qs) ? u" +label"_qs : u""_qs));
        };
    }
    void Build() override
    {
        auto* l = qv::Create<TLabel>(this, this);
        l->SetName(u"Etykieta"_qs);
    }
    void ZwolnijZasobyRamki() override
    {
        g_log.push_back(u"release "_qs + GetName());
        TQVFrame::ZwolnijZasobyRamki();
    }
};

class Zegar : public ISerwerCzasu {
public:
    TDateTime BiezacyCzas() override { return 45000.5; }
    TDateTime BiezacaData() override { return 45000.0; }
};

// A form with host access: it answers the clock and the configuration.
class FormaZDostepem : public TForm, public IQVDostep {
public:
    using TForm::TForm;
    bool DajInterfejs(std::shared_ptr<void>& o, const QUuid& iid, const QString&) override
    {
        if (iid != IID_ISerwerCzasu) return false;
        o = std::static_pointer_cast<void>(std::static_pointer_cast<ISerwerCzasu>(std::make_shared<Zegar>()));
        return true;
    }
    bool DajInterfejsGdyBrak(std::shared_ptr<void>& o, const QUuid& iid, const QString& ident) override
    {
        return o || DajInterfejs(o, iid, ident);
    }
    void DajInterfejsLubBlad(std::shared_ptr<void>& o, const QUuid& iid, const QString& ident, const QString&) override
    {
        DajInterfejs(o, iid, ident);
    }
    bool JestInterfejs(const QUuid& iid, const QString&) override { return iid == IID_ISerwerCzasu; }
    TObiekt* DajKonfigProg() override { return konfig; }
    TObiekt* DajKonfigUzyt() override { return nullptr; }
    TObiekt* konfig = nullptr;
};

class QVFrameBazowaTest : public qv::test::FormUiTest {
protected:
    void SetUp() override
    {
        FormUiTest::SetUp();
        g_log.clear();
        form->SetName(u"F"_qs);
    }
    Ramka* NowaRamka(TComponent* owner, TControl* parent, const char* name)
    {
        auto* r = qv::Create<Ramka>(owner, parent);
        r->SetName(QString::fromLatin1(name));
        return r;
    }
};

TEST_F(QVFrameBazowaTest, CreationDestructionAndRelease)
{
    auto* a = NowaRamka(form.get(), form.get(), "A");
    auto* b = NowaRamka(a, a, "B");
    auto* c = NowaRamka(b, b, "C");
    auto* d = NowaRamka(form.get(), a, "D");  // stands on A, owned by the form
    (void)c;
    (void)d;
    // Named after creation: the events ran with the names empty.
    EXPECT_EQ(g_log, (Log{u"create "_qs, u"create "_qs, u"create "_qs, u"create "_qs}));

    // The release goes down the frames each frame owns, one level at a time.
    g_log.clear();
    a->ZwolnijZasobyRamki();
    EXPECT_EQ(g_log, (Log{u"release A"_qs, u"release B"_qs, u"release C"_qs}));

    g_log.clear();
    b->Free();
    EXPECT_EQ(g_log, (Log{u"destroy B +label"_qs, u"destroy C +label"_qs}));
}

TEST_F(QVFrameBazowaTest, ThePathNamesTheOwners)
{
    auto* a = NowaRamka(form.get(), form.get(), "A");
    auto* b = NowaRamka(a, a, "B");
    EXPECT_EQ(b->DajSciezkeDoRamki(), u"F\\A\\B"_qs);
    EXPECT_EQ(a->DajSciezkeDoRamki(), u"F\\A"_qs);
    qv::Owned<Ramka> sama(NowaRamka(nullptr, nullptr, "S"));
    EXPECT_EQ(sama->DajSciezkeDoRamki(), u"nil\\S"_qs);
    auto* t = NowaRamka(sama.get(), sama.get(), "T");
    EXPECT_EQ(t->DajSciezkeDoRamki(), u"nil\\S\\T"_qs);
}

TEST_F(QVFrameBazowaTest, AFrameAsksTheFormThatHoldsIt)
{
    qv::FakeClock clock;
    qv::ScopedClock scoped(clock);
    // On a plain form: nothing answers.
    auto* a = NowaRamka(form.get(), form.get(), "A");
    EXPECT_EQ(a->DajKonfigProg(), nullptr);
    EXPECT_EQ(a->DajBiezacyCzas(false), Now());
    EXPECT_EQ(a->DajBiezacaDate(false), Date());
    EXPECT_EQ(qv::test::MessageOf<QVException>([&] { a->DajBiezacyCzas(true); }),
              u"brak interfejsu {0656F4F9-6CC8-483E-B9EB-26F3F67D3D18}"_qs);
    std::shared_ptr<void> obj;
    EXPECT_EQ(
        qv::test::MessageOf<QVException>([&] { a->DajInterfejsLubBlad(obj, IID_ISerwerCzasu, {}, u"nie ma %s"_qs); }),
        u"nie ma {0656F4F9-6CC8-483E-B9EB-26F3F67D3D18}"_qs);

    // On a form with host access, also for a frame inside a frame owned elsewhere.
    qv::Owned<FormaZDostepem> host(qv::Create<FormaZDostepem>(nullptr));
    auto konfig = qv::Utworz<TObiekt>();
    host->konfig = konfig.get();
    auto* b = NowaRamka(form.get(), host.get(), "B");
    auto* c = NowaRamka(b, b, "C");
    for (Ramka* r : {b, c}) {
        EXPECT_EQ(r->DajKonfigProg(), konfig.get());
        EXPECT_EQ(r->DajKonfigUzyt(), nullptr);
        EXPECT_EQ(r->DajBiezacyCzas(true), 45000.5);
        EXPECT_EQ(r->DajBiezacaDate(true), 45000.0);
        EXPECT_TRUE(r->JestInterfejs(IID_ISerwerCzasu));
    }
    // The frame itself is host access for what it holds.
    EXPECT_EQ(qv::DostepObiektu(c).get(), static_cast<IQVDostep*>(c));
}

TEST_F(QVFrameBazowaTest, ThePoolComesOnFirstUseAndFreesWithTheFrame)
{
    auto* a = NowaRamka(form.get(), form.get(), "A");
    const auto pool = a->DajAutoFreePool();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(a->DajAutoFreePool(), pool);
    TStringList* lista = nullptr;
    pool->AddStringList(lista, u"x"_qs);
    EXPECT_NE(TQVFrameBazowa::NowyAutoFree(), nullptr);
}

TEST_F(QVFrameBazowaTest, AFrameWithoutBackgroundShowsWhatLiesBeneath)
{
    form->SetColor(clRed);
    for (bool bezTla : {false, true}) {
        auto* r = NowaRamka(form.get(), form.get(), bezTla ? "Bez" : "Z");
        r->SetBounds(10, 10, 50, 50);
        r->SetRamkaBezTla(bezTla);
        r->SetColor(clBlue);
        const QImage img = form->grab(QRect(0, 0, 100, 100)).toImage();
        EXPECT_EQ(img.pixelColor(35, 35), bezTla ? QColor(Qt::red) : QColor(Qt::blue)) << bezTla;
        r->Free();
    }
}

}  // namespace
