// Interface identifiers, the lookup through a component and the object
// overlay's host access.
#include "ObslugaInterfejsow.h"

#include "Classes.h"
#include "JadroKlas.h"
#include "NakladkaObiekt.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The one identifier the fakes below answer to; a request for another one is refused.
const QUuid IID_ITest{0x11111111, 0x2222, 0x3333, 0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55};

// Answers of the steps: each a text telling where it came from.
std::shared_ptr<void> Answer(const char* from) { return std::make_shared<QString>(QString::fromLatin1(from)); }
// The cast holds because each pointer passed here was made by Answer and so points at a QString.
// An empty pointer gives a null string, which the tests read as "not found".
QString From(const std::shared_ptr<void>& obj) { return obj ? *std::static_pointer_cast<QString>(obj) : QString(); }

// A host access that answers ITest and the configuration, and notes the idents it was asked.
class Dostep : public IQVDostep {
public:
    // The pointer is kept without copying the text, so it has to outlive the object; the tests
    // pass string literals. With `answers` false the object still notes the requests but refuses
    // them.
    explicit Dostep(const char* from, bool answers = true) : FFrom(from), FAnswers(answers) {}
    bool DajInterfejs(std::shared_ptr<void>& o, const QUuid& iid, const QString& ident) override
    {
        // Noted before the refusal, so `asked` also shows the requests that got no answer. On
        // refusal `o` is left as it was.
        asked.push_back(ident);
        if (!FAnswers || iid != IID_ITest) return false;
        o = Answer(FFrom);
        return true;
    }
    bool DajInterfejsGdyBrak(std::shared_ptr<void>& o, const QUuid& iid, const QString& ident) override
    {
        // An object already held ends the call here, and the ident is not noted.
        return o || DajInterfejs(o, iid, ident);
    }
    void DajInterfejsLubBlad(std::shared_ptr<void>& o, const QUuid& iid, const QString& ident, const QString&) override
    {
        DajInterfejs(o, iid, ident);
    }
    // Leaves `asked` alone, so a mere query does not show up among the requests.
    bool JestInterfejs(const QUuid& iid, const QString&) override { return FAnswers && iid == IID_ITest; }
    // Both configuration getters return the same pointer, which is not owned; null stands for no
    // configuration.
    TObiekt* DajKonfigProg() override { return konfig; }
    TObiekt* DajKonfigUzyt() override { return konfig; }
    std::vector<QString> asked;
    TObiekt* konfig = nullptr;

private:
    const char* FFrom;
    bool FAnswers;
};

// A component with an interface of its own, and with host access.
class Komponent : public TComponent, public Dostep, public qv::IGetInterface {
public:
    // The two flags are independent: `own` switches the component's GetInterface, `access` the
    // answers of its host access. Each source gives a different text, so a test can tell which one
    // was reached.
    Komponent(bool own, bool access) : Dostep("access", access), FOwn(own) {}
    bool GetInterface(const QUuid& iid, std::shared_ptr<void>& o) override
    {
        // Counted before the refusal, and for ITest alone, so requests for other identifiers do
        // not disturb the count.
        if (iid == IID_ITest) ++ownAsked;
        if (!FOwn || iid != IID_ITest) return false;
        o = Answer("own");
        return true;
    }
    int ownAsked = 0;

private:
    bool FOwn;
};

// The service registered with the kernel for the last step of the lookup. It is asked by
// identifier alone and never sees the ident.
class Usluga : public IQVUsluga {
public:
    std::shared_ptr<void> DajInterfejs(const QUuid& iid) override
    {
        return iid == IID_ITest ? Answer("kernel") : nullptr;
    }
};

TEST(ObslugaInterfejsow, Identifiers)
{
    // The text is split at the first bar, so "a|b|c" gives "a" and "b|c". Without a bar, "I<T>"
    // counts as the generic part and "x" as the ident. The result is false for "I<T>" and for an
    // empty text, yet true for "I<T>|", whose ident is empty too.
    const struct {
        QString in, generic, ident;
        bool result;
    } cases[] = {
        {u"I<T>|x"_qs, u"I<T>"_qs, u"x"_qs, true}, {u"x"_qs, u""_qs, u"x"_qs, true},
        {u"I<T>"_qs, u"I<T>"_qs, u""_qs, false},   {u""_qs, u""_qs, u""_qs, false},
        {u"I<T>|"_qs, u"I<T>"_qs, u""_qs, true},   {u"a|b|c"_qs, u"a"_qs, u"b|c"_qs, true},
    };
    for (const auto& c : cases) {
        // `ident` is both input and output. The "?" shows that `generic` is overwritten even when
        // the expected value is empty.
        QString ident = c.in, generic = u"?"_qs;
        EXPECT_EQ(TObslugaInterfejsow::DekodujIdent(ident, generic), c.result) << c.in.toStdString();
        EXPECT_EQ(generic, c.generic) << c.in.toStdString();
        EXPECT_EQ(ident, c.ident) << c.in.toStdString();
    }
    EXPECT_EQ(TObslugaInterfejsow::KodujIdentGeneryczny(u"IQVDelegate<TNotifyEvent>"_qs, u"Lista"_qs),
              u"IQVDelegate<TNotifyEvent>|Lista"_qs);
    EXPECT_TRUE(TObslugaInterfejsow::JestIdentGeneryczny(u"I<T>|x"_qs));
    EXPECT_FALSE(TObslugaInterfejsow::JestIdentGeneryczny(u"x"_qs));
}

