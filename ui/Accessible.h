// What screen readers are told about the window beyond Qt's defaults.
#pragma once

// Lets the window be announced as a window named by its caption, its panel
// as a panel, the zone picture as a picture, and a selection field by its
// accessible name (its label) rather than by its current entry. Once per
// process; later calls do nothing.
void InstallAccessibleFactory();
