/* Gives a VST2 plug-in that exports only the old "main" entry the VSTPluginMain entry that
   quarvin-host looks for. The plug-in to forward to is named by QUARVIN_SHIM_TARGET. */
#include <dlfcn.h>
#include <stdlib.h>

typedef void* (*Entree)(void*);

void* VSTPluginMain(void* hote) {
    static Entree entree;
    if (!entree) {
        const char* cible = getenv("QUARVIN_SHIM_TARGET");
        void* module = cible ? dlopen(cible, RTLD_NOW | RTLD_LOCAL) : NULL;
        if (module) entree = (Entree)dlsym(module, "main");
    }
    return entree ? entree(hote) : NULL;
}