// The order is the component's own interface, its host access, the global host access, then the
// kernel. Each row switches sources off from the front, so the expected text names the first one
// left.
TEST(ObslugaInterfejsow, TheFirstStepThatAnswersWins)
{
    const struct {
        bool component, own, access, host, kernel;
        QString ident;
        const char* from;  // nullptr: not found
    } cases[] = {
        {true, true, true, true, true, u"x"_qs, "own"},
        {true, true, true, true, true, u"I<T>|x"_qs, "access"},  // a generic ident skips the component's own
        {true, false, true, true, true, u""_qs, "access"},
        {true, false, false, true, true, u""_qs, "host"},
        {false, false, false, true, true, u""_qs, "host"},
        {true, false, false, false, true, u""_qs, "kernel"},
        {false, false, false, false, true, u"I<T>"_qs, "kernel"},
        {true, false, false, false, false, u""_qs, nullptr},
        {false, false, false, false, false, u""_qs, nullptr},
    };
    for (size_t n = 0; n < std::size(cases); ++n) {
        const auto& c = cases[n];
        // Built anew for each row so that the counters start at zero; rows without a component
        // simply do not pass it on.
        Komponent k(c.own, c.access);
        qv::SetHostAccess(c.host ? std::make_shared<Dostep>("host") : nullptr);
        const auto usluga = std::make_shared<Usluga>();
        if (c.kernel) DajJadroKlas()->RejestrujInterfejs(usluga);

        // Starts out filled so that the rows that find nothing also prove that the lookup empties
        // the pointer.
        std::shared_ptr<void> obj = Answer("stale");
        const bool found = TObslugaInterfejsow::DajInterfejsPrzez(obj, IID_ITest, c.component ? &k : nullptr, c.ident);
        EXPECT_EQ(found, c.from != nullptr) << n;
        EXPECT_EQ(From(obj), c.from ? QString::fromLatin1(c.from) : QString()) << n;
        EXPECT_EQ(TObslugaInterfejsow::JestInterfejsPrzez(IID_ITest, c.component ? &k : nullptr, c.ident), found) << n;
        if (TObslugaInterfejsow::JestIdentGeneryczny(c.ident)) {
            // Checked after both calls above, so neither the lookup nor the query may have asked
            // the component itself.
            EXPECT_EQ(k.ownAsked, 0) << n;
        }
        if (c.component && c.access && !c.own) {
            // Exactly one entry: the ident arrives unchanged, and the query after the lookup adds
            // no second request.
            EXPECT_EQ(k.asked, std::vector<QString>{c.ident}) << n;
        }

        // The kernel and the host access outlive the round, so both are put back or they would
        // answer in the next row. Unregistering also runs for rows that never registered the
        // service.
        DajJadroKlas()->WyrejestrujInterfejs(usluga);
        qv::SetHostAccess(nullptr);
    }
}

TEST(ObslugaInterfejsow, AnInterfaceAlreadyHeldIsNotAskedAgain)
{
    Komponent k(true, true);
    std::shared_ptr<void> obj = Answer("held");
    EXPECT_TRUE(TObslugaInterfejsow::DajInterfejsGdyBrakPrzez(obj, IID_ITest, &k, QString()));
    EXPECT_EQ(From(obj), u"held"_qs);
    EXPECT_EQ(k.ownAsked, 0);
    // Once the pointer is empty the same call does a full lookup and reaches the component's own
    // interface.
    obj.reset();
    EXPECT_TRUE(TObslugaInterfejsow::DajInterfejsGdyBrakPrzez(obj, IID_ITest, &k, QString()));
    EXPECT_EQ(From(obj), u"own"_qs);
}

TEST(ObslugaInterfejsow, ConfigurationObjectsComeFromTheComponentThenTheHost)
{
    auto prog = qv::Utworz<TObiekt>();
    auto host = std::make_shared<Dostep>("host");
    Komponent k(false, true);
    // Neither `bez` nor its host access has a configuration set, so it can only get one from the
    // global host.
    Komponent bez(false, false);
    EXPECT_EQ(TObslugaInterfejsow::DajKonfigProgPrzez(&k), nullptr);
    qv::SetHostAccess(host);
    host->konfig = prog.get();
    EXPECT_EQ(TObslugaInterfejsow::DajKonfigProgPrzez(&k), prog.get());  // the component answers none
    EXPECT_EQ(TObslugaInterfejsow::DajKonfigUzytPrzez(nullptr), prog.get());
    auto own = qv::Utworz<TObiekt>();
    k.konfig = own.get();
    // The host still offers `prog`, but the component's own object takes precedence.
    EXPECT_EQ(TObslugaInterfejsow::DajKonfigProgPrzez(&k), own.get());
    qv::SetHostAccess(nullptr);
    EXPECT_EQ(TObslugaInterfejsow::DajKonfigUzytPrzez(&bez), nullptr);
}

TEST(NakladkaObiekt, TheOverlayGivesItsHostsAccess)
{
    Komponent host(false, true);
    TComponent plain;
    auto z = qv::Wlasny<TNakladkaObiekt>(TNakladkaObiekt::Create(&host));
    // Komponent has several bases, so the comparison is made on its IQVDostep part, whose address
    // may differ from that of the whole object.
    EXPECT_EQ(z->QVDostep().get(), static_cast<IQVDostep*>(&host));
    EXPECT_EQ(z->GetRodzic(), nullptr);
    auto bez = qv::Wlasny<TNakladkaObiekt>(TNakladkaObiekt::Create(&plain));
    // A host without host access gives null, whereas having no host at all, as below, raises an
    // assertion.
    EXPECT_EQ(bez->QVDostep(), nullptr);
    auto nic = qv::Wlasny<TNakladkaObiekt>(TNakladkaObiekt::Create(nullptr));
    EXPECT_TRUE(
        qv::test::MessageOf<EAssertionFailed>([&] { nic->QVDostep(); }).startsWith(u"Brak uchwytu do QVDostep"_qs));
}

}  // namespace
