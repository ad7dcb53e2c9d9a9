// System libraries that only some runs need (sound, text, pictures), opened
// the first time they are needed: a saver that plays no sound and shows no
// text maps neither library, which is most of what it would otherwise hold
// in memory beside its own pages.
//
// A library's calls are a list of its function names (an X macro), bound
// once, all or none:
//     #define ALSA_CALLS(CALL) CALL(snd_pcm_open) CALL(snd_pcm_close)
//     struct AlsaCalls { ALSA_CALLS(WINSYS_CALL_SLOT) };
//     const AlsaCalls* Alsa()
//     {
//         return LoadCalls<AlsaCalls>("libasound.so.2",
//                                     [](LibraryBinder& binder, AlsaCalls& calls) { ALSA_CALLS(WINSYS_BIND_CALL) });
//     }
#pragma once

#include <dlfcn.h>

namespace winsys {

class LibraryBinder {
public:
    explicit LibraryBinder(const char* soname) : library_(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {}
    LibraryBinder(const LibraryBinder&) = delete;
    LibraryBinder& operator=(const LibraryBinder&) = delete;

    template <typename Function>
    void Bind(Function*& slot, const char* name)
    {
        void* symbol = library_ ? dlsym(library_, name) : nullptr;
        slot = reinterpret_cast<Function*>(symbol);
        complete_ = complete_ && symbol;
    }

    // True when the library opened and every function was found. The
    // library stays loaded for the life of the process either way.
    bool Complete() const { return library_ && complete_; }

private:
    void* library_;
    bool complete_ = true;
};

// The calls of `soname`, bound by `bind` on the first call; null, then and
// ever after, when the library or any of its functions is missing. One
// library for each `Calls` type.
template <typename Calls>
const Calls* LoadCalls(const char* soname, void (*bind)(LibraryBinder&, Calls&))
{
    static Calls calls;
    static const bool bound = [&] {
        LibraryBinder binder(soname);
        bind(binder, calls);
        return binder.Complete();
    }();
    return bound ? &calls : nullptr;
}

}  // namespace winsys

#define WINSYS_CALL_SLOT(name) decltype(&::name) name = nullptr;
#define WINSYS_BIND_CALL(name) binder.Bind(calls.name, #name);
