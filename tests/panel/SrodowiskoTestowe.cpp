#include "SrodowiskoTestowe.h"

#include <cstdlib>

namespace qv::test {

ScopedEnv::~ScopedEnv()
{
    for (const auto& [name, value] : FSaved) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
}

void ScopedEnv::Set(const char* name, const std::optional<QString>& value)
{
    if (!FSaved.count(name)) {
        const char* old = std::getenv(name);
        FSaved[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
        ::setenv(name, value->toLocal8Bit().constData(), 1);
    else
        ::unsetenv(name);
}

CapturedMessages::CapturedMessages()
{
    qv::SetMessageDialogHandler([this](const QString& text, TMsgDlgType type) {
        lines << QString::number(int(type)) + u'|' + text;
        return mrOk;
    });
}

CapturedMessages::~CapturedMessages() { qv::SetMessageDialogHandler({}); }

CapturedReports::CapturedReports() { qv::SetExceptionSink(this); }

CapturedReports::~CapturedReports() { qv::SetExceptionSink(nullptr); }

void CapturedReports::ZapiszWyjatek(const QString& tekst, bool pokaz, const QString&, bool)
{
    lines << tekst + (pokaz ? QStringLiteral(" [shown]") : QString());
}

}  // namespace qv::test
