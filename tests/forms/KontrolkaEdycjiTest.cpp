/*
 * Exercises the base editing face, the adapter through which a control exchanges values, field
 * traits, validation results and change notices. Two small controls make their adapter on first
 * request and report each change to it; the adapter then refreshes the hint and tells its
 * observers in the order they were added. Traits arrive as a whole list or one by one, and the two
 * ways differ in what they reset. Validation functions are looked up by number in a table that
 * outlives the controls, so a test that registers one also withdraws it.
 */
#include "QVKontrolkaEdycji.h"

#include "QVFunGUIPodglad.h"
#include "RejestrFunkcjiPol.h"
#include "UiTest.h"

#include <memory>

namespace {

// A field's traits as the binding layer hands them over.
class TListaCech : public IListaCechPola {
public:
    TListaCech(std::initializer_list<TCechaPola> cechy)
    {
        // Each trait is copied, because the braces it comes from are gone after the call.
        for (const auto& c : cechy) FCechy.push_back(std::make_shared<TCechaPola>(c));
    }
    int IleCech() const override { return int(FCechy.size()); }
    // There is no range check: i must lie from 0 to IleCech() - 1.
    std::shared_ptr<const ICechaPola> Cecha(int i) const override { return FCechy[size_t(i)]; }
    // Returns the first trait of the kind, or nullptr when the field has none.
    std::shared_ptr<const ICechaPola> CechaTypu(TTypCechyPola typ) const override
    {
        for (const auto& c : FCechy)
            if (c->TypCechy() == typ) return c;
        return nullptr;
    }

private:
    std::vector<std::shared_ptr<const ICechaPola>> FCechy;
};

// Packs several values into one trait. Requiredness uses it as number, reason and prefix, where
// the later ones may be left out.
Variant Tablica(std::vector<Variant> v) { return Variant::FromArray(std::move(v)); }

// An edit with requiredness and an editing face: empty text is no value.
// It tells its adapter of every change before its own change event.
class TEditZFace : public TEdit,
                   public IKontrolkaWymagalnosc,
                   public IKontrolkaNoParentHint,
                   public qv::IZKontrolkaEdycji {
public:
    class TAdapter : public TQVKontrolkaEdycji<TEditZFace> {
    public:
        using TQVKontrolkaEdycji::TQVKontrolkaEdycji;
        void DajWartosc(Variant& v) override
        {
            // Empty text becomes Null and not an empty string, so that the requiredness rules can
            // tell a missing value.
            v = FQVKontrolka->GetText().isEmpty() ? Variant::Null() : Variant(FQVKontrolka->GetText());
        }
        void UstawWartosc(const Variant& v) override { FQVKontrolka->SetText(VarToStrDef(v, QString())); }
        void UstawCeche(const ICechaPola& c) override
        {
            // Logged before the base handles it, so the list shows the order in which traits were
            // applied, including one that the base then refuses.
            Kolejnosc.push_back(c.TypCechy());
            TQVKontrolkaEdycji::UstawCeche(c);
        }
        std::vector<int> Kolejnosc;  // the kinds as they were applied
    };

    using TEdit::TEdit;
    // The adapter goes while the control is still whole, as it points back to the control and
    // tells the observers on its way out. reset() clears the pointer before deleting, so a Change
    // during this finds no adapter.
    ~TEditZFace() override { FAdapter.reset(); }
    IQVKontrolkaEdycji* KontrolkaEdycji() override
    {
        // Made on first request and owned by the control, so repeated calls give the same pointer
        // and it is valid only as long as the control.
        if (!FAdapter) FAdapter = std::make_unique<TAdapter>(this);
        return FAdapter.get();
    }
    TAdapter* Adapter() { return static_cast<TAdapter*>(KontrolkaEdycji()); }
    TOpcjaWymagalnosci GetWymagalnosc() const override { return FWymagalnosc; }
    void SetWymagalnosc(TOpcjaWymagalnosci v) override { FWymagalnosc = v; }
    void SetNoParentHint(bool v) override { NoParentHint = v; }
    bool NoParentHint = false;

protected:
    void Change() override
    {
        // Nobody may have asked for the adapter yet, in which case there is nobody to tell.
        if (FAdapter) FAdapter->ZmienionoDane();
        TEdit::Change();
    }

private:
    std::unique_ptr<TAdapter> FAdapter;
    TOpcjaWymagalnosci FWymagalnosc = wBrak;
};

// A check box without requiredness: its value is a Boolean.
class TCheckBoxZFace : public TCheckBox, public qv::IZKontrolkaEdycji {
public:
    class TAdapter : public TQVKontrolkaEdycji<TCheckBoxZFace> {
    public:
        using TQVKontrolkaEdycji::TQVKontrolkaEdycji;
        void DajWartosc(Variant& v) override { v = FQVKontrolka->GetChecked(); }
        // Null is tested first, so it means unchecked and is never converted to a Boolean.
        void UstawWartosc(const Variant& v) override { FQVKontrolka->SetChecked(!VarIsNull(v) && v.AsBoolean()); }
    };
    explicit TCheckBoxZFace(TComponent* o, TControl* p) : TCheckBox(o, p)
    {
        // The control's only link to its adapter. A test that sets its own OnClick on this box
        // would cut off the change notices.
        OnClick = [this](TObject*) {
            if (FAdapter) FAdapter->ZmienionoDane();
        };
    }
    ~TCheckBoxZFace() override { FAdapter.reset(); }
    IQVKontrolkaEdycji* KontrolkaEdycji() override
    {
        if (!FAdapter) FAdapter = std::make_unique<TAdapter>(this);
        return FAdapter.get();
    }

private:
    std::unique_ptr<TAdapter> FAdapter;
};

// Records what it is told; optionally also a base edit.
class TObserwator : public IObserwatorQVKontrolkiEdycji {
public:
    // The log is only borrowed and is written to even when a control is destroyed, so it has to
    // outlive the controls being observed.
    explicit TObserwator(std::vector<QString>* log, QString nazwa) : FLog(log), FNazwa(std::move(nazwa)) {}
    void ZmienionoDaneKontrolki(IQVKontrolkaEdycji* k) override
    {
        FLog->push_back(FNazwa);
        Ostatnia = k;
        // Runs last, after the entry is in the log, so that a test can change the list of
        // observers in the middle of a notice.
        if (PoPowiadomieniu) PoPowiadomieniu();
    }
    void KontrolkaUsunieta(IQVKontrolkaEdycji* k) override
    {
        // Only a pointer to the control that is going is cleared; one to another control stays.
        if (Ostatnia == k) Ostatnia = nullptr;
        FLog->push_back(FNazwa + u" usunięta"_qs);
    }
    IQVKontrolkaEdycji* Ostatnia = nullptr;
    std::function<void()> PoPowiadomieniu;

protected:
    std::vector<QString>* FLog;
    QString FNazwa;
};

// The second interface is what separates this observer from the plain one: the notices about data
// and fields go only to those that have it.
class TObserwatorEdycji : public TObserwator, public IEdycjaBazowa {
public:
    using TObserwator::TObserwator;
    void ZmienionoDane() override { FLog->push_back(FNazwa + u" dane"_qs); }
    void ZmienionoDanePol(const std::vector<Variant>& p) override
    {
        FLog->push_back(FNazwa + u" pola "_qs + QString::number(p.size()));
    }
};

class KontrolkaEdycjiTest : public qv::test::FormUiTest {
protected:
    TEditZFace* NowyEdit(const QString& hint = QString())
    {
        auto* e = qv::Create<TEditZFace>(form.get(), form.get());
        // The error messages tested below contain this name. Tests that need several edits free
        // one before they make the next, so the name is in use once at a time.
        e->SetName(u"Edit1"_qs);
        e->SetHint(hint);
        return e;
    }
};

TEST_F(KontrolkaEdycjiTest, ValueRoundTripsThroughEachKindOfControl)
{
    auto* e = NowyEdit();
    IQVKontrolkaEdycji* k = qv::DajKontrolkeEdycji(e);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k, qv::DajKontrolkeEdycji(e)) << "one adapter per control";
    // Asking for the face was enough to set this; the test never calls the setter.
    EXPECT_TRUE(e->NoParentHint);
    Variant v;
    k->DajWartosc(v);
    EXPECT_TRUE(VarIsNull(v));
    k->UstawWartosc(u"Łódź"_qs);
    EXPECT_EQ(e->GetText(), u"Łódź"_qs);
    k->DajWartosc(v);
    EXPECT_EQ(VarToStr(v), u"Łódź"_qs);
    k->UstawWartosc(Variant::Null());
    EXPECT_EQ(e->GetText(), QString());

