// What screen readers are told about the window beyond Qt's defaults.
#pragma once

// Lets the window and the help be announced as windows named by their
// captions, the help's title as a heading, the main window's panel as a
// panel, the zone picture as a picture, and a selection field by its
// accessible name (its label) rather than by its current entry. Once per
// process; later calls do nothing.
void InstallAccessibleFactory();
