/*
 * Gives objects a readable class name by demangling their run-time type name and cutting it after
 * the last namespace separator.
 */
#include "Object.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

QString qv::Demangle(const char* name)
{
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so it is released with free, not delete.
    std::unique_ptr<char, decltype(&std::free)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return QString::fromUtf8(status == 0 && out ? out.get() : name);
}

TObject::~TObject() = default;

QString TObject::ClassName() const
{
    const QString name = qv::Demangle(typeid(*this).name());
    // qv::Foo -> Foo: the names the messages use carry no namespace.
    const qsizetype colon = name.lastIndexOf(QLatin1String("::"));
    return colon >= 0 ? name.mid(colon + 2) : name;
}