    auto* cb = qv::Create<TCheckBoxZFace>(form.get(), form.get());
    IQVKontrolkaEdycji* kc = qv::DajKontrolkeEdycji(cb);
    kc->UstawWartosc(true);
    EXPECT_TRUE(cb->GetChecked());
    kc->DajWartosc(v);
    EXPECT_TRUE(v.AsBoolean());
    kc->UstawWartosc(Variant::Null());
    EXPECT_FALSE(cb->GetChecked());
    // a control without requiredness takes no requiredness trait, silently
    cb->SetHint(u"Znacznik"_qs);
    // A trait of value 2 would forbid the field on a control with requiredness. Here it changes
    // nothing, and the reason "x" does not reach the hint.
    kc->UstawCechyPola(TListaCech{{tcpWymagalnosc, Tablica({2, u"x"_qs})}});
    EXPECT_EQ(cb->GetHint(), u"Znacznik"_qs);

    // A control that does not offer a face gives nullptr and no error, so callers have to check.
    EXPECT_EQ(qv::DajKontrolkeEdycji(qv::Create<TEdit>(form.get(), form.get())), nullptr);
}

TEST_F(KontrolkaEdycjiTest, RequirednessReasonFollowsTheTraitsInTheirOrder)
{
    const Variant kryt = true;
    // The first value of the trait is the requiredness: 0 none, 1 required, 2 forbidden. A
    // critical field strengthens the reason only when its trait comes before the requiredness,
    // since the text is made at that moment. With 0 the reason and prefix are dropped.
    const struct {
        const char* Nazwa;
        std::initializer_list<TCechaPola> Cechy;
        TOpcjaWymagalnosci Wymagalnosc;
        const char* Powod;
    } cases[] = {
        {"critical first",
         {{tcpPoleKrytyczne, kryt}, {tcpWymagalnosc, Tablica({1})}},
         wWymagane,
         "pole jest bezwzględnie wymagane"},
        {"critical after", {{tcpWymagalnosc, Tablica({1})}, {tcpPoleKrytyczne, kryt}}, wWymagane, "pole jest wymagane"},
        {"reason and prefix",
         {{tcpWymagalnosc, Tablica({1, u"brak danych"_qs, u"NIP"_qs})}},
         wWymagane,
         "NIP: pole jest wymagane, ponieważ brak danych"},
        {"empty reason", {{tcpWymagalnosc, Tablica({2, u""_qs})}}, wZabronione, "pole jest zabronione"},
        {"plain number", {{tcpWymagalnosc, 2}}, wZabronione, "pole jest zabronione"},
        {"none", {{tcpWymagalnosc, Tablica({0, u"x"_qs, u"NIP"_qs})}}, wBrak, ""},
    };
    for (const auto& c : cases) {
        auto* e = NowyEdit();
        qv::DajKontrolkeEdycji(e)->UstawCechyPola(TListaCech(c.Cechy));
        EXPECT_EQ(e->GetWymagalnosc(), c.Wymagalnosc) << c.Nazwa;
        EXPECT_EQ(e->Adapter()->PowodWymagalnosci(), QString::fromUtf8(c.Powod)) << c.Nazwa;
        e->Free();
    }
}

