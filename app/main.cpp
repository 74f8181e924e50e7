#include "Verolune.h"

#include "vcl/Forms.h"

#include <cstdio>

int main()
{
    try {
        return VeroluneMain();
    } catch (const std::exception &error) {
        // A window that cannot be built stops the program before it shows.
        std::fprintf(stderr, "verolune: %s\n", error.what());
        vcl::Application->Shutdown();
        return 1;
    }
}
