/*
 * Defines the one ofEvents object that the header declares extern.
 */
#include "ofEvents.h"

ofCoreEvents ofEvents;
