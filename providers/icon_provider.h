// iconpack: copies the forty icons into the block its parent names.
#pragma once

// iconpack ADDRESS ICON10 [...]: 0 after the copy; 1, with nothing copied, when the
// keyword is not exactly "ICON10", the address is not "%x:%x" or an argument is missing.
int ProvideIcons(int argc, char** argv);
