/*
 * Asks fontconfig, bound at run time through dlopen and dlsym, whether any font it lists contains
 * a code point. CanDraw takes the function table from Load, builds a pattern around a
 * one-character set and counts the fonts that match. A step that fails on the way leaves the
 * answer true; only a list that comes back empty makes it false.
 */
#include "driver/FontCoverage.h"

#include <dlfcn.h>

#include <mutex>

namespace
{

// The few fontconfig calls used, by the library's stable C interface; its objects stay opaque.
struct FontSet
{
    // Mirrors the library's own struct, which it allocates and fills: field order and types must
    // stay, though only nfont is read.
    int nfont;
    int sfont;
    void** fonts;
};

struct FontConfig
{
    // dlsym checks no types, so each signature has to match the library's by hand; its booleans
    // travel as int.
    void* (*patternCreate)();
    void (*patternDestroy)(void*);
    void* (*charSetCreate)();
    int (*charSetAddChar)(void*, uint32_t);
    void (*charSetDestroy)(void*);
    int (*patternAddCharSet)(void*, const char*, const void*);
    void* (*objectSetCreate)();
    int (*objectSetAdd)(void*, const char*);
    void (*objectSetDestroy)(void*);
    FontSet* (*fontList)(void*, void*, void*);
    void (*fontSetDestroy)(FontSet*);
};

template <typename T> bool Find(void* library, const char* name, T& function)
{
    function = reinterpret_cast<T>(dlsym(library, name));
    return function != nullptr;
}

// Null when fontconfig is not there. Loaded once and kept for the process's life.
const FontConfig* Load()
{
    static FontConfig config;
    static bool loaded = false;
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       void* library = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_LOCAL);
                       if (!library)
                           return;
                       // The chain stops at the first missing symbol. `loaded` then stays false,
                       // and the partly filled table is not handed out.
                       loaded = Find(library, "FcPatternCreate", config.patternCreate) &&
                                Find(library, "FcPatternDestroy", config.patternDestroy) &&
                                Find(library, "FcCharSetCreate", config.charSetCreate) &&
                                Find(library, "FcCharSetAddChar", config.charSetAddChar) &&
                                Find(library, "FcCharSetDestroy", config.charSetDestroy) &&
                                Find(library, "FcPatternAddCharSet", config.patternAddCharSet) &&
                                Find(library, "FcObjectSetCreate", config.objectSetCreate) &&
                                Find(library, "FcObjectSetAdd", config.objectSetAdd) &&
                                Find(library, "FcObjectSetDestroy", config.objectSetDestroy) &&
                                Find(library, "FcFontList", config.fontList) &&
                                Find(library, "FcFontSetDestroy", config.fontSetDestroy);
                   });
    return loaded ? &config : nullptr;
}

} // namespace

namespace FontCoverage
{

bool CanDraw(uint32_t cp)
{
    const FontConfig* fc = Load();
    if (!fc)
        return true;
    void* pattern = fc->patternCreate();
    void* wanted = fc->charSetCreate();
    void* properties = fc->objectSetCreate();
    bool can = true;
    // The object set names what to return per font; "file" is enough, as only the count matters.
    if (pattern && wanted && properties && fc->charSetAddChar(wanted, cp) &&
        fc->patternAddCharSet(pattern, "charset", wanted) && fc->objectSetAdd(properties, "file"))
    {
        // Lists the fonts whose characters include `cp`, in the configuration the desktop's
        // text rendering uses (fontconfig's current one).
        if (FontSet* fonts = fc->fontList(nullptr, pattern, properties))
        {
            // An nfont of 0 gives false, 3 gives true; a null list skips this and keeps true.
            can = fonts->nfont > 0;
            fc->fontSetDestroy(fonts);
        }
    }
    // Tested one by one, since any of the three creations may have failed alone.
    if (properties)
        fc->objectSetDestroy(properties);
    if (wanted)
        fc->charSetDestroy(wanted);
    if (pattern)
        fc->patternDestroy(pattern);
    return can;
}

} // namespace FontCoverage
