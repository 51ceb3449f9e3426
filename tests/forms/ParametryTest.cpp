// The parameter list: typed values under the fixed Polish settings, the
// counters in object slots, and the list utilities reached through it.
#include "QVFunGUIParametry.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

TParameters Lista(const QStringList& linie)
{
    TParameters p;
    for (const QString& l : linie) p.Add(l);
    return p;
}

QStringList Linie(const TStringList& l)
{
    QStringList out;
    for (const QString& s : l) out << s;
    return out;
}

TEST(Parametry, GettersReadEachValueByItsType)
{
    constexpr int32_t DEF_INT = 7;
    constexpr double DEF_DBL = 0.25;
    const struct {
        const char* linia;  // nullptr: the name is missing
        int32_t integer;    // GetInteger with DEF_INT
        bool odczytano;
        double dbl;   // GetDouble with DEF_DBL
        int boolean;  // GetBoolean: 0 false, 1 true, -1 the default (both defaults tried)
    } cases[] = {
        {"x=12", 12, true, 12.0, -1},
        {"x=-3", -3, true, -3.0, -1},
        {"x= 12", 12, true, 12.0, -1},     // blanks before a number
        {"x=$10", 16, true, DEF_DBL, -1},  // hexadecimal integers
        {"x=12a", DEF_INT, false, DEF_DBL, -1},
        {"x=1,5", DEF_INT, false, 1.5, -1},      // the Polish decimal comma
        {"x=1.5", DEF_INT, false, DEF_DBL, -1},  // a point is no decimal mark here
        {"x=-0,125", DEF_INT, false, -0.125, -1},
        {"x=1E3", DEF_INT, false, 1000.0, -1},
        {"x=2147483648", DEF_INT, false, 2147483648.0, -1},  // past 32 bits
        {"x=TRUE", DEF_INT, false, DEF_DBL, 1},
        {"x=true", DEF_INT, false, DEF_DBL, 1},
        {"x=False", DEF_INT, false, DEF_DBL, 0},
        {"x=1", 1, true, 1.0, -1},  // a number is no Boolean here
        {"x=tak", DEF_INT, false, DEF_DBL, -1},
        {"x=", DEF_INT, false, DEF_DBL, -1},
        {"X=5", 5, true, 5.0, -1},  // names in any case
        {nullptr, DEF_INT, false, DEF_DBL, -1},
    };
    for (const auto& c : cases) {
        const TParameters p = Lista(c.linia ? QStringList{u"a=1"_qs, QString::fromUtf8(c.linia)}
                                            : QStringList{u"a=1"_qs});
        const char* opis = c.linia ? c.linia : "(missing)";
        EXPECT_EQ(p.GetInteger(u"x"_qs, DEF_INT), c.integer) << opis;
        EXPECT_DOUBLE_EQ(p.GetDouble(u"x"_qs, DEF_DBL), c.dbl) << opis;
        int32_t w = -99;
        EXPECT_EQ(p.Odczytano(u"x"_qs, w), c.odczytano) << opis;
        if (c.odczytano) {
            EXPECT_EQ(w, c.integer) << opis;
        }
        for (bool def : {false, true})
            EXPECT_EQ(p.GetBoolean(u"x"_qs, def), c.boolean < 0 ? def : c.boolean == 1) << opis;
    }
}