TEST_F(KontrolkaEdycjiTest, RequiredReasonLeavesTheHintOnTheChangeThatFillsTheField)
{
    auto* e = NowyEdit(u" Kod "_qs);
    auto* k = qv::DajKontrolkeEdycji(e);
    k->UstawCechyPola(TListaCech{{tcpWymagalnosc, Tablica({1, u"brak danych"_qs})}});
    // The control's own hint is trimmed from " Kod " to "Kod", a blank line follows, and then the
    // reason with a star.
    EXPECT_EQ(e->GetHint(), u"Kod\r\n\r\n* pole jest wymagane, ponieważ brak danych"_qs);
    // Being filled satisfies the requirement, so the reason goes; emptying the field brings it
    // back.
    e->SetText(u"123"_qs);  // the edit's change tells the adapter
    EXPECT_EQ(e->GetHint(), u"Kod"_qs);
    e->SetText(QString());
    EXPECT_EQ(e->GetHint(), u"Kod\r\n\r\n* pole jest wymagane, ponieważ brak danych"_qs);

    // forbidden: shown whether empty or not
    k->UstawCeche(TCechaPola(tcpWymagalnosc, Tablica({2})));
    EXPECT_EQ(e->GetHint(), u"Kod\r\n\r\n* pole jest zabronione"_qs);
    e->SetText(u"x"_qs);
    EXPECT_EQ(e->GetHint(), u"Kod\r\n\r\n* pole jest zabronione"_qs);

    // a field without a requiredness trait makes the control free again
    k->UstawCechyPola(TListaCech{{tcpOpis, u"Opis"_qs}});
    // A whole list describes the field completely, so a missing requiredness trait means none. A
    // single trait given to UstawCeche leaves the others as they are.
    EXPECT_EQ(e->GetWymagalnosc(), wBrak);
    EXPECT_EQ(e->GetHint(), u"Kod\r\n\r\nOpis"_qs);
    // unless the control ignores requiredness traits
    k->UstawCeche(TCechaPola(tcpWymagalnosc, Tablica({1})));
    TTypyCechPola ignorowane;
    ignorowane.set(tcpWymagalnosc);
    k->UstawIgnorowaneTypyCechPola(ignorowane);
    k->UstawCechyPola(TListaCech{{tcpWymagalnosc, Tablica({2})}});
    // The list asked for 2, but the ignored kind is neither applied nor reset, so the 1 set
    // beforehand stays.
    EXPECT_EQ(e->GetWymagalnosc(), wWymagane);

    // A full reset clears the requiredness although its trait is ignored, and drops the
    // description too; only the control's own hint is left.
    k->Resetuj();
    EXPECT_EQ(e->GetWymagalnosc(), wBrak);
    EXPECT_EQ(e->GetHint(), u"Kod"_qs);
}

