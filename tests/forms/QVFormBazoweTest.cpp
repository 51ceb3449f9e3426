/*
 * Checks the framework's window base through the messages it sends and answers: ancestry
 * questions, window commands, the hint question, the release of window resources, and a few
 * helpers for edits. A plain base window leaves the ancestry question unanswered, so
 * TAnsweringForm plays the responding window and keeps the numbers of the other messages in
 * received. The static calls under test send a message to a window, and the tests read either the
 * answer or that list. TReleasingForm writes to a log kept outside the window, since it is read
 * after the window is gone.
 */
#include "QVFormBazowe.h"

#include "UiTest.h"

#include <QListWidget>
#include <set>

namespace {

// Acts on the QVM_ messages as the framework's window base does: answers
// the ancestry question and records the commands.
class TAnsweringForm : public TQVFormBazowe {
public:
    using TQVFormBazowe::TQVFormBazowe;
    void WndProc(TMessage& m) override
    {
        // The question is answered here and left out of received, so a test can compare that list
        // with just the commands it sent. The message still goes on to the base afterwards, as the
        // commands do.
        if (m.Msg == qv::QVM().InheritsFrom)
            QVMInheritsFrom(m);
        else
            received.push_back(m.Msg);
        TQVFormBazowe::WndProc(m);
    }
    std::vector<UINT> received;
};

// Adds a level below TAnsweringForm and nothing else, so that a window can be asked about a class
// above its own and, the other way round, about one below it.
class TDerivedForm : public TAnsweringForm {
public:
    using TAnsweringForm::TAnsweringForm;
};

class QVFormBazoweTest : public qv::test::UiTest {};

TEST_F(QVFormBazoweTest, TheMessagesHaveNumbersOfTheirOwn)
{
    const TQVMessages& m = qv::QVM();
    const std::pair<UINT, const char*> all[] = {
        {m.StartMaxMove, "QVM_STARTMAXMOVE"},
        {m.MaxMove, "QVM_MAXMOVE"},
        {m.EndMaxMove, "QVM_ENDMAXMOVE"},
        {m.InheritsFrom, "QVM_INHERITSFROM"},
        {m.InheritsFromResponse, "QVM_INHERITSFROMRESPONSE"},
        {m.ActivateForm, "QVM_ACTIVATEFORM"},
        {m.CloseForm, "QVM_CLOSEFORM"},
        {m.EnableForm, "QVM_ENABLEFORM"},
        {m.AppMinimize, "QVM_APPMINIMIZE"},
        {m.CzyOknoPodpowiedzi, "CzyOknoPodpowiedzi"},
    };
    // Matching each name is not enough: a set drops duplicates, so its size equals the table's
    // only when no two messages share a number.
    std::set<UINT> numbers;
    for (const auto& [number, name] : all) {
        EXPECT_EQ(number, RegisterWindowMessage(QString::fromLatin1(name))) << name;
        numbers.insert(number);
    }
    EXPECT_EQ(numbers.size(), std::size(all));
}

TEST_F(QVFormBazoweTest, AncestryIsAskedByName)
{
    qv::Owned<TDerivedForm> derived(qv::Create<TDerivedForm>(nullptr));
    qv::Owned<TForm> plain(qv::Create<TForm>(nullptr));
    qv::Owned<TQVFormBazowe> silent(qv::Create<TQVFormBazowe>(nullptr));
    QListWidget list;

    const struct {
        QWidget* Window;
        const char* Name;
        bool Answer;
    } cases[] = {
        // clang-format off
        {derived.get(), "TQVFormBazowe", true},
        {derived.get(), "TForm", true},
        {derived.get(), "tqvformbazowe", true},  // letter case aside
        {derived.get(), "TUnrelated", false},
        {plain.get(), "TForm", false},           // no framework window: no answer
        {silent.get(), "TQVFormBazowe", false},  // the base alone acts on none of the QVM_ messages
        {&list, "QListWidget", false},
        {nullptr, "TForm", false},
        // clang-format on
    };
    for (const auto& c : cases)
        EXPECT_EQ(TQVFormBazowe::InheritsFrom(c.Window, QString::fromLatin1(c.Name)), c.Answer) << c.Name;

    // Asked by type, a window says yes to its own class and to an ancestor. A TAnsweringForm asked
    // about TDerivedForm, which lies below it, says no.
    EXPECT_TRUE(TQVFormBazowe::InheritsFrom(derived.get(), typeid(TAnsweringForm)));
    EXPECT_TRUE(TQVFormBazowe::InheritsFrom(derived.get(), typeid(TDerivedForm)));
    qv::Owned<TAnsweringForm> base(qv::Create<TAnsweringForm>(nullptr));
    EXPECT_FALSE(TQVFormBazowe::InheritsFrom(base.get(), typeid(TDerivedForm)));
    EXPECT_TRUE(TQVFormBazowe::IsQVForm(derived.get()));
    EXPECT_FALSE(TQVFormBazowe::IsQVForm(plain.get()));
    EXPECT_FALSE(TQVFormBazowe::IsQVForm(&list));
}

TEST_F(QVFormBazoweTest, TheQuestionReadsNoAddressFromItsParameters)
{
    qv::Owned<TDerivedForm> form(qv::Create<TDerivedForm>(nullptr));
    const QString name = u"TForm"_qs;
    // The name as an address in WParam, the old way: not read, answered no.
    EXPECT_EQ(SendMessage(form.get(), qv::QVM().InheritsFrom, reinterpret_cast<WPARAM>(&name)), 1);
    // The raw replies are 2 for yes and 1 for no. Data that is a number and not a string cannot
    // name a class, so it gets the 1.
    EXPECT_EQ(SendMessageData(form.get(), qv::QVM().InheritsFrom, 42), 1);
    EXPECT_EQ(SendMessageData(form.get(), qv::QVM().InheritsFrom, name), 2);
}

TEST_F(QVFormBazoweTest, CommandsReachTheWindow)
{
    // Four calls but three expected entries: CloseForm with a null window must return quietly and
    // add nothing. The order of the commands is compared too.
    qv::Owned<TAnsweringForm> form(qv::Create<TAnsweringForm>(nullptr));
    TQVFormBazowe::ActivateForm(form.get());
    TQVFormBazowe::CloseForm(form.get());
    TQVFormBazowe::EnableForm(form.get());
    TQVFormBazowe::CloseForm(nullptr);
    const std::vector<UINT> expected{qv::QVM().ActivateForm, qv::QVM().CloseForm, qv::QVM().EnableForm};
    EXPECT_EQ(form->received, expected);
}

TEST_F(QVFormBazoweTest, OnlyAModelessWindowThatIsNotTheMainOneAnswersTheHintQuestion)
{
    const UINT ask = qv::QVM().CzyOknoPodpowiedzi;
    qv::Owned<TQVFormBazowe> modeless(qv::Create<TQVFormBazowe>(nullptr));
    EXPECT_EQ(SendMessage(modeless.get(), ask), qv::HintWindowAnswer);
    qv::Owned<TAnsweringForm> answering(qv::Create<TAnsweringForm>(nullptr));
    EXPECT_EQ(SendMessage(answering.get(), ask), qv::HintWindowAnswer);
    EXPECT_TRUE(answering->received.empty());  // the hook takes it: never passed on

    // Being the main form alone turns the answer into 0. The role is taken away again before the
    // modal part, or the 0 expected there could come from it and the last question would fail.
    Application()->SetMainForm(modeless.get());
    EXPECT_EQ(SendMessage(modeless.get(), ask), 0);
    Application()->SetMainForm(nullptr);

    // Starts at -1 so that the 0 checked later can only come from the question asked inside the
    // modal loop. The callback is handed over before ShowModal, which returns once the modal
    // result is set.
    LRESULT whileModal = -1;
    WithModal([&](TForm* f) {
        whileModal = SendMessage(f, ask);
        f->SetModalResult(mrOk);
    });
    EXPECT_EQ(modeless->ShowModal(), mrOk);
    EXPECT_EQ(whileModal, 0);
    EXPECT_EQ(SendMessage(modeless.get(), ask), qv::HintWindowAnswer);
}

class TReleasingForm : public TQVFormBazowe {
public:
    using TQVFormBazowe::TQVFormBazowe;
    void ZwolnijZasobyOkna() override { (*log) += "resources "; }
    std::string* log = nullptr;
};

TEST_F(QVFormBazoweTest, WindowResourcesGoBeforeTheDestroyEvent)
{
    std::string log;
    // Held by a plain pointer because Free must run inside the test, before the log is compared.
    // The log has to be attached first, as the override writes through it.
    auto* form = qv::Create<TReleasingForm>(nullptr);
    form->log = &log;
    form->OnDestroy = [&](TObject*) { log += "OnDestroy"; };
    form->Free();
    EXPECT_EQ(log, "resources OnDestroy");
}

TEST_F(QVFormBazoweTest, HourTextsAndTheTopEdge)
{
    qv::Owned<TForm> form(qv::Create<TForm>(nullptr));
    auto* edit = qv::Create<TEdit>(form.get(), form.get());
    const struct {
        const char* Text;
        const char* Hour;
    } hours[] = {{"__:__", ""}, {"__:__:__", ""}, {"12:30", "12:30"}, {"", ""}, {"__:__ ", "__:__ "}};
    // Only a text that is exactly an empty mask becomes an empty hour. With a trailing space it no
    // longer matches and comes back unchanged.
    for (const auto& h : hours) {
        edit->SetText(QString::fromLatin1(h.Text));
        EXPECT_EQ(GodzinaBezMaski(edit), QString::fromLatin1(h.Hour)) << h.Text;
    }

    // The bottom edge, 100 + 20 = 120, stays put while the top moves: top 50 gives a height of 70,
    // top 110 a height of 10.
    edit->SetBounds(10, 100, 80, 20);
    ChangeTop(edit, 50);
    EXPECT_EQ(edit->GetBoundsRect(), Bounds(10, 50, 80, 70));
    ChangeTop(edit, 110);
    EXPECT_EQ(edit->GetBoundsRect(), Bounds(10, 110, 80, 10));

    // Positions count from zero: start 1 and length 1 in "abc" select "b". A label has no
    // selection, and asking for one throws instead of giving a default.
    SetQVText(edit, u"abc"_qs);
    SetQVSelStart(edit, 1);
    SetQVSelLength(edit, 1);
    EXPECT_EQ(GetQVSelText(edit), u"b"_qs);
    auto* label = qv::Create<TLabel>(form.get(), form.get());
    EXPECT_THROW(GetQVSelStart(label), Exception);
}

}  // namespace
