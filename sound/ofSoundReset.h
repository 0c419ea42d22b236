// The sound modules' resets, which the runtime's reset calls: the stream first, so that
// no audio thread renders while the mixer's record is put back.
#pragma once

// sound/ofSoundStream.cpp: the stream is closed (its thread joined, its devices closed),
// the device the players opened too.
void ofResetSoundStream();
// sound/ofSoundMixer.cpp: the stream's settings, the fixed clock, the sound clock and the
// history; every player falls silent.
void ofResetMixerState();