TEST_F(KontrolkaEdycjiTest, HintJoinsOwnTextDescriptionAndValidationError)
{
    const int64_t zlyFormat = qv::FunkcjeWalidacji().Rejestruj([](IQVKontrolkaEdycji&) { return u"zły format"_qs; });
    // Valid only for the text "ok", which the loop puts into each edit, so this function passes
    // there while the other one always fails.
    const int64_t dobry = qv::FunkcjeWalidacji().Rejestruj([](IQVKontrolkaEdycji& k) {
        Variant v;
        k.DajWartosc(v);
        return VarToStr(v) == u"ok"_qs ? QString() : u"nie ok"_qs;
    });
    const struct {
        const char* Hint;
        const char* Opis;
        int64_t Funkcja;
        const char* Wynik;
    } cases[] = {
        {"Kod", "Opis pola", zlyFormat, "Kod\r\n\r\nOpis pola\r\n\r\n* zły format"},
        {"", "Opis pola", zlyFormat, "Opis pola\r\n\r\n* zły format"},
        {"", "", zlyFormat, "zły format"},
        {"Kod", "", dobry, "Kod"},
    };
    for (const auto& c : cases) {
        auto* e = NowyEdit(QString::fromUtf8(c.Hint));
        auto* a = e->Adapter();
        a->UstawCeche(TCechaPola(tcpOpis, QString::fromUtf8(c.Opis)));
        e->SetText(u"ok"_qs);
        bool poprawne = true;
        // The number is passed as text here and as an integer in the next test; both forms have to
        // find the function.
        a->SprawdzPoprawnosc(poprawne, TCechaPola(tcpFunkcjaWalidacji, Variant(QString::number(c.Funkcja))));
        // Parts are separated by a blank line and empty parts leave no gap. The star stands only
        // before an error that follows other text, so "zły format" alone has none.
        EXPECT_EQ(e->GetHint(), QString::fromUtf8(c.Wynik)) << c.Hint << "/" << c.Opis;
        EXPECT_EQ(poprawne, c.Funkcja == dobry);
        e->Free();
    }
    // The table would otherwise keep both functions after the test.
    qv::FunkcjeWalidacji().Wyrejestruj(zlyFormat);
    qv::FunkcjeWalidacji().Wyrejestruj(dobry);
}

