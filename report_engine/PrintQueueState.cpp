/*
 * Reads a CUPS queue's state for PrintQueueState::of by loading the CUPS client library at run
 * time rather than linking to it. The library and its three functions are looked up once, on the
 * first call, through a function-local static; if any of them is missing, every call returns the
 * default state with known false. A call fetches the named destination, reads two of its options
 * and frees the record before returning.
 */
#include "report_engine/PrintQueueState.h"

#include <QByteArray>

#include <dlfcn.h>

namespace pelrep {

namespace {

// The CUPS client library's public destination records, as its API documents them.
struct CupsOption {
    char *name;
    char *value;
};
struct CupsDest {
    char *name;
    char *instance;
    int isDefault;
    int optionCount;
    CupsOption *options;
};
using GetNamedDest = CupsDest *(*)(void *http, const char *name, const char *instance);
using GetOption = const char *(*)(const char *name, int optionCount, CupsOption *options);
using FreeDests = void (*)(int count, CupsDest *dests);

struct CupsLibrary {
    GetNamedDest getNamedDest = nullptr;
    GetOption getOption = nullptr;
    FreeDests freeDests = nullptr;

    // The handle is never closed, so the function pointers stay valid for the whole run;
    // RTLD_LOCAL keeps the library's symbols out of the global lookup.
    CupsLibrary()
    {
        // Loaded once for the life of the program, as Qt's own print support does.
        void *handle = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return;
        getNamedDest = reinterpret_cast<GetNamedDest>(dlsym(handle, "cupsGetNamedDest"));
        getOption = reinterpret_cast<GetOption>(dlsym(handle, "cupsGetOption"));
        freeDests = reinterpret_cast<FreeDests>(dlsym(handle, "cupsFreeDests"));
    }
    bool usable() const { return getNamedDest && getOption && freeDests; }
};

} // namespace

PrintQueueState PrintQueueState::of(const QString &printerName)
{
    static const CupsLibrary cups;
    PrintQueueState state;
    // An empty name is not looked up, so it never stands for the default queue.
    if (!cups.usable() || printerName.isEmpty())
        return state;
    const QByteArray name = printerName.toLocal8Bit();
    // A null connection lets CUPS use its default server connection.
    CupsDest *dest = cups.getNamedDest(nullptr, name.constData(), nullptr);
    if (!dest)
        return state;
    // A missing option gives an empty array, so a missing state does not count as stopped and a
    // missing accept flag counts as accepting.
    const auto option = [&](const char *key) {
        const char *value = cups.getOption(key, dest->optionCount, dest->options);
        return value ? QByteArray(value) : QByteArray();
    };
    state.known = true;
    state.stopped = option("printer-state") == "5"; // 3 idle, 4 processing, 5 stopped
    state.accepting = option("printer-is-accepting-jobs") != "false";
    // Frees the single record that cupsGetNamedDest returned.
    cups.freeDests(1, dest);
    return state;
}

} // namespace pelrep
