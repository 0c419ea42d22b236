/* Preloaded into the program under memcheck: passes every buffer swap on to GLX and
 * writes a line on standard error after each hundredth, so that a test can wait for a
 * number of frames without the program itself reporting anything. */
#define _GNU_SOURCE
#include <GL/glx.h>
#include <dlfcn.h>
#include <stdio.h>
#include <unistd.h>

typedef void (*SwapBuffers)(Display*, GLXDrawable);

void glXSwapBuffers(Display* dpy, GLXDrawable drawable) {
    static SwapBuffers next;
    static unsigned long frames;
    if (next == NULL) next = (SwapBuffers)dlsym(RTLD_NEXT, "glXSwapBuffers");
    if (next != NULL) next(dpy, drawable);
    if (++frames % 100 == 0) {
        char line[64];
        int n = snprintf(line, sizeof line, "swap_counter: %lu frames\n", frames);
        /* write(2), not stdio: nothing buffered, nothing allocated. */
        if (n > 0) {
            ssize_t ignored = write(STDERR_FILENO, line, (size_t)n);
            (void)ignored;
        }
    }
}
