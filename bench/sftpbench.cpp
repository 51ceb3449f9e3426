// Drives the SFTP component for the transfer benchmark: one session, then one
// file or every file of a folder, down or up.
//   sftpbench --host H --port P --user U --password-file F --fingerprint SHA256:...
//             get REMOTE LOCAL | put LOCAL REMOTE | get-dir REMOTEDIR LOCALDIR | put-dir LOCALDIR REMOTEDIR
#include "KomponentQVSFTP.h"
#include "SFTPTekst.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Returns 2, so a wrong command line can be told apart from a failed transfer, which ends with 1.
int Usage()
{
    std::fprintf(stderr,
                 "usage: sftpbench --host H --port P --user U --password-file F --fingerprint FP\n"
                 "                 get REMOTE LOCAL | put LOCAL REMOTE | get-dir REMOTEDIR LOCALDIR | "
                 "put-dir LOCALDIR REMOTEDIR\n");
    return 2;
}

// A UTF-16 text for one call.
class W {
public:
    // The instances below are temporaries, which live until the end of the full statement, so the
    // text outlasts the call it is passed to. Copying is deleted because two owners would free the
    // same string.
    explicit W(const std::string& s) : F(qv::Utf8NaNowyUtf16(s)) {}
    ~W() { QVSysFreeString(F); }
    W(const W&) = delete;
    W& operator=(const W&) = delete;
    operator const char16_t*() const { return F; }

private:
    char16_t* F;
};

// Gives the reference back through _Release instead of deleting the object, as its lifetime is
// counted.
struct Zwolnij {
    void operator()(IQVSFTPCom* k) const { k->_Release(); }
};

std::string Blad(IQVSFTPCom& k)
{
    char16_t* t = nullptr;
    k.GetErrorMessage(&t);
    const std::string s = qv::Utf16NaUtf8(t);
    QVSysFreeString(t);
    return s;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string host = "127.0.0.1", user, passwordFile, fingerprint;
    int port = 22;
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the option's value by moving i past it. An option that stands last gets an empty
        // string, so a final --port gives port 0.
        auto next = [&]() { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (a == "--host")
            host = next();
        else if (a == "--port")
            port = std::atoi(next().c_str());
        else if (a == "--user")
            user = next();
        else if (a == "--password-file")
            passwordFile = next();
        else if (a == "--fingerprint")
            fingerprint = next();
        else
            rest.push_back(a);
    }
    // The command and its two paths. An unknown option also lands in rest and so breaks the count.
    if (rest.size() != 3) return Usage();
    std::ifstream pw(passwordFile);
    std::string password;
    // Only the first line is the password, without its line end. An empty file fails here, as does
    // a missing --password-file, whose path is empty.
    if (!pw || !std::getline(pw, password)) {
        std::fprintf(stderr, "sftpbench: cannot read %s\n", passwordFile.c_str());
        return 1;
    }

    std::unique_ptr<IQVSFTPCom, Zwolnij> k(new qv::KomponentQVSFTP);
    // Takes the reference that Zwolnij releases on every return from main.
    k->_AddRef();
    auto fail = [&](const char* what) {
        std::fprintf(stderr, "sftpbench: %s: %s\n", what, Blad(*k).c_str());
        return 1;
    };
    if (k->Init(W(host), port, W(fingerprint), 0, 30000) != S_OK) return fail("Init");
    if (k->SetAuthWithSshHostKeyFingerprint(W(user), W(password)) != S_OK) return fail("login");

    const std::string& what = rest[0];
    bool ok = false;
    if (what == "get") {
        k->Get(W(rest[1]), W(rest[2]), &ok);
        if (!ok) return fail("get");
    } else if (what == "put") {
        k->Put(W(rest[1]), W(rest[2]), &ok);
        if (!ok) return fail("put");
    } else if (what == "get-dir") {
        char16_t* lista = nullptr;
        k->List(W(rest[1]), W("*"), &lista);
        const std::string names = qv::Utf16NaUtf8(lista);
        QVSysFreeString(lista);
        if (names.empty()) return fail("list");
        // Walks names separated by '|'. With "/d/x|/d/y" (9 characters) a is 0, then 5, then 10,
        // which ends the loop; the last name has no separator, so its end is the text's length.
        for (size_t a = 0; a <= names.size();) {
            size_t b = names.find('|', a);
            if (b == std::string::npos) b = names.size();
            const std::string remote = names.substr(a, b - a);
            // Keeps the part after the last slash: "/d/x" goes to LOCALDIR/x. Without a slash
            // rfind gives npos, and npos + 1 wraps to 0, which keeps the whole name.
            k->Get(W(remote), W(rest[2] + "/" + remote.substr(remote.rfind('/') + 1)), &ok);
            if (!ok) return fail("get");
            a = b + 1;
        }
    } else if (what == "put-dir") {
        std::vector<std::string> files;
        DIR* d = ::opendir(rest[1].c_str());
        if (!d) return Usage();
        while (dirent* e = ::readdir(d))
            if (e->d_type == DT_REG) files.emplace_back(e->d_name);
        ::closedir(d);
        // readdir promises no order; sorting makes each run send the files in the same sequence.
        std::sort(files.begin(), files.end());
        for (const std::string& f : files) {
            k->Put(W(rest[1] + "/" + f), W(rest[2] + "/" + f), &ok);
            if (!ok) return fail("put");
        }
    } else {
        return Usage();
    }
    return 0;
}
