#pragma once

// The program from start-up to the end of its main loop; returns its exit code.
int VeroluneMain();
