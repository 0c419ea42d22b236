// A web page has no sound stream and no mixer: the runtime's reset finds nothing of them
// to put back.
#include "ofSoundReset.h"

void ofResetSoundStream() {}
void ofResetMixerState() {}
