#include "Object.h"

#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

TObject::~TObject() = default;

QString TObject::ClassName() const
{
    const char* raw = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    QString name = QString::fromUtf8(status == 0 && demangled ? demangled : raw);
    std::free(demangled);
    // qv::Foo -> Foo: the names the messages use carry no namespace.
    const qsizetype colon = name.lastIndexOf(QLatin1String("::"));
    return colon >= 0 ? name.mid(colon + 2) : name;
}
