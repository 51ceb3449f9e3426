// The neighbour link generator: tables of layouts and the links they give,
// on plain records with a link store that links back as the controls do;
// then the collection from a real window of buttons and a page control.
#include "QVButtons.h"
#include "QVPageControl.h"
#include "StdCtrls.h"
#include "TypyNawigacjaKontrolek.h"
#include "UiTest.h"

#include <map>
#include <string>

namespace {

// Links by control name; setting a link links the target back when its
// opposite link is empty, as IQVKontrolka does.
struct Linki : qv::ILinkStore {
    std::map<std::pair<const void*, int>, const void*> M;
    const void* Link(const void* Id, int d) const override
    {
        const auto it = M.find({Id, d});
        return it == M.end() ? nullptr : it->second;
    }
    void SetLink(const void* Id, int d, const void* Target) override
    {
        if (Link(Id, d) == Target) return;
        M[{Id, d}] = Target;
        if (Target && Target != Id && !Link(Target, 5 - d)) M[{Target, 5 - d}] = Id;
    }
};

// One control of a layout: its name, rectangle (left, top, width, height),
// its parent's name ('F' the window) and marks.
struct K {
    char Nazwa;
    int X, Y, W, H;
    char Rodzic = 'F';
    bool Ukryta = false;    // on a tab sheet not shown
    bool Zakladki = false;  // a page control (a line at its top)
};

class Uklad {
public:
    explicit Uklad(std::vector<K> k) : FK(std::move(k)) {}
    std::vector<qv::NavControl> Rekordy() const
    {
        std::vector<qv::NavControl> out;
        for (const K& k : FK) {
            qv::NavControl r;
            r.Id = Id(k.Nazwa);
            r.Lewa = k.X;
            r.Prawa = k.X + k.W;
            r.Gorna = k.Y;
            r.Dolna = k.Zakladki ? k.Y : k.Y + k.H;
            r.Rodzic = Id(k.Rodzic);
            r.NaUkrytejZakladce = k.Ukryta;
            r.StronaZakladek = k.Zakladki;
            out.push_back(r);
        }
        return out;
    }
    // "A.Prawo=B A.Dol=C ...": every link set, by name, in a fixed order.
    std::string Opis(const Linki& l) const
    {
        static const char* kierunki[] = {"", "Gora", "Lewo", "Prawo", "Dol"};
        std::string out;
        for (const K& k : FK)
            for (int d = 1; d <= 4; ++d)
                if (const void* t = l.Link(Id(k.Nazwa), d)) {
                    if (!out.empty()) out += ' ';
                    out += std::string(1, k.Nazwa) + '.' + kierunki[d] + '=' + Nazwa(t);
                }
        return out;
    }
    static const void* Id(char nazwa) { return &kNazwy[static_cast<unsigned char>(nazwa)]; }
    static char Nazwa(const void* id) { return static_cast<char>(static_cast<const char*>(id) - kNazwy); }

private:
    static char kNazwy[256];
    std::vector<K> FK;
};
char Uklad::kNazwy[256];

std::string Wszystkie(const std::vector<K>& k)
{
    Uklad u(k);
    Linki l;
    qv::LinkGeneratorCore g(u.Rekordy(), l);
    g.WyznaczOdsylacze(nullptr);
    return u.Opis(l);
}

TEST(GeneratorLinkow, LayoutsGiveTheseLinks)
{
    const struct {
        const char* opis;
        std::vector<K> uklad;
        std::string linki;
    } cases[] = {
        {"two on a row, one below the left one",
         {{'A', 10, 10, 100, 21}, {'B', 120, 10, 100, 21}, {'C', 10, 40, 100, 21}},
         "A.Prawo=B A.Dol=C B.Lewo=A C.Gora=A"},
        {"a column of three: each to the next, never past it",
         {{'A', 10, 10, 100, 21}, {'B', 10, 40, 100, 21}, {'C', 10, 70, 100, 21}},
         "A.Dol=B B.Gora=A B.Dol=C C.Gora=B"},
        {"the same column listed bottom up",
         {{'C', 10, 70, 100, 21}, {'B', 10, 40, 100, 21}, {'A', 10, 10, 100, 21}},
         "C.Gora=B B.Gora=A B.Dol=C A.Dol=B"},
        {"touching across the direction only: no neighbours", {{'A', 10, 10, 100, 21}, {'D', 110, 40, 100, 21}}, ""},
        {"a control on a hidden tab sheet is never chosen (its own links are computed)",
         {{'A', 10, 10, 100, 21}, {'X', 10, 40, 100, 21, 'S', true}, {'Y', 10, 80, 100, 21}},
         "A.Dol=Y X.Gora=A X.Dol=Y Y.Gora=A"},
        {"a page control is a line at its top",
         {{'A', 10, 10, 100, 21}, {'P', 0, 100, 600, 200, 'F', false, true}},
         "A.Dol=P P.Gora=A"},
        {"overlapping along the direction beats any gap",
         {{'A', 10, 10, 100, 50}, {'D', 10, 70, 100, 21}, {'C', 50, 30, 100, 50}},
         "A.Prawo=C A.Dol=C D.Gora=C D.Prawo=C C.Gora=A C.Lewo=A C.Dol=D"},
        {"equal scores: the larger overlap wins",
         {{'S', 100, 10, 100, 21}, {'L', 50, 40, 100, 21}, {'R', 150, 40, 40, 21}},
         "S.Dol=L L.Gora=S L.Prawo=R R.Gora=S R.Lewo=L"},
        {"equal scores and overlaps: the later element stays",
         {{'S', 100, 10, 100, 21}, {'L', 50, 40, 100, 21}, {'R', 150, 40, 100, 21}},
         "S.Dol=R L.Gora=S L.Prawo=R R.Gora=S R.Lewo=L"},
        {"... and listed the other way round",
         {{'S', 100, 10, 100, 21}, {'R', 150, 40, 100, 21}, {'L', 50, 40, 100, 21}},
         "S.Dol=L R.Gora=S R.Lewo=L L.Gora=S L.Prawo=R"},
    };
    for (const auto& c : cases) EXPECT_EQ(Wszystkie(c.uklad), c.linki) << c.opis;
}

TEST(GeneratorLinkow, APageControlInBetweenWinsOverAControlInsideAnotherContainer)
{
    // Q inside the page control scores better than the page control's own
    // line, but the page control lies nearer: it wins. Met the other way
    // round, the better score wins as usual.
    const K s{'S', 10, 10, 100, 21};
    const K p{'P', 0, 100, 600, 200, 'F', false, true};
    const K q{'Q', 10, 105, 100, 21, 'P'};
    Uklad u1({s, p, q});
    Linki l1;
    qv::LinkGeneratorCore g1(u1.Rekordy(), l1);
    g1.WyznaczOdsylacze(nullptr);
    EXPECT_EQ(l1.Link(Uklad::Id('S'), qv::sasDol), Uklad::Id('P'));
    EXPECT_EQ(g1.Param(0, qv::sasDol).MinOdl, 69 + 10);

    Uklad u2({s, q, p});
    Linki l2;
    qv::LinkGeneratorCore g2(u2.Rekordy(), l2);
    g2.WyznaczOdsylacze(nullptr);
    EXPECT_EQ(l2.Link(Uklad::Id('S'), qv::sasDol), Uklad::Id('Q'));
    EXPECT_EQ(g2.Param(0, qv::sasDol).MinOdl, 74);
    EXPECT_EQ(g2.Param(0, qv::sasDol).MinWsp, 100);
}

TEST(GeneratorLinkow, OneControlIsComputedAgainWithTheControlsItWasLinkedTo)
{
    // C moved from under A to under B; D's stale link is nobody's business.
    Uklad przed({{'A', 10, 10, 100, 21}, {'B', 120, 10, 100, 21}, {'C', 10, 40, 100, 21}, {'D', 400, 400, 50, 21}});
    Linki l;
    {
        qv::LinkGeneratorCore g(przed.Rekordy(), l);
        g.WyznaczOdsylacze(nullptr);
    }
    l.M[{Uklad::Id('D'), qv::sasGora}] = Uklad::Id('A');
    Uklad po({{'A', 10, 10, 100, 21}, {'B', 120, 10, 100, 21}, {'C', 120, 40, 100, 21}, {'D', 400, 400, 50, 21}});
    qv::LinkGeneratorCore g(po.Rekordy(), l);
    g.WyznaczOdsylacze(Uklad::Id('C'));
    EXPECT_EQ(po.Opis(l), "A.Prawo=B B.Lewo=A B.Dol=C C.Gora=B D.Gora=A");

    // A control that is not among the records changes nothing.
    const Linki kopia = l;
    g.WyznaczOdsylacze(Uklad::Id('Z'));
    EXPECT_EQ(l.M, kopia.M);
}

TEST(GeneratorLinkow, OverlapAndScore)
{
    const struct {
        int s0, s1, c0, c1;
        std::optional<int> p;
    } cases[] = {
        {10, 110, 20, 50, 30},   // inside
        {10, 110, 50, 150, 60},  // starts inside
        {10, 110, 0, 50, 40},    // ends inside
        {10, 110, 0, 200, 100},  // around
        {10, 110, 110, 210, 0},  // touching
        {10, 110, 120, 210, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(qv::NavOverlap(c.s0, c.s1, c.c0, c.c1), c.p) << c.c0 << ".." << c.c1;
    EXPECT_EQ(qv::NavScore(9, 50), 59);
    EXPECT_EQ(qv::NavScore(-30, 50), -9970);
    EXPECT_LT(qv::NavScore(-5, 0), qv::NavScore(-30, 0));  // the shallower overlap
    EXPECT_LT(qv::NavScore(-1, 0), qv::NavScore(0, 0));
}

// ---- on a real window

class GeneratorLinkowUi : public qv::test::FormUiTest {
protected:
    TQVButton* Przycisk(TControl* rodzic, const QString& nazwa, int x, int y, int w = 100, int h = 21)
    {
        TQVButton* b = qv::Create<TQVButton>(form.get(), rodzic);
        b->SetName(nazwa);
        b->SetBounds(x, y, w, h);
        return b;
    }
};

TEST_F(GeneratorLinkowUi, AWindowsButtonsAndPageControlAreLinked)
{
    form->SetBounds(0, 0, 700, 500);
    TQVButton* a = Przycisk(form.get(), u"A"_qs, 10, 10);
    TQVButton* b = Przycisk(form.get(), u"B"_qs, 120, 10);
    TQVButton* c = Przycisk(form.get(), u"C"_qs, 10, 40);
    TQVButton* wylaczony = Przycisk(form.get(), u"W"_qs, 120, 40);
    wylaczony->SetEnabled(false);
    TLabel* etykieta = qv::Create<TLabel>(form.get(), form.get());
    etykieta->SetBounds(10, 70, 100, 21);
    auto* pc = qv::Create<TQVPageControl>(form.get(), form.get());
    pc->SetBounds(0, 100, 600, 300);
    auto* s1 = qv::Create<TTabSheet>(form.get(), pc);
    auto* s2 = qv::Create<TTabSheet>(form.get(), pc);
    pc->SetActivePage(s1);
    TQVButton* naWidocznej = Przycisk(s1, u"N"_qs, 10, 10);
    TQVButton* naUkrytej = Przycisk(s2, u"U"_qs, 10, 10);

    WyznaczSasiadow(a, true, nullptr);
    EXPECT_EQ(a->GetSasiad(qv::sasPrawo), b);
    EXPECT_EQ(b->GetSasiad(qv::sasLewo), a);
    EXPECT_EQ(a->GetSasiad(qv::sasDol), c);
    EXPECT_EQ(c->GetSasiad(qv::sasGora), a);
    EXPECT_EQ(b->GetSasiad(qv::sasDol), pc) << "the disabled button is left out";
    EXPECT_EQ(c->GetSasiad(qv::sasDol), pc);
    EXPECT_EQ(pc->GetSasiad(qv::sasDol), naWidocznej);
    EXPECT_EQ(naWidocznej->GetSasiad(qv::sasGora), pc);
    EXPECT_EQ(naUkrytej->GetSasiad(qv::sasGora), pc) << "its own links are computed; nobody leads to it";
    for (TControl* k : {static_cast<TControl*>(a), static_cast<TControl*>(b), static_cast<TControl*>(c),
                        static_cast<TControl*>(pc), static_cast<TControl*>(naWidocznej)})
        for (int d = 1; d <= 4; ++d) EXPECT_NE(dynamic_cast<IQVKontrolka*>(k)->GetSasiad(d), naUkrytej);

    // Without the control: nobody leads to it; from A's parent alone (not
    // global) only A's container and its neighbours' are walked.
    TGeneratorLinkow g;
    g.ZnajdzWszystkichSasiadow(a, true, c);
    EXPECT_EQ(a->GetSasiad(qv::sasDol), pc);
    g.ZnajdzSasiadowDla(naWidocznej, false, nullptr);
    std::vector<const void*> zebrane;
    for (const qv::NavControl& k : g.Kontrolki()) zebrane.push_back(k.Id);
    // The sheet first, then the window its neighbour stands on; each control once.
    EXPECT_EQ(zebrane.size(), 6u);
    EXPECT_EQ(g.Kontrolki().front().Id, static_cast<const void*>(static_cast<TControl*>(naWidocznej)));
}

}  // namespace
