// Builds only if <swaying-column/...> finds the installed headers; the bare form ("ofMain.h")
// is what the example sketch uses. Links and runs without a display: the clock needs none.
#include <swaying-column/ofEvents.h>
#include <swaying-column/ofMain.h>

int main()
{
    return ofGetElapsedTimeMillis() >= 0 ? 0 : 1;
}
