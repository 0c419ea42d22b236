// Inside the runtime: how a camera places the enabled lights in its view.
#pragma once

// Hands every enabled light's position to GL in the coordinates now in use.
void ofPlaceLightsInView();
