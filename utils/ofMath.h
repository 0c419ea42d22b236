// Random seeding.
#pragma once

// Seeds the standard library's rand() from the time of day and the process id.
void ofSeedRandom();