TEST_F(KontrolkaEdycjiTest, ValidationFunctionIsFoundByItsRegisteredNumberOnly)
{
    auto* e = NowyEdit();
    auto* a = e->Adapter();
    int wywolan = 0;
    // The function counts into a local variable, so it has to be withdrawn before the test ends,
    // as happens further down.
    const int64_t id = qv::FunkcjeWalidacji().Rejestruj([&](IQVKontrolkaEdycji&) {
        ++wywolan;
        return u"zły"_qs;
    });
    e->SetText(u"abc"_qs);
    bool ok = true;
    a->SprawdzPoprawnosc(ok, TCechaPola(tcpFunkcjaWalidacji, Variant(id)));
    EXPECT_FALSE(ok);
    EXPECT_EQ(wywolan, 1);

    // requiredness decides before the function is called
    const struct {
        TOpcjaWymagalnosci W;
        const char* Tekst;
        bool Poprawne;
    } przedFunkcja[] = {{wBrak, "", true}, {wWymagane, "", false}, {wZabronione, "", true}, {wZabronione, "x", false}};
    for (const auto& c : przedFunkcja) {
        e->SetWymagalnosc(c.W);
        e->SetText(QString::fromUtf8(c.Tekst));
        a->SprawdzPoprawnosc(ok, TCechaPola(tcpFunkcjaWalidacji, Variant(id)));
        EXPECT_EQ(ok, c.Poprawne) << c.W << c.Tekst;
        // The message "zły" from the first check must not linger once a later check is decided
        // without the function.
        EXPECT_EQ(a->BladSprawdzeniaPoprawnosci(), QString());
    }
    EXPECT_EQ(wywolan, 1);

    // a number nobody registered, or one withdrawn, is an error, not a call
    e->SetWymagalnosc(wBrak);
    e->SetText(u"abc"_qs);
    qv::FunkcjeWalidacji().Wyrejestruj(id);
    // A withdrawn number, one never handed out, and 0.
    for (const Variant& v : {Variant(id), Variant(id + 1000), Variant(int32_t(0))})
        EXPECT_THROW(a->SprawdzPoprawnosc(ok, TCechaPola(tcpFunkcjaWalidacji, v)), Exception)
            << VarToStr(v).toStdString();
    EXPECT_EQ(wywolan, 1);
    // Text that is no number fails already in the conversion, which raises a different class of
    // error.
    EXPECT_THROW(a->SprawdzPoprawnosc(ok, TCechaPola(tcpFunkcjaWalidacji, u"0x1zz"_qs)), EConvertError);
    EXPECT_FALSE(qv::FunkcjeWalidacji().Istnieje(id));
}

