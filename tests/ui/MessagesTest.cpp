/*
 * Checks the message layer on real forms and frames: names become numbers, sending gives an answer
 * at once, posting waits in Qt's queue, and a hook can step in front of WndProc. The tests share
 * TAnswering, whose answer shows that a message arrived and whose count shows how often, so a
 * dropped message can be told from a handled one.
 */
#include "UiTest.h"

namespace {

// Answers its registered message with the sum of the parameters.
template <class Base>
class TAnswering : public Base {
public:
    using Base::Base;
    void WndProc(TMessage& m) override
    {
        if (m.Msg == RegisterWindowMessage(u"QVM_TEST"_qs)) {
            m.Result = m.WParam + m.LParam;
            ++received;
            return;
        }
        Base::WndProc(m);
    }
    // Counts the test message alone; the window's other messages go to Base and leave it as it is.
    int received = 0;
};

class MessagesTest : public qv::test::UiTest {};

TEST_F(MessagesTest, ANameGivesOneNumberForTheLifeOfTheProcess)
{
    const UINT a = RegisterWindowMessage(u"QVM_CLOSEFORM"_qs);
    EXPECT_NE(a, 0u);
    EXPECT_EQ(RegisterWindowMessage(u"QVM_CLOSEFORM"_qs), a);
    EXPECT_NE(RegisterWindowMessage(u"QVM_ACTIVATEFORM"_qs), a);
    // Case matters: the same name in small letters is another message.
    EXPECT_NE(RegisterWindowMessage(u"qvm_closeform"_qs), a);
    EXPECT_EQ(RegisterWindowMessage(QString()), 0u);
    EXPECT_TRUE(IsRegisteredMessage(a));
    EXPECT_FALSE(IsRegisteredMessage(QEvent::Resize));
}

TEST_F(MessagesTest, SendAnswersAtOncePostArrivesLater)
{
    const UINT msg = RegisterWindowMessage(u"QVM_TEST"_qs);
    qv::Owned<TAnswering<TForm>> form(qv::Create<TAnswering<TForm>>(nullptr));
    auto* frame = qv::Create<TAnswering<TFrame>>(form.get(), form.get());

    EXPECT_EQ(SendMessage(form.get(), msg, 2, 3), 5);
    EXPECT_EQ(SendMessage(frame, msg, 10, -4), 6);
    // Unknown numbers and missing targets answer 0 and reach nobody.
    EXPECT_EQ(SendMessage(form.get(), RegisterWindowMessage(u"QVM_OTHER"_qs), 2, 3), 0);
    EXPECT_EQ(SendMessage(nullptr, msg, 2, 3), 0);
    EXPECT_FALSE(PostMessage(form.get(), QEvent::User + 999, 0, 0));
    EXPECT_EQ(form->received, 1);

    EXPECT_TRUE(PostMessage(frame, msg, 1, 1));
    // Still 1, from the SendMessage above: the posted message waits until sendPostedEvents
    // delivers it.
    EXPECT_EQ(frame->received, 1);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(frame->received, 2);
}

TEST_F(MessagesTest, AHookedWindowProcSeesMessagesFirstAndPassesTheRestOn)
{
    const UINT msg = RegisterWindowMessage(u"QVM_TEST"_qs);
    const UINT hooked = RegisterWindowMessage(u"QVM_HOOKED"_qs);
    qv::Owned<TAnswering<TForm>> form(qv::Create<TAnswering<TForm>>(nullptr));
    // Fetched before the hook goes in, because the hook ends by calling it.
    TWndMethod old = form->GetWindowProc();
    QString seen;
    form->SetWindowProc([&](TMessage& m) {
        if (m.Msg == hooked) {
            seen = m.Data.toString();
            m.Result = 7;
            return;
        }
        old(m);
    });
    EXPECT_EQ(SendMessageData(form.get(), hooked, u"TQVForm"_qs), 7);
    EXPECT_EQ(seen, u"TQVForm"_qs);
    EXPECT_EQ(SendMessage(form.get(), msg, 1, 2), 3);  // passed on to WndProc
    EXPECT_EQ(form->received, 1);

    // The hook refers to old and seen, which are destroyed before form is, so it must come off
    // first.
    form->SetWindowProc({});  // WndProc again
    EXPECT_EQ(SendMessage(form.get(), hooked), 0);
    EXPECT_EQ(SendMessage(form.get(), msg, 1, 1), 2);
}

}  // namespace
