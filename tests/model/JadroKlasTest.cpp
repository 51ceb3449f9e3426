// The class kernel's later parts: field captions, services by interface
// identifier, the CSV settings, field classes and the link-cutting operations.
#include "ObiektyTestowe.h"
#include "PomocTestowModelu.h"

using qv::Utworz;
using qv::test::MessageOf;

namespace {

// The rows fix the rule. A capital after a small letter starts a new word and is lowered
// ("NazwaPliku", "AdresB"), but a run of capitals keeps its case ("DataUTC"). "IDKlienta" has no
// small letter before a capital and stays whole. The underscore in "Nr_Pola" gives a second space
// beside the one of the word break, while outer underscores vanish.
TEST(JadroKlas, FieldNamesBecomeCaptions)
{
    struct Przypadek {
        const char16_t* nazwa;
        const char16_t* podpis;
    };
    const Przypadek przypadki[] = {
        {u"Repozytorium", u"Repozytorium"},
        {u"NazwaPliku", u"Nazwa pliku"},
        {u"DataUTC", u"Data UTC"},
        {u"IDKlienta", u"IDKlienta"},
        {u"Nr_Pola", u"Nr  pola"},
        {u"AdresB", u"Adres b"},
        {u"_x_", u"x"},
        {u"", u""},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(TJadroKlas::NazwaPolaNaEkran(QString::fromUtf16(p.nazwa)), QString::fromUtf16(p.podpis))
            << QString::fromUtf16(p.nazwa).toStdString();
    // The double space also appears when the caption comes from the class's field number or from a
    // path.
    EXPECT_EQ(TTestObiekt::Klasa.NazwaEdycjiPolaNr(8), u"Moje  pole"_qs);
    auto o = Utworz<TTestObiekt>();
    EXPECT_EQ(o->SciezkaNaEkran(u"Moje_Pole"_qs), u"Moje  pole"_qs);
}

// A service answering one interface identifier with its own tag.
class TUsluga : public IQVUsluga {
public:
    TUsluga(QUuid p_IID, QString p_Znacznik) : FIID(p_IID), FZnacznik(std::make_shared<QString>(std::move(p_Znacznik)))
    {
    }
    std::shared_ptr<void> DajInterfejs(const QUuid& p_IID) override
    {
        // The result shares ownership of the tag, so it stays valid after the service is
        // unregistered. The tag is a QString, which lets the test ask for a pointer of that type.
        return p_IID == FIID ? std::shared_ptr<void>(FZnacznik) : nullptr;
    }
    // The tag doubles as the class name, which is how the list of registered services can be
    // checked as "A", "B".
    QString NazwaKlasyImpl() const override { return *FZnacznik; }

private:
    QUuid FIID;
    std::shared_ptr<QString> FZnacznik;
};

TEST(JadroKlas, TheLatestServiceAnswersAnInterface)
{
    // A kernel of the test's own starts with no services from elsewhere.
    auto wlasne = qv::Utworz<TJadroKlas>();
    TJadroKlas& j = *wlasne;
    const QUuid iid(u"{1FBAEB17-A430-4D82-934E-7EF0E480590F}"_qs);
    const QUuid inny(u"{00000000-0000-0000-0000-000000000001}"_qs);
    // Both services answer the same identifier, so the order of registration alone decides between
    // them.
    auto a = std::make_shared<TUsluga>(iid, u"A"_qs);
    auto b = std::make_shared<TUsluga>(iid, u"B"_qs);
    std::shared_ptr<QString> s;
    EXPECT_FALSE(j.DajInterfejs(iid, s));
    j.RejestrujInterfejs(a);
    j.RejestrujInterfejs(b);
    // Registering again neither adds a second entry nor moves A to the end: the list stays A, B
    // and the answer stays B.
    j.RejestrujInterfejs(a);  // once only
    EXPECT_EQ(j.NiewyrejestrowaneInterfejsy(), (std::vector<QString>{u"A"_qs, u"B"_qs}));
    ASSERT_TRUE(j.DajInterfejs(iid, s));
    EXPECT_EQ(*s, u"B"_qs);
    // The first removal succeeds and the second reports false; with B gone, A answers again.
    EXPECT_TRUE(j.WyrejestrujInterfejs(b));
    EXPECT_FALSE(j.WyrejestrujInterfejs(b));
    ASSERT_TRUE(j.DajInterfejs(iid, s));
    EXPECT_EQ(*s, u"A"_qs);

    std::shared_ptr<void> v;
    EXPECT_FALSE(j.DajInterfejs(inny, v));
    // No service answers this identifier, yet the call succeeds because v already holds something.
    v = std::make_shared<int>(1);
    EXPECT_TRUE(j.DajInterfejsGdyBrak(inny, v));
    v.reset();
    // The error text is the default or the given message, followed by a space and the identifier
    // in braces.
    EXPECT_EQ(MessageOf<QVException>([&] { j.DajInterfejsLubBlad(inny, v); }),
              u"brak interfejsu {00000000-0000-0000-0000-000000000001}"_qs);
    EXPECT_EQ(MessageOf<QVException>([&] { j.DajInterfejsLubBlad(inny, v, u"Nie ma usługi"_qs); }),
              u"Nie ma usługi {00000000-0000-0000-0000-000000000001}"_qs);
    j.WyrejestrujInterfejs(a);
}

TEST(JadroKlas, SettingsAndClassesAnswered)
{
    auto wlasne = qv::Utworz<TJadroKlas>();
    TJadroKlas& j = *wlasne;
    const TFormatSettings csv = j.GetDefFormatDatyCSV();
    EXPECT_EQ(csv.ShortDateFormat, u"yyyy-MM-dd"_qs);
    EXPECT_EQ(csv.DecimalSeparator, QLatin1Char('.'));
    // The settings are changed in a copy and must be set back whole to take effect.
    TFormatSettings inne = csv;
    inne.DateSeparator = QLatin1Char('/');
    j.SetDefFormatDatyCSV(inne);
    EXPECT_EQ(j.GetDefFormatDatyCSV().DateSeparator, QLatin1Char('/'));

    // An object field gives its own class and a text field gives TPoleString; a class without
    // fields gives null.
    EXPECT_EQ(j.TypPolaKlasy(&TTestObiekt::Klasa, 3), &TTestPod::Klasa);
    EXPECT_EQ(j.TypPolaKlasy(&TTestObiekt2::Klasa, 13), &TPoleString::Klasa);
    EXPECT_EQ(j.TypPolaKlasy(&TTestObiekt::Klasa, 7), nullptr);
    EXPECT_EQ(j.TypPolaKlasy(&TPoleString::Klasa, 0), nullptr);

    // The classes come back ordered as their names sort, not as they were registered.
    j.RejestrujKlasy({&TTestPod::Klasa, &TObiekt::Klasa, &TTestObiekt::Klasa});
    std::vector<const TKlasaPola*> lista;
    j.DajListeZnanychKlas(lista);
    EXPECT_EQ(lista, (std::vector<const TKlasaPola*>{&TObiekt::Klasa, &TTestObiekt::Klasa, &TTestPod::Klasa}));
}

TEST(JadroKlas, LinksOfATreeAreCut)
{
    // Links are set up in each direction: o points at cel, trzymacz points at o, and dziecko has o
    // as its parent.
    auto o = Utworz<TTestObiekt>();
    auto cel = Utworz<TTestPod>();
    o->SetRef(cel.get());
    o->SetWsk(cel.get());
    o->GetPod()->SetKod(u"k"_qs);
    auto trzymacz = Utworz<TTestObiekt>();
    trzymacz->SetRef(o.get());
    auto* dziecko = static_cast<TTestPod*>(TTestPod::Klasa.Create(o.get()));

    TJadroKlas::ZwolnijLinki(o.get());
    EXPECT_EQ(o->GetRef(), nullptr);
    EXPECT_FALSE(cel->MaJakiesRef());
    // The cut clears the has-value mark along with the link.
    EXPECT_FALSE(o->MaWartoscNr(4));
    EXPECT_EQ(trzymacz->GetRef(), nullptr);
    EXPECT_EQ(dziecko->GetRodzic(), nullptr);
    EXPECT_EQ(o->GetPod()->GetKod(), u"k"_qs);  // owned data stays
    // No handle owns this object and the cut took away its parent, so it is freed by hand.
    dziecko->Free();

    // The single-link operations leave the owners' rules aside.
    auto pole = Utworz<TPoleRefObiektu>();
    TJadroKlas::DodajLinkOd(cel.get(), pole.get());
    EXPECT_TRUE(cel->MaRefOd(pole.get()));
    TJadroKlas::ZwolnijLinkOd(cel.get(), pole.get());
    EXPECT_FALSE(cel->MaRefOd(pole.get()));
    // Setting the parent this way records no reference from the child in the parent.
    TJadroKlas::UstawRodzica(cel.get(), o.get());
    EXPECT_EQ(cel->GetRodzic(), o.get());
    EXPECT_FALSE(o->MaRefOd(cel.get()));
    // Both objects have handles of their own, so the parent is taken off before those release
    // them.
    TJadroKlas::UstawRodzica(cel.get(), nullptr);
}

}  // namespace