TEST_F(KontrolkaEdycjiTest, ReadOnlyTraitComesLastAndNotInPreview)
{
    auto* e = NowyEdit();
    auto* a = e->Adapter();
    a->UstawCechyPola(TListaCech{{tcpTylkoDoOdczytu, true}, {tcpOpis, u"a"_qs}, {tcpNiewidoczne, false}});
    // The read-only trait stood first in the list but is applied last; the other two keep their
    // order.
    EXPECT_EQ(a->Kolejnosc, (std::vector<int>{tcpOpis, tcpNiewidoczne, tcpTylkoDoOdczytu}));
    EXPECT_TRUE(QVGetReadonly(e));
    a->UstawCeche(TCechaPola(tcpTylkoDoOdczytu, false));
    // A single trait takes effect at once and can also lift the state again.
    EXPECT_FALSE(QVGetReadonly(e));

    a->SetPodglad(true);
    a->UstawCeche(TCechaPola(tcpTylkoDoOdczytu, true));
    // In preview the trait is accepted without an error but leaves the control editable.
    EXPECT_FALSE(QVGetReadonly(e));
    a->SetPodglad(false);

    a->UstawCeche(TCechaPola(tcpNiewidoczne, true));
    EXPECT_FALSE(e->GetVisible());
}

TEST_F(KontrolkaEdycjiTest, TraitKindsOutsideTheBaseSetAreErrors)
{
    auto* e = NowyEdit();
    auto* k = qv::DajKontrolkeEdycji(e);
    // A kind that exists but is not handled here is reported by its name and the control's, and a
    // number that is no kind by the number itself. The last row exceeds a known kind by 128 and
    // gives the same message as that kind.
    const struct {
        int Typ;
        const char* Blad;
    } cases[] = {
        {tcpRozmiar, "nieobsługiwana cecha tcpRozmiar w kontrolce Edit1"},
        {tcpTypDanych, "nieobsługiwana cecha tcpTypDanych w kontrolce Edit1"},
        {9, "nieznana nazwa typu cechy pola: 9"},
        {tcpRozmiar + 128, "nieobsługiwana cecha tcpRozmiar w kontrolce Edit1"},
    };
    for (const auto& c : cases) {
        try {
            k->UstawCeche(TCechaPola(static_cast<TTypCechyPola>(c.Typ), 1));
            // Reached only if the trait was accepted, so a missing exception fails the test as
            // well as a wrong message.
            ADD_FAILURE() << c.Typ;
        } catch (const Exception& ex) {
            EXPECT_EQ(ex.Message(), QString::fromUtf8(c.Blad));
        }
    }
    // the kind is taken modulo 128
    k->UstawCeche(TCechaPola(static_cast<TTypCechyPola>(tcpOpis + 128), u"Opis"_qs));
    EXPECT_EQ(e->GetHint(), u"Opis"_qs);
    // the kinds that the base leaves alone
    for (int typ : {tcpNazwa, tcpNrPola, tcpFunkcjaWalidacji, tcpPolaUnikalne, tcpFormatRegEx})
        EXPECT_NO_THROW(k->UstawCeche(TCechaPola(static_cast<TTypCechyPola>(typ), 1))) << typ;
    try {
        // The base face can tell observers about changed fields but cannot take such a notice
        // itself, and says so by raising an error.
        k->ZmienionoDanePol({Variant(1)});
        ADD_FAILURE();
    } catch (const Exception& ex) {
        EXPECT_EQ(ex.Message(), u"Brak implementacji TQVKontrolkaEdycji<T>.ZmienionoDanePol"_qs);
    }
}

