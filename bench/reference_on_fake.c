/* The reference program compiled for the micro-benchmarks, whose recording fake's
   glutMainLoop returns at once: its main becomes reference_main, and its callbacks are
   then the fake's to call. */
#define main reference_main
#include "reference.c"
