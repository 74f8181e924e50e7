#include "Verolune.h"

#include "vcl/Application.h"
#include "vcl/Program.h"

#include <cstdio>

int main()
{
    try {
        return VeroluneMain();
    } catch (const std::exception &error) {
        // A window that cannot be built stops the program before it shows.
        std::fprintf(stderr, "%s: %s\n", vcl::Program.Name, error.what());
        vcl::Application->Shutdown();
        return 1;
    }
}
