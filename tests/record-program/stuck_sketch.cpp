// A record program whose sketch never comes back from setup, as one caught in a loop of
// its own: the window cannot stop it, so only a signal's own default action ends it.
#include <stdio.h>
#include <unistd.h>

#include "ofBaseApp.h"
#include "ofRecordMain.h"

namespace {

class stuckApp : public ofBaseApp {
public:
    void setup() override {
        printf("ready\n");
        fflush(stdout);
        for (;;) pause();
    }
};

}  // namespace

int main(int argc, char** argv) {
    return ofRecordMain(argc, argv, []() -> ofBaseApp* { return new stuckApp(); });
}