TEST(Parametry, SettersWriteTextsThatReadBack)
{
    const struct {
        std::function<void(TParameters&)> set;
        const char* line;
    } cases[] = {
        {[](TParameters& p) { p.SetInteger(u"n"_qs, -42); }, "n=-42"},
        {[](TParameters& p) { p.SetInteger(u"n"_qs, INT32_MIN); }, "n=-2147483648"},
        {[](TParameters& p) { p.SetDouble(u"n"_qs, 1.5); }, "n=1,5"},
        {[](TParameters& p) { p.SetDouble(u"n"_qs, 0.1); }, "n=0,1"},
        {[](TParameters& p) { p.SetDouble(u"n"_qs, -1234567.25); }, "n=-1234567,25"},
        {[](TParameters& p) { p.SetDouble(u"n"_qs, 1e15); }, "n=1E15"},
        {[](TParameters& p) { p.SetDouble(u"n"_qs, 0.0); }, "n=0"},
        {[](TParameters& p) { p.SetBoolean(u"n"_qs, true); }, "n=true"},
        {[](TParameters& p) { p.SetBoolean(u"n"_qs, false); }, "n=false"},
    };
    for (const auto& c : cases) {
        TParameters p = Lista({u"first=1"_qs, u"N=old"_qs, u"last=2"_qs});
        c.set(p);
        // an existing name keeps its place
        EXPECT_EQ(Linie(p), (QStringList{u"first=1"_qs, QString::fromUtf8(c.line), u"last=2"_qs})) << c.line;
    }

    TParameters p;
    for (double v : {1.5, 0.1, -1234567.25, 1e15, 3.0e-7, 123456789012345.0}) {
        p.SetDouble(u"d"_qs, v);
        EXPECT_DOUBLE_EQ(p.GetDouble(u"d"_qs, 0), v) << p.Values(u"d"_qs).toStdString();
    }
    p.SetInteger(u"i"_qs, INT32_MAX);
    EXPECT_EQ(p.GetInteger(u"i"_qs, 0), INT32_MAX);
    p.SetBoolean(u"b"_qs, false);
    EXPECT_FALSE(p.GetBoolean(u"b"_qs, true));
}

using qv::test::Liczony;

TEST(Parametry, CountersInObjectSlotsAreNeverFreed)
{
    int freed = 0;
    TParameters p = Lista({u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs});
    p.PutObject(0, new Liczony(freed));
    EXPECT_EQ(p.IncrementObjects(1, 5), 5);
    EXPECT_EQ(p.IncrementObjects(1, 3), 8);
    EXPECT_EQ(p.IncrementObjects(2, -1), -1);  // a negative counter as well
    p.PutObject(3, new Liczony(freed));
    p.ClearWithObjects();  // would free 8 and -1 as objects and crash
    EXPECT_EQ(freed, 2);
    EXPECT_EQ(p.Count(), 0);
}

TEST(Parametry, ListUtilitiesWorkOnTheListItself)
{
    TParameters p = Lista({u"a"_qs, u"b"_qs, u"a"_qs});
    EXPECT_TRUE(p.RemoveDuplicates());
    EXPECT_EQ(Linie(p), (QStringList{u"b"_qs, u"a"_qs}));  // the last occurrence stays

    p = Lista({u"x=1"_qs, u"long=2"_qs});
    p.AlignNames();
    EXPECT_EQ(Linie(p), (QStringList{u"x    = 1"_qs, u"long = 2"_qs}));

    p = Lista({u"a"_qs, u"b'c"_qs});
    EXPECT_EQ(p.GetApostrophedList(), u"'a','b''c'"_qs);

    p = Lista({u"a"_qs, u"b"_qs, u"c"_qs});
    for (const QString& row : p.WrappedText(3, u", "_qs, false).split(u'\r'))
        EXPECT_LE(row.size(), 3) << row.toStdString();

    p.Clear();
    EXPECT_TRUE(p.AddDelimitedText(u"a; b ;;c"_qs, {u";"_qs}));
    EXPECT_EQ(Linie(p), (QStringList{u"a"_qs, u"b"_qs, u"c"_qs}));
    EXPECT_EQ(p.LastLine(), u"c"_qs);
    EXPECT_EQ(p.ExtractLastLine(), u"c"_qs);
    EXPECT_EQ(p.Count(), 2);

    TParameters& s = p.SetSortedDupIgnore(false);
    EXPECT_EQ(&s, &p);
    EXPECT_EQ(p.Count(), 0);
    EXPECT_TRUE(p.Added(u"b"_qs));
    EXPECT_FALSE(p.Added(u"B"_qs));  // a repeat in another case is dropped
    int i = -1;
    EXPECT_TRUE(p.Added(u"%s-%d"_qs, {TVarRec(u"x"_qs), TVarRec(3)}, i));
    EXPECT_EQ(p[i], u"x-3"_qs);
    p.DoInsert(-4, u"zz"_qs);  // a sorted list takes the line where it is put
    EXPECT_EQ(p[0], u"zz"_qs);
    EXPECT_TRUE(p.Contains(u"X-3"_qs));
    EXPECT_EQ(p.AddIfMissing(u"b"_qs, true), -1);
    EXPECT_EQ(p.AddIfNotEmpty(u"  "_qs, true), -1);
}

}  // namespace