TEST_F(KontrolkaEdycjiTest, ObserversHearEveryChangeInOrder)
{
    std::vector<QString> log;
    auto* e = NowyEdit();
    auto* k = qv::DajKontrolkeEdycji(e);
    auto a = std::make_shared<TObserwator>(&log, u"A"_qs);
    auto b = std::make_shared<TObserwatorEdycji>(&log, u"B"_qs);
    k->DodajObserwatora(a);
    k->DodajObserwatora(b);
    // Adding the same observer twice is allowed; it is then told twice, in the places where it was
    // added.
    k->DodajObserwatora(a);
    e->SetText(u"1"_qs);
    EXPECT_EQ(log, (std::vector<QString>{u"A"_qs, u"B"_qs, u"A"_qs}));
    EXPECT_EQ(a->Ostatnia, k);

    log.clear();
    // Removes one entry only, the first, so the order changes from A, B, A to B, A.
    k->UsunObserwatora(a.get());
    k->UstawWartosc(u"2"_qs);  // a change by code is a change too
    EXPECT_EQ(log, (std::vector<QString>{u"B"_qs, u"A"_qs}));

    // only base-edit observers hear the data and field notices
    log.clear();
    e->Adapter()->PowiadomZmienionoDane();
    // A is still in the list but has no base-edit interface, so it hears neither of these. The 2
    // in the log is the number of fields.
    e->Adapter()->PowiadomZmienionoDanePol({Variant(1), Variant(3)});
    EXPECT_EQ(log, (std::vector<QString>{u"B dane"_qs, u"B pola 2"_qs}));

    // an observer that leaves while it is told does not upset the others
    log.clear();
    // Captures a plain pointer, because a shared one kept inside the observer's own callback would
    // hold the observer alive for good.
    b->PoPowiadomieniu = [k, raw = b.get()] { k->UsunObserwatora(raw); };
    e->SetText(u"3"_qs);
    // B removes itself during its own notice, yet A, which comes after it, is still told.
    EXPECT_EQ(log, (std::vector<QString>{u"B"_qs, u"A"_qs}));
    EXPECT_EQ(e->Adapter()->IleObserwatorow(), 1);
    k->UsunObserwatora(b.get());  // not there any more: nothing happens
    EXPECT_EQ(e->Adapter()->IleObserwatorow(), 1);

    // the check box tells its adapter on each click
    auto* cb = qv::Create<TCheckBoxZFace>(form.get(), form.get());
    // B still carries the callback that uses the edit's face k, so the box has to be clicked while
    // the edit is alive. The removal finds nothing there and does nothing.
    qv::DajKontrolkeEdycji(cb)->DodajObserwatora(b);
    log.clear();
    cb->SetChecked(true);
    EXPECT_EQ(log, (std::vector<QString>{u"B"_qs}));
    // both go before the log the observers write to
    cb->Free();
    e->Free();
    // The box went first and told B, then the edit told A, which is why A's entry is the last.
    EXPECT_EQ(log.back(), u"A usunięta"_qs);
}

TEST_F(KontrolkaEdycjiTest, ObserversAreToldAndReleasedWhenTheControlGoes)
{
    std::vector<QString> log;
    auto* e = NowyEdit();
    auto a = std::make_shared<TObserwator>(&log, u"A"_qs);
    qv::DajKontrolkeEdycji(e)->DodajObserwatora(a);
    e->SetText(u"x"_qs);
    ASSERT_NE(a->Ostatnia, nullptr);
    // One reference is the test's and one is the adapter's: an observer is kept alive by the
    // control it watches.
    EXPECT_EQ(a.use_count(), 2);
    e->Free();
    // The observer cleared its pointer when it was told of the removal, so it does not keep the
    // address of a destroyed face.
    EXPECT_EQ(a->Ostatnia, nullptr);
    EXPECT_EQ(log.back(), u"A usunięta"_qs);
    EXPECT_EQ(a.use_count(), 1);
}

}  // namespace
